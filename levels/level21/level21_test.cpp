// Level 21 through its buttons and the real physics step: a basketball first plugs the basket's hole and the
// nine balls win after the 3-2-1 count, any other ball first falls onto the cat and loses once.
#include <gtest/gtest.h>

#include <string>

#include "levels/frame/level_testing.h"
#include "levels/level21/level21.h"
#include "platform/render/renderers.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::BallClickLevel21;
using levels::BallType;
using levels::Level21;
using levels::testing::LevelWorld;

namespace {

struct Run21 : LevelWorld {
    Level21* l = nullptr;
    explicit Run21(uint64_t seed = 1) : LevelWorld("Level21", {}, seed) {
        l = Context::get().FindObjectOfType<Level21>();
        if (!l) ADD_FAILURE() << "no Level21";
    }
    GameObject* Button(BallType t) {
        for (auto* b : Context::get().FindObjectsOfType<BallClickLevel21>())
            if (b->balltype == t) return b->gameObject();
        return nullptr;
    }
    // 'f', 't', 'b' press the football, tennis ball or basketball button, gap seconds apart.
    void Play(const std::string& moves, float gap) {
        for (char c : moves) {
            Tap(Button(c == 'f' ? BallType::football : c == 't' ? BallType::tennisball : BallType::basketball));
            w.Step(gap);
        }
    }
    bool Gray() { return l->SpritesToChangeColor.front()->color == l->GrayColor; }
};

// The basket's hole takes any ball but a basketball: one must plug it before the others go in.
struct Order {
    const char* moves;
    bool wins;
};

TEST(Level21, ABasketballPlugsTheHoleFirstOrTheCatWakes) {
    for (Order o : {Order{"bbbfffttt", true}, Order{"bfftbtbtf", true}, Order{"tbbbffftt", false},
                    Order{"fbbbffttt", false}}) {
        SCOPED_TRACE(o.moves);
        Run21 r;
        r.Play(o.moves, 0.4f);
        if (o.wins) {
            EXPECT_EQ((int)r.l->ballsList.size(), 9);
            EXPECT_TRUE(r.l->countDownTxt->enabled());
            r.w.Step(1.2f);
            EXPECT_EQ(r.l->countDownTxt->text, "2");
            EXPECT_EQ(r.w.panel(), "none");
        }
        r.Settle(5);
        EXPECT_EQ(r.w.panel(), o.wins ? "win" : "fail");
        EXPECT_EQ(LevelWorld::Wins(), o.wins ? 1 : 0);
        EXPECT_EQ(LevelWorld::Fails(), o.wins ? 0 : 1);
        EXPECT_EQ(r.Gray(), !o.wins);
        if (!o.wins) {
            // The first ball through decided it; the buttons then drop nothing.
            EXPECT_LT((int)r.l->ballsList.size(), 5);
            for (auto& b : r.l->ballsList) EXPECT_EQ(b->GetComponent<SpriteRenderer>()->color, r.l->GrayColor);
        }
    }
}

// Careless taps: two small balls dropped together both land on the cat, and that is one loss, not two.
TEST(Level21, MoreBallsOnTheCatRepeatNoLoss) {
    Run21 r;
    r.Play("tf", 0.05f);
    r.Settle(4);
    ASSERT_EQ((int)r.l->ballsList.size(), 2);
    for (auto& b : r.l->ballsList) EXPECT_LT(b->transform()->position().y, -3.4f);  // both through the hole
    EXPECT_TRUE(r.l->decided());
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(r.w.panel(), "fail");
}

TEST(Level21, AnEmptyButtonDropsNothing) {
    Run21 r;
    r.Play("bbbb", 0.4f);
    EXPECT_EQ((int)r.l->ballsList.size(), 3);
    EXPECT_EQ(r.l->baskitballCount, 0);
    EXPECT_EQ(r.l->baskitballCountTxt->text, "0");
    EXPECT_FALSE(r.l->countDownTxt->enabled());
}

TEST(Level21, TheCountdownLosesAndStopsTheThreeTwoOne) {
    {
        SCOPED_TRACE("idle");
        Run21 r;
        EXPECT_EQ(r.w.timerText(), "00:29");
        r.RunOutClock();
        EXPECT_EQ(r.w.timerText(), "00:00");
        EXPECT_EQ(r.w.panel(), "fail");
        EXPECT_EQ(LevelWorld::Fails(), 1);
    }
    {
        SCOPED_TRACE("during the count");
        Run21 r;
        r.Play("bbbfffttt", 0.4f);
        r.l->TimeLeft = 1.5f;
        r.Settle(5);
        EXPECT_EQ(r.w.panel(), "fail");
        EXPECT_EQ(LevelWorld::Wins(), 0);
        EXPECT_EQ(LevelWorld::Fails(), 1);
        EXPECT_GT(r.l->countDown, 0);
    }
}

}  // namespace
