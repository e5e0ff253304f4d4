// Level 15 through drags: idle to the end of the countdown wins, a spoon dragged down to the floor breaks the
// strawberry and loses a second later (also in the countdown's last two seconds), a release under a panel keeps the
// spoon as it was, and a panel freezes and hides the strawberry.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level15/level15.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::Level15;
using levels::SpoonDragLevel15;
using levels::testing::LevelWorld;

namespace {

struct Run15 : LevelWorld {
    Level15* level = nullptr;
    SpoonDragLevel15* spoon = nullptr;
    Rigidbody2D* berry = nullptr;
    Run15() : LevelWorld("Level15") {
        level = Context::get().FindObjectOfType<Level15>();
        spoon = Context::get().FindObjectOfType<SpoonDragLevel15>();
        if (!level || !spoon) {
            ADD_FAILURE() << "no Level15 or spoon";
            return;
        }
        berry = level->Strawbery->GetComponent<Rigidbody2D>();
    }
    Vector2 Handle() { return ScreenOf(spoon->transform()->position() + Vector3{-1.7f, -0.1f, 0}); }
    static Vector2 ScreenOf(Vector3 p) { return engine::testing::ShellWorld::ScreenOf(p); }
    // Presses the handle and drags the spoon down into the floor, holding it there.
    void DragIntoFloor() {
        auto& in = w.world().input();
        Vector2 a = Handle(), b = ScreenOf({-2.1f, -8.2f, 0});
        in.FeedPointer(0, PointerAction::Down, a);
        w.Frame();
        for (int i = 1; i <= 20; ++i) {
            in.FeedPointer(0, PointerAction::Move, a + (b - a) * (float(i) / 20));
            w.Frame();
        }
    }
    void Release() {
        w.world().input().FeedPointer(0, PointerAction::Up, ScreenOf({-2.1f, -8.2f, 0}));
        w.Frame();
    }
};

TEST(Level15, IdleToTheEndOfTheCountdownWinsOnce) {
    Run15 r;
    r.w.Step(28.5f);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    r.w.Step(2);
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(r.berry->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(r.level->CanvasOverlay->activeSelf());
    // A strawberry that reaches the floor after the win breaks nothing.
    r.level->Strawbery->transform()->set_position({0, -8.4f, 0});
    r.w.Step(1.5f);
    EXPECT_TRUE(r.level->Strawbery->activeSelf());
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level15, AStrawberryOnTheFloorBreaksAndLosesASecondLater) {
    // Also with the clock about to run out: the countdown stops at the break.
    for (float left : {30.f, 1.6f}) {
        SCOPED_TRACE(left);
        Run15 r;
        r.level->TimeLeft = left;
        r.DragIntoFloor();
        ASSERT_TRUE(r.w.RunUntil([&] { return r.level->decided(); }, 2));
        EXPECT_FALSE(r.level->Spoon->activeSelf());
        EXPECT_FALSE(r.level->Strawbery->activeSelf());
        EXPECT_TRUE(r.level->BrokenStrawbery->activeSelf());
        std::string shown = r.w.timerText();
        r.w.Step(0.8f);
        EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
        EXPECT_EQ(r.w.timerText(), shown);
        r.w.Step(0.4f);
        EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
        r.Release();
        r.Settle();
        EXPECT_EQ(r.w.panel(), "fail");
        EXPECT_EQ(LevelWorld::Fails(), 1);
        EXPECT_EQ(LevelWorld::Wins(), 0);
    }
}

TEST(Level15, TheSpoonFollowsTheDragAndStaysWhereItIsLetGo) {
    Run15 r;
    Vector3 from = r.spoon->transform()->position();
    r.DragAndRest(r.Handle(), r.Handle() + Vector2{0, 300}, 30, 20);
    Vector3 to = r.spoon->transform()->position();
    EXPECT_GT(to.y - from.y, 1.0f);
    EXPECT_EQ(r.spoon->rb->constraints(), RigidbodyConstraints2D::FreezeAll);
    r.w.Step(1);
    EXPECT_NEAR(r.spoon->transform()->position().y, to.y, 0.01f);
    EXPECT_TRUE(r.level->Strawbery->activeSelf());  // a slow lift keeps it in the bowl
}

TEST(Level15, APanelFreezesTheStrawberryAndAReleaseUnderItKeepsTheSpoonFree) {
    Run15 r;
    auto& in = r.w.world().input();
    Vector2 a = r.Handle();
    in.FeedPointer(0, PointerAction::Down, a);
    r.w.Frame();
    in.FeedPointer(0, PointerAction::Move, a + Vector2{0, 20});
    r.w.Frame();
    EXPECT_TRUE(r.spoon->isDragging);
    GameManager::Instance().isUIPanelOn = true;
    r.w.Frame();
    EXPECT_EQ(r.berry->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(r.level->Strawbery->GetComponent<SpriteRenderer>()->enabled());
    in.FeedPointer(0, PointerAction::Up, a + Vector2{0, 20});
    r.w.Frame();
    EXPECT_TRUE(r.spoon->isDragging);
    EXPECT_EQ(r.spoon->rb->constraints(), RigidbodyConstraints2D::FreezeRotation);
    GameManager::Instance().isUIPanelOn = false;
    r.w.Frame();
    EXPECT_EQ(r.berry->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(r.level->Strawbery->GetComponent<SpriteRenderer>()->enabled());
}

}  // namespace
