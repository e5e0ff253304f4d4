// Touch phases from raw events and scripted gestures, and the mouse view of finger 0.
#include <gtest/gtest.h>

#include "platform/input/input.h"

using namespace engine;

namespace {
// Feeds scripted gestures, raw pointer events and key changes into InputSystem, runs the context
// one sixtieth of a second at a time, and reads the outcome through the static Input queries.
// Events go in before a Step and are checked after it, because phases and key edges last a single
// frame.
struct InputTest : ::testing::Test {
    Context ctx;
    InputSystem& in = ctx.GetSystem<InputSystem>();
    void Step() { ctx.Frame(1.f / 60); }
};
}  // namespace

TEST_F(InputTest, TapGivesBeganThenEnded) {
    in.Tap({100, 200});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    std::vector<TouchPhase> seen;
    // Ten frames bound the wait. The count is tested again after Step because the touch can vanish
    // during it.
    for (int i = 0; i < 10 && Input::touchCount(); ++i) {
        Step();
        if (Input::touchCount()) seen.push_back(Input::GetTouch(0).phase);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, DragMovesAlongTheLineAndEndsAtTheTarget) {
    in.Drag({0, 0}, {600, 0}, 0.5f);
    Vector2 last{};
    bool moved = false, ended = false;
    // Sixty steps make one second, twice the 0.5 s the drag takes, so its end falls inside the
    // loop.
    for (int i = 0; i < 60; ++i) {
        Step();
        if (!Input::touchCount()) continue;
        Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Moved) {
            moved = true;
            EXPECT_GE(t.position.x, last.x);
            EXPECT_NEAR(t.deltaPosition.x, t.position.x - last.x, 1e-3);
        }
        if (t.phase == TouchPhase::Ended) {
            ended = true;
            EXPECT_NEAR(t.position.x, 600, 1e-3);
        }
        // Has to follow the checks above, which compare this frame with the previous one.
        last = t.position;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(ended);
}

TEST_F(InputTest, TwoFingersAndClaims) {
    // A hold of 0.2 s is about 12 frames, so both fingers are still down after the second Step.
    in.Hold({10, 10}, 0.2f, 0);
    in.Hold({500, 500}, 0.2f, 1);
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    in.Claim(1);
    EXPECT_TRUE(in.IsClaimed(1));
    EXPECT_FALSE(in.IsClaimed(0));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, RawDownAndUpInOneFrameStillShowBegan) {
    // Both events arrive before one frame, so the release has to wait: Began shows first, Ended a
    // frame later.
    in.FeedPointer(0, PointerAction::Down, {5, 5});
    in.FeedPointer(0, PointerAction::Up, {5, 5});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, Keys) {
    in.FeedKey(KeyCode::A, true);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    in.FeedKey(KeyCode::A, false);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}
