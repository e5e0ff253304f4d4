// Pencil stacking through the shell and real taps: a perfect pencil wins and the set advances, one piece off
// the line loses after the rest are played, the edges of the perfect fit, and two fingers doing nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "games/puzzle/pencil_stack/pencil_stack.h"
#include "games/puzzle/pencil_stack/register.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween_components.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Plays the game inside a ShellWorld with just this template registered. The raw game pointer
// belongs to that world and is looked up afresh by Open.
struct PencilTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    PencilGameController* game = nullptr;

    void Open(int set = 0) {
        // The old world goes first, so two of them do not exist side by side when a test opens a
        // second set.
        w.reset();
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{pencil_stack::register_templates});
        // Stored before the game starts, because the controller reads the set in its own Start.
        Prefs::SetInt("pencilLvlIndex", set);
        w->Start("PencilGameController");
        w->Frames(2);
        game = PencilGameController::instance.get();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override { w.reset(); }
    Transform* Piece(int i) const { return game->pencilAnim[size_t(i)]->transform(); }
    // Down and up fall in separate frames, so the game gets a frame in which the touch has just
    // begun.
    void Tap() {
        auto& in = w->world().input();
        in.FeedPointer(0, PointerAction::Down, {540, 1200});
        w->Frame();
        in.FeedPointer(0, PointerAction::Up, {540, 1200});
        w->Frame();
    }
    // Waits for piece i to move and to come within `near` of the line (or farther than `far` from it).
    void StopPiece(int i, bool onLine) {
        // Waits until the piece has been handed over; a tap before that would be ignored by
        // Update.
        ASSERT_TRUE(w->RunUntil([&] { return game->currentPencilAnim.get() == game->pencilAnim[size_t(i)].get(); }, 2));
        ASSERT_TRUE(w->RunUntil(
            [&] {
                float x = std::fabs(Piece(i)->localPosition().x);
                // Both limits keep clear of the 0.1 edge: 0.07 lies inside the perfect range and
                // 0.8 far outside it.
                return onLine ? x <= 0.07f : x >= 0.8f;
            },
            5));
        Tap();
    }
};

}  // namespace

TEST_F(PencilTest, PerfectPencilWinsAndTheSetAdvancesAndWraps) {
    // Set 0 shows the plain step to 1, and set 2, the last of three, shows the wrap back to 0.
    for (int set : {0, 2}) {
        SCOPED_TRACE("set " + std::to_string(set));
        Open(set);
        EXPECT_TRUE(game->pencil_group[size_t(set)].outline->activeSelf());
        EXPECT_EQ(game->pencil_pieces_spr[0]->sprite, game->pencil_group[size_t(set)].pencil_pieces_sp[0]);
        EXPECT_FALSE(game->gameplay->activeSelf());
        // A full second is longer than Spawn's 0.25 second wait, so a piece sent out without the
        // start button would show up here.
        w->Step(1);
        EXPECT_FALSE(game->currentPencilAnim) << "nothing moves before start";
        ASSERT_TRUE(w->TapButton("StartBtn"));
        int n = int(pencil_stack::Pieces().size());
        for (int i = 0; i < n; ++i) {
            StopPiece(i, true);
            EXPECT_TRUE(game->_pencilLst.back()->isPerfectFit) << "piece " << i;
            EXPECT_TRUE(game->checkPoint[size_t(i)]->transform()->GetChild(0)->gameObject()->activeSelf());
            // Gives the 0.01 second snap time to end before the position is compared with 0.
            w->Frames(2);
            EXPECT_FLOAT_EQ(Piece(i)->localPosition().x, 0) << "a perfect piece snaps to the line";
        }
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 2));
        EXPECT_EQ(Prefs::GetInt("pencilLvlIndex"), set == 2 ? 0 : set + 1);
    }
}

TEST_F(PencilTest, OnePieceOffTheLineLosesAfterTheRestArePlayed) {
    // The middle set makes a wrong advance visible: it would read 2 instead of 1.
    Open(1);
    ASSERT_TRUE(w->TapButton("StartBtn"));
    // The miss comes first, so the four good stops after it prove that play goes on and that they
    // do not make up for it.
    StopPiece(0, false);
    EXPECT_FALSE(game->_pencilLst.back()->isPerfectFit);
    EXPECT_TRUE(game->checkPoint[0]->transform()->GetChild(1)->gameObject()->activeSelf());
    int n = int(pencil_stack::Pieces().size());
    for (int i = 1; i < n; ++i) StopPiece(i, true);
    // The missed piece is in the list as well, which is how the verdict gets to see it.
    EXPECT_EQ(int(game->_pencilLst.size()), n);
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 2));
    EXPECT_EQ(Prefs::GetInt("pencilLvlIndex"), 1) << "a loss keeps the set";
}

TEST_F(PencilTest, PerfectFitEdgesAndTwoFingers) {
    Open(0);
    // Both edges are tried from the inside, with 0.1001 just past the right one. The sign matters
    // too, as -0.25 must fail although it is below 0.1.
    struct Case {
        float x;
        bool perfect;
    } cases[] = {{0.1f, true}, {-0.1f, true}, {0.0f, true}, {0.1001f, false}, {-0.25f, false}};
    Pencil* p = game->pencilAnim[0]->GetComponent<Pencil>();
    for (const auto& c : cases) {
        p->transform()->set_localPosition({c.x, 0, 0});
        // Called directly on a piece that is not in play, so the exact x is judged without any
        // slide moving it.
        p->CheckTheRange();
        EXPECT_EQ(p->isPerfectFit, c.perfect) << c.x;
    }
    ASSERT_TRUE(w->TapButton("StartBtn"));
    ASSERT_TRUE(w->RunUntil([&] { return bool(game->currentPencilAnim); }, 2));
    auto& in = w->world().input();
    // Both fingers land before the same frame, so Update sees two touches at once and leaves
    // before it judges anything.
    in.FeedPointer(0, PointerAction::Down, {300, 1200});
    in.FeedPointer(1, PointerAction::Down, {700, 1200});
    w->Frame();
    EXPECT_EQ(game->index, 0) << "two fingers stop nothing";
    // Still set, so the piece remains in play and a later single tap could stop it.
    EXPECT_TRUE(game->currentPencilAnim);
}
