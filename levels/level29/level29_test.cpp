// Level 29 through taps: the order judged 0.6 s after the last swap, a later swap putting the judgement off, an order
// finished too close to the zero lost, and a swap tap during a swap's jump ignored.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level29/level29.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level29Icecream;
using levels::Level29Order;
using levels::testing::LevelWorld;

namespace {

struct Run29 : LevelWorld {
    Level29Order* l = nullptr;
    explicit Run29(uint64_t seed = 1) : LevelWorld("Level29Order", {}, seed) {
        l = Context::get().FindObjectOfType<Level29Order>();
    }
    Level29Icecream* AtSlot(int slot) {
        for (auto& i : l->ices)
            if (i->index == slot) return i.get();
        return nullptr;
    }
    Level29Icecream* Wants(int slot) {
        for (auto& i : l->ices)
            if (i->orderIndex == slot) return i.get();
        return nullptr;
    }
    int OutOfOrder() {
        int n = 0;
        for (auto& i : l->ices) n += !i->InOrder();
        return n;
    }
    // One swap by two taps; returns on the frame the second tap swaps, so a test can time from the swap.
    void Swap(Level29Icecream* a, Level29Icecream* b) {
        Tap(a->gameObject());
        w.world().Tap(Screen(b->gameObject()));
        EXPECT_TRUE(w.RunUntil([&] { return l->swapInAir(); }, 1));
    }
    // Swaps until one swap is left (or breaks an order dealt complete); returns that last pair.
    std::pair<Level29Icecream*, Level29Icecream*> AllButOne() {
        if (OutOfOrder() == 0) {
            Swap(AtSlot(0), AtSlot(1));
            w.Step(0.55f);
        }
        while (OutOfOrder() > 2) {
            int s = 0;
            while (AtSlot(s)->InOrder()) ++s;
            Swap(AtSlot(s), Wants(s));
            w.Step(0.55f);
        }
        int s = 0;
        while (AtSlot(s)->InOrder()) ++s;
        return {AtSlot(s), Wants(s)};
    }
};

TEST(Level29, TheOrderIsJudgedSixTenthsOfASecondAfterTheLastSwap) {
    Run29 r;
    ASSERT_NE(r.l, nullptr);
    EXPECT_EQ(EventsManager::gameName, GameName::Scoops_of_Fun);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
    auto [a, b] = r.AllButOne();
    r.Swap(a, b);
    EXPECT_EQ(r.OutOfOrder(), 0);
    r.w.Step(0.5f);
    EXPECT_FALSE(r.l->decided());
    r.w.Step(0.15f);
    EXPECT_TRUE(r.l->decided());
    EXPECT_TRUE(r.w.world().Logged("Complete"));
    EXPECT_FALSE(FailTimer::inst->updateTime);
    for (auto& i : r.l->ices) EXPECT_FALSE(i->allowInput);
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

// The order is complete after the first swap, and a second swap as soon as it lands breaks it: only the second is
// judged, 0.6 s after it.
TEST(Level29, ASecondSwapPutsTheJudgementOff) {
    Run29 r;
    auto [a, b] = r.AllButOne();
    r.Swap(a, b);
    float swapped = Time::time();
    Level29Icecream *c = r.AtSlot(0), *d = r.AtSlot(1);
    r.Tap(c->gameObject());  // chosen while the first swap is in the air
    ASSERT_TRUE(r.l->swapInAir());
    ASSERT_TRUE(r.w.RunUntil([&] { return !r.l->swapInAir(); }, 1));
    r.w.world().Tap(LevelWorld::Screen(d->gameObject()));
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->selectedIces.empty(); }, 1));
    ASSERT_LT(Time::time() - swapped, 0.6f);
    r.w.Step(1.0f);
    EXPECT_FALSE(r.l->decided());
    r.Swap(c, d);
    r.w.Step(0.7f);
    EXPECT_TRUE(r.l->decided());
    r.Settle();
    EXPECT_EQ(LevelWorld::Wins(), 1);
}

TEST(Level29, AnOrderFinishedWithinTheLastSixTenthsIsLost) {
    Run29 r;
    auto [a, b] = r.AllButOne();
    FailTimer::inst->time = 0.3f;
    r.Swap(a, b);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_TRUE(r.w.world().Logged("Failed"));
}

TEST(Level29, TheCountdownLosesOnce) {
    Run29 r;
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    for (auto& i : r.l->ices) EXPECT_FALSE(i->allowInput);
}

TEST(Level29, ASwapTapDuringAJumpIsIgnoredAndTheScoopsLandOnTheirSlots) {
    Run29 r;
    Level29Icecream *a = r.AtSlot(0), *b = r.AtSlot(1), *c = r.AtSlot(2), *d = r.AtSlot(3);
    Vector3 pa = a->transform()->position(), pb = b->transform()->position();
    r.Swap(a, b);
    r.Tap(c->gameObject());
    r.Tap(d->gameObject());
    EXPECT_TRUE(r.l->swapInAir());
    ASSERT_EQ(r.l->selectedIces.size(), 1u);  // chosen, but the swap waits for the landing
    EXPECT_EQ(c->index, 2);
    EXPECT_EQ(d->index, 3);
    r.w.Step(0.6f);
    EXPECT_LT((a->transform()->position() - pb).magnitude(), 1e-4f);
    EXPECT_LT((b->transform()->position() - pa).magnitude(), 1e-4f);
    // Tapping the chosen scoop again swaps nothing.
    r.Tap(c->gameObject());
    EXPECT_EQ(r.l->selectedIces.size(), 1u);
    EXPECT_EQ(c->index, 2);
    r.Tap(d->gameObject());
    EXPECT_EQ(c->index, 3);
}

}  // namespace
