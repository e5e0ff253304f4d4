// Level 6 through taps and the real physics step: the spray fired at the right moment puts the flame out, an early
// or late one misses and loses once, the idle rope loses at 10 s, and only one single-finger tap counts.
#include <gtest/gtest.h>

#include <algorithm>

#include "levels/frame/level_testing.h"
#include "levels/level6/level6.h"
#include "platform/render/renderers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using levels::Level6;
using levels::testing::LevelWorld;

namespace {

struct Run6 : LevelWorld {
    Level6* l = nullptr;
    float crossingY = -100;  // the top of the dotted spray path, where it crosses the fuse
    Run6() : LevelWorld("Level6") {
        l = Context::get().FindObjectOfType<Level6>();
        if (!l) {
            ADD_FAILURE() << "no Level6";
            return;
        }
        Transform* rt = l->transform();
        for (int i = 0; i < rt->childCount(); ++i)
            if (rt->GetChild(i)->gameObject()->name().rfind("Aim", 0) == 0)
                crossingY = std::max(crossingY, rt->GetChild(i)->position().y);
    }
    float flameY() const { return l->FireRope->transform()->position().y; }
    // A finger anywhere on the sky.
    void TapSky() { w.Tap({540, 1200}); }
    int Logs(const std::string& s) {
        return (int)std::count_if(w.world().log().begin(), w.world().log().end(),
                                  [&](const LogLine& x) { return x.text == s; });
    }
    bool Gray() { return l->ObjsToDisable.front()->color == l->disableColor; }
};

// When the player fires, by how far the flame still is below the spray's path (the spray takes about 0.8 s).
struct Shot {
    const char* name;
    float belowCrossing;
    bool wins;
};

TEST(Level6, OnlyASprayFiredAheadOfTheFlameWins) {
    for (Shot s : {Shot{"at the start", 100, false}, Shot{"a little ahead", 0.55f, true},
                   Shot{"too late", -0.8f, false}}) {
        SCOPED_TRACE(s.name);
        Run6 r;
        ASSERT_GT(r.crossingY, -3);
        ASSERT_TRUE(r.w.RunUntil([&] { return r.flameY() >= r.crossingY - s.belowCrossing; }, 10));
        r.TapSky();
        EXPECT_FALSE(r.l->flag);
        r.w.Step(2.5f);
        float stoppedAt = r.flameY();
        r.Settle(10);  // well past the rope's 10 s: a stopped rope decides nothing more
        EXPECT_EQ(r.w.panel(), s.wins ? "win" : "fail");
        EXPECT_EQ(LevelWorld::Wins(), s.wins ? 1 : 0);
        EXPECT_EQ(LevelWorld::Fails(), s.wins ? 0 : 1);
        EXPECT_EQ(r.Logs("Safe Rescue"), s.wins ? 1 : 0);
        // A miss passes the wall and then the ground: one loss, not two.
        EXPECT_EQ(r.Logs("Wrong Rescue"), s.wins ? 0 : 1);
        EXPECT_EQ(r.Logs("Level Failded"), 0);
        EXPECT_EQ(r.Gray(), !s.wins);
        if (!s.wins) {
            EXPECT_FLOAT_EQ(r.flameY(), stoppedAt);
        }
    }
}

TEST(Level6, TheIdleRopeBurnsDownAtTenSeconds) {
    Run6 r;
    ASSERT_TRUE(UIManager::instance && UIManager::instance->TimerTxt);
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    r.w.Step(9.8f);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    r.w.Step(0.4f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.Logs("Level Failded"), 1);
    EXPECT_EQ(r.Logs("Wrong Rescue"), 1);
    EXPECT_TRUE(r.Gray());
    EXPECT_EQ(r.w.panel(), "none");
    r.w.Step(1.7f);
    EXPECT_EQ(r.w.panel(), "fail");
    // A tap now releases nothing.
    r.TapSky();
    EXPECT_FALSE(r.l->WaterSplash->activeSelf());
    // Water that meets the flame after the loss changes nothing.
    GameObject* water = r.l->WaterSplash.get();
    water->transform()->set_position(r.l->FireRope->transform()->position());
    water->SetActive(true);
    r.Settle();
    EXPECT_EQ(r.Logs("Safe Rescue"), 0);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

TEST(Level6, OneSingleFingerTapReleasesTheSpray) {
    Run6 r;
    auto& in = r.w.world().input();
    // Two fingers landing together release nothing, nor does either while the other stays down.
    in.FeedPointer(0, PointerAction::Down, {700, 1300});
    in.FeedPointer(1, PointerAction::Down, {300, 1300});
    r.w.Frames(3);
    in.FeedPointer(0, PointerAction::Up, {700, 1300});
    in.FeedPointer(1, PointerAction::Up, {300, 1300});
    r.w.Frame();
    EXPECT_TRUE(r.l->flag);
    EXPECT_FALSE(r.l->WaterSplash->activeSelf());
    // The first single tap fires; the next one fires nothing more.
    r.TapSky();
    EXPECT_FALSE(r.l->flag);
    ASSERT_TRUE(r.l->WaterSplash->activeSelf());
    Vector3 p = r.l->WaterSplash->transform()->position();
    r.TapSky();
    EXPECT_NE(r.l->WaterSplash->transform()->position().x, p.x);  // the same drop, flying on
    r.Settle();
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

}  // namespace
