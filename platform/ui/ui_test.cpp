// Widget tests: layout, hit order and routing, interactability, fills, scrolling, sliders, text fields, drawing.
#include <gtest/gtest.h>

#include "platform/testing/world.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

// Records the pointer events its object receives.
struct Probe : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler,
               IDragHandler, IEndDragHandler, IPointerEnterHandler, IPointerExitHandler {
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    // Counted, not logged: the number of drag events depends on how many frames the gesture takes,
    // and logging them would make the joined() strings vary.
    void OnDrag(PointerEventData&) override { drags++; }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
    void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
    int drags = 0;
    // Gives the events in arrival order, separated by single spaces, so a test can compare a whole
    // sequence with one string; an empty log gives an empty string.
    std::string joined() const {
        std::string s;
        for (auto& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// A painter that keeps every triangle and clip it is given.
struct RecordingPainter : NullPainter {
    // Owns copies of the vertices and indices, because the spans passed to DrawGeometry only point
    // at the caller's memory and may not outlive the call.
    struct Call {
        std::vector<Vertex> v;
        std::vector<int> idx;
        bool textured;
        Rect clip;
        bool clipped;
    };
    std::vector<Call> calls;
    std::vector<std::pair<std::string, TextStyle>> texts;
    void DrawGeometry(const Texture* t, std::span<const Vertex> v, std::span<const int> idx) override {
        // The clip is read at the moment of drawing, since later draws may change it; each record
        // keeps the clip that applied to its own triangles.
        calls.push_back({{v.begin(), v.end()}, {idx.begin(), idx.end()}, t != nullptr, clip(), hasClip()});
    }
    void DrawText(const std::string& s, Rect r, const TextStyle& st) override { texts.push_back({s, st}); }
    // Sums half the absolute cross product of each triangle's edges, so winding does not matter
    // and overlapping triangles count twice. A 200 by 50 rectangle cut into two triangles gives
    // 5000 + 5000 = 10000.
    float area(const Call& c) const {
        float a = 0;
        for (size_t i = 0; i + 2 < c.idx.size(); i += 3) {
            Vector2 p = c.v[c.idx[i]].pos, q = c.v[c.idx[i + 1]].pos, r = c.v[c.idx[i + 2]].pos;
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
        return a;
    }
};

// The world is a member, so it is built before SetUp creates the canvas, and each test starts with
// a fresh one. The raw pointers are borrowed from it and own nothing.
class UiTest : public ::testing::Test {
protected:
    engine::testing::World w;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    EventSystem* es = nullptr;

    void SetUp() override {
        canvas = CreateCanvas({});
        root = canvas->rectTransform();
        es = EventSystem::current();
    }
    // A widget placed by its bottom-left corner in the parent's bottom-left frame (screen points under root).
    RectTransform* Box(const std::string& name, Transform* parent, Rect r) {
        // With anchors and pivot all at (0, 0), the anchored position is the distance between the
        // two bottom-left corners. Rect {600, 0, 400, 400} under root therefore covers x 600 to
        // 1000 and y 0 to 400 on the screen.
        GameObject* go = CreateWidget(name, parent,
                                      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0},
                                       .sizeDelta = {r.width, r.height}, .anchoredPosition = {r.x, r.y}});
        return static_cast<RectTransform*>(go->transform());
    }
    Image* Img(const std::string& name, Transform* parent, Rect r) {
        return Box(name, parent, r)->gameObject()->AddComponent<Image>();
    }
    Probe* ProbeOn(Component* c) { return c->gameObject()->AddComponent<Probe>(); }
    // Runs the gesture to its end before returning, so the caller can check at once everything
    // from the enter to the exit.
    void Tap(Vector2 p) {
        w.Tap(p);
        w.FinishGestures();
    }
    void Drag(Vector2 a, Vector2 b, float s = 0.3f) {
        w.Drag(a, b, s);
        w.FinishGestures();
    }
};

// Compares by distance, not per axis. World corners passed in as Vector3 are converted to Vector2,
// so z plays no part.
bool Near(Vector2 a, Vector2 b, float eps = 0.01f) { return (a - b).magnitude() < eps; }

}  // namespace

// ---- rect layout ----

TEST_F(UiTest, CanvasCoversTheReferenceScreen) {
    Rect r = root->rect();
    EXPECT_FLOAT_EQ(r.width, 1080);
    EXPECT_FLOAT_EQ(r.height, 1920);
    Vector3 c[4];
    // Corners run from bottom-left (0) through top-left (1) and top-right (2) to bottom-right (3).
    // Here one world unit equals one screen point, which lets the other tests mix the two.
    root->GetWorldCorners(c);
    EXPECT_TRUE(Near(c[0], {0, 0}));
    EXPECT_TRUE(Near(c[2], {1080, 1920}));
}

TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceTheRect) {
    // Centred: (1080 - 200) / 2 = 440 and (1920 - 100) / 2 = 910. Top-right: the pivot lands on
    // (1070, 1900), and taking off the size gives (970, 1850). Stretched: sizeDelta adds to the
    // anchor span, so 1080 - 40 = 1040 wide, split into 20 on each side.
    struct Case {
        const char* what;
        RectTransform::Layout layout;
        Rect expectWorld;  // bottom-left and size in screen points
    } cases[] = {
        {"centred", {.sizeDelta = {200, 100}}, {440, 910, 200, 100}},
        {"top-right corner", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {100, 50},
                              .anchoredPosition = {-10, -20}}, {970, 1850, 100, 50}},
        {"stretched with inset", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -40}},
         {20, 20, 1040, 1880}},
        {"bottom strip", {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {0, 300}},
         {0, 0, 1080, 300}},
    };
    for (auto& c : cases) {
        auto* rt = static_cast<RectTransform*>(CreateWidget(c.what, root, c.layout)->transform());
        Vector3 wc[4];
        rt->GetWorldCorners(wc);
        EXPECT_TRUE(Near(wc[0], {c.expectWorld.x, c.expectWorld.y})) << c.what << " " << ToString(Vector2(wc[0]));
        EXPECT_TRUE(Near(wc[2], {c.expectWorld.xMax(), c.expectWorld.yMax()})) << c.what;
    }
}

TEST_F(UiTest, OffsetsAndSizeSettersKeepTheOtherEdges) {
    auto* rt = static_cast<RectTransform*>(CreateWidget("r", root, {})->transform());
    rt->Stretch();
    // offsetMin moves the bottom-left corner and offsetMax the top-right one, each measured from
    // its own anchor: the width loses 10 + 30 and the height 20 + 40.
    rt->set_offsetMin({10, 20});
    rt->set_offsetMax({-30, -40});
    EXPECT_FLOAT_EQ(rt->rect().width, 1080 - 40);
    EXPECT_FLOAT_EQ(rt->rect().height, 1920 - 60);
    EXPECT_TRUE(Near(rt->offsetMin(), {10, 20}));
    // The anchors still stretch across the parent, so a width of 500 needs a sizeDelta of 500 -
    // 1080 = -580; assigning 500 to sizeDelta would give 1580 instead.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_FLOAT_EQ(rt->rect().width, 500);
    // An inset of 100 from the top puts the top edge at 1820, and the size of 200 puts the bottom
    // edge at 1620.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100, 200);
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[1].y, 1920 - 100, 0.01f);
    EXPECT_NEAR(c[0].y, 1920 - 300, 0.01f);
}

TEST_F(UiTest, ChildrenFollowAResizedParentAndPlainMovesReadBack) {
    RectTransform* panel = Box("panel", root, {0, 0, 400, 400});
    auto* corner = static_cast<RectTransform*>(
        CreateWidget("corner", panel, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1},
                                       .sizeDelta = {50, 50}})->transform());
    EXPECT_TRUE(Near(corner->position(), {400, 400}));
    // The panel's pivot is its bottom-left corner, so it grows up and to the right. The child's
    // anchor moves with the top-right corner while its own anchored position stays zero.
    panel->set_sizeDelta({600, 500});
    EXPECT_TRUE(Near(corner->anchoredPosition(), {0, 0}));
    EXPECT_TRUE(Near(corner->position(), {600, 500}));
    // A tween or game code moving the plain transform: the anchored position follows.
    corner->set_position({550, 450, 0});
    EXPECT_TRUE(Near(corner->anchoredPosition(), {-50, -50}));
}

TEST_F(UiTest, ScalerMatchesWidthOrHeight) {
    CanvasScaler s;
    s.referenceResolution = {1280, 720};
    // Match 0 takes the width ratio, 1080 / 1280 = 0.84375, and match 1 the height ratio, 1920 /
    // 720 = 2.667. In the two rows at 0.5 both axes have the same ratio, so the result does not
    // depend on how the two are blended.
    struct Case {
        float match;
        Vector2 screen;
        float expect;
    } cases[] = {{0, {1080, 1920}, 1080.f / 1280}, {1, {1080, 1920}, 1920.f / 720},
                 {0.5f, {1280, 720}, 1}, {0.5f, {2560, 1440}, 2}};
    for (auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.screen), c.expect, 1e-4f) << c.match;
    }
    auto* sc = canvas->GetComponent<CanvasScaler>();
    sc->referenceResolution = {540, 960};
    // Applies the new reference resolution without running a frame: 1080 / 540 and 1920 / 960 both
    // give a scale of 2.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_FLOAT_EQ(root->rect().width, 540);
    // Sizes are in canvas units, so at scale 2 this covers 540 by 960 screen points: (500, 900) is
    // inside it and (600, 1000) is outside.
    Image* img = Img("i", root, {0, 0, 270, 480});  // a quarter of the canvas
    Tap({500, 900});
    auto hits = es->RaycastAll(Vector2{500, 900});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, img);
    EXPECT_TRUE(es->RaycastAll(Vector2{600, 1000}).empty());
}

// ---- hits and routing ----

TEST_F(UiTest, TopmostWidgetGetsThePointer) {
    Image* back = Img("back", root, {0, 0, 600, 600});
    Image* front = Img("front", root, {100, 100, 600, 600});
    // The higher sorting order places this whole canvas above the first one, whatever the sibling
    // order within each.
    Canvas* upper = CreateCanvas({.name = "Upper", .sortingOrder = 5});
    Image* top = Img("top", upper->transform(), {400, 400, 100, 100});
    // This image and the hidden one cover the whole screen as the last siblings, so either would
    // head the hits on its canvas if the raycast flag or the inactive state were ignored.
    Image* ghost = Img("ghost", root, {0, 0, 1080, 1920});
    ghost->set_raycastTarget(false);
    Image* hidden = Img("hidden", root, {0, 0, 1080, 1920});
    hidden->gameObject()->SetActive(false);
    Probe* pb = ProbeOn(back);
    Probe* pf = ProbeOn(front);
    Probe* pt = ProbeOn(top);

    struct Case {
        Vector2 at;
        Graphic* first;
    } cases[] = {{{50, 50}, back}, {{300, 300}, front}, {{450, 450}, top}, {{900, 1500}, nullptr}};
    for (auto& c : cases) {
        auto hits = es->RaycastAll(c.at);
        // (900, 1500) is covered only by the ghost and the hidden image, so the list must be empty
        // there; the continue keeps hits[0] from being read.
        if (!c.first) {
            EXPECT_TRUE(hits.empty());
            continue;
        }
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].graphic, c.first) << ToString(c.at);
    }
    auto hits = es->RaycastAll(Vector2{450, 450});
    ASSERT_EQ(hits.size(), 3u);  // top, front, back: topmost first
    EXPECT_EQ(hits[1].graphic, front);
    EXPECT_EQ(hits[2].graphic, back);

    Vector2 centre;
    ASSERT_TRUE(es->ScreenPointOf(top->rectTransform(), centre));
    EXPECT_TRUE(Near(centre, {450, 450}));
    Tap(centre);
    // The exit comes last because lifting the pointer ends its hover. The widgets underneath log
    // nothing: being in the hit list does not mean receiving the event.
    EXPECT_EQ(pt->joined(), "enter down up click exit");
    EXPECT_TRUE(pf->log.empty());
    EXPECT_TRUE(pb->log.empty());
    // Re-ordering siblings changes who is on top.
    back->transform()->SetAsLastSibling();
    // This point lies in both back and front but outside top, which starts at 400, so only the
    // sibling order decides who gets the tap.
    Tap({300, 300});
    EXPECT_EQ(pb->joined(), "enter down up click exit");
    EXPECT_TRUE(pf->log.empty());
}

TEST_F(UiTest, EventsBubbleToTheNearestTaker) {
    Image* card = Img("card", root, {100, 100, 400, 400});
    Probe* p = ProbeOn(card);
    // The label covers screen points (100, 100) to (500, 200). It is the topmost hit, but it has
    // no handlers, so the events climb to the parent that carries the probe.
    auto* label = Box("label", card->transform(), {0, 0, 400, 100})->gameObject()->AddComponent<Text>();
    label->set_text("hi");
    Tap({200, 150});  // on the label, which takes no events
    EXPECT_EQ(p->joined(), "enter down up click exit");
}

TEST_F(UiTest, PointerUpAndDragGoToThePressedWidget) {
    Image* a = Img("a", root, {0, 0, 400, 400});
    Image* b = Img("b", root, {600, 0, 400, 400});
    Probe* pa = ProbeOn(a);
    Probe* pb = ProbeOn(b);
    // The begin comes before the exit because the drag starts while the pointer is still inside a,
    // whose right edge is at 400. From then on the drag belongs to a, wherever the pointer goes.
    Drag({100, 100}, {800, 100});
    // Released over b: a gets up, end of drag, no click; b only sees the pointer pass.
    EXPECT_EQ(pa->joined(), "enter down begin exit up end");
    EXPECT_GT(pa->drags, 0);
    EXPECT_EQ(pb->joined(), "enter exit");
    EXPECT_EQ(pb->drags, 0);
}

TEST_F(UiTest, SmallMovesStayClicksPastTheThresholdTheyDrag) {
    Image* a = Img("a", root, {0, 0, 400, 400});
    Probe* pa = ProbeOn(a);
    // A move of (5, 3) is about 5.8 points and stays within the drag threshold; the later move of
    // 30 points exceeds it.
    Drag({100, 100}, {105, 103});
    EXPECT_EQ(pa->joined(), "enter down up click exit");
    pa->log.clear();
    Drag({100, 100}, {130, 100});
    // A taker of both drags and clicks still gets the click when released over itself.
    EXPECT_EQ(pa->joined(), "enter down begin up click end exit");
}

TEST_F(UiTest, ButtonClicksOnlyWhenInteractable) {
    Image* face = Img("btn", root, {100, 100, 300, 150});
    auto* btn = face->gameObject()->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    Image* under = Img("under", root, {0, 0, 1080, 1920});
    // It was created after the button and would cover it; as first sibling it lies behind and gets
    // a tap only when nothing in front blocks.
    under->transform()->SetAsFirstSibling();
    Probe* pu = ProbeOn(under);
    auto* group = Box("group", root, {0, 0, 1, 1})->gameObject()->AddComponent<CanvasGroup>();
    // Passing true keeps the world position, so the button still lies under (200, 150). The
    // group's own 1 by 1 rect does not matter: its settings reach the button through the parent
    // chain.
    face->transform()->SetParent(group->transform(), true);

    // Each set function makes one change to a fully enabled button. The lambdas hold references
    // and run only inside the loop, after the reset.
    struct Case {
        const char* what;
        std::function<void()> set;
        int clicks;
        bool underGetsIt;
    } cases[] = {
        {"interactable", [] {}, 1, false},
        {"not interactable: no click, still blocks", [&] { btn->set_interactable(false); }, 0, false},
        {"group not interactable", [&] { group->set_interactable(false); }, 0, false},
        {"button disabled: image still blocks", [&] { btn->set_enabled(false); }, 0, false},
        {"object hidden: the widget under gets it", [&] { face->gameObject()->SetActive(false); }, 0, true},
        {"group lets rays through", [&] { group->set_blocksRaycasts(false); }, 0, true},
    };
    for (auto& c : cases) {
        // Everything is switched back on before each case, so no case inherits the change of the
        // one before and the rows can be reordered.
        btn->set_interactable(true);
        btn->set_enabled(true);
        group->set_interactable(true);
        group->set_blocksRaycasts(true);
        face->gameObject()->SetActive(true);
        clicks = 0;
        pu->log.clear();
        c.set();
        Tap({200, 150});
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // Any logged event counts as the widget below having got the tap. This tells a button that
        // swallows the tap without clicking from one that the pointer passes through.
        EXPECT_EQ(!pu->log.empty(), c.underGetsIt) << c.what;
    }
}

TEST_F(UiTest, PressedAndDisabledTints) {
    Image* face = Img("btn", root, {100, 100, 300, 150});
    auto* btn = face->gameObject()->AddComponent<Button>();
    btn->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    btn->colors.disabledColor = Color(1, 1, 1, 0.25f);
    // Checked while the pointer is still down: FinishGestures comes only after the pressed tint
    // has been read.
    w.Hold({200, 150}, 0.2f);
    w.Frames(3);
    EXPECT_FLOAT_EQ(face->tint().r, 0.5f);
    w.FinishGestures();
    // The press also selected the button, and selection outlasts the release, so the tint goes to
    // selectedColor (0.96 by default) and not back to normalColor (1).
    EXPECT_FLOAT_EQ(face->tint().r, btn->colors.selectedColor.r);
    // Disabled takes precedence over selected here, although the button is still the selected one.
    btn->set_interactable(false);
    w.Frame();
    EXPECT_FLOAT_EQ(face->tint().a, 0.25f);
}

TEST_F(UiTest, ClaimsOnlyTouchesAWidgetTook) {
    // A plain image has no handlers. A touch on it is over the interface but is not claimed, so
    // other code may still use it; the touch on the button is claimed.
    Img("plain", root, {0, 0, 400, 400});
    auto* btn = Img("btn", root, {600, 0, 400, 400})->gameObject()->AddComponent<Button>();
    InputSystem& in = w.input();
    w.input().FeedPointer(0, PointerAction::Down, {100, 100});
    w.input().FeedPointer(1, PointerAction::Down, {700, 100});
    w.Frame();
    EXPECT_FALSE(in.IsClaimed(0));
    EXPECT_TRUE(in.IsClaimed(1));
    EXPECT_TRUE(es->IsPointerOverGameObject(0));
    EXPECT_TRUE(es->IsPointerOverGameObject(1));
    // Both pointers are lifted and two more frames run, so the press sequences end before the test
    // does.
    w.input().FeedPointer(0, PointerAction::Up, {100, 100});
    w.input().FeedPointer(1, PointerAction::Up, {700, 100});
    w.Frames(2);
    (void)btn;
}

TEST_F(UiTest, RaycastAllServesThePointerOverWidgetTest) {
    // A full-screen image on the canvas object itself, a card above it.
    Image* bg = canvas->gameObject()->AddComponent<Image>();
    Image* card = Img("card", root, {100, 100, 200, 200});
    PointerEventData d;
    d.position = {150, 150};
    std::vector<RaycastResult> results;
    es->RaycastAll(d, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].gameObject, card->gameObject());
    EXPECT_EQ(results[1].gameObject, bg->gameObject());
    // The canvas-filter form: only hits on objects without a canvas count.
    auto overWidget = [&](Vector2 p) {
        d.position = p;
        es->RaycastAll(d, results);
        return std::any_of(results.begin(), results.end(),
                           [](const RaycastResult& r) { return r.gameObject->GetComponent<Canvas>() == nullptr; });
    };
    EXPECT_TRUE(overWidget({150, 150}));
    EXPECT_FALSE(overWidget({800, 800}));
    d.position = {800, 800};
    es->RaycastAll(d, results);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(UiTest, MasksClipHits) {
    RectTransform* view = Box("view", root, {0, 0, 300, 300});
    // The view has no graphic of its own, so the single hit at (100, 100) is the inner image. At x
    // 450 that image still reaches out to 600, but the mask ends at 300.
    view->gameObject()->AddComponent<RectMask2D>();
    Image* inner = Img("inner", view, {0, 0, 600, 300});
    EXPECT_EQ(es->RaycastAll(Vector2{100, 100}).size(), 1u);
    EXPECT_TRUE(es->RaycastAll(Vector2{450, 100}).empty());  // inside the image, outside the mask
    (void)inner;
}

// ---- toggles and sliders ----

TEST_F(UiTest, TogglesInAGroupKeepOneOn) {
    auto* group = Box("group", root, {0, 0, 1, 1})->gameObject()->AddComponent<ToggleGroup>();
    Toggle* t[3];
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        // The toggles start at x 100, 400 and 700 and are 200 wide, so a tap at (500, 200) lands
        // on number 1.
        Image* img = Img("t" + std::to_string(i), root, {100.f + 300 * i, 100, 200, 200});
        t[i] = img->gameObject()->AddComponent<Toggle>();
        t[i]->set_group(group);
        // The index is captured by value because the loop variable is gone by the time the handler
        // runs; the event list is shared by reference.
        t[i]->onValueChanged.AddListener([&, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
    }
    t[0]->set_isOn(true);
    Tap({500, 200});  // toggle 1
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[1]->isOn());
    Tap({500, 200});  // pressing the one that is on keeps it on
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    // Until now the group turned a press on the active toggle back into on. With switching off
    // allowed, the same press leaves none on.
    group->allowSwitchOff = true;
    Tap({500, 200});
    EXPECT_FALSE(group->AnyTogglesOn());
    // Setting toggle 0 gives 0+. The first tap gives 0- before 1+, so the old one goes off before
    // the new one reports. The second tap reports 1+ again although nothing changed, and the third
    // gives 1-.
    EXPECT_EQ(events, (std::vector<std::string>{"0+", "0-", "1+", "1+", "1-"}));
}

TEST_F(UiTest, SliderDragsToWholeNumbers) {
    RectTransform* area = Box("slider", root, {100, 100, 800, 60});
    auto* slider = area->gameObject()->AddComponent<Slider>();
    // Raycasts hit graphics, so without an image the slider's area would receive no taps or drags.
    area->gameObject()->AddComponent<Image>();
    RectTransform* fill = Box("fill", area, {0, 0, 0, 0});
    // The fill spans the full height but starts with no width, so any width it has later comes
    // from the slider.
    fill->Set({.anchorMin = {0, 0}, .anchorMax = {0, 1}, .sizeDelta = {0, 0}});
    fill->gameObject()->AddComponent<Image>();
    slider->set_fillRect(fill);
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // In whole-number mode 3.6 rounds to 4, and 42 is clamped to the maximum of 10. These two
    // calls make the two events; setting 10 again makes none.
    slider->set_value(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    slider->set_value(42);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    slider->set_value(10);  // no change, no event
    EXPECT_EQ(seen.size(), 2u);
    // 26% of the way along is 2.6 on the scale from 0 to 10, which rounds to 3. The fill follows
    // the rounded value, 800 * 0.3 = 240, and not the finger.
    Tap({100 + 800 * 0.26f, 130});
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_NEAR(fill->rect().width, 800 * 0.3f, 0.5f);
    // The drag ends at 74%, so 7.4 rounds to 7.
    Drag({100 + 800 * 0.26f, 130}, {100 + 800 * 0.74f, 130});
    EXPECT_FLOAT_EQ(slider->value(), 7);
    slider->set_wholeNumbers(false);
    // Whole numbers are switched off first, otherwise a quarter of 10 would be rounded and 2.5
    // could not be stored.
    slider->set_normalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    slider->set_interactable(false);
    // If it were taken, this tap would set (150 - 100) / 800 * 10 = 0.625, so an unchanged 2.5
    // shows it was ignored.
    Tap({150, 130});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
}

// ---- image fills ----

TEST(ImageFill, AreasFollowTheFillAmount) {
    Rect sq{0, 0, 100, 100};
    using M = Image::FillMethod;
    // Linear fills cover amount * 10000. The radial amounts are picked at angles where the same
    // holds: an eighth of a full turn is a triangle with legs of 50 and 50, area 1250, and half of
    // Radial90 cuts along the diagonal for 5000. At other angles a square's area does not follow
    // the amount evenly.
    struct Case {
        M method;
        int origin;
        float amount;
        bool clockwise;
        float area;
    } cases[] = {
        {M::Horizontal, 0, 0.3f, true, 3000},  {M::Horizontal, 1, 0.3f, true, 3000}, {M::Vertical, 1, 0.75f, true, 7500},
        {M::Radial360, 0, 0.25f, true, 2500},  {M::Radial360, 2, 0.125f, false, 1250},
        {M::Radial360, 1, 1, true, 10000},     {M::Radial360, 3, 0.5f, true, 5000},
        {M::Radial180, 0, 0.5f, true, 5000},   {M::Radial180, 2, 1, false, 10000},
        {M::Radial90, 0, 0.5f, true, 5000},    {M::Radial90, 2, 1, true, 10000},
        {M::Radial360, 0, 0, true, 0},
    };
    for (auto& c : cases) {
        auto poly = FillPolygon(sq, c.method, c.origin, c.amount, c.clockwise);
        EXPECT_NEAR(PolygonArea(poly), c.area, 1) << (int)c.method << " origin " << c.origin << " amount " << c.amount;
    }
}

TEST(ImageFill, OriginsAndDirectionsPickTheFilledSide) {
    Rect sq{0, 0, 100, 100};
    // Averages the corner points without weighting by area, which is enough to tell which side a
    // shape lies on. The polygon must not be empty, as the sum is divided by its size.
    auto centroid = [](const std::vector<Vector2>& poly) {
        Vector2 s;
        for (auto& p : poly) s += p;
        return s / (float)poly.size();
    };
    // Origin 1 fills from the right edge, so a quarter of the square covers x 75 to 100.
    auto right = FillPolygon(sq, Image::FillMethod::Horizontal, 1, 0.25f, true);
    for (auto& p : right) EXPECT_GE(p.x, 75 - 1e-3f);
    // From the top, clockwise: the first quarter is the top-right quadrant; anticlockwise the top-left.
    Vector2 cw = centroid(FillPolygon(sq, Image::FillMethod::Radial360, 2, 0.25f, true));
    Vector2 ccw = centroid(FillPolygon(sq, Image::FillMethod::Radial360, 2, 0.25f, false));
    EXPECT_GT(cw.x, 50);
    EXPECT_GT(cw.y, 50);
    EXPECT_LT(ccw.x, 50);
    EXPECT_GT(ccw.y, 50);
}

TEST_F(UiTest, FilledImageDrawsOnlyItsFilledPart) {
    Image* bar = Img("bar", root, {100, 200, 400, 50});
    bar->set_type(Image::Type::Filled);
    bar->set_fillMethod(Image::FillMethod::Horizontal);
    bar->set_fillAmount(0.5f);
    bar->set_color(Color::red());
    RecordingPainter p;
    w.Frame();
    es->DrawCanvases(p);
    ASSERT_EQ(p.calls.size(), 1u);
    // The bar covers x 100 to 500, so half of it is 200 by 50 points and ends at x 300. The check
    // on maxX shows that the left half is the one drawn.
    EXPECT_NEAR(p.area(p.calls[0]), 200 * 50, 1);
    float maxX = 0;
    for (auto& v : p.calls[0].v) maxX = std::max(maxX, v.pos.x);
    EXPECT_NEAR(maxX, 300, 0.01f);
    EXPECT_EQ(p.calls[0].v[0].color, Color::red());
    // A fill of zero must give no draw call at all, not an empty one. The recorder appends, so the
    // earlier call is cleared before drawing again.
    bar->set_fillAmount(0);
    p.calls.clear();
    es->DrawCanvases(p);
    EXPECT_TRUE(p.calls.empty());
}

TEST_F(UiTest, DrawingAppliesGroupAlphaClipsAndOrder) {
    auto* group = Box("group", root, {0, 0, 1080, 1920})->gameObject()->AddComponent<CanvasGroup>();
    group->set_alpha(0.5f);
    RectTransform* view = Box("view", group->transform(), {100, 100, 200, 200});
    // With showMaskGraphic off, the view's image only shapes the clip. The view still clips its
    // children, so the one call left comes from the inside image.
    view->gameObject()->AddComponent<Mask>()->set_showMaskGraphic(false);
    view->gameObject()->AddComponent<Image>();
    Img("inside", view, {0, 0, 500, 500});
    auto* label = Box("label", root, {0, 1000, 500, 100})->gameObject()->AddComponent<Text>();
    label->set_text("Score");
    label->set_fontSize(50);
    RecordingPainter p;
    w.Frame();
    es->DrawCanvases(p);
    ASSERT_EQ(p.calls.size(), 1u);  // the mask's own graphic is hidden
    EXPECT_TRUE(p.calls[0].clipped);
    // The image is 500 wide and the clip 200, so the width checked here comes from the mask. The
    // group sits two levels above the image, and its alpha of 0.5 still reaches the vertex
    // colours.
    EXPECT_FLOAT_EQ(p.calls[0].clip.width, 200);
    EXPECT_FLOAT_EQ(p.calls[0].v[0].color.a, 0.5f);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].first, "Score");
    EXPECT_FLOAT_EQ(p.texts[0].second.size, 50);
}

TEST_F(UiTest, BestFitShrinksLongTextToItsRect) {
    auto* t = Box("t", root, {0, 0, 300, 60})->gameObject()->AddComponent<Text>();
    t->set_text("a rather long line of text");
    t->set_resizeTextForBestFit(true);
    t->set_resizeTextMinSize(10);
    t->set_resizeTextMaxSize(80);
    // At 80 the line does not fit into 300 by 60, so the result must fall below the maximum but
    // not under the minimum of 10.
    float s = t->resolvedFontSize();
    EXPECT_LT(s, 80);
    EXPECT_GE(s, 10);
    NullPainter m;
    // Measures the text again at the chosen size, wrapped at the rect's width; the half point
    // allows for rounding in the height.
    Vector2 size = m.MeasureText(t->text(), t->style(s), 300);
    EXPECT_LE(size.y, 60.5f);
    // Changing the text must lead to a new fit straight away, without a frame in between.
    t->set_text("ok");
    EXPECT_GT(t->resolvedFontSize(), s);
}

// ---- scrolling ----

class ScrollTest : public UiTest {
protected:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    void SetUp() override {
        // Must come first: Box needs the root that the base fixture creates.
        UiTest::SetUp();
        RectTransform* view = Box("view", root, {100, 100, 400, 400});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        // The content hangs from the top edge of a view 400 points high. Anchored y 0 shows its
        // top, and 1200 - 400 = 800 shows its bottom; the scroll tests build on these two limits.
        content = static_cast<RectTransform*>(
            CreateWidget("content", view, {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                           .sizeDelta = {0, 1200}})->transform());
        scroll->set_content(content);
        scroll->horizontal = false;
    }
};

TEST_F(ScrollTest, NormalizedPositionMapsTheContentEdges) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // top of the content showing
    // The normalized position runs upwards while the anchored y grows as the content moves up, so
    // 0 maps to 800, 1 to 0, and 0.5 to 400.
    scroll->set_verticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01f);
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 0.01f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4f);
}

TEST_F(ScrollTest, ClampedDragsStopAtTheEdges) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({300, 300}, {300, 100});  // pull the content down past its top
    w.Frames(30);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
    // The finger travels 1400 points while the content has only 800 to give, so the drag has to
    // stop at the limit. The frames that follow give any remaining motion time to end.
    Drag({300, 100}, {300, 1500}, 0.5f);  // far up: stops with the bottom showing
    w.Frames(60);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollTest, ElasticEdgesSpringBackAndInertiaCoasts) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    // The pointer is fed by hand because the stretch has to be read while the finger is still
    // down; the Drag helper would already have released it. Ten steps of 20 pull the content 200
    // points past its top.
    w.input().FeedPointer(0, PointerAction::Down, {300, 300});
    w.Frame();
    for (int i = 1; i <= 10; ++i) {
        w.input().FeedPointer(0, PointerAction::Move, {300, 300 - 20.f * i});
        w.Frame();
    }
    float stretched = content->anchoredPosition().y;
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -200);  // rubber band: less than the pointer moved
    w.input().FeedPointer(0, PointerAction::Up, {300, 100});
    w.Frames(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);

    // A flick coasts on after the release, and stays inside the content.
    w.Drag({300, 150}, {300, 450}, 0.1f);
    w.FinishGestures();
    float released = content->anchoredPosition().y;
    w.Frames(20);
    EXPECT_GT(content->anchoredPosition().y, released + 1);
    w.Frames(300);
    // 800 is the lower limit of the content; the half point leaves room for a nearly finished
    // spring-back.
    EXPECT_LE(content->anchoredPosition().y, 800.5f);
}

TEST_F(ScrollTest, DraggingOverAButtonScrollsInsteadOfClicking) {
    Image* face = Img("btn", content, {0, 0, 400, 200});
    // Box measures from the content's bottom-left corner, which lies far below the view. Anchoring
    // to the top-left puts the button at screen y 300 to 500, under the taps at (300, 450).
    face->rectTransform()->Set({.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .sizeDelta = {400, 200}});
    int clicks = 0;
    face->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Tap({300, 450});
    EXPECT_EQ(clicks, 1);
    // 30 points exceed the drag threshold. The button takes clicks but no drags, so the scroll
    // view above it becomes the drag's owner and the click is dropped.
    Drag({300, 450}, {300, 480});
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(content->anchoredPosition().y, 1);
}

TEST_F(ScrollTest, ScrollbarFollowsAndDrivesTheView) {
    RectTransform* track = Box("bar", root, {520, 100, 40, 400});
    RectTransform* handle = static_cast<RectTransform*>(CreateWidget("handle", track, {})->transform());
    handle->Set({.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    handle->gameObject()->AddComponent<Image>();
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    // With this direction value 1 is at the top, matching the vertical normalized position, where
    // 1 also means the top of the content.
    bar->set_direction(Scrollbar::Direction::BottomToTop);
    bar->set_handleRect(handle);
    scroll->set_verticalScrollbar(bar);
    w.Frame();
    EXPECT_NEAR(bar->value(), 1, 1e-4f);
    // The handle's size is the visible share of the content, 400 of 1200 points.
    EXPECT_NEAR(bar->size(), 400.f / 1200, 1e-3f);
    // Setting the bar moves the content at once, without a frame. The other way round, the test
    // runs a frame before it reads the bar.
    bar->set_value(0);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01f);
    scroll->set_verticalNormalizedPosition(0.5f);
    w.Frame();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
}

TEST_F(UiTest, PagedViewSettlesOnPages) {
    RectTransform* view = Box("pages", root, {0, 500, 1000, 600});
    view->gameObject()->AddComponent<Image>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->paging = true;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    auto* content = static_cast<RectTransform*>(
        CreateWidget("content", view, {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0.5f},
                                       .sizeDelta = {3000, 0}})->transform());
    auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childControlWidth = row->childControlHeight = true;
    // The content's width comes from the pages: three of 1000 give 3000. Hiding one page later
    // shrinks it to 2000, which changes the scroll limits too.
    content->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        auto* page = CreateWidget("page" + std::to_string(i), content, {})->AddComponent<LayoutElement>();
        page->preferredWidth = 1000;
    }
    scroll->set_content(content);
    w.Frame();
    EXPECT_EQ(scroll->pageCount(), 3);
    EXPECT_EQ(scroll->currentPage(), 0);
    // 300 points over 1.5 seconds is under half a page and slow, so neither distance nor speed
    // turns the page.
    Drag({800, 800}, {500, 800}, 1.5f);  // a slow third of a page: back to page 0
    w.Frames(60);
    EXPECT_EQ(scroll->currentPage(), 0);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);
    Drag({800, 800}, {300, 800}, 0.5f);  // past half: page 1
    w.Frames(60);
    EXPECT_EQ(scroll->currentPage(), 1);
    EXPECT_NEAR(content->anchoredPosition().x, -1000, 0.5f);
    // Passing false skips the animation: the position is checked with no frame in between, two
    // pages of 1000 to the left.
    scroll->GoToPage(2, false);
    EXPECT_NEAR(content->anchoredPosition().x, -2000, 0.5f);
    // The page being shown disappears. After the recount only pages 0 and 1 exist, so the view has
    // to fall back to the last one, at -1000.
    content->GetChild(2)->gameObject()->SetActive(false);
    scroll->UpdatePages();
    EXPECT_EQ(scroll->pageCount(), 2);
    EXPECT_NEAR(content->anchoredPosition().x, -1000, 0.5f);
}

// ---- text input ----

TEST_F(UiTest, InputFieldEditsAtTheCaretAndReplacesTheSelection) {
    RectTransform* box = Box("field", root, {100, 100, 800, 100});
    box->gameObject()->AddComponent<Image>();
    auto* label = Box("label", box, {0, 0, 800, 100})->gameObject()->AddComponent<Text>();
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->set_textComponent(label);
    std::vector<std::string> changes;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });

    field->set_text("hello world");
    field->set_caretPosition(5);
    // Despite its name, the call inserts at the caret: the comma goes in after "hello" and the
    // caret moves from 5 to 6.
    field->AppendText(",");
    EXPECT_EQ(field->text(), "hello, world");
    EXPECT_EQ(field->caretPosition(), 6);
    // Anchor and focus mark the two ends of the selection. The next insert replaces the characters
    // between them and leaves both ends at the caret, here 5.
    field->set_selectionAnchorPosition(0);
    field->set_selectionFocusPosition(5);
    EXPECT_EQ(field->selectedText(), "hello");
    field->AppendText("HOWDY");
    EXPECT_EQ(field->text(), "HOWDY, world");
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_EQ(field->selectionAnchorPosition(), 5);
    field->ProcessKey(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "HOWD, world");
    EXPECT_EQ(field->selectionAnchorPosition(), 4);
    EXPECT_EQ(field->selectionFocusPosition(), 4);
    field->set_caretPosition(0);
    field->ProcessKey(KeyCode::Backspace);  // nothing before the caret
    EXPECT_EQ(field->text(), "HOWD, world");
    // With true as second argument the arrow moves only the focus, so two presses select "HO" and
    // one Delete removes both.
    field->ProcessKey(KeyCode::RightArrow, true);
    field->ProcessKey(KeyCode::RightArrow, true);
    field->ProcessKey(KeyCode::Delete);
    EXPECT_EQ(field->text(), "WD, world");
    EXPECT_EQ(label->text(), "WD, world");
    // Positions past the end are clamped to the length: "WD, world" has 9 characters.
    field->set_caretPosition(100);
    EXPECT_EQ(field->caretPosition(), 9);
    // Code points, not bytes.
    field->set_text("añb");
    // In UTF-8 the middle letter takes two bytes. Position 2 is right after it, and Backspace must
    // remove both bytes; cutting just one would leave broken text.
    field->set_caretPosition(2);
    field->ProcessKey(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(changes.back(), "ab");
}

TEST_F(UiTest, InputFieldLimitsTypesAndLines) {
    RectTransform* box = Box("field", root, {100, 100, 800, 300});
    box->gameObject()->AddComponent<Image>();
    auto* label = Box("label", box, {0, 0, 800, 300})->gameObject()->AddComponent<Text>();
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->set_textComponent(label);

    field->set_characterLimit(5);
    // Inserting past the limit keeps the part that fits and drops the rest, so five of the eight
    // letters stay.
    field->AppendText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Zero means no limit, which the six letters of "onetwo" rely on further down.
    field->set_characterLimit(0);
    field->set_text("");
    field->set_contentType(InputField::ContentType::IntegerNumber);
    // The characters are filtered one by one: a minus passes only at the start, so the letter, the
    // point and the last minus are dropped and the digits stay.
    field->AppendText("-1a2.3-");
    EXPECT_EQ(field->text(), "-123");
    // Only the label is masked, with one star for each of the four characters of "-123".
    field->set_contentType(InputField::ContentType::Password);
    EXPECT_EQ(label->text(), "****");

    field->set_contentType(InputField::ContentType::Standard);
    field->set_text("");
    field->AppendText("one\ntwo");  // single line: the break is dropped
    EXPECT_EQ(field->text(), "onetwo");
    field->set_lineType(InputField::LineType::MultiLineNewline);
    // Position 3 lies between "one" and "two". Return puts the break there, which moves the caret
    // to 4, the start of the second line.
    field->set_caretPosition(3);
    field->ProcessKey(KeyCode::Return);
    EXPECT_EQ(field->text(), "one\ntwo");
    EXPECT_EQ(field->caretPosition(), 4);
    // Up keeps the column: from column 0 of the second line to column 0 of the first.
    field->ProcessKey(KeyCode::UpArrow);
    EXPECT_EQ(field->caretPosition(), 0);
}

TEST_F(UiTest, InputFieldFocusTypingAndEndEdit) {
    RectTransform* box = Box("field", root, {100, 100, 800, 100});
    box->gameObject()->AddComponent<Image>();
    auto* label = Box("label", box, {0, 0, 800, 100})->gameObject()->AddComponent<Text>();
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->set_textComponent(label);
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    Tap({500, 150});
    EXPECT_TRUE(field->isFocused());
    // Typed text and keys go through the input system here, so a frame has to run before the
    // focused field sees them.
    w.input().FeedText("hi");
    w.Frame();
    // The press gets a frame of its own and is released before the next text. It removes the "i",
    // and "ey" then completes "hey".
    w.input().FeedKey(KeyCode::Backspace, true);
    w.Frame();
    w.input().FeedKey(KeyCode::Backspace, false);
    w.input().FeedText("ey");
    w.Frame();
    EXPECT_EQ(field->text(), "hey");
    RecordingPainter p;
    es->DrawCanvases(p);  // the caret is drawn while focused
    EXPECT_FALSE(p.calls.empty());
    // No widget covers this point, so the tap clears the selection; losing focus is what fires
    // onEndEdit with the final text.
    Tap({500, 1500});  // elsewhere: focus leaves
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "hey");
}

// ---- layout groups ----

TEST_F(UiTest, VerticalAndHorizontalGroupsPlaceChildren) {
    RectTransform* list = Box("list", root, {0, 0, 500, 1000});
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {.left = 10, .right = 10, .top = 20, .bottom = 0};
    v->spacing = 5;
    // With control and expansion off, the children keep their own sizes of 50, 60 and 70, and the
    // group sets only their positions.
    v->childControlWidth = v->childControlHeight = false;
    v->childForceExpandWidth = v->childForceExpandHeight = false;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(Box("k" + std::to_string(i), list, {0, 0, 100, 50.f + 10 * i}));
    auto* ignored = Box("ignored", list, {0, 0, 100, 100});
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    w.Frame();
    // Each top is the previous one less that child's height and the spacing: 980, then 980 - 50 -
    // 5 = 925, then 925 - 60 - 5 = 860.
    float tops[3] = {1000 - 20, 1000 - 20 - 50 - 5, 1000 - 20 - 50 - 5 - 60 - 5};
    for (int i = 0; i < 3; ++i) {
        Vector3 c[4];
        kids[i]->GetWorldCorners(c);
        EXPECT_NEAR(c[1].y, tops[i], 0.01f) << i;
        EXPECT_NEAR(c[1].x, 10, 0.01f) << i;
    }
    Vector3 c[4];
    ignored->GetWorldCorners(c);
    // The ignored child stays at the bottom where Box put it, and takes no slot in the column.
    EXPECT_NEAR(c[0].y, 0, 0.01f);

    RectTransform* row = Box("row", root, {0, 1200, 600, 100});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Two gaps of 30 leave 540 of the 600 points, so each child is 180 wide and they start at 0,
    // 210 and 420. Their own 10 by 10 size is overwritten.
    h->spacing = 30;  // controlled and expanded: three equal widths
    for (int i = 0; i < 3; ++i) Box("c" + std::to_string(i), row, {0, 0, 10, 10});
    w.Frame();
    for (int i = 0; i < 3; ++i) {
        auto* k = static_cast<RectTransform*>(row->GetChild(i));
        k->GetWorldCorners(c);
        EXPECT_NEAR(c[0].x, 210.f * i, 0.01f) << i;
        EXPECT_NEAR(k->rect().width, 180, 0.01f) << i;
        EXPECT_NEAR(k->rect().height, 100, 0.01f) << i;
    }
}

TEST_F(UiTest, GridFillsRowsAndTheFitterSizesTheContent) {
    RectTransform* grid = static_cast<RectTransform*>(
        CreateWidget("grid", root, {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1},
                                    .sizeDelta = {700, 0}})->transform());
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {200, 150};
    g->spacing = {50, 20};
    g->padding = {.left = 25, .right = 25, .top = 10, .bottom = 10};
    // Three columns with gaps and padding need 25 + 600 + 100 + 25 = 750 points, more than the 700
    // of the rect, so the fixed count is what keeps three per row.
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    auto* fit = grid->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 7; ++i) Box("cell" + std::to_string(i), grid, {0, 0, 1, 1});
    w.Frame();
    // Seven cells in rows of three make three rows, so the fitter has to reach 10 + 450 + 40 + 10
    // = 510 from a starting height of 0.
    EXPECT_NEAR(grid->rect().height, 10 + 3 * 150 + 2 * 20 + 10, 0.01f);
    // The grid sits in the screen's top-left corner, so 1920 - y gives the distance down from its
    // top edge. Columns are 200 + 50 = 250 apart and rows 150 + 20 = 170; cell 4 is row 1, column
    // 1.
    auto topLeft = [&](int i) {
        Vector3 c[4];
        static_cast<RectTransform*>(grid->GetChild(i))->GetWorldCorners(c);
        return Vector2{c[1].x, 1920 - c[1].y};  // from the grid's top-left
    };
    EXPECT_TRUE(Near(topLeft(0), {25, 10}));
    EXPECT_TRUE(Near(topLeft(2), {25 + 2 * 250, 10}));
    EXPECT_TRUE(Near(topLeft(4), {25 + 250, 10 + 170}));
    EXPECT_TRUE(Near(topLeft(6), {25, 10 + 2 * 170}));
    EXPECT_NEAR(static_cast<RectTransform*>(grid->GetChild(6))->rect().width, 200, 0.01f);
}

TEST_F(UiTest, NativeSizeAndPreserveAspect) {
    Image* img = Img("pic", root, {0, 0, 10, 10});
    // The sprite measures 2 by 1 units, and its native size of 200 by 100 means 100 points to a
    // unit.
    img->set_sprite(Sprites::Shape(SpriteShape::Rect, Color::white(), {2, 1}));
    img->SetNativeSize();
    EXPECT_NEAR(img->rectTransform()->rect().width, 200, 0.01f);
    EXPECT_NEAR(img->rectTransform()->rect().height, 100, 0.01f);
    img->rectTransform()->set_sizeDelta({400, 400});
    // The rect stays square, and only the drawn area keeps the sprite's 2 to 1 shape: the full 400
    // in width, 200 in height.
    img->set_preserveAspect(true);
    Rect r = img->DrawRect();
    EXPECT_NEAR(r.width, 400, 0.01f);
    EXPECT_NEAR(r.height, 200, 0.01f);
}

TEST_F(UiTest, HandlerExceptionsAreLoggedAndTheRestRun) {
    auto* btn = Img("btn", root, {0, 0, 300, 300})->gameObject()->AddComponent<Button>();
    int after = 0;
    // The throwing handler is added first, so the count in the second one proves that the list
    // went on after the exception.
    btn->onClick.AddListener([] { throw std::runtime_error("boom"); });
    btn->onClick.AddListener([&] { ++after; });
    // Announces one logged error before the tap causes it, as the exception ends up in the log and
    // not in the test.
    w.ExpectErrors(1);
    Tap({100, 100});
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(w.Logged("boom"));
}

TEST_F(UiTest, DestroyedPressTargetIsSkipped) {
    Image* a = Img("a", root, {0, 0, 400, 400});
    ProbeOn(a);
    w.input().FeedPointer(0, PointerAction::Down, {100, 100});
    w.Frame();
    // The object goes away between press and release. The frame in between lets the destruction
    // take effect, so the release finds a press target that no longer exists.
    Destroy(a->gameObject());
    w.Frame();
    w.input().FeedPointer(0, PointerAction::Up, {100, 100});
    w.Frames(2);
    EXPECT_EQ(w.errors(), 0);
}

// ---- canvases on a camera and real drawing ----

namespace {
Camera* MakeCamera(Vector3 pos) {
    GameObject* go = GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform()->set_position(pos);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the height of the view: the camera sees 10 world units from bottom to top.
    cam->orthographicSize = 5;
    return cam;
}
}  // namespace

TEST_F(UiTest, CameraCanvasSitsInFrontOfItsCameraAndDrawsWithIt) {
    Camera* cam = MakeCamera({2, 1, -10});
    Canvas* world = CreateCanvas({.name = "CamCanvas", .renderMode = RenderMode::ScreenSpaceCamera,
                                  .worldCamera = cam, .planeDistance = 4});
    auto* wroot = world->rectTransform();
    Image* img = Img("img", wroot, {0, 0, 540, 960});  // bottom-left quarter of the screen
    w.Frame();
    // The canvas plane lies 4 units in front of the camera at z -10, hence z -6, centred on the
    // camera's x and y. Its scale fits 1920 points into the 10 units of the view.
    EXPECT_NEAR((wroot->position() - Vector3{2, 1, -6}).magnitude(), 0, 1e-4f);
    EXPECT_NEAR(wroot->lossyScale().y, 10.f / 1920, 1e-6f);
    // World corners in world units: the quarter spans half the view's width and height.
    Vector3 c[4];
    img->rectTransform()->GetWorldCorners(c);
    Vector2 half = cam->HalfExtentsAt(4);
    // The image runs from the left edge of the view, 2 - half.x, up to its middle, which is the
    // camera's own y of 1.
    EXPECT_NEAR(c[0].x, 2 - half.x, 1e-3f);
    EXPECT_NEAR(c[2].y, 1, 1e-3f);
    // Hits are in screen points; the overlay canvas is above it.
    auto hits = es->RaycastAll(Vector2{100, 100});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, img);
    Image* over = Img("over", root, {0, 0, 200, 200});
    hits = es->RaycastAll(Vector2{100, 100});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic, over);
    // Drawn in the camera's layer, not in the overlay pass.
    RecordingPainter withCam, overlay;
    es->DrawCanvases(withCam, cam);
    es->DrawCanvases(overlay, nullptr);
    ASSERT_EQ(withCam.calls.size(), 1u);
    // The recorded area is in screen points, 540 by 960, although the canvas itself is scaled down
    // to world units.
    EXPECT_NEAR(withCam.area(withCam.calls[0]), 540 * 960, 1);
    ASSERT_EQ(overlay.calls.size(), 1u);
    EXPECT_NEAR(overlay.area(overlay.calls[0]), 200 * 200, 1);
}

TEST_F(UiTest, HeadlessFrameShowsWidgetsWhereTheyAre) {
    auto& rs = w.ctx().GetSystem<RenderSystem>();
    rs.UseSdlHeadless();
    Camera* cam = MakeCamera({0, 0, -10});
    cam->backgroundColor = Color::blue();
    Img("red", root, {0, 0, 300, 300})->set_color(Color::red());
    Image* bar = Img("bar", root, {0, 1620, 1080, 300});
    bar->set_color(Color::green());
    bar->set_type(Image::Type::Filled);
    bar->set_fillMethod(Image::FillMethod::Horizontal);
    bar->set_fillAmount(0.5f);
    w.Frame();
    // The starting size does not matter: ReadLastFrame gives the texture the size of the frame,
    // which the next check confirms before any pixel is read.
    Texture shot(1, 1);
    ASSERT_TRUE(rs.ReadLastFrame(shot));
    ASSERT_EQ(shot.width(), 1080);
    // Allows 0.05 per channel, about 12 steps of 255, for rounding in the renderer; alpha is not
    // compared.
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f;
    };
    EXPECT_TRUE(near(shot.GetPixel(150, 150), Color::red()));      // bottom-left corner, y up
    // The bar spans y 1620 to 1920 and is filled up to x 540, so x 200 is in the filled half and x
    // 900 in the empty one.
    EXPECT_TRUE(near(shot.GetPixel(200, 1800), Color::green()));   // the filled half of the bar
    EXPECT_TRUE(near(shot.GetPixel(900, 1800), Color::blue()));    // the empty half shows the camera
    EXPECT_TRUE(near(shot.GetPixel(700, 700), Color::blue()));
}

// A template builds its widgets before their canvas has a size; scaling one then must not move it.
TEST(RectTransformSync, ScalingBeforeTheCanvasIsSizedKeepsTheAnchors) {
    engine::testing::World w;
    GameObject* holder = GameObject::Create("Holder");
    // The object has a rect but no Canvas yet, so the child below is built while its parent has no
    // screen size.
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("Canvas", holder->transform());
    auto* top = static_cast<RectTransform*>(
        CreateWidget("Top", canvasGo->transform(),
                     {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .sizeDelta = {200, 100},
                      .anchoredPosition = {0, -100}})
            ->transform());
    // This change of the plain transform must not be taken for a move, or the anchored position
    // would be worked out again from the unsized parent.
    top->set_localScale({0.5f, 0.5f, 1});
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
    w.Frame();
    EXPECT_NEAR(top->anchoredPosition().x, 0, 1e-3);
    EXPECT_NEAR(top->anchoredPosition().y, -100, 1e-3);
    Vector3 c[4];
    top->GetWorldCorners(c);
    // The middle of the corners does not depend on the scale when the pivot is central: 100 below
    // the top edge of 1920 is 1820.
    EXPECT_NEAR((c[0].y + c[2].y) / 2, 1820, 1.0);
    // A real move through the plain transform still wins.
    top->set_localPosition(top->localPosition() + Vector3{30, 0, 0});
    EXPECT_NEAR(top->anchoredPosition().x, 30, 1e-3);
}
