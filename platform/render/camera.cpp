// Camera projection and screen/viewport/world conversions.
#include "platform/render/camera.h"

#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"

namespace engine {

// Enabled cameras register with the render system, and the static lookups read that list. Points
// pass from world to camera space, then viewport, then screen, and return by the inverse steps, so
// the longer conversions compose the shorter ones. Both directions share HalfExtentsAt for the
// lens and pixelRect for the viewport, which keeps them consistent. Nothing is cached here: each
// call works from the current transform, lens and target.
Camera* Camera::main() {
    Context* ctx = Context::current();
    if (!ctx) return nullptr;
    auto* rs = ctx->FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Context* ctx = Context::current();
    if (!ctx) return out;
    if (auto* rs = ctx->FindSystem<RenderSystem>())
        for (Camera* c : rs->cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep the order of the render system's list.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::OnEnable() { Render().Add(this); }
void Camera::OnDisable() {
    // Without a context or render system there is no list to leave, so this does nothing.
    if (auto* rs = Context::current() ? Context::current()->FindSystem<RenderSystem>() : nullptr) rs->Remove(this);
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : kReferenceWidth; }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : kReferenceHeight; }

Rect Camera::pixelRect() const {
    float w = (float)targetWidth(), h = (float)targetHeight();
    // The edges are clamped, not the size, so an overhanging viewport is cut: x -0.25 with width
    // 0.5 leaves 0 to 0.25.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.f;
}

Vector2 Camera::HalfExtentsAt(float d) const {
    // Distance matters only in perspective: 60 degrees at distance 10 gives 10 * tan(30), about
    // 5.77.
    float hh = orthographic ? orthographicSize : d * std::tan(fieldOfView * 0.5f * kDeg2Rad);
    return {hh * aspect(), hh};
}

Vector3 Camera::WorldToCamera(Vector3 w) const {
    Transform* t = transform();
    return Quaternion::Inverse(t->rotation()) * (w - t->position());
}
Vector3 Camera::CameraToWorld(Vector3 c) const {
    Transform* t = transform();
    return t->position() + t->rotation() * c;
}

Vector3 Camera::CameraToViewport(Vector3 c) const {
    Vector2 he = HalfExtentsAt(orthographic ? 1.f : c.z);
    // At z 0 the half extents vanish, so a tiny distance stands in. Behind a perspective camera
    // they turn negative and mirror x and y; the kept z tells such points apart.
    if (!orthographic && std::fabs(c.z) < 1e-6f) he = HalfExtentsAt(1e-6f);
    float nx = he.x != 0 ? c.x / he.x : 0, ny = he.y != 0 ? c.y / he.y : 0;
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToCamera(Vector3 v) const {
    Vector2 he = HalfExtentsAt(v.z);
    return {(v.x - 0.5f) * 2 * he.x, (v.y - 0.5f) * 2 * he.y, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const { return CameraToViewport(WorldToCamera(w)); }
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const { return CameraToWorld(ViewportToCamera(v)); }

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}
Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Transform* t = transform();
    if (orthographic) {
        Vector3 o = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
        return Ray(o, t->forward());
    }
    // The ray starts on the near plane and v.z is ignored. Perspective needs a non-zero
    // nearClipPlane, or the direction has no length.
    Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    return Ray(onNear, onNear - t->position());
}
Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace engine
