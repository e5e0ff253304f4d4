// The puzzle box through the shell and real drags: every block set fills the box and wins after the lid, a
// short drop flies back, a landed block can be lifted again, and the countdown loses.
#include <gtest/gtest.h>

#include <set>

#include "games/puzzle/puzzle_box/puzzle_box.h"
#include "games/puzzle/puzzle_box/register.h"
#include "platform/render/animator.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using puzzle_box::Cell;

namespace {

// Plays the real puzzle in a test world by feeding pointer events and stepping frames, then checks
// blocks, cells, saved layout and panels. Open builds a fresh world for a chosen layout and must
// come before Blocks, Move or Covered, which all use `game`. Move drags by world distance, and
// Target gives the spot where a block should land. The tests cover the block sets themselves, a
// win on each layout, failed and repeated drops, and the loss by time.
struct BoxTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    PuzzleBlockGameController* game = nullptr;

    void Open(int layout = 0) {
        // Destroys the old world before the next is built; assignment alone would build the new
        // one while the old still lived.
        w.reset();
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{puzzle_box::register_templates});
        // Stored before Start, because the controller reads the index there to choose its layout.
        Prefs::SetInt("PuzzleLvl_Index", layout);
        w->Start("PuzzleBlockGameController");
        w->Frames(2);
        game = PuzzleBlockGameController::instance.get();
        // A failed ASSERT only returns from Open, not from the test that called it.
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override { w.reset(); }
    // Looks only in the active layout. The pointers belong to the current world, so they must not
    // be kept across another Open.
    std::vector<DragPuzzle*> Blocks() const {
        std::vector<DragPuzzle*> out;
        for (auto& l : game->lvls)
            if (l->activeSelf())
                for (auto* b : l->GetComponentsInChildren<DragPuzzle>()) out.push_back(b);
        return out;
    }
    // Picks the block up at its first part and moves it by `by`, resting a few frames before the lift.
    void Move(DragPuzzle* b, Vector3 by, bool lift = true) {
        auto& in = w->world().input();
        // Grabs a part, not the root: the root is the centre of the block's bounds, and an
        // L-shaped block may have no part there.
        Vector3 grab = b->transform()->GetChild(0)->position();
        Vector2 a = ShellWorld::ScreenOf(grab), z = ShellWorld::ScreenOf(grab + by);
        in.FeedPointer(0, PointerAction::Down, a);
        w->Frame();
        for (int k = 1; k <= 6; ++k) {
            // Six moves, one per frame, so the block travels as under a finger; k = 3 is halfway.
            in.FeedPointer(0, PointerAction::Move, a + (z - a) * (k / 6.f));
            w->Frame();
        }
        w->Frames(3);
        if (!lift) return;
        in.FeedPointer(0, PointerAction::Up, z);
        // Leaves time for the two physics steps in Land and the 0.1 second snap.
        w->Frames(12);
    }
    // Where block k's root lands: the centre of its cells.
    static Vector3 Target(const std::vector<Cell>& cells) {
        float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
        for (Cell c : cells) {
            Vector3 p = puzzle_box::CellCentre(c);
            minx = std::min(minx, p.x), maxx = std::max(maxx, p.x), miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
        }
        // Same midpoint of extremes as the template's own centre function, which the test cannot
        // reach because it is in an unnamed namespace.
        return {(minx + maxx) / 2, (miny + maxy) / 2, 0};
    }
    int Covered() const {
        int n = 0;
        for (auto& c : game->receiverCollider) n += c->IsPlacedOn ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(BoxTest, EverySetCoversTheBoxOnce) {
    for (const auto& set : puzzle_box::BlockSets()) {
        std::set<std::pair<int, int>> seen;
        size_t parts = 0;
        for (const auto& block : set)
            for (Cell c : block) {
                EXPECT_TRUE(c.col >= 0 && c.col < 4 && c.row >= 0 && c.row < 4);
                seen.insert({c.col, c.row});
                ++parts;
            }
        // The two counts work together: 16 parts rule out extra squares and 16 distinct cells rule
        // out overlaps, so the box is covered exactly once.
        EXPECT_EQ(parts, 16u);
        EXPECT_EQ(seen.size(), 16u);
    }
}

TEST_F(BoxTest, FullBoxClosesTheLidAndWinsAndTheLayoutWraps) {
    const int n = int(puzzle_box::BlockSets().size());
    for (int L = 0; L < n; ++L) {
        SCOPED_TRACE("layout " + std::to_string(L));
        Open(L);
        auto blocks = Blocks();
        const auto& set = puzzle_box::BlockSets()[size_t(L)];
        ASSERT_EQ(blocks.size(), set.size());
        for (size_t k = 0; k < blocks.size(); ++k) {
            EXPECT_EQ(blocks[k]->CollidersCount, int(set[k].size()));
            // Move takes a distance, so the current position is subtracted from the target.
            Move(blocks[k], Target(set[k]) - blocks[k]->transform()->position());
            EXPECT_LT((blocks[k]->transform()->position() - Target(set[k])).magnitude(), 1e-3f) << "block " << k << " landed";
        }
        EXPECT_EQ(Covered(), 16);
        ASSERT_TRUE(w->RunUntil([&] { return GameManager::Instance().IsLevelCompleted; }, 1));
        // With three layouts, winning 0 stores 1, winning 1 stores 2, and winning 2 wraps to 0.
        EXPECT_EQ(Prefs::GetInt("PuzzleLvl_Index"), L + 1 == n ? 0 : L + 1);
        ASSERT_TRUE(w->RunUntil([&] { return game->cap_anim->GetCurrentAnimatorStateInfo(0).IsName("Close"); }, 1));
        EXPECT_FALSE(game->gameplay->activeSelf());
        // The lid clip ends at 0.75 seconds and the panel follows 0.1 later, well inside the
        // limit.
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 3));
        EXPECT_TRUE(game->cap_anim->GetComponent<CapAnim>()->animShield->activeSelf());
        EXPECT_FALSE(game->canvas->gameObject()->activeSelf());
    }
}

TEST_F(BoxTest, ShortDropFliesBackAndALandedBlockLiftsAgain) {
    Open(0);
    auto blocks = Blocks();
    const auto& set = puzzle_box::BlockSets()[0];
    Vector3 rest = blocks[0]->transform()->position();
    // Half on the box: too few cells under it.
    Move(blocks[0], Target(set[0]) - rest + Vector3{2 * puzzle_box::kCell, 0, 0});
    // The block is the bottom row of four. Moved two cells too far right it covers only columns 2
    // and 3, two cells for four parts, so it returns.
    EXPECT_LT((blocks[0]->transform()->position() - rest).magnitude(), 1e-3f);
    EXPECT_EQ(Covered(), 0);
    // Landed, picked up (its cells free), and dropped back on the same cells.
    Move(blocks[0], Target(set[0]) - rest);
    EXPECT_EQ(Covered(), 4);
    // Held without moving or lifting, to look at the cells while the block is in the hand.
    Move(blocks[0], Vector3{0, 0, 0}, false);
    EXPECT_EQ(Covered(), 0) << "the lifted block leaves its cells";
    w->world().input().FeedPointer(0, PointerAction::Up, ShellWorld::ScreenOf(blocks[0]->transform()->GetChild(0)->position()));
    w->Frames(12);
    EXPECT_EQ(Covered(), 4);
    // Four of sixteen cells are taken, so landing alone must not finish the level.
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
}

TEST_F(BoxTest, CountdownLosesAndStopsTheBlocks) {
    Open(1);
    ASSERT_GT(game->TimeLeft, 1);
    // Stops half a second short of zero to show nothing ends early; the 0.6 step below then
    // crosses it.
    w->Step(game->TimeLeft - 0.5f);
    EXPECT_EQ(w->panel(), "none");
    w->Step(0.6f);
    ASSERT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(game->gameplay->activeSelf());
    EXPECT_EQ(w->panel(), "none") << "the fail panel waits a second";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 1.5f));
    EXPECT_EQ(Prefs::GetInt("PuzzleLvl_Index"), 1) << "a loss keeps the layout";
}
