// Candy slicer through taps and its buttons: slices dropping per tap and the next candy sliding in, candies
// following in button order, taps that must not cut, and the rewarded unlock of the candy offered.
#include "games/action/candy_slicer/candy_slicer.h"

#include <gtest/gtest.h>

#include "games/action/candy_slicer/register.h"
#include "platform/physics3d/physics3d.h"
#include "platform/store/prefs.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "platform/ui/kit.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

const Vector2 kBoard{540, 1100};  // over the scene, clear of every widget
const char* kNames[] = {"ChocolateBar", "StrawberryRoll", "MintStick", "CaramelFudge", "RainbowCake"};

struct SlicerRun {
    ShellWorld sw{{candy_slicer::register_templates}};
    CandyBreakGameController* game = nullptr;
    explicit SlicerRun(std::vector<int> unlocked = {}) {
        for (int i : unlocked) Prefs::SetInt("Candies" + std::to_string(i), 1);
        game = sw.Place<CandyBreakGameController>("CandyBreakGameController");
        Settle();
    }
    void Settle() { EXPECT_TRUE(sw.RunUntil([&] { return game->isPlaying; }, 2)); }
    int Left() const { return game->_candyObj ? (int)game->_candyObj->Candy_des.size() : -1; }
    std::string Shown() const { return game->currentCandy ? game->currentCandy->name() : ""; }
    void Cut() {
        sw.Tap(kBoard);
        sw.Step(0.35f);
    }
    // Slices every cut of the candy on the board and waits for the next one.
    void UseUp() {
        while (Left() > 1) Cut();
        Settle();
    }
    bool Locked(int i) const { return game->selBtn.at(i)->transform()->GetChild(0)->gameObject()->activeSelf(); }
};

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

TEST(CandySlicer, OnlyTheFirstCandyIsFreeAtFirst) {
    SlicerRun r;
    EXPECT_EQ(Prefs::GetInt("Candies0"), 1);
    EXPECT_FALSE(r.Locked(0));
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(r.Locked(i)) << i;
    EXPECT_TRUE(Starts(r.Shown(), kNames[0]));
}

TEST(CandySlicer, EachTapDropsTheEndSliceAndFiveTapsUseUpASixSliceBar) {
    SlicerRun r;
    ASSERT_EQ(r.Left(), 6);
    Ref<GameObject> first = r.game->currentCandy;
    std::vector<Ref<CandyDestruction>> slices = r.game->_candyObj->Candy_des;
    float z0 = first->transform()->position().z;
    for (int cut = 1; cut <= 4; ++cut) {
        r.Cut();
        EXPECT_EQ(r.Left(), 6 - cut);
        CandyDestruction* dropped = slices.at(6 - cut).get();
        EXPECT_FALSE(dropped->rb->isKinematic());
        EXPECT_NE(dropped->transform()->parent(), first->transform());
        EXPECT_NEAR(first->transform()->position().z, z0 + 2.f * cut, 0.01f);
        EXPECT_TRUE(r.game->isPlaying);
    }
    // The fifth cut leaves one slice, which slides on and drops too.
    r.Cut();
    EXPECT_FALSE(r.game->isPlaying);
    for (auto& s : slices) {
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->rb->isKinematic());
    }
    // Back 0.2 s, in 0.2 s: the next candy takes taps again.
    r.Settle();
    EXPECT_NE(r.game->currentCandy, first);
    EXPECT_FALSE(first);
    EXPECT_EQ(r.Left(), 6);
    // The dropped slices land in the bowl, sound once each and are gone a few seconds later.
    EXPECT_EQ(slices.front()->index, 1);
    r.sw.Step(4.2f);
    for (auto& s : slices) EXPECT_FALSE(s);
}

TEST(CandySlicer, TapsOverTheButtonsOrWhileThePanelIsUpDoNotCut) {
    SlicerRun r;
    Vector2 button;
    ASSERT_TRUE(kit::FindButtonCentre("Candy0", button));
    r.sw.Tap(button);
    r.sw.Step(0.35f);
    EXPECT_EQ(r.Left(), 6);
    GameManager::Instance().isUIPanelOn = true;
    r.Cut();
    EXPECT_EQ(r.Left(), 6);
    GameManager::Instance().isUIPanelOn = false;
    r.Cut();
    EXPECT_EQ(r.Left(), 5);
}

TEST(CandySlicer, CandiesFollowInButtonOrderWhileTheNextIsUnlocked) {
    SlicerRun r({1, 3});
    std::vector<std::string> seen{r.Shown()};
    for (int i = 0; i < 3; ++i) {
        r.UseUp();
        seen.push_back(r.Shown());
    }
    const char* order[] = {kNames[0], kNames[1], kNames[0], kNames[1]};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Starts(seen[i], order[i])) << i << ": " << seen[i];
    // Choosing candy 3 brings it at once, and candy 0 after it.
    ASSERT_TRUE(r.sw.TapButton("Candy3"));
    r.Settle();
    EXPECT_TRUE(Starts(r.Shown(), kNames[3]));
    r.UseUp();
    EXPECT_TRUE(Starts(r.Shown(), kNames[0]));
    // The button of the candy chosen last does nothing.
    ASSERT_TRUE(r.sw.TapButton("Candy3"));
    r.sw.Step(0.5f);
    EXPECT_TRUE(Starts(r.Shown(), kNames[0]));
}

TEST(CandySlicer, TheRewardUnlocksTheCandyItWasOfferedFor) {
    SlicerRun r({1});
    ASSERT_TRUE(AdsManager::instance);
    ASSERT_TRUE(r.sw.TapButton("Candy2"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    auto reward = AdsManager::instance->_rewarded;
    EXPECT_TRUE(Starts(r.Shown(), kNames[0])) << "a locked candy does not come";
    // Before the reward arrives the player chooses candy 1: the reward still unlocks candy 2 and brings it.
    ASSERT_TRUE(r.sw.TapButton("Candy1"));
    r.Settle();
    EXPECT_TRUE(Starts(r.Shown(), kNames[1]));
    reward();
    r.sw.Step(0.1f);
    r.Settle();
    EXPECT_EQ(Prefs::GetInt("Candies2"), 1);
    EXPECT_FALSE(r.Locked(2));
    EXPECT_TRUE(Starts(r.Shown(), kNames[2]));
    EXPECT_EQ(Prefs::GetInt("Candies4"), 0);
    EXPECT_TRUE(r.Locked(4));
}
