// One camera's frame: projection, near-plane clipping, draw items and batching.
#include "platform/render/render_frame.h"

#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace engine {

// ---- batching ----
void BatchPainter::DrawGeometry(const Texture* t, std::span<const Vertex> v, std::span<const int> idx) {
    // An empty index list leaves before the texture check, so it neither ends the pending batch
    // nor changes its texture.
    if (idx.empty()) return;
    // The size test runs before the new vertices go in: 59998 pending plus 4 makes 60002, so the
    // old batch is sent first and the 4 start a new one. One call with more than 60000 vertices
    // still goes in whole.
    if (t != tex_ || v_.size() + v.size() > 60000) Flush();
    tex_ = t;
    // The caller counts indices from its own first vertex. With 4 vertices pending, its index 2 is
    // stored as 6.
    int base = (int)v_.size();
    v_.insert(v_.end(), v.begin(), v.end());
    int n = (int)v.size();
    for (int i : idx)
        if (i >= 0 && i < n) i_.push_back(base + i);
        else i_.push_back(base);  // out of range: a degenerate corner, nothing drawn
}
void BatchPainter::SetBlendMode(BlendMode m) {
    if (m == blend_) return;
    // Pending triangles were queued under the old mode, so they must reach the inner painter
    // before it switches.
    Flush();
    blend_ = m;
    in_.SetBlendMode(m);
}
void BatchPainter::Flush() {
    if (!i_.empty()) {
        in_.DrawGeometry(tex_, v_, i_);
        CountDraw(i_.size());
    }
    v_.clear();
    i_.clear();
    tex_ = nullptr;
}

// ---- frame ----
FrameContext::FrameContext(Camera& c, Painter& p, long f) : cam(c), painter(p), frame(f) {
    Transform* t = c.transform();
    invRot_ = Quaternion::Inverse(t->rotation());
    pos_ = t->position();
    fwd_ = t->forward();
    ortho_ = c.orthographic;
    size_ = c.orthographicSize;
    tanHalf_ = std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
    // The floor of 0.001 keeps the perspective divide finite for a camera whose near plane is set
    // to 0.
    near_ = std::max(1e-3f, c.nearClipPlane);
    view = CameraView(c, p);
    Rect pr = c.pixelRect();
    aspect_ = pr.height > 0 ? pr.width / pr.height : 1;
}

Rect FrameContext::CameraView(const Camera& c, const Painter& p) {
    // A 1080x1920 target on a 540x960 painter gives factors of 0.5, so a viewport of {540, 0, 540,
    // 1920} becomes {270, 0, 270, 960}.
    Rect pr = c.pixelRect();
    // the painter may be a different size than the camera's target (a scaled shot)
    float kx = (float)p.width() / std::max(1, c.targetWidth()), ky = (float)p.height() / std::max(1, c.targetHeight());
    return {pr.x * kx, pr.y * ky, pr.width * kx, pr.height * ky};
}

void FrameContext::AddItem(Renderer* r, int sub, float depth) {
    // The item count before the push becomes seq, which settles ties in the draw sort by order of
    // adding.
    items.push_back({r, sub, SortingLayer::GetLayerValueFromID(r->sortingLayerID), r->sortingOrder, depth,
                     (int)items.size()});
}

Vector3 FrameContext::ToCam(Vector3 w) const { return invRot_ * (w - pos_); }

unsigned FrameContext::Outside(Vector3 c) const {
    if (warp.active()) return 0;
    // the view's side planes: through the eye for a perspective camera, at the half extents for an orthographic one
    float hh = ortho_ ? size_ : c.z * tanHalf_;
    // Behind a perspective eye both half extents are negative, so a point at x 0, y 0 and z -15
    // gets all four bits. Triangles wholly behind the camera are rejected this way too.
    float hw = hh * aspect_;
    return (c.x < -hw ? 1u : 0u) | (c.x > hw ? 2u : 0u) | (c.y < -hh ? 4u : 0u) | (c.y > hh ? 8u : 0u);
}

const std::vector<FrameContext::LightInfo>& FrameContext::LightData() {
    if (!lightDataReady_) {
        // The flag is set even when no light is active, so an empty result is also kept. Lights
        // changed later in the frame do not alter the list.
        lightDataReady_ = true;
        for (Light* l : lights)
            if (l->isActiveAndEnabled())
                lightData_.push_back({l, l->type == LightType::Directional ? -l->transform()->forward()
                                                                           : l->transform()->position()});
    }
    return lightData_;
}

Vector2 FrameContext::Warp(Vector2 s) const {
    if (!warp.active()) return s;
    Vector2 c = view.center();
    Vector2 d = (s - c) * warp.scale;
    if (warp.rotationDeg != 0) {
        float a = warp.rotationDeg * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    Vector2 r = c + d + warp.offset;
    // The wave reads the x already scaled, rotated and shifted, so it must come last.
    if (warp.waveAmplitude != 0) r.y += warp.waveAmplitude * std::sin(r.x / warp.waveLength * 2 * kPi + warp.wavePhase);
    return r;
}

Vector2 FrameContext::CamToSurface(Vector3 c) const {
    float hh = ortho_ ? size_ : std::max(c.z, 1e-6f) * tanHalf_;
    float hw = hh * aspect_;
    float nx = hw != 0 ? c.x / hw : 0, ny = hh != 0 ? c.y / hh : 0;
    // nx and ny run from -1 to 1 across the view: -1 lands on view.x, 0 on the middle and 1 on the
    // far edge.
    return Warp({view.x + (nx * 0.5f + 0.5f) * view.width, view.y + (ny * 0.5f + 0.5f) * view.height});
}

bool FrameContext::WorldToSurface(Vector3 w, Vector2& out, float& depth) const {
    Vector3 c = ToCam(w);
    depth = c.z;
    // depth is already written when this fails, but out is left untouched. An orthographic camera
    // projects points behind it as well.
    if (!ortho_ && c.z < near_) return false;
    out = CamToSurface(c);
    return true;
}

float FrameContext::PixelsPerUnit(float depth) const {
    float hh = ortho_ ? size_ : std::max(depth, near_) * tanHalf_;
    // An orthographic size of 5 on a view 1920 high gives 1920 / 10 = 192 points per unit.
    return hh > 0 ? view.height / (2 * hh) : 0;
}

int FrameContext::ClipNear(const Vector3* p, const Vector2* u, const Color* c, int n, Vector3* op, Vector2* ou,
                           Color* oc) const {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        bool in1 = p[i].z >= near_, in2 = p[j].z >= near_;
        if (in1) { op[m] = p[i]; ou[m] = u[i]; oc[m] = c[i]; ++m; }
        if (in1 != in2) {
            // The corners lie on different sides of the plane, so the divisor is not zero. With
            // near 0.5 and depths 0 and 2, t is 0.25.
            float t = (near_ - p[i].z) / (p[j].z - p[i].z);
            op[m] = p[i] + (p[j] - p[i]) * t;
            ou[m] = u[i] + (u[j] - u[i]) * t;
            oc[m] = Color::Lerp(c[i], c[j], t);
            ++m;
        }
    }
    return m;
}

void FrameContext::DrawCamPolygon(const Texture* tex, const Vector3* pts, const Vector2* uvs, const Color* cols, int n) {
    // The limit matches the buffers: clipping writes at most two corners per edge, so 16 become at
    // most 32, and a fan of 32 corners needs 90 indices.
    if (n < 3 || n > 16) return;
    Vector3 cp[34];
    Vector2 cu[34];
    Color cc[34];
    if (!ortho_) {
        n = ClipNear(pts, uvs, cols, n, cp, cu, cc);
        if (n < 3) return;
        pts = cp;
        uvs = cu;
        cols = cc;
    }
    Vertex v[34];
    int idx[96];
    for (int i = 0; i < n; ++i) v[i] = {CamToSurface(pts[i]), cols[i], uvs[i]};
    int k = 0;
    for (int i = 1; i + 1 < n; ++i) { idx[k++] = 0; idx[k++] = i; idx[k++] = i + 1; }
    painter.DrawGeometry(tex, std::span<const Vertex>(v, n), std::span<const int>(idx, k));
}

int FrameContext::AddCamPolygonTris(const Texture* tex, BlendMode blend, const Vector3* pts, const Vector2* uvs,
                                    const Color* cols, int n) {
    if (n < 3 || n > 16) return 0;
    Vector3 cp[34];
    Vector2 cu[34];
    Color cc[34];
    if (!ortho_) {
        n = ClipNear(pts, uvs, cols, n, cp, cu, cc);
        if (n < 3) return 0;
        pts = cp;
        uvs = cu;
        cols = cc;
    }
    Vector2 s[34];
    for (int i = 0; i < n; ++i) s[i] = CamToSurface(pts[i]);
    int added = 0;
    for (int i = 1; i + 1 < n; ++i) {
        Tri t;
        t.v[0] = {s[0], cols[0], uvs[0]};
        t.v[1] = {s[i], cols[i], uvs[i]};
        t.v[2] = {s[i + 1], cols[i + 1], uvs[i + 1]};
        t.tex = tex;
        t.blend = blend;
        tris.push_back(t);
        ++added;
    }
    // The new triangles are the last ones in tris, so a caller can find them from the list's size
    // and this count.
    return added;
}

}  // namespace engine
