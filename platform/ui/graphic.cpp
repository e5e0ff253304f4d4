// Graphic, Text, Image (with fill geometry) and RawImage drawing.
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"

namespace engine {

// ---- WidgetSpace ----
WidgetSpace WidgetSpace::operator*(const WidgetSpace& o) const {
    // Composes two maps so that o applies first and this one second, as in a parent-to-screen map
    // times a child-to-parent map; swapping the operands gives a different result.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}
WidgetSpace WidgetSpace::Inverse() const {
    float det = a * d - b * c;
    // A collapsed space, such as a widget scaled to zero on one axis, has no inverse. The all-zero
    // map returned instead sends every point to (0, 0), so callers get no division by zero but
    // also no error.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}
bool WidgetSpace::axisAligned() const {
    // The off-diagonal limits are relative to the axis scales, so rounding noise passes at any
    // zoom. Requiring positive a and d makes mirrored or half-turned spaces fail too.
    return std::fabs(b) < 1e-4f * std::fabs(a) + 1e-6f && std::fabs(c) < 1e-4f * std::fabs(d) + 1e-6f && a > 0 &&
           d > 0;
}
Rect WidgetSpace::ApplyRect(Rect r) const {
    // Gives the bounding box of the four mapped corners, which is larger than the widget once it
    // is rotated: a 10 by 10 square turned 45 degrees yields about 14.1 by 14.1.
    Vector2 p[4] = {Apply({r.x, r.y}), Apply({r.xMax(), r.y}), Apply({r.xMax(), r.yMax()}), Apply({r.x, r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
// Square root of the area factor, so uneven scaling is averaged: 2 by 8 gives 4.
float WidgetSpace::scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
WidgetSpace WidgetSpace::FromMatrix(const Matrix4x4& m) {
    return {m.at(0, 0), m.at(1, 0), m.at(0, 1), m.at(1, 1), m.at(0, 3), m.at(1, 3)};
}

// ---- Graphic ----
RectTransform* Graphic::rectTransform() const {
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}
Canvas* Graphic::canvas() const {
    Canvas* c = GetComponentInParent<Canvas>();
    return c ? c->rootCanvas() : nullptr;
}
// The unnamed duration and time-scale arguments are ignored and the target applies at once. Only
// tint_ changes; Paint multiplies it with color_, which therefore keeps its own value.
void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
    tint_ = useAlpha ? target : Color{target.r, target.g, target.b, tint_.a};
}
void Graphic::CrossFadeAlpha(float alpha, float, bool) { tint_.a = alpha; }

namespace {
Painter& Measurer() {
    static NullPainter p;
    return p;
}
Rect LocalRect(const Graphic* g) {
    RectTransform* rt = g->rectTransform();
    return rt ? rt->rect() : Rect{};
}
// The screen rect for drawing text and sprites: exact when axis-aligned, else the scaled rect
// around the mapped centre (rotation is not drawn for these).
Rect ScreenRect(const WidgetSpace& s, Rect r) {
    if (s.axisAligned()) return s.ApplyRect(r);
    Vector2 c = s.Apply(r.center());
    float k = s.scale();
    return {c.x - r.width * k / 2, c.y - r.height * k / 2, r.width * k, r.height * k};
}
}  // namespace

// ---- Text ----
TextStyle Text::style(float size) const {
    TextStyle st;
    st.size = size;
    st.color = color_;
    // The cast goes by number, so both alignment enums must keep the same values in the same
    // order.
    st.align = static_cast<TextAlign>(static_cast<int>(alignment_));
    st.wrap = hWrap_ == HorizontalWrapMode::Wrap;
    st.style = fontStyle_;
    st.lineSpacing = lineSpacing_;
    return st;
}

float Text::resolvedFontSize() const {
    if (!bestFit_ || text_.empty()) return fontSize_;
    Rect r = LocalRect(this);
    // The cached size is reused while the text, the rect's size and this number are unchanged. A
    // new setting that alters the measured size must be mixed in here, or a stale fit is returned.
    float key = minSize_ * 1000 + maxSize_ + (float)fontStyle_ * 0.1f + lineSpacing_ * 0.01f + (float)hWrap_;
    if (fitText_ == text_ && fitRect_.x == r.width && fitRect_.y == r.height && fitKey_ == key) return fitSize_;
    // Only whole sizes inside the range are tried, and min and max may be given in either order.
    int lo = (int)std::ceil(std::min(minSize_, maxSize_)), hi = (int)std::floor(std::max(minSize_, maxSize_));
    bool wrap = hWrap_ == HorizontalWrapMode::Wrap;
    auto fits = [&](int size) {
        Vector2 m = Measurer().MeasureText(text_, style((float)size), wrap ? r.width : 0);
        return m.x <= r.width + 0.5f && m.y <= r.height + 0.5f;
    };
    // Binary search for the largest size that fits; it relies on text growing with its size. For
    // 10 to 40 it tries 25 first, then 33 if that fits or 17 if not. When nothing fits, the
    // smallest size stays.
    int best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    fitText_ = text_;
    // Holds the rect's width and height as x and y, matching the comparison above; it is not a
    // position.
    fitRect_ = {r.width, r.height};
    fitKey_ = key;
    fitSize_ = (float)best;
    return fitSize_;
}
float Text::preferredWidth() const { return Measurer().MeasureText(text_, style(fontSize_), 0).x; }
// Wraps at the current rect width, so a layout pass must settle the width before asking for the
// height. Like preferredWidth, it uses fontSize_ and not the best-fit size.
float Text::preferredHeight() const {
    bool wrap = hWrap_ == HorizontalWrapMode::Wrap;
    return Measurer().MeasureText(text_, style(fontSize_), wrap ? LocalRect(this).width : 0).y;
}

void Text::Paint(Painter& p, const WidgetSpace& space, Color multiplier) {
    InputField* field = caretOwner_.get();
    // The field may have moved on to another text component, in which case its decorations don't
    // belong here.
    if (field && field->textComponent() != this) field = nullptr;
    // Empty text still paints while its field is focused, because the field's decorations are
    // drawn from this method.
    if (text_.empty() && !(field && field->isFocused())) return;
    Rect local = LocalRect(this);
    Rect r = ScreenRect(space, local);
    float k = space.scale();
    // The fit is found in local units and scaled afterwards, so canvas zoom does not change which
    // size is chosen.
    TextStyle st = style(resolvedFontSize() * k);
    st.color = color_ * tint_ * multiplier;
    bool clip = vWrap_ == VerticalWrapMode::Truncate;
    if (clip) p.PushClip(r);
    // Drawn inside the clip and before the glyphs, so the text lands on top. It also runs when the
    // text itself is fully transparent.
    if (field) field->PaintDecorations(p, space, *this, multiplier);
    if (st.color.a > 0 && !text_.empty()) p.DrawText(text_, r, st);
    if (clip) p.PopClip();
}

// ---- Image ----
namespace {
constexpr float kEps = 1e-6f;

// Walks from c at the given angle to the nearest side the ray faces. In a 100 by 50 rect at the
// origin, from the centre at 45 degrees, the top is about 35.4 away and the right side 70.7, so
// the result is (75, 50). Sides nearly parallel to the ray are skipped to avoid dividing by almost
// zero.
Vector2 RayToRect(Rect r, Vector2 c, float deg) {
    float a = deg * kDeg2Rad;
    Vector2 dir{std::cos(a), std::sin(a)};
    float t = 1e30f;
    if (dir.x > kEps) t = std::min(t, (r.xMax() - c.x) / dir.x);
    if (dir.x < -kEps) t = std::min(t, (r.x - c.x) / dir.x);
    if (dir.y > kEps) t = std::min(t, (r.yMax() - c.y) / dir.y);
    if (dir.y < -kEps) t = std::min(t, (r.y - c.y) / dir.y);
    if (t > 1e29f) t = 0;
    return c + dir * std::max(0.f, t);
}
}  // namespace

// Returns the filled part of r in local units, or nothing for a zero amount or an empty rect.
// Radial results put the sweep centre first, which Image::Paint needs because it fans its
// triangles from point 0.
std::vector<Vector2> FillPolygon(Rect r, Image::FillMethod method, int origin, float amount, bool clockwise) {
    amount = Mathf::Clamp01(amount);
    std::vector<Vector2> out;
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return out;
    using M = Image::FillMethod;
    if (method == M::Horizontal || method == M::Vertical) {
        Rect f = r;
        if (method == M::Horizontal) {
            f.width = r.width * amount;
            // Origin 1 fills from the far end: a width of 200 at amount 0.25 gives a strip 50 wide
            // starting at 150.
            if (origin == 1) f.x = r.xMax() - f.width;
        } else {
            f.height = r.height * amount;
            if (origin == 1) f.y = r.yMax() - f.height;
        }
        return {{f.x, f.y}, {f.xMax(), f.y}, {f.xMax(), f.yMax()}, {f.x, f.yMax()}};
    }
    // Radial: a sweep around a centre, from a start angle, in the fill direction.
    Vector2 c;
    float inward = 0, total = 360;
    // Keeps the table index within 0 to 3 for any origin value.
    int o = origin & 3;
    if (method == M::Radial360) {
        c = r.center();
        static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        inward = starts[o];
        total = 360;
    } else if (method == M::Radial180) {
        static const Vector2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
        static const float in[4] = {90, 0, -90, 180};
        c = {r.x + r.width * edge[o].x, r.y + r.height * edge[o].y};
        inward = in[o];
        total = 180;
    } else {
        static const Vector2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bl, tl, tr, br
        static const float in[4] = {45, -45, -135, 135};
        c = {r.x + r.width * corner[o].x, r.y + r.height * corner[o].y};
        inward = in[o];
        total = 90;
    }
    float dir = clockwise ? -1.f : 1.f;
    // For the 180 and 90 degree fills, inward is the middle of the full sweep, so the start lies
    // half a sweep back. Radial180 from the bottom, clockwise, starts at 90 + 90 = 180 degrees
    // (left) and at amount 0.5 ends at 90 (straight up). For Radial360, inward is already the
    // start.
    float start = method == M::Radial360 ? inward : inward - dir * total / 2;
    float sweep = total * amount;
    out.push_back(c);
    out.push_back(RayToRect(r, c, start));
    // Rect corners inside the sweep, in sweep order.
    std::vector<std::pair<float, Vector2>> corners;
    Vector2 rc[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    for (auto& q : rc) {
        Vector2 v = q - c;
        // In a Radial90 fill one corner is the centre itself and has no angle.
        if (v.sqrMagnitude() < 1e-6f) continue;
        float ang = std::atan2(v.y, v.x) * kRad2Deg;
        // Angle travelled from the start in the fill direction; adding 720 keeps fmod's input
        // positive. Clockwise from the top (90), a square's top-right corner at 45 gives 45 and
        // its bottom-right at -45 gives 135, so amount 0.25, a sweep of 90, takes in only the
        // first.
        float delta = std::fmod(dir * (ang - start) + 720.f, 360.f);
        // Corners at either end of the sweep are left out because RayToRect already adds those
        // points.
        if (delta > 1e-3f && delta < sweep - 1e-3f) corners.push_back({delta, q});
    }
    // The corners were visited in fixed order, but the sweep can start anywhere; unsorted points
    // would make the triangles overlap.
    std::sort(corners.begin(), corners.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [d, q] : corners) out.push_back(q);
    out.push_back(RayToRect(r, c, start + dir * sweep));
    return out;
}

// Shoelace formula; the absolute value makes the winding direction irrelevant, and an empty
// polygon gives 0.
float PolygonArea(const std::vector<Vector2>& poly) {
    float s = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2& p = poly[i];
        const Vector2& q = poly[(i + 1) % poly.size()];
        s += p.x * q.y - q.x * p.y;
    }
    return std::fabs(s) / 2;
}

Rect Image::DrawRect() const {
    Rect r = LocalRect(this);
    const SpritePtr& s = overrideSprite();
    if (!preserveAspect_ || !s || s->rect.width <= 0 || s->rect.height <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    float spriteAspect = s->rect.width / s->rect.height;
    float rectAspect = r.width / r.height;
    RectTransform* rt = rectTransform();
    Vector2 pv = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    // The sprite is wider than the rect, so height shrinks and the pivot shares out the spare
    // space. A 200 by 100 sprite in a 100 by 100 rect gets height 50, and pivot 0.5 moves it up by
    // 25.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pv.y;
        r.height = h;
    } else {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pv.x;
        r.width = w;
    }
    return r;
}

Vector2 Image::preferredSize() const {
    const SpritePtr& s = overrideSprite();
    if (!s) return {0, 0};
    Canvas* c = canvas();
    float ref = c ? c->referencePixelsPerUnit() : 100;
    // Converts sprite pixels to canvas units: with reference 100, a 64 pixel sprite at 50 pixels
    // per unit and multiplier 1 measures 128.
    float k = ref / std::max(0.01f, s->pixelsPerUnit) / ppuMultiplier_;
    return {s->rect.width * k, s->rect.height * k};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (!overrideSprite()) {
        Debug::LogWarning(Str("SetNativeSize: image ", name(), " has no sprite"));
        return;
    }
    // The anchors are brought together first so that sizeDelta means the size itself, without a
    // share of the parent's size.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta(preferredSize());
}

void Image::Paint(Painter& p, const WidgetSpace& space, Color multiplier) {
    Color c = color_ * tint_ * multiplier;
    if (c.a <= 0) return;
    const SpritePtr& sp = overrideSprite();
    Rect r = DrawRect();
    if (r.width <= 0 || r.height <= 0) return;
    if (type_ == Type::Filled) {
        auto poly = FillPolygon(r, fillMethod_, fillOrigin_, fillAmount_, fillClockwise_);
        if (poly.size() < 3) return;
        Rect uv = sp ? sp->uv() : Rect{0, 0, 1, 1};
        std::vector<Vertex> v;
        v.reserve(poly.size());
        for (auto& q : poly) {
            // Texture coordinates follow the position in the full draw rect, so a partial fill
            // reveals part of the sprite instead of squeezing all of it in.
            Vector2 t{(q.x - r.x) / r.width, (q.y - r.y) / r.height};
            v.push_back({space.Apply(q), c, {uv.x + t.x * uv.width, uv.y + t.y * uv.height}});
        }
        std::vector<int> idx;
        // Triangle fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4).
        for (int i = 1; i + 1 < (int)poly.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
        p.DrawGeometry(sp ? sp->texture() : nullptr, v, idx);
        return;
    }
    if (!sp) {
        Vector2 corners[4] = {space.Apply({r.x, r.y}), space.Apply({r.xMax(), r.y}), space.Apply({r.xMax(), r.yMax()}),
                              space.Apply({r.x, r.yMax()})};
        p.DrawQuad(nullptr, corners, c);
        return;
    }
    bool sliced = (type_ == Type::Sliced || type_ == Type::Tiled) && !sp->border.empty();
    if (space.axisAligned()) {
        SpriteDraw how;
        how.color = c;
        if (sliced) {
            Canvas* cv = canvas();
            float ref = cv ? cv->referencePixelsPerUnit() : 100;
            how.sliced = true;
            // Borders scale with the canvas but not with the widget's size: space scale 2 with
            // reference and sprite both at 100 pixels per unit and multiplier 1 gives 2.
            how.borderScale = space.scale() * ref / std::max(0.01f, sp->pixelsPerUnit) / ppuMultiplier_;
        }
        DrawSprite(p, *sp, space.ApplyRect(r), how);
        return;
    }
    // Rotated or mirrored spaces map each corner instead; sliced borders are not applied on this
    // path.
    Vector2 corners[4] = {space.Apply({r.x, r.y}), space.Apply({r.xMax(), r.y}), space.Apply({r.xMax(), r.yMax()}),
                          space.Apply({r.x, r.yMax()})};
    DrawSpriteQuad(p, *sp, corners, c);
}

// ---- RawImage ----
Vector2 RawImage::preferredSize() const {
    if (!texture_) return {0, 0};
    // Counts only the part of the texture that uvRect_ shows: 256 pixels at uv width 0.5 gives
    // 128.
    return {texture_->width() * uvRect_.width, texture_->height() * uvRect_.height};
}
void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture_) return;
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta(preferredSize());
}
void RawImage::Paint(Painter& p, const WidgetSpace& space, Color multiplier) {
    Color c = color_ * tint_ * multiplier;
    if (c.a <= 0) return;
    Rect r = LocalRect(this);
    // Mapping the corners one by one keeps rotation, and uvRect_ picks the part of the texture
    // stretched over them.
    Vector2 corners[4] = {space.Apply({r.x, r.y}), space.Apply({r.xMax(), r.y}), space.Apply({r.xMax(), r.yMax()}),
                          space.Apply({r.x, r.yMax()})};
    p.DrawQuad(texture_.get(), corners, c, uvRect_);
}

}  // namespace engine
