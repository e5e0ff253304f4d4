// Level 4 through taps: the darker star of each set wins, another star loses, a set is locked by its first tap,
// the countdown runs on between sets and its end loses.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level4/level4.h"
#include "platform/render/renderers.h"

using namespace engine;
using levels::Level4;
using levels::StarClickLevel4;
using levels::testing::LevelWorld;

namespace {

struct Run4 : LevelWorld {
    Level4* l = nullptr;
    Run4() : LevelWorld("Level4") {
        l = Context::get().FindObjectOfType<Level4>();
        if (!l) ADD_FAILURE() << "no Level4";
        w.Step(0.3f);  // the first set grows in
    }
    std::vector<Ref<SpriteRenderer>>& Set(int s) { return s == 0 ? l->StarsOfSet_1 : s == 1 ? l->StarsOfSet_2 : l->StarsOfSet_3; }
    SpriteRenderer* Dark(int s) {
        for (auto& r : Set(s))
            if (r->GetComponent<StarClickLevel4>()->isDarkColor) return r.get();
        return nullptr;
    }
    SpriteRenderer* Light(int s) {
        for (auto& r : Set(s))
            if (!r->GetComponent<StarClickLevel4>()->isDarkColor) return r.get();
        return nullptr;
    }
    void TapStar(SpriteRenderer* r) { Tap(r->gameObject()); }
};

TEST(Level4, EachSetHasOneDarkerStarOfItsColour) {
    Run4 r;
    int dark = 0;
    for (auto& s : r.Set(0)) {
        bool d = s->GetComponent<StarClickLevel4>()->isDarkColor;
        dark += d;
        EXPECT_EQ(s->color, d ? r.l->starColorsDarker[r.l->rand] : r.l->starColors[r.l->rand]);
        EXPECT_NEAR(s->transform()->localScale().x, 0.8f, 1e-3f);
    }
    EXPECT_EQ(dark, 1);
    EXPECT_EQ(r.l->numberTxt->text, "1/3");
    EXPECT_FALSE(r.l->StarsSet_2->activeSelf());
}

TEST(Level4, TheDarkerStarOfEverySetWinsOnce) {
    Run4 r;
    for (int set = 0; set < 3; ++set) {
        SpriteRenderer* dark = r.Dark(set);
        ASSERT_NE(dark, nullptr) << set;
        r.TapStar(dark);
        r.w.Step(0.3f);
        EXPECT_NEAR(dark->transform()->GetChild(0)->localScale().x, 1.4f, 1e-3f);
        if (set < 2) {
            // A second tap in the answered set does nothing, even on another star.
            r.TapStar(r.Light(set));
            r.w.Step(0.7f);
            EXPECT_FALSE(r.l->decided());
            EXPECT_TRUE((set == 0 ? r.l->StarsSet_2 : r.l->StarsSet_3)->activeSelf());
            EXPECT_EQ(r.l->numberTxt->text, set == 0 ? "2/3" : "3/3");
            EXPECT_NEAR(r.Set(set).front()->transform()->localScale().x, 0, 1e-3f);
            float want = set == 0 ? 0.75f : 0.65f;
            EXPECT_NEAR(r.Set(set + 1).front()->transform()->localScale().x, want, 1e-3f);
        }
    }
    EXPECT_TRUE(r.l->decided());
    EXPECT_FALSE(r.l->countdownRunning());
    EXPECT_EQ(r.w.panel(), "none");
    r.w.Step(0.3f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level4, AnotherStarLosesOnceAndTheSetIsLocked) {
    Run4 r;
    r.TapStar(r.Dark(0));
    r.w.Step(1.0f);
    r.TapStar(r.Light(1));
    EXPECT_TRUE(r.l->decided());
    // Finding the dark one right after changes nothing.
    r.TapStar(r.Dark(1));
    r.w.Step(0.6f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.l->StarsSet_3->activeSelf());
    EXPECT_EQ(r.w.panel(), "none");  // the panel 1 s after the flag
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level4, TheCountdownRunsBetweenSetsAndItsEndLoses) {
    Run4 r;
    r.l->TimeLeft = 0.8f;
    r.TapStar(r.Dark(0));
    r.w.Step(0.5f);
    EXPECT_TRUE(r.l->countdownRunning());
    r.w.Step(0.5f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.w.timerText(), "00:00");
    // The next set still comes in, but takes no taps.
    r.w.Step(0.3f);
    r.TapStar(r.Dark(1));
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
