// Canvas registration and sizing, the scaler's factor, canvas groups and widget builders.
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace engine {

// Ties canvases to the event system and supplies the numbers its layout pass needs. Enabling a
// canvas registers it with the current EventSystem and disabling or destroying it takes it out
// again; while it is registered, the layout pass there reads pixelRect and ScaleFor to size it.
// Group state is gathered by walking up the parents, and the screen-to-local conversions go
// through the same event system, so they depend on a current one with the widget under a canvas.
Camera* Canvas::worldCamera() const { return worldCamera_.get(); }
void Canvas::set_worldCamera(Camera* c) { worldCamera_ = c; }

bool Canvas::isRootCanvas() const {
    // This test comes before the parent walk, so a nested canvas that overrides sorting counts as
    // a root and is sorted and collected by itself.
    if (overrideSorting_) return true;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return const_cast<Canvas*>(root);
}
RectTransform* Canvas::rectTransform() const {
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}
Rect Canvas::pixelRect() const {
    if (renderMode_ == RenderMode::ScreenSpaceCamera) {
        // Without a live camera the canvas falls through to the full screen below.
        if (Camera* cam = worldCamera_.get()) return cam->pixelRect();
    }
    return {0, 0, (float)Screen::width(), (float)Screen::height()};
}
void Canvas::ForceUpdateCanvases() {
    if (EventSystem* es = EventSystem::current()) es->UpdateLayout();
}
void Canvas::OnEnable() {
    if (EventSystem* es = EventSystem::current()) es->AddCanvas(this);
}
void Canvas::OnDisable() {
    if (Context::current())
        if (auto* es = Context::current()->FindSystem<EventSystem>()) es->RemoveCanvas(this);
}
void Canvas::OnDestroy() { OnDisable(); }

float CanvasScaler::ScaleFor(Vector2 screen) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor > 0 ? scaleFactor : 1;
        case ScaleMode::ConstantPhysicalSize: return 1;
        case ScaleMode::ScaleWithScreenSize: break;
    }
    // Guards the divisions and the logarithms below, which need ratios above zero.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blends in log space so that doubling one axis and halving the other cancel out: sx = 2, sy =
    // 0.5 and m = 0.5 give 2^0 = 1, where a plain average would give 1.25.
    return std::pow(2.f, Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), m));
}

GroupState GroupStateOf(const GameObject* go) {
    GroupState s;
    bool stopInteract = false;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!stopInteract) {
                s.alpha *= g->alpha();
                s.interactable = s.interactable && g->interactable();
                s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
            }
            // Set after the group's own values are applied, so the group that ignores its parents
            // still counts itself. With alpha 0.5 on child and parent the result is 0.25, or 0.5
            // when the child ignores its parents.
            if (g->ignoreParentGroups()) stopInteract = true;
        }
        if (stopInteract) break;
    }
    return s;
}

GameObject* CreateWidget(const std::string& name, Transform* parent, const RectTransform::Layout& layout) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform())->Set(layout);
    return go;
}

Canvas* CreateCanvas(const CanvasDef& def, Transform* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(def.name, parent);
    auto* c = go->AddComponent<Canvas>();
    c->set_renderMode(def.renderMode);
    c->set_sortingOrder(def.sortingOrder);
    c->set_worldCamera(def.worldCamera);
    c->set_planeDistance(def.planeDistance);
    auto* s = go->AddComponent<CanvasScaler>();
    s->referenceResolution = def.referenceResolution;
    s->matchWidthOrHeight = def.matchWidthOrHeight;
    // Runs after the canvas and scaler fields are filled in, because the sizing reads them.
    if (auto* es = EventSystem::current()) es->UpdateLayout();
    return c;
}

// ---- RectTransformUtility ----
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera*, Vector2& local) {
    WidgetSpace ws;
    if (!rect || !EventSystem::current()->ScreenSpaceOf(rect, ws)) return false;
    WidgetSpace inv = ws.Inverse();
    // An inverse whose linear part is all zero cannot map points back, so the call fails and
    // leaves local untouched.
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return false;
    local = inv.Apply(screenPoint);
    return true;
}
bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    return rect->rect().Contains(local);
}
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    // Without a camera, world units are taken as screen points, which matches how SizeCanvas
    // places overlay canvases.
    if (camera) return camera->WorldToScreenPoint(worldPoint);
    return {worldPoint.x, worldPoint.y};
}

}  // namespace engine
