// Picks colliders under touches through the cameras and sends them mouse and pointer callbacks.
#include "platform/physics2d/collider_pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

namespace engine {

namespace {
// OnMouse* go to every behaviour on the collider's object, enabled or not, as the games expect.
void SendMouse(GameObject* go, void (Behaviour::*fn)(), const char* what) {
    if (!go) return;
    // The targets are held as Refs because a callback may destroy a behaviour further down the
    // list.
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : go->GetComponents<Behaviour>()) targets.push_back(b);
    // Activity is checked again for each target, so a callback that deactivates the object
    // silences the rest.
    for (auto& r : targets)
        if (Behaviour* b = r.get(); b && go->activeInHierarchy()) go->context()->Guard(b, what, [&] { (b->*fn)(); });
}

// Where a collider's picture falls in the drawing order, so a press takes the piece drawn on top of a pile:
// sorting layer, order in layer, nearer depth, then the renderer drawn later. A collider without a picture
// ranks as one drawn in the default layer at order 0.
struct DrawRank {
    int layer = 0, order = 0;
    float depth = 0;
    // Renderer positions start at 0, so on a full tie a collider without a picture loses to one
    // that has one.
    long seq = -1;
    // Strict comparison: equal ranks are not above each other, so Pick keeps the one it met first.
    // Layer decides before order and order before depth, so a later layer at order -5 beats an
    // earlier one at order 50.
    bool Above(const DrawRank& o) const {
        if (layer != o.layer) return layer > o.layer;
        if (order != o.order) return order > o.order;
        if (depth != o.depth) return depth < o.depth;
        return seq > o.seq;
    }
};

// Prefers an active renderer on the object itself, then looks among its children. The depth is
// then taken at the renderer's transform, not the collider's.
DrawRank RankOf(GameObject* go, const Ray& ray) {
    DrawRank k;
    Renderer* r = go->GetComponent<Renderer>();
    if (!r || !r->isActiveAndEnabled()) r = go->GetComponentInChildren<Renderer>();
    Transform* at = r ? r->transform() : go->transform();
    // Projects the position onto the ray. From an origin at z = -10 looking along +z, a piece at z
    // = -1 has depth 9 and one at z = 1 has depth 11, so the first is nearer.
    k.depth = Vector3::Dot(at->position() - ray.origin, ray.direction);
    if (!r) {
        k.layer = SortingLayer::GetLayerValueFromID(0);
        return k;
    }
    k.layer = SortingLayer::GetLayerValueFromID(r->sortingLayerID);
    k.order = r->sortingOrder;
    const auto& all = Render().renderers();
    // A linear search of the renderer list for each candidate; a later position means drawn later.
    k.seq = std::find(all.begin(), all.end(), r) - all.begin();
    return k;
}
}  // namespace

// Tries the cameras from the last drawn to the first and returns the first hit. A camera that
// contains the point but finds nothing under it passes the search on to the next one.
GameObject* ColliderPointerSystem::Pick(Vector2 screen, float* distance) const {
    Context& ctx = Context::get();
    bool any2D = ctx.FindSystem<Physics2DWorld>() && ctx.FindSystem<Physics2DWorld>()->colliderCount() > 0;
    bool any3D = ctx.FindSystem<Physics3DWorld>() && ctx.FindSystem<Physics3DWorld>()->hasWorld();
    if (!any2D && !any3D) return nullptr;
    auto cams = Camera::allCameras();
    // The camera drawn last is on top.
    for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
        Camera* cam = *it;
        if (cam->targetTexture || !cam->pixelRect().Contains(screen)) continue;
        Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
        // A layer must be both drawn by this camera and open to default raycasts, so what the
        // camera doesn't show can't be pressed.
        int mask = cam->cullingMask & Physics2D::DefaultRaycastLayers;
        GameObject* best = nullptr;
        float bestDist = Mathf::Infinity;
        if (any2D) {
            // 2D colliders lie in planes of constant z; an orthographic ray hits them all at its x, y.
            Vector2 p = ray.origin;
            // A perspective ray is cut with the plane z = 0: with origin z = -10 and direction z =
            // 0.8, t is 12.5. The limit avoids dividing by almost zero when the ray runs along the
            // plane.
            if (!cam->orthographic && std::fabs(ray.direction.z) > 1e-6f) p = ray.GetPoint(-ray.origin.z / ray.direction.z);
            DrawRank top;
            for (Collider2D* c : Physics2D::OverlapPointAll(p, mask)) {
                float d = Vector3::Dot(c->transform()->position() - ray.origin, ray.direction);
                // Behind the ray's origin.
                if (d < 0) continue;
                DrawRank r = RankOf(c->gameObject(), ray);
                // The first candidate is taken without a comparison. Against the default rank in
                // top, a piece in a layer below value 0 would be refused even with no rival.
                if (best && !r.Above(top)) continue;
                best = c->gameObject();
                bestDist = d;
                top = r;
            }
        }
        if (any3D) {
            RaycastHit hit;
            // bestDist is the distance of the 2D piece chosen by drawing order, or infinity
            // without one. A 3D hit at 9 beats a 2D piece at 10; at equal distance the 2D piece
            // stays.
            if (Physics::Raycast(ray.origin, ray.direction, hit, cam->farClipPlane, mask) && hit.distance < bestDist) {
                best = hit.collider->gameObject();
                bestDist = hit.distance;
            }
        }
        if (best) {
            // Written only on a hit; on a miss the caller's value is left as it was.
            if (distance) *distance = bestDist;
            return best;
        }
    }
    return nullptr;
}

// A touch gets a State only when it begins unclaimed over a collider. Later phases work from that
// State, so a finger keeps talking to the object it pressed wherever it moves, until it ends or is
// cancelled.
void ColliderPointerSystem::PointerEvents() {
    Context& ctx = Context::get();
    InputSystem* in = ctx.FindSystem<InputSystem>();
    if (!in) return;
    for (const Touch& t : in->touches()) {
        int id = t.fingerId;
        if (t.phase == TouchPhase::Began) {
            // Drops what an earlier touch of the same finger may have left if its end never came
            // through here.
            pointers_.erase(id);
            // Claims are looked at only here; a claim made later in the touch does not stop its
            // events.
            if (in->IsClaimed(id)) continue;  // a widget took it
            float dist = 0;
            GameObject* hit = Pick(t.position, &dist);
            if (!hit) continue;
            State& s = pointers_[id];
            s.hit = hit;
            PointerEventData& d = s.data;
            d.pointerId = id;
            d.position = d.pressPosition = t.position;
            d.delta = {};
            d.clickCount = 1;
            d.clickTime = Time::unscaledTime();
            d.rawPointerPress = hit;
            d.pointerCurrentRaycast.gameObject = hit;
            d.pointerCurrentRaycast.distance = dist;
            d.pointerCurrentRaycast.screenPosition = t.position;
            d.pointerPressRaycast = d.pointerCurrentRaycast;
            d.eligibleForClick = true;
            SendMouse(hit, &Behaviour::OnMouseDown, "OnMouseDown");
            GameObject* press = EventSystem::GetEventHandler(hit, EventKind::PointerDown);
            // An object that handles only clicks still has to be remembered as the press, or the
            // release would have nothing to match.
            if (!press) press = EventSystem::GetEventHandler(hit, EventKind::Click);
            s.press = press;
            d.pointerPress = press;
            if (press) EventSystem::Execute(press, EventKind::PointerDown, d);
            s.drag = EventSystem::GetEventHandler(hit, EventKind::Drag);
            d.pointerDrag = s.drag.get();
            continue;
        }
        auto it = pointers_.find(id);
        // The touch began on a widget or over nothing.
        if (it == pointers_.end()) continue;
        State& s = it->second;
        PointerEventData& d = s.data;
        d.position = t.position;
        d.delta = t.deltaPosition;
        // The same event data serves the whole touch, so the mark from the last frame is cleared.
        d.used = false;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            // Sent on every held frame, even without movement, and not subject to the drag
            // threshold.
            SendMouse(s.hit.get(), &Behaviour::OnMouseDrag, "OnMouseDrag");
            GameObject* drag = s.drag.get();
            if (!drag) continue;
            bool moving = d.delta.sqrMagnitude() > 0;
            // Measures the whole way from the press, not this frame's step, and compares squares
            // to avoid a root. With a threshold of 10, an offset of (6, 8) gives 36 + 64 = 100 and
            // starts the drag.
            if (!s.dragging && moving && (d.position - d.pressPosition).sqrMagnitude() >= dragThreshold * dragThreshold) {
                s.dragging = d.dragging = true;
                EventSystem::Execute(drag, EventKind::BeginDrag, d);
            }
            // The frame that begins the drag also sends its first Drag. s.drag is read again
            // because BeginDrag may have destroyed the handler.
            if (s.dragging && moving && s.drag) EventSystem::Execute(s.drag.get(), EventKind::Drag, d);
            continue;
        }
        // Ended or cancelled.
        GameObject* over = t.phase == TouchPhase::Ended ? Pick(t.position) : nullptr;
        // A cancelled touch has null here, which rules out both OnMouseUpAsButton and Click below.
        d.pointerCurrentRaycast.gameObject = over;
        SendMouse(s.hit.get(), &Behaviour::OnMouseUp, "OnMouseUp");
        if (over && over == s.hit.get()) SendMouse(over, &Behaviour::OnMouseUpAsButton, "OnMouseUpAsButton");
        if (GameObject* press = s.press.get()) {
            EventSystem::Execute(press, EventKind::PointerUp, d);
            // Compares handlers, not colliders: a release over another collider with the same
            // click handler still clicks. A touch that became a drag never does.
            if (over && !s.dragging && EventSystem::GetEventHandler(over, EventKind::Click) == press)
                EventSystem::Execute(press, EventKind::Click, d);
        }
        // Only a drag that had its BeginDrag gets an EndDrag, and it comes after PointerUp.
        if (s.dragging && s.drag) EventSystem::Execute(s.drag.get(), EventKind::EndDrag, d);
        // Comes last, because s and d refer into this entry.
        pointers_.erase(it);
    }
}

}  // namespace engine
