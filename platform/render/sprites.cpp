// The sprite catalogue: named sprites made on first request from shapes, emoji and text.
#include <cstring>
#include <map>

#include "platform/core/log.h"
#include "platform/render/emoji_table.h"
#include "platform/render/fonts.h"
#include "platform/render/raster.h"
#include "platform/render/sprite.h"

namespace engine {

namespace {
// Turns sprite names and definitions into sprites and paints their pixels. Get normalises a name,
// looks in the cache, and otherwise has Resolve fill a definition that Build wraps in a lazy
// sprite. The pixels come later, when the texture is first asked for: shapes from signed distance
// functions turned into edge coverage, emoji and text from the font code. The definitions,
// finished sprites and emoji names live in one shared catalogue, and Define drops the cached
// sprite so that the next Get sees the new definition.
constexpr float kShapePpu = 128;
constexpr float kEmojiPpu = 160;
// Limit in pixels for the longer side of a texture; Build lowers the resolution to meet it.
constexpr int kMaxSide = 1024;

// Makes the lookup key: "Rounded-Rect" and "rounded rect" both become "rounded_rect". Only ASCII
// letters change, so UTF-8 bytes pass through intact.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        else if (c == ' ' || c == '-') c = '_';
    return s;
}

// defs and made share the same normalised keys, which lets Define erase the sprite that belongs to
// a definition.
struct Catalogue {
    std::map<std::string, SpriteDef> defs;
    std::map<std::string, SpritePtr> made;
    std::map<std::string, std::string> emoji;
    Catalogue() {
        // emplace keeps the first entry when a name occurs twice in the table.
        for (auto& e : emoji_table::kEntries) emoji.emplace(e.name, e.utf8);
    }
};
Catalogue& Cat() {
    static Catalogue c;
    return c;
}

// ---- signed distances in pixels (negative inside) ----
float Len(Vector2 v) { return v.magnitude(); }
// b holds the half extents. Outside, the result is the distance to the nearest edge or corner;
// inside, it is minus the distance to the nearest edge. With b = (10, 5), the point (13, 9) gives
// d = (3, 4) and so 5, while the centre gives -5.
float SdBox(Vector2 p, Vector2 b) {
    Vector2 d{std::fabs(p.x) - b.x, std::fabs(p.y) - b.y};
    Vector2 o{std::max(d.x, 0.f), std::max(d.y, 0.f)};
    return Len(o) + std::min(std::max(d.x, d.y), 0.f);
}
// Shrinking the box by r and then growing the distance by r rounds the corners without changing
// the outer size.
float SdRoundBox(Vector2 p, Vector2 b, float r) { return SdBox(p, b - Vector2{r, r}) - r; }
// Exact for circles, an approximation for other ellipses. The zero line is right, but distances
// are scaled by the shorter radius: with r = (20, 10), both (0, 5) and (10, 0) give -5, though the
// second is 10 pixels from the edge along its axis. Ring bands and soft edges therefore widen
// towards the long ends.
float SdEllipse(Vector2 p, Vector2 r) {
    if (std::fabs(r.x - r.y) < 0.5f) return Len(p) - r.x;
    Vector2 q{p.x / r.x, p.y / r.y};
    float k = Len(q);
    return (k - 1) * std::min(r.x, r.y);
}
float SdSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    // h is the nearest position along the segment, clamped to its ends. The lower bound on the
    // divisor keeps a zero-length segment from dividing by zero.
    float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / std::max(1e-6f, Vector2::Dot(ba, ba)));
    return Len(pa - ba * h);
}
float SdPolygon(Vector2 p, const std::vector<Vector2>& v) {
    size_t n = v.size();
    // Too few points to enclose anything: the huge distance makes every pixel count as outside.
    if (n < 3) return 1e9f;
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / std::max(1e-6f, Vector2::Dot(e, e)));
        d = std::min(d, Vector2::Dot(b, b));
        // Each edge crossed by a horizontal ray from p flips the sign, so an odd number of
        // crossings means inside. One comparison includes its end and the other doesn't, so a
        // vertex shared by two edges isn't counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // The loop compares squared distances, so a single root at the end is enough.
    return s * std::sqrt(d);
}

// Places points on an ellipse, starting at the top. A positive innerFrac doubles the count and
// pulls in every second point: n = 5 with 0.5 gives ten points 36 degrees apart, the odd ones at
// half radius, which makes a star.
std::vector<Vector2> Regular(int n, Vector2 r, float rotDeg, float innerFrac = 0) {
    std::vector<Vector2> pts;
    int count = innerFrac > 0 ? n * 2 : n;
    for (int i = 0; i < count; ++i) {
        float a = (90.f + rotDeg) * kDeg2Rad + 2 * kPi * i / count;
        float k = (innerFrac > 0 && (i % 2)) ? innerFrac : 1.f;
        pts.push_back({std::cos(a) * r.x * k, std::sin(a) * r.y * k});
    }
    return pts;
}

std::vector<Vector2> HeartPoints(Vector2 r) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 96; ++i) {
        float t = 2 * kPi * i / 96;
        float x = 16 * std::pow(std::sin(t), 3);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The divisors and the shift fit the curve into the half extents r. At t = 0 the curve's y
        // is 5, so the notch lands at (5 + 2.5) / 15 = 0.5 of r.y; at the bottom tip y is -17,
        // which gives about -0.97.
        pts.push_back({x / 17.f * r.x, (y + 2.5f) / 15.f * r.y});
    }
    return pts;
}

std::vector<Vector2> Rotate(std::vector<Vector2> pts, float deg) {
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    for (auto& p : pts) p = {p.x * c - p.y * s, p.x * s + p.y * c};
    return pts;
}

// Writes one pixel, replacing what was there instead of blending, with coverage folded into alpha.
// Pixels with no coverage are left as they were.
void Put(Texture& t, int x, int y, Color c, float cover) {
    if (cover <= 0) return;
    c.a *= Mathf::Clamp01(cover);
    Rgba8 v = ToRgba8(c);
    // Shapes are computed with y upwards while texture rows run from the top, hence the flipped
    // row.
    uint8_t* p = t.row(t.height() - 1 - y) + x * 4;
    p[0] = v.r; p[1] = v.g; p[2] = v.b; p[3] = v.a;
}

void PaintShape(Texture& t, const SpriteDef& d) {
    int W = t.width(), H = t.height();
    Vector2 half{W / 2.f, H / 2.f};
    float shortSide = (float)std::min(W, H);
    float thick = std::max(1.f, d.thickness * shortSide);
    // A radius above half the short side would make opposite corners overlap.
    float radius = Mathf::Clamp(d.radius * shortSide, 0.f, shortSide / 2);
    std::vector<Vector2> poly;
    // Half a pixel of margin leaves room for the soft edge inside the texture.
    Vector2 inset = half - Vector2{0.5f, 0.5f};
    switch (d.shape) {
        case SpriteShape::Polygon: poly = Regular(std::max(3, d.sides), inset, d.angle); break;
        case SpriteShape::Triangle: poly = Regular(3, inset, d.angle); break;
        // 6 is the default of sides, so a star left at the default gets five points; other counts
        // are used as given, with a minimum of three.
        case SpriteShape::Star: poly = Regular(std::max(3, d.sides == 6 ? 5 : d.sides), inset, d.angle, d.innerRadius); break;
        case SpriteShape::Diamond: poly = Rotate({{0, inset.y}, {-inset.x, 0}, {0, -inset.y}, {inset.x, 0}}, d.angle); break;
        case SpriteShape::Heart: poly = Rotate(HeartPoints(inset), d.angle); break;
        case SpriteShape::Arrow: {
            float hx = inset.x, hy = inset.y, sw = hy * 0.4f;
            poly = Rotate({{-hx, -sw}, {0, -sw}, {0, -hy}, {hx, 0}, {0, hy}, {0, sw}, {-hx, sw}}, d.angle);
            break;
        }
        case SpriteShape::Cross: {
            float a = inset.x, b = inset.y, w = shortSide * 0.16f;
            poly = Rotate({{-w, b}, {w, b}, {w, w}, {a, w}, {a, -w}, {w, -w}, {w, -b}, {-w, -b}, {-w, -w}, {-a, -w}, {-a, w}, {-w, w}},
                          d.angle);
            break;
        }
        default: break;
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Samples at the pixel centre, measured from the middle of the texture.
            Vector2 p{x + 0.5f - half.x, y + 0.5f - half.y};
            float dist = 0;
            Color c = d.color;
            switch (d.shape) {
                // Uses the full half extents, not the inset: an outermost pixel centre is then 0.5
                // inside, which gives coverage 1 and a crisp edge without fading.
                case SpriteShape::Rect: dist = SdBox(p, half); break;
                case SpriteShape::RoundedRect: dist = SdRoundBox(p, inset, radius); break;
                case SpriteShape::Capsule: dist = SdRoundBox(p, inset, shortSide / 2 - 0.5f); break;
                case SpriteShape::Circle: dist = SdEllipse(p, inset); break;
                case SpriteShape::Ring: {
                    float e = SdEllipse(p, inset);
                    // Keeps the band between the outer edge and thick pixels inside it. With thick
                    // = 10, e = -3 gives max(-3, -7) = -3, in the band; e = -12 gives max(-12, 2)
                    // = 2, in the hole.
                    dist = std::max(e, -(e + thick));
                    break;
                }
                case SpriteShape::Outline: {
                    float e = SdRoundBox(p, inset, radius);
                    dist = std::max(e, -(e + thick));
                    break;
                }
                case SpriteShape::Check: {
                    Vector2 a{-inset.x * 0.7f, 0}, b{-inset.x * 0.15f, -inset.y * 0.55f}, e{inset.x * 0.75f, inset.y * 0.6f};
                    // The union of two strokes; subtracting half the thickness turns the centre
                    // lines into bars with round ends.
                    dist = std::min(SdSegment(p, a, b), SdSegment(p, b, e)) - thick / 2;
                    break;
                }
                case SpriteShape::Gradient: {
                    float ang = d.angle * kDeg2Rad;
                    Vector2 dir{-std::sin(ang), std::cos(ang)};
                    // The reach of the half box along dir, so k runs from 0 to 1 between opposite
                    // edges or corners at any angle. At angle 0, dir is (0, 1) and k rises from
                    // bottom to top.
                    float ext = std::fabs(dir.x) * half.x + std::fabs(dir.y) * half.y;
                    float k = ext > 0 ? (Vector2::Dot(p, dir) / ext + 1) / 2 : 0;
                    c = Color::Lerp(d.color, d.color2, k);
                    dist = SdBox(p, half);
                    break;
                }
                case SpriteShape::RadialGradient: {
                    dist = SdEllipse(p, inset);
                    float k = Mathf::Clamp01(Len({p.x / inset.x, p.y / inset.y}));
                    c = Color::Lerp(d.color, d.color2, k);
                    break;
                }
                default: dist = SdPolygon(p, poly); break;
            }
            // Maps distance to coverage over one pixel: -0.5 or less is fully covered, 0 on the
            // edge is half, and 0.5 or more is empty.
            Put(t, x, y, c, 0.5f - dist);
        }
}

// Paints the background first, if it is visible, since the shape code overwrites pixels and would
// wipe out the text.
void PaintText(Texture& t, const SpriteDef& d) {
    SpriteDef bg = d;
    bg.shape = SpriteShape::RoundedRect;
    if (d.color.a > 0) PaintShape(t, bg);
    TexturePainter p(t);
    TextStyle st;
    st.color = d.textColor;
    st.align = TextAlign::MiddleCenter;
    st.style = FontStyle::Bold;
    st.wrap = false;
    float pad = std::min(t.width(), t.height()) * 0.12f;
    st.size = t.height() * 0.6f;
    Vector2 m = p.MeasureText(d.text, st);
    // Only shrinks. On a 256 x 128 tile, pad is 15.36 and the size starts at 76.8; a label
    // measured 300 wide must fit 225.28, so the size drops to about 57.7.
    if (m.x > t.width() - 2 * pad && m.x > 0) st.size *= (t.width() - 2 * pad) / m.x;
    p.DrawText(d.text, {pad, 0, t.width() - 2 * pad, (float)t.height()}, st);
    p.EndFrame();
}

void PaintEmoji(Texture& t, const std::string& utf8) {
    TexturePtr e = fonts::RenderEmoji(utf8, std::min(t.width(), t.height()));
    if (!e) {
        Debug::LogWarning(Str("sprites: emoji ", utf8, " could not be drawn"));
        return;
    }
    // Centres the emoji. The rows are copied raw with no clipping, which relies on the picture
    // fitting the texture; it is requested at the shorter side.
    int ox = (t.width() - e->width()) / 2, oy = (t.height() - e->height()) / 2;
    for (int y = 0; y < e->height(); ++y)
        memcpy(t.row(y + oy) + ox * 4, e->row(y), (size_t)e->width() * 4);
}

const std::map<std::string, Color>& ColourNames() {
    static const std::map<std::string, Color> m = {
        {"red", Color::Hex(0xE53935)},    {"green", Color::Hex(0x43A047)},  {"blue", Color::Hex(0x1E88E5)},
        {"yellow", Color::Hex(0xFDD835)}, {"orange", Color::Hex(0xFB8C00)}, {"purple", Color::Hex(0x8E24AA)},
        {"pink", Color::Hex(0xEC407A)},   {"white", Color::white()},        {"black", Color::black()},
        {"gray", Color::Hex(0x9E9E9E)},   {"grey", Color::Hex(0x9E9E9E)},   {"brown", Color::Hex(0x795548)},
        {"cyan", Color::Hex(0x00BCD4)},   {"magenta", Color::Hex(0xD81B60)}, {"lime", Color::Hex(0xC0CA33)},
        {"navy", Color::Hex(0x1A237E)},   {"teal", Color::Hex(0x00897B)},   {"gold", Color::Hex(0xFFC107)},
        {"silver", Color::Hex(0xBDBDBD)}, {"sky", Color::Hex(0x81D4FA)},    {"dark", Color::Hex(0x263238)},
    };
    return m;
}

// Shape names (plain ones draw white so renderers can tint them).
bool ShapeFor(const std::string& n, SpriteDef& d) {
    static const std::map<std::string, SpriteShape> shapes = {
        {"square", SpriteShape::Rect},          {"rect", SpriteShape::Rect},
        {"box", SpriteShape::Rect},             {"rounded_rect", SpriteShape::RoundedRect},
        {"rounded", SpriteShape::RoundedRect},  {"panel", SpriteShape::RoundedRect},
        {"circle", SpriteShape::Circle},        {"disc", SpriteShape::Circle},
        {"dot", SpriteShape::Circle},           {"ball", SpriteShape::Circle},
        {"ring", SpriteShape::Ring},            {"polygon", SpriteShape::Polygon},
        {"hexagon", SpriteShape::Polygon},      {"pentagon", SpriteShape::Polygon},
        {"octagon", SpriteShape::Polygon},      {"outline", SpriteShape::Outline},
        {"frame", SpriteShape::Outline},        {"gradient", SpriteShape::Gradient},
        {"radial_gradient", SpriteShape::RadialGradient}, {"glow", SpriteShape::RadialGradient},
        {"star", SpriteShape::Star},            {"heart", SpriteShape::Heart},
        {"triangle", SpriteShape::Triangle},    {"arrow", SpriteShape::Arrow},
        {"diamond", SpriteShape::Diamond},      {"capsule", SpriteShape::Capsule},
        {"pill", SpriteShape::Capsule},         {"cross", SpriteShape::Cross},
        {"plus", SpriteShape::Cross},           {"check", SpriteShape::Check},
        {"tick", SpriteShape::Check},
    };
    auto it = shapes.find(n);
    // An unknown name leaves d untouched, which lets Resolve try one reading after another on the
    // same definition.
    if (it == shapes.end()) return false;
    d.shape = it->second;
    if (n == "pentagon") d.sides = 5;
    if (n == "octagon") d.sides = 8;
    // Turns a corner from the top to the side, giving the hexagon a flat top and bottom.
    if (n == "hexagon") d.angle = 30;
    if (n == "capsule" || n == "pill") d.size = {2, 1};
    // Both ends are white and only alpha changes, so the fade doesn't darken.
    if (n == "glow") { d.color = Color::white(); d.color2 = Color::white().WithAlpha(0); }
    if (n == "gradient") { d.color = Color::white(); d.color2 = Color::white().WithAlpha(0); }
    if (n == "panel" || n == "rounded" || n == "rounded_rect") {
        d.radius = 0.2f;
        // rounded panels stretch well as 9-slices
        float px = d.size.x * d.pixelsPerUnit * d.radius;
        // Borders are in texture pixels and match the corner radius: 1 unit x 128 x 0.2 = 25.6.
        d.border = {px, px, px, px};
    }
    return true;
}

SpritePtr Build(const SpriteDef& def0) {
    SpriteDef d = def0;
    if (d.pixelsPerUnit <= 0) d.pixelsPerUnit = kShapePpu;
    float w = std::max(0.01f, d.size.x), h = std::max(0.01f, d.size.y);
    float ppu = d.pixelsPerUnit;
    // keep big sprites within a sane texture size by lowering their resolution
    float longest = std::max(w, h) * ppu;
    // A 10 x 5 sprite at 128 pixels per unit would be 1280 wide, so ppu drops to 102.4 and the
    // texture is 1024 x 512. The world size stays 10 x 5.
    if (longest > kMaxSide) ppu *= kMaxSide / longest;
    int W = std::max(2, (int)std::lround(w * ppu)), H = std::max(2, (int)std::lround(h * ppu));
    std::function<void(Texture&)> paint;
    // The closures hold copies, because painting may happen long after the definition passed in is
    // gone.
    if (d.shape == SpriteShape::Emoji) paint = [text = d.text](Texture& t) { PaintEmoji(t, text); };
    else if (d.shape == SpriteShape::Text) paint = [d](Texture& t) { PaintText(t, d); };
    else paint = [d](Texture& t) { PaintShape(t, d); };
    auto s = Sprite::Lazy(d.name, W, H, ppu, d.pivot, std::move(paint));
    // the world size follows the definition even where the pixel count was rounded
    s->pixelsPerUnit = ppu;
    // Borders were given for the requested resolution, so they shrink by the same factor: 0.8 in
    // the example above.
    float k = ppu / d.pixelsPerUnit;
    s->border = {d.border.left * k, d.border.bottom * k, d.border.right * k, d.border.top * k};
    return s;
}

// Tries readings in a fixed order: a registered definition, the emoji: and text: prefixes, an
// emoji name, a shape name, then a colour joined to a shape. The first match wins, so a registered
// name can replace a built-in one.
bool Resolve(const std::string& key, SpriteDef& d) {
    Catalogue& c = Cat();
    if (auto it = c.defs.find(key); it != c.defs.end()) {
        d = it->second;
        return true;
    }
    d.name = key;
    d.pixelsPerUnit = kShapePpu;
    if (key.rfind("emoji:", 0) == 0) {
        d.shape = SpriteShape::Emoji;
        d.text = key.substr(6);
        d.pixelsPerUnit = kEmojiPpu;
        // A bare prefix with no emoji after it counts as unknown.
        return !d.text.empty();
    }
    if (key.rfind("text:", 0) == 0) {
        d.shape = SpriteShape::Text;
        d.text = key.substr(5);
        d.size = {2, 1};
        d.color = Color::white();
        d.textColor = Color::black();
        return true;
    }
    std::string k = key;
    bool forceShape = false;
    if (k.rfind("shape:", 0) == 0) {
        k = k.substr(6);
        forceShape = true;
    }
    // An emoji wins over a shape of the same name; the shape: prefix skips this step to reach the
    // shape.
    if (!forceShape)
        if (auto it = c.emoji.find(k); it != c.emoji.end()) {
            d.shape = SpriteShape::Emoji;
            d.text = it->second;
            d.pixelsPerUnit = kEmojiPpu;
            return true;
        }
    if (ShapeFor(k, d)) return true;
    // "<colour>_<shape>" or "<shape>_<colour>"
    auto us = k.find('_');
    // Splits at the first underscore only, so a shape name with several words needs its colour in
    // front: "red_rounded_rect" splits into "red" and "rounded_rect".
    if (us != std::string::npos) {
        std::string a = k.substr(0, us), b = k.substr(us + 1);
        auto& cols = ColourNames();
        // The colour is set after ShapeFor because some shapes, such as glow, set their own.
        if (cols.count(a) && ShapeFor(b, d)) { d.color = cols.at(a); return true; }
        if (cols.count(b) && ShapeFor(a, d)) { d.color = cols.at(b); return true; }
    }
    return false;
}
}  // namespace

SpritePtr Sprites::Get(const std::string& name) {
    // Text after these two prefixes is content, so its case and spaces must survive.
    std::string key = name.rfind("emoji:", 0) == 0 || name.rfind("text:", 0) == 0 ? name : Lower(name);
    Catalogue& c = Cat();
    if (auto it = c.made.find(key); it != c.made.end()) return it->second;
    SpriteDef d;
    if (!Resolve(key, d)) {
        Debug::LogWarning(Str("sprites: no sprite named \"", name, "\""));
        // Failures aren't cached: each request for an unknown name warns again, and the name works
        // as soon as it is defined.
        return nullptr;
    }
    d.name = name;
    SpritePtr s = Build(d);
    c.made[key] = s;
    return s;
}

// Resolves into a throwaway definition, so asking builds nothing and logs no warning.
bool Sprites::Has(const std::string& name) {
    SpriteDef d;
    std::string key = name.rfind("emoji:", 0) == 0 || name.rfind("text:", 0) == 0 ? name : Lower(name);
    return Cat().made.count(key) || Resolve(key, d);
}

void Sprites::Define(const SpriteDef& def) {
    std::string key = Lower(def.name);
    Cat().defs[key] = def;
    // Sprites already handed out stay alive with their holders and keep the old look.
    Cat().made.erase(key);
}

SpritePtr Sprites::Make(const SpriteDef& def) {
    SpriteDef d = def;
    // 100 is the default in SpriteDef and is treated as not set, so an emoji asking for exactly
    // 100 also gets the emoji resolution.
    if (d.shape == SpriteShape::Emoji && d.pixelsPerUnit == 100) d.pixelsPerUnit = kEmojiPpu;
    return Build(d);
}

SpritePtr Sprites::Shape(SpriteShape shape, Color color, Vector2 size) {
    SpriteDef d;
    d.shape = shape;
    d.color = color;
    d.size = size;
    d.pixelsPerUnit = kShapePpu;
    return Build(d);
}

// Each call builds a new sprite outside the cache, whereas Get with the emoji: prefix shares one.
SpritePtr Sprites::Emoji(const std::string& utf8, float sizeUnits) {
    SpriteDef d;
    d.name = utf8;
    d.shape = SpriteShape::Emoji;
    d.text = utf8;
    d.size = {sizeUnits, sizeUnits};
    d.pixelsPerUnit = kEmojiPpu;
    return Build(d);
}

SpritePtr Sprites::Text(const std::string& text, Color textColor, Color background, Vector2 size) {
    SpriteDef d;
    d.name = text;
    d.shape = SpriteShape::Text;
    d.text = text;
    d.textColor = textColor;
    d.color = background;
    d.size = size;
    d.pixelsPerUnit = kShapePpu;
    return Build(d);
}

std::string Sprites::EmojiFor(const std::string& name) {
    auto& e = Cat().emoji;
    auto it = e.find(Lower(name));
    return it == e.end() ? std::string() : it->second;
}

// The list isn't deduplicated: a definition registered under an emoji's name appears twice.
std::vector<std::string> Sprites::names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Cat().defs) out.push_back(k);
    for (auto& [k, v] : Cat().emoji) out.push_back(k);
    for (const char* s : {"square", "rect", "rounded_rect", "circle", "ring", "polygon", "hexagon", "pentagon",
                          "octagon", "outline", "gradient", "radial_gradient", "triangle", "arrow", "capsule", "cross",
                          "check", "shape:star", "shape:heart", "shape:diamond"})
        out.push_back(s);
    return out;
}

}  // namespace engine
