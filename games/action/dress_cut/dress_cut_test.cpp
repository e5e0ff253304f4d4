// Dress cut through taps: a cut inside the band wins 1.7 s later and moves to the next garment, a cut
// outside it loses 1.5 s later, two fingers cut nothing, the countdown loses only while sweeping.
#include "games/action/dress_cut/dress_cut.h"

#include <gtest/gtest.h>

#include "games/action/dress_cut/register.h"
#include "platform/tween/tween_components.h"
#include "shell/common/sprite_cutter.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "services/events_manager.h"
#include "shell/fail_timer.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// The index is set before the game starts because the manager reads it in Awake. The lookup for
// DressCut finds the garment on show, as the others are inactive.
struct DressRun {
    ShellWorld sw{{dress_cut::register_templates}};
    DressCutManager* game = nullptr;
    DressCut* level = nullptr;
    explicit DressRun(int startLevel = 0) {
        sw.SetMenu({ShellWorld::Row("DressCutManager", 0)});
        DressCutManager::levelIndex = startLevel;
        sw.Start("DressCutManager");
        sw.Frame();
        game = FindObjectOfType<DressCutManager>();
        level = FindObjectOfType<DressCut>();
    }
    float knifeY() const { return level->knife->position().y; }
    float lower() const { return level->lowerRange->position().y; }
    float upper() const { return level->uperRange->position().y; }
    // Waits for the sweeping scissors to reach a height the predicate accepts, then taps once.
    void CutWhen(const std::function<bool(float)>& at) {
        // ASSERT_TRUE leaves only this helper. If the height is not reached within 6 s, the
        // failure is recorded, no tap is made and the calling test carries on.
        ASSERT_TRUE(sw.RunUntil([&] { return at(knifeY()); }, 6));
        sw.world().Tap({540, 1200});
        sw.Frame();
    }
};

}  // namespace

TEST(DressCut, ShowsTheGarmentOfTheRunAndTakesOverTheScreen) {
    DressRun r;
    ASSERT_NE(r.game, nullptr);
    ASSERT_NE(r.level, nullptr);
    EXPECT_EQ(r.level->gameObject(), r.game->levels[0].get());
    int shown = 0;
    // Each active garment adds 1, so the sum shows that exactly one is on, not merely that the
    // first is.
    for (auto& l : r.game->levels) shown += l->activeSelf();
    EXPECT_EQ(shown, 1);
    // The game's own camera is the one on screen, with the game's size.
    EXPECT_FLOAT_EQ(r.game->in_game_cam->orthographicSize, 12);
    // The manager keeps its reference to the shell's camera after switching it off; this has to
    // hold before the camera is used below.
    ASSERT_TRUE(r.game->cam);
    EXPECT_NE(r.game->cam.get(), r.game->in_game_cam.get());
    EXPECT_FALSE(r.game->cam->gameObject()->activeInHierarchy());
    EXPECT_EQ(EventsManager::gameName, GameName::Tailor_Master);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
}

TEST(DressCut, ACutInsideTheBandWinsAndTheNextPlayShowsTheNextGarment) {
    DressRun r;
    // Little time left on the countdown: a clean cut still stands.
    FailTimer::inst->time = 0.5f;
    // The scissors keep moving between the check and the frame that handles the tap. The margin of
    // 0.15 keeps them inside the band until then.
    r.CutWhen([&](float y) { return y > r.lower() + 0.15f && y < r.upper() - 0.15f; });
    EXPECT_FALSE(r.level->isUpdating);
    EXPECT_TRUE(r.level->clean);
    EXPECT_TRUE(r.sw.world().Logged("1"));
    // The win comes 1.7 s after the touch, so a running countdown with 0.5 s left would have lost
    // first.
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_TRUE(r.level->siscor->enabled());
    // The Ref turns false when the cutter is destroyed. The lower piece is fetched beforehand,
    // since it cannot be reached through the cutter afterwards.
    Ref<SpriteCutter> cutter = r.level->cutter;
    GameObject* lowerPiece = cutter->slice1.get();
    r.sw.Step(0.3f);
    EXPECT_FALSE(cutter) << "the garment is cut 0.2 s after the touch";
    auto* piece = lowerPiece->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(piece->sprite);
    // This brings the time to 1.1 s: the fade ended at 0.9 s and the crossing at 1.0 s, but the
    // win is not due until 1.7 s. The 0.7 s allowed below reaches 1.8 s.
    r.sw.Step(0.8f);
    EXPECT_FALSE(r.level->knife->gameObject()->activeSelf());
    EXPECT_TRUE(r.level->faceExp[1]->activeSelf());
    EXPECT_FALSE(r.level->faceExp[0]->activeSelf());
    EXPECT_FALSE(r.level->BlueArea->activeSelf());
    EXPECT_LT(piece->color.a, 0.01f);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelCompleted; }, 0.7f));
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 2));
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(DressCutManager::levelIndex, 1);
}

TEST(DressCut, ACutOutsideTheBandOrOnItsEdgeLoses) {
    struct Case {
        const char* name;
        bool onEdge;
    };
    for (Case c : {Case{"below the band", false}, Case{"exactly on the lower edge", true}}) {
        SCOPED_TRACE(c.name);
        // Starting at 2 makes the last check meaningful: a loss must leave the index there,
        // neither raised nor reset to 0.
        DressRun r(2);
        if (c.onEdge) {
            // The sweep stops with the scissors at the edge's height, then the tap comes.
            r.level->knifeSweep->DOKill();
            Vector3 p = r.level->knife->position();
            // Only the height changes. It equals the edge exactly, which the strict comparison
            // treats as outside.
            r.level->knife->set_position({p.x, r.lower(), p.z});
            r.sw.world().Tap({540, 1200});
            r.sw.Frame();
        } else {
            r.CutWhen([&](float y) { return y < r.lower() - 0.3f; });
        }
        EXPECT_FALSE(r.level->isUpdating);
        EXPECT_FALSE(r.level->clean);
        EXPECT_TRUE(r.sw.world().Logged("2"));
        // One frame has passed since the tap, whereas a clean cut would still have its cutter
        // until 0.2 s.
        EXPECT_FALSE(r.level->cutter) << "a crooked cut cuts at once";
        // At 1.1 s the crossing is over and the face shows, while the loss is due at 1.5 s, within
        // the 0.5 s allowed next.
        r.sw.Step(1.1f);
        EXPECT_TRUE(r.level->faceExp[0]->activeSelf());
        EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
        ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 0.5f));
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
        EXPECT_EQ(DressCutManager::levelIndex, 2);
    }
}

TEST(DressCut, TwoFingersCutNothing) {
    DressRun r;
    // Both taps are queued under different finger numbers before any gesture runs, so the fingers
    // are down together and the touch count is 2.
    r.sw.world().Tap({300, 1200}, 0);
    r.sw.world().Tap({700, 1200}, 1);
    r.sw.world().FinishGestures();
    EXPECT_TRUE(r.level->isUpdating);
    EXPECT_TRUE(r.level->cutter);
}

TEST(DressCut, TheCountdownLosesWhileTheScissorsSweep) {
    DressRun r;
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 17));
    EXPECT_EQ(r.sw.timerText(), "00:00");
    // No cut was made, so the loss can only have come from the countdown.
    EXPECT_TRUE(r.level->isUpdating);
}

TEST(DressCut, PastTheLastGarmentThePlayStartsAgainAtTheFirst) {
    // Index 5 lies past the last garment, so Awake resets it before choosing what to show.
    DressRun r(5);
    EXPECT_EQ(DressCutManager::levelIndex, 0);
    EXPECT_EQ(r.level->gameObject(), r.game->levels[0].get());
}

