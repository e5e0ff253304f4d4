// Level 19 through held drags: every layout won and the key's wrap, a far drop, the countdown's loss, pieces frozen after it.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level19/level19.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level19Manager;
using levels::Level19Piece;
using levels::testing::LevelWorld;

namespace {

// Solves the picture by real drags: the fixture stores a layout number, builds the level and hands
// out the pieces of the layout that is showing. Home drags a piece onto its own target, so the
// release falls within snapping distance. The number has to be stored before the level starts,
// because the manager reads it once, when it picks the layout to show. Tests then look at the
// pieces, the stored number and the result.
struct Run19 : LevelWorld {
    Level19Manager* m = nullptr;
    explicit Run19(int index = 0) : LevelWorld("Level19Manager", [index] { Prefs::SetInt("Lvl19Index", index); }) {
        m = Context::get().FindObjectOfType<Level19Manager>();
    }
    std::vector<Level19Piece*> Pieces() {
        std::vector<Level19Piece*> v;
        // Hidden layouts keep their pieces in the list too, so they are filtered by the active
        // one.
        for (auto& l : m->_lvl19)
            if (l.lvl->activeSelf())
                for (auto& p : l.pieces) v.push_back(p.get());
        return v;
    }
    void Home(Level19Piece* p) { DragAndRest(p->gameObject(), p->targetPos); }
};

TEST(Level19, EveryLayoutIsWonByItsPiecesAndTheKeyWraps) {
    for (int index = 0; index < 3; ++index) {
        Run19 r(index);
        ASSERT_NE(r.m, nullptr);
        EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10);
        EXPECT_EQ(EventsManager::gameName, GameName::Body_Puzzle);
        // Exactly one layout may show, or pieces of another could be dragged.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r.m->_lvl19[(size_t)i].lvl->activeSelf(), i == index) << index;
        auto pieces = r.Pieces();
        for (auto* p : pieces) {
            EXPECT_FALSE(GameManager::Instance().IsLevelCompleted) << index;
            r.Home(p);
            // Locked as soon as it is let go, before the glide home has ended.
            EXPECT_FALSE(p->allowInput) << p->gameObject()->name();
        }
        // The glide takes 0.2 s, so by now the last piece is at rest as well.
        r.w.Step(0.3f);
        for (auto* p : pieces) EXPECT_LT((p->transform()->position() - p->targetPos).magnitude(), 0.01f);
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted) << index;
        // The win stores the next layout: 0 gives 1, 1 gives 2, and 2 wraps to 0.
        EXPECT_EQ(Prefs::GetInt("Lvl19Index"), (index + 1) % 3) << index;
        r.RunOutClock();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
    }
}

TEST(Level19, APieceDroppedFarFromItsPlaceStaysAndCanBeTakenAgain) {
    Run19 r;
    Level19Piece* p = r.Pieces().at(0);
    // 0.9 from the target, outside the snapping distance of 0.7.
    Vector3 near = p->targetPos + Vector3{0.9f, 0, 0};
    r.DragAndRest(p->gameObject(), near);
    EXPECT_TRUE(p->allowInput);
    EXPECT_LT((p->transform()->position() - near).magnitude(), 0.1f);
    // A snapped piece loses its collider; this one keeps it and can be grabbed again.
    EXPECT_TRUE(p->GetComponent<Collider2D>()->enabled());
    r.Home(p);
    EXPECT_FALSE(p->allowInput);
}

TEST(Level19, TheCountdownLosesAndThePiecesFreeze) {
    Run19 r(1);
    auto pieces = r.Pieces();
    // One piece is placed in time, so the rest would complete the picture if they could still
    // move.
    r.Home(pieces.at(0));
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    // Finishing the picture after the loss neither moves a piece nor advances the layout.
    for (size_t i = 1; i < pieces.size(); ++i) {
        Vector3 before = pieces[i]->transform()->position();
        r.Home(pieces[i]);
        // Exact equality holds because a blocked piece is never picked up, so its position isn't
        // written at all.
        EXPECT_EQ(pieces[i]->transform()->position(), before);
        EXPECT_TRUE(pieces[i]->allowInput);
    }
    // The loss leaves the stored layout as it was, so the same figure comes again.
    EXPECT_EQ(Prefs::GetInt("Lvl19Index"), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level19, AStoredIndexPastTheLayoutsStartsFromTheFirst) {
    // With three layouts the valid numbers are 0 to 2; 7 falls outside and is taken as 0.
    Run19 r(7);
    EXPECT_TRUE(r.m->_lvl19[0].lvl->activeSelf());
    EXPECT_FALSE(r.m->_lvl19[1].lvl->activeSelf());
}

}  // namespace
