// Renderer base, sorting layers, gradients, sprite renderers, masks, lines, trails and 3D text.
#include "platform/render/renderers.h"

#include <map>

#include "platform/core/log.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"

namespace engine {

// Bounds live in core maths.

namespace {
// Evaluates colour gradients, maps sorting layer names to ids and draw ranks, and turns sprites,
// lines, trails and world text into painter calls. Components register with the render system when
// enabled and leave it when disabled. Drawing takes two steps: Collect hands the frame an item
// with its camera depth, and DrawItem later works out the geometry, projects it and paints.
// Sprites go through DrawLocalQuad, lines and trails through DrawWorldLine and DrawStrip, and text
// straight to the painter. Masks are read by MaskRect to clip sprites. The layer table is one
// static shared by all callers.
Bounds TransformedBounds(const Transform* t, Vector3 lmin, Vector3 lmax) {
    Matrix4x4 m = t->localToWorldMatrix();
    Bounds b(m.MultiplyPoint3x4(lmin), {});
    for (int i = 0; i < 8; ++i)
        b.Encapsulate(m.MultiplyPoint3x4({i & 1 ? lmax.x : lmin.x, i & 2 ? lmax.y : lmin.y, i & 4 ? lmax.z : lmin.z}));
    return b;
}
RenderSystem* FindRender() {
    Context* c = Context::current();
    return c ? c->FindSystem<RenderSystem>() : nullptr;
}
}  // namespace

// ---- gradient ----
Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    Color c = Color::white();
    // Shared lookup for both key lists: get reads a key's value and lerp blends two. Outside the
    // keys the nearest end key holds. Keys at 0.2 and 0.6 with t = 0.3 give (0.3 - 0.2) / 0.4 =
    // 0.25 of the way.
    auto pick = [&](auto& keys, auto get, auto lerp) {
        if (keys.empty()) return get(decltype(keys[0]){});
        // Sorts a copy, because Evaluate is const and keys may be listed in any order; the stable
        // sort keeps keys with equal times in their listed order.
        std::vector<std::remove_cvref_t<decltype(keys[0])>> k(keys.begin(), keys.end());
        std::stable_sort(k.begin(), k.end(), [](auto& a, auto& b) { return a.time < b.time; });
        if (t <= k.front().time) return get(k.front());
        for (size_t i = 0; i + 1 < k.size(); ++i)
            if (t <= k[i + 1].time) {
                // Fixed takes the key that ends the segment: with keys at 0 and 0.5, t = 0.2
                // already gives the value at 0.5, and exactly 0 gives the first.
                if (mode == GradientMode::Fixed) return get(k[i + 1]);
                float span = k[i + 1].time - k[i].time;
                return lerp(get(k[i]), get(k[i + 1]), span > 0 ? (t - k[i].time) / span : 1);
            }
        return get(k.back());
    };
    Color rgb = pick(colorKeys, [](const GradientColorKey& k) { return k.color; },
                     [](Color a, Color b, float u) { return Color::Lerp(a, b, u); });
    float a = pick(alphaKeys, [](const GradientAlphaKey& k) { return k.alpha; },
                   [](float x, float y, float u) { return x + (y - x) * u; });
    c = rgb;
    // Opacity comes from the alpha keys alone; the alpha inside the colour keys is overwritten
    // here, which is why Two repeats it in alphaKeys.
    c.a = a;
    return c;
}
Gradient Gradient::Two(Color a, Color b) {
    Gradient g;
    g.colorKeys = {{a, 0}, {b, 1}};
    g.alphaKeys = {{a.a, 0}, {b.a, 1}};
    return g;
}

// ---- sorting layers ----
namespace {
// The two lists are parallel. An index stays with its name, which keeps ids stable, while value
// holds the draw rank and may change. The lookups rely on Default being at index 1.
struct Layers {
    std::vector<std::string> names{"Background", "Default", "Foreground", "UI"};  // by id
    std::vector<int> value{-1, 0, 1, 2};
};
Layers& L() {
    static Layers l;
    return l;
}
}  // namespace
int SortingLayer::NameToID(const std::string& name) {
    auto& l = L();
    // In the starting table Background gives 1000, Default 0 and UI 1003.
    for (size_t i = 0; i < l.names.size(); ++i)
        if (l.names[i] == name) return (int)i == 1 ? 0 : (int)i + 1000;
    // An unknown name is registered as a side effect, ranked one above the current highest. The
    // first one added to the starting table gets index 4, value 3 and id 1004.
    int top = *std::max_element(l.value.begin(), l.value.end());
    l.names.push_back(name);
    l.value.push_back(top + 1);
    return (int)l.names.size() - 1 + 1000;
}
// id 0 is "Default" (what a fresh renderer holds); other layers get 1000 + their index.
std::string SortingLayer::IDToName(int id) {
    auto& l = L();
    if (id == 0) return "Default";
    int i = id - 1000;
    return i >= 0 && i < (int)l.names.size() ? l.names[i] : "Default";
}
int SortingLayer::GetLayerValueFromID(int id) {
    auto& l = L();
    if (id == 0) return l.value[1];
    int i = id - 1000;
    return i >= 0 && i < (int)l.value.size() ? l.value[i] : l.value[1];
}
void SortingLayer::SetOrder(const std::vector<std::string>& names) {
    for (auto& n : names) NameToID(n);
    auto& l = L();
    int v = 0;
    std::vector<std::string> order = names;
    if (std::find(order.begin(), order.end(), "Default") == order.end()) order.insert(order.begin(), "Default");
    // Ranks count from Default, which keeps 0: Back, Default, Hud become -1, 0, 1. When Default is
    // not listed it goes first, so A, B become 1, 2.
    int defaultPos = (int)(std::find(order.begin(), order.end(), "Default") - order.begin());
    for (auto& n : order) {
        size_t i = std::find(l.names.begin(), l.names.end(), n) - l.names.begin();
        l.value[i] = v++ - defaultPos;
    }
}

// ---- renderer ----
void Renderer::set_sharedMaterial(MaterialPtr m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        // owned_ has one flag per slot, true when the copy belongs to this renderer; both lists
        // must grow together.
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}
// The clone is made on first use, and later calls return the same copy until set_sharedMaterial or
// set_materials clears the flag. An empty list or a null slot gets a new default material.
MaterialPtr Renderer::material() {
    if (materials_.empty()) {
        materials_.push_back(Material::Create("Sprites/Default"));
        owned_.push_back(true);
    }
    if (!owned_[0]) {
        materials_[0] = materials_[0] ? materials_[0]->Clone() : Material::Create("Sprites/Default");
        owned_[0] = true;
    }
    return materials_[0];
}
std::vector<MaterialPtr>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i]) {
            materials_[i] = materials_[i] ? materials_[i]->Clone() : Material::Create();
            owned_[i] = true;
        }
    return materials_;
}
Bounds Renderer::bounds() const { return Bounds(transform()->position(), {}); }
void Renderer::OnEnable() { Render().Add(this); }
void Renderer::OnDisable() {
    if (auto* rs = FindRender()) rs->Remove(this);
}

namespace {
const Texture* TextureFor(FrameContext& f, const Sprite* s, const Material* m) {
    if (!f.painter.wantsPixels()) return nullptr;
    const Texture* base = s ? s->texture() : nullptr;
    if (m) return MaterialTexture(*m, base);
    return base;
}

// Local quads through the object's matrix into the camera's frame.
void DrawLocalQuad(FrameContext& f, const Matrix4x4& m, Rect r, Rect uv, Color c, const Texture* tex) {
    Vector3 lp[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
    Vector3 cp[4];
    for (int i = 0; i < 4; ++i) cp[i] = f.ToCam(m.MultiplyPoint3x4(lp[i]));
    Vector2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    Color cols[4] = {c, c, c, c};
    f.DrawCamPolygon(tex, cp, uvs, cols, 4);
}

// The screen rectangle a mask covers, for sprites that draw inside it.
bool MaskRect(FrameContext& f, const Bounds& target, Rect& out) {
    if (!f.masks) return false;
    for (SpriteMask* m : *f.masks) {
        if (!m->isActiveAndEnabled() || !m->sprite) continue;
        Bounds b = m->bounds();
        Bounds flat = target;
        flat.extents.z = b.extents.z = 1e6f;  // masks act in the view plane
        if (!b.Intersects(flat)) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        Vector3 mn = b.min(), mx = b.max();
        // Both corners go back to the mask's own plane, because the depth was stretched above just
        // for the overlap test.
        mn.z = mx.z = m->transform()->position().z;
        for (int i = 0; i < 4; ++i) {
            Vector2 s;
            float d;
            if (!f.WorldToSurface({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, mn.z}, s, d)) return false;
            x0 = std::min(x0, s.x); y0 = std::min(y0, s.y); x1 = std::max(x1, s.x); y1 = std::max(y1, s.y);
        }
        out = {x0, y0, x1 - x0, y1 - y0};
        return true;
    }
    return false;
}

// Holds a material's blend mode for one DrawItem call and resets it on each way out. The reset
// goes to Alpha, not to the mode set before, so scopes must not be nested.
struct BlendScope {
    Painter& p;
    BlendScope(Painter& painter, const Material* m) : p(painter) {
        if (m) p.SetBlendMode(m->blendMode());
    }
    ~BlendScope() { p.SetBlendMode(BlendMode::Alpha); }
};

// A strip of quads along screen points with per-point widths and colours.
void DrawStrip(FrameContext& f, const std::vector<Vector2>& pts, const std::vector<float>& w,
               const std::vector<Color>& c, bool loop, const Texture* tex, int capVerts) {
    size_t n = pts.size();
    if (n < 2) return;
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(n * 2 + 2);
    // A loop visits the first point again at the end, with u = 1 there, so 4 points make 5 vertex
    // pairs and 4 quads.
    size_t count = loop ? n + 1 : n;
    for (size_t k = 0; k < count; ++k) {
        size_t i = k % n;
        Vector2 prev = (i > 0 || loop) ? pts[(i + n - 1) % n] : pts[i];
        Vector2 next = (i + 1 < n || loop) ? pts[(i + 1) % n] : pts[i];
        Vector2 d1 = (pts[i] - prev).normalized(), d2 = (next - pts[i]).normalized();
        Vector2 d = (d1 + d2).normalized();
        if (d == Vector2{}) d = d1 == Vector2{} ? d2 : d1;
        Vector2 nrm{-d.y, d.x};
        // miter length, capped so sharp corners do not spike
        float cosHalf = (d1 == Vector2{} || d2 == Vector2{}) ? 1.f : std::max(0.3f, Vector2::Dot(nrm, Vector2{-d1.y, d1.x}));
        // nrm bisects the corner, so dividing by the cosine of half the turn keeps the straight
        // parts at full width. A 90 degree turn gives 0.71, and width 10 reaches 7.1 to each side
        // instead of 5. The 0.3 floor limits the stretch to about 3.3 times.
        float half = w[i] / 2 / cosHalf;
        float u = count > 1 ? (float)k / (count - 1) : 0;
        v.push_back({pts[i] + nrm * half, c[i], {u, 1}});
        v.push_back({pts[i] - nrm * half, c[i], {u, 0}});
        if (k > 0) {
            int a = (int)(k - 1) * 2;
            idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    f.painter.DrawGeometry(tex, v, idx);
    if (capVerts > 0 && !loop) {
        f.painter.FillCircle(pts.front(), w.front() / 2, c.front(), 8 + capVerts * 2);
        f.painter.FillCircle(pts.back(), w.back() / 2, c.back(), 8 + capVerts * 2);
    }
}

void DrawWorldLine(FrameContext& f, const std::vector<Vector3>& world, const std::vector<float>& widthsWorld,
                   const std::vector<Color>& cols, bool loop, const Texture* tex, int caps) {
    std::vector<Vector2> pts;
    std::vector<float> w;
    std::vector<Color> c;
    for (size_t i = 0; i < world.size(); ++i) {
        Vector2 s;
        float d;
        if (!f.WorldToSurface(world[i], s, d)) continue;  // behind the camera: dropped
        // The three lists grow together, so width and colour stay with their point when others are
        // dropped. Widths turn from world units to pixels at each point's own depth.
        pts.push_back(s);
        w.push_back(widthsWorld[i] * f.PixelsPerUnit(d));
        c.push_back(cols[i]);
    }
    // With a point dropped the outline is no longer complete, so it is drawn open rather than
    // closed by a false edge.
    DrawStrip(f, pts, w, c, loop && pts.size() == world.size(), tex, caps);
}
}  // namespace

// ---- sprite renderer ----
Rect SpriteRenderer::localRect() const {
    if (!sprite) return {};
    Vector2 sz = drawMode == SpriteDrawMode::Simple ? sprite->size() : size;
    // The pivot is a fraction of the size, and this offset puts it at the local origin: size 2 x 1
    // with pivot 0.5, 0.5 gives x = -1, y = -0.5.
    return {-sprite->pivot.x * sz.x, -sprite->pivot.y * sz.y, sz.x, sz.y};
}

Bounds SpriteRenderer::bounds() const {
    Rect r = localRect();
    return TransformedBounds(transform(), {r.x, r.y, 0}, {r.xMax(), r.yMax(), 0});
}

void SpriteRenderer::Collect(FrameContext& f) {
    if (!sprite || color.a <= 0) return;
    f.AddItem(this, 0, f.ToCam(transform()->position()).z);
}

void SpriteRenderer::DrawItem(FrameContext& f, int) {
    const Material* mat = materials_.empty() ? nullptr : materials_[0].get();
    const Texture* tex = TextureFor(f, sprite.get(), mat);
    Color c = mat ? color * mat->color() : color;
    Matrix4x4 m = transform()->localToWorldMatrix();
    Rect r = localRect();
    Rect uv = sprite->uv();
    bool clipped = false;
    if (maskInteraction == SpriteMaskInteraction::VisibleInsideMask) {
        Rect mr;
        if (!MaskRect(f, bounds(), mr)) return;  // no mask over it: nothing shows
        // From here on no path may return before PopClip, or the clip would stay on the painter
        // for later items.
        f.painter.PushClip(mr);
        clipped = true;
    }
    BlendScope blend(f.painter, mat);
    // Mirrors by starting at the far edge with a negative extent: x 0.25, width 0.5 becomes x
    // 0.75, width -0.5. The quad itself stays in place.
    auto flipU = [&](Rect u) {
        if (flipX) { u.x += u.width; u.width = -u.width; }
        if (flipY) { u.y += u.height; u.height = -u.height; }
        return u;
    };
    if (drawMode == SpriteDrawMode::Sliced && !sprite->border.empty()) {
        float ppu = sprite->pixelsPerUnit;
        float bl = sprite->border.left / ppu, br = sprite->border.right / ppu;
        float bb = sprite->border.bottom / ppu, bt = sprite->border.top / ppu;
        // Borders wider than the whole sprite are scaled down until they just meet: 0.75 + 0.75 in
        // a width of 1 gives k = 2/3 and 0.5 each.
        if (bl + br > r.width && bl + br > 0) { float k = r.width / (bl + br); bl *= k; br *= k; }
        if (bb + bt > r.height && bb + bt > 0) { float k = r.height / (bb + bt); bb *= k; bt *= k; }
        float xs[4] = {r.x, r.x + bl, r.xMax() - br, r.xMax()};
        float ys[4] = {r.y, r.y + bb, r.yMax() - bt, r.yMax()};
        // The texture's size in texels, recovered from the sprite's pixel rect and its uv share,
        // turns border pixels into uv offsets.
        float tw = sprite->rect.width / uv.width, th = sprite->rect.height / uv.height;
        float us[4] = {uv.x, uv.x + sprite->border.left / tw, uv.xMax() - sprite->border.right / tw, uv.xMax()};
        float vs[4] = {uv.y, uv.y + sprite->border.bottom / th, uv.yMax() - sprite->border.top / th, uv.yMax()};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                int ii = flipX ? 2 - i : i, jj = flipY ? 2 - j : j;
                Rect q{xs[ii], ys[jj], xs[ii + 1] - xs[ii], ys[jj + 1] - ys[jj]};
                DrawLocalQuad(f, m, q, flipU({us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}), c, tex);
            }
    } else if (drawMode == SpriteDrawMode::Tiled) {
        Vector2 tile = sprite->size();
        // The 1e-4 keeps rounding from adding a sliver tile when the width is an exact multiple.
        // Each axis stops at 100 tiles; space beyond that stays undrawn.
        int nx = std::min(100, (int)std::ceil(r.width / std::max(1e-3f, tile.x) - 1e-4f));
        int ny = std::min(100, (int)std::ceil(r.height / std::max(1e-3f, tile.y) - 1e-4f));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                float w = std::min(tile.x, r.width - i * tile.x), h = std::min(tile.y, r.height - j * tile.y);
                Rect q{r.x + i * tile.x, r.y + j * tile.y, w, h};
                // The last tile is cut, not squeezed: width 2.5 with tile 1 makes 3 tiles, the
                // third 0.5 wide with half the uv width.
                Rect u{uv.x, uv.y, uv.width * w / tile.x, uv.height * h / tile.y};
                DrawLocalQuad(f, m, q, flipU(u), c, tex);
            }
    } else {
        DrawLocalQuad(f, m, r, flipU(uv), c, tex);
    }
    if (clipped) f.painter.PopClip();
}

// ---- sprite mask ----
Bounds SpriteMask::bounds() const {
    if (!sprite) return Bounds(transform()->position(), {});
    Vector2 sz = sprite->size();
    Vector2 lo{-sprite->pivot.x * sz.x, -sprite->pivot.y * sz.y};
    return TransformedBounds(transform(), {lo.x, lo.y, 0}, {lo.x + sz.x, lo.y + sz.y, 0});
}
void SpriteMask::OnEnable() { Render().Add(this); }
void SpriteMask::OnDisable() {
    if (auto* rs = FindRender()) rs->Remove(this);
}

// ---- line renderer ----
void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i < 0 || i >= (int)positions.size()) {
        Debug::LogWarning(Str("LineRenderer on ", gameObject()->name(), ": no position ", i, " (count ",
                              positions.size(), ")"));
        return;
    }
    positions[i] = p;
}
Vector3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= (int)positions.size()) {
        Debug::LogWarning(Str("LineRenderer on ", gameObject()->name(), ": no position ", i));
        return {};
    }
    return positions[i];
}
Color LineRenderer::ColorAt(float t) const {
    return useGradient ? colorGradient.Evaluate(t) : Color::Lerp(startColor, endColor, t);
}
std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> w;
    Matrix4x4 m = transform()->localToWorldMatrix();
    for (auto& p : positions) w.push_back(m.MultiplyPoint3x4(p));
    return w;
}
Bounds LineRenderer::bounds() const {
    auto w = WorldPositions();
    if (w.empty()) return Bounds(transform()->position(), {});
    Bounds b(w[0], {});
    for (auto& p : w) b.Encapsulate(p);
    return b;
}
void LineRenderer::Collect(FrameContext& f) {
    if (positions.size() < 2) return;
    // Sorts by the centre of the points, since the object may sit far from a line given in world
    // space.
    f.AddItem(this, 0, f.ToCam(bounds().center).z);
}
void LineRenderer::DrawItem(FrameContext& f, int) {
    auto w = WorldPositions();
    size_t n = w.size();
    std::vector<float> widths(n);
    std::vector<Color> cols(n);
    for (size_t i = 0; i < n; ++i) {
        // t follows the point's index, not the length along the line: with 5 points the second is
        // at 0.25 however far apart they are.
        float t = n > 1 ? (float)i / (n - 1) : 0;
        widths[i] = WidthAt(t);
        cols[i] = ColorAt(t);
    }
    const Material* mat = materials_.empty() ? nullptr : materials_[0].get();
    if (mat)
        for (auto& c : cols) c = c * mat->color();
    const Texture* tex = mat && f.painter.wantsPixels() ? MaterialTexture(*mat, nullptr) : nullptr;
    BlendScope blend(f.painter, mat);
    DrawWorldLine(f, w, widths, cols, loop, tex, numCapVertices);
}

// ---- trail renderer ----
Vector3 TrailRenderer::GetPosition(int i) const {
    if (i < 0 || i >= (int)points_.size()) return {};
    return points_[i].p;
}
// Points are stored in time order, so expiry can stop at the first one young enough. It runs
// before the emitting test, so a stopped trail still runs out.
void TrailRenderer::Step(double now) {
    while (!points_.empty() && now - points_.front().t > time) points_.erase(points_.begin());
    if (!emitting) {
        if (autodestruct && points_.empty()) Destroy(gameObject());
        return;
    }
    Vector3 p = transform()->position();
    if (points_.empty() || Vector3::Distance(points_.back().p, p) >= minVertexDistance) points_.push_back({p, now});
    else if (points_.size() > 1) points_.back().p = p;  // the head follows the object between samples
}
void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
}
Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Bounds(transform()->position(), {});
    Bounds b(points_[0].p, {});
    for (auto& p : points_) b.Encapsulate(p.p);
    return b;
}
void TrailRenderer::Collect(FrameContext& f) {
    if (points_.size() < 2) return;
    f.AddItem(this, 0, f.ToCam(bounds().center).z);
}
void TrailRenderer::DrawItem(FrameContext& f, int) {
    // newest point first: t = 0 at the head
    size_t n = points_.size();
    std::vector<Vector3> w(n);
    std::vector<float> widths(n);
    std::vector<Color> cols(n);
    for (size_t i = 0; i < n; ++i) {
        // Step appends at the back, so the list is read in reverse: of 3 points, i = 0 takes
        // points_[2] and gets startWidth.
        const Point& p = points_[n - 1 - i];
        float t = n > 1 ? (float)i / (n - 1) : 0;
        w[i] = p.p;
        widths[i] = Mathf::LerpUnclamped(startWidth, endWidth, t) * widthMultiplier;
        cols[i] = useGradient ? colorGradient.Evaluate(t) : Color::Lerp(startColor, endColor, t);
    }
    const Material* mat = materials_.empty() ? nullptr : materials_[0].get();
    BlendScope blend(f.painter, mat);
    DrawWorldLine(f, w, widths, cols, false, nullptr, numCapVertices);
}

// ---- text mesh ----
float TextMesh::EmHeight() const { return characterSize * (fontSize > 0 ? fontSize : 13) / 10.f; }

Bounds TextMesh::bounds() const {
    // Measures at size 100 with a painter that needs no frame, then scales the result to world
    // units, so the box can be asked for outside drawing.
    NullPainter p;
    TextStyle st;
    st.size = 100;
    st.style = fontStyle;
    st.lineSpacing = lineSpacing;
    Vector2 m = p.MeasureText(text, st) * (EmHeight() / 100.f);
    // TextAnchor lists three columns per row, top row first, so a % 3 is the column and a / 3 the
    // row. LowerCenter is 7: column 1 gives x = -width / 2, row 2 gives y = 0, and the text stands
    // on the origin. Reordering the enum breaks this and DrawItem.
    int a = (int)anchor;
    float x = a % 3 == 0 ? 0 : a % 3 == 1 ? -m.x / 2 : -m.x;
    float y = a / 3 == 0 ? -m.y : a / 3 == 1 ? -m.y / 2 : 0;
    return TransformedBounds(transform(), {x, y, 0}, {x + m.x, y + m.y, 0});
}
void TextMesh::Collect(FrameContext& f) {
    if (text.empty() || color.a <= 0) return;
    f.AddItem(this, 0, f.ToCam(transform()->position()).z);
}
void TextMesh::DrawItem(FrameContext& f, int) {
    Vector2 s;
    float d;
    if (!f.WorldToSurface(transform()->position(), s, d)) return;
    // Position and vertical scale are what reach the text; it is drawn upright on the surface
    // whatever the object's rotation.
    float scale = std::fabs(transform()->lossyScale().y);
    TextStyle st;
    st.size = EmHeight() * scale * f.PixelsPerUnit(d);
    if (st.size < 1) return;
    st.color = color;
    st.style = fontStyle;
    st.lineSpacing = lineSpacing;
    st.wrap = false;
    Vector2 m = f.painter.MeasureText(text, st);
    int a = (int)anchor;
    float x = a % 3 == 0 ? s.x : a % 3 == 1 ? s.x - m.x / 2 : s.x - m.x;
    float y = a / 3 == 0 ? s.y - m.y : a / 3 == 1 ? s.y - m.y / 2 : s.y;
    // Alignment places the lines within the measured block; the anchor has already placed the
    // block itself.
    st.align = alignment == TextAlignment::Left ? TextAlign::UpperLeft
             : alignment == TextAlignment::Center ? TextAlign::UpperCenter : TextAlign::UpperRight;
    f.painter.DrawText(text, {x, y, m.x, m.y}, st);
}

}  // namespace engine
