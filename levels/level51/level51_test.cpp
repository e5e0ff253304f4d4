// Level 51 through a finger sliding the nest under the seeded eggs: the stage's eggs win and move "Lvl51Index"
// on (wrapping after the last stage), the stage's countdown loses keeping the key, and an egg caught after the
// time out neither counts nor moves the key.
#include <gtest/gtest.h>

#include <optional>

#include "levels/frame/level_testing.h"
#include "levels/level51/level51.h"
#include "platform/render/animator.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::Level51Duck;
using levels::Level51Egg;
using levels::Level51Nest;
using levels::testing::LevelWorld;

namespace {

struct Run51 : LevelWorld {
    Level51Duck* duck = nullptr;
    Level51Nest* nest = nullptr;
    explicit Run51(int key = -1)
        : LevelWorld("Level51Duck", [key] {
              // A key below 0 writes no preference, so the level starts as it would with none
              // saved.
              if (key >= 0) Prefs::SetInt("Lvl51Index", key);
          }) {
        duck = Context::get().FindObjectOfType<Level51Duck>();
        nest = Context::get().FindObjectOfType<Level51Nest>();
        if (!duck || !nest) ADD_FAILURE() << "no duck or nest";
    }
    int Stage() { return duck->Lvl51Index(); }
    // The x of the lowest egg still above the nest.
    std::optional<float> Falling() {
        std::optional<float> x;
        // Starting above any height in the level lets the first egg over the nest win the
        // comparison. With no egg there, the optional stays empty and the finger gets no target.
        float lowest = 1e9f, ny = nest->transform()->position().y;
        for (Level51Egg* e : Context::get().FindObjectsOfType<Level51Egg>()) {
            Vector3 p = e->transform()->position();
            // The comma joins both assignments under the one condition, so x belongs to the egg
            // that set lowest. With the nest at -6.6 and eggs at 2 and -3, the egg at -3 is
            // chosen; one already under the nest is passed over.
            if (p.y > ny && p.y < lowest) lowest = p.y, x = p.x;
        }
        return x;
    }
    bool Chase(const std::function<bool()>& done, float timeout) {
        // The target is passed as a callback instead of a fixed x, so once an egg drops past the
        // nest the next lowest takes its place.
        return levels::testing::SlideFinger(w, nest->startPos.y, [&] { return Falling(); }, done, timeout);
    }
    // An egg laid straight over the nest.
    Level51Egg* EggOverNest() {
        GameObject* go = Instantiate(duck->egg, nest->transform()->position() + Vector3{0, 2, 0}, Quaternion::identity());
        auto* e = go->GetComponent<Level51Egg>();
        // BuildEgg leaves the nest unset, so an egg made by hand has to be given one here.
        e->nest = nest;
        return e;
    }
};

TEST(Level51, TheStagesEggsWinAndMoveTheKeyOn) {
    struct Case {
        int key, stage, eggs, next;
    };
    // Egg counts follow the template's totalApples of 5, 7 and 9. The unset key must act as stage
    // 0 and move on to 1, while key 2 is the last stage and must wrap to 0.
    for (Case c : {Case{-1, 0, 5, 1}, Case{1, 1, 7, 2}, Case{2, 2, 9, 0}}) {
        SCOPED_TRACE(c.key);
        Run51 r(c.key);
        ASSERT_EQ(r.Stage(), c.stage);
        EXPECT_EQ(EventsManager::gameName, GameName::Egg_Hunt);
        EXPECT_EQ(r.duck->main_spr->sprite, r.duck->main_sp[size_t(c.stage)]);
        EXPECT_EQ(r.nest->text->text, "Collect Eggs: " + std::to_string(c.eggs));
        // A time out also makes the level decided, so reaching this point does not yet prove a
        // win. The egg count, panel and win tally below do that.
        ASSERT_TRUE(r.Chase([&] { return r.duck->decided(); }, 25));
        EXPECT_EQ(r.nest->eggCount, c.eggs);
        // The label shows the eggs still wanted, not those caught: in the first case it goes from
        // 5 to 0 while eggCount goes from 0 to 5.
        EXPECT_EQ(r.nest->text->text, "Collect Eggs: 0");
        EXPECT_FALSE(r.duck->isUpdating);
        EXPECT_FALSE(r.nest->isUpdating);
        EXPECT_FALSE(r.duck->animator->enabled());
        r.Settle();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_EQ(Prefs::GetInt("Lvl51Index", 0), c.next);
    }
}

TEST(Level51, TheStagesCountdownLosesKeepingTheKey) {
    Run51 r(1);
    r.nest->transform()->set_position({4.2f, r.nest->startPos.y, 0});  // out of the duck's way
    float secs = r.duck->_time[1];
    // The template gives stage 1 20 seconds, so this stops at 19.5, still undecided, and the next
    // step reaches 20.1, just past the end.
    r.w.Step(secs - 0.5f);
    EXPECT_EQ(r.w.panel(), "none");
    r.w.Step(0.6f);
    EXPECT_FALSE(r.duck->updateTime);
    // The countdown runs in the stage's own _time entry and must stop at exactly 0, not a little
    // below it.
    EXPECT_EQ(r.duck->_time[1], 0);
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Prefs::GetInt("Lvl51Index", 0), 1);
}

TEST(Level51, AnEggCaughtAfterTheTimeOutNeitherCountsNorMovesTheKey) {
    Run51 r;
    r.nest->totalApples[0] = 1;  // one catch would finish the stage
    r.nest->transform()->set_position({4.2f, r.nest->startPos.y, 0});
    // No key was seeded, so entry 0 of both lists belongs to the running stage. A tenth of a
    // second is left and the next step of 0.2 uses it up.
    r.duck->_time[0] = 0.1f;
    r.w.Step(0.2f);
    ASSERT_TRUE(r.duck->decided());
    Level51Egg* egg = r.EggOverNest();
    // The egg starts 2 above the nest, and the ground trigger's top lies 1.8 below it (-9.0 + 0.6
    // = -8.4 against -6.6), so this step has to cover a fall of nearly 3.8 units through the
    // nest's mouth.
    r.w.Step(1.5f);
    EXPECT_EQ(r.nest->eggCount, 0);
    EXPECT_EQ(r.nest->totalApples[0], 1);
    EXPECT_FALSE(egg->gameObject()->activeSelf());  // it fell through to the ground
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Prefs::GetInt("Lvl51Index", 0), 0);
}

TEST(Level51, TheDuckWalksLeftFirstThenTurnsAtTheEnd) {
    Run51 r;
    float x0 = r.duck->startPos.x;
    r.w.Step(0.5f);
    EXPECT_LT(r.duck->transform()->position().x, x0);
    // A negative x scale marks the turn. The left end is 3.6 away at speed 2.6, about 1.4 seconds
    // from the start, so the limit leaves ample room.
    ASSERT_TRUE(r.w.RunUntil([&] { return r.duck->transform()->localScale().x < 0; }, 3));
    EXPECT_NEAR(r.duck->transform()->position().x, x0 - r.duck->xRange, 0.01f);
    // Both ends are measured from the starting x, not from the turning point; from 0 the bird
    // walks between -3.6 and 3.6.
    EXPECT_FLOAT_EQ(r.duck->targetPos.x, x0 + r.duck->xRange);
}

}  // namespace

namespace {

TEST(Level51, APanelHoldsTheDuckAndTheCountdown) {
    Run51 r;
    r.w.Step(0.5f);
    GameManager::Instance().isUIPanelOn = true;
    // These values are read after the panel flag is set, so they can be compared exactly: a held
    // level may not advance by even one frame.
    float left = r.duck->_time[0], x = r.duck->transform()->position().x;
    size_t eggs = Context::get().FindObjectsOfType<Level51Egg>().size();
    r.w.Step(3);
    EXPECT_EQ(r.duck->_time[0], left);
    EXPECT_EQ(r.duck->transform()->position().x, x);
    EXPECT_EQ(Context::get().FindObjectsOfType<Level51Egg>().size(), eggs);
    GameManager::Instance().isUIPanelOn = false;
    r.w.Step(0.5f);
    // Time must run again once the panel is gone, which tells a pause from a countdown that has
    // stopped for good.
    EXPECT_LT(r.duck->_time[0], left);
}

}  // namespace
