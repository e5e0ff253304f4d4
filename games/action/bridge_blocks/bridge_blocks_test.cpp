// Bridge blocks through taps: a bridge of level blocks carries the animal to the flag, a sunken block lets it
// fall, the countdown runs only while placing, taps on screen buttons fix nothing, and the rewarded unlock.
#include "games/action/bridge_blocks/bridge_blocks.h"

#include <gtest/gtest.h>

#include "games/action/bridge_blocks/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/store/prefs.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

constexpr float kRoadY = 0.5f;  // the cliffs' top on the template

struct BridgeRun {
    ShellWorld sw{{bridge_blocks::register_templates}};
    DrawBridgeController* game = nullptr;
    BridgeRun() {
        sw.SetMenu({ShellWorld::Row("DrawBridgeController", 0)});
        sw.Start("DrawBridgeController");
        sw.Frame();
        game = DrawBridgeController::instance.get();
    }
    // Waits for the moving block's top to come within tolerance of the height, then taps the sky.
    void FixAt(float top, float tolerance = 0.06f) {
        ASSERT_TRUE(game->spawnObj);
        Transform* t = game->spawnObj->transform();
        const auto* box = game->spawnObj->GetComponent<BoxCollider2D>();
        const float half = box->size().y / 2 + box->edgeRadius();
        ASSERT_TRUE(sw.RunUntil([&] { return std::abs(t->position().y + half - top) < tolerance; }, 4));
        sw.Tap({540, 700});
    }
    void Begin() { ASSERT_TRUE(sw.TapButton("StartBtn")); }
};

}  // namespace

TEST(BridgeBlocks, ALevelBridgeCarriesTheAnimalToTheFlag) {
    BridgeRun r;
    ASSERT_NE(r.game, nullptr);
    EXPECT_EQ(EventsManager::gameName, GameName::Build_Bridge);
    EXPECT_EQ(r.sw.timerText(), "00:30");
    r.sw.Step(1);
    EXPECT_EQ(r.sw.timerText(), "00:30") << "no countdown before the start button";
    r.Begin();
    EXPECT_EQ(r.game->blockCount, 1);
    EXPECT_FALSE(r.game->selectGB->activeSelf());
    const int n = (int)r.game->bridgeBlocks.size();
    for (int i = 0; i < n; ++i) r.FixAt(kRoadY);
    EXPECT_EQ(r.game->blockCount, n + 1);
    EXPECT_FALSE(r.game->isGameStart);
    EXPECT_TRUE(r.game->isDrop);
    for (auto& b : r.game->bridgeBlocks)
        EXPECT_EQ(b->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Static);
    const float left = r.game->time;
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelCompleted; }, 8));
    EXPECT_FLOAT_EQ(r.game->time, left) << "the countdown stops with the last block";
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.game->canvas->gameObject()->activeSelf());
}

TEST(BridgeBlocks, SunkenBlocksLetTheAnimalFall) {
    BridgeRun r;
    r.Begin();
    const int n = (int)r.game->bridgeBlocks.size();
    // Two sunken blocks: a hole wider than the animal, which rides over the hole of one.
    auto sunk = [](int i) { return i == 1 || i == 2; };
    for (int i = 0; i < n; ++i) r.FixAt(sunk(i) ? kRoadY - 2.6f : kRoadY, sunk(i) ? 0.2f : 0.06f);
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 8));
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    EXPECT_TRUE(r.game->isEnd);
}

TEST(BridgeBlocks, ARaisedBlockStopsTheAnimalAndLosesOnce) {
    BridgeRun r;
    r.Begin();
    const int n = (int)r.game->bridgeBlocks.size();
    for (int i = 0; i < n; ++i) r.FixAt(i == 0 ? kRoadY + 1.2f : kRoadY, i == 0 ? 0.15f : 0.06f);
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 8));
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    EXPECT_LT(r.game->spawnAnimal->transform()->position().x, -2.0f);
}

TEST(BridgeBlocks, TheCountdownLosesWhilePlacingAndButtonTapsFixNothing) {
    BridgeRun r;
    r.Begin();
    GameObject* first = r.game->spawnObj.get();
    // A press on a screen button is that button's, not a block's.
    int clicks = 0;
    kit::MakeButton("Probe", r.game->canvas->transform(), {.pos = {0, 0}, .size = {300, 200}}, "?", [&] { ++clicks; });
    ASSERT_TRUE(r.sw.TapButton("Probe"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(r.game->spawnObj.get(), first);
    EXPECT_EQ(r.game->blockCount, 1);
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 32));
    EXPECT_EQ(r.sw.timerText(), "00:00");
    EXPECT_TRUE(r.game->isEnd);
}

TEST(BridgeBlocks, ALockedAnimalIsUnlockedByTheRewardItWasOfferedFor) {
    BridgeRun r;
    EXPECT_EQ(Prefs::GetInt("DrawSelection_Index10", 0), 1);
    GameObject* lock2 = r.game->selection_btn[2]->transform()->GetChild(0)->gameObject();
    EXPECT_TRUE(lock2->activeSelf());
    r.game->SelectAnimal(2);
    ASSERT_TRUE(AdsManager::instance && AdsManager::instance->_rewarded);
    auto reward = AdsManager::instance->_rewarded;
    EXPECT_FALSE(r.game->animals[2]->activeSelf()) << "nothing changes before the reward";
    // Another tap while the ad plays must not move the reward elsewhere.
    r.game->SelectAnimal(0);
    reward();
    EXPECT_EQ(Prefs::GetInt("DrawSelection_Index12", 0), 1);
    EXPECT_EQ(Prefs::GetInt("DrawSelection_Index11", 0), 0);
    EXPECT_EQ(Prefs::GetInt("DrawSelection_Index", 0), 2);
    EXPECT_TRUE(r.game->animals[2]->activeSelf());
    EXPECT_FALSE(r.game->animals[0]->activeSelf());
    EXPECT_FALSE(lock2->activeSelf());
    // A second reward for it changes nothing.
    r.game->SelectAnimal(1);
    reward();
    EXPECT_EQ(Prefs::GetInt("DrawSelection_Index", 0), 2);
    // Once placing has begun, the buttons do nothing.
    r.Begin();
    r.game->SelectAnimal(0);
    EXPECT_TRUE(r.game->animals[2]->activeSelf());
}

// A finger cannot stop a moving block to the pixel: blocks a little above or below the road, one up and the
// next down, still make a bridge the animal crosses.
TEST(BridgeBlocks, BlocksStoppedAFingerOffLevelStillCarryTheAnimal) {
    BridgeRun r;
    r.Begin();
    const int n = (int)r.game->bridgeBlocks.size();
    for (int i = 0; i < n; ++i) r.FixAt(kRoadY + (i % 2 ? 0.1f : -0.1f), 0.04f);
    ASSERT_TRUE(r.sw.RunUntil(
        [&] { return GameManager::Instance().IsLevelCompleted || GameManager::Instance().IsLevelFailed; }, 8));
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
}
