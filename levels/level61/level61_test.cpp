// Level 61 through taps: the stage's count of chops wins once and moves "Lvl61Index" on (wrapping after the last
// stage), the knife's end and the countdown lose once, and a chop ending after the loss cannot win; the counts
// clear of their slash.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level61/level61.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"

using namespace engine;
using levels::Level61;
using levels::testing::LevelWorld;

namespace {

struct Run61 : LevelWorld {
    Level61* l = nullptr;
    explicit Run61(int stage = 0) : LevelWorld("Level61", [stage] { Prefs::SetInt("Lvl61Index", stage); }) {
        l = Context::get().FindObjectOfType<Level61>();
        if (!l) ADD_FAILURE() << "no Level61";
    }
    static int Stage() { return Prefs::GetInt("Lvl61Index", 0); }
    int Marks() const {
        int n = 0;
        for (Transform* c : l->mask->transform()->parent()->children())
            if (c->gameObject()->name() == "CutMark" && c->gameObject()->activeSelf()) ++n;
        return n;
    }
    // One tap on the board; waits for the knife to be up again.
    void Chop() {
        Tap(l->lvls[0]->transform()->parent()->gameObject());
        ASSERT_TRUE(w.RunUntil([&] { return l->canThrow; }, 1));
    }
    int Needed() const { return l->score_Counter.at((size_t)l->stage()); }
};

// Every count a stage shows, two digits too, keeps a gap to the slash between the chops and the count needed.
TEST(Level61, TheCountsStayOffTheSlash) {
    const float kGap = 0.3f;  // world units between the glyph boxes; "12" centred where "5" was left 0.1
    for (int stage = 0; stage < 3; ++stage) {
        Run61 r(stage);
        GameObject* slash = GameObject::Find("Slash");
        ASSERT_NE(slash, nullptr);
        const Bounds mid = slash->GetComponent<TextMesh>()->bounds();
        for (int n = 0; n <= r.Needed(); ++n) {
            r.l->CountingText->text = std::to_string(n);
            EXPECT_LT(r.l->CountingText->bounds().max().x, mid.min().x - kGap) << stage << " " << n;
        }
        EXPECT_GT(r.l->max_count_txt->bounds().min().x, mid.max().x + kGap) << stage;
    }
}

struct StageCase {
    int stored, plays, next;
};

TEST(Level61, TheStagesCountOfChopsWinsOnceAndMovesTheStageOn) {
    // The stored stage picks the cucumber and the count; past the last stage, and for a stage outside the
    // table, play and storage start again at 0.
    for (StageCase c : {StageCase{0, 0, 1}, StageCase{1, 1, 2}, StageCase{2, 2, 0}, StageCase{7, 0, 1}}) {
        SCOPED_TRACE(c.stored);
        Run61 r(c.stored);
        ASSERT_EQ(r.l->stage(), c.plays);
        for (int i = 0; i < (int)r.l->lvls.size(); ++i) EXPECT_EQ(r.l->lvls[i]->activeSelf(), i == c.plays);
        EXPECT_EQ(r.l->max_count_txt->text, std::to_string(r.Needed()));
        for (int i = 0; i + 1 < r.Needed(); ++i) r.Chop();
        EXPECT_EQ(r.l->CountingText->text, std::to_string(r.Needed() - 1));
        EXPECT_EQ(r.Marks(), r.Needed() - 1);
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
        EXPECT_EQ(Run61::Stage(), c.stored);
        r.Chop();
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
        EXPECT_EQ(Run61::Stage(), c.next);
        // Taps after the win chop nothing more.
        r.Tap(r.l->lvls[0]->transform()->parent()->gameObject());
        r.Settle();
        EXPECT_EQ(r.l->counter, r.Needed());
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_EQ(Run61::Stage(), c.next);
    }
}

TEST(Level61, TheKnifeReachingTheEndLosesOnceAndKeepsTheStage) {
    Run61 r(1);
    r.Chop();
    float x0 = r.l->Knife->transform()->position().x;
    r.w.Step(1);
    EXPECT_GT(r.l->Knife->transform()->position().x, x0 + 0.9f);  // 1.1 units a second
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->isEndReached; }, 10));
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.l->countdownRunning());
    EXPECT_EQ(r.l->SpritesToChangeColor.front()->color, r.l->GrayColor);
    // The knife stands at the end and taps no longer chop.
    float x = r.l->Knife->transform()->position().x;
    r.Tap(r.l->lvls[1].get());
    r.Settle();
    EXPECT_EQ(r.l->Knife->transform()->position().x, x);
    EXPECT_EQ(r.l->counter, 1);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Run61::Stage(), 1);
}

TEST(Level61, TheCountdownsLossStandsAgainstTheLastChop) {
    Run61 r;
    for (int i = 0; i + 1 < r.Needed(); ++i) r.Chop();
    // The last chop is under way when the time runs out: the loss comes first and stands.
    r.w.world().Tap(LevelWorld::Screen(r.l->lvls[0].get()));
    ASSERT_TRUE(r.w.RunUntil([&] { return !r.l->canThrow; }, 1));
    r.l->TimeLeft = 0;
    r.w.Frame();
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->canThrow; }, 1));
    EXPECT_EQ(r.l->counter, r.Needed());  // the chop ends, but the loss was decided first
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Run61::Stage(), 0);
}

TEST(Level61, TheKnifesEndAndTheCountdownTogetherLoseOnce) {
    Run61 r;
    r.l->TimeLeft = 0.01f;
    r.l->Knife->transform()->set_position({r.l->targetX - 0.001f, r.l->Knife->transform()->position().y, 0});
    r.w.Frame();
    r.w.Frame();
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(Run61::Stage(), 0);
}

}  // namespace
