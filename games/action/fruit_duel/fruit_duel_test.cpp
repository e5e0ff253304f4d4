// Fruit duel through its template and real taps: cuts and the score, the computer's strikes, the end and its keys.
#include <gtest/gtest.h>

#include <cmath>

#include "games/action/fruit_duel/fruit_duel.h"
#include "games/action/fruit_duel/register.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using fruit_duel::FruitDuelController;
using fruit_duel::FruitDuelManager;

namespace {

// Drives the game built from its real template, with taps at screen points and simulated time, and
// checks the state, labels, sounds and stored keys that result. StartGame builds a fresh world and
// finds the two components; StartBattle also runs through the fade and countdown. Tests then
// usually call SilenceComputer, WaitForItem and Strike in that order, since the computer's chances
// are set during the start and a strike needs a newly shown item. The pointers game and duel
// belong to the world in w and are invalid once it is reset.
struct FruitDuelTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    FruitDuelManager* game = nullptr;
    FruitDuelController* duel = nullptr;

    void StartGame(uint64_t seed = 1, int difficulty = 1) {
        // The previous world goes before the next is built, which lets a test start several games
        // in a loop.
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{fruit_duel::register_templates}, o);
        // Has to precede the start, because the manager's Start turns the difficulty into the
        // computer's chances.
        GameManager::Instance().DifficultyStatus = difficulty;
        w->Start("FruitDuelManager");
        game = FindObjectOfType<FruitDuelManager>();
        duel = FindObjectOfType<FruitDuelController>();
        ASSERT_TRUE(game && duel);
    }
    void StartBattle(uint64_t seed = 1, int difficulty = 1) {
        StartGame(seed, difficulty);
        ASSERT_TRUE(w->RunUntil([&] { return game->isBattleTime; }, 3));
    }
    void TearDown() override { w.reset(); }
    // The computer leaves every item alone, so the player's cuts are the only ones.
    void SilenceComputer() {
        // Random values lie between 0 and 1, so v > 2 and v < -1 never hold and no strike is
        // started.
        duel->BotFruitMissProbability = 2;
        duel->BotHurdleHitProbability = -1;
    }
    // The partition is at y = 0.575, so world heights -4 and 4 lie well inside the two halves.
    Vector2 RedHalf() { return ShellWorld::ScreenOf({0, -4, 0}); }
    Vector2 BlueHalf() { return ShellWorld::ScreenOf({0, 4, 0}); }
    // Runs until a fresh fruit (or hurdle) stands on the plate.
    void WaitForItem(bool hurdle) {
        // An elapsed time under 0.05 s leaves nearly all of the item's 1.5 s, so a strike lands
        // before the next change. The long limit allows for several items of the other kind.
        ASSERT_TRUE(w->RunUntil([&] { return duel->isHitable && duel->isHurdle == hurdle && duel->elapsed < 0.05f; }, 30));
    }
    std::string Label() { return game->scoretxt->text(); }
    // A tap in the red half and the 0.16 s until the sword reaches the item and cuts.
    void Strike() {
        w->Tap(RedHalf());
        // 0.06 s to raise the sword, 0.06 s to reach the item and 0.04 s to the cut.
        w->Step(0.16f);
    }
    double now() const { return Time::timeAsDouble(); }
    AudioMixer& mixer() { return w->ctx().GetSystem<AudioMixer>(); }
};

}  // namespace

TEST_F(FruitDuelTest, OpeningFadesInCountsDownAndSetsTheCamera) {
    StartGame();
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 7);
    EXPECT_EQ(game->canvas->worldCamera(), Camera::main());
    EXPECT_FLOAT_EQ(duel->BotHitTimeGap, 0.6f);
    double t0 = now();
    ASSERT_TRUE(w->RunUntil([&] { return game->isBattleTime; }, 3));
    EXPECT_NEAR(now() - t0, 0.4 + 0.8, 0.05) << "fade 0.4 s, then the 0.8 s countdown";
    EXPECT_FALSE(game->FadePanel->gameObject()->activeSelf());
    EXPECT_TRUE(duel->FruitOrHurdle->activeSelf());
    EXPECT_TRUE(duel->isEnableRedController);
    EXPECT_EQ(Label(), "00");
    w->Step(1.05f);
    // 20 - 1.05 = 18.95 s remain, and the label drops the fraction.
    EXPECT_EQ(w->timerText(), "00:18") << "the first level's 20 s";
}

TEST_F(FruitDuelTest, ATapBelowTheLineCutsTheFruitForFivePoints) {
    StartBattle();
    SilenceComputer();
    const char* labels[] = {"05", "10"};
    for (const char* expected : labels) {
        WaitForItem(false);
        Vector3 front = duel->FruitOrHurdle->transform()->localPosition();
        Strike();
        EXPECT_FALSE(duel->isHitable);
        EXPECT_EQ(Label(), expected);
        w->Step(0.1f);
        Vector3 flown = duel->FruitOrHurdle->transform()->localPosition();
        // The flight towards x = 2.6 takes 0.12 s, so after 0.1 s the front half is well past 1.
        EXPECT_GT(flown.x, front.x + 1) << "a fruit cut by red flies to the right";
        EXPECT_TRUE(duel->FruitBack->GetComponent<SpriteRenderer>()->enabled()) << "its back half stays";
    }
    EXPECT_EQ(game->score, 10);
}

TEST_F(FruitDuelTest, TapsThatCutNothing) {
    StartBattle();
    SilenceComputer();
    // Above the line: the blue sword is the computer's.
    WaitForItem(false);
    w->Tap(BlueHalf());
    // Longer than the 0.16 s a strike needs to cut, so a wrongly accepted tap would show in the
    // checks below.
    w->Step(0.3f);
    EXPECT_EQ(game->score, 0);
    EXPECT_TRUE(duel->isEnableBlueController);
    EXPECT_FLOAT_EQ(duel->BlueSword->transform()->localPosition().y, 4.15f);

    // A second tap while the red sword recovers does nothing; the first one still cuts.
    WaitForItem(false);
    Strike();
    ASSERT_EQ(game->score, 5);
    EXPECT_FALSE(duel->isEnableRedController);
    // The strike began about 0.56 s ago and lasts 1.31 s, so the next tap falls into the recovery.
    w->Step(0.4f);
    w->Tap(RedHalf());
    w->Step(1.0f);
    EXPECT_EQ(game->score, 5);
    // Had the second tap been taken, the sword would still be busy now: its own 1.31 s would have
    // only 1.0 s behind them.
    EXPECT_TRUE(duel->isEnableRedController);

    // A hurdle blocks the sword for 1.4 s and shakes the camera, which ends where it stood.
    Transform* cam = Camera::main()->transform();
    // An off-centre position shows that the shake returns to where the camera stood and not to
    // some fixed point.
    cam->set_position({0.3f, -0.2f, -10});
    WaitForItem(true);
    double t0 = now();
    w->Tap(RedHalf());
    ASSERT_TRUE(w->RunUntil([&] { return duel->isEnableRedController; }, 3));
    // 0.06 + 0.06 + 0.08 + 1.2 = 1.4 s.
    EXPECT_NEAR(now() - t0, 1.4, 0.1);
    EXPECT_EQ(game->score, 0 + 5);
    EXPECT_EQ(cam->position(), Vector3(0.3f, -0.2f, -10)) << "the shake puts the camera back";
}

TEST_F(FruitDuelTest, AFruitTheComputerTookCannotBeCutAndTheFirstSwordWins) {
    StartBattle();
    duel->BotFruitMissProbability = -1;  // the computer strikes every fruit
    duel->BotHurdleHitProbability = -1;
    WaitForItem(false);
    // Blue starts 0.6 s after the item appears and claims it 0.12 s later, which fits in the one
    // second allowed.
    ASSERT_TRUE(w->RunUntil([&] { return duel->isBlueHitted; }, 1));
    w->Step(0.1f);
    EXPECT_FALSE(duel->isHitable);
    EXPECT_LT(duel->FruitOrHurdle->transform()->localPosition().x, -1) << "taken by blue: flies to the left";
    // Forgets the sound of blue's own cut, so the counts below belong to red's swing.
    mixer().ClearStarted();
    w->Tap(RedHalf());
    w->Step(0.3f);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(Label(), "00");
    EXPECT_EQ(mixer().StartedCount("swoosh"), 1) << "the swing through the air is heard";
    EXPECT_EQ(mixer().StartedCount("cut"), 0);

    // The player's sword reaching the fruit before the computer's takes it.
    ASSERT_TRUE(w->RunUntil([&] { return duel->isEnableRedController; }, 3));
    WaitForItem(false);
    mixer().ClearStarted();
    // Red cuts 0.16 s after the tap, well before blue starts at 0.6 s.
    Strike();
    EXPECT_TRUE(duel->isRedHitted);
    EXPECT_EQ(game->score, 5);
    EXPECT_EQ(mixer().StartedCount("cut"), 1);
    EXPECT_EQ(mixer().StartedCount("swoosh"), 0) << "a cut is no miss";
    // Long enough for blue to swing at this fruit, while red's claim, held for 1.31 s, still
    // stands.
    w->Step(1.0f);
    EXPECT_GT(duel->FruitOrHurdle->transform()->localPosition().x, 1) << "blue's later strike changes nothing";
    EXPECT_EQ(game->score, 5);
}

TEST_F(FruitDuelTest, TheComputerStrikesByDifficultyWithTheSeededRandom) {
    struct Case {
        int difficulty;
        // fruitRate is one minus the miss chance: 1 - 0.35 = 0.65 at difficulty 0.
        float gap, fruitRate, hurdleRate;
    } cases[] = {{0, 1.0f, 0.65f, 0.35f}, {1, 0.6f, 0.8f, 0.2f}, {2, 0.35f, 0.9f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        StartBattle(7, c.difficulty);
        // Keeps the clock from ending the battle before 120 items have been seen.
        game->game_timer.assign(3, 1000);
        int fruits = 0, hurdles = 0, fruitStrikes = 0, hurdleStrikes = 0;
        double itemAt = 0, strikeDelay = -1;
        int lastStrikes = 0;
        bool wasHurdle = false;
        // A huge first value makes the item already showing count as new on the first frame.
        float lastElapsed = 1e9f;
        while (fruits + hurdles < 120) {
            w->Frame();
            // elapsed falls only when the item loop resets it, so a drop marks a new item.
            if (duel->elapsed < lastElapsed) {  // a new item
                itemAt = now();
                wasHurdle = duel->isHurdle;
                (wasHurdle ? hurdles : fruits)++;
            }
            lastElapsed = duel->elapsed;
            if (duel->botStrikes != lastStrikes) {
                lastStrikes = duel->botStrikes;
                (wasHurdle ? hurdleStrikes : fruitStrikes)++;
                strikeDelay = now() - itemAt;
                EXPECT_NEAR(strikeDelay, c.gap, 0.02);
            }
        }
        // Hurdles are about a third of the items, so their share rests on fewer samples and gets
        // the wider tolerance below.
        EXPECT_NEAR((float)fruitStrikes / fruits, c.fruitRate, 0.12f) << fruitStrikes << "/" << fruits;
        EXPECT_NEAR((float)hurdleStrikes / hurdles, c.hurdleRate, 0.15f) << hurdleStrikes << "/" << hurdles;
        EXPECT_EQ(game->score, 0) << "the computer's cuts score nothing";
    }
    // The same seed strikes the same items.
    auto run = [&] {
        StartBattle(11, 1);
        w->Step(20);
        return duel->botStrikes;
    };
    int first = run();
    EXPECT_EQ(run(), first);
}

TEST_F(FruitDuelTest, TheEndIsAScoredWinThatStoresTheBestAndAdvancesTheLevel) {
    struct Case {
        int storedBest, storedLevel, cuts;
        int expectBest, expectLevel;
    } cases[] = {
        {0, 0, 1, 5, 1},    // a first best
        {5, 1, 1, 5, 2},    // equal: stays
        {20, 2, 0, 20, 0},  // no cut, still a scored win; the level wraps after the last play time
        {0, 9, 0, 0, 1},    // a stored level past the list reads as the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLevel);
        StartGame();
        // Written after the world exists but before the battle, when the clock first looks up the
        // level.
        Prefs::SetInt("Fruit_Duel_Score", c.storedBest);
        Prefs::SetInt("KNIFE_DUEL_LVL", c.storedLevel);
        ASSERT_TRUE(w->RunUntil([&] { return game->isBattleTime; }, 3));
        SilenceComputer();
        for (int i = 0; i < c.cuts; ++i) {
            WaitForItem(false);
            Strike();
        }
        ASSERT_EQ(game->score, 5 * c.cuts);
        // Leaves 0.05 s on the entry in play. LvlNo picks it, so a stored 9 shortens the first
        // entry.
        game->game_timer.at(game->LvlNo()) = 0.05f;
        ASSERT_TRUE(w->RunUntil([&] { return !game->isTimerDone; }, 1));
        EXPECT_FALSE(game->isBattleTime);
        EXPECT_FALSE(game->scoretxt->gameObject()->activeSelf());
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win_score"; }, 3));
        EXPECT_EQ(Prefs::GetInt("Fruit_Duel_Score", -1), c.expectBest);
        EXPECT_EQ(Prefs::GetInt("KNIFE_DUEL_LVL", -1), c.expectLevel);
        EXPECT_EQ(UIManager::instance->score_txt->text(), std::to_string(5 * c.cuts));
        EXPECT_EQ(UIManager::instance->bestscore_txt->text(), std::to_string(c.expectBest));
        // Taps after the end cut nothing.
        w->Tap(RedHalf());
        w->Step(0.5f);
        EXPECT_EQ(game->score, 5 * c.cuts);
    }
}

TEST_F(FruitDuelTest, MissingPicturesAndPlayTimesDoNotBreakTheGame) {
    StartGame();
    duel->HurdleSprites.clear();
    // Only fruit 0 keeps a back, so the back half must show for fruitRand 0 and be hidden for the
    // others.
    duel->FruitBackSprites.resize(1);
    duel->FruitParticleColors.clear();
    ASSERT_TRUE(w->RunUntil([&] { return game->isBattleTime; }, 3));
    for (int i = 0; i < 8; ++i) {
        WaitForItem(false);
        EXPECT_FALSE(duel->isHurdle) << "no hurdle pictures: every item is a fruit";
        EXPECT_EQ(duel->FruitBack->GetComponent<SpriteRenderer>()->enabled(), duel->fruitRand == 0);
        // Moves past the 0.05 s freshness limit, so the next round waits for another item instead
        // of accepting this one again.
        w->Step(0.1f);
    }
    game->game_timer.clear();
    // Exactly one error: the end clears isTimerDone at once, so Timer does not report the empty
    // list on every frame.
    w->world().ExpectErrors(1);
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win_score"; }, 3));
    EXPECT_TRUE(w->world().Logged("no play times"));
}
