// Level 31 through taps and the real physics step: the slab first, then the side blocks and the cap, stands and
// wins 2 s after the last tap; a side block first tips off the pillar into the sea and loses once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/frame/level_testing.h"
#include "levels/level31/level31.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level31Ice;
using levels::Level31Trigger;
using levels::testing::LevelWorld;

namespace {

struct Run31 : LevelWorld {
    Level31Trigger* judge = nullptr;
    Run31() : LevelWorld("Level31Trigger") {
        judge = Context::get().FindObjectOfType<Level31Trigger>();
        if (!judge) ADD_FAILURE() << "no Level31Trigger";
    }
    Level31Ice* Block(const std::string& name) {
        for (auto& i : judge->ices)
            if (i->gameObject()->name() == name) return i.get();
        ADD_FAILURE() << "no block " << name;
        return nullptr;
    }
    void TapBlock(const std::string& name, float wait = 1) {
        // The block's centre, where it hangs or lies now.
        Tap(Block(name)->gameObject());
        w.Step(wait);
    }
    bool AllStill() {
        for (auto& i : judge->ices)
            if (i->rb->bodyType() != RigidbodyType2D::Kinematic || i->allowInput) return false;
        return true;
    }
    bool Gray() { return judge->ices.front()->GetComponent<SpriteRenderer>()->color == judge->GrayColor; }
};

TEST(Level31, TheSlabFirstBuildsATowerThatWinsTwoSecondsAfterTheLastTap) {
    using Order = std::vector<std::string>;
    for (const Order& order : {Order{"Slab", "RightBlock", "LeftBlock", "Cap"}, Order{"Slab", "Cap", "LeftBlock", "RightBlock"}}) {
        SCOPED_TRACE(order[1]);
        Run31 r;
        for (size_t i = 0; i < order.size(); ++i) {
            r.TapBlock(order[i], i + 1 < order.size() ? 1.0f : 0);
            EXPECT_TRUE(r.Block(order[i])->isDropped);
            EXPECT_FALSE(r.Block(order[i])->col->isTrigger());
        }
        r.w.Step(1.7f);
        // Each block sounded its first landing, on the pillar or on another block.
        for (auto& i : r.judge->ices) EXPECT_TRUE(i->onceSound) << i->gameObject()->name();
        EXPECT_EQ(LevelWorld::Wins(), 0);
        EXPECT_FALSE(r.judge->isEnd);
        r.w.Step(0.4f);
        EXPECT_TRUE(r.judge->isEnd);
        EXPECT_TRUE(r.AllStill());
        EXPECT_FALSE(FailTimer::inst->updateTime);
        r.Settle();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_FALSE(r.Gray());
        // A block that reaches the water after the win changes nothing.
        Level31Ice* cap = r.Block("Cap");
        cap->transform()->set_position(r.judge->transform()->position());
        r.Settle(2);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_EQ(r.w.panel(), "win");
    }
}

TEST(Level31, ASideBlockFirstTipsIntoTheSeaAndLosesOnce) {
    Run31 r;
    r.TapBlock("RightBlock", 1.0f);
    // The slab tapped once the side block has tipped past it: the loss comes once, and the slab stops in the air.
    r.TapBlock("Slab", 1.5f);
    EXPECT_TRUE(r.judge->isEnd);
    EXPECT_LT(r.Block("RightBlock")->transform()->position().y, -5.0f);
    EXPECT_TRUE(r.AllStill());
    EXPECT_TRUE(r.Gray());
    r.TapBlock("LeftBlock", 0.2f);
    EXPECT_FALSE(r.Block("LeftBlock")->isDropped);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level31, EveryTapRestartsTheWait) {
    Run31 r;
    for (const char* b : {"Slab", "RightBlock", "LeftBlock", "Cap"}) r.TapBlock(b);
    r.w.Step(0.3f);  // 1.3 s after the cap
    r.TapBlock("Slab", 1.4f);  // a dropped block tapped again
    EXPECT_FALSE(r.judge->isEnd);
    r.w.Step(0.7f);
    EXPECT_TRUE(r.judge->isEnd);
    r.Settle();
    EXPECT_EQ(LevelWorld::Wins(), 1);
}

TEST(Level31, TheCountdownLosesOnceAndAnUndroppedBlockNeverWins) {
    Run31 r;
    r.TapBlock("Slab");
    r.TapBlock("RightBlock");
    r.RunOutClock();
    EXPECT_TRUE(r.judge->isEnd);
    EXPECT_TRUE(r.Gray());
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
