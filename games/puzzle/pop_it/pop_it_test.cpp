// The pop-it puzzle through the shell and real touches: pieces to their slots, the pop phase with its count,
// the three puzzles in a row and the reload in replay mode; stray drops fly back.
#include <gtest/gtest.h>

#include "games/puzzle/pop_it/pop_it.h"
#include "games/puzzle/pop_it/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/audio/audio.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Runs the game in a ShellWorld and plays it through touches at the screen positions of its
// objects. mgr is a raw pointer that is good until the scene is loaded again.
struct PopTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    PuzzlePopManager* mgr = nullptr;

    void SetUp() override {
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{pop_it::register_templates});
        w->Start("PuzzlePopManager");
        // The manager sets inst in its own Start, so it needs frames to run before it can be
        // fetched.
        w->Frames(2);
        mgr = PuzzlePopManager::inst.get();
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override { w.reset(); }
    std::vector<PuzzlePopDrag*> Pieces(int n) const {
        return mgr->uiParts[size_t(n)]->GetComponentsInChildren<PuzzlePopDrag>();
    }
    // Slots are found by the piece's name, the same match that OnTriggerStay2D makes.
    Vector3 SlotOf(int n, const std::string& name) const {
        return mgr->Alien[size_t(n)]->transform()->Find(name)->position();
    }
    void DragTo(PuzzlePopDrag* p, Vector3 to) {
        auto& in = w->world().input();
        Vector2 a = ShellWorld::ScreenOf(p->transform()->position()), z = ShellWorld::ScreenOf(to);
        in.FeedPointer(0, PointerAction::Down, a);
        w->Frame();
        // Eight small moves, with k = 4 at the halfway point, so the piece travels like a real
        // drag and does not leap to its goal.
        for (int k = 1; k <= 8; ++k) {
            in.FeedPointer(0, PointerAction::Move, a + (z - a) * (k / 8.f));
            w->Frame();
        }
        // Holds the piece over the goal for three frames, which gives the physics time to report
        // the overlap before the finger lifts.
        w->Frames(3);
        in.FeedPointer(0, PointerAction::Up, z);
        w->Frames(3);
    }
    std::vector<SpriteRenderer*> Bubbles(int n) const {
        std::vector<SpriteRenderer*> out;
        for (auto& b : mgr->puzzlePopActive[size_t(n)]->GetComponent<Popit>()->bubble) out.push_back(b.get());
        return out;
    }
    void Pop(SpriteRenderer* b) { w->Tap(ShellWorld::ScreenOf(b->transform()->position())); }
    void CompletePictures(int n) {
        // The order of the pieces does not matter to the game, as a piece looks for its own slot.
        for (auto* p : Pieces(n)) DragTo(p, SlotOf(n, p->gameObject()->name()));
    }
};

}  // namespace

TEST_F(PopTest, ThreePuzzlesThenTheGameStartsOverInReplay) {
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("puzzle " + std::to_string(n));
        ASSERT_EQ(mgr->countPopactive, n);
        EXPECT_TRUE(mgr->Alien[size_t(n)]->activeSelf());
        EXPECT_TRUE(mgr->uiParts[size_t(n)]->activeSelf());
        auto pieces = Pieces(n);
        ASSERT_EQ(pieces.size(), 4u);
        // The third puzzle alone has the flag that makes a held piece grow to 1.9 instead of 2.6.
        EXPECT_EQ(pieces[0]->isThird, n == 2);
        CompletePictures(n);
        // A placed piece is switched off; the picture on the slot takes its place.
        for (auto* p : pieces) EXPECT_FALSE(p->gameObject()->activeSelf()) << p->gameObject()->name();
        ASSERT_TRUE(mgr->isPopit);
        EXPECT_TRUE(mgr->puzzlePopActive[size_t(n)]->activeInHierarchy());
        EXPECT_TRUE(mgr->hand->activeSelf());
        auto bubbles = Bubbles(n);
        int need = pop_it::Puzzles()[size_t(n)].need;
        // At least one bubble must be left over, so that the puzzle ends by count and not because
        // the toy has run out.
        ASSERT_GT(int(bubbles.size()), need);
        for (int k = 0; k < need; ++k) {
            // A hidden picture means the bubble has not been popped yet.
            EXPECT_FALSE(bubbles[size_t(k)]->enabled());
            Pop(bubbles[size_t(k)]);
            EXPECT_TRUE(bubbles[size_t(k)]->enabled()) << "a popped bubble shows";
            EXPECT_FALSE(mgr->hand->activeSelf());
        }
        if (n < 2) {
            // The wait covers EndCheck's pauses of 0.2, 0.3 and 0.2 seconds, about 0.7 in sum.
            ASSERT_TRUE(w->RunUntil([&] { return mgr->countPopactive == n + 1; }, 2));
            EXPECT_FALSE(mgr->Alien[size_t(n)]->activeSelf());
            EXPECT_FALSE(mgr->isPopit);
            EXPECT_EQ(mgr->countHowPop, 0);
        }
    }
    // Compares the address and reads nothing through mgr, since the reload replaces the manager it
    // pointed to.
    ASSERT_TRUE(w->RunUntil([&] { return PuzzlePopManager::inst.get() != mgr; }, 2));
    EXPECT_TRUE(GameManager::Instance().isReplayLevel);
    w->Frames(2);
    ASSERT_TRUE(PuzzlePopManager::inst) << "the reload places the game again";
    EXPECT_EQ(PuzzlePopManager::inst->countPopactive, 0);
    EXPECT_EQ(w->panel(), "none") << "the pop-it shows no result panel";
}

TEST_F(PopTest, StrayDropFliesBackAndExtraPopsAreNotCounted) {
    auto pieces = Pieces(0);
    Vector3 home = pieces[0]->transform()->position();
    // Onto another piece's slot: it does not fit, so it jumps home.
    std::string other = pieces[1]->gameObject()->name();
    auto& mixer = w->ctx().GetSystem<AudioMixer>();
    // Drops the sounds of the opening, so the list below holds those of this drag alone.
    mixer.ClearStarted();
    DragTo(pieces[0], SlotOf(0, other));
    // Longer than the half-second jump, so the piece has landed when its place is checked.
    w->Step(0.6f);
    EXPECT_TRUE(pieces[0]->gameObject()->activeSelf());
    EXPECT_LT((pieces[0]->transform()->position() - home).magnitude(), 0.01f);
    EXPECT_EQ(mgr->countPuzzlePiece, 0);
    // Taken up and flown home, each heard; a piece that fits snaps in with its own sound.
    EXPECT_EQ(mixer.started(), (std::vector<std::string>{"tap", "swoosh"}));
    mixer.ClearStarted();
    DragTo(pieces[0], SlotOf(0, pieces[0]->gameObject()->name()));
    // No swoosh this time: the piece was placed during the drag, so the release does not send it
    // home.
    EXPECT_EQ(mixer.started(), (std::vector<std::string>{"tap", "pop_high"}));
    CompletePictures(0);
    ASSERT_TRUE(mgr->isPopit);
    // The last two pops and one more land in one frame: the extra shows popped but is not counted, and the
    // puzzle ends once.
    auto bubbles = Bubbles(0);
    int need = pop_it::Puzzles()[0].need;
    // Leaves the count two short, so the next frame can bring the last two pops and one too many.
    for (int k = 0; k < need - 2; ++k) Pop(bubbles[size_t(k)]);
    auto& in = w->world().input();
    // Three fingers on bubbles need - 2, need - 1 and need: the first two fill the count and the
    // third is the extra one.
    for (int f = 0; f < 3; ++f)
        in.FeedPointer(f, PointerAction::Down, ShellWorld::ScreenOf(bubbles[size_t(need - 2 + f)]->transform()->position()));
    w->Frame();
    // Without the cap in PopIt this would be need + 1, and EndCheck would not find its match.
    EXPECT_EQ(mgr->countHowPop, need);
    EXPECT_TRUE(bubbles[size_t(need)]->enabled());
    for (int f = 0; f < 3; ++f)
        in.FeedPointer(f, PointerAction::Up, ShellWorld::ScreenOf(bubbles[size_t(need - 2 + f)]->transform()->position()));
    w->Frame();
    ASSERT_TRUE(w->RunUntil([&] { return mgr->countPopactive == 1; }, 2));
    // Another second lets the checks started by the other pops run out, so a second ending would
    // show here.
    w->Step(1);
    EXPECT_EQ(mgr->countPopactive, 1) << "the puzzle ended once";
}

TEST_F(PopTest, RetryReloadsWithoutTheReplayFlag) {
    // Cleared first, so the check after the reload tells whether Retry set the flag and does not
    // depend on what was there before.
    GameManager::Instance().isReplayLevel = false;
    ASSERT_TRUE(w->TapButton("RetryBtn"));
    w->Frames(2);
    EXPECT_FALSE(GameManager::Instance().isReplayLevel);
    EXPECT_FALSE(PuzzlePopManager::inst) << "without the flag the shell shows the menu";
}
