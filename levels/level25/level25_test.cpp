// Level 25 through held drags: every piece in its bin wins, a wrong bin loses at once and greys, the countdown loses
// without grey, a drop in the open stays, the bins change places between starts.
#include <gtest/gtest.h>

#include <set>

#include "levels/frame/level_testing.h"
#include "levels/level25/level25.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level25Bin;
using levels::Level25Manager;
using levels::Level25Trash;
using levels::testing::LevelWorld;

namespace {

// Plays the sorting level through simulated drags and checks what the player would end up with.
// Each test makes its own Run25, which starts the level from a seed and finds its manager; Into
// then drags a piece onto a bin's current position. Outcomes are read from the pieces and bins,
// from the countdown, and from the panel and the win and fail counts.
struct Run25 : LevelWorld {
    Level25Manager* m = nullptr;
    explicit Run25(uint64_t seed = 1) : LevelWorld("Level25Manager", {}, seed) {
        m = Context::get().FindObjectOfType<Level25Manager>();
    }
    // Bins are looked up by type because the start shuffles the list, so an index says nothing
    // about what a bin takes.
    Level25Bin* BinOf(Level25Bin::TrashType t) {
        for (auto& b : m->bins)
            if (b->type == t) return b.get();
        return nullptr;
    }
    // Gives the first bin of another type in the shuffled order, so which wrong bin a test uses
    // depends on the seed.
    Level25Bin* OtherBin(Level25Bin::TrashType t) {
        for (auto& b : m->bins)
            if (b->type != t) return b.get();
        return nullptr;
    }
    void Into(Level25Trash* t, Level25Bin* b) { DragAndRest(t->gameObject(), b->transform()->position()); }
};

TEST(Level25, EveryPieceInItsBinWinsOnce) {
    Run25 r;
    ASSERT_NE(r.m, nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 9);
    EXPECT_EQ(EventsManager::gameName, GameName::Garbage_Sort);
    EXPECT_EQ(EventsManager::gameType, GameType::Puzzle);
    for (auto& t : r.m->trashs) {
        // Checked before each drag, so on the last pass it also shows that all pieces but one are
        // not enough to win.
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
        r.Into(t.get(), r.BinOf(t->type));
        EXPECT_FALSE(t->gameObject()->activeSelf()) << t->gameObject()->name();
    }
    for (auto& b : r.m->bins) EXPECT_EQ(b->count, 3);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    // Lets the countdown's time pass after the win, to show that no loss is added to it.
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

// The last piece into the wrong bin: lost although every other piece is in place.
TEST(Level25, AWrongBinLosesAtOnceAndGreys) {
    Run25 r;
    auto& all = r.m->trashs;
    // Stops one short of the end: with nine pieces, 0 to 7 go into their own bins and the last is
    // kept for the wrong one.
    for (size_t i = 0; i + 1 < all.size(); ++i) r.Into(all[i].get(), r.BinOf(all[i]->type));
    Level25Trash* last = all.back().get();
    r.Into(last, r.OtherBin(last->type));
    EXPECT_TRUE(r.m->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_FALSE(last->gameObject()->activeSelf());
    for (auto& t : all) {
        EXPECT_FALSE(t->allowInput);
        EXPECT_EQ(t->spriteRenderer->color, r.m->GrayColor);
    }
    for (auto& b : r.m->bins) EXPECT_EQ(b->GetComponent<SpriteRenderer>()->color, r.m->GrayColor);
    // The loss waits 1.5 s before its panel, so after 1.2 s nothing may show yet.
    r.w.Step(1.2f);
    EXPECT_EQ(r.w.panel(), "none");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level25, TheCountdownLosesOnceWithoutGrey) {
    Run25 r;
    r.Into(r.m->trashs[0].get(), r.BinOf(r.m->trashs[0]->type));
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    // Piece 0 is already in its bin, so piece 1 stands for those left on the floor. The zero goes
    // straight to the manager's LevelFail; only a wrong drop, through FailTrash, also calls
    // ColorChangeFunc.
    EXPECT_NE(r.m->trashs[1]->spriteRenderer->color, r.m->GrayColor);
    for (auto& t : r.m->trashs) EXPECT_FALSE(t->allowInput);
}

TEST(Level25, AWrongBinJustBeforeTheZeroFailsOnce) {
    Run25 r;
    // About 0.4 s remains when the piece lands, so the 3 s step below would reach zero if the drop
    // had not stopped the countdown.
    FailTimer::inst->time = 1.4f;  // the drag takes about 1 s
    Level25Trash* t = r.m->trashs[0].get();
    r.Into(t, r.OtherBin(t->type));
    r.w.Step(3);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    // Time left above zero shows that the drop decided the loss, not the countdown.
    EXPECT_GT(FailTimer::inst->time, 0);
}

TEST(Level25, APieceLetGoOverNoBinStaysAndCanBeTakenAgain) {
    Run25 r;
    Level25Trash* t = r.m->trashs[2].get();
    // In the template's coordinates piece 2 starts at (-0.3, -0.6), so this spot is (0.3, -1.8).
    // The piece's box then reaches down to -2.5, clear of the bins, whose boxes end at -3.8.
    Vector3 open = t->transform()->position() + Vector3{0.6f, -1.2f, 0};
    r.DragAndRest(t->gameObject(), open);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    EXPECT_LT((t->transform()->position() - open).magnitude(), 0.1f);
    r.Into(t, r.BinOf(t->type));
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(r.BinOf(t->type)->count, 1);
}

TEST(Level25, TheBinsChangePlacesBetweenStarts) {
    std::set<std::string> orders;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Run25 r(seed);
        std::string order;
        for (size_t i = 0; i < r.m->bins.size(); ++i) {
            // Every bin must stand in the slot of its own index after the shuffle. Comparing x is
            // enough, since the slots share their height and depth.
            EXPECT_NEAR(r.m->bins[i]->transform()->localPosition().x, r.m->bins_tranform[i]->localPosition().x, 1e-4f);
            // The order becomes a string of type numbers, such as "201", so the set keeps one
            // entry for each different order.
            order += std::to_string(int(r.m->bins[i]->type));
        }
        orders.insert(order);
    }
    // Six seeds may repeat an order, so the test asks only for two different ones.
    EXPECT_GT(orders.size(), 1u);
}

}  // namespace
