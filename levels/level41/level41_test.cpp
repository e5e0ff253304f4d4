// Level 41 through drags: the fruits in the recipe's order win once; a fruit out of order loses after its juice
// still pours; fruits arriving while one is juiced are each judged on their own; the hint shows once; the recipe
// card clear of the juicer.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level41/level41.h"
#include "platform/audio/audio.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"

using namespace engine;
using engine::testing::ShellWorld;
using levels::Level41Fruit;
using levels::Level41Juicer;
using levels::testing::LevelWorld;

namespace {

struct Run41 : LevelWorld {
    Level41Juicer* j = nullptr;
    explicit Run41(bool hintSeen = true)
        : LevelWorld("Level41Juicer", [hintSeen] {
              if (hintSeen) Prefs::SetInt("Tutorial02", 1);
          }) {
        j = Context::get().FindObjectOfType<Level41Juicer>();
        if (!j) ADD_FAILURE() << "no Level41Juicer";
    }
    Level41Fruit* fruit(int index) { return j->fruitsInOrder.at((size_t)index).get(); }
    Vector3 machine() { return j->transform()->position() + Vector3{0, 3, 0}; }
    // Drags the fruit onto the machine; quick when the next fruit should follow while this one is juiced.
    void Feed(int index, bool quick = false) {
        DragAndRest(LevelWorld::Screen(fruit(index)->transform()), ShellWorld::ScreenOf(machine()), quick ? 8 : 20,
                    quick ? 10 : 40);
    }
    int DropsShown() const {
        int n = 0;
        for (auto& d : j->juicelist)
            if (d && d->activeSelf()) ++n;
        return n;
    }
    std::vector<int> JudgedOrder() {
        std::vector<int> v;
        for (const LogLine& l : w.world().log())
            if (l.text.size() > 12 && l.text.ends_with(" fruit.index")) v.push_back(std::stoi(l.text));
        return v;
    }
    float JugY() { return j->LiquidInJug->transform()->localPosition().y; }
};

TEST(Level41, TheRecipeCardStaysOffTheJuicer) {
    Run41 r;
    GameObject *card = GameObject::Find("Recipe"), *hopper = GameObject::Find("Hopper");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(hopper, nullptr);
    EXPECT_GT(card->GetComponent<SpriteRenderer>()->bounds().min().y,
              hopper->GetComponent<SpriteRenderer>()->bounds().max().y + 0.1f);
}

TEST(Level41, TheFruitsInTheRecipesOrderWinOnce) {
    Run41 r;
    EXPECT_EQ(r.j->juicelist.size(), 30u);
    EXPECT_EQ(r.DropsShown(), 0);
    for (int i = 0; i < 3; ++i) {
        r.Feed(i);
        ASSERT_TRUE(r.w.RunUntil([&] { return r.j->juicedFruits() == i + 1; }, 2)) << i;
        EXPECT_EQ(r.j->mesh->material()->GetColor("_Color"), r.fruit(i)->color);
        EXPECT_FALSE(r.fruit(i)->gameObject()->activeSelf());
        if (i < 2) {
            ASSERT_TRUE(r.w.RunUntil([&] { return !r.j->isJuicing; }, 2));
            r.w.Step(1.5f);
            EXPECT_NEAR(r.JugY(), r.j->LiquidPositions[(size_t)i], 1e-3f);
        }
    }
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    r.Settle();
    EXPECT_EQ(r.j->counter, 30);
    EXPECT_FALSE(r.j->mesh->gameObject()->activeSelf());
    EXPECT_FALSE(r.j->source1->isPlaying());
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level41, AFruitOutOfOrderLosesAfterItsJuicePours) {
    Run41 r;
    r.Feed(0);
    ASSERT_TRUE(r.w.RunUntil([&] { return !r.j->isJuicing && r.j->juicedFruits() == 1; }, 3));
    r.Feed(2);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.j->juicedFruits() == 2; }, 2));
    EXPECT_TRUE(r.w.world().Logged("in else fail"));
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    // In the half second before the loss the drops still fall and the jug still fills.
    r.w.Step(0.4f);
    EXPECT_GT(r.DropsShown() + r.j->counter, 10);
    EXPECT_GT(r.j->counter, 10);
    r.w.Step(0.2f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.fruit(1)->isUpdating);
    r.Settle();
    EXPECT_NEAR(r.JugY(), r.j->LiquidPositions[1], 1e-3f);
    // The remaining fruit can no longer be dragged in.
    r.Feed(1);
    EXPECT_TRUE(r.fruit(1)->gameObject()->activeSelf());
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level41, FruitsArrivingWhileOneIsJuicedAreEachJudgedOnTheirOwn) {
    // The second fruit waits for the first; a third arriving meanwhile must not be judged in its place.
    Run41 r;
    r.Feed(0, true);
    r.Feed(1, true);
    r.Feed(2, true);
    EXPECT_LT(r.j->juicedFruits(), 3);  // all three were in before the last one was judged
    ASSERT_TRUE(r.w.RunUntil([&] { return r.j->juicedFruits() == 3; }, 4));
    EXPECT_EQ(r.JudgedOrder(), (std::vector<int>{0, 1, 2}));
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level41, AFruitLetGoBesideTheMachineGoesBack) {
    Run41 r;
    Vector3 start = r.fruit(0)->transform()->position();
    r.DragAndRest(LevelWorld::Screen(r.fruit(0)->transform()), ShellWorld::ScreenOf(start + Vector3{-3, 2, 0}));
    EXPECT_NEAR((r.fruit(0)->transform()->position() - start).magnitude(), 0, 1e-3f);
    EXPECT_TRUE(r.fruit(0)->isUpdating);
    EXPECT_EQ(r.j->juicedFruits(), 0);
}

TEST(Level41, TheHintShowsOnTheFirstVisitOnlyAndTheFirstTouchHidesIt) {
    {
        Run41 r(false);
        EXPECT_TRUE(r.j->tutorial->activeSelf());
        EXPECT_EQ(Prefs::GetInt("Tutorial02", 0), 1);
        r.w.Tap({100, 300});  // anywhere
        EXPECT_FALSE(r.j->tutorial->activeSelf());
    }
    Run41 again(true);
    EXPECT_FALSE(again.j->tutorial->activeSelf());
}

TEST(Level41, TheCountdownsEndLosesOnce) {
    Run41 r;
    r.RunOutClock();
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.fruit(0)->isUpdating);
    EXPECT_FALSE(r.j->mesh->gameObject()->activeSelf());
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

}  // namespace
