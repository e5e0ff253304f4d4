// Bomb chips through taps: the set-up and Next, the countdown, turns, flips, each mode's win and loss, the
// computer's choice by difficulty, and the back button.
#include "games/puzzle/bomb_chips/bomb_chips.h"

#include <gtest/gtest.h>

#include <set>

#include "games/puzzle/bomb_chips/register.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"
#include "shell/ui_kit.h"

using namespace engine;
using bomb_chips::Difficulty;
using engine::testing::ShellWorld;

namespace {

struct ChipsRun {
    ShellWorld sw;
    BombChipsManager* m = nullptr;

    static engine::testing::World::Options Seeded(uint64_t seed) {
        engine::testing::World::Options o;
        o.seed = seed;
        return o;
    }
    explicit ChipsRun(const std::string& name = "BombChipsManager", uint64_t seed = 1)
        : sw({bomb_chips::register_templates}, Seeded(seed)) {
        m = sw.Place<BombChipsManager>(name);
    }
    GameManager& gm() { return GameManager::Instance(); }
    void TapAt(Vector3 world) { sw.Tap(ShellWorld::ScreenOf(world)); }
    void TapCard(BombChipCard* c) {
        TapAt(c->transform()->position());
        sw.Step(0.35f);  // the flip
    }
    std::vector<BombChipCard*> SetupCards() {
        std::vector<BombChipCard*> out;
        for (Transform* t : m->setTargetPlayer2->transform()->children())
            if (auto* c = t->GetComponent<BombChipCard>()) out.push_back(c);
        return out;
    }
    void TapNext() { TapAt(m->nextButton->transform()->position()); }
    bool Ready() const { return m->isStart && !m->turnLocked && !m->countingDown() && !m->gameOver; }
    // Marks three cards of the computer's board, presses Next and waits through the countdown and first
    // banner.
    void PlaceAndPlay(std::vector<int> marks = {0, 4, 8}) {
        auto cards = SetupCards();
        for (int i : marks) TapCard(cards.at((size_t)i));
        TapNext();
        sw.Frame();
        ASSERT_TRUE(sw.RunUntil([&] { return Ready(); }, 6));
    }
    BombChipCard* Own(int place) { return m->player1BoardCover.at((size_t)place).get(); }
    bool Bomb1(int place) const {
        auto& b = m->player1BombIndices;
        return std::find(b.begin(), b.end(), place) != b.end();
    }
    bool Uncovered(BombChipCard* c) const { return BombChipsManager::IsCardOnBoard(c, m->gameplayRevealed); }
    // Red's next card: a bomb or a safe one, still covered; null when none is left.
    BombChipCard* Pick(bool bomb) {
        for (int i = 0; i < 9; ++i)
            if (Bomb1(i) == bomb && !Uncovered(Own(i))) return Own(i);
        return nullptr;
    }
    // Plays until the game is over: red takes the kind it is told, the computer moves on its own.
    void PlayOut(const std::function<bool(int redTurn)>& redTakesBomb, float timeout = 60) {
        int redTurn = 0;
        float waited = 0;
        while (!m->gameOver && waited < timeout) {
            if (Ready() && m->isPlayerOneTurn) {
                BombChipCard* c = Pick(redTakesBomb(redTurn));
                ASSERT_NE(c, nullptr);
                TapCard(c);
                ++redTurn;
            } else {
                sw.Step(0.1f);
                waited += 0.1f;
            }
        }
        ASSERT_TRUE(m->gameOver);
    }
};

// A run whose first turn goes to the side asked for (the draw is seeded, so a later seed may be needed).
std::unique_ptr<ChipsRun> RunWithFirstTurn(const std::string& name, bool red, Difficulty d) {
    for (uint64_t seed = 1; seed < 40; ++seed) {
        auto r = std::make_unique<ChipsRun>(name, seed);
        r->PlaceAndPlay();
        if (r->m->isPlayerOneTurn == red) {
            r->m->cpuDifficulty = d;  // drawn at start; the test picks it
            return r;
        }
    }
    ADD_FAILURE() << "no seed gave the first turn wanted";
    return nullptr;
}

}  // namespace

TEST(BombChips, SetupMarksThreeCardsAndNextHandsOverToPlay) {
    ChipsRun r;
    EXPECT_TRUE(r.m->targetForOpponent->activeSelf());
    EXPECT_FALSE(r.m->boomChipsGamePlay->activeSelf());
    auto cards = r.SetupCards();
    ASSERT_EQ(cards.size(), 9u);
    r.TapCard(cards[2]);
    EXPECT_TRUE(cards[2]->face->activeSelf());
    EXPECT_FALSE(cards[2]->cover->activeSelf());
    r.TapCard(cards[2]);  // a marked card turns back
    EXPECT_FALSE(cards[2]->face->activeSelf());
    EXPECT_TRUE(r.m->revealedCards.empty());
    r.TapCard(cards[7]);
    r.TapCard(cards[1]);
    r.TapNext();  // two marks: Next does nothing
    r.sw.Frame();
    EXPECT_TRUE(r.m->targetForOpponent->activeSelf());
    r.TapCard(cards[5]);
    r.TapCard(cards[0]);  // a fourth mark is refused
    EXPECT_FALSE(cards[0]->face->activeSelf());
    EXPECT_EQ(r.m->revealedCards.size(), 3u);
    r.TapNext();
    r.sw.Frame();
    EXPECT_EQ(r.m->player2BombIndices, (std::vector<int>{7, 1, 5}));
    ASSERT_EQ(r.m->player1BombIndices.size(), 3u);
    std::set<int> distinct(r.m->player1BombIndices.begin(), r.m->player1BombIndices.end());
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_FALSE(r.m->targetForOpponent->activeSelf());
    EXPECT_TRUE(r.m->boomChipsGamePlay->activeSelf());
    // The faces are dealt: a bomb where the computer hid one, a chip elsewhere.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.Own(i)->FaceRenderer()->sprite, r.Bomb1(i) ? r.m->player1Bomb : r.m->player1Chip) << i;
}

TEST(BombChips, CountdownHoldsInputThenTheFirstTurnIsDrawn) {
    ChipsRun r;
    auto cards = r.SetupCards();
    for (int i : {0, 1, 2}) r.TapCard(cards[(size_t)i]);
    r.TapNext();
    r.sw.Frame();
    EXPECT_TRUE(r.m->CountDownPanel->activeSelf());
    EXPECT_FALSE(r.m->isStart);
    r.TapAt(r.Own(4)->transform()->position());  // ignored during the countdown
    EXPECT_TRUE(r.m->gameplayRevealed.empty());
    r.sw.Step(0.2f + 0.6f * 3 + 0.1f);
    EXPECT_TRUE(r.m->CountDownPanel->activeSelf());
    EXPECT_EQ(r.m->CountDownImg->sprite(), r.m->CountDownSprites.at(3));  // "GO!"
    r.sw.Step(0.6f);
    EXPECT_FALSE(r.m->CountDownPanel->activeSelf());
    // The banner of the side in turn pops in and out, then play opens.
    RectTransform* banner = r.m->isPlayerOneTurn ? r.m->redTurn.get() : r.m->blueTurn.get();
    r.sw.Step(0.4f);
    EXPECT_GT(banner->localScale().x, 0.5f);
    EXPECT_TRUE(r.sw.RunUntil([&] { return r.m->isStart; }, 2));
    EXPECT_EQ(r.m->blackLayerP1->activeSelf(), !r.m->isPlayerOneTurn);
    EXPECT_EQ(r.m->blackLayerP2->activeSelf(), r.m->isPlayerOneTurn);
}

TEST(BombChips, RedsTurnTakesOneOwnCardAndNeverTheComputersBoard) {
    auto r = RunWithFirstTurn("BombChipsManager", true, Difficulty::Easy);
    ASSERT_TRUE(r);
    BombChipCard* theirs = r->m->player2BoardCover.at(4).get();
    r->TapCard(theirs);
    EXPECT_FALSE(r->Uncovered(theirs));
    BombChipCard* a = r->Pick(false);
    Vector3 pa = a->transform()->position();
    r->TapAt(pa);
    r->TapAt(r->Pick(false) == a ? pa
                                 : r->Pick(false)->transform()->position());  // a second tap in the same turn
    r->sw.Step(0.35f);
    EXPECT_EQ(r->m->gameplayRevealed.size(), 1u);
    EXPECT_TRUE(a->face->activeSelf());
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 0, 0.5f);
    // The turn passes to the computer, which uncovers one card of its own board.
    ASSERT_TRUE(r->sw.RunUntil([&] { return r->m->gameplayRevealed.size() == 2; }, 4));
    EXPECT_TRUE(BombChipsManager::IsCardOnBoard(r->m->gameplayRevealed[1].get(), r->m->player2BoardCover));
    EXPECT_TRUE(r->sw.RunUntil([&] { return r->Ready() && r->m->isPlayerOneTurn; }, 4));
}

TEST(BombChips, HeartsMode_ThreeBombsLose_AndAHardComputerOnlyBreaksAfterItsSafeCards) {
    {
        auto r = RunWithFirstTurn("BombChipsManager", true, Difficulty::Hard);
        ASSERT_TRUE(r);
        r->PlayOut([](int) { return true; });
        EXPECT_EQ(r->m->player1HeartsLost, 3);
        EXPECT_EQ(r->m->player2HeartsLost, 0);
        for (auto& h : r->m->player1Hearts) EXPECT_FALSE(h->activeSelf());
        for (auto& b : r->m->player1BrokenHeart) EXPECT_TRUE(b->activeSelf());
        EXPECT_EQ(r->sw.panel(), "none");
        r->sw.Step(2.6f);
        EXPECT_TRUE(r->gm().IsLevelFailed);
        EXPECT_EQ(r->sw.panel(), "fail");
    }
    {
        // The computer starts and never meets a bomb while a safe card is left: it breaks on its 7th to 9th
        // turns, and red, taking its six safe cards first, outlasts it.
        auto r = RunWithFirstTurn("BombChipsManager", false, Difficulty::Hard);
        ASSERT_TRUE(r);
        int cpuSafeBeforeHit = -1;
        r->PlayOut([&](int) {
            if (cpuSafeBeforeHit < 0 && r->m->player2HeartsLost > 0) {
                cpuSafeBeforeHit = 0;
                for (auto& c : r->m->gameplayRevealed)
                    if (BombChipsManager::IsCardOnBoard(c.get(), r->m->player2BoardCover)) ++cpuSafeBeforeHit;
                --cpuSafeBeforeHit;  // the hit itself
            }
            return r->Pick(false) == nullptr;
        });
        EXPECT_EQ(cpuSafeBeforeHit, 6);
        EXPECT_EQ(r->m->player2HeartsLost, 3);
        EXPECT_EQ(r->m->player1HeartsLost, 2);
        r->sw.Step(2.1f);
        EXPECT_TRUE(r->gm().IsLevelCompleted);
        EXPECT_FALSE(r->gm().IsLevelFailed);
    }
}

TEST(BombChips, KissOrSlap_TheFirstToFindThreeItemsWins_AndTheComputerGoesForItsItems) {
    {
        auto r = RunWithFirstTurn("BombChipsKissOrSlap", true, Difficulty::Hard);
        ASSERT_TRUE(r);
        // Items, not bombs, are dealt.
        EXPECT_EQ(r->Own(r->m->player1BombIndices[0])->FaceRenderer()->sprite, r->m->chosenP1Item);
        r->PlayOut([](int) { return true; });
        EXPECT_EQ(BombChipsManager::RedPoints, 3);
        EXPECT_EQ(BombChipsManager::BluePoints, 2);  // a hard computer found one on each of its turns
        EXPECT_EQ(r->m->RedPointsTxt->text(), "3");
        r->sw.Step(2.1f);
        EXPECT_TRUE(r->gm().IsLevelCompleted);
    }
    {
        auto r = RunWithFirstTurn("BombChipsKissOrSlap", false, Difficulty::Hard);
        ASSERT_TRUE(r);
        r->PlayOut([](int) { return false; });
        EXPECT_EQ(BombChipsManager::BluePoints, 3);
        EXPECT_EQ(BombChipsManager::RedPoints, 0);
        EXPECT_EQ(r->m->gameplayRevealed.size(), 5u);  // three computer turns, two of red's
        r->sw.Step(2.1f);
        EXPECT_TRUE(r->gm().IsLevelFailed);
    }
}

TEST(BombChips, EachDifficultyPicksSafeCardsAtItsOwnRate) {
    engine::testing::World w;
    const std::vector<int> safe = {0, 2, 3, 5, 6, 8}, all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    auto range = [](int lo, int hi) { return Random::Range(lo, hi); };
    auto value = [] { return Random::value(); };
    struct Case {
        Difficulty d;
        double share;  // of picks among the wanted cards
    };
    for (Case c : {Case{Difficulty::Easy, 6.0 / 9}, Case{Difficulty::Medium, 0.5 + 0.5 * 6.0 / 9},
                   Case{Difficulty::Hard, 1.0}}) {
        int hits = 0, n = 4000;
        for (int i = 0; i < n; ++i) {
            int pick = bomb_chips::ChooseCpuCard(c.d, safe, all, range, value);
            hits += std::find(safe.begin(), safe.end(), pick) != safe.end();
        }
        EXPECT_NEAR((double)hits / n, c.share, 0.03) << int(c.d);
    }
    // With nothing wanted left every difficulty takes any covered card; with nothing covered, none.
    for (Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
        EXPECT_EQ(bomb_chips::ChooseCpuCard(d, {}, {4}, range, value), 4);
        EXPECT_EQ(bomb_chips::ChooseCpuCard(d, {}, {}, range, value), -1);
    }
}

TEST(BombChips, BackGoesToTheMenuEvenAfterAReplay) {
    ChipsRun r;
    r.gm().isReplayLevel = true;
    Vector2 at;
    ASSERT_TRUE(kit::FindButtonCentre("BackBtn", at));
    r.sw.Tap(at);
    r.sw.Frames(3);
    EXPECT_FALSE(r.gm().isReplayLevel);
    EXPECT_EQ(FindObjectOfType<BombChipsManager>(), nullptr);
}
