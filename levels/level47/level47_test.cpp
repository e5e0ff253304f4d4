// Level 47 through taps: five right balloons win once, a wrong one loses once and no later hit turns it round,
// the row's arrival holds the arrow, the countdown loses, and the pop effects are reused when all are showing.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level47/level47.h"
#include "platform/render/renderers.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::ArrowLevel47;
using levels::Ballon;
using levels::Level47;
using levels::testing::LevelWorld;

namespace {

struct Run47 : LevelWorld {
    Level47* level = nullptr;
    explicit Run47(uint64_t seed = 1) : LevelWorld("Level47", {}, seed) {
        level = Level47::Instance;
        if (!level) ADD_FAILURE() << "no Level47";
    }
    ArrowLevel47* Arrow() { return level->arrow_obj ? level->arrow_obj->GetComponent<ArrowLevel47>() : nullptr; }
    Ballon* Pick(bool right) {
        for (auto& b : level->_ballonGroup->_ballon)
            if (b->isHittable == right) return b.get();
        return nullptr;
    }
    // Waits for the row to settle and the arrow to slide under the chosen balloon, then taps.
    void ShootAt(bool right) {
        ASSERT_TRUE(w.RunUntil([&] { return !level->ismoving && level->isStart && level->_ballonGroup &&
                                        level->_ballonGroup->gameObject() == level->spawnBallon_obj.get(); }, 3));
        Ballon* b = Pick(right);
        ASSERT_TRUE(b);
        float x = b->transform()->position().x;
        ASSERT_TRUE(w.RunUntil([&] { return Arrow() && std::fabs(Arrow()->transform()->position().x - x) < 0.2f; }, 5));
        w.Tap({540, 1500});
        ASSERT_TRUE(w.RunUntil([&] { return !b->sp->enabled(); }, 3));
    }
};

TEST(Level47, FiveRightBalloonsWinOnce) {
    Run47 r;
    EXPECT_EQ(r.level->ballon_count_txt->text, "0/5");
    for (int i = 1; i <= 5; ++i) {
        r.ShootAt(true);
        EXPECT_EQ(r.level->ballon_count_txt->text, std::to_string(i) + "/5");
        if (i < 5) r.w.Step(0.3f);
    }
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(r.w.panel(), "none");  // the panel a second later
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level47, AWrongBalloonLosesAndNoLaterHitWins) {
    Run47 r;
    r.ShootAt(false);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    // A second arrow reaching the right balloon after the loss changes nothing.
    Ballon* right = r.Pick(true);
    ArrowLevel47* arrow = r.Arrow();
    arrow->hitted = false;
    arrow->OnTriggerEnter2D(right->circleCollider.get());
    EXPECT_EQ(r.level->ballon_count, 0);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level47, EveryRowShowsTheReferenceOnItsOneTargetOnly) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Run47 r(seed);
        ASSERT_TRUE(r.w.RunUntil([&] { return r.level->_ballonGroup; }, 2));
        int hittable = 0;
        for (auto& b : r.level->_ballonGroup->_ballon) {
            hittable += b->isHittable;
            EXPECT_EQ(b->sp->sprite == r.level->ref_img->sprite, b->isHittable);
        }
        EXPECT_EQ(hittable, 1);
    }
}

TEST(Level47, NoArrowLeavesWhileARowArrives) {
    Run47 r;
    r.w.Tap({540, 1500});  // the first row is still on its way in
    EXPECT_FALSE(r.Arrow()->ismove);
    r.ShootAt(true);
    r.w.Step(0.2f);  // the next row is on its way
    ASSERT_TRUE(r.level->ismoving);
    r.w.Tap({540, 1500});
    EXPECT_FALSE(r.Arrow()->ismove);
}

TEST(Level47, TheCountdownLosesOnce) {
    Run47 r;
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

TEST(Level47, WithEveryPopShowingTheOldestIsReused) {
    Run47 r;
    std::vector<GameObject*> shown;
    for (size_t i = 0; i < r.level->BallonParticle.size(); ++i) {
        GameObject* fx = r.level->GetTheFx();
        ASSERT_TRUE(fx);
        fx->SetActive(true);
        shown.push_back(fx);
        r.w.Frame();
    }
    GameObject* again = r.level->GetTheFx();
    EXPECT_EQ(again, shown.front());
}

}  // namespace
