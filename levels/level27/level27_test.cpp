// Level 27 through held drags: fruits onto their plates win, a plate of another colour takes nothing, the countdown
// loses, and a plate that wants no fruit counts as full.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level27/level27.h"
#include "platform/render/camera.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level27Fruit;
using levels::Level27Manager;
using levels::Level27Plate;
using levels::testing::LevelWorld;
using ColorType = Level27Plate::ColorType;

namespace {

// Plays the fruit level through simulated drags: a plate is found by colour, and a fruit is
// dragged to it with the finger held lower than the plate. The tests then read the plate's count,
// the fruit's state and the final panel. Run27 starts the normal level, while the last test
// registers a changed copy of the template and starts that in a ShellWorld of its own.
Level27Plate* PlateOf(Level27Manager* m, ColorType c, bool same = true) {
    // With same set to false the comparison flips, and the first plate of any other colour is
    // returned.
    for (auto& p : m->plates)
        if ((p->color == c) == same) return p.get();
    return nullptr;
}

// The fruit rides 1 above the finger: the finger goes 1 below the plate's centre.
void OntoPlate(LevelWorld& r, Level27Fruit* f, Level27Plate* p) {
    r.DragAndRest(f->gameObject(), p->transform()->position() + Vector3{0, -1, 0});
}

struct Run27 : LevelWorld {
    Level27Manager* m = nullptr;
    Run27() : LevelWorld("Level27Manager") { m = Context::get().FindObjectOfType<Level27Manager>(); }
};

TEST(Level27, EveryFruitOnItsPlateWinsOnce) {
    Run27 r;
    ASSERT_NE(r.m, nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10);
    for (auto& f : r.m->fruits) {
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
        Level27Plate* p = PlateOf(r.m, f->color);
        // Read before the drag, because the count before a fruit lands is also the index of the
        // place it will take: with one fruit on the plate, the next goes to positions[1].
        int n = p->placeCount;
        OntoPlate(r, f.get(), p);
        ASSERT_EQ(p->placeCount, n + 1) << f->gameObject()->name();
        EXPECT_FALSE(f->allowInput);
        // Layer 2 is the ignore-raycast layer that the plate puts a taken fruit on.
        EXPECT_EQ(f->gameObject()->layer(), 2);
        EXPECT_LT((f->transform()->position() - p->positions.at((size_t)n)->position()).magnitude(), 1e-4f);
    }
    for (auto& p : r.m->plates) EXPECT_TRUE(p->isFull);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level27, AFruitOnAPlateOfAnotherColourStaysFreeAndLosesNothing) {
    Run27 r;
    Level27Fruit* f = r.m->fruits[0].get();
    Level27Plate* wrong = PlateOf(r.m, f->color, false);
    OntoPlate(r, f, wrong);
    EXPECT_EQ(wrong->placeCount, 0);
    EXPECT_TRUE(f->allowInput);
    EXPECT_FALSE(r.m->decided());
    // Gives the 0.3 s shake of the refused fruit time to end before it is picked up again.
    r.w.Step(0.5f);
    OntoPlate(r, f, PlateOf(r.m, f->color));
    EXPECT_EQ(PlateOf(r.m, f->color)->placeCount, 1);
}

TEST(Level27, TheCountdownLosesOnce) {
    Run27 r;
    // One fruit is placed first, so the loss is tested on a table that is partly filled.
    OntoPlate(r, r.m->fruits[0].get(), PlateOf(r.m, r.m->fruits[0]->color));
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// The same table without its blue fruits: the blue plate wants nothing and must not hold the win back.
void AddNoBlue(Registry& r) {
    // A private registry is filled only to get at the normal builder. The lambda below keeps its
    // own copy of that builder, since this registry is gone by the time the level is built.
    Registry full;
    levels::register_templates(full);
    auto build = full.Find("gameLevels/Level27Manager")->build;
    r.Add("gameLevels/Level27NoBlue", [build](Transform* parent) {
        GameObject* root = build(parent);
        auto* m = root->GetComponent<Level27Manager>();
        for (auto& p : m->plates) {
            if (p->color != ColorType::Blue) continue;
            // The fruits are hidden before the list is cleared, as the list is what leads to them
            // here.
            for (auto& f : p->typeFruits) f->gameObject()->SetActive(false);
            // This has to happen before the plate's Start, which sets isFull from whether the list
            // is empty. Cleared later, the plate would stay not full and CheckPlates would never
            // reach the win.
            p->typeFruits.clear();
        }
        // Takes the hidden fruits out of the manager's list too, so the test's loop does not try
        // to drag them.
        std::erase_if(m->fruits, [](auto& f) { return f->color == ColorType::Blue; });
        return root;
    });
}

TEST(Level27, APlateThatWantsNoFruitCountsAsFull) {
    // Both registrations are needed: the shell's usual templates and the changed level on top of
    // them.
    engine::testing::ShellWorld w({&levels::register_templates, &AddNoBlue});
    w.SetMenu({engine::testing::ShellWorld::Row("Level27NoBlue", 0)});
    w.Start("Level27NoBlue");
    auto* m = Context::get().FindObjectOfType<Level27Manager>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(PlateOf(m, ColorType::Blue)->isFull);
    for (auto& f : m->fruits) {
        // As in OntoPlate, the finger aims 1 below the centre because the fruit rides 1 above it,
        // and the plate tests the fruit's position, not the finger's.
        Vector3 onto = PlateOf(m, f->color)->transform()->position() + Vector3{0, -1, 0};
        levels::testing::DragAndRest(w, LevelWorld::Screen(f->gameObject()), engine::testing::ShellWorld::ScreenOf(onto));
    }
    // Every fruit left is on its plate, so the win shows that the empty blue plate did not block
    // it.
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    w.Step(3);
    EXPECT_EQ(w.panel(), "win");
}

}  // namespace
