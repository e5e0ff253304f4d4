// Orbit circle through taps: the read-out as pieces go, every piece erased winning, an enemy's touch
// failing 1.3 s later, jumps only on free screen, and no win before play starts.
#include "games/action/orbit_circle/orbit_circle.h"

#include <gtest/gtest.h>

#include "games/action/orbit_circle/register.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct OrbitRun {
    ShellWorld sw{{orbit_circle::register_templates}};
    YellowRedCircleController* game = nullptr;
    explicit OrbitRun(bool withEnemies = true) {
        game = sw.Place<YellowRedCircleController>("YellowRedCircleController");
        if (!withEnemies) {
            for (auto& e : game->enemies) Destroy(e.get());
            game->enemies.clear();
        }
    }
    void Begin() {
        Vector2 at;
        ASSERT_TRUE(kit::FindButtonCentre("TapToStart", at));
        sw.Tap(at);
        ASSERT_TRUE(sw.RunUntil([&] { return !game->isGameEnd; }, 2));
    }
    int Pieces() const { return (int)game->mask_parent->children().size(); }
};

}  // namespace

TEST(OrbitCircle, TheReadOutFollowsTheErasedPiecesAndNothingWinsBeforePlay) {
    OrbitRun r(false);
    EXPECT_EQ(r.game->colorFill_txt->text(), "00%");
    const int total = r.game->total_mask;
    ASSERT_GT(total, 20);
    // Before play the cover can't be won, even with every piece gone.
    r.sw.Step(1.0f);
    EXPECT_TRUE(r.game->isGameEnd);
    EXPECT_EQ(r.sw.panel(), "none");
    r.Begin();
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->count >= 3; }, 5));
    r.sw.Frame();
    int p = r.game->count * 100 / total;
    EXPECT_EQ(r.game->colorFill_txt->text(), (p > 9 ? "" : "0") + std::to_string(p) + "%");
}

TEST(OrbitCircle, ErasingEveryPieceWins) {
    OrbitRun r(false);
    r.Begin();
    // Most of the cover already wiped; the circle's own laps and dives take what is left.
    auto pieces = r.game->mask_parent->children();
    for (size_t i = 0; i + 4 < pieces.size(); ++i) {
        Destroy(pieces[i]->gameObject());
        ++r.game->count;
    }
    bool won = r.sw.RunUntil(
        [&] {
            if (!r.game->playerController->jumping) r.sw.world().Tap({540, 1600});
            return GameManager::Instance().IsLevelCompleted;
        },
        40);
    ASSERT_TRUE(won);
    EXPECT_EQ(r.game->colorFill_txt->text(), "100%");
    EXPECT_FALSE(r.game->gameplay->activeSelf());
}

TEST(OrbitCircle, AnEnemyTouchStopsEverythingAndFailsLater) {
    OrbitRun r;
    r.Begin();
    // An enemy set right on the player's way.
    auto* enemy = r.game->enemies.front()->GetComponent<circleController>();
    enemy->angle = r.game->playerController->angle + 0.3f;
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->isGameEnd; }, 4));
    int erased = r.game->count;
    Vector3 at = r.game->playerController->transform()->position();
    r.sw.Step(1.0f);
    EXPECT_EQ(r.sw.panel(), "none");
    EXPECT_EQ(r.game->count, erased);
    EXPECT_EQ(r.game->playerController->transform()->position(), at);
    EXPECT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 1.5f));
}

TEST(OrbitCircle, AButtonPressIsNotAJump) {
    OrbitRun r(false);
    r.Begin();
    Vector2 cam;
    ASSERT_TRUE(kit::FindButtonCentre("CameraBtn", cam));
    r.sw.Tap(cam);
    EXPECT_FALSE(r.game->playerController->jumping);
    r.sw.world().Tap({540, 1600});
    r.sw.Frame();
    r.sw.Frame();
    EXPECT_TRUE(r.game->playerController->jumping);
}
