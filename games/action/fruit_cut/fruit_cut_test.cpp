// Knife fruit cut through taps: a fruit cut scores 5 and brings the next target, a ball knocks the knife back
// and the target stays, throws are refused until the knife is home, the score reads with two digits.
#include "games/action/fruit_cut/fruit_cut.h"

#include <gtest/gtest.h>

#include "games/action/fruit_cut/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/testing/world.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {

enum class Targets { FruitsOnly, BallsOnly };

struct CutRun {
    engine::testing::World w;
    FruitCutController* game = nullptr;
    KnifeController* knife = nullptr;
    explicit CutRun(Targets kind) {
        GameManager::ResetForTests();
        fruit_cut::register_templates(w.ctx().registry());
        w.ctx().registry().AddScene(1, "Game", [] {});
        w.ctx().LoadSceneNow(1);
        GameObject::Create("UIManager")->AddComponent<UIManager>();
        game =
            Instantiate(Resources::Load("gameLevels/FruitCutController"))->GetComponent<FruitCutController>();
        (kind == Targets::FruitsOnly ? game->balls : game->fruits).clear();
        knife = game->p_knife.get();
        w.Frame();
        w.Step(0.3f);  // the first target becomes hittable after 0.25 s
    }
    void Throw() {
        w.Tap({540, 1700});
        w.FinishGestures();
    }
    Vector3 KnifeHome() const { return knife->start_transform->position(); }
    bool Home() const {
        return (knife->transform()->position() - KnifeHome()).magnitude() < 0.01f && !knife->isreturn;
    }
    // The orbit held still with a ball in the knife's way (or a gap there).
    void HoldOrbit(bool ballInTheWay) {
        Transform* orbit = game->spawn_Obj->transform()->Find("Orbit");
        ASSERT_NE(orbit, nullptr);
        DOKill(orbit);
        size_t n = orbit->children().size();
        // Ball 0 sits at angle 0; turning by -90 puts it at the bottom. Half a spacing off leaves a gap
        // there.
        float angle = ballInTheWay ? -90.0f : -90.0f + 180.0f / (float)n;
        orbit->set_localRotation(Quaternion::Euler(0, 0, angle));
        w.Frame();
    }
};

}  // namespace

TEST(FruitCut, AFruitCutScoresFiveSendsThePieceAndBringsTheNextFruit) {
    CutRun r(Targets::FruitsOnly);
    EXPECT_EQ(r.game->score_txt->text(), "00");
    GameObject* first = r.game->spawn_Obj.get();
    ASSERT_NE(first, nullptr);
    Transform* piece = first->GetComponentInChildren<FruitController>()->piece.get();
    r.Throw();
    r.w.Step(0.3f);
    EXPECT_EQ(r.knife->score, 5);
    EXPECT_EQ(r.game->score_txt->text(), "05");
    EXPECT_FALSE(r.game->isSpawned);
    EXPECT_EQ(piece->parent(), nullptr);  // flying off on its own
    r.Throw();                            // refused while the knife is out
    ASSERT_TRUE(r.w.RunUntil([&] { return r.game->isSpawned; }, 5));
    EXPECT_NE(r.game->spawn_Obj.get(), first);
    EXPECT_TRUE(r.Home());
    EXPECT_EQ(r.knife->score, 5);
    r.Throw();
    r.w.Step(0.3f);
    EXPECT_EQ(r.game->score_txt->text(), "10");
}

TEST(FruitCut, ABallKnocksTheKnifeBackAndTheTargetStays_ThroughAGapTheFruitIsCut) {
    CutRun r(Targets::BallsOnly);
    GameObject* target = r.game->spawn_Obj.get();
    r.HoldOrbit(true);
    r.Throw();
    r.w.Step(0.3f);
    EXPECT_EQ(r.knife->score, 0);
    EXPECT_FALSE(r.knife->isRotate);
    // Turned back, still on its way home: a new throw is refused until it is there.
    r.w.Step(0.9f);
    EXPECT_FALSE(r.Home());
    r.Throw();
    r.w.Step(0.1f);
    EXPECT_TRUE(r.w.RunUntil([&] { return r.Home(); }, 3));
    EXPECT_EQ(r.game->spawn_Obj.get(), target);
    EXPECT_TRUE(r.game->isSpawned);
    r.HoldOrbit(false);
    r.Throw();
    r.w.Step(0.3f);
    EXPECT_EQ(r.knife->score, 5);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.game->isSpawned && r.game->spawn_Obj.get() != target; }, 5));
}

TEST(FruitCut, TouchesBeforeTheFirstTargetIsReadyAreIgnored) {
    engine::testing::World w;
    GameManager::ResetForTests();
    fruit_cut::register_templates(w.ctx().registry());
    auto* game =
        Instantiate(Resources::Load("gameLevels/FruitCutController"))->GetComponent<FruitCutController>();
    w.Frame();
    w.Tap({540, 1700});
    w.FinishGestures();
    EXPECT_FALSE(game->p_knife->isreturn);
    EXPECT_NEAR(game->p_knife->transform()->position().y, game->p_knife->start_transform->position().y,
                0.01f);
}

TEST(FruitCut, AThrowThatHitsNothingStillBringsTheNextTarget) {
    CutRun r(Targets::FruitsOnly);
    GameObject* first = r.game->spawn_Obj.get();
    first->GetComponentInChildren<FruitController>()->col->set_enabled(false);
    r.Throw();
    ASSERT_TRUE(r.w.RunUntil(
        [&] { return r.game->isSpawned && r.game->spawn_Obj && r.game->spawn_Obj.get() != first; }, 5));
    EXPECT_EQ(r.knife->score, 0);
    EXPECT_TRUE(r.Home());
}

TEST(FruitCut, NoPictureIsDrawnPastTwiceItsEmojiBitmap) {
    CutRun r(Targets::FruitsOnly);
    EXPECT_EQ(engine::testing::ShellWorld::EmojiBeyondTwiceTheirBitmap(), "");
}
