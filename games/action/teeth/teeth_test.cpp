// Crocodile teeth through presses: teeth pop, the trap snaps the mouth shut and everything comes back with a
// new trap; each start shows the next set-up, the first start set-up 0; a panel holds the toy.
#include "games/action/teeth/teeth.h"

#include <gtest/gtest.h>

#include "games/action/teeth/register.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Plays the toy through simulated taps and drags and checks which objects are active afterwards.
// The fixture places the manager and looks teeth up by their state in the set-up on display, so
// the tests need not know where the random trap fell. They cover a bite and its recovery, a drag
// with and without a panel, the order of set-ups across starts, and the blast's size on screen.
struct TeethRun {
    ShellWorld sw{{teeth::register_templates}};
    TeethBurstManager* game = nullptr;
    TeethRun() {
        game = sw.Place<TeethBurstManager>("TeethBurstManager");
    }
    ToothGroup& group() { return game->_toothGroup.at((size_t)game->shown()); }
    TeethBlast* Trap() {
        for (auto& t : group().teethBlasts)
            if (t->isBlast) return t.get();
        return nullptr;
    }
    // k counts down only on teeth that are unmarked and still showing, so Safe(1) is the second
    // such tooth; null comes back when there are too few.
    TeethBlast* Safe(int k = 0) {
        for (auto& t : group().teethBlasts)
            if (!t->isBlast && t->gameObject()->activeSelf() && k-- == 0) return t.get();
        return nullptr;
    }
    void Press(TeethBlast* t) {
        Vector3 s = Camera::main()->WorldToScreenPoint(t->transform()->position());
        sw.Tap({s.x, s.y});
    }
    int Shown() {
        int n = 0;
        for (auto& t : group().teethBlasts) n += t->gameObject()->activeSelf();
        return n;
    }
};

}  // namespace

TEST(Teeth, SafeTeethPopAndTheTrapBitesThenAllComeBackWithANewTrap) {
    TeethRun r;
    const int all = (int)r.group().teethBlasts.size();
    ASSERT_GT(all, 4);
    EXPECT_EQ(r.Shown(), all);
    r.Press(r.Safe());
    // The first popped tooth is inactive now, so Safe moves on to another one.
    r.Press(r.Safe());
    EXPECT_EQ(r.Shown(), all - 2);
    EXPECT_FALSE(r.game->isDone);
    TeethBlast* trap = r.Trap();
    ASSERT_NE(trap, nullptr);
    r.Press(trap);
    EXPECT_TRUE(r.game->isDone);
    EXPECT_FALSE(r.group().mouthOpen->activeSelf());
    EXPECT_TRUE(r.group().mouthClose->activeSelf());
    EXPECT_TRUE(r.game->explosion->activeSelf());
    // Just past the one-second wait in Bite, so the recovery has run.
    r.sw.Step(1.1f);
    EXPECT_FALSE(r.game->isDone);
    EXPECT_TRUE(r.group().mouthOpen->activeSelf());
    EXPECT_FALSE(r.game->explosion->activeSelf());  // gone before the next bite
    EXPECT_EQ(r.Shown(), all);
    int traps = 0;
    for (auto& t : r.group().teethBlasts) traps += t->isBlast;
    EXPECT_EQ(traps, 1);
}

TEST(Teeth, ADragPopsEveryToothItPassesAndAPanelHoldsTheToy) {
    TeethRun r;
    // Keep the trap out of the way of the drag along the upper row.
    auto& teeth = r.group().teethBlasts;
    // Replaces the random trap with the last tooth, which is outside the first half of the list
    // that the drag covers.
    for (auto& t : teeth) t->isBlast = false;
    teeth.back()->isBlast = true;
    const int perJaw = (int)teeth.size() / 2;
    Vector3 a = Camera::main()->WorldToScreenPoint(teeth.front()->transform()->position());
    Vector3 b = Camera::main()->WorldToScreenPoint(teeth[(size_t)perJaw - 1]->transform()->position());
    // The same drag runs twice: with the panel up every tooth stays, without it exactly perJaw
    // teeth go.
    GameManager::Instance().isUIPanelOn = true;
    r.sw.Drag({a.x, a.y}, {b.x, b.y}, 0.6f);
    EXPECT_EQ(r.Shown(), (int)teeth.size());
    GameManager::Instance().isUIPanelOn = false;
    r.sw.Drag({a.x, a.y}, {b.x, b.y}, 0.6f);
    EXPECT_EQ(r.Shown(), (int)teeth.size() - perJaw);
}

TEST(Teeth, EachStartShowsTheNextSetUpBeginningWithTheFirst) {
    TeethRun r;
    const int n = (int)r.game->_toothGroup.size();
    std::vector<int> shown;
    // One start more than there are set-ups, so the wrap is seen: three set-ups would give 0, 1,
    // 2, 0.
    for (int start = 0; start < n + 1; ++start) {
        if (start > 0) {
            r.sw.Start("TeethBurstManager");  // the toy started again, as a replay does
            r.sw.Frame();
            // The restart may leave another manager in the scene, so the pointer is looked up
            // again before it is used.
            r.game = FindObjectOfType<TeethBurstManager>();
        }
        shown.push_back(r.game->shown());
        EXPECT_TRUE(r.group().toothObj->activeSelf());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(r.game->_toothGroup[(size_t)i].toothObj->activeSelf(), i == r.game->shown());
    }
    std::vector<int> want;
    for (int i = 0; i < n + 1; ++i) want.push_back(i % n);
    EXPECT_EQ(shown, want);
}

// The bite's blast is a colour emoji (a 136-pixel bitmap): on screen it stays within twice that, not blurred.
TEST(Teeth, TheBlastIsDrawnAtMostTwiceItsPictureSize) {
    TeethRun r;
    r.Press(r.Trap());
    ASSERT_TRUE(r.game->explosion->activeSelf());
    auto* boom = r.game->explosion->GetComponentInChildren<SpriteRenderer>();
    ASSERT_TRUE(boom && boom->sprite);
    // Half the width in world units; projecting both edges to the screen and taking the difference
    // turns it into pixels at the camera's current scale.
    const float half = boom->sprite->size().x * boom->transform()->lossyScale().x / 2;
    const Vector3 p = boom->transform()->position();
    const float px = std::abs(Camera::main()->WorldToScreenPoint(p + Vector3{half, 0, 0}).x -
                              Camera::main()->WorldToScreenPoint(p - Vector3{half, 0, 0}).x);
    // The lower bound keeps a blast that has shrunk too far from passing; the upper one is 2 * 136
    // = 272.
    EXPECT_GT(px, 150);
    EXPECT_LE(px, 2 * 136);
    EXPECT_EQ(ShellWorld::EmojiBeyondTwiceTheirBitmap(), "");
}
