// Handing a contact to the behaviours that hear it; shared by the 2D and 3D worlds.
#pragma once
#include <vector>

#include "platform/core/context.h"

namespace engine {

// Every behaviour on the collider's object and on its body's object (when the body sits elsewhere).
template <class ColliderT, class BodyT>
std::vector<Ref<Behaviour>> ContactListeners(ColliderT* self) {
    std::vector<Ref<Behaviour>> targets;
    GameObject* go = self->gameObject();
    for (Behaviour* b : go->GetComponents<Behaviour>()) targets.push_back(b);
    BodyT* rb = self->attachedRigidbody();
    GameObject* bodyGo = rb ? rb->gameObject() : nullptr;
    if (bodyGo && bodyGo != go)
        for (Behaviour* b : bodyGo->GetComponents<Behaviour>()) targets.push_back(b);
    return targets;
}

// Calls call(b) for each listener still alive, inside the callback guard; the physics components themselves
// don't take contact callbacks. Stops when the other collider has gone.
template <class ColliderT, class BodyT, class OtherRef, class Fn>
void DeliverToListeners(Context* ctx, const std::vector<Ref<Behaviour>>& targets, const OtherRef& other,
                        const char* name, Fn call) {
    for (auto& r : targets) {
        Behaviour* b = r.get();
        if (!b || !other) continue;
        if (dynamic_cast<ColliderT*>(b) || dynamic_cast<BodyT*>(b)) continue;
        ctx->Guard(b, name, [&] { call(b); });
    }
}

}  // namespace engine
