// Level 38 through taps: a cut on the mark weighs the layout's target and wins, moving the stored layout on
// (back to the first after the last); a cut below the mark weighs less and loses; the weights by layout.
#include <gtest/gtest.h>

#include <set>

#include "levels/frame/level_testing.h"
#include "levels/level38/level38.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"

using namespace engine;
using levels::Level38;
using levels::testing::LevelWorld;

namespace {

struct Run38 : LevelWorld {
    Level38* l = nullptr;
    // The layout index goes in through the lambda because OnLevelStart reads it; by the time this
    // body runs, the level already exists.
    explicit Run38(int index, uint64_t seed = 1)
        : LevelWorld("Level38", [index] { Prefs::SetInt("CUT_IT_RIGHT_INDEX", index); }, seed) {
        l = Context::get().FindObjectOfType<Level38>();
        // ASSERT macros return from the function and so cannot stand in a constructor; ADD_FAILURE
        // only records the miss.
        if (!l) ADD_FAILURE() << "no Level38";
    }
    // Stops the knife's sweep at this height.
    void HoldKnifeAt(float y) {
        // Without the kill the endless sweep would carry the knife off again. The frames
        // afterwards let the trigger flag catch up with the new place.
        Transform* k = l->knife->transform();
        DOKill(k);
        Vector3 p = k->position();
        k->set_position({p.x, y, p.z});
        w.Frames(3);
    }
    void TapScreen() {
        w.Tap({540, 1500});
        w.Frames(3);
    }
    int Index() { return Prefs::GetInt("CUT_IT_RIGHT_INDEX", 0); }
};

TEST(Level38, ACutOnTheMarkWeighsTheTargetAndMovesTheLayoutOn) {
    Run38 r(1);
    EXPECT_TRUE(r.l->lvls[1]->activeSelf());
    EXPECT_FALSE(r.l->lvls[0]->activeSelf());
    // One sweep takes 1.8 s each way, so 5 s covers more than a full round trip and the edge must
    // cross the mark.
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->_lvl38Knife->isBlueRectangle; }, 5));
    r.TapScreen();
    EXPECT_TRUE(r.l->isWin);
    EXPECT_FALSE(r.l->spriteRenderer->enabled());
    EXPECT_EQ(r.l->targetNumber1, 3);
    std::vector<std::string> seen;
    // Only changes of the text are kept, so a number held for many frames appears once, and a
    // skipped one would break the comparison. The list opens with 0.00 because the count starts a
    // second after the cut.
    for (int i = 0; i < 120; ++i) {
        r.w.Frame();
        if (seen.empty() || seen.back() != r.l->WeightTxt->text) seen.push_back(r.l->WeightTxt->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0.00", "1.00", "2.00", "3.00"}));
    EXPECT_EQ(r.l->ChefSpriteRenderer->sprite, r.l->ChefSprite);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(r.Index(), 2);
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

// Three layouts carry the indices 0 to 2, so a win on 2 must store 0 and not 3.
TEST(Level38, AWinOnTheLastLayoutGoesBackToTheFirst) {
    Run38 r(2);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->_lvl38Knife->isBlueRectangle; }, 5));
    r.TapScreen();
    r.Settle(5);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(r.Index(), 0);
}

TEST(Level38, ACutBelowTheMarkWeighsLessAndLosesKeepingTheLayout) {
    Run38 r(0);
    float markY = r.l->CenterPos->transform()->position().y;
    // Mark and edge are 0.16 and 0.06 high and stop touching once their centres are 0.11 apart, so
    // 0.6 is a clear miss. The knife then stands at 0.15, still above the sausage's lower end at
    // -0.3.
    r.HoldKnifeAt(markY - 0.6f);
    r.TapScreen();
    EXPECT_FALSE(r.l->isWin);
    // Falls between the start of the count, 1 s after the cut, and the result at 2.5 s; a weight
    // of 1 is complete with its first step.
    r.w.Step(1.5f);
    EXPECT_EQ(r.l->WeightTxt->text, "1.00");
    r.Settle(5);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_NE(r.l->ChefSpriteRenderer->sprite, r.l->ChefSprite);
    EXPECT_EQ(r.Index(), 0);
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// The weights by layout and knife place; the random ones stay in their ranges over seeds.
TEST(Level38, TheWeightTable) {
    Run38 r(0);  // the engine's random generator
    EXPECT_EQ(Level38::WeightFor(0, true, false), 2);
    EXPECT_EQ(Level38::WeightFor(0, false, true), 1);
    EXPECT_EQ(Level38::WeightFor(1, true, false), 3);
    EXPECT_EQ(Level38::WeightFor(1, false, true), 2);
    EXPECT_EQ(Level38::WeightFor(1, false, false), 5);
    EXPECT_EQ(Level38::WeightFor(2, true, false), 4);
    EXPECT_EQ(Level38::WeightFor(2, false, false), 5);
    EXPECT_EQ(Level38::WeightFor(3, true, false), 3);
    EXPECT_EQ(Level38::WeightFor(3, false, true), 3);
    std::set<int> above0, below2;
    // Each set has just two possible values, so 60 draws all but surely show both, and a value
    // outside the range would show up as an extra entry.
    for (int i = 0; i < 60; ++i) {
        above0.insert(Level38::WeightFor(0, false, false));
        below2.insert(Level38::WeightFor(2, false, true));
    }
    EXPECT_EQ(above0, (std::set<int>{3, 4}));
    EXPECT_EQ(below2, (std::set<int>{2, 3}));
}

TEST(Level38, TheCountdownLosesAndLaterTapsCutNothing) {
    Run38 r(0);
    // Cuts the wait short: the step of 0.5 s runs past the 0.3 s left.
    r.l->TimeLeft = 0.3f;
    r.w.Step(0.5f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    r.TapScreen();
    // Still true, because the knife's Update gives up on the blocked level before it spends the
    // cut.
    EXPECT_TRUE(r.l->_lvl38Knife->canCut);
    EXPECT_TRUE(r.l->spriteRenderer->enabled());
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
}

// A cut at or past the picture's ends still leaves both pieces at least a row high.
TEST(Level38, ACutAtThePicturesEdgeKeepsBothPiecesNonEmpty) {
    // The picture reaches 2.5 units either way from its centre, so these heights lie on its two
    // ends and beyond them. The share is held to 0 or 1, giving row 0 or 500, and the second clamp
    // makes that 1 or 499.
    for (float dy : {-4.0f, -2.5f, 2.5f, 4.0f}) {
        Run38 r(0);
        Vector3 c = r.l->spriteRenderer->transform()->position();
        r.l->slicePointTransform->set_position(c + Vector3{0, dy, 0});
        r.l->SliceSprite();
        EXPECT_GE(r.l->slicePixelPoint, 1) << dy;
        EXPECT_LE(r.l->slicePixelPoint, 499) << dy;
        // The two heights must add up to the whole picture: no row is lost or copied twice.
        EXPECT_EQ(r.l->sprite1->rect.height + r.l->sprite2->rect.height, 500) << dy;
    }
}

}  // namespace
