// The small screen, layout, motion and filter components.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/testing/world.h"
#include "shell/common/misc_components.h"
#include "shell/common/motion_components.h"
#include "shell/common/screen_components.h"

using namespace engine;
using engine::testing::World;

namespace {
// Tests small components that fit the view to the screen, switch camera filters, answer animation
// events and move or scale objects. Each test sets up its own World, adds components to bare
// objects, and reads the result after an enable, a direct call or some frames. Where a component
// acts as soon as it is enabled, its object is kept inactive until the fields are filled in. The
// camera helper stands at z = -10 and carries the tag that marks the main camera.
Camera* MainCamera() {
    auto* go = GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform()->set_position({0, 0, -10});
    return go->AddComponent<Camera>();
}
// The destructor puts back 1080 by 1920 however the scope ends, since tests further down compute
// with that size and never set it.
struct ScreenSize {
    ScreenSize(int w, int h) { Screen::SetSize(w, h); }
    ~ScreenSize() { Screen::SetSize(1080, 1920); }
};
}  // namespace

TEST(ScreenFit, CameraResizeKeepsTheNineBySixteenWidth) {
    struct Case {
        int w, h;
        float size;
    };
    // The taller screen must show the same width, so the size grows with the height: 5 * 2340 /
    // 1920 = 6.0938.
    for (const Case& c : {Case{1080, 1920, 5}, Case{1080, 2340, 6.0938f}}) {
        SCOPED_TRACE(c.h);
        World w;
        ScreenSize screen(c.w, c.h);
        Camera* cam = MainCamera();
        auto* left = GameObject::Create("Left")->transform();
        auto* top = GameObject::Create("Top")->transform();
        left->set_position({0, 7, 1});
        auto* go = GameObject::Create("Resizer");
        // Inactive until the bounds are set, because the results are read straight after enabling,
        // with no frame in between.
        go->SetActive(false);
        auto* r = go->AddComponent<CameraResize>();
        r->isBounds = true;
        // Only the first and last slots are filled; the two null ones must be passed over.
        r->allBounds = {left, nullptr, nullptr, top};
        go->SetActive(true);
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-3);
        EXPECT_NEAR(left->position().x, -r->currentAspectRatio * r->adjustedSize, 1e-4);
        // The left bound moves in x alone, so the 7 given above has to survive.
        EXPECT_FLOAT_EQ(left->position().y, 7);
        EXPECT_NEAR(top->position().y, c.size, 1e-3);
    }
}

TEST(ScreenFit, AdjustCanvasMatchesByAspect) {
    const Vector2 ref{1280, 720};
    // The match does not simply fall as the aspect grows: 4:3 gives 1, the narrower 9:16 only
    // 0.64, and both 16:9 and 21:9 give 0.
    EXPECT_NEAR(AdjustCanvas::MatchFor(9.f / 16, ref), 0.64f, 0.005f);
    EXPECT_FLOAT_EQ(AdjustCanvas::MatchFor(4.f / 3, ref), 1);
    EXPECT_FLOAT_EQ(AdjustCanvas::MatchFor(16.f / 9, ref), 0);
    EXPECT_FLOAT_EQ(AdjustCanvas::MatchFor(21.f / 9, ref), 0);

    World w;
    auto* go = GameObject::Create("Canvas");
    auto* scaler = go->AddComponent<CanvasScaler>();
    go->AddComponent<AdjustCanvas>();
    // The screen is 1080 by 1920 here, an aspect of 9/16, so the scaler must end with the same
    // 0.64 as the direct call above.
    w.Frame();
    EXPECT_EQ(scaler->referenceResolution.x, 1280);
    EXPECT_NEAR(scaler->matchWidthOrHeight, 0.64f, 0.005f);
}

TEST(ScreenFit, TabletsGetTheCloserView) {
    struct Case {
        int w, h;
        float size;
    };
    // The aspects are 0.75, 0.45 and 0.8. The widest still gets 11.7, so a rule that gave every
    // screen from 0.75 up the closer view would fail.
    for (const Case& c : {Case{1536, 2048, 7.27f}, Case{1080, 2400, 11.7f}, Case{1200, 1500, 11.7f}}) {
        SCOPED_TRACE(c.w);
        World w;
        ScreenSize screen(c.w, c.h);
        Camera* cam = MainCamera();
        // Starts in perspective, so the check below shows that the component itself turns
        // orthographic on.
        cam->orthographic = false;
        GameObject::Create("Fit")->AddComponent<WorldToViewportPositioner>();
        w.Frame();
        EXPECT_TRUE(cam->orthographic);
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
    }
}

TEST(ScreenFit, BordersStandJustOutsideTheView) {
    World w;
    Camera* cam = MainCamera();
    auto wall = [](const char* n) { return GameObject::Create(n)->transform(); };
    auto* go = GameObject::Create("Borders");
    auto* b = go->AddComponent<ScreenBordersBox>();
    b->rightCollider = wall("R");
    b->leftCollider = wall("L");
    b->topCollider = wall("T");
    b->bottomCollider = wall("B");
    b->bottomCollider->set_position({9, 9, 9});
    w.Frame();
    // orthographicSize is half the view's height, and the half width follows from the aspect. With
    // a size of 5, X is 2.8125 and the right wall's centre stands at 4.8125.
    const float Y = cam->orthographicSize, X = Y * 1080.f / 1920.f;
    EXPECT_NEAR(b->screenSize.x, X, 1e-3);
    EXPECT_NEAR(b->rightCollider->position().x, X + 2, 1e-3);
    EXPECT_NEAR(b->leftCollider->position().x, -X - 2, 1e-3);
    EXPECT_NEAR(b->topCollider->position().y, Y + 2, 1e-3);
    // A side wall spans the whole height of the view, twice the half height.
    EXPECT_NEAR(b->rightCollider->localScale().y, 2 * Y, 1e-3);
    EXPECT_FLOAT_EQ(b->bottomCollider->position().x, 9) << "left where the object put it";
}

TEST(ScreenFit, ViewportPlacementAndBack) {
    World w;
    MainCamera();
    auto* go = GameObject::Create("Corner");
    go->SetActive(false);
    auto* v = go->AddComponent<ViewportPositioner>();
    v->X = 1;
    v->Y = 0;
    go->SetActive(true);
    // Viewport (1, 0) is the bottom right corner. A half height of 5 and a half width of 5 *
    // 0.5625 put it at about (2.81, -5), and the object is there on enable without a frame.
    EXPECT_NEAR(go->transform()->position().x, 5 * 1080.f / 1920.f, 1e-3);
    EXPECT_NEAR(go->transform()->position().y, -5, 1e-3);
    EXPECT_FLOAT_EQ(go->transform()->position().z, 0);

    auto* o = GameObject::Create("Point");
    auto* p = o->AddComponent<WorldToViewportPosition>();
    EXPECT_NEAR(o->transform()->position().x, 0, 1e-4);
    o->transform()->set_position({1, 2.5f, 3});
    p->UpdatePositions();
    // A y of 2.5 lies (2.5 + 5) / 10 = 0.75 of the way up the view. Converting back must return
    // 2.5, while the z of 3 is dropped to 0.
    EXPECT_NEAR(p->viewportPosition.y, 0.75f, 1e-4);
    EXPECT_NEAR(o->transform()->position().y, 2.5f, 1e-4);
    EXPECT_FLOAT_EQ(o->transform()->position().z, 0);
}

TEST(Filters, EachSwitchLeavesOnlyItsFilterOnAndStartTurnsAllOff) {
    World w;
    Camera* cam = MainCamera();
    GameObject* go = cam->gameObject();
    auto* thermal = go->AddComponent<ThermalVisionEffect>();
    auto* snow = go->AddComponent<SnowEffect>();
    auto* flag = go->AddComponent<FlagEffect>();
    auto* m = go->AddComponent<ScreenEffectsManager>();
    m->thermalVision = thermal;
    m->snow = snow;
    m->flag = flag;
    // The frame lets the manager's Start run, which has to switch off the filters just added.
    w.Frame();
    EXPECT_FALSE(thermal->enabled() || snow->enabled() || flag->enabled());

    m->PlaySnow();
    EXPECT_TRUE(snow->enabled());
    EXPECT_FALSE(thermal->enabled() || flag->enabled());
    go->SendMessage("PlayFlag");  // as a button bound on the scene calls it
    EXPECT_TRUE(flag->enabled());
    EXPECT_FALSE(snow->enabled());
    m->EffectsState(false);
    EXPECT_FALSE(flag->enabled());

    m->PlayRain();  // no rain set: all off, with a message
    EXPECT_FALSE(thermal->enabled() || snow->enabled() || flag->enabled());
    EXPECT_TRUE(w.Logged("no rain effect"));
}

TEST(Cues, EventListIgnoresBadIndexesAndSelfDisablersHideTheirObject) {
    World w;
    auto* go = GameObject::Create("Events");
    auto* list = go->AddComponent<AnimationEventList>();
    int fired = 0;
    // Slot 1 exists but holds no function, so the calls with -1, 1 and 2 cover an index below the
    // range, an empty event and one past the end.
    list->events = {[&] { ++fired; }, nullptr};
    for (int i : {-1, 1, 2}) list->InvokeEvent(i);
    EXPECT_EQ(fired, 0);
    list->InvokeEvent(0);
    EXPECT_EQ(fired, 1);

    struct Case {
        const char* handler;
        std::function<void(GameObject*)> add;
    };
    // SendMessage reaches these handlers by name, so the spellings count: DisableItself and
    // DisableItSelf are two different messages.
    const Case cases[] = {
        {"DisableItself", [](GameObject* g) { g->AddComponent<DisbleOwn>(); }},
        {"DisableItSelf", [](GameObject* g) { g->AddComponent<Error>(); }},
        {"InactiveSelf", [](GameObject* g) { g->AddComponent<SettingOfObject>(); }},
        {"DeActiveCurrent", [](GameObject* g) { g->AddComponent<AnimationEventCleaing>(); }},
        {"OnDisableOwn", [](GameObject* g) { g->AddComponent<DisableObjects>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        auto* g = GameObject::Create(c.handler);
        c.add(g);
        EXPECT_TRUE(g->SendMessage(c.handler));
        EXPECT_FALSE(g->activeSelf());
    }
}

TEST(Motion, PathMoveLoopStopsOnTheLastPointOrLoops) {
    struct Case {
        std::vector<Vector3> points;
        bool loop;
        Vector3 end;
        bool moving;
    };
    // A single looping point has nowhere to go, yet startMove stays true. Two points without a
    // loop end on the last one and clear it.
    const Case cases[] = {
        {{{2, 0, 0}}, true, {2, 0, 0}, true},
        {{{0, 0, 0}, {1, 0, 0}}, false, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        World w;
        auto* go = GameObject::Create("Mover");
        go->transform()->set_localPosition(c.points.front());
        auto* m = go->AddComponent<PathMoveLoop>();
        m->usePointsDirectly = true;
        m->points = c.points;
        m->objectToMove = go->transform();
        m->speed = 2;
        m->doLoop = c.loop;
        w.Step(3);
        Vector3 p = go->transform()->localPosition();
        EXPECT_NEAR(p.x, c.end.x, 1e-4);
        EXPECT_EQ(m->startMove, c.moving);
    }

    // Three points in a loop come back round to the first.
    World w;
    auto* go = GameObject::Create("Looper");
    auto* m = go->AddComponent<PathMoveLoop>();
    m->usePointsDirectly = true;
    m->points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    m->objectToMove = go->transform();
    m->speed = 5;
    m->doLoop = true;
    bool back = false;
    // The cap of 400 frames makes a mover that never returns fail the test instead of hanging it.
    for (int i = 0; i < 400 && !back; ++i) {
        w.Frame();
        // A squared length under 1e-8 means within 0.0001 of the origin, which allows for rounding
        // in the steps.
        back = m->currentIndex == 0 && go->transform()->localPosition().sqrMagnitude() < 1e-8f;
    }
    EXPECT_TRUE(back);
}

TEST(Motion, TweenScalePulsesAndRestoresOnDisable) {
    World w;
    auto* go = GameObject::Create("Pulse");
    go->SetActive(false);
    auto* t = go->AddComponent<TweenScale>();
    t->scaleTo = {2, 2, 1};
    t->scaleTime = 0.2f;
    t->initialDelay = 0.1f;
    t->resetOnDisable = true;
    t->completeCallbackAllowed = true;
    int done = 0;
    t->completeEvent = [&] { ++done; };
    go->SetActive(true);
    // The 0.1 s delay and 0.2 s of scaling are over by 0.3 s, so at 0.5 s the object rests at 2
    // and the callback has run once.
    w.Step(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 1e-4);
    EXPECT_EQ(done, 1);
    go->SetActive(false);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1);

    // Changed while the object is inactive, so the next enable starts with the repeat settings.
    t->isRepeatDelay = true;
    t->repeatDelay = 1;
    go->SetActive(true);
    w.Step(0.35f);  // out to 2 and on its way back
    EXPECT_LT(go->transform()->localScale().x, 2);
    EXPECT_GT(go->transform()->localScale().x, 1);
    // This brings the clock to 0.55 s: 0.1 s of delay, 0.2 s out and 0.2 s back end at 0.5 s. The
    // object is at 1 again, and the next pulse is pending behind the 1 s repeat delay.
    w.Step(0.2f);
    EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4);
    EXPECT_TRUE(t->IsInvoking("DOScaleLoopOnce"));
}

TEST(Motion, RotateHelperResetsToItsStartAngles) {
    World w;
    auto* go = GameObject::Create("Spinner");
    go->transform()->set_eulerAngles({0, 0, -30});
    auto* r = go->AddComponent<Quellmoor::RotateTweenHelper>();
    r->EndingRotation = {0, 0, 90};
    r->time = 0.5f;
    // 0.3 s of a 0.5 s turn leaves it unfinished, so ResetObj has to bring the object back from
    // partway.
    w.Step(0.3f);
    // The start of -30 is read back as 330, the same angle counted from 0 to 360.
    EXPECT_NEAR(r->intialpos.z, 330, 1e-3);
    go->SendMessage("ResetObj");
    EXPECT_NEAR(go->transform()->eulerAngles().z, 330, 1e-2);
}

TEST(Motion, FollowerCopiesItsTargetAndTheMoveHelperClearsTheRunFlag) {
    World w;
    auto* target = GameObject::Create("Target")->transform();
    auto* f = GameObject::Create("Follower")->AddComponent<FollowerJoint>();
    f->t = target;
    // The target moves after the follower is bound to it, so the y of 5 checked below can only
    // come from copying in later frames.
    target->set_position({4, 5, 6});
    // The flag belongs to the class and not to one helper, so it is raised by hand here to show
    // that it is down again once the 0.1 s move is over.
    Quellmoor::MoveTweenHelper::playTweenForOnce = true;
    auto* mv = GameObject::Create("Mover")->AddComponent<Quellmoor::MoveTweenHelper>();
    mv->EndPoint = {1, 1, 0};
    mv->time = 0.1f;
    w.Step(0.3f);
    EXPECT_FLOAT_EQ(f->transform()->position().y, 5);
    EXPECT_FALSE(Quellmoor::MoveTweenHelper::playTweenForOnce);
    EXPECT_NEAR(mv->transform()->position().x, 1, 1e-4);
}
