// Food ranking through its template and real taps: the shuffle and its settle, ten placements winning, taps that
// must do nothing, the board taken in turn through "FoodIndex", and the shuffle sound under the sound switch.
#include <gtest/gtest.h>

#include <set>

#include "games/voice_quiz/food_ranking/food_ranking.h"
#include "games/voice_quiz/food_ranking/register.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace food_ranking;

namespace {

// Drives the game inside a ShellWorld: a test starts it from the registered template, advances
// time, taps buttons by name and reads the public fields of the chooser and board. StartGame must
// come first, because it finds both objects, and calling it again points chooser and board at the
// new ones. Settled waits until a slot can take a food, so it goes before any tap meant to count.
// TapSlot asserts only that the tap was delivered; whether the slot accepted it is checked apart.
struct FoodRankingTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    FoodRankingController* chooser = nullptr;
    FoodRankGameController* board = nullptr;

    void SetUp() override { w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{food_ranking::register_templates}); }
    void TearDown() override { w.reset(); }
    // Starts the game as a replay does; stored settings stay from the last start.
    void StartGame() {
        w->Start("FoodRankingController");
        chooser = FindObjectOfType<FoodRankingController>();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->shown);
        board = chooser->shown->GetComponent<FoodRankGameController>();
        ASSERT_NE(board, nullptr);
    }
    GameManager& gm() { return GameManager::Instance(); }
    double now() const { return Time::timeAsDouble(); }
    bool Settled(float timeout = 5) {
        // Both flags are needed: just after a tap isRandomOn is still false, and only isPlacing
        // shows that the round isn't over. After the last placement isPlacing stays true, so this
        // would time out.
        return w->RunUntil([&] { return !board->isRandomOn && !board->isPlacing; }, timeout);
    }
    void TapSlot(int rank) { ASSERT_TRUE(w->TapButton("Slot" + std::to_string(rank))) << rank; }
    // Ranks count from 1 and _foodBtn from 0, so rank 10 is entry 9.
    FoodBtnPress* Slot(int rank) { return board->_foodBtn.at(rank - 1).get(); }
};

}  // namespace

TEST_F(FoodRankingTest, ShufflesThenSettlesOnAFoodWithItsName) {
    StartGame();
    double t0 = now();
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_EQ(EventsManager::gameName, GameName::Brainrot_Ranking);
    EXPECT_EQ(EventsManager::gameType, GameType::Casual);
    EXPECT_EQ(chooser->_canvas[0]->worldCamera(), Camera::main());
    EXPECT_GE(board->food_sp.size(), 10u);
    EXPECT_EQ(board->_foodBtn.size(), 10u);
    ASSERT_TRUE(board->isRandomOn);
    EXPECT_TRUE(board->audiosource->isPlaying()) << "the shuffle sound";
    // The big picture changes while it shuffles.
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        w->Frame();
        seen.insert(board->random_Index);
    }
    // The set keeps an index once however many frames show it, so its size is the number of
    // different foods seen.
    EXPECT_GT(seen.size(), 3u);
    // A tap during the shuffle does nothing.
    TapSlot(1);
    EXPECT_FALSE(Slot(1)->isplaced);
    ASSERT_TRUE(Settled());
    EXPECT_GE(now() - t0, 3.0);
    // Nothing is ranked yet, so the first check settles; its 0.055 s wait and the frame steps have
    // to fit into the extra 0.3 s.
    EXPECT_LE(now() - t0, 3.5 + 0.3);
    EXPECT_EQ(board->foodShow_img->sprite(), board->food_sp[board->random_Index]);
    EXPECT_EQ(board->_nameImg->sprite(), board->_name[board->random_Index]);
    EXPECT_TRUE(w->world().Logged(std::to_string(board->random_Index) + "done"));
    int shown = board->random_Index;
    // Half a second spans about nine shuffle steps of 0.055 s, so a draw loop still running would
    // very likely change the index.
    w->Step(0.5f);
    EXPECT_EQ(board->random_Index, shown) << "the settled food stays until it is placed";
}

TEST_F(FoodRankingTest, TenPlacementsOfDifferentFoodsWin) {
    StartGame();
    // A mixed order shows that a slot can be filled whatever its rank and whatever its neighbours
    // hold.
    const int order[] = {3, 1, 10, 5, 2, 8, 4, 9, 6, 7};
    std::set<int> placed;
    auto& mixer = w->ctx().GetSystem<AudioMixer>();
    // Clears the count first, so that after round k exactly k + 1 pops are expected.
    mixer.ClearStarted();
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(Settled()) << k;
        int food = board->random_Index;
        EXPECT_EQ(placed.count(food), 0u) << "the settle never shows a placed food";
        TapSlot(order[k]);
        FoodBtnPress* slot = Slot(order[k]);
        EXPECT_TRUE(slot->isplaced);
        EXPECT_EQ(mixer.StartedCount("pop"), k + 1) << "each placement is heard, a refused tap is not";
        EXPECT_TRUE(slot->count->activeSelf());
        EXPECT_EQ(slot->btn_img->sprite(), board->food_sp[food]);
        placed.insert(food);
        // A second slot in the same moment, and a full slot, take nothing.
        if (k < 9) {
            // This is the slot of the next round. The refused tap must leave isplaced false, or
            // that round could not fill it.
            int other = order[k + 1];
            TapSlot(other);
            EXPECT_FALSE(Slot(other)->isplaced) << "one food, one slot";
        }
    }
    EXPECT_EQ(board->counter, 10);
    EXPECT_EQ(board->saveIndex.size(), 10u);
    EXPECT_FALSE(board->isRandomOn) << "no shuffle after the tenth";
    // The big picture takes 0.5 s to shrink before the flag is set, well inside the limit of 2 s.
    ASSERT_TRUE(w->RunUntil([&] { return gm().IsLevelCompleted; }, 2));
    EXPECT_FLOAT_EQ(board->foodShow_img->transform()->localScale().x, 0.f) << "the big picture shrank first";
    EXPECT_FALSE(board->camBtn->activeSelf());
    EXPECT_FALSE(board->canvas_group.back()->gameObject()->activeSelf());
    double t0 = now();
    ASSERT_TRUE(w->RunUntil([&] { return !board->gameplay->activeSelf(); }, 3));
    // Measured from the completed flag, this is the 1.2 s wait in _lvlComplete before the play
    // area is hidden.
    EXPECT_NEAR(now() - t0, 1.2, 0.05);
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 5));
    Slot(1)->Click();  // a full slot, from code: the board is hidden by now
    EXPECT_EQ(board->counter, 10);
}

TEST_F(FoodRankingTest, BoardsComeInTurnAndAStoredIndexPastTheLastWraps) {
    StartGame();
    const int boards = (int)chooser->lvls.size();
    // The case boards + 3 below expects board 3 and then a stored 4, which is a valid index only
    // with at least five boards.
    ASSERT_GE(boards, 5);
    std::vector<int> shownBoards;
    // One start more than there are boards: six boards should show 0, 1, 2, 3, 4, 5 and then 0.
    for (int s = 0; s <= boards; ++s) {
        if (s) StartGame();
        int i = 0;
        while (chooser->lvls[i] != chooser->shown) ++i;
        shownBoards.push_back(i);
        int active = 0;
        for (auto& l : chooser->lvls) active += l->activeSelf();
        EXPECT_EQ(active, 1);
    }
    for (int s = 0; s < boards; ++s) EXPECT_EQ(shownBoards[s], s);
    EXPECT_EQ(shownBoards[boards], 0) << "after the last, the first again";

    // The index stored before a start, the board that start should show, and the index it should
    // leave behind.
    struct Case {
        int stored, shows, next;
    };
    // With six boards these are 5 showing 5 and leaving 0, 9 showing 3 and leaving 4, and -1
    // showing 5 and leaving 0.
    for (Case c : {Case{boards - 1, boards - 1, 0}, Case{boards + 3, 3, 4}, Case{-1, boards - 1, 0}}) {
        Prefs::SetInt("FoodIndex", c.stored);
        StartGame();
        EXPECT_EQ(chooser->shown, chooser->lvls[c.shows]) << c.stored;
        EXPECT_EQ(Prefs::GetInt("FoodIndex", -9), c.next) << c.stored;
    }
}

TEST_F(FoodRankingTest, TheShuffleSoundFollowsTheSoundSwitch) {
    for (bool on : {true, false}) {
        // Set before the start, because the switch is read when the shuffle sound begins and a
        // later change would not start or silence that loop.
        gm().set_SoundOn(on);
        StartGame();
        w->Frame();
        EXPECT_EQ(board->audiosource->isPlaying(), on) << on;
        ASSERT_TRUE(Settled());
        // The shuffle loop stopped; the settled food's own clip plays only with sound on.
        EXPECT_EQ(board->audiosource->isPlaying(), on) << on;
        // Long enough for a single note to finish, while a looping clip would still be playing.
        w->Step(1.5f);
        EXPECT_FALSE(board->audiosource->isPlaying()) << "no loop left running";
    }
}

TEST_F(FoodRankingTest, ABoardWithFewerFoodsIsWonWhenTheyAreAllPlaced) {
    StartGame();
    // The three lists share one index per food, so they are cut to the same length.
    board->food_sp.resize(4);
    board->_name.resize(4);
    board->foodSelection_clip.resize(4);
    // A food drawn before the cut could have an index of 4 or more, which would now lie past the
    // end.
    board->random_Index = std::min(board->random_Index, 3);
    EXPECT_EQ(board->Placements(), 4);
    // Four of the ten slots are filled; the win must come from the foods running out, not from a
    // full board.
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(Settled()) << k;
        TapSlot(k);
    }
    ASSERT_TRUE(w->RunUntil([&] { return gm().IsLevelCompleted; }, 3));
    EXPECT_FALSE(board->isRandomOn);
}

TEST_F(FoodRankingTest, TheCameraButtonSwapsTheBackdropForTheLivePicture) {
    StartGame();
    // The stored setting and the device permission are both in place before the first tap on the
    // camera button.
    Prefs::SetInt("CameraPermission", 2);
    Permissions::Set(Permissions::Camera, true);
    ASSERT_TRUE(w->TapButton("CameraBtn"));
    EXPECT_TRUE(chooser->_webCam->activeSelf());
    EXPECT_FALSE(chooser->bg->activeSelf());
    // The second tap has to undo the first, which checks the toggle in both directions.
    ASSERT_TRUE(w->TapButton("CameraBtn"));
    EXPECT_FALSE(chooser->_webCam->activeSelf());
    EXPECT_TRUE(chooser->bg->activeSelf());
}
