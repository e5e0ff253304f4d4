// Touches reach the collider under them through the camera, after widgets, with mouse and pointer callbacks.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider_pointer.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"

using namespace engine;

namespace {

// Feeds pointer events through whole frames and checks which object hears them and in what order.
// World points are turned into screen points by the main camera, ColliderPointerSystem picks a
// collider there, and a Clicks behaviour on the object logs each callback as a word. Tests compare
// that log, so they pin down the order between the mouse callbacks and the pointer handlers as
// well as the target.
struct Clicks : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler,
                IDragHandler, IEndDragHandler {
    std::vector<std::string> log;
    bool mouseDragged = false, dragged = false;  // repeated every frame: logged once
    void OnMouseDown() override { log.push_back("mouseDown"); }
    void OnMouseDrag() override {
        if (!mouseDragged) log.push_back("mouseDrag");
        mouseDragged = true;
    }
    void OnMouseUp() override { log.push_back("mouseUp"); }
    void OnMouseUpAsButton() override { log.push_back("upAsButton"); }
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("beginDrag"); }
    void OnDrag(PointerEventData&) override {
        if (!dragged) log.push_back("drag");
        dragged = true;
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("endDrag"); }
};

// Stands in for a widget under the pointer: claims every touch before colliders see it.
struct Claimer : System {
    bool on = false;
    // Lower than the 0 of ColliderPointerSystem, so the claims are in place when that system looks
    // at the same touches.
    int order() const override { return -50; }
    void PointerEvents() override {
        if (!on) return;
        auto& in = Context::get().GetSystem<InputSystem>();
        for (auto& t : in.touches()) in.Claim(t.fingerId);
    }
};

// Each test gets a fresh context with an empty scene, the picking system and a main camera at z =
// -10. Errors logged at any time between SetUp and the end of the context fail the test.
class ColliderPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Added before the context exists, so errors during its start are caught too.
        sink = Debug::AddSink([this](const LogLine& l) {
            if (l.level >= LogLevel::Error) errors.push_back(l.text);
        });
        ctx = std::make_unique<Context>();
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
        // Asking for the system creates it; without this no touch would be routed to a collider.
        ctx->GetSystem<ColliderPointerSystem>();
        auto* cam = GameObject::Create("Main Camera");
        // ScreenOf relies on this tag, since it goes through Camera::main().
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    void TearDown() override {
        // The context goes first, while the sink still listens, so errors from its shutdown count.
        // The sink must then be removed because it captures this fixture.
        ctx.reset();
        Debug::RemoveSink(sink);
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) ctx->Frame(1.f / 60);
    }
    InputSystem& in() { return ctx->GetSystem<InputSystem>(); }
    Vector2 ScreenOf(Vector3 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Has a collider but no renderer, so it ranks in the default layer at order 0 unless the test
    // adds a picture.
    GameObject* Square(const char* name, Vector3 p) {
        auto* g = GameObject::Create(name);
        g->transform()->set_position(p);
        g->AddComponent<BoxCollider2D>();
        return g;
    }
    std::unique_ptr<Context> ctx;
    std::vector<std::string> errors;
    int sink = 0;
};

TEST_F(ColliderPointerTest, TapGoesToTheTopmostColliderAsMouseAndPointerEvents) {
    auto* back = Square("back", {0, 0, 1});
    // With boxes one unit wide, back covers x from -0.5 to 0.5 and front from -0.2 to 0.8. The
    // press at x = 0.2 lies in both, while x = -0.4 lies in back alone. Neither has a picture, so
    // depth decides and front, at z = -1, wins.
    auto* front = Square("front", {0.3f, 0, -1});
    auto* backLog = back->AddComponent<Clicks>();
    auto* frontLog = front->AddComponent<Clicks>();
    Frames();
    Vector2 p = ScreenOf({0.2f, 0.1f, 0});
    in().FeedPointer(0, PointerAction::Down, p);
    // Two frames: the first delivers the press, the second finds the finger still down and gives
    // the single mouseDrag in the log.
    Frames(2);
    in().FeedPointer(0, PointerAction::Up, p);
    Frames();
    // The finger never moves, so there is no beginDrag and the release counts as a click.
    EXPECT_EQ(frontLog->log,
              (std::vector<std::string>{"mouseDown", "down", "mouseDrag", "mouseUp", "upAsButton", "up", "click"}));
    EXPECT_TRUE(backLog->log.empty());
    EXPECT_EQ(ctx->GetSystem<ColliderPointerSystem>().Pick(ScreenOf({-0.4f, 0, 0})), back);
    EXPECT_EQ(ctx->GetSystem<ColliderPointerSystem>().Pick(ScreenOf({3, 3, 0})), nullptr);
}

// A press on a pile goes to the piece drawn on top, whatever order the colliders were made in.
TEST_F(ColliderPointerTest, APressOnAPileTakesThePieceDrawnOnTop) {
    // Places Back below and Front above Default, so the cases can test a layer on either side.
    SortingLayer::SetOrder({"Back", "Default", "Front"});
    struct Piece {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        const char* what;
        Piece first, second;
        const char* top;  // "first" or "second"
    };
    const Case cases[] = {
        {"higher order", {"Default", 10, 0}, {"Default", 5, 0}, "first"},
        {"higher order made later", {"Default", 5, 0}, {"Default", 10, 0}, "second"},
        {"higher order though farther", {"Default", 10, 2}, {"Default", 5, -2}, "first"},
        {"later sorting layer", {"Front", -5, 0}, {"Default", 50, 0}, "first"},
        {"earlier sorting layer loses", {"Back", 50, -3}, {"Default", 0, 0}, "second"},
        {"same order: nearer", {"Default", 5, 1}, {"Default", 5, -1}, "second"},
        {"same order and depth: drawn later", {"Default", 5, 0}, {"Default", 5, 0}, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        // The pieces are made in this order and so are their renderers, which is what decides the
        // case where all else is equal.
        for (const Piece& p : {c.first, c.second}) {
            GameObject* g = Square(made.empty() ? "first" : "second", {0, 0, p.z});
            // The picture gives the piece its own layer and order; without one both pieces would
            // rank alike there.
            auto* r = g->AddComponent<SpriteRenderer>(Sprites::Shape(SpriteShape::Rect, Color::white()));
            r->set_sortingLayerName(p.layer);
            r->sortingOrder = p.order;
            g->AddComponent<Clicks>();
            made.push_back(g);
        }
        Frames();
        // Both squares are centred on x = 0, y = 0, so this point lies in each and only the
        // ranking can choose.
        in().FeedPointer(0, PointerAction::Down, ScreenOf({0.1f, 0.1f, 0}));
        Frames();
        in().FeedPointer(0, PointerAction::Up, ScreenOf({0.1f, 0.1f, 0}));
        Frames();
        GameObject* top = std::string(c.top) == "first" ? made[0] : made[1];
        GameObject* under = top == made[0] ? made[1] : made[0];
        EXPECT_FALSE(top->GetComponent<Clicks>()->log.empty());
        // The lower piece must hear nothing at all: a press goes to one object, not through the
        // pile.
        EXPECT_TRUE(under->GetComponent<Clicks>()->log.empty());
        // Removed at once, or this pile would still lie under the next case's press.
        for (GameObject* g : made) DestroyImmediate(g);
    }
    // The layer order is static and outlives the context, so it is put back for the tests that
    // follow.
    SortingLayer::SetOrder({"Default"});
}

TEST_F(ColliderPointerTest, DragPastTheThresholdAndReleaseElsewhere) {
    auto* piece = Square("piece", {0, 0, 0});
    auto* log = piece->AddComponent<Clicks>();
    Frames();
    Vector2 a = ScreenOf({0, 0, 0});
    in().FeedPointer(0, PointerAction::Down, a);
    Frames();
    // The moves reach 40, 80, 120, 160 and 200 points from the press. The first already passes the
    // threshold of 10, so beginDrag and drag come in the same frame, right after mouseDrag.
    for (int i = 1; i <= 5; ++i) {
        in().FeedPointer(0, PointerAction::Move, a + Vector2{40.f * i, 0});
        Frames();
    }
    // The release is off the piece, so upAsButton is missing from the log; click is missing for
    // that reason and because the touch became a drag.
    in().FeedPointer(0, PointerAction::Up, a + Vector2{900, 0});
    Frames();
    EXPECT_EQ(log->log, (std::vector<std::string>{"mouseDown", "down", "mouseDrag", "beginDrag", "drag", "mouseUp",
                                                  "up", "endDrag"}));
}

TEST_F(ColliderPointerTest, AWidgetUnderThePointerTakesItFirst) {
    auto* piece = Square("piece", {0, 0, 0});
    auto* log = piece->AddComponent<Clicks>();
    // Asking for the system creates it, and the flag makes it claim touches from the next frame
    // on.
    ctx->GetSystem<Claimer>().on = true;
    Frames();
    in().FeedPointer(0, PointerAction::Down, ScreenOf({0, 0, 0}));
    Frames();
    in().FeedPointer(0, PointerAction::Up, ScreenOf({0, 0, 0}));
    Frames();
    // The release is silent too, because the claimed press left no state for it to find.
    EXPECT_TRUE(log->log.empty());
}

TEST_F(ColliderPointerTest, ThreeDCollidersAndHiddenLayers) {
    auto* cube = GameObject::Create("cube");
    cube->transform()->set_position({0, 2, 0});
    cube->AddComponent<BoxCollider>();
    auto* log = cube->AddComponent<Clicks>();
    auto* hidden = Square("hidden", {0, -2, 0});
    hidden->set_layer(2);  // rays ignore it
    auto* hiddenLog = hidden->AddComponent<Clicks>();
    Frames();
    // The two objects are four units apart, so each press can reach only one of them: first the
    // cube, then the hidden square.
    for (Vector3 w : {Vector3{0, 2, 0}, Vector3{0, -2, 0}}) {
        in().FeedPointer(0, PointerAction::Down, ScreenOf(w));
        Frames();
        in().FeedPointer(0, PointerAction::Up, ScreenOf(w));
        Frames();
    }
    // The first and last entries are enough to show that a 3D collider goes through the whole tap,
    // from press to click, like a 2D one.
    EXPECT_EQ(log->log.front(), "mouseDown");
    EXPECT_EQ(log->log.back(), "click");
    EXPECT_TRUE(hiddenLog->log.empty());
}

}  // namespace
