// Hammer and nail through taps: ten strikes in the middle of the swing win 0.8 s later, a strike off the
// middle bends the nail without counting it, and the countdown loses.
#include "games/action/hammer_nail/hammer_nail.h"

#include <gtest/gtest.h>

#include <cmath>

#include "games/action/hammer_nail/register.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct HammerRun {
    ShellWorld sw{{hammer_nail::register_templates}};
    HammerAndNailController* game = nullptr;
    HammerRun() {
        game = sw.Place<HammerAndNailController>("HammerAndNailController");
    }
    Nails* nail() { return game->spawnedObj ? game->spawnedObj->GetComponent<Nails>() : nullptr; }
    // Waits for a fresh nail and the swing at an angle inside [lo, hi], then taps once.
    void StrikeAt(float lo, float hi) {
        ASSERT_TRUE(sw.RunUntil(
            [&] {
                return nail() && !nail()->struck && game->isRot && game->angle >= lo && game->angle <= hi;
            },
            6));
        sw.world().Tap({540, 1500});
        sw.world().FinishGestures();
        sw.Step(0.1f);
    }
};

}  // namespace

TEST(HammerNail, TenStrikesInTheMiddleWin) {
    HammerRun r;
    for (int i = 0; i < 10; ++i) {
        r.StrikeAt(-3, 3);
        EXPECT_EQ(r.game->index, i + 1);
    }
    EXPECT_EQ(r.game->nail_txt->text(), "10/10");
    EXPECT_FALSE(r.game->isGameStarted);
    r.sw.Step(0.7f);
    EXPECT_EQ(r.sw.panel(), "none");
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 3));
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
}

TEST(HammerNail, AStrikeOffTheMiddleBendsTheNailAndDoesNotCount) {
    HammerRun r;
    r.StrikeAt(6.5f, 7.5f);
    Nails* n = r.nail();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->struck);
    EXPECT_FALSE(r.game->isperfect);
    EXPECT_EQ(r.game->index, 0);
    EXPECT_FALSE(n->rend->enabled());
    int shown = 0;
    for (auto& v : n->otherNails) shown += v.nail_Obj->activeSelf();
    EXPECT_EQ(shown, 1);
    // A fresh straight nail follows.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.nail() && r.nail() != n; }, 2));
}

TEST(HammerNail, TheCountdownLoses) {
    HammerRun r;
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 32));
    EXPECT_EQ(r.sw.timerText(), "00:00");
    EXPECT_FALSE(r.game->gameplay_Ui->activeSelf());
}
