// The numbered candy path through the shell and one finger: wins by the due red 10 and by the ninth candy
// beside a red one, every loss, the countdown and the layout advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "games/puzzle/candy_path/candy_path.h"
#include "games/puzzle/candy_path/register.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/audio/audio.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Drives the candy puzzle through a simulated shell and one fed pointer, then checks the labels,
// counters, panels and stored layout that a round leaves behind. Open builds a fresh world and
// Place starts the game on a chosen layout, so one of them must run before the helpers that read
// ctl. Walk searches the live neighbour lists for a route that obeys the step rules, and Slide
// plays such a route frame by frame. Both speak in positions, the zero-based places in ctl->nodes,
// not in the numbers painted on the candies.
struct CandyTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    // Points into the current world; Place looks it up again after each start, and it is stale
    // once w is reset.
    CandyMatchController* ctl = nullptr;

    void Open(int layout = 0) {
        w.reset();  // the old world goes before the new one sets its stored values
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{candy_path::register_templates});
        Place(layout);
    }
    // Stores the layout before starting, because the controller takes its layout from
    // CANDY_MATCH_INDEX when it is placed. It can run again in the same world, as the layout test
    // does for layouts 1 and up.
    void Place(int layout) {
        Prefs::SetInt("CANDY_MATCH_INDEX", layout);
        w->Start("CandyMatchController");
        // Input opens 0.2 s after the game starts; on a busy machine the shell may take a few frames to place it.
        ASSERT_TRUE(w->RunUntil(
            [&] {
                ctl = CandyMatchController::instance.get();
                return ctl && ctl->isGameStart;
            },
            5));
    }
    void TearDown() override { w.reset(); }
    Node* node(int p) const { return ctl->nodes[size_t(p)].get(); }
    Vector2 Screen(int p) const { return ShellWorld::ScreenOf(node(p)->transform()->position()); }
    bool Adjacent(int a, int b) const {
        for (auto& n : node(a)->nextNodes)
            if (n.get() == node(b)) return true;
        return false;
    }
    int PositionOf(const Node* n) const {
        for (size_t p = 0; p < ctl->nodes.size(); ++p)
            if (ctl->nodes[p].get() == n) return int(p);
        return -1;
    }
    // A walk by the rules: step 4 on the red 4, step 10 on the red 10, no other red; `accept` ends the search.
    std::vector<int> Walk(const std::function<bool(const std::vector<int>&)>& accept) const {
        int r4 = ctl->nodexIndex.at(0), r10 = ctl->nodexIndex.at(1);
        std::vector<int> path;
        // Depth-first search with backtracking over path. accept is asked before the length check,
        // so it sees the empty path too and can still take a full ten-step one. A search that
        // fails ends in an empty list.
        std::function<bool()> dfs = [&]() -> bool {
            if (accept(path)) return true;
            if (path.size() >= 10) return false;
            int next = int(path.size()) + 1;
            for (int q = 0; q < int(ctl->nodes.size()); ++q) {
                if (std::find(path.begin(), path.end(), q) != path.end()) continue;
                if (!path.empty() && !Adjacent(path.back(), q)) continue;
                // The red candies fit only their own step: with three candies on the path next is
                // 4 and r4 alone passes, with nine next is 10 and r10 alone passes, and at any
                // other step both are skipped.
                if (next == 4 ? q != r4 : next == 10 ? q != r10 : (q == r4 || q == r10)) continue;
                path.push_back(q);
                if (dfs()) return true;
                path.pop_back();
            }
            return false;
        };
        return dfs() ? path : std::vector<int>{};
    }
    // Down on the first candy, through each candy's centre, resting on the last; lifted when asked.
    void Slide(const std::vector<int>& cells, bool lift = true) {
        auto& in = w->world().input();
        Vector2 p = Screen(cells.front());
        in.FeedPointer(0, PointerAction::Down, p);
        w->Frame();
        for (size_t i = 1; i < cells.size(); ++i) {
            Vector2 a = Screen(cells[i - 1]), b = Screen(cells[i]);
            // Four moves per link, one frame each. Candies stand 2.3 apart, so the finger advances
            // about 0.58 a frame and cannot jump over a candy of radius 0.85.
            for (int k = 1; k <= 4; ++k) {
                p = a + (b - a) * (k / 4.f);
                in.FeedPointer(0, PointerAction::Move, p);
                w->Frame();
            }
        }
        // One more frame with the finger at rest; the win beside the red 10 is decided on such a
        // touched frame after the ninth step.
        w->Frame();
        if (!lift) return;
        in.FeedPointer(0, PointerAction::Up, p);
        w->Frame();
    }
    std::string Label(int p) const { return node(p)->countxt->text; }
};

}  // namespace

TEST_F(CandyTest, EveryLayoutIsWonByTheDueRedTenAndTheLayoutWraps) {
    const int n = int(candy_path::Layouts().size());
    ASSERT_GE(n, 3);
    Open();
    for (int L = 0; L < n; ++L) {
        if (L > 0) Place(L);
        auto [r4, r10] = candy_path::Layouts()[size_t(L)];
        ASSERT_EQ(ctl->nodexIndex, (std::vector<int>{r4, r10}));
        EXPECT_EQ(node(r4)->index, 3);
        EXPECT_EQ(node(r10)->index, 9);
        EXPECT_EQ(Label(r4), "4");
        EXPECT_EQ(Label(r10), "10");
        EXPECT_TRUE(node(r4)->redCandy->activeSelf());
        // Node identities are distinct and never the red ones' 3 and 9.
        for (size_t a = 0; a < ctl->nodes.size(); ++a) {
            if (int(a) == r4 || int(a) == r10) continue;
            EXPECT_NE(node(int(a))->index, 3);
            EXPECT_NE(node(int(a))->index, 9);
            for (size_t b = 0; b < a; ++b) EXPECT_NE(node(int(a))->index, node(int(b))->index);
        }
        auto path = Walk([](const std::vector<int>& p) { return p.size() == 10; });
        ASSERT_EQ(path.size(), 10u) << "layout " << L << " has no ten-step walk";
        auto& mixer = w->ctx().GetSystem<AudioMixer>();
        mixer.ClearStarted();
        Slide(path);
        // Every step is heard, the red 4 too; resting on the ninth beside the red 10 wins before the finger gets there.
        EXPECT_EQ(mixer.StartedCount(ctl->pickSfx->name()), 9) << "layout " << L;
        for (int k = 0; k < 10; ++k) EXPECT_EQ(Label(path[size_t(k)]), std::to_string(k + 1)) << "layout " << L;
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted) << "layout " << L;
        EXPECT_FALSE(ctl->gamePlay->activeSelf());
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 2)) << "layout " << L;
        // The win stores the following layout. With five layouts, winning layout 1 stores 2 and
        // winning layout 4 wraps to 0.
        EXPECT_EQ(Prefs::GetInt("CANDY_MATCH_INDEX"), L + 1 == n ? 0 : L + 1);
    }
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(CandyTest, NinthCandyBesideARedCandyWinsOnTheNextTouchedFrame) {
    Open(1);
    auto path = Walk([](const std::vector<int>& p) { return p.size() == 10; });
    ASSERT_EQ(path.size(), 10u);
    path.pop_back();
    Slide(path, false);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted) << "resting on the ninth, beside the red 10";
    // countIndex is the number due next: it starts at 1, and nine accepted candies bring it to 10.
    EXPECT_EQ(ctl->countIndex, 10);
    EXPECT_EQ(Prefs::GetInt("CANDY_MATCH_INDEX"), 2);
}

TEST_F(CandyTest, EachWayToLose) {
    // Each case plays one losing round and leaves the shared checks to the loop below. The first
    // taps 1.15 right of and below candy 0, the midpoint among four candies: about 1.63 from their
    // centres, outside the 0.85 radius.
    struct Case {
        const char* what;
        std::function<void(CandyTest&)> play;
    } cases[] = {
        {"a first touch off every candy",
         [](CandyTest& t) { t.w->Tap(ShellWorld::ScreenOf(t.node(0)->transform()->position() + Vector3{1.15f, -1.15f, 0})); }},
        {"a red candy touched first",
         [](CandyTest& t) {
             int r4 = t.ctl->nodexIndex[0];
             t.w->Tap(t.Screen(r4));
             EXPECT_EQ(t.Label(r4), "4") << "the red candy keeps its number";
         }},
        {"a wrong neighbour where the red 4 is due",
         [](CandyTest& t) {
             int r4 = t.ctl->nodexIndex[0], r10 = t.ctl->nodexIndex[1];
             // Asks for three steps whose last candy has a free neighbour that is not red; the
             // loop after it adds that neighbour as the fourth candy, where only the red 4 is
             // allowed.
             auto three = t.Walk([&](const std::vector<int>& p) {
                 if (p.size() != 3) return false;
                 for (auto& n : t.node(p.back())->nextNodes) {
                     int q = t.PositionOf(n.get());
                     if (q != r4 && q != r10 && std::find(p.begin(), p.end(), q) == p.end()) return true;
                 }
                 return false;
             });
             ASSERT_EQ(three.size(), 3u);
             for (auto& n : t.node(three.back())->nextNodes) {
                 int q = t.PositionOf(n.get());
                 if (q == r4 || q == r10 || std::find(three.begin(), three.end(), q) != three.end()) continue;
                 three.push_back(q);
                 break;
             }
             t.Slide(three);
         }},
        {"a dead end",
         [](CandyTest& t) {
             // A dead end is a candy whose neighbours are all on the path already. Five steps or
             // more put the red 4 behind the finger. The red 10 cannot be on a walk this short, so
             // the last candy is not beside it and the round cannot be won there.
             auto dead = t.Walk([&](const std::vector<int>& p) {
                 if (p.size() < 5 || p.size() > 9) return false;
                 for (auto& n : t.node(p.back())->nextNodes) {
                     int q = t.PositionOf(n.get());
                     if (std::find(p.begin(), p.end(), q) == p.end()) return false;
                 }
                 return true;
             });
             ASSERT_FALSE(dead.empty());
             t.Slide(dead);
         }},
        {"the 15 s time-out",
         [](CandyTest& t) {
             // 14.4 of the 15 seconds leave about 0.6: the clock already reads 00:00, but the
             // round must still be open. The next half second and the one-second wait in the loop
             // carry it past zero.
             t.w->Step(14.4f);
             EXPECT_EQ(t.w->panel(), "none");
             EXPECT_EQ(t.w->timerText(), "00:00");
             t.w->Step(0.5f);
         }},
    };
    for (int layout = 0; layout < 2; ++layout) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", layout " + std::to_string(layout));
            Open(layout);
            c.play(*this);
            ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 1));
            EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
            EXPECT_FALSE(ctl->gamePlay->activeSelf());
            EXPECT_EQ(Prefs::GetInt("CANDY_MATCH_INDEX"), layout) << "a loss keeps the layout";
        }
    }
}

TEST_F(CandyTest, OffNeighbourTouchChangesNothingAndThePanelHoldsTheCount) {
    Open(2);
    auto path = Walk([](const std::vector<int>& p) { return p.size() == 2; });
    ASSERT_EQ(path.size(), 2u);
    Slide(path, false);
    // Jump to a candy that is no neighbour of the last one: nothing changes while the finger stays down.
    int far = -1;
    // Takes the first position that is not linked to the last candy, not walked yet and not red,
    // so the missing link is the only thing wrong with the touch.
    for (int q = 0; q < int(ctl->nodes.size()) && far < 0; ++q)
        if (!Adjacent(path.back(), q) && q != path[0] && q != path[1] && !node(q)->isred) far = q;
    ASSERT_GE(far, 0);
    w->world().input().FeedPointer(0, PointerAction::Move, Screen(far));
    w->Frames(3);
    EXPECT_FALSE(node(far)->isPressed);
    EXPECT_EQ(ctl->countIndex, 3);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    w->world().input().FeedPointer(0, PointerAction::Up, Screen(far));
    w->Frame();
    // The count stands still behind a panel.
    float left = ctl->TimeLeft;
    GameManager::Instance().isUIPanelOn = true;
    w->Step(2);
    EXPECT_FLOAT_EQ(ctl->TimeLeft, left);
    GameManager::Instance().isUIPanelOn = false;
    w->Step(1);
    EXPECT_LT(ctl->TimeLeft, left - 0.9f);
}
