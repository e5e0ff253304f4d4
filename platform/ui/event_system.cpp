// The widget router: canvas sizing and layout, widget collection in draw order, raycasts and pointer events.
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"

namespace engine {

namespace {

// Lays out the registered canvases, flattens their widget trees into items_ in draw order, and
// uses that list both to paint and to find what lies under a pointer. Touches enter through
// PointerEvents, which updates the layout and routes each one: Route raycasts back to front, finds
// handlers up the parent chain and delivers events through Execute. Painting enters through the
// layer callback, which lays out at most once per frame and then draws the canvases of the given
// camera. The per-finger state in pointers_ carries press, drag and hover from one touch phase to
// the next, while items_ is rebuilt by each collection and holds only the latest one.
bool Takes(Behaviour* b, EventKind k) {
    switch (k) {
        case EventKind::InitializeDrag: return dynamic_cast<IInitializePotentialDragHandler*>(b) != nullptr;
        case EventKind::Drop: return dynamic_cast<IDropHandler*>(b) != nullptr;
        case EventKind::Select: return dynamic_cast<ISelectHandler*>(b) != nullptr;
        case EventKind::Deselect: return dynamic_cast<IDeselectHandler*>(b) != nullptr;
        default: break;
    }
    // This flag stands in for the pointer and drag interfaces only. The four kinds above have
    // already returned, because Call casts to their interface and uses the result unchecked.
    if (b->wantsPointerEvents()) return true;
    switch (k) {
        case EventKind::PointerDown: return dynamic_cast<IPointerDownHandler*>(b) != nullptr;
        case EventKind::PointerUp: return dynamic_cast<IPointerUpHandler*>(b) != nullptr;
        case EventKind::Click: return dynamic_cast<IPointerClickHandler*>(b) != nullptr;
        case EventKind::Enter: return dynamic_cast<IPointerEnterHandler*>(b) != nullptr;
        case EventKind::Exit: return dynamic_cast<IPointerExitHandler*>(b) != nullptr;
        case EventKind::BeginDrag: return dynamic_cast<IBeginDragHandler*>(b) != nullptr;
        case EventKind::Drag: return dynamic_cast<IDragHandler*>(b) != nullptr;
        case EventKind::EndDrag: return dynamic_cast<IEndDragHandler*>(b) != nullptr;
        default: return false;
    }
}

const char* KindName(EventKind k) {
    switch (k) {
        case EventKind::PointerDown: return "OnPointerDown";
        case EventKind::PointerUp: return "OnPointerUp";
        case EventKind::Click: return "OnPointerClick";
        case EventKind::Enter: return "OnPointerEnter";
        case EventKind::Exit: return "OnPointerExit";
        case EventKind::BeginDrag: return "OnBeginDrag";
        case EventKind::Drag: return "OnDrag";
        case EventKind::EndDrag: return "OnEndDrag";
        case EventKind::InitializeDrag: return "OnInitializePotentialDrag";
        case EventKind::Drop: return "OnDrop";
        case EventKind::Select: return "OnSelect";
        case EventKind::Deselect: return "OnDeselect";
    }
    return "event";
}

// Requires that Takes returned true for the same behaviour and kind; otherwise the casts in the
// last four cases give null.
void Call(Behaviour* b, EventKind k, PointerEventData& d) {
    switch (k) {
        case EventKind::PointerDown: b->OnPointerDown(d); break;
        case EventKind::PointerUp: b->OnPointerUp(d); break;
        case EventKind::Click: b->OnPointerClick(d); break;
        case EventKind::Enter: b->OnPointerEnter(d); break;
        case EventKind::Exit: b->OnPointerExit(d); break;
        case EventKind::BeginDrag: b->OnBeginDrag(d); break;
        case EventKind::Drag: b->OnDrag(d); break;
        case EventKind::EndDrag: b->OnEndDrag(d); break;
        case EventKind::InitializeDrag: dynamic_cast<IInitializePotentialDragHandler*>(b)->OnInitializePotentialDrag(d); break;
        case EventKind::Drop: dynamic_cast<IDropHandler*>(b)->OnDrop(d); break;
        case EventKind::Select: dynamic_cast<ISelectHandler*>(b)->OnSelect(); break;
        case EventKind::Deselect: dynamic_cast<IDeselectHandler*>(b)->OnDeselect(); break;
    }
}

WidgetSpace LocalSpace(const Transform* t) {
    // The sync has to come before the local position, rotation and scale are read for the matrix.
    if (t->isRect()) static_cast<const RectTransform*>(t)->Sync();
    return WidgetSpace::FromMatrix(Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()));
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not overlap give a zero size instead of a negative one: x ranges 0..10
    // and 20..30 give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Compares squared distance, so the tolerance is 0.0001 units.
bool Near(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-8f; }

// Returns null for overlays and for canvases whose camera is missing or inactive; SortedCanvases
// then ranks such a canvas with the overlays. Only world canvases fall back to the main camera.
Camera* CanvasCamera(Canvas* c) {
    if (c->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = c->worldCamera();
    if (!cam && c->renderMode() == RenderMode::WorldSpace) cam = Camera::main();
    return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

// Root screen canvases follow the screen (or their camera's view); world canvases are left alone.
void SizeCanvas(Canvas* c) {
    RectTransform* rt = c->rectTransform();
    if (!rt || c->renderMode() == RenderMode::WorldSpace) return;
    Rect px = c->pixelRect();
    // The scaler writes the factor before it is read below. Without an enabled scaler the canvas
    // keeps the factor it already has.
    if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        c->set_scaleFactor(scaler->ScaleFor({px.width, px.height}));
        c->set_referencePixelsPerUnit(scaler->referencePixelsPerUnit);
    }
    float s = c->scaleFactor();
    // With a 1080x1920 reference matched on width, a 2160x4800 screen gives s = 2 and a canvas of
    // 1080x2400 units.
    Vector2 size{px.width / s, px.height / s};
    if (rt->anchorMin() != Vector2{} || rt->anchorMax() != Vector2{}) {
        rt->set_anchorMin({});
        rt->set_anchorMax({});
    }
    if (rt->sizeDelta() != size) rt->set_sizeDelta(size);
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->set_pivot({0.5f, 0.5f});
    // The position is the centre of the covered area because the pivot was just set to the middle.
    Vector3 pos{px.x + px.width / 2, px.y + px.height / 2, 0};
    Quaternion rot = Quaternion::identity();
    float worldScale = s;
    if (Camera* cam = c->renderMode() == RenderMode::ScreenSpaceCamera ? CanvasCamera(c) : nullptr) {
        Transform* ct = cam->transform();
        pos = ct->position() + ct->forward() * c->planeDistance();
        rot = ct->rotation();
        // Makes the canvas height fill the camera's view at that distance: a half extent of 5 and
        // a height of 1920 units give 10 / 1920, about 0.0052 world units per canvas unit.
        worldScale = size.y > 0 ? 2 * cam->HalfExtentsAt(c->planeDistance()).y / size.y : 1;
    }
    if (!Near(rt->position(), pos)) rt->set_position(pos);
    if (Quaternion::Dot(rt->rotation(), rot) < 0.999999f) rt->set_rotation(rot);
    Vector3 ps = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    // Divides out the parent's scale so that the canvas ends up at worldScale: 2 under a parent
    // scaled by 4 needs a local scale of 0.5. An axis with zero parent scale skips the division.
    Vector3 ls{ps.x != 0 ? worldScale / ps.x : worldScale, ps.y != 0 ? worldScale / ps.y : worldScale,
               ps.z != 0 ? worldScale / ps.z : worldScale};
    if (!Near(rt->localScale(), ls)) rt->set_localScale(ls);
}

}  // namespace

EventSystem* EventSystem::current() {
    Context* c = Context::current();
    return c ? &c->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::EnsureLayer() {
    // A nonzero id marks the layer as registered, so AddCanvas can call this every time.
    if (layerId_) return;
    auto& rs = Context::get().GetSystem<RenderSystem>();
    layerId_ = rs.AddLayer(kLayerOrder, [this](Painter& p, Camera* cam) {
        LayoutOncePerFrame();
        DrawCanvases(p, cam);
    });
}

void EventSystem::LayoutOncePerFrame() {
    long f = Context::get().time().frameCount;
    if (f == layoutFrame_) return;
    // Marked before the layout runs, so a call made from inside the layout returns at once. Draw
    // compares against the same value to tell whether this frame has been handled.
    layoutFrame_ = f;
    UpdateLayout();
}

void EventSystem::AddCanvas(Canvas* c) {
    // The draw layer is created with the first canvas. A canvas that is already listed is not
    // added twice, and list order matters because it breaks ties in the sort.
    EnsureLayer();
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.push_back(c);
}
void EventSystem::RemoveCanvas(Canvas* c) {
    // Also drops references that have gone dead. Removing a canvas that is no longer listed does
    // nothing, so disable followed by destroy is fine.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}
void EventSystem::OnComponentDestroyed(Component* c) {
    if (auto* cv = dynamic_cast<Canvas*>(c)) RemoveCanvas(cv);
}
// Forgets presses, drags and hovers without sending up, end or exit events.
void EventSystem::BeforeSceneLoad() { pointers_.clear(); }

std::vector<Canvas*> EventSystem::SortedCanvases() {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    std::vector<Canvas*> out;
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        // A nested canvas without overrideSorting is left out here, since its widgets are
        // collected with its parent canvas.
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // Draw order: canvases on cameras (by camera depth), then overlays; sorting order within.
    auto rank = [](Canvas* c) {
        Camera* cam = CanvasCamera(c);
        return cam ? 0 : 1;
    };
    // The sort is stable, so canvases that compare equal stay in registration order.
    std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) {
        int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        if (ra == 0) {
            float da = CanvasCamera(a)->depth, db = CanvasCamera(b)->depth;
            if (da != db) return da < db;
            if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
            // At equal camera depth and sorting order the farther canvas goes first: distance 100
            // is drawn before distance 50, so the nearer one covers it.
            return a->planeDistance() > b->planeDistance();
        }
        return a->sortingOrder() < b->sortingOrder();
    });
    return out;
}

void EventSystem::UpdateLayout() {
    for (Canvas* c : SortedCanvases()) {
        Context::get().Guard(c, "canvas layout", [&] {
            // Sizing comes first so that the layout works from the canvas's new size.
            SizeCanvas(c);
            RunLayout(c->transform());
        });
    }
}

WidgetSpace EventSystem::CanvasToScreen(Canvas* c) {
    RectTransform* rt = c->rectTransform();
    Transform* t = c->transform();
    if (rt) rt->Sync();
    Camera* cam = CanvasCamera(c);
    if (c->renderMode() == RenderMode::ScreenSpaceCamera && cam) {
        Rect px = c->pixelRect();
        float s = c->scaleFactor();
        // The camera placement is bypassed: the canvas origin is its centre, so scaling and
        // shifting to the middle of the pixel rect is enough. With s = 2 on a 2160x4800 area,
        // local (-540, -1200) lands on (0, 0).
        return {s, 0, 0, s, px.x + px.width / 2, px.y + px.height / 2};
    }
    if (c->renderMode() == RenderMode::WorldSpace && cam) {
        Matrix4x4 m = t->localToWorldMatrix();
        // Projects the origin and the two unit points and uses their differences as axes. Under a
        // perspective camera this is an affine approximation, exact at those three points.
        Vector3 o = cam->WorldToScreenPoint(m.MultiplyPoint3x4({0, 0, 0}));
        Vector3 ex = cam->WorldToScreenPoint(m.MultiplyPoint3x4({1, 0, 0})) - o;
        Vector3 ey = cam->WorldToScreenPoint(m.MultiplyPoint3x4({0, 1, 0})) - o;
        return {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
    }
    // Overlays and canvases without a usable camera treat world units as screen points.
    return WidgetSpace::FromMatrix(t->localToWorldMatrix());
}

bool EventSystem::ScreenSpaceOf(const RectTransform* rt, WidgetSpace& out) {
    if (!rt || !rt->gameObject()) return false;
    Canvas* c = rt->gameObject()->GetComponentInParent<Canvas>();
    if (!c) return false;
    c = c->rootCanvas();
    std::vector<const Transform*> chain;
    // Collects the transforms from the widget up to, but not including, the root canvas, whose own
    // transform is already part of CanvasToScreen. For the canvas itself the chain is empty.
    for (const Transform* t = rt; t && t != c->transform(); t = t->parent()) chain.push_back(t);
    WidgetSpace s = CanvasToScreen(c);
    // Goes in reverse so that the outermost parent is applied first and the widget last.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = s * LocalSpace(*it);
    out = s;
    return true;
}

bool EventSystem::ScreenPointOf(const RectTransform* rt, Vector2& out, Vector2 n) {
    WidgetSpace s;
    if (!ScreenSpaceOf(rt, s)) return false;
    Rect r = rt->rect();
    // n is a fraction of the rect: with r.x = -50 and a width of 100, n.x = 0 gives -50, 0.5 gives
    // 0 and 1 gives 50.
    out = s.Apply({r.x + r.width * n.x, r.y + r.height * n.y});
    return true;
}

// Walks parents before children. Alpha, flags and clip are passed by value, so changes reach only
// the subtree below; depth is a reference and keeps counting across the whole canvas.
void EventSystem::CollectTree(Transform* t, const WidgetSpace& parent, float alpha, bool interactable, bool blocks,
                              Rect clip, bool clipped, Canvas* canvas, int& depth) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf() || go->isDestroying()) return;
    bool isRoot = t == canvas->transform();
    UiParts parts = UiParts::Of(go);
    if (!isRoot) {
        if (Canvas* nested = parts.canvas; nested && nested->enabled() && nested->overrideSorting())
            return;  // collected as a canvas of its own
    }
    // For the root, parent is already the canvas's own space, and multiplying in its local
    // transform would apply it twice.
    WidgetSpace space = isRoot ? parent : parent * LocalSpace(t);
    if (CanvasGroup* g = parts.group; g && g->enabled()) {
        // An ignoring group replaces the inherited values, the top-down counterpart of the early
        // stop in GroupStateOf.
        if (g->ignoreParentGroups()) {
            alpha = g->alpha();
            interactable = g->interactable();
            blocks = g->blocksRaycasts();
        } else {
            alpha *= g->alpha();
            interactable = interactable && g->interactable();
            blocks = blocks && g->blocksRaycasts();
        }
    }
    bool hideGraphic = false;
    Mask* mask = parts.mask;
    // A hidden mask graphic is still added to the items, marked as not visible, so it can be hit
    // by raycasts while nothing is painted.
    if (mask && mask->enabled() && !mask->showMaskGraphic()) hideGraphic = true;
    // Selectables get their state as a side effect of collecting, which is why Draw collects even
    // when nothing is painted.
    if (Selectable* sel = parts.selectable; sel && sel->enabled()) sel->ApplyState(interactable);
    if (Graphic* g = parts.graphic; g && g->enabled())
        items_.push_back({g, space, clip, clipped, blocks && g->raycastTarget(), alpha, canvas, depth++, !hideGraphic});
    bool masks = (mask && mask->enabled()) || (parts.rectMask && parts.rectMask->enabled());
    if (masks && t->isRect()) {
        Rect r = space.ApplyRect(static_cast<RectTransform*>(t)->rect());
        // Nested masks narrow the area, since each one is intersected with the clip it inherits.
        clip = clipped ? Intersect(clip, r) : r;
        clipped = true;
    }
    auto kids = t->children();
    for (Transform* ch : kids) CollectTree(ch, space, alpha, interactable, blocks, clip, clipped, canvas, depth);
}

void EventSystem::Collect(const Camera* camera, bool onlyThatCamera) {
    items_.clear();
    for (Canvas* c : SortedCanvases()) {
        if (onlyThatCamera) {
            Camera* cam = CanvasCamera(c);
            // Passing a null camera together with onlyThatCamera selects the canvases that have no
            // usable camera, overlays among them.
            if (cam != camera) continue;
        }
        int depth = 0;
        // Starts at the parent because CollectTree applies the canvas's own group; counting it
        // here too would turn an alpha of 0.5 into 0.25.
        GroupState gs = GroupStateOf(c->transform()->parent() ? c->transform()->parent()->gameObject() : nullptr);
        CollectTree(c->transform(), CanvasToScreen(c), gs.alpha, gs.interactable, gs.blocksRaycasts, {}, false, c,
                    depth);
    }
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    Collect(nullptr, false);
    Vector2 p = data.position;
    // Goes through the items backwards, so the first result is the one drawn last, on top.
    // Visibility and alpha are not tested, so a fully faded graphic still takes hits unless its
    // raycasts are switched off.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->blocks) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        RectTransform* rt = it->graphic->rectTransform();
        if (!rt) continue;
        WidgetSpace inv = it->space.Inverse();
        if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) continue;
        // The point is taken into the widget's local space, so rotated and scaled widgets are
        // tested against their real shape.
        if (!rt->rect().Contains(inv.Apply(p))) continue;
        RaycastResult r;
        r.gameObject = it->graphic->gameObject();
        r.graphic = it->graphic;
        r.canvas = it->canvas;
        r.sortingOrder = it->canvas->sortingOrder();
        r.depth = it->depth;
        r.screenPosition = p;
        results.push_back(r);
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    PointerEventData d;
    d.position = screenPoint;
    std::vector<RaycastResult> r;
    RaycastAll(d, r);
    return r;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    InputSystem& in = Context::get().GetSystem<InputSystem>();
    for (const Touch& t : in.touches())
        if (t.fingerId == pointerId || (pointerId < 0 && t.fingerId == 0)) return IsPointerOverGameObject(t.position);
    if (pointerId <= 0) return IsPointerOverGameObject(in.lastPointer());
    return false;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // A handler that changes the selection during the select or deselect events is ignored.
    if (selecting_) return;
    if (selected_.get() == go) return;
    selecting_ = true;
    PointerEventData d;
    if (GameObject* old = selected_.get()) Execute(old, EventKind::Deselect, d);
    // Switched between the two events: the old object is told while it is still the selected one,
    // the new object once it is.
    selected_ = go;
    if (go) Execute(go, EventKind::Select, d);
    selecting_ = false;
}

bool EventSystem::Execute(GameObject* go, EventKind kind, PointerEventData& data) {
    if (!go || go->isDestroying()) return false;
    // Works on a copy of references, because a handler may add, remove or destroy components. Each
    // one is checked again just before its call, so a component disabled by an earlier handler is
    // skipped.
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components()) comps.push_back(c.get());
    bool any = false;
    Context& ctx = Context::get();
    for (auto& r : comps) {
        auto* b = dynamic_cast<Behaviour*>(r.get());
        if (!b || !b->isActiveAndEnabled() || !Takes(b, kind)) continue;
        any = true;
        ctx.Guard(b, KindName(kind), [&] { Call(b, kind, data); });
    }
    return any;
}

// Returns the nearest object, from go upwards, with an active component that takes the event. A
// press on a label inside a button therefore finds the button when the label has no handler.
GameObject* EventSystem::GetEventHandler(GameObject* go, EventKind kind) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (auto& c : g->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && b->isActiveAndEnabled() && Takes(b, kind)) return g;
        }
    }
    return nullptr;
}

PointerEventData& EventSystem::Fill(PointerState& s) {
    // Returns the pointer's own data and not a copy, so what a handler changes stays for later
    // phases. References to destroyed objects come out as null, and used is reset for each event.
    PointerEventData& d = s.data;
    d.pointerPress = s.press.get();
    d.rawPointerPress = s.rawPress.get();
    d.pointerDrag = s.drag.get();
    d.pointerEnter = s.enter.get();
    d.lastPress = s.lastPress.get();
    d.dragging = s.dragging;
    d.eligibleForClick = s.eligibleForClick;
    d.hovered.clear();
    for (auto& h : s.hovered)
        if (h) d.hovered.push_back(h.get());
    d.used = false;
    return d;
}

void EventSystem::Hover(PointerState& s, GameObject* target) {
    // A null target goes on even if enter is already null, so that leftover hovered objects still
    // get their exit.
    if (s.enter.get() == target && target) return;
    std::vector<GameObject*> next;
    // Hover covers the target and all its ancestors. Moving from B to its sibling C under A sends
    // exit to B and enter to C, and A hears nothing.
    for (Transform* t = target ? target->transform() : nullptr; t; t = t->parent()) next.push_back(t->gameObject());
    auto inNext = [&](GameObject* g) { return std::find(next.begin(), next.end(), g) != next.end(); };
    auto old = s.hovered;
    for (auto& h : old) {
        GameObject* g = h.get();
        if (!g || inNext(g)) continue;
        Execute(g, EventKind::Exit, Fill(s));
    }
    std::vector<GameObject*> entering;
    for (GameObject* g : next) {
        bool was = std::any_of(old.begin(), old.end(), [&](const Ref<GameObject>& h) { return h.get() == g; });
        if (!was) entering.push_back(g);
    }
    // Updated after the exits and before the enters, so enter handlers see the new target in their
    // data.
    s.enter = target;
    s.hovered.clear();
    for (GameObject* g : next) s.hovered.push_back(g);
    for (GameObject* g : entering) Execute(g, EventKind::Enter, Fill(s));
}

void EventSystem::Route(int id, TouchPhase phase, Vector2 pos, Vector2 delta) {
    auto& in = Context::get().GetSystem<InputSystem>();
    // A finger id can be reused, so state left from an earlier touch is dropped before a new
    // press.
    if (phase == TouchPhase::Began) pointers_.erase(id);
    PointerState& s = pointers_[id];
    PointerEventData& d = s.data;
    d.pointerId = id;
    d.position = pos;
    d.delta = phase == TouchPhase::Began ? Vector2{} : delta;
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    RaycastResult top = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = top.gameObject;
    d.pointerCurrentRaycast = top;

    if (phase == TouchPhase::Began) {
        d.pressPosition = pos;
        d.pointerPressRaycast = top;
        d.useDragThreshold = true;
        s.eligibleForClick = true;
        Hover(s, over);
        // Pressing anywhere but on the selected object or something that resolves to it clears the
        // selection.
        if (GetEventHandler(over, EventKind::Select) != selected_.get()) SetSelectedGameObject(nullptr);
        GameObject* press = GetEventHandler(over, EventKind::PointerDown);
        if (press) Execute(press, EventKind::PointerDown, Fill(s));
        else press = GetEventHandler(over, EventKind::Click);
        float now = Time::unscaledTime();
        if (press && press == lastPress_.get() && now - d.clickTime < 0.3f) ++d.clickCount;
        else d.clickCount = 1;
        d.clickTime = now;
        s.press = press;
        s.rawPress = over;
        s.lastPress = press;
        lastPress_ = press;
        s.drag = GetEventHandler(over, EventKind::Drag);
        // Sent on press, before any movement. A handler can clear useDragThreshold here, and the
        // move phase then starts the drag on the first motion.
        if (s.drag) Execute(s.drag.get(), EventKind::InitializeDrag, Fill(s));
        if (press || s.drag) in.Claim(id);
        return;
    }
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        Hover(s, over);
        GameObject* drag = s.drag.get();
        if (!drag) return;
        bool moving = delta.sqrMagnitude() > 0;
        if (!s.dragging && moving) {
            float thr = pixelDragThreshold;
            // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) from the
            // press position gives 100 >= 100 and starts the drag.
            if (!d.useDragThreshold || (pos - d.pressPosition).sqrMagnitude() >= thr * thr) {
                Execute(drag, EventKind::BeginDrag, Fill(s));
                s.dragging = true;
            }
        }
        if (s.dragging) {
            // A drag takes over the press of an object that does not drag itself.
            if (GameObject* press = s.press.get(); press && press != drag) {
                Execute(press, EventKind::PointerUp, Fill(s));
                // Together with clearing the press, this keeps the release from clicking, for
                // example, a button whose parent list was dragged.
                s.eligibleForClick = false;
                s.press = nullptr;
                s.rawPress = nullptr;
            }
            if (moving) Execute(drag, EventKind::Drag, Fill(s));
        }
        return;
    }
    // Ended or cancelled.
    if (GameObject* press = s.press.get()) Execute(press, EventKind::PointerUp, Fill(s));
    GameObject* clickHandler = GetEventHandler(over, EventKind::Click);
    // A click needs the release to resolve to the same object as the press. A cancelled touch
    // still gets pointer up and end drag, but neither click nor drop.
    if (phase == TouchPhase::Ended && s.press && s.press.get() == clickHandler && s.eligibleForClick)
        Execute(s.press.get(), EventKind::Click, Fill(s));
    else if (phase == TouchPhase::Ended && s.drag && s.dragging)
        if (GameObject* dropOn = GetEventHandler(over, EventKind::Drop)) Execute(dropOn, EventKind::Drop, Fill(s));
    // End drag follows the drop, so the drop target is called while the drag is still under way.
    if (s.dragging && s.drag) Execute(s.drag.get(), EventKind::EndDrag, Fill(s));
    s.dragging = false;
    s.press = nullptr;
    s.drag = nullptr;
    Hover(s, nullptr);
    // Erased last, because s and d refer into this map entry and Hover above still uses them.
    pointers_.erase(id);
}

void EventSystem::PointerEvents() {
    // Layout runs before routing so that hits are tested against current rects. It does not mark
    // the frame, so the draw pass lays out again after the handlers have run.
    UpdateLayout();
    auto& in = Context::get().GetSystem<InputSystem>();
    std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) Route(t.fingerId, t.phase, t.position, t.deltaPosition);
    // Pointers whose touch vanished without an end.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool live = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == it->first; });
        // Such a pointer is dropped without pointer up, end drag or exit events.
        it = live ? std::next(it) : pointers_.erase(it);
    }
}

void EventSystem::Draw() {
    // The render system draws first (its order is lower); on frames it drew, this is done.
    long f = Context::get().time().frameCount;
    if (f == layoutFrame_) return;
    LayoutOncePerFrame();
    Collect(nullptr, false);  // brings every selectable's tint up to date, drawn or not
}

void EventSystem::DrawCanvases(Painter& p, const Camera* camera) {
    Collect(camera, true);
    for (auto& it : items_) {
        if (!it.visible || it.alpha <= 0) continue;
        // The clip is pushed and popped per item, since neighbouring items may lie under different
        // masks.
        if (it.clipped) p.PushClip(it.clip);
        Context::get().Guard(it.graphic, "draw", [&] { it.graphic->Paint(p, it.space, {1, 1, 1, it.alpha}); });
        if (it.clipped) p.PopClip();
    }
}

void EventSystem::DrawCanvas(Painter& p, Canvas* canvas) {
    items_.clear();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    int depth = 0;
    // Draws this one canvas whatever its camera, starting at full alpha and unclipped: groups and
    // masks above it are not applied, and no layout is run here.
    CollectTree(canvas->transform(), CanvasToScreen(canvas), 1, true, true, {}, false, canvas, depth);
    for (auto& it : items_) {
        if (!it.visible || it.alpha <= 0) continue;
        if (it.clipped) p.PushClip(it.clip);
        Context::get().Guard(it.graphic, "draw", [&] { it.graphic->Paint(p, it.space, {1, 1, 1, it.alpha}); });
        if (it.clipped) p.PopClip();
    }
}

}  // namespace engine
