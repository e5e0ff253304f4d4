// Archer through taps: an apple hit winning and advancing the stored layout, a person hit failing 0.35 s later,
// a missed arrow failing after a few seconds, the taps that must not shoot and the knock at any frame rate.
#include "games/action/archer/archer.h"

#include <gtest/gtest.h>

#include "games/action/archer/register.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera_rig.h"
#include "platform/store/prefs.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Plays whole rounds in a test shell and checks flags, stored layout and panels at chosen moments.
// ArcherRun stores a layout number, places the controller and offers the helpers. A test usually
// holds the figures where it wants them, waits with Ready for the draw to end, taps with Shoot and
// then steps the clock just short of or just past a delay in the game code. The figures have to be
// held before the shot, because the arrow needs only about a second to reach them.
const Vector2 kField{540, 900};  // over the scene, clear of every widget

struct ArcherRun {
    ShellWorld sw{{archer::register_templates}};
    ArcherGameController* game = nullptr;
    explicit ArcherRun(int layout = 0) {
        // Written before the controller is placed, since its Start chooses the layout from this
        // value.
        Prefs::SetInt("Arrow", layout);
        game = sw.Place<ArcherGameController>("ArcherGameController");
    }
    GameObject* Layout() { return game->lvls.at(game->lvlIndexl).get(); }
    // Stops a figure of the layout on show where the test wants it.
    TargetController* Hold(const std::string& name, float x) {
        for (Transform* t : Layout()->transform()->children())
            if (t->gameObject()->name() == name) {
                auto* tc = t->GetComponent<TargetController>();
                // With the animator running, the clip would write its own position over the one
                // set below. Height goes to 0 and depth is kept, so x alone decides whether the
                // arrow meets the figure.
                tc->target_anim->set_enabled(false);
                Vector3 p = t->localPosition();
                t->set_localPosition({x, 0, p.z});
                return tc;
            }
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    TargetController* Apple() {
        // Searched for by tag, because a hit moves the apple out from under the person.
        for (TargetController* tc : FindObjectsOfType<TargetController>())
            if (tc->gameObject()->CompareTag("Apple")) return tc;
        return nullptr;
    }
    ArrowController* arrow() { return game->arrow_transform->GetComponent<ArrowController>(); }
    void Shoot() {
        sw.Tap(kField);
        // The extra frame gives the controller's Update a chance to see the tap.
        sw.Frame();
    }
    void Ready() { ASSERT_TRUE(sw.RunUntil([&] { return game->isGameStarted; }, 1)); }
};

}  // namespace

TEST(Archer, AnAppleHitWinsAndAdvancesTheStoredLayout) {
    struct Case {
        int layout, next;
    };
    // The second case is the last of three layouts, where advancing wraps round to 0.
    for (Case c : {Case{0, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.layout);
        ArcherRun r(c.layout);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r.game->lvls[i]->activeSelf(), i == c.layout);
        r.Hold("Person", 0);
        r.Ready();
        r.Shoot();
        EXPECT_FALSE(r.game->camBtn->activeSelf());
        ArrowController* a = r.arrow();
        ASSERT_TRUE(r.sw.RunUntil([&] { return a->isHitted; }, 2));
        EXPECT_EQ(Prefs::GetInt("Arrow"), c.next);
        EXPECT_FALSE(r.Apple()->rb->isKinematic());
        EXPECT_FALSE(r.game->virtual_cam_01->follow);
        // Past the 0.1 s after which the arrow is let go, but short of the 0.3 s at which the
        // praise appears.
        r.sw.Step(0.15f);
        EXPECT_FALSE(a->ismove);
        EXPECT_FALSE(a->col->isTrigger());
        EXPECT_FALSE(a->body->isKinematic());
        r.sw.Step(0.25f);
        EXPECT_FALSE(r.game->gameplay_Ui->activeSelf());
        EXPECT_TRUE(r.game->sharpShooter_txt->activeSelf());
        // Now 1.9 s after the hit, while the praise ends at 1.8 s.
        r.sw.Step(1.5f);
        EXPECT_FALSE(r.game->sharpShooter_txt->activeSelf());
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() != "none"; }, 3));
        EXPECT_EQ(r.sw.panel(), "win");
    }
}

TEST(Archer, APersonHitFailsThirtyFiveHundredthsLaterAndKeepsTheLayout) {
    ArcherRun r(1);
    r.Hold("Person", 1.0f);
    TargetController* passer = r.Hold("PasserBy", 0);
    // Walking still, a quarter into his stride: in the arrow's line. The hit itself stops his animation.
    passer->target_anim->set_enabled(true);
    passer->target_anim->speed = 0;
    // At a quarter of the cycle the cosine in the walk is 0, which puts x at 0. The animator stays
    // enabled so that the later check proves the hit turned it off.
    passer->target_anim->Play("Walk", 0, 0.25f);
    r.Ready();
    r.Shoot();
    ArrowController* a = r.arrow();
    ASSERT_TRUE(r.sw.RunUntil([&] { return a->isHitted; }, 2));
    EXPECT_FALSE(a->ismove);
    EXPECT_EQ(a->transform()->parent(), passer->transform());
    EXPECT_FALSE(passer->target_anim->enabled());
    EXPECT_EQ(a->target.get(), passer);
    // The failure is due at 0.35 s: 0.3 s is still before it, and the next step makes 0.4 s.
    r.sw.Step(0.3f);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    EXPECT_TRUE(r.game->gameplay_Ui->activeSelf());
    r.sw.Step(0.1f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.game->gameplay_Ui->activeSelf());
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 3));
    EXPECT_EQ(Prefs::GetInt("Arrow"), 1);
    EXPECT_FALSE(r.game->sharpShooter_txt->activeSelf());
}

TEST(Archer, AnArrowThatStrikesNothingFailsAfterAFewSeconds) {
    ArcherRun r;
    r.Hold("Person", 1.3f);
    r.Ready();
    r.Shoot();
    ArrowController* a = r.arrow();
    // Just short of the 3 s limit; the following 0.3 s crosses it.
    r.sw.Step(2.8f);
    EXPECT_TRUE(a->ismove);
    EXPECT_FALSE(a->isHitted);
    r.sw.Step(0.3f);
    EXPECT_FALSE(a->ismove);
    EXPECT_TRUE(a->isHitted);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 3));
    EXPECT_EQ(Prefs::GetInt("Arrow"), 0);
}

TEST(Archer, TapsDuringTheDrawAndAfterTheShotDoNothing) {
    ArcherRun r;
    r.Hold("Person", 1.3f);
    // Five frames are far less than the 0.6 s draw, so the tap must be refused.
    r.sw.Frames(5);
    r.Shoot();  // still drawing
    EXPECT_FALSE(r.arrow()->ismove);
    EXPECT_FALSE(r.game->arrowController);
    r.Ready();
    // The camera button takes its tap; the arrow stays.
    ASSERT_TRUE(r.sw.TapButton("CameraBtn"));
    EXPECT_TRUE(r.game->camerShow_texture->activeSelf());
    EXPECT_FALSE(r.arrow()->ismove);
    r.Shoot();
    EXPECT_TRUE(r.arrow()->ismove);
    EXPECT_FALSE(r.game->camBtn->activeSelf());
    Vector3 at = r.arrow()->transform()->position();
    r.sw.Step(0.5f);
    // Ten units a second along the arrow's forward axis.
    EXPECT_NEAR(r.arrow()->transform()->position().z - at.z, 5.0f, 0.25f);
    r.Shoot();
    EXPECT_TRUE(r.arrow()->ismove);
}

TEST(Archer, TheArrowsKnockAfterAnAppleHitIsTheSameAtAnyFrameRate) {
    for (float dt : {1.f / 60, 1.f / 30}) {
        SCOPED_TRACE(dt);
        ArcherRun r;
        r.Hold("Person", 0);
        r.Ready();
        r.Shoot();
        ArrowController* a = r.arrow();
        while (!a->isHitted) r.sw.ctx().Frame(dt);
        while (a->body->isKinematic()) r.sw.ctx().Frame(dt);
        // An impulse changes speed by its size divided by the mass. The second loop stops in the
        // frame that frees the body, before later motion can alter that speed.
        Vector3 expected = a->randomForce * (10 * Time::fixedDeltaTime() / a->body->mass());
        Vector3 v = a->body->velocity();
        // Only x and z are compared, as gravity acts on y once the body is free.
        EXPECT_NEAR(v.x, expected.x, 0.05f);
        EXPECT_NEAR(v.z, expected.z, 0.05f);
    }
}
