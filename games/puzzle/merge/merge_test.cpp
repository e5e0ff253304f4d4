// The merge game through the shell with real drops: merges of every type, the score, the loss line, the
// boosters and their stocks, rewarded refills, the theme shop and the stored theme, the panels and the pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "games/puzzle/merge/merge.h"
#include "games/puzzle/merge/merge_parts.h"
#include "games/puzzle/merge/merge_tweens.h"
#include "games/puzzle/merge/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/ads_manager.h"
#include "platform/sdk/analytics.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using namespace Sugarfold;
using engine::testing::ShellWorld;
using engine::testing::World;

namespace {

// Each test gets a ShellWorld of its own with only the merge templates registered. The tests drive
// it through pointer events, button taps and simulated time, then read the game object's fields,
// the stored preferences and the world's log.
struct MergeTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    // A plain pointer into the world that w owns. It goes stale when w is replaced or the scene is
    // loaded again, so a test that does either must call Place() or fetch the instance before
    // using it.
    GameManager_Sugarfold* game = nullptr;

    void SetUp() override { Open(); }
    void TearDown() override { w.reset(); }

    void Open() {
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{merge::register_templates});
        Place();
    }
    void Place() {
        game = w->Place<GameManager_Sugarfold>("GameManager_Sugarfold");
        ASSERT_NE(game, nullptr);
        // Waits up to a second for the first held piece, so that a test can use currentFruit from
        // its first line.
        ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentFruit; }, 1));
    }
    auto& input() { return w->world().input(); }
    // Turns a point in the game's world into the screen position that a pointer event carries. The
    // default height of 2 lies inside the jar, where a press is accepted.
    static Vector2 At(float x, float y = 2) { return ShellWorld::ScreenOf({x, y, 0}); }

    // A press in the jar, a slide to x and the release: the held piece (or booster) drops there.
    void DropAt(float x) {
        // The press is made at x = 0 whatever the target, because a press that begins outside the
        // jar is ignored. The frame after each event lets the game see down, move and up one at a
        // time.
        input().FeedPointer(0, PointerAction::Down, At(0));
        w->Frame();
        input().FeedPointer(0, PointerAction::Move, At(x));
        w->Frame();
        input().FeedPointer(0, PointerAction::Up, At(x));
        w->Frame();
    }
    // Waits for the next held piece, then makes it one of the given type.
    void HoldType(int type) {
        // After a drop there is no held piece for a while, hence the wait. A failed ASSERT leaves
        // only this helper, not the test that called it, so the first failure in the output is the
        // one to read.
        ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentFruit; }, 3));
        game->CustomFruitSpawn(type);
        ASSERT_TRUE(game->currentFruit);
        ASSERT_EQ((int)game->currentFruit->MyType, type);
    }
    // The counts in the tests rely on the held piece not being in this list. The level-up test,
    // for instance, expects exactly one piece of type 2 although the held piece may be of type 2
    // as well.
    std::vector<Fruit*> Dropped() const { return game->DroppedFruits(); }
    int CountType(int type) const {
        int n = 0;
        for (Fruit* f : Dropped()) n += (int)f->MyType == type;
        return n;
    }
    void ClearBoard() {
        // Dropped() hands back a list of its own, so destroying pieces does not disturb the loop.
        // DestroyImmediate removes them before the frame that follows, so that frame already runs
        // on an empty board.
        for (Fruit* f : Dropped()) DestroyImmediate(f->gameObject());
        w->Frame();
    }
    // A dropped piece of that type made straight from its template, released where it stands.
    Fruit* Put(int type, Vector3 at) {
        // Goes round the spawner and the held state, so a test can set up a board without aiming.
        // An index outside the template list throws from at() instead of reading past the end.
        GameObject* go = Instantiate(*game->fruits.at((size_t)type).prefab, at, Quaternion::identity());
        Fruit* f = go->GetComponent<Fruit>();
        f->Release();
        return f;
    }
    void ClosePopup() {
        // An open offer blocks drops, so tests that make many merges call this to keep their later
        // drops working.
        if (game->fruitPopup && game->fruitPopup->gameObject()->activeSelf()) game->fruitPopup->ClosePressed();
    }
};

}  // namespace

TEST_F(MergeTest, StartsEndlessWithTheHeldPieceAndPreviewFromTheFiveSmallest) {
    EXPECT_EQ(game->Score, 0);
    EXPECT_EQ(game->ScoreText->text(), "0");
    // Types are numbered from 0 by size, so an index of at most 4 means one of the five smallest.
    // The same bound holds for the next piece, which the preview shows.
    EXPECT_LE(game->currentFriutIndex, 4);
    EXPECT_LE(game->NextFuitIndex, 4);
    EXPECT_EQ(game->NextFruitUI->sprite(), game->fruitsUI.at((size_t)game->NextFuitIndex));
    // Physics is off for the held piece, so it stays at the spawn height until it is released.
    EXPECT_FALSE(game->currentFruit->MyRigidbody2D->simulated()) << "the held piece waits";
    EXPECT_FLOAT_EQ(game->currentFruit->transform()->position().y, game->YSpawnPosition);
    ASSERT_TRUE(AdCaller::_instance);
    EXPECT_TRUE(AdCaller::_instance->isTimeForNoEnd);
    EXPECT_EQ(game->maincamera->orthographicSize, 10);
    // The start is reported as a score puzzle named Sugarfold; no level start.
    int starts = 0, levels = 0;
    for (const auto& c : sdk::AnalyticsLog::All()) {
        // Only log lines that mention Sugarfold are counted, so events reported under other names
        // do not affect the two totals.
        bool ours = c.line.find("Sugarfold") != std::string::npos;
        starts += ours && c.name == "game_started";
        levels += ours && c.name == "level_started";
    }
    EXPECT_GT(starts, 0);
    EXPECT_EQ(levels, 0);
    // Many spawns: always one of the five smallest.
    for (int k = 0; k < 12; ++k) {
        // The twelve drops run from x = -3 to x = 2.5 in steps of 0.5. The board is cleared after
        // each one, so no merge or full jar can disturb the next spawn.
        DropAt(-3 + 0.5f * k);
        ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentFruit; }, 3));
        EXPECT_LE((int)game->currentFruit->MyType, 4);
        EXPECT_EQ(game->NextFruitUI->sprite(), game->fruitsUI.at((size_t)game->NextFuitIndex));
        ClearBoard();
    }
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(MergeTest, AimIsClampedToTheJarAndAPressMustBeginInside) {
    // The smallest and the largest type that can be spawned, so the clamp is tried with two
    // different radii.
    for (int type : {0, 4}) {
        HoldType(type);
        float r = game->fruits[(size_t)type].raduis;
        input().FeedPointer(0, PointerAction::Down, At(0));
        w->Frame();
        input().FeedPointer(0, PointerAction::Move, At(9));
        w->Frame();
        // The jar's inner walls are at x = -3.7 and 3.7, and the piece's centre stops one radius
        // short of them. A radius of 0.5 would stop it at 3.2. The aim line has to follow the
        // clamped position, not the pointer.
        EXPECT_FLOAT_EQ(game->currentFruit->transform()->position().x, 3.7f - r);
        EXPECT_FLOAT_EQ(game->AimLine->position().x, 3.7f - r);
        EXPECT_FLOAT_EQ(game->AimLine->position().y, 1);
        // Once a press has begun inside, the pointer may leave the jar: x is still clamped, now at
        // the left wall, and the height of the pointer has no effect on the piece.
        input().FeedPointer(0, PointerAction::Move, At(-9, -20));
        w->Frame();
        EXPECT_FLOAT_EQ(game->currentFruit->transform()->position().x, r - 3.7f) << "keeps aiming outside";
        EXPECT_FLOAT_EQ(game->currentFruit->transform()->position().y, game->YSpawnPosition);
        input().FeedPointer(0, PointerAction::Up, At(-9, -20));
        w->Frame();
        EXPECT_FALSE(game->currentFruit) << "dropped";
    }
    // A press that begins on the booster bar, below the jar, neither aims nor drops.
    HoldType(1);
    Fruit* held = game->currentFruit.get();
    float x0 = held->transform()->position().x;
    // The pointer slides into the jar before it is released, so this shows that the starting point
    // of the press decides, not where it ends.
    input().FeedPointer(0, PointerAction::Down, At(2, -9.9f));
    w->Frame();
    input().FeedPointer(0, PointerAction::Move, At(1, 2));
    w->Frame();
    input().FeedPointer(0, PointerAction::Up, At(1, 2));
    w->Frame();
    EXPECT_EQ(game->currentFruit.get(), held);
    EXPECT_FLOAT_EQ(held->transform()->position().x, x0);
    // With the settings panel open nothing is aimed or dropped.
    game->ShowSettingsPanel();
    DropAt(1);
    EXPECT_EQ(game->currentFruit.get(), held);
    game->HideSettingsPanel();
    // The same gesture that did nothing with the panel open now drops the piece, which shows that
    // the panel was what held it back.
    DropAt(1);
    EXPECT_FALSE(game->currentFruit);
}

TEST_F(MergeTest, EveryTypeMergesIntoTheNextWithTriangularPointsAndWatermelonsVanish) {
    for (int type = 0; type < kFruitTypeCount; ++type) {
        SCOPED_TRACE(FruitTypeName(FruitType(type)));
        // The piece made in the last round has the type that this round drops. Left on the board,
        // it would merge with the first drop: round 0 leaves a type 1, and round 1 begins by
        // dropping a type 1.
        ClearBoard();
        ClosePopup();
        int before = game->Score;
        HoldType(type);
        DropAt(0.3f);
        // The second piece waits until the first is asleep, so the place where they meet is
        // predictable. The count is tested first, which keeps Dropped()[0] from being read on an
        // empty list.
        ASSERT_TRUE(w->RunUntil([&] { return CountType(type) == 1 && Dropped()[0]->MyRigidbody2D->IsSleeping(); }, 4));
        HoldType(type);
        DropAt(-0.3f);
        // Two pieces of type n give the triangular number of n + 1: type 0 gives 1, type 1 gives 1
        // + 2 = 3, type 9 gives 55. The last type has no successor and gives a fixed 120.
        int gain = type == kFruitTypeCount - 1 ? 120 : GameManager_Sugarfold::Triangle(type + 1);
        ASSERT_TRUE(w->RunUntil([&] { return game->Score == before + gain; }, 4));
        w->Frame();
        if (type == kFruitTypeCount - 1) {
            EXPECT_EQ(Dropped().size(), 0u) << "two watermelons both vanish";
        } else {
            ASSERT_EQ(Dropped().size(), 1u);
            Fruit* made = Dropped()[0];
            EXPECT_EQ((int)made->MyType, type + 1);
            // The drops were at 0.3 and -0.3, so the midpoint is about 0. The half unit of
            // tolerance leaves room for the pieces to roll before they touch.
            EXPECT_NEAR(made->transform()->position().x, 0, 0.5f) << "at the two pieces' midpoint";
            EXPECT_TRUE(made->MyRigidbody2D->simulated());
            EXPECT_TRUE(made->bActive);
        }
        EXPECT_EQ(game->ScoreText->text(), std::to_string(game->Score));
    }
    // The score is not reset between rounds, so it must end at the sum of all eleven gains: 220
    // for the first ten types and 120 for the last, 340 in all.
    EXPECT_EQ(game->Score, 1 + 3 + 6 + 10 + 15 + 21 + 28 + 36 + 45 + 55 + 120);
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(MergeTest, ARestingPieceInTheDeadZoneLosesOnceAndThenNothingMoves) {
    // A piece falling fast through the zone does not lose, and nothing near the line shows it.
    DropAt(0);
    w->Step(1.5f);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(game->deadZone->sprite->gameObject()->activeSelf());
    // A shelf under the loss line: the piece comes to rest on it, half inside the zone.
    GameObject* shelf = GameObject::Create("Shelf");
    // The shelf is 0.2 thick and centred 0.6 under the zone, so its top is 0.5 below the zone's
    // centre. The piece starts 0.7 above the shelf's centre, which is 0.1 above the zone's, and
    // settles from there.
    shelf->transform()->set_position({-2.5f, game->deadZone->transform()->position().y - 0.6f, 0});
    shelf->AddComponent<BoxCollider2D>()->set_size({2, 0.2f});
    Fruit* p = Put(2, shelf->transform()->position() + Vector3{0, 0.7f, 0});
    // Two stages are checked in order: first the line appears as a warning, then the loss follows
    // if the piece stays.
    ASSERT_TRUE(w->RunUntil([&] { return game->deadZone->sprite->gameObject()->activeSelf(); }, 2))
        << "a piece near the line shows it";
    ASSERT_TRUE(w->RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 4));
    EXPECT_EQ(p->gameObject()->layer(), 0);
    EXPECT_TRUE(w->world().Logged("Game over"));
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
    // Lost: the pacing countdown stops (no panel over the fail panel), no spawn and no drop.
    EXPECT_FALSE(AdCaller::_instance->isTimeForNoEnd);
    // A second piece on the same shelf, 0.8 to the right, gives the zone another reason to report
    // a loss. The count of log lines at the end shows that it does not.
    Put(2, shelf->transform()->position() + Vector3{0.8f, 0.7f, 0});
    GameManager::Instance().isUIPanelOn = false;  // the pacing's own reset must not bring the game back
    // There may or may not be a held piece at the moment of the loss. The comparison below works
    // for both, since a null must also stay null: nothing new may be spawned.
    Fruit* held = game->currentFruit.get();
    DropAt(1);
    w->Step(3);
    EXPECT_EQ(game->currentFruit.get(), held);
    if (held) {
        EXPECT_FALSE(held->MyRigidbody2D->simulated());
    }
    int overs = 0;
    for (auto& l : w->world().log()) overs += l.text.find("Game over") != std::string::npos;
    EXPECT_EQ(overs, 1) << "the loss is reported once";
}

TEST_F(MergeTest, PiecesFromTheBoostersCountOnTheLossLine) {
    // A level-up piece and a rainbow copy are released like dropped pieces: after a second they are on
    // the normal layer, so one of them resting in the zone still ends the game.
    Fruit* a = Put(1, {-2, -4, 0});
    Put(3, {2, -4, 0});
    w->Step(1.5f);
    game->LevelUpFruits(1);
    // A little more than the second that a released piece needs to reach the normal layer. All
    // dropped pieces are checked, so it does not matter which of the two was raised.
    w->Step(1.2f);
    for (Fruit* f : Dropped()) EXPECT_EQ(f->gameObject()->layer(), 0) << FruitTypeName(f->MyType);
    (void)a;
}

TEST_F(MergeTest, KnifeCutsEveryPieceItFallsThroughForThreeSecondsAndScoresNothing) {
    DropAt(0);  // the first drop sets where boosters appear
    ClearBoard();
    // Three shelves in the knife's way, a piece on each.
    for (int i = 0; i < 3; ++i) {
        // The shelves stand at heights -4, -1.5 and 1, with pieces of types 0, 2 and 4 on them. No
        // two types are equal, so only the knife can remove a piece.
        GameObject* shelf = GameObject::Create("Shelf");
        shelf->transform()->set_position({0, -4.f + 2.5f * i, 0});
        shelf->AddComponent<BoxCollider2D>()->set_size({2.5f, 0.2f});
        Put(2 * i, shelf->transform()->position() + Vector3{0, 0.9f, 0});
    }
    w->Step(1.5f);
    // The test needs a starting stock of one knife. Taking it leaves 0, which is the state that
    // later brings up the cover.
    ASSERT_EQ(Preferences::Knives(), 1);
    ASSERT_TRUE(w->TapButton("KnifeBtn"));
    EXPECT_FALSE(game->knifeBtn->interactable());
    EXPECT_TRUE(game->isKnife);
    EXPECT_FALSE(game->currentFruit) << "the held piece makes way";
    ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentKnife; }, 1));
    // The knife is paid for when it is handed out, not when it is dropped. Until the drop, the
    // blocker over the bottom bar stays up.
    EXPECT_EQ(Preferences::Knives(), 0);
    EXPECT_TRUE(game->bottomBarBlocker->activeSelf());
    EXPECT_FALSE(game->knifeAdBlocker->activeSelf()) << "the cover waits until the knife is dropped";
    w->Step(1);
    EXPECT_FALSE(game->currentFruit) << "no piece while a knife is held";
    // Read before the knife falls and compared once all pieces are cut, to show that cutting gives
    // no points.
    int score = game->Score;
    DropAt(0);
    EXPECT_FALSE(game->isKnife);
    EXPECT_TRUE(game->knifeAdBlocker->activeSelf()) << "stock 0: the cover";
    EXPECT_FALSE(game->bottomBarBlocker->activeSelf());
    EXPECT_TRUE(game->knifeBtn->interactable());
    ASSERT_TRUE(w->RunUntil([&] { return !FindObjectsOfType<BrokenObject>().empty(); }, 3));
    // The broken object exists as soon as a piece is cut. Two more frames let its halves get the
    // velocities that are read below.
    w->Frames(2);
    // The halves fly apart, up to the left and up to the right, turning opposite ways, in the piece's colours.
    BrokenObject* broken = FindObjectsOfType<BrokenObject>().front();
    ASSERT_EQ(broken->pieces.size(), 2u);
    auto* left = broken->pieces[0]->GetComponent<Rigidbody2D>();
    auto* right = broken->pieces[1]->GetComponent<Rigidbody2D>();
    EXPECT_LT(left->velocity().x, 0);
    EXPECT_GT(right->velocity().x, 0);
    // A negative product means that the two spins have opposite signs, whichever half turns
    // clockwise.
    EXPECT_LT(left->angularVelocity() * right->angularVelocity(), 0);
    Sugarfold::FruitData d = game->objectData->GetFruitData(broken->fruitType);
    EXPECT_EQ(broken->particleSystems[0]->main.startColor.color(), d.color);
    EXPECT_EQ(broken->pieces[0]->GetComponent<SpriteRenderer>()->sprite, d.pieces[0]);
    ASSERT_TRUE(w->RunUntil([&] { return Dropped().empty(); }, 3)) << "every piece cut";
    EXPECT_EQ(game->Score, score);
    // The knife has to be gone before a new piece can be held, so the waits follow that order:
    // knife, halves, then the next piece.
    ASSERT_TRUE(w->RunUntil([&] { return !game->currentKnife; }, 3));
    ASSERT_TRUE(w->RunUntil([&] { return FindObjectsOfType<BrokenObject>().empty(); }, 2)) << "the halves go";
    ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentFruit; }, 2)) << "pieces come again";
    // At 0 the button does nothing.
    game->GiveKnife();
    EXPECT_FALSE(game->isKnife);
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(MergeTest, RainbowBallBecomesThePieceItTouchesWhichThenMerges) {
    // As in the knife test, the first drop sets where boosters appear, and the board is then
    // cleared of that piece.
    DropAt(0);
    ClearBoard();
    Put(5, {0, -4, 0});
    w->Step(1.5f);
    int score = game->Score;
    ASSERT_TRUE(w->TapButton("RainbowBtn"));
    ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentRainBall; }, 1));
    EXPECT_EQ(Preferences::RainbowBalls(), 0);
    DropAt(0);
    EXPECT_TRUE(game->rainBallAdBlocker->activeSelf());
    // The ball turns into type 5 on touching the kiwi, and the two then merge by the usual rule: 1
    // + 2 + 3 + 4 + 5 + 6 = 21 points and one piece of type 6.
    ASSERT_TRUE(w->RunUntil([&] { return game->Score == score + 21; }, 4)) << "a kiwi copy merges with the kiwi";
    w->Frame();
    EXPECT_EQ(CountType(6), 1);
    EXPECT_EQ(CountType(5), 0);
    EXPECT_FALSE(game->currentRainBall);
}

TEST_F(MergeTest, ShuffleSwapsDroppedPiecesPositionsAndLeavesTheHeldOne) {
    // Five different types, 1.5 apart from x = -3 to x = 3, so none of them merge while they
    // settle.
    for (int i = 0; i < 5; ++i) Put(i % 5, {-3 + 1.5f * i, -4, 0});
    w->Step(2);
    ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentFruit; }, 2));
    Vector3 held = game->currentFruit->transform()->position();
    std::vector<Vector3> before;
    for (Fruit* f : Dropped()) before.push_back(f->transform()->position());
    game->ReshuffleAllFruits();
    EXPECT_EQ(Preferences::Shuffles(), 0);
    EXPECT_TRUE(game->shuffleAdBlocker->activeSelf());
    EXPECT_EQ(game->currentFruit->transform()->position(), held);
    // No frame runs between the shuffle and this reading, so physics has had no time to move the
    // pieces from the places they were given.
    std::vector<Vector3> after;
    for (Fruit* f : Dropped()) after.push_back(f->transform()->position());
    // A shuffle changes which piece stands where but not the set of places. Sorting both lists by
    // x makes them comparable, and as the pieces settle well apart in x the order is clear.
    auto key = [](Vector3 a, Vector3 b) { return a.x < b.x; };
    std::sort(before.begin(), before.end(), key);
    std::sort(after.begin(), after.end(), key);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR((before[i] - after[i]).magnitude(), 0, 1e-4f);
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(MergeTest, LevelUpNeedsEnoughPiecesUsesItsStockAndKeepsTheLastType) {
    Put(10, {-2, -3, 0});
    Put(2, {2, -4, 0});
    w->Step(1.5f);
    // Asking for three pieces with two on the board must change nothing and must not spend the
    // stock. It is all or nothing, not as many as there are.
    game->LevelUpFruits(3);
    EXPECT_EQ(Preferences::LevelUps(), 1) << "too few pieces: nothing happens";
    EXPECT_EQ(CountType(10), 1);
    EXPECT_EQ(CountType(2), 1);
    // With two pieces and a request for two, both are chosen, so the result is known: type 2
    // becomes 3, and type 10, the last one, stays as it is.
    game->LevelUpFruits(2);
    EXPECT_EQ(Preferences::LevelUps(), 0);
    EXPECT_TRUE(game->levelUpAdBlocker->activeSelf());
    EXPECT_EQ(CountType(10), 1) << "a watermelon stays a watermelon";
    EXPECT_EQ(CountType(3), 1);
    EXPECT_EQ(CountType(2), 0);
    for (Fruit* f : Dropped()) EXPECT_TRUE(f->MyRigidbody2D->simulated());
}

TEST_F(MergeTest, ARewardedAdOnACoverRefillsItsBoosterAndTheStockIsStored) {
    struct Case {
        const char* cover;
        int (*stock)();
        void (*set)(int);
        // A pointer to a member rather than to a cover, because the table is filled before the
        // scene is loaded again. It is applied later to the new game object.
        Ref<GameObject> GameManager_Sugarfold::*field;
    };
    const Case cases[] = {
        {"KnifeAdBlocker", Preferences::Knives, Preferences::set_Knives, &GameManager_Sugarfold::knifeAdBlocker},
        {"ShuffleAdBlocker", Preferences::Shuffles, Preferences::set_Shuffles, &GameManager_Sugarfold::shuffleAdBlocker},
        {"LevelUpAdBlocker", Preferences::LevelUps, Preferences::set_LevelUps, &GameManager_Sugarfold::levelUpAdBlocker},
        {"RainbowAdBlocker", Preferences::RainbowBalls, Preferences::set_RainbowBalls,
         &GameManager_Sugarfold::rainBallAdBlocker},
    };
    // All stocks are emptied before the scene loads, since the covers are set from the stocks when
    // the game starts.
    for (const Case& c : cases) c.set(0);
    // Stocks are tested again at start.
    SceneManager::LoadScene(1);
    GameManager::Instance().isReplayLevel = true;
    w->Frame();
    Place();
    ASSERT_TRUE(AdsManager::instance);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        GameObject* cover = (game->*c.field).get();
        ASSERT_TRUE(cover->activeSelf());
        // Cleared before each tap, so that a callback found afterwards must come from this cover
        // and not from the one before.
        AdsManager::instance->_rewarded = {};
        ASSERT_TRUE(w->TapButton(c.cover));
        ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
        EXPECT_EQ(c.stock(), 0) << "nothing before the reward";
        // Calling the stored callback stands for an ad watched to its end. The stock may rise only
        // here, not when the cover is tapped.
        AdsManager::instance->_rewarded();
        EXPECT_EQ(c.stock(), 1);
        EXPECT_FALSE(cover->activeSelf());
    }
    // Read by key, past the Preferences accessors, to show that the new stock reached the store.
    EXPECT_EQ(Prefs::GetInt("Knife"), 1);
    EXPECT_EQ(Prefs::GetInt("RainbowBall"), 1);
}

TEST_F(MergeTest, TheShopKeepsTheStoredThemeAcrossRunsAndARewardUnlocksAndSelects) {
    // Two runs of the program on one data directory.
    engine::testing::TempDir dir;
    auto run = [&] {
        // The old world is closed before the next one opens the same directory. The theme is a
        // static that outlives the world, so it has to be put back by hand to imitate a fresh
        // start of the program.
        w.reset();
        Static::theme = Theme::Candy;  // the class's own default at each start of the program
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{merge::register_templates},
                                         World::Options{.dataDir = dir.path()});
        Place();
    };
    run();
    // The shop starts when it is first opened: theme 0 is stored as unlocked, the other two are locked.
    ASSERT_TRUE(w->TapButton("ShopBtn"));
    auto* shop = FindObjectOfType<ShopManager>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Preferences::GetThemeUnlock(0), 1);
    EXPECT_TRUE(shop->locks[1]->activeSelf());
    EXPECT_TRUE(shop->locks[2]->activeSelf());
    shop->ThemeReward(2);
    EXPECT_EQ(Preferences::GetThemeUnlock(2), 1);
    EXPECT_FALSE(shop->locks[2]->activeSelf());
    EXPECT_EQ(Static::theme, Theme::Donut);
    EXPECT_EQ(Preferences::ThemeSelected(), 2);
    EXPECT_EQ(Prefs::GetInt("ThemeUnlocked_2"), 1);
    // The first child of a theme's button carries the image for its state: selected, or free to be
    // chosen.
    auto stateOf = [&](int k) { return shop->themeBtn[(size_t)k]->transform()->GetChild(0)->GetComponent<Image>()->sprite(); };
    EXPECT_EQ(stateOf(2), shop->selectedSprite);
    EXPECT_EQ(stateOf(0), shop->playSprite);

    // The next run: the stored choice wins over the class's default.
    w->Frame();
    run();
    // The shop is opened again on purpose, because its first opening is the moment when the stored
    // choice could be overwritten.
    ASSERT_TRUE(w->TapButton("ShopBtn"));
    EXPECT_EQ(Preferences::ThemeSelected(), 2) << "the player's theme is not overwritten with 0";
    EXPECT_EQ(Static::theme, Theme::Donut);
    // The earlier pointer belonged to the world that run() has just destroyed, so the shop has to
    // be looked up again.
    shop = FindObjectOfType<ShopManager>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->locks[1]->activeSelf());
    EXPECT_FALSE(shop->locks[2]->activeSelf());
    EXPECT_EQ(game->NextFruitUI->sprite(), game->donutsUI.at((size_t)game->NextFuitIndex));
    w->Frame();
    EXPECT_EQ(game->currentFruit->ballSprite->sprite,
              game->objectData->donuts.at((size_t)game->currentFruit->MyType).sprite);
    // A stored value that names no theme falls back to Candy.
    Prefs::SetInt("ThemeSelected", 7);
    EXPECT_EQ(Static::StoredTheme(), Theme::Candy);
}

TEST_F(MergeTest, SettingsAndSoundSwitches) {
    // The argument includes inactive objects. The settings panel has not been opened yet, so a
    // plain search could miss its manager.
    auto* sm = FindObjectOfType<SettingsManager>(true);
    ASSERT_NE(sm, nullptr);
    ASSERT_TRUE(w->TapButton("SettingsBtn"));
    // The collider that receives presses in the jar is switched off while the panel is open and
    // comes back when it closes.
    EXPECT_FALSE(game->clickCollider->enabled());
    EXPECT_EQ(sm->soundBtn->GetComponent<Image>()->sprite(), sm->onSprite);
    ASSERT_TRUE(w->TapButton("SoundBtn"));
    EXPECT_EQ(Preferences::SoundState(), 0);
    EXPECT_EQ(sm->soundBtn->GetComponent<Image>()->sprite(), sm->offSprite);
    EXPECT_TRUE(game->audioCaller->soundSource1->mute()) << "the audio re-reads its settings";
    EXPECT_FALSE(game->audioCaller->musicSource->mute());
    ASSERT_TRUE(w->TapButton("MusicBtn"));
    EXPECT_EQ(Preferences::MusicState(), 0);
    EXPECT_TRUE(game->audioCaller->musicSource->mute());
    ASSERT_TRUE(w->TapButton("SoundBtn"));
    EXPECT_FALSE(game->audioCaller->soundSource1->mute());
    ASSERT_TRUE(w->TapButton("CloseSettings"));
    EXPECT_TRUE(game->clickCollider->enabled());

    // Three busy sources drop the merge sound.
    auto* ac = game->audioCaller.get();
    // Looping clips keep all three sources busy for as long as the test needs, so PlayMerge finds
    // none free and logs that instead of cutting a sound off.
    for (auto* s : {ac->soundSource1.get(), ac->soundSource2.get(), ac->soundSource3.get()}) {
        s->set_clip(AudioClips::Get("music_menu"));
        s->set_loop(true);
        s->Play();
    }
    ac->PlayMerge();
    EXPECT_TRUE(w->world().Logged("All Sounds Busy Playing"));
    // The shell's sound switch gates one-shots only.
    ac->StopSounds();
    GameManager::Instance().set_SoundOn(false);
    ac->PlayPop();
    EXPECT_FALSE(ac->soundSource1->isPlaying());
    ac->PlayMerge();
    EXPECT_TRUE(ac->soundSource1->isPlaying());
    GameManager::Instance().set_SoundOn(true);
}

TEST_F(MergeTest, ComplimentsKeepComingAfterTheirFadeEnds) {
    Compliment* c = game->compliment.get();
    ASSERT_EQ(c->images.size(), 3u);
    // Each call shows one more image, so three calls use up all three and a fourth has nothing
    // left to show.
    for (int i = 0; i < 3; ++i) c->CallCompliment();
    for (auto& img : c->images) EXPECT_TRUE(img->gameObject()->activeSelf());
    c->CallCompliment();  // every image showing: nothing more
    w->Step(1.5f);
    for (auto& img : c->images) EXPECT_FALSE(img->gameObject()->activeSelf()) << "faded and put away";
    // A later merge shows one again, and it fades again instead of staying up for good.
    c->CallCompliment();
    EXPECT_TRUE(c->images[0]->gameObject()->activeSelf());
    // The fade starts in TweenAlphaOnce::OnEnable, so a component left disabled after its first
    // run would leave the image on screen.
    EXPECT_TRUE(c->images[0]->GetComponent<TweenAlphaOnce>()->enabled());
    w->Step(1.5f);
    EXPECT_FALSE(c->images[0]->gameObject()->activeSelf());
    // The fade begins from the current alpha. Without this reset the image would be shown again
    // already transparent.
    EXPECT_EQ(c->images[0]->color().a, 1) << "reset for its next showing";
}

TEST_F(MergeTest, TheBigPieceOfferReplacesTheHeldPieceAndBlocksDrops) {
    DropAt(0);
    ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentFruit; }, 3));
    CustomFruitPopup* offer = game->fruitPopup.get();
    // The type is set before the offer is shown. 8 is larger than any piece the spawner deals out,
    // so finding it held later proves that it came from the offer.
    offer->SetFruitStart(8);
    offer->gameObject()->SetActive(true);
    EXPECT_EQ(offer->fruitImg->sprite(), game->fruitsUI[8]);
    Fruit* held = game->currentFruit.get();
    DropAt(1);
    EXPECT_EQ(game->currentFruit.get(), held) << "no drop while the offer is up";
    ASSERT_TRUE(w->TapButton("TakeFruitBtn"));
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    AdsManager::instance->_rewarded();
    w->Frame();
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    ASSERT_TRUE(game->currentFruit);
    EXPECT_EQ((int)game->currentFruit->MyType, 8);
}

TEST_F(MergeTest, ReplayPlaysAgainAndBackGoesHome) {
    // Any score other than 0 will do: it lets the check after the replay tell a new game from the
    // old one.
    game->Score = 50;
    Ref<GameManager_Sugarfold> old(game);
    game->ReplayLevelBtn();
    // The old instance stays in place until the scene changes, so an instance alone proves
    // nothing. The Ref turns empty when its object is destroyed, and that is what shows the
    // change.
    ASSERT_TRUE(w->RunUntil([&] { return GameManager_Sugarfold::instance && !old; }, 3)) << "the game again, not the menu";
    game = GameManager_Sugarfold::instance.get();
    EXPECT_EQ(game->Score, 0);
    EXPECT_EQ(FindObjectsOfType<GameManager_Sugarfold>().size(), 1u);
    game->BackPressed();
    ASSERT_TRUE(w->RunUntil([&] { return !GameManager_Sugarfold::instance; }, 3));
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(MergeTest, TheCountdownPanelCountsOnceAndEnds) {
    auto* loading = FindObjectOfType<AdLoading>(true);
    ASSERT_NE(loading, nullptr);
    w->Step(1);
    EXPECT_FALSE(loading->timerePanel->activeSelf()) << "idle above 3";
    // Moves the countdown straight to its threshold: above 3 the panel stays hidden, at 3 it
    // appears.
    loading->time = 3;
    w->Frame();
    EXPECT_TRUE(loading->timerePanel->activeSelf());
    std::vector<std::string> seen;
    // 240 frames, with a text recorded only when it differs from the last one. A countdown that
    // started over would add a second "03" and fail the comparison.
    for (int i = 0; i < 60 * 4; ++i) {
        std::string t = loading->timertxt->text();
        if (seen.empty() || seen.back() != t) seen.push_back(t);
        w->Frame();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"03", "02", "01", "00"}));
    EXPECT_FALSE(loading->timerePanel->activeSelf());
    EXPECT_FALSE(loading->isTimeroff);
}

TEST_F(MergeTest, TheLoseEventStopsPlayAndTheContinueClearsTheTop) {
    // High enough to count as near the top, so the continue must take it away.
    Put(1, {0, 3.9f, 0});
    w->Frame();
    game->ContinuePanel(true);
    EXPECT_TRUE(game->continuePanel->activeSelf());
    game->ContinuePressed();
    w->Frame();
    EXPECT_EQ(CountType(1), 0) << "pieces near the top are cleared";
    EXPECT_FALSE(game->continuePanel->activeSelf());
    // The test calls the lose event directly, without waiting for the panel's animation to reach
    // it.
    game->continuePanel->GetComponent<AnimationEvents>()->CallLose();
    EXPECT_TRUE(game->IsGameOver);
    EXPECT_FALSE(game->deadZone->gameObject()->activeSelf());
    DropAt(0);
    w->Step(2);
    // Read after one drop and two seconds, so anything already under way has finished. From here a
    // second drop and another wait must change nothing.
    Fruit* held = game->currentFruit.get();
    DropAt(0);
    w->Step(2);
    EXPECT_EQ(game->currentFruit.get(), held) << "stopped: no input, no spawn";
}

TEST_F(MergeTest, TheEffectPoolReusesItsObjects) {
    ObjectPoolController* pool = ObjectPoolManager::instance->starExplosionPool.get();
    PoolObjectType* a = pool->Spawn(Vector3{1, 2, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->poolController.get(), pool);
    EXPECT_EQ(a->transform()->position(), (Vector3{1, 2, 0}));
    // Just past the pool's own delay, after which the object is switched off and kept, not
    // destroyed. That is why the next Spawn can return the same pointer.
    w->Step(pool->timeToDespawn + 0.1f);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "back in the pool";
    PoolObjectType* b = pool->Spawn(Vector3{0, 0, 0}, Vector3{2, 2, 2});
    EXPECT_EQ(b, a) << "the idle one is reused";
    EXPECT_EQ(b->transform()->localScale(), (Vector3{2, 2, 2}));
    PoolObjectType* c = pool->Spawn();
    // Without a position the object lands within 2 units of the origin. The extra 0.0001 allows
    // for rounding.
    EXPECT_LE(c->transform()->position().magnitude(), 2.0001f);
    c->Despawn();
    EXPECT_FALSE(c->gameObject()->activeSelf());
    // A second manager goes away; a pool used before it is made says so.
    GameObject* other = GameObject::Create("OtherPools");
    other->AddComponent<ObjectPoolManager>();
    w->Frame();
    EXPECT_NE(ObjectPoolManager::instance.get(), nullptr);
    EXPECT_EQ(FindObjectsOfType<ObjectPoolManager>().size(), 1u);
    GameObject* bare = GameObject::Create("Bare");
    // Awake does not run on an inactive object, so this controller never builds its pool, and
    // asking for it must throw.
    bare->SetActive(false);
    auto* unmade = bare->AddComponent<ObjectPoolController>();
    EXPECT_THROW(unmade->Pool(), std::logic_error);
}

TEST_F(MergeTest, ALongSittingKeepsItsObjectCountFlat) {
    DropAt(0);
    ClearBoard();
    w->Step(1);
    size_t base = 0;
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 14; ++k) {
            ASSERT_TRUE(w->RunUntil([&] { return (bool)game->currentFruit; }, 3));
            // Fourteen drops spread from x = -2.5 to x = 2.3. The last one, k = 13, wraps back to
            // -2.5.
            DropAt(-2.5f + 0.4f * (k % 13));
            ClosePopup();
        }
        // The knife too: its halves and its own object go.
        Preferences::set_Knives(1);
        game->GiveKnife();
        w->Step(0.6f);
        DropAt(0);
        w->Step(4);
        ClearBoard();
        w->Step(1.5f);
        // The first round fills the effect pool; later rounds add nothing.
        if (round == 0) base = w->ctx().objectCount();
        else EXPECT_LE(w->ctx().objectCount(), base + 1) << "round " << round;
    }
    EXPECT_GT(game->Score, 0);
}
