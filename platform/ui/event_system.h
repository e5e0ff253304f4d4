// Pointer routing over widgets: pointer event data, raycast results, handler interfaces and the EventSystem.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/core/context.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/render/render_system.h"

namespace engine {

class Canvas;
class Painter;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas of the hit widget
    float distance = 0;
    int sortingOrder = 0;
    int depth = 0;             // draw order within its canvas
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

struct PointerEventData {
    enum class InputButton { Left, Right, Middle };
    Vector2 position, delta, pressPosition;
    int pointerId = 0;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    float clickTime = 0;
    GameObject* pointerPress = nullptr;     // the object that took pointer down (or click)
    GameObject* rawPointerPress = nullptr;  // the object hit at pointer down
    GameObject* pointerDrag = nullptr;
    GameObject* pointerEnter = nullptr;
    GameObject* lastPress = nullptr;
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    std::vector<GameObject*> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;
    Vector2 scrollDelta;
    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

// Handler interfaces: a behaviour that takes an event derives from the interface and overrides
// the matching Behaviour callback (a behaviour whose wantsPointerEvents() is true takes all).
// The event goes to the nearest object, from the hit widget up, that has a taker.
struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerDownHandler : virtual IEventSystemHandler {};
struct IPointerUpHandler : virtual IEventSystemHandler {};
struct IPointerClickHandler : virtual IEventSystemHandler {};
struct IPointerEnterHandler : virtual IEventSystemHandler {};
struct IPointerExitHandler : virtual IEventSystemHandler {};
struct IBeginDragHandler : virtual IEventSystemHandler {};
struct IDragHandler : virtual IEventSystemHandler {};
struct IEndDragHandler : virtual IEventSystemHandler {};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
};
struct IDropHandler : virtual IEventSystemHandler {
    virtual void OnDrop(PointerEventData&) {}
};
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect() {}
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect() {}
};

enum class EventKind { PointerDown, PointerUp, Click, Enter, Exit, BeginDrag, Drag, EndDrag, InitializeDrag, Drop,
                       Select, Deselect };

// The widget router, an engine system (EventSystem::current()). Each frame it lays out the
// canvases, then for each touch: the topmost raycast target under the pointer (canvas order,
// then hierarchy order; hidden, disabled, masked-out and non-blocking canvas-group widgets
// skipped) gets pointer down; up, click and drag go to the object that took the down; a drag
// starts past dragThreshold points and takes over a press by an object that does not drag.
// A touch whose down a widget took is claimed in the input system, so colliders ignore it.
class EventSystem : public System {
public:
    static EventSystem* current();  // the current context's router (made on first use)

    int order() const override { return -50; }  // before collider pointer systems
    void PointerEvents() override;
    void Draw() override;  // keeps layout and tints current on frames nothing drew
    void OnComponentDestroyed(Component* c) override;
    void BeforeSceneLoad() override;

    // Every raycast-target widget under the screen point, topmost first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // Is the given touch (or the mouse, -1 / 0) over a widget?
    bool IsPointerOverGameObject(int pointerId = -1);
    bool IsPointerOverGameObject(Vector2 screenPoint) { return !RaycastAll(screenPoint).empty(); }

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }

    float pixelDragThreshold = 10;  // screen points
    bool sendNavigationEvents = true;

    // Sizes the canvases and runs the layout components.
    void UpdateLayout();
    // Draws the screen canvases: overlay ones when camera is null, else those on that camera.
    void DrawCanvases(Painter& p, const Camera* camera = nullptr);
    // Draws one canvas tree (tests, render targets).
    void DrawCanvas(Painter& p, Canvas* canvas);

    // The render system's screen layer that draws the canvases (added with the first canvas).
    static constexpr int kLayerOrder = 0;

    // Canvas registry (Canvas::OnEnable / OnDisable).
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

    // Where a widget is on screen: its local-to-screen map; false when it is on no live canvas.
    bool ScreenSpaceOf(const RectTransform* rt, WidgetSpace& out);
    // A point of a widget's rect (0..1 of it; the centre by default) in screen points; false when
    // the widget is on no live canvas. Scripts tap buttons here.
    bool ScreenPointOf(const RectTransform* rt, Vector2& out, Vector2 normalized = {0.5f, 0.5f});
    // The whole canvas-to-screen map for a root canvas.
    WidgetSpace CanvasToScreen(Canvas* c);

    // Sends one event to every taker on go (no bubbling); false when none took it.
    static bool Execute(GameObject* go, EventKind kind, PointerEventData& data);
    // The nearest object from go up with a taker of kind.
    static GameObject* GetEventHandler(GameObject* go, EventKind kind);

    // Widgets collected for the last route or draw, in draw order.
    struct Item {
        Graphic* graphic;
        WidgetSpace space;
        Rect clip;
        bool clipped;
        bool blocks;
        float alpha;
        Canvas* canvas;
        int depth;
        bool visible;  // false: a hidden mask graphic (still takes hits)
    };
    const std::vector<Item>& items() const { return items_; }
    void Collect(const Camera* camera, bool onlyThatCamera);

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> press, rawPress, drag, enter, lastPress;
        std::vector<Ref<GameObject>> hovered;
        bool dragging = false;
        bool eligibleForClick = false;
    };
    void Route(int id, TouchPhase phase, Vector2 pos, Vector2 delta);
    void Hover(PointerState& s, GameObject* target);
    PointerEventData& Fill(PointerState& s);
    std::vector<Canvas*> SortedCanvases();
    void CollectTree(Transform* t, const WidgetSpace& parent, float alpha, bool interactable, bool blocks,
                     Rect clip, bool clipped, Canvas* canvas, int& depth);

    void EnsureLayer();
    void LayoutOncePerFrame();

    std::vector<Ref<Canvas>> canvases_;
    int layerId_ = 0;
    long layoutFrame_ = -1;
    std::map<int, PointerState> pointers_;
    std::vector<Item> items_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    Ref<GameObject> lastPress_;
};

}  // namespace engine
