// Level 23's own rules through drags: a wrong holder loses, the own holder wins over a touched neighbour,
// a drop in the open goes back.
#include <gtest/gtest.h>

#include "levels/level23/level23.h"
#include "levels/outline/outline_testing.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using levels::Level23;
using levels::Level23DragDrop;
using levels::testing::LevelWorld;
using levels::testing::OutlineRun;

namespace {

// Drives level 23 with simulated drags and checks the three outcomes of a drop: wrong holder, own
// holder and open space. Run23 gives typed access to the level and its items. Each test looks at
// the state right after the release, then steps past the 0.2 s move and looks again, since part of
// the result appears only when the move ends.
struct Run23 : OutlineRun {
    Run23() : OutlineRun("Level23") {}
    Level23* l() { return static_cast<Level23*>(level); }
    Level23DragDrop* Item(int i) { return static_cast<Level23DragDrop*>(Pieces().at((size_t)i)); }
    // Finds the first holder that is not the item's own, or null if all pieces share one; the
    // tests use the result unchecked and so need at least two holders.
    GameObject* OtherHolder(Level23DragDrop* item) {
        for (auto* p : Pieces())
            if (p->shadowObject.get() != item->shadowObject.get()) return p->shadowObject.get();
        return nullptr;
    }
};

TEST(Level23, AnItemLetGoOnAnotherHolderLosesAfterItsMove) {
    Run23 r;
    auto* item = r.Item(0);
    GameObject* wrong = r.OtherHolder(item);
    r.DragByHand(item, wrong->transform()->position());
    EXPECT_TRUE(r.level->decided());
    EXPECT_FALSE(r.level->countdownRunning());
    // Taken after the drop and compared after the step, to show that the clock really stands still
    // and not just that its flag is off.
    float left = r.level->TimeLeft;
    // Just longer than the 0.2 s move, so the loss steps have run, but far short of the further
    // second before the panel.
    r.w.Step(0.25f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FLOAT_EQ(r.level->TimeLeft, left);
    EXPECT_LT((item->transform()->position() - wrong->transform()->GetChild(0)->position()).magnitude(), 0.01f);
    for (auto& sr : r.l()->SpritesToChangeColor) EXPECT_EQ(sr->color, r.l()->GrayColor);
    EXPECT_EQ(r.w.panel(), "none");  // the fail panel comes 1 s later
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level23, TheOwnHolderWinsOverATouchedNeighbour) {
    Run23 r;
    auto* item = r.Item(0);
    GameObject* own = item->shadowObject.get();
    GameObject* wrong = r.OtherHolder(item);
    // Onto the neighbour, then on to the own holder while both are touched.
    wrong->transform()->set_position(own->transform()->position() + Vector3{1.1f, 0, 0});
    // Lets the item go 0.5 from its own holder and 0.6 from the neighbour, which was moved to 1.1
    // away.
    r.DragByHand(item, own->transform()->position() + Vector3{0.5f, 0, 0});
    // A wrong drop is decided at the moment of release, so an undecided level here already shows
    // that the neighbour was not chosen.
    EXPECT_FALSE(r.level->decided());
    EXPECT_FALSE(item->canDrag);
    r.w.Step(0.3f);
    EXPECT_LT((item->transform()->position() - own->transform()->GetChild(0)->position()).magnitude(), 0.01f);
    EXPECT_EQ(item->transform()->localScale(), own->transform()->GetChild(0)->localScale());
}

TEST(Level23, ADropInTheOpenGoesBackAndStaysDraggable) {
    Run23 r;
    auto* item = r.Item(2);
    Vector3 home = item->transform()->position();
    r.DragByHand(item, home + Vector3{0, 2.0f, 0});
    EXPECT_TRUE(item->canDrag);
    // Still on its way back, with its box off; the later check after 0.3 s finds it on again.
    EXPECT_FALSE(item->GetComponent<BoxCollider2D>()->enabled());
    r.w.Step(0.3f);
    EXPECT_LT((item->transform()->position() - home).magnitude(), 0.01f);
    EXPECT_TRUE(item->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_FALSE(r.level->decided());
}

}  // namespace
