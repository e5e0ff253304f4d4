// Match the bottles driven by taps: the opening, swaps and reveals, locked and lifted bottles, the computer's
// turn, and a win and a loss at each difficulty.
#include <gtest/gtest.h>

#include "games/puzzle/match_bottles/match_bottles.h"
#include "games/puzzle/match_bottles/register.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/testing/world.h"
#include "platform/ui/ui.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"
#include "shell/helpers.h"

using namespace engine;
using match_bottles::CpuDifficulty;

namespace {

struct BottleWorld {
    engine::testing::World w;
    MatchBottleManager* m = nullptr;

    static engine::testing::World::Options Seeded(uint64_t seed) {
        engine::testing::World::Options o;
        o.seed = seed;
        return o;
    }
    explicit BottleWorld(uint64_t seed = 1, CpuDifficulty level = CpuDifficulty::Easy) : w(Seeded(seed)) {
        GameManager::ResetForTests();
        match_bottles::register_templates(w.ctx().registry());
        w.ctx().registry().AddScene(1, "Game", [] {});
        w.ctx().LoadSceneNow(1);
        GameObject::Create("UIManager")->AddComponent<UIManager>();
        m = Instantiate(Resources::Load("gameLevels/MatchBottle"))->GetComponent<MatchBottleManager>();
        w.Frame();
        m->Difficulty = level;  // drawn at start; the tests pick it
    }
    bool Over() const { return GameManager::Instance().IsLevelCompleted || GameManager::Instance().IsLevelFailed; }
    bool Revealed() const { return m->_row2OriginalSprites && !m->_tapBottles.empty() && m->IsAllRevealed(); }
    // Runs until red may pick, or the game is decided.
    bool WaitForRed(float timeout = 30) {
        return w.RunUntil([&] { return (m->_canTap && !m->_swapping) || Revealed(); }, timeout);
    }
    std::vector<Transform*> Player() const { return SortedBottles(m->BottleRow1.get(), false); }
    std::vector<Transform*> Answer() const { return SortedBottles(m->BottleRow2.get(), false); }
    const Sprite* Shows(Transform* t) const { return BottleSprite(t)->sprite.get(); }
    void TapBottle(Transform* t) {
        Vector3 s = Camera::main()->WorldToScreenPoint(t->position());
        w.Tap({s.x, s.y});
        w.FinishGestures();
    }
    void Swap(Transform* a, Transform* b) {
        TapBottle(a);
        TapBottle(b);
        w.RunUntil([&] { return !m->_swapping; }, 5);
        w.Frame();
    }
    // Positions still hidden.
    std::vector<int> Hidden() const {
        std::vector<int> out;
        auto q = Answer();
        for (size_t i = 0; i < q.size(); ++i)
            if (Shows(q[i]) == m->QuestionSprite.get()) out.push_back(int(i));
        return out;
    }
    // A swap that reveals position i: the bottle showing i's hidden sprite moves there.
    std::pair<Transform*, Transform*> Revealing() const {
        auto p = Player(), q = Answer();
        int i = Hidden().front();
        const Sprite* t = m->TrueSprite(q[size_t(i)]).get();
        for (auto* b : p)
            if (Shows(b) == t) return {p[size_t(i)], b};
        ADD_FAILURE() << "no bottle shows the hidden sprite";
        return {p[0], p[1]};
    }
    // A swap of two free bottles that reveals nothing, when there is one.
    std::pair<Transform*, Transform*> Missing() const {
        auto p = Player(), q = Answer();
        auto matches = [&](Transform* b, size_t at) {
            return Shows(q[at]) == m->QuestionSprite.get() && Shows(b) == m->TrueSprite(q[at]).get();
        };
        for (size_t x = 0; x < p.size(); ++x)
            for (size_t y = x + 1; y < p.size(); ++y)
                if (!m->IsLocked(p[x]) && !m->IsLocked(p[y]) && !matches(p[x], y) && !matches(p[y], x))
                    return {p[x], p[y]};
        for (size_t x = 0; x < p.size(); ++x)
            for (size_t y = x + 1; y < p.size(); ++y)
                if (!m->IsLocked(p[x]) && !m->IsLocked(p[y])) return {p[x], p[y]};
        return {p[0], p[1]};
    }
    // Plays red until the result panel is decided; good picks reveal on every swap, bad ones never.
    void PlayOut(bool good) {
        for (int moves = 0; moves < 200 && !Revealed(); ++moves) {
            ASSERT_TRUE(WaitForRed()) << "red never got a turn";
            if (Revealed()) break;
            auto [a, b] = good ? Revealing() : Missing();
            Swap(a, b);
        }
        ASSERT_TRUE(Revealed());
        ASSERT_TRUE(w.RunUntil([&] { return Over(); }, 5));
    }
};

// The first seed from `from` whose opening gives the first move to `player`.
uint64_t SeedWhereFirst(int player, uint64_t from = 1) {
    for (uint64_t seed = from; seed < from + 40; ++seed) {
        BottleWorld g(seed);
        g.w.RunUntil([&] { return !g.m->_tapBottles.empty(); }, 20);
        if (g.m->_currentPlayer == player) return seed;
    }
    ADD_FAILURE() << "no seed gives player " << player << " the first move";
    return from;
}

}  // namespace

TEST(MatchBottles, OpeningHidesTheAnswerAndLeavesNoMatch) {
    BottleWorld g;
    // Taps during the opening do nothing.
    g.TapBottle(g.Player()[0]);
    EXPECT_FALSE(g.m->_selectedBottle);
    ASSERT_TRUE(g.w.RunUntil([&] { return !g.m->_tapBottles.empty(); }, 20));
    EXPECT_EQ(g.m->_tapBottles.size(), 5u);
    auto p = g.Player(), q = g.Answer();
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(g.Shows(q[i]), g.m->QuestionSprite.get());
        EXPECT_NE(g.Shows(p[i]), g.m->TrueSprite(q[i]).get()) << "position " << i << " matches after the opening";
    }
    EXPECT_EQ(g.m->CheckMatchesFunc(), 0);
}

TEST(MatchBottles, SwapsRevealLockAndKeepTheTurn) {
    BottleWorld g(SeedWhereFirst(1));
    ASSERT_TRUE(g.WaitForRed());
    // Lift and drop again.
    Transform* b0 = g.Player()[0];
    float base = b0->localPosition().y;
    g.TapBottle(b0);
    g.w.Step(0.3f);
    EXPECT_EQ(g.m->_selectedBottle.get(), b0);
    EXPECT_NEAR(b0->localPosition().y, base + g.m->TapLiftHeight, 1e-3);
    g.TapBottle(b0);
    g.w.Step(0.3f);
    EXPECT_NEAR(b0->localPosition().y, base, 1e-3);
    EXPECT_FALSE(g.m->_selectedBottle);

    // Line up two hidden bottles at once: put the row in a layout where one swap fixes positions 0 and 1.
    auto p = g.Player(), q = g.Answer();
    std::vector<const Sprite*> truth;
    for (auto* a : q) truth.push_back(g.m->TrueSprite(a).get());
    size_t n = truth.size();
    std::vector<const Sprite*> want(n);
    want[0] = truth[1];
    want[1] = truth[0];
    for (size_t k = 2; k < n; ++k) want[k] = truth[2 + (k - 2 + 1) % (n - 2)];
    std::vector<float> xs;
    for (auto* b : p) xs.push_back(b->localPosition().x);
    for (size_t k = 0; k < n; ++k)
        for (auto* b : p)
            if (g.Shows(b) == want[k]) b->set_localPosition({xs[k], b->localPosition().y, 0});
    p = g.Player();
    ASSERT_EQ(g.m->CheckMatchesFunc(), 0);
    g.Swap(p[0], p[1]);
    EXPECT_EQ(g.m->_p1Correct, 2);
    EXPECT_EQ(g.m->Player1CorrectText->text(), "2");
    EXPECT_EQ(g.m->_currentPlayer, 1);
    EXPECT_TRUE(g.m->_canTap);
    q = g.Answer();
    EXPECT_EQ(g.Shows(q[0]), truth[0]);
    EXPECT_EQ(g.Shows(q[1]), truth[1]);
    // A locked bottle does not lift.
    Transform* locked = g.Player()[0];
    ASSERT_TRUE(g.m->IsLocked(locked));
    g.TapBottle(locked);
    EXPECT_FALSE(g.m->_selectedBottle);
}

TEST(MatchBottles, MissPassesTheTurnToTheComputer) {
    BottleWorld g(SeedWhereFirst(1), CpuDifficulty::Hard);
    ASSERT_TRUE(g.WaitForRed());
    auto [a, b] = g.Missing();
    g.Swap(a, b);
    EXPECT_EQ(g.m->_currentPlayer, 2);
    EXPECT_FALSE(g.m->_canTap);
    EXPECT_EQ(g.m->TurnCamera->backgroundColor, g.m->Player2Color);
    // Taps during the computer's turn do nothing; the computer moves on its own.
    int before = g.m->_p1Correct + g.m->_p2Correct + int(g.Hidden().size());
    g.TapBottle(g.Player()[2]);
    EXPECT_FALSE(g.m->_selectedBottle);
    ASSERT_TRUE(g.w.RunUntil([&] { return g.m->_currentPlayer == 1 || g.Revealed(); }, 30));
    EXPECT_EQ(g.m->_p1Correct + g.m->_p2Correct + int(g.Hidden().size()), before);
}

TEST(MatchBottles, WinAndLossAtEachDifficulty) {
    struct Case {
        CpuDifficulty level;
        bool goodPlayer;
        uint64_t seed;
    } cases[] = {
        {CpuDifficulty::Easy, true, 0},   {CpuDifficulty::Easy, false, 1},   {CpuDifficulty::Medium, true, 0},
        {CpuDifficulty::Medium, false, 2}, {CpuDifficulty::Hard, true, 0},   {CpuDifficulty::Hard, false, 3},
    };
    // A good player who moves first reveals on every swap and never hands the turn over.
    uint64_t redFirst = SeedWhereFirst(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "difficulty " << int(c.level) << (c.goodPlayer ? " good" : " bad"));
        BottleWorld g(c.goodPlayer ? redFirst : c.seed, c.level);
        g.PlayOut(c.goodPlayer);
        const auto& gm = GameManager::Instance();
        EXPECT_EQ(gm.IsLevelCompleted, g.m->_p1Correct >= g.m->_p2Correct);
        EXPECT_EQ(gm.IsLevelFailed, g.m->_p1Correct < g.m->_p2Correct);
        EXPECT_EQ(gm.IsLevelCompleted, c.goodPlayer) << "red " << g.m->_p1Correct << " blue " << g.m->_p2Correct;
    }
}

// A Hard computer reads the answer nine times in ten and keeps its turn on every reveal: it could clear the
// board before the player ever moved. Against the computer the player moves first.
TEST(MatchBottles, ThePlayerAlwaysGetsATurnBeforeTheGameEnds) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        BottleWorld g(seed, CpuDifficulty::Hard);
        ASSERT_TRUE(g.w.RunUntil([&] { return (g.m->_canTap && g.m->_currentPlayer == 1) || g.Revealed(); }, 40));
        EXPECT_FALSE(g.Revealed()) << "the computer revealed every bottle before the player's first move";
        EXPECT_EQ(g.m->_p2Correct, 0);
    }
}

TEST(MatchBottles, RepeatedBottleIsRejectedWhenBuilt) {
    engine::testing::World w;
    w.ExpectErrors(1);
    GameObject* root = match_bottles::BuildMatchBottle(nullptr, {"🍾", "🧃", "🍾", "🥛"});
    auto* m = root->GetComponent<MatchBottleManager>();
    EXPECT_EQ(m->BottleRow1->childCount(), 3);
    EXPECT_EQ(m->BottleRow2->childCount(), 3);
    EXPECT_TRUE(w.Logged("listed twice"));
}
