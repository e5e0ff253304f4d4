// The merge game's tween components, waypoint mover, screen fit and array helpers against a stepped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "games/puzzle/merge/merge_tweens.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"

using namespace engine;
using namespace Sugarfold;

namespace {

// Time moves only when a test calls Step with seconds, or Frame and Frames, so the checks can
// stand at exact moments of a tween. The world also keeps the log that Count and the error checks
// read.
struct TweensTest : ::testing::Test {
    engine::testing::World w;
    // An inactive object with the component, so its fields are set before it is enabled.
    template <class T>
    T* Make(GameObject*& go, Vector3 at = {}) {
        go = GameObject::Create("Mover");
        go->SetActive(false);
        go->transform()->set_localPosition(at);
        return go->AddComponent<T>();
    }
    int Count(const std::string& text) const {
        int n = 0;
        // Counts log entries, not occurrences: an entry holding the text twice adds one.
        for (auto& l : w.log()) n += l.text.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(TweensTest, MoveAndReturnWithoutReturnMovesOnceAndNeverCompletes) {
    for (bool ret : {false, true}) {
        SCOPED_TRACE(ret);
        GameObject* go;
        auto* m = Make<TweenMoveAndReturn>(go, {1, 0, 0});
        m->targetPos = {3, 2, 0};
        m->initialDelay = 0.5f;
        m->moveTime = 1;
        m->stayTime = 0.5f;
        m->easeType = Ease::Linear;
        m->isreturn = ret;
        int done = 0;
        m->CompleteEvent = [&] { ++done; };
        go->SetActive(true);
        // The clock stands at 0.45 here, then at 1.0, 1.55 and 3.15. The move runs from 0.5 to
        // 1.5, so at 1.0 x is half way from 1 to 3. With the return, the stay ends at 2.0 and the
        // way back at 3.0.
        w.Step(0.45f);
        EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 0, 0})) << "waits its delay";
        w.Step(0.55f);
        EXPECT_NEAR(go->transform()->localPosition().x, 2, 0.05f) << "half way";
        w.Step(0.55f);
        EXPECT_EQ(go->transform()->localPosition(), (Vector3{3, 2, 0}));
        w.Step(1.6f);
        EXPECT_EQ(go->transform()->localPosition(), (ret ? Vector3{1, 0, 0} : Vector3{3, 2, 0}));
        EXPECT_EQ(done, ret ? 1 : 0);
    }
}

TEST_F(TweensTest, MoveToATargetAndByAnOffsetCompleteTheirEvent) {
    GameObject* goal = GameObject::Create("Goal");
    goal->transform()->set_localPosition({4, 4, 0});
    GameObject* go;
    auto* m = Make<TweenMove>(go);
    m->target = goal->transform();
    m->duration = 0.5f;
    int done = 0;
    m->CompleteEvent = [&] { ++done; };
    go->SetActive(true);
    goal->transform()->set_localPosition({-2, 1, 0});  // read when the move starts, not before
    w.Step(0.6f);
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{-2, 1, 0}));
    EXPECT_EQ(done, 1);

    GameObject* go2;
    auto* v = Make<TweenMoveOnceVector>(go2, {1, 1, 0});
    // An offset, not a position: {1, 1} plus {0, 3} ends at {1, 4}. The counter is shared with the
    // first mover, which is why it reaches 2 below.
    v->target = {0, 3, 0};
    v->duration = 0.5f;
    v->CompleteEvent = [&] { ++done; };
    go2->SetActive(true);
    w.Step(0.6f);
    EXPECT_EQ(go2->transform()->localPosition(), (Vector3{1, 4, 0}));
    EXPECT_EQ(done, 2);
}

TEST_F(TweensTest, PatrolGoesOutAndBackMirroringAndAddsItsPositionOnEveryEnable) {
    GameObject* go;
    auto* p = Make<TweenPathMoveDefault>(go, {1, 0, 0});
    p->targetPos = {2, 0, 0};
    p->moveTime = 0.5f;
    p->stayTime = 0.25f;
    p->easeType = Ease::Linear;
    go->SetActive(true);
    // Enabling has already turned the offset into a position, 1 + 2 = 3, before any time has
    // passed.
    EXPECT_EQ(p->targetPos, (Vector3{3, 0, 0}));
    // The patrol arrives and flips at 0.5, leaves at 0.75, is home and flipped back at 1.25 and
    // sets out again at 1.5. The checks fall at 0.55, 1.35 and 1.65.
    w.Step(0.55f);
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{3, 0, 0}));
    EXPECT_EQ(go->transform()->localScale().x, -1) << "turned to face back";
    w.Step(0.8f);
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(go->transform()->localScale().x, 1);
    w.Step(0.3f);
    EXPECT_GT(go->transform()->localPosition().x, 1) << "and out again";
    go->SetActive(false);
    go->transform()->set_localPosition({2, 0, 0});
    go->SetActive(true);
    // Here 3 + 2 = 5: the position reached by the first enable is taken as the offset of the
    // second.
    EXPECT_EQ(p->targetPos, (Vector3{5, 0, 0})) << "the previous target plus where it stands";
    EXPECT_EQ(p->startPos, (Vector3{2, 0, 0}));
}

TEST_F(TweensTest, RotateWithoutLoopIgnoresDelayAndEaseWithLoopUsesThem) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        // The log is emptied on each pass so that the callback count belongs to this case alone.
        w.ClearLog();
        GameObject* go;
        auto* r = Make<TweenRotate>(go);
        r->rotation = {0, 0, 90};
        r->duration = 1;
        r->initialDelay = 0.5f;
        r->easeType = Ease::Linear;
        r->loop = loop;
        r->loopCount = 2;
        go->SetActive(true);
        w.Step(0.5f);
        float z = go->transform()->localEulerAngles().z;
        if (loop) EXPECT_NEAR(z, 0, 2) << "waits its delay";
        else EXPECT_GT(z, 40) << "starts at once with the default ease";
        // With the loop, the 0.5 delay and two legs of one second end at 2.5, before the clock
        // reaches 3.1. The message comes once for the whole loop, not once a leg. Without the loop
        // the turn ends at 1.0 and is checked at 1.1.
        w.Step(loop ? 2.6f : 0.6f);
        EXPECT_EQ(Count("Rotate Complete Callback"), 1);
        if (loop) EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1) << "back and forth twice";
        else EXPECT_NEAR(go->transform()->localEulerAngles().z, 90, 0.5f);
        go->SetActive(false);
    }
}

TEST_F(TweensTest, UpdateRotateTurnsByDegreesPerSecond) {
    GameObject* go;
    auto* r = Make<UpdateRotate>(go);
    r->rotationSpeed = {0, 0, 90};
    go->SetActive(true);
    w.Step(1);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1e-3f) << "not rotating until started";
    r->StartRotating();
    // Sixty frames make one second of the stepped clock, hence the 90 degrees.
    w.Frames(60);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 90, 0.5f) << "a second at 90 degrees a second";
    r->StopRotating();
    w.Frames(30);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 90, 0.5f);
}

TEST_F(TweensTest, ScaleIsTheSharedComponentAndResetsWhenDisabled) {
    GameObject* go;
    auto* s = Make<Sugarfold::TweenScale>(go);
    s->scaleTo = {2, 2, 2};
    s->scaleTime = 0.5f;
    s->resetOnDisable = true;
    s->completeCallbackAllowed = true;
    int done = 0;
    s->completeEvent = [&] { ++done; };
    go->SetActive(true);
    w.Step(0.6f);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(done, 1);
    go->SetActive(false);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1, 1, 1}));
}

TEST_F(TweensTest, AlphaLoopFadesBackAndForthAndResetsOnDisable) {
    GameObject* go;
    // The tween can be added before the renderer because the object is still inactive; the picture
    // is not looked for until it is enabled.
    auto* a = Make<TweenAlphaLoop>(go);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->color = Color(1, 1, 1, 0.8f);
    a->duration = 0.5f;
    a->initialDelay = 0.3f;
    a->returnDelay = 0.3f;
    a->finalAlpha = 0.2f;
    a->easeType = Ease::Linear;
    a->resetOnDisable = true;
    go->SetActive(true);
    // The field's default is 1, so 0.8 shows that the value was read from the sprite.
    EXPECT_FLOAT_EQ(a->initialAlpha, 0.8f);
    // The checks fall at 0.25, 0.95, 1.75 and 2.2. The alpha goes out from 0.3 to 0.8, back from
    // 1.1 to 1.6, and out again only from 1.9, because initialDelay is repeated. At 2.2 it is
    // about 0.44.
    w.Step(0.25f);
    EXPECT_FLOAT_EQ(sr->color.a, 0.8f) << "waits its delay";
    w.Step(0.7f);
    EXPECT_NEAR(sr->color.a, 0.2f, 0.01f);
    w.Step(0.8f);
    EXPECT_NEAR(sr->color.a, 0.8f, 0.01f) << "back after its return delay";
    w.Step(0.45f);
    EXPECT_LT(sr->color.a, 0.7f) << "and again";
    go->SetActive(false);
    // Full alpha, although the sprite began at 0.8: the reset does not restore the starting value.
    EXPECT_FLOAT_EQ(sr->color.a, 1) << "reset to full alpha";
    w.Step(1);
    EXPECT_FLOAT_EQ(sr->color.a, 1) << "its tweens stopped";

    // Nothing to fade: nothing happens.
    GameObject* bare;
    Make<TweenAlphaLoop>(bare);
    bare->SetActive(true);
    w.Step(0.5f);
    EXPECT_EQ(w.errors(), 0);
}

TEST_F(TweensTest, AlphaOnceFadesAnImageAndCompletes) {
    GameObject* go;
    auto* a = Make<TweenAlphaOnce>(go);
    auto* img = go->AddComponent<Image>();
    a->duration = 0.5f;
    a->initialDelay = 0.2f;
    int done = 0;
    a->CompleteEvent = [&] { ++done; };
    go->SetActive(true);
    w.Step(0.15f);
    EXPECT_FLOAT_EQ(img->color().a, 1);
    // The clock reaches 0.8, past the end of the fade at 0.2 + 0.5 = 0.7.
    w.Step(0.65f);
    EXPECT_FLOAT_EQ(img->color().a, 0);
    EXPECT_EQ(done, 1);
}

TEST_F(TweensTest, WaypointLoopWalksEachLegAtItsSpeedForEver) {
    std::vector<Ref<Transform>> marks;
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{2, 0, 0}, Vector3{2, 2, 0}}) {
        GameObject* m = GameObject::Create("Mark");
        m->transform()->set_position(p);
        marks.push_back(m->transform());
    }
    GameObject* go;
    auto* loop = Make<Sugarfold::PathMoveLoop>(go);
    loop->locationTransforms = marks;
    loop->objectToMove = go->transform();
    loop->speed = 2;
    go->SetActive(true);
    ASSERT_EQ(loop->points.size(), 3u);
    // The sides are 2, 2 and about 2.83 units long, which at speed 2 take about 60, 60 and 85
    // frames. The checks at frames 30, 61, 122 and 212 therefore fall half way along the first leg
    // and just after each corner.
    w.Frames(30);
    EXPECT_NEAR(go->transform()->position().x, 1, 0.05f) << "2 units a second";
    w.Frames(31);
    EXPECT_EQ(loop->currentIndex, 1);
    w.Frames(61);
    EXPECT_EQ(loop->currentIndex, 2);
    w.Frames(90);
    EXPECT_EQ(loop->currentIndex, 0) << "round to the first point and on";
    EXPECT_EQ(loop->nextIndex, 1);

    // One point: it stays on it.
    GameObject* one;
    auto* single = Make<Sugarfold::PathMoveLoop>(one, {5, 5, 0});
    single->usePointsDirectly = true;
    // A single point leaves no entry for the default nextIndex of 1, so the walk must cope with
    // that. The object starts about 5.66 units away, too far for 20 frames at speed 1, so it has
    // to be placed on the point rather than walk there.
    single->points = {{1, 1, 0}};
    single->objectToMove = one->transform();
    one->SetActive(true);
    w.Frames(20);
    EXPECT_EQ(one->transform()->position(), (Vector3{1, 1, 0}));

    // Slerp takes 1 / speed seconds a leg; re-enabled it starts the first leg again but keeps its progress.
    GameObject* s;
    auto* sl = Make<Sugarfold::PathMoveLoop>(s);
    sl->usePointsDirectly = true;
    sl->points = {{1, 0, 0}, {0, 1, 0}};
    sl->objectToMove = s->transform();
    sl->movement = Sugarfold::PathMoveLoop::MovementType::Slerp;
    sl->speed = 1;
    s->SetActive(true);
    w.Frames(30);
    // A straight line between the two points would pass about 0.707 from the origin at half way; a
    // length of 1 tells the arc from the chord.
    EXPECT_NEAR(s->transform()->position().magnitude(), 1, 1e-3f) << "on the arc";
    EXPECT_NEAR(s->transform()->position().x, std::cos(3.14159f / 4), 0.02f);
    s->SetActive(false);
    s->SetActive(true);
    EXPECT_EQ(sl->currentIndex, 0);
    EXPECT_NEAR(sl->current, 0.5f, 0.02f);
}

TEST_F(TweensTest, CanvasMatchIsKeptWithinZeroAndOne) {
    // The division is in whole numbers: 1920 / 1080 is 1, 2400 / 1080 is 2 and 1080 / 1920 is 0.
    // After clamping the match is therefore either 0 or 1, with no blend between.
    EXPECT_EQ(CanvasSetting::MatchFor(1080, 1920), 1);
    EXPECT_EQ(CanvasSetting::MatchFor(1080, 2400), 1) << "a very tall phone: 2, kept to 1";
    EXPECT_EQ(CanvasSetting::MatchFor(1920, 1080), 0);
    // A width of zero must give 0 instead of dividing by it.
    EXPECT_EQ(CanvasSetting::MatchFor(0, 1080), 0);
    GameObject* go = GameObject::Create("Canvas");
    go->SetActive(false);
    auto* scaler = go->AddComponent<CanvasScaler>();
    // MainCan is left empty on purpose of the check below: the scaler on the same object must be
    // found and set.
    go->AddComponent<CanvasSetting>();
    go->SetActive(true);
    // Start does its work on a frame, not at the moment of enabling, so one frame has to pass
    // before the check.
    w.Frame();
    EXPECT_EQ(scaler->matchWidthOrHeight, CanvasSetting::MatchFor(Screen::width(), Screen::height()));
}

TEST_F(TweensTest, SetWidthHeightFitsTheCameraWidth) {
    GameObject* cg = GameObject::Create("Main Camera");
    cg->set_tag("MainCamera");
    auto* cam = cg->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 9.2f;
    GameObject* go;
    Make<SetWidthHeight>(go)->transform()->set_localScale({1, 3, 1});
    go->SetActive(true);
    w.Frame();
    // The visible width is twice the half height of 9.2 times the aspect ratio. Divided by 9.2
    // this leaves twice the aspect ratio, so a 1080 by 1920 screen would give 1.125.
    float expect = 2 * 9.2f * (float)Screen::width() / (float)Screen::height() / 9.2f;
    EXPECT_NEAR(go->transform()->localScale().x, expect, 1e-4f);
    EXPECT_EQ(go->transform()->localScale().y, 3);
    EXPECT_EQ(go->transform()->localScale().z, 0);
}

TEST_F(TweensTest, ArrayHelpers) {
    std::vector<int> a{1, 2, 3, 4};
    EXPECT_EQ(Extensions::RemoveArrayElementAt(a, 1), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Extensions::RemoveArrayElementAt(a, 4), a);
    EXPECT_TRUE(w.Logged("Remove index is greater then array given"));
    EXPECT_EQ(Extensions::RemoveArrayElementAt(a, -1), a);
    EXPECT_EQ(Extensions::RemoveArrayElementAt(std::vector<int>{}, 0), std::vector<int>{});
    EXPECT_TRUE(w.Logged("Array is null or no elements found"));
    // Cleared so that the last check of this test is not tripped by the messages provoked above.
    w.ClearLog();
    auto all = Extensions::RandomElementsArray(a, 4);
    ASSERT_TRUE(all);
    // The draw order is random, so the result is sorted first; equality then shows that nothing
    // was dropped or repeated.
    std::vector<int> sorted = *all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, a) << "every entry once";
    EXPECT_FALSE(Extensions::RandomElementsArray(a, 5));
    auto two = Extensions::RandomElementsArray(a, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    // Holds because the four values in the array differ; the helper itself tells entries apart by
    // place, not by value.
    EXPECT_NE((*two)[0], (*two)[1]);
    for (int k = 0; k < 20; ++k) {
        int e = Extensions::RandomElement(a);
        EXPECT_TRUE(e >= 1 && e <= 4);
    }
    EXPECT_FALSE(w.Logged("Remove index")) << "the draws stay inside the array";
}
