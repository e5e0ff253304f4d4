// Bottle shooting through taps: every black bottle broken wins and advances the layout, five spent bullets
// lose and reset the score, red bottles only cost bullets, and the taps that must not fire.
#include "games/action/bottle_shooting/bottle_shooting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "games/action/bottle_shooting/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

const Vector2 kFree{540, 1000};

// Runs one round with a chosen layout and score. Shooting goes through the real path: the
// crosshair is parked on a spot, physics reports the overlap to BottleTarget, and a screen tap
// fires at whatever was reported.
struct BottleRun {
    ShellWorld sw{{bottle_shooting::register_templates}};
    BottleTargetGameController* game = nullptr;
    explicit BottleRun(int layout = 0, int score = 0) {
        // Stored before the game starts, because the starting layout and the shown score are taken
        // from these keys.
        Prefs::SetInt("LVLNO_BOTTLE", layout);
        Prefs::SetInt("TargetBottle_SCORE", score);
        sw.SetMenu({ShellWorld::Row("BottleTargetGameController", 0)});
        sw.Start("BottleTargetGameController");
        sw.Frames(3);
        game = FindObjectOfType<BottleTargetGameController>();
    }
    std::vector<Bottles*> Of(BottleType type) const {
        std::vector<Bottles*> v;
        for (Transform* c : game->currentLvl->transform()->children())
            if (auto* b = c->GetComponent<Bottles>(); b->bottleType == type) v.push_back(b);
        return v;
    }
    // Holds the crosshair at a point and lets the physics report what lies under it.
    void AimAt(Vector3 at) {
        // The roam clip writes the crosshair's position while the animator runs, so it must be off
        // before the position is set or the aim would drift away.
        game->target_anim->set_enabled(false);
        game->_bottleTarget->transform()->set_position(at);
        sw.Frames(2);
    }
    void ShootAt(Vector3 at) {
        AimAt(at);
        // The finger lands on the same free spot for any target; where the crosshair stands
        // decides what is hit.
        sw.Tap(kFree);
        sw.Step(0.2f);
    }
    void Shoot(Bottles* b) { ShootAt(b->transform()->position()); }
    // Bottles on the top shelf end at 2.4 + 0.75 = 3.15, so a crosshair at 5.6 touches none of
    // them.
    void Miss() { ShootAt({0, 5.6f, 0}); }
    // Icons still active stand for bullets left, the opposite count to bulletCount.
    int BulletsShown() const {
        return (int)std::count_if(game->bullets.begin(), game->bullets.end(),
                                  [](auto& b) { return b->activeSelf(); });
    }
};

}  // namespace

TEST(BottleShooting, EveryBlackBottleBrokenWinsScoresTwentyEachAndAdvancesTheLayout) {
    BottleRun r(0, 40);
    EXPECT_EQ(r.game->scoretxt->text(), "40");
    auto blacks = r.Of(BottleType::BLACK);
    // The first layout is ".R.", "B.B", ".B.", which holds three black bottles.
    ASSERT_EQ(r.game->count, 3);
    ASSERT_EQ(blacks.size(), 3u);
    for (size_t i = 0; i < blacks.size(); ++i) {
        r.Shoot(blacks[i]);
        // From 40 the score goes to 60, 80 and 100, and it is stored after each hit, not at the
        // end of the round.
        EXPECT_EQ(Prefs::GetInt("TargetBottle_SCORE"), 40 + 20 * (int)(i + 1));
        EXPECT_EQ(r.game->scoretxt->text(), std::to_string(40 + 20 * (int)(i + 1)));
        EXPECT_EQ(blacks[i]->bottle_sr->sprite, blacks[i]->breakBottle_sp);
        // With its trigger off, a broken bottle no longer reports to the crosshair.
        EXPECT_FALSE(blacks[i]->col->enabled());
    }
    EXPECT_TRUE(r.game->islvlComplete);
    // Five bullets less the three hits.
    EXPECT_EQ(r.BulletsShown(), 2);
    // Decided: a further tap spends nothing.
    r.ShootAt(r.Of(BottleType::RED)[0]->transform()->position());
    EXPECT_EQ(r.game->bulletCount, 3);
    // The panel follows the result after a delay, so the test runs the game until it appears,
    // within a limit.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 2));
    EXPECT_EQ(Prefs::GetInt("LVLNO_BOTTLE"), 1);
    EXPECT_EQ(Prefs::GetInt("TargetBottle_SCORE"), 100);
    EXPECT_FALSE(r.game->gameplay_Ui->activeSelf());
}

TEST(BottleShooting, FiveMissesLoseAndResetTheScoreButKeepTheLayout) {
    BottleRun r(2, 60);
    for (int i = 0; i < 5; ++i) {
        // Checked before each miss, so a round decided earlier than the fifth bullet fails here.
        EXPECT_FALSE(r.game->islvlComplete) << "miss " << i;
        r.Miss();
        // After the misses 4, 3, 2, 1 and 0 icons remain.
        EXPECT_EQ(r.BulletsShown(), 4 - i);
    }
    EXPECT_TRUE(r.game->islvlComplete);
    EXPECT_FALSE(r.game->target_anim->enabled());
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 2));
    EXPECT_EQ(Prefs::GetInt("TargetBottle_SCORE"), 0);
    // A loss clears the score from 60 to 0 but leaves the player on the same layout.
    EXPECT_EQ(Prefs::GetInt("LVLNO_BOTTLE"), 2);
}

TEST(BottleShooting, RedBottlesOnlyCostBulletsAndTheLastBlackOnTheFifthBulletStillWins) {
    BottleRun r(0, 0);
    Bottles* red = r.Of(BottleType::RED)[0];
    r.Shoot(red);
    // The same red bottle can be shot again because a hit neither breaks it nor turns its trigger
    // off.
    r.Shoot(red);
    EXPECT_EQ(r.game->bulletCount, 2);
    EXPECT_EQ(Prefs::GetInt("TargetBottle_SCORE"), 0);
    EXPECT_TRUE(red->col->enabled());
    EXPECT_NE(red->bottle_sr->sprite, red->breakBottle_sp);
    // The crosshair roams again after a shot.
    r.sw.Step(0.1f);
    // AimAt turned the animator off, so finding it on proves that the game itself restarted the
    // roaming.
    EXPECT_TRUE(r.game->target_anim->enabled());
    for (Bottles* b : r.Of(BottleType::BLACK)) r.Shoot(b);
    // Two reds and three blacks use all five bullets; the win has to take precedence over running
    // out.
    EXPECT_EQ(r.game->bulletCount, 5);
    // Waits for either panel, so a wrong result shows up in the next check by its name and not as
    // a timeout.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() != "none"; }, 2));
    EXPECT_EQ(r.sw.panel(), "win");
    EXPECT_EQ(Prefs::GetInt("TargetBottle_SCORE"), 60);
    EXPECT_EQ(Prefs::GetInt("LVLNO_BOTTLE"), 1);
}

TEST(BottleShooting, AFifthBulletOnARedBottleLoses) {
    BottleRun r(0, 80);
    Bottles* red = r.Of(BottleType::RED)[0];
    auto blacks = r.Of(BottleType::BLACK);
    r.Shoot(blacks[0]);
    r.Shoot(blacks[1]);
    // Two blacks and three reds spend the five bullets with one black left. The score had risen
    // from 80 to 120 before the loss clears it.
    for (int i = 0; i < 3; ++i) r.Shoot(red);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() != "none"; }, 2));
    EXPECT_EQ(r.sw.panel(), "fail");
    EXPECT_EQ(Prefs::GetInt("TargetBottle_SCORE"), 0);
    EXPECT_EQ(Prefs::GetInt("LVLNO_BOTTLE"), 0);
}

TEST(BottleShooting, TheStoredIndexPicksTheLayoutAndTheStartShufflesItsBottles) {
    struct Case {
        // The stored index, the layout it should show and the black bottles in that layout. Stored
        // 7 is past the last layout and falls back to index 3.
        int stored, shown, blacks;
    };
    for (Case c : {Case{0, 0, 3}, Case{1, 1, 4}, Case{2, 2, 5}, Case{3, 3, 5}, Case{7, 3, 5}}) {
        BottleRun r(c.stored);
        ASSERT_EQ(r.game->bottles.size(), 4u);
        EXPECT_EQ(r.game->currentLvl.get(), r.game->bottles[(size_t)c.shown].get()) << "stored " << c.stored;
        EXPECT_EQ(r.game->count, c.blacks) << "stored " << c.stored;
        for (size_t i = 0; i < r.game->bottles.size(); ++i)
            EXPECT_EQ(r.game->bottles[i]->activeSelf(), (int)i == c.shown);
    }
    // Shuffling moves bottles among the places of the layout, never off them.
    BottleRun r(3);
    std::vector<std::pair<float, float>> before, after;
    for (Transform* t : r.game->currentLvl->transform()->children())
        before.emplace_back(t->position().x, t->position().y);
    r.game->ShuffleChildPositions(3);
    for (Transform* t : r.game->currentLvl->transform()->children())
        after.emplace_back(t->position().x, t->position().y);
    // Shuffling changes which bottle holds which place, so both lists are sorted to compare the
    // places alone. Exact float equality holds as long as positions are exchanged and not
    // recomputed.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

TEST(BottleShooting, TapsThatMustNotFire) {
    BottleRun r(0);
    Bottles* black = r.Of(BottleType::BLACK)[0];
    // Aimed at a black bottle from the start, so the one permitted tap at the end must also raise
    // bottleCount to 1.
    r.AimAt(black->transform()->position());
    // Two fingers down together.
    r.sw.world().Tap(kFree, 0);
    r.sw.world().Tap(kFree + Vector2{200, 0}, 1);
    r.sw.world().FinishGestures();
    EXPECT_EQ(r.game->bulletCount, 0);
    // The camera button is not a shot.
    ASSERT_TRUE(r.sw.TapButton("CameraBtn"));
    EXPECT_EQ(r.game->bulletCount, 0);
    // A held overlay.
    GameManager::Instance().isUIPanelOn = true;
    r.sw.Tap(kFree);
    EXPECT_EQ(r.game->bulletCount, 0);
    GameManager::Instance().isUIPanelOn = false;
    r.sw.Tap(kFree);
    EXPECT_EQ(r.game->bulletCount, 1);
    EXPECT_EQ(r.game->bottleCount, 1);
}
