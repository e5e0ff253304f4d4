// Squid candy break through drags of the needle: breaking every piece wins and moves the stored choice on,
// touching the shape fails, locked candies come only with their own reward, and jolts never stack.
#include "games/action/squid_candy/squid_candy.h"

#include <cmath>

#include <gtest/gtest.h>

#include "games/action/squid_candy/register.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Starts the break game in a shell world and keeps raw pointers to its controller and needle. They
// belong to the scene running when the constructor ended, so a test that starts the scene again
// has to fetch what it still needs.
struct BreakRun {
    ShellWorld sw{{squid_candy::register_templates}};
    SquidDestructionGameController* game = nullptr;
    NeedleDrag2* needle = nullptr;
    // The hook runs after the shell world exists and before the scene starts, so the prefs it
    // writes are already stored when the game reads them.
    explicit BreakRun(std::function<void()> before = {}) {
        if (before) before();
        sw.SetMenu({ShellWorld::Row("SquidDestructionGameController", 0)});
        sw.Start("SquidDestructionGameController");
        sw.Frames(2);
        game = SquidDestructionGameController::instance.get();
        needle = FindObjectOfType<NeedleDrag2>();
    }
    Vector3 centre() const { return game->spanwMidPOint->position(); }
    // The finger point that puts the needle's tip on a world point.
    Vector2 FingerFor(Vector3 tip) const { return ShellWorld::ScreenOf(tip - needle->offset); }
    Vector3 OnRing(float r, float a) const { return centre() + Vector3{r * std::cos(a), r * std::sin(a), 0}; }
    // Scratches once round the ring at radius r, in short strokes.
    void RoundTheRing(float r, int strokes = 36) {
        // Stops early once the game is done. With 36 strokes each covers 10 degrees, about 0.61
        // units at radius 3.5, so the path keeps close to the ring instead of cutting across it.
        for (int i = 0; i < strokes && !game->isDone; ++i) {
            float a0 = 2 * 3.14159265f * (float)i / (float)strokes, a1 = 2 * 3.14159265f * (float)(i + 1) / (float)strokes;
            sw.Drag(FingerFor(OnRing(r, a0)), FingerFor(OnRing(r, a1)), 0.06f);
        }
    }
    // Counts active P_1 children alone, since the same parent also holds the shape, tagged P_2.
    int PiecesLeft() const {
        int n = 0;
        for (Transform* t : game->candy->candy_transform->children())
            if (t->gameObject()->CompareTag("P_1") && t->gameObject()->activeSelf()) ++n;
        return n;
    }
    // Returns the shape whether it is active or not, so a test can check that it was switched off.
    GameObject* Shape() const {
        for (Transform* t : game->candy->candy_transform->children())
            if (t->gameObject()->CompareTag("P_2")) return t->gameObject();
        return nullptr;
    }
};

}  // namespace

TEST(SquidCandyBreak, BreakingEveryPieceWinsAndMovesTheChoiceOn) {
    BreakRun r;
    ASSERT_TRUE(r.game->candy);
    EXPECT_EQ(r.game->candy->totalParts, 8);
    EXPECT_EQ(r.PiecesLeft(), 8);
    // This radius runs over the pieces and outside the shape, so one full round breaks all eight
    // and leaves the shape active.
    r.RoundTheRing(3.5f);
    EXPECT_EQ(r.PiecesLeft(), 0);
    EXPECT_EQ(r.game->count, 8);
    EXPECT_TRUE(r.game->isDone);
    EXPECT_TRUE(r.Shape()->activeSelf());
    // Done: the shape can no longer fail it.
    r.sw.Drag(r.FingerFor(r.OnRing(3.5f, 0)), r.FingerFor(r.centre()), 0.3f);
    EXPECT_TRUE(r.Shape()->activeSelf());
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 4));
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 1);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    // The camera is back where it stood, whatever jolts ran.
    EXPECT_EQ(Camera::main()->transform()->localPosition(), (Vector3{0, 0, -10}));
}

TEST(SquidCandyBreak, TouchingTheShapeFails) {
    BreakRun r;
    // Straight in from the rim: a piece breaks on the way, then the tip reaches the shape.
    r.sw.Drag(r.FingerFor(r.OnRing(4.0f, 0.2f)), r.FingerFor(r.centre()), 0.5f);
    EXPECT_TRUE(r.game->isDone);
    EXPECT_FALSE(r.Shape()->activeSelf());
    // A count from 1 to 7 shows that the game ended through the shape and not through the last
    // piece.
    EXPECT_GE(r.game->count, 1);
    EXPECT_LT(r.game->count, 8);
    // The fail panel is not up yet here; the next test taps a button during this wait.
    EXPECT_EQ(r.sw.panel(), "none");
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 3));
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 0);
    EXPECT_EQ(Camera::main()->transform()->localPosition(), (Vector3{0, 0, -10}));
}

TEST(SquidCandyBreak, CandyButtonsDuringTheEndWaitDoNothing) {
    // Candy 1 is unlocked beforehand so that its button could switch to it at once. With a locked
    // candy the test would not show that the end wait blocks the buttons.
    BreakRun r([] { Prefs::SetInt("CandyD1", 1); });
    r.sw.Drag(r.FingerFor(r.OnRing(4.0f, 0.2f)), r.FingerFor(r.centre()), 0.5f);
    ASSERT_TRUE(r.game->isDone);
    CurrentCandy* before = r.game->candy.get();
    ASSERT_TRUE(r.sw.TapButton("Candy1"));
    EXPECT_EQ(r.game->candy.get(), before);
    EXPECT_TRUE(r.game->isDone);
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 0);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 3));
}

TEST(SquidCandyBreak, ANewCandyStartsItsCountAfresh) {
    BreakRun r([] { Prefs::SetInt("CandyD1", 1); });
    r.sw.Drag(r.FingerFor(r.OnRing(3.6f, 0.3f)), r.FingerFor(r.OnRing(3.6f, 1.9f)), 0.4f);
    // The stroke has to break some pieces without ending the play: a count of zero would prove
    // nothing about the reset, and a finished game ignores the candy buttons.
    ASSERT_GE(r.game->count, 2);
    ASSERT_FALSE(r.game->isDone);
    ASSERT_TRUE(r.sw.TapButton("Candy1"));
    r.sw.Frame();
    EXPECT_EQ(r.game->count, 0);
    // The needle goes back to its place beside the plate, so it does not break the new candy at once.
    EXPECT_EQ(r.needle->transform()->position(), r.needle->restPosition());
    // The four candies have 8, 10, 12 and 14 pieces in row order, so the total tells which one is
    // on the plate.
    EXPECT_EQ(r.game->candy->totalParts, 10);
    EXPECT_EQ(r.PiecesLeft(), 10);
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 1);
    EXPECT_TRUE(r.game->outlines[1]->activeSelf());
    EXPECT_FALSE(r.game->outlines[0]->activeSelf());
}

TEST(SquidCandyBreak, ALockedCandyComesOnlyWithItsOwnReward) {
    BreakRun r;
    // The test stores no flag itself, so the game must have unlocked candy 0 while starting.
    EXPECT_EQ(Prefs::GetInt("CandyD0"), 1);
    EXPECT_FALSE(r.game->locks[0]->activeSelf());
    for (size_t i = 1; i < r.game->locks.size(); ++i) EXPECT_TRUE(r.game->locks[i]->activeSelf());
    ASSERT_TRUE(AdsManager::instance);
    CurrentCandy* first = r.game->candy.get();

    ASSERT_TRUE(r.sw.TapButton("Candy2"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    // Copied before the next tap, so the test holds the callback made for candy 2 whatever that
    // tap does to the ads manager.
    auto reward = AdsManager::instance->_rewarded;
    EXPECT_EQ(r.game->candy.get(), first) << "nothing changes before the reward";
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 0) << "a locked candy is never kept as the choice";
    EXPECT_TRUE(r.game->outlines[0]->activeSelf());

    // The player taps candy 0 again before the reward: the reward still brings candy 2.
    ASSERT_TRUE(r.sw.TapButton("Candy0"));
    reward();
    r.sw.Frame();
    EXPECT_EQ(Prefs::GetInt("CandyD2"), 1);
    EXPECT_EQ(Prefs::GetInt("CandyD1"), 0);
    EXPECT_FALSE(r.game->locks[2]->activeSelf());
    EXPECT_EQ(r.game->candy->totalParts, 12);
    EXPECT_TRUE(r.game->outlines[2]->activeSelf());
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 2);

    // The next start shows it, still unlocked.
    r.sw.Start("SquidDestructionGameController");
    r.sw.Frames(2);
    // The old pointer belongs to the earlier scene, so the controller is fetched again. The needle
    // pointer is not renewed and must not be used below.
    r.game = SquidDestructionGameController::instance.get();
    EXPECT_EQ(r.game->candy->totalParts, 12);
    EXPECT_FALSE(r.game->locks[2]->activeSelf());
    EXPECT_TRUE(r.game->locks[1]->activeSelf());
}

TEST(SquidCandyBreak, WinningTheLastCandyComesBackToTheFirst) {
    // Candy 3 needs its unlock flag as well, because a stored choice that is locked falls back to
    // candy 0.
    BreakRun r([] {
        Prefs::SetInt("CandyD3", 1);
        Prefs::SetInt("SQUID_CANDY_BREAK", 3);
    });
    EXPECT_EQ(r.game->candy->totalParts, 14);
    // With 14 pieces, 42 strokes give three to a piece on average.
    r.RoundTheRing(3.5f, 42);
    ASSERT_TRUE(r.game->isDone);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 4));
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 0);
}

TEST(SquidCandyBreak, AStoredLockedChoiceFallsBackToTheFreeCandy) {
    // No CandyD2 flag is stored, which is what makes choice 2 a locked one.
    BreakRun r([] { Prefs::SetInt("SQUID_CANDY_BREAK", 2); });
    EXPECT_EQ(r.game->currentIndex, 0);
    EXPECT_EQ(r.game->candy->totalParts, 8);
    EXPECT_TRUE(r.game->outlines[0]->activeSelf());
}

TEST(CamerShake1, OverlappingJoltsPutTheCameraBack) {
    engine::testing::World w;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<Camera>();
    // A rest position away from the origin shows that the shakes return the camera to where it
    // stood and not to a fixed point.
    camGo->transform()->set_localPosition({1, 2, -10});
    auto* shake = camGo->AddComponent<CamerShake1>();
    w.Frame();
    shake->StartCoroutine(shake->Shake(0.3f, 0.5f));
    w.Frames(3);
    shake->StartCoroutine(shake->Shake(0.1f, 0.5f));  // starts from a displaced camera
    w.Frames(3);
    shake->StartCoroutine(shake->Shake(0.5f, 0.5f));
    // One second outlasts the shakes started above, so none may still be running afterwards.
    w.Step(1.0f);
    EXPECT_EQ(shake->running(), 0);
    EXPECT_EQ(camGo->transform()->localPosition(), (Vector3{1, 2, -10}));
}

TEST(SquidCandyBreak, NextSkipsLockedCandiesAndKeepsTheChoice) {
    // Candies 0 and 2 are now the unlocked ones: the first Next passes over 1 to reach 2, the
    // second passes over 3 and wraps round to 0.
    BreakRun r([] { Prefs::SetInt("CandyD2", 1); });
    r.game->Next();
    EXPECT_EQ(r.game->currentIndex, 2);
    EXPECT_EQ(r.game->candy->totalParts, 12);
    EXPECT_TRUE(r.game->outlines[2]->activeSelf());
    r.game->Next();
    EXPECT_EQ(r.game->currentIndex, 0);
    EXPECT_EQ(Prefs::GetInt("SQUID_CANDY_BREAK"), 0);
}
