// Pointer events on 2D and 3D colliders: OnMouse* and pointer handlers, after the widgets had their turn.
#pragma once
#include <map>

#include "platform/core/context.h"
#include "platform/ui/event_system.h"

namespace engine {

class Camera;

// Routes each touch that no widget claimed to the collider under it, through the topmost camera
// that sees it. The app makes it once at boot (Context::GetSystem<ColliderPointerSystem>()).
class ColliderPointerSystem : public System {
public:
    int order() const override { return 0; }  // after the widget router (-50)
    void PointerEvents() override;
    void BeforeSceneLoad() override { pointers_.clear(); }

    // The object whose collider lies under a screen point, or null. Of a pile of 2D colliders it takes the one
    // whose picture is drawn on top (sorting layer, order, depth); a nearer 3D hit wins over it.
    GameObject* Pick(Vector2 screenPoint, float* distance = nullptr) const;
    float dragThreshold = 10;  // screen points

private:
    struct State {
        PointerEventData data;
        Ref<GameObject> hit;      // the collider's object at pointer down
        Ref<GameObject> press;    // its pointer-down handler
        Ref<GameObject> drag;     // its drag handler
        bool dragging = false;
    };
    std::map<int, State> pointers_;
};

}  // namespace engine
