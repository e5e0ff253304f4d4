// Level 52 through drags: swapping the upper wings home wins, a release over the other kind goes back, the countdown
// loses; the title clear of the meadow.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level52/level52.h"
#include "platform/physics2d/physics2d.h"

using namespace engine;
using levels::Level52;
using levels::Level52DragDrop;
using levels::testing::LevelWorld;

namespace {

struct Run52 : LevelWorld {
    Level52* l = nullptr;
    Run52() : LevelWorld("Level52") { l = Context::get().FindObjectOfType<Level52>(); }
    Level52DragDrop* Top(int i) { return l->TopParts.at((size_t)i)->GetComponent<Level52DragDrop>(); }
    Level52DragDrop* Bottom(int i) { return l->BottomParts.at((size_t)i)->GetComponent<Level52DragDrop>(); }
    static float Apart(Level52DragDrop* a, Level52DragDrop* b) {
        Vector3 d = a->transform()->position() - b->transform()->position();
        return Vector2(d.x, d.y).magnitude();
    }
    // The upper wings that sit on butterfly i's lower wings.
    Level52DragDrop* TopOn(int i) {
        for (int k = 0; k < 6; ++k)
            if (Apart(Top(k), Bottom(i)) < 0.1f) return Top(k);
        return nullptr;
    }
    // Held by the wings: the upper wings above their centre, the lower ones below it.
    static Vector3 Grip(Level52DragDrop* p) {
        bool top = p->partType == levels::Level52ButterflyPart::PartType::Top;
        return p->transform()->position() + Vector3{0, top ? 1.0f : -0.8f, 0};
    }
    void Onto(Level52DragDrop* a, Level52DragDrop* b) {
        DragAndRest(engine::testing::ShellWorld::ScreenOf(Grip(a)), engine::testing::ShellWorld::ScreenOf(Grip(b)));
    }
};

TEST(Level52, TheTitleStaysOffTheMeadow) {
    Run52 r;
    EXPECT_EQ(levels::testing::HintMeets("Meadow"), "");
}

TEST(Level52, SwappingEveryUpperWingHomeWinsAfterHalfASecond) {
    Run52 r;
    ASSERT_NE(r.l, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_GT(Run52::Apart(r.Top(i), r.Bottom(i)), 1.0f) << i;
    for (int i = 0; i < 6; ++i) {
        Level52DragDrop* there = r.TopOn(i);
        ASSERT_NE(there, nullptr) << i;
        if (there == r.Top(i)) continue;
        EXPECT_FALSE(r.l->decided());
        Vector3 a = r.Top(i)->transform()->position(), b = there->transform()->position();
        auto attachedA = r.Top(i)->attachedPart.get(), attachedB = there->attachedPart.get();
        r.Onto(r.Top(i), there);
        EXPECT_LT((r.Top(i)->transform()->position() - b).magnitude(), 1e-4f) << i;
        EXPECT_LT((there->transform()->position() - a).magnitude(), 1e-4f) << i;
        EXPECT_EQ(r.Top(i)->attachedPart.get(), attachedB);
        EXPECT_EQ(there->attachedPart.get(), attachedA);
    }
    EXPECT_TRUE(r.l->CheckCompletion());
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(r.l->countdownRunning());
    EXPECT_EQ(LevelWorld::Wins(), 0);  // the panel call comes 0.5 s later
    r.w.Step(0.6f);
    EXPECT_EQ(LevelWorld::Wins(), 1);
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level52, AHalfLetGoOverTheOtherKindGoesBack) {
    Run52 r;
    Level52DragDrop* b = r.Bottom(0);
    Vector3 home = b->transform()->position();
    // Over another butterfly's upper wings, clear of its lower ones.
    r.DragAndRest(engine::testing::ShellWorld::ScreenOf(Run52::Grip(b)),
                  engine::testing::ShellWorld::ScreenOf(r.Bottom(3)->transform()->position() + Vector3{0, 0.9f, 0}));
    EXPECT_EQ(b->transform()->position(), home);
    EXPECT_FALSE(b->isDragging);
    for (auto& t : r.l->TopParts) EXPECT_TRUE(t->GetComponent<Collider2D>()->enabled());
    EXPECT_FALSE(r.l->decided());
}

TEST(Level52, TheCountdownLosesOnce) {
    Run52 r;
    r.Onto(r.Top(0), r.TopOn(0));
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    // The halves are held once the level is lost.
    Vector3 before = r.Top(1)->transform()->position();
    r.Onto(r.Top(1), r.TopOn(1));
    EXPECT_EQ(r.Top(1)->transform()->position(), before);
}

}  // namespace
