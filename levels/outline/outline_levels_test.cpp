// The outline levels through drags on the screen: a win by placing every piece, the countdown's loss, a win in the
// countdown's last frame, the off-outline rule, and each level's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "levels/outline/outline_testing.h"
#include "levels/level10/level10.h"
#include "levels/level23/level23.h"
#include "levels/outline/outline_levels.h"
#include "levels/outline/outline_piece.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/ui_manager.h"

using namespace engine;
using levels::OffOutline;
using levels::OutlineLevel;
using levels::OutlinePiece;
using levels::testing::LevelWorld;
using levels::testing::OutlineRun;

namespace {

// One row of the shared tests: the level to load, the piece count that wins it, and the rule it
// follows when a piece is let go away from its outline. Each shared test runs once per row, so a
// new outline level gets all of them by adding a row at the bottom of the suite.
struct OutlineCase {
    const char* name;
    int pieces;
    OffOutline off;
    bool offRuleShared = true;  // level 23 has its own
    // Lets the test framework print a failing case by its level name rather than as raw bytes.
    friend std::ostream& operator<<(std::ostream& o, const OutlineCase& c) { return o << c.name; }
};

class OutlineLevels : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineLevels, PlacingEveryPieceWinsOnce) {
    OutlineRun r(GetParam().name);
    auto pieces = r.Pieces();
    ASSERT_EQ((int)pieces.size(), GetParam().pieces);
    EXPECT_EQ(r.level->piecesToWin, GetParam().pieces);
    // Completion is checked before every placement, so a win that comes one piece early fails here
    // with the index of that piece.
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted) << i;
        r.Place(pieces[i]);
    }
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    // The clock runs out after the win to give the countdown its chance to add a second result.
    // LevelFailed returns once the level is decided, so the counts below must stay at one win and
    // no loss.
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    EXPECT_EQ(LevelWorld::LastStatus(), status::Win);
    for (auto* p : pieces) {
        EXPECT_FALSE(p->canDrag) << p->gameObject()->name();
        // Every collider on the piece has to be off, not just one. A level that uses
        // SwitchOffBoxOrPolygon switches off a single collider per piece, so it passes only if its
        // pieces carry no other enabled one.
        for (auto* c : p->GetComponents<Collider2D>()) EXPECT_FALSE(c->enabled()) << p->gameObject()->name();
        // Level 23's items sit on their holder's seat.
        Transform* rest = dynamic_cast<levels::Level23DragDrop*>(p) ? p->shadowObject->transform()->GetChild(0)
                                                                   : p->shadowObject->transform();
        // Only x and y are compared, so a difference in depth between a piece and its resting
        // place does not count.
        Vector3 d = p->transform()->position() - rest->position();
        EXPECT_LT(Vector2(d.x, d.y).magnitude(), 0.05f) << p->gameObject()->name();
    }
    if (r.level->CanvasOverlay) {
        EXPECT_FALSE(r.level->CanvasOverlay->activeSelf());
    }
}

TEST_P(OutlineLevels, TheCountdownLosesOnce) {
    OutlineRun r(GetParam().name);
    auto pieces = r.Pieces();
    // One placed piece is short of every level's total, so the loss is tested on a level already
    // in progress.
    r.Place(pieces.at(0));
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(LevelWorld::LastStatus(), status::Fail);
    // The pieces are held once the level is lost.
    Vector3 before = pieces.at(1)->transform()->position();
    // The drag goes to the piece's own outline, where it would normally snap. An unchanged
    // position shows that the press itself was refused.
    r.Place(pieces.at(1));
    EXPECT_EQ(pieces.at(1)->transform()->position(), before);
}

// The last piece lands in the frame whose countdown reads zero: the win came first and is the only result.
TEST_P(OutlineLevels, AWinInTheCountdownsLastFrameShowsOnlyTheWin) {
    OutlineRun r(GetParam().name);
    auto pieces = r.Pieces();
    // Writing the bound as i + 1 < size leaves the last piece out and, with an unsigned size,
    // cannot wrap round on an empty list.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) r.Place(pieces[i]);
    OutlinePiece* last = pieces.back();
    // The time is set to zero after the last move and before the pointer goes up, so the release
    // and the expired countdown meet in the same frame. The release has to decide the level first,
    // and LevelFailed then finds it decided.
    r.DragByHand(last, last->shadowObject->transform()->position(), [&] { r.level->TimeLeft = 0; });
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    EXPECT_EQ(LevelWorld::LastStatus(), status::Win);
}

TEST_P(OutlineLevels, AReleaseAwayFromTheOutlineFollowsTheLevelsRule) {
    if (!GetParam().offRuleShared) GTEST_SKIP() << "its own test";
    OutlineRun r(GetParam().name);
    OutlinePiece* p = r.Pieces().at(0);
    Vector3 home = p->transform()->position();
    Vector3 target = p->shadowObject->transform()->position();
    // The drop point is halfway to the outline: from a home of (0, -4) and an outline at (2, 2) it
    // is (1, -1). It must not touch the piece's own outline, which the assertion after the drag
    // confirms.
    Vector3 away = home + (target - home) * 0.5f;
    // A drag inside bounds sets the piece's z to 0, and the distance check further down measures
    // all three axes.
    away.z = 0;
    r.DragByHand(p, away);
    ASSERT_FALSE(p->isOverShadow);
    auto* sr = p->GetComponent<SpriteRenderer>();
    if (GetParam().off == OffOutline::ReturnHome) {
        // On its way back it cannot be taken again.
        EXPECT_FALSE(p->canDrag);
        // The way home takes 0.2 s, so 0.3 s is enough for the move to end and its completion
        // callback to restore the order and canDrag.
        r.w.Step(0.3f);
        EXPECT_LT((p->transform()->position() - home).magnitude(), 0.01f);
        EXPECT_TRUE(p->canDrag);
        EXPECT_EQ(sr->sortingOrder, 5);
    } else {
        EXPECT_TRUE(p->canDrag);
        EXPECT_LT((p->transform()->position() - away).magnitude(), 0.2f);
        // StayOrder10 never resets the order, so the 10 given by the press is still there.
        // StayOrder5 puts it back to 5 at once.
        EXPECT_EQ(sr->sortingOrder, GetParam().off == OffOutline::StayOrder5 ? 5 : 10);
    }
    // A miss must not spoil the piece: it can still be placed afterwards, and placing drops its
    // order to 1, whichever rule applied before.
    r.Place(p);
    EXPECT_FALSE(p->canDrag);
    EXPECT_EQ(sr->sortingOrder, 1);
}

// The piece counts must match both the scene and piecesToWin. The final false for Level23 skips
// only the off-outline test; that level still runs the win and countdown tests.
INSTANTIATE_TEST_SUITE_P(Levels, OutlineLevels,
                         ::testing::Values(OutlineCase{"Level10", 6, OffOutline::ReturnHome},
                                           OutlineCase{"Level26", 6, OffOutline::StayOrder5},
                                           OutlineCase{"PcSortingGame", 6, OffOutline::StayOrder5},
                                           OutlineCase{"Level37", 5, OffOutline::StayOrder10},
                                           OutlineCase{"Level43", 7, OffOutline::ReturnHome},
                                           OutlineCase{"Level49", 15, OffOutline::ReturnHome},
                                           OutlineCase{"Level23", 6, OffOutline::ReturnHome, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- level 10 ----

struct StageCase {
    // The saved sub-level index, the number of shoes that sub-level holds, and the index expected
    // to be saved after a win.
    int key, shoes, next;
};
class Level10Stages : public ::testing::TestWithParam<StageCase> {};

TEST_P(Level10Stages, AWinMovesTheSubLevelOnAndTheLastWraps) {
    const StageCase c = GetParam();
    // The index is stored in the setup step because it decides which sub-level is built, as the
    // shoe count below shows.
    OutlineRun r("Level10", [&] { Prefs::SetInt("Lvl10_Index", c.key); });
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 7.4f);
    auto pieces = r.Pieces();
    ASSERT_EQ((int)pieces.size(), c.shoes);
    EXPECT_EQ(r.level->piecesToWin, c.shoes);
    for (auto* p : pieces) r.Place(p);
    EXPECT_EQ(r.w.world().Logged("Level Completed"), true);
    // The index is read before Settle, so it has to be saved when the win is decided, without
    // waiting for the result panel.
    EXPECT_EQ(Prefs::GetInt("Lvl10_Index", -1), c.next);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
}

TEST_P(Level10Stages, ALossKeepsTheSubLevel) {
    const StageCase c = GetParam();
    OutlineRun r("Level10", [&] { Prefs::SetInt("Lvl10_Index", c.key); });
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_TRUE(r.w.world().Logged("Level Failed"));
    // A lost sub-level is played again: the index must equal the one the setup stored.
    EXPECT_EQ(Prefs::GetInt("Lvl10_Index", -1), c.key);
}

// The sub-levels run in a ring: winning 0 saves 1, winning 1 saves 2, and winning 2 saves 0 again.
INSTANTIATE_TEST_SUITE_P(Keys, Level10Stages,
                         ::testing::Values(StageCase{0, 6, 1}, StageCase{1, 8, 2}, StageCase{2, 16, 0}));

TEST(Level10, TheBigSubLevelShufflesItsShoesOverTheSlots) {
    OutlineRun r("Level10", [] { Prefs::SetInt("Lvl10_Index", 2); });
    auto* l = static_cast<levels::Level10*>(r.level);
    ASSERT_EQ(l->box.size(), 16u);
    int moved = 0;
    for (size_t i = 0; i < l->box.size(); ++i) {
        // After the shuffle, the shoe at index i must stand on slot i, so the list order and the
        // places on screen agree.
        Vector3 d = l->box[i]->transform()->position() - l->box_transform[i]->position();
        EXPECT_LT(d.magnitude(), 1e-4f) << i;
    }
    // This counts the shoes whose initialPosition is no longer the zero default, which means a
    // home was recorded for them. A shoe whose home is exactly the origin would not be counted.
    for (auto* p : r.Pieces()) moved += p->initialPosition != Vector3{};
    EXPECT_EQ(moved, 16);
}

// A shoe let go while a panel holds the level goes back to its place and can still be placed: the level stays
// winnable once the panel closes.
TEST(Level10, AShoeReleasedUnderAPanelGoesBackAndTheLevelCanStillBeWon) {
    OutlineRun r("Level10", [] { Prefs::SetInt("Lvl10_Index", 0); });
    auto pieces = r.Pieces();
    OutlinePiece* shoe = pieces.at(0);
    Vector3 home = shoe->transform()->position();
    // The panel flag goes up after the last move, so the drag itself is normal and only the
    // release meets a blocked level.
    r.DragByHand(shoe, shoe->shadowObject->transform()->position(),
                 [] { GameManager::Instance().isUIPanelOn = true; });
    // The panel stays up for this half second, so the trip home has to finish while the level is
    // still held.
    r.w.Step(0.5f);
    GameManager::Instance().isUIPanelOn = false;
    EXPECT_LT((shoe->transform()->position() - home).magnitude(), 0.01f);
    EXPECT_TRUE(shoe->canDrag);
    for (auto* p : pieces) r.Place(p);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
}

}  // namespace

namespace {

// ---- the knob-only levels ----

TEST(BoundedLevels, APieceStopsAtTheBoxEdgeAndStaysWhereDropped) {
    for (const char* name : {"Level26", "PcSortingGame", "Level37"}) {
        OutlineRun r(name);
        OutlinePiece* p = r.Pieces().at(0);
        ASSERT_TRUE(p->LeftBound) << name;
        float left = p->LeftBound->position().x, bottom = p->BottomBound->position().y;
        // The target lies far beyond the left and bottom edges, so both axes are clamped in one
        // drag and the piece ends in the corner.
        r.DragByHand(p, {-20, -30, 0});
        EXPECT_NEAR(p->transform()->position().x, left, 1e-3f) << name;
        EXPECT_NEAR(p->transform()->position().y, bottom, 1e-3f) << name;
        EXPECT_TRUE(p->canDrag) << name;
    }
}

// A piece dropped on another makes a pile; a press on it takes the piece drawn on top. Level 37 keeps a missed
// doll above the rest; levels 26 and PC sorting put it back to the common order, where the piece made later
// is drawn over the other.
TEST(BoundedLevels, APressOnAPileTakesThePieceDrawnOnTop) {
    struct Case {
        const char* name;
        int dropped, onto;
        bool droppedOnTop;
    };
    // In Level26, piece 0 dropped on piece 1 returns to order 5 and lies under it, because piece 1
    // was made later; piece 4 dropped on piece 1 lies on top. In Level37 the dropped piece keeps
    // order 10, so it is on top whatever its index.
    for (const Case& c : {Case{"Level37", 0, 1, true}, Case{"Level37", 3, 2, true}, Case{"Level37", 4, 0, true},
                          Case{"Level26", 0, 1, false}, Case{"Level26", 4, 1, true},
                          Case{"PcSortingGame", 0, 1, false}, Case{"PcSortingGame", 5, 4, true}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.dropped) + " onto " + std::to_string(c.onto));
        OutlineRun r(c.name);
        auto pieces = r.Pieces();
        OutlinePiece* dropped = pieces.at((size_t)c.dropped);
        OutlinePiece* under = pieces.at((size_t)c.onto);
        Vector3 pile = under->transform()->position();
        r.DragByHand(dropped, pile);
        // If the pile stood on the dropped piece's own outline, the piece would snap and lock, and
        // the second press would prove nothing.
        ASSERT_FALSE(dropped->isOverShadow);
        r.w.Step(0.3f);
        OutlinePiece* top = c.droppedOnTop ? dropped : under;
        OutlinePiece* other = top == dropped ? under : dropped;
        Vector3 otherAt = other->transform()->position();
        // The press lands slightly off the centre of the pile, where both pieces can be hit, so
        // the drawing order has to settle which one moves.
        Vector2 press = levels::testing::LevelWorld::Screen(under->gameObject()) + Vector2{6, 6};
        r.w.Drag(press, press + Vector2{0, -260}, 0.35f);
        r.w.Step(0.3f);
        EXPECT_GT((top->transform()->position() - pile).magnitude(), 1.0f) << "the top piece stayed";
        EXPECT_LT((other->transform()->position() - otherAt).magnitude(), 0.01f) << "the piece underneath moved";
    }
}

TEST(StartReports, EachReportingLevelNamesItself) {
    struct Case {
        const char* name;
        GameName game;
        GameType type;
        GameCategory category;
    };
    // The reported values are static and each run overwrites them. Every row names a different
    // game, so a value left by the previous row cannot pass. Level49 turns off the level's own
    // report, so its values come from the keys' Start.
    for (const Case& c : {Case{"Level10", GameName::Shoe_Spot, GameType::Puzzle, GameCategory::Level},
                          Case{"Level26", GameName::Match_it_Up, GameType::Puzzle, GameCategory::Default},
                          Case{"Level37", GameName::Arrange_it, GameType::Puzzle, GameCategory::Level},
                          Case{"Level43", GameName::Toolkit, GameType::Puzzle, GameCategory::Default},
                          Case{"Level49", GameName::Key_Match, GameType::Puzzle, GameCategory::Default}}) {
        OutlineRun r(c.name);
        EXPECT_EQ(EventsManager::gameName, c.game) << c.name;
        EXPECT_EQ(EventsManager::gameType, c.type) << c.name;
        EXPECT_EQ(EventsManager::gameCategory, c.category) << c.name;
    }
}

// The shuffle never starts with the dolls already in order (seeds 2 and 357 drew that order first).
TEST(Level37, TheRowNeverStartsSolved) {
    for (uint64_t seed : {2, 357}) {
        OutlineRun r("Level37", {}, seed);
        auto* l = static_cast<levels::Level37*>(r.level);
        std::string order;
        // The level shuffles objs itself, so joining the names in list order gives the row as the
        // player sees it from slot to slot.
        for (size_t i = 0; i < l->objs.size(); ++i) order += l->objs[i]->name();
        EXPECT_NE(order, "Piece1Piece2Piece3Piece4Piece5") << seed;
    }
}

TEST(Level37, TheRowIsShuffledOverTheSlots) {
    std::set<std::string> orders;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        OutlineRun r("Level37", {}, seed);
        auto* l = static_cast<levels::Level37*>(r.level);
        std::string order;
        for (size_t i = 0; i < l->objs.size(); ++i) {
            // Only x is compared because the shuffle moves a doll along the row and leaves its own
            // y and z alone.
            EXPECT_NEAR(l->objs[i]->transform()->localPosition().x, l->objs_transform[i]->localPosition().x, 1e-4f);
            order += l->objs[i]->name();
        }
        orders.insert(order);
    }
    // Six seeds must give at least two different orders; a shuffle that ignored the seed would
    // leave just one in the set.
    EXPECT_GT(orders.size(), 1u);
}

}  // namespace
