// Gun toy through its buttons: held automatic fire repeats and counts, a burst empties its magazine, a
// missile blocks shots until it lands, and locked guns come only with their own reward.
#include "games/action/gun_toy/gun_toy.h"

#include <gtest/gtest.h>

#include "games/action/gun_toy/register.h"
#include "platform/device/device.h"
#include "platform/render/animator.h"
#include "platform/store/prefs.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct GunRun {
    ShellWorld sw{{gun_toy::register_templates}};
    GamePlayManagerScript* game = nullptr;
    GameUiScripts* ui = nullptr;
    explicit GunRun(std::function<void()> before = {}) {
        if (before) before();
        game = sw.Place<GamePlayManagerScript>("GamePlayManagerScript");
        ui = FindObjectOfType<GameUiScripts>();
        Haptics::Clear();
    }
    GunPlayManager* gun(int i) { return game->allguns.at((size_t)i)->GetComponent<GunPlayManager>(); }
    bool Shown(int i) { return game->allguns.at((size_t)i)->activeSelf(); }
    void HoldFire(float seconds) {
        Vector2 p;
        ASSERT_TRUE(kit::FindButtonCentre("FireBtn", p));
        sw.world().Hold(p, seconds);
        sw.world().FinishGestures();
    }
    void Unlock(int i) { Prefs::SetInt("Gun" + std::to_string(i), 1); }
};

}  // namespace

TEST(GunToy, HeldAutomaticFireRepeatsCountsAndLocksTheGunRow) {
    GunRun r;
    ASSERT_TRUE(r.Shown(0));
    EXPECT_EQ(GunPlayManager::inst.get(), r.gun(0));
    GameManager::Instance().set_ViberationOn(true);
    Vector2 p;
    ASSERT_TRUE(kit::FindButtonCentre("FireBtn", p));
    // Press and keep holding: the first shot goes at once, then one per shot animation.
    r.sw.world().Hold(p, 1.0f);
    r.sw.Frames(3);
    EXPECT_TRUE(r.gun(0)->isAutoPlaying);
    EXPECT_FALSE(r.ui->selbtn[1]->interactable()) << "no gun change while firing";
    r.sw.world().FinishGestures();
    const int repeats = r.ui->CountBullets;
    // 0.16 s per pistol shot: about six repeats after the first shot in a second.
    EXPECT_GE(repeats, 4);
    EXPECT_LE(repeats, 7);
    EXPECT_EQ(r.ui->bulletText->text(), std::to_string(repeats));
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), repeats + 1) << "every shot vibrates, the first too";
    EXPECT_TRUE(r.ui->selbtn[1]->interactable());
    EXPECT_FALSE(r.gun(0)->isAutoPlaying);
    r.sw.Step(0.5f);
    EXPECT_EQ(r.ui->CountBullets, repeats) << "released: no more shots";

    // A second press keeps counting, and the vibration switch of the shell silences the device.
    GameManager::Instance().set_ViberationOn(false);
    Haptics::Clear();
    r.HoldFire(0.5f);
    EXPECT_GT(r.ui->CountBullets, repeats);
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), 0);

    // While a panel holds the toy no shot goes off.
    GameManager::Instance().isUIPanelOn = true;
    const int before = r.ui->CountBullets;
    r.HoldFire(0.5f);
    EXPECT_EQ(r.ui->CountBullets, before);
    EXPECT_FALSE(r.game->allguns[0]->GetComponent<Animator>()->enabled());
}

TEST(GunToy, BurstEmptiesTheMagazineAndAnEmptyMagazineStops) {
    GunRun r([] { Prefs::SetInt("Gun3", 1); });
    ASSERT_TRUE(r.sw.TapButton("Gun3"));
    ASSERT_TRUE(r.Shown(3));
    GunPlayManager* smg = r.gun(3);
    ASSERT_TRUE(smg->isBurst);
    const int magazine = smg->Bullets;
    ASSERT_GT(magazine, 1);
    GameManager::Instance().set_ViberationOn(true);
    Haptics::Clear();
    r.HoldFire(0.02f);  // a short tap: the burst runs on by itself
    r.sw.Step(1.5f);
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), magazine);
    EXPECT_FALSE(smg->isBurstplay);
    EXPECT_EQ(r.ui->CountBullets, 0) << "a burst is not held fire";

    // A magazine of one: one shot and the burst is over.
    Haptics::Clear();
    smg->Bullets = 1;
    r.HoldFire(0.02f);
    r.sw.Step(1.0f);
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), 1);
    EXPECT_FALSE(smg->isBurstplay);

    // An empty magazine fires nothing and does not run on.
    Haptics::Clear();
    smg->Bullets = 0;
    r.HoldFire(0.02f);
    r.sw.Step(1.0f);
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), 0);
    EXPECT_FALSE(smg->isBurstplay);
}

TEST(GunToy, MissileBlocksShotsUntilItsEndAndFliesOff) {
    GunRun r([] { Prefs::SetInt("Gun4", 1); });
    ASSERT_TRUE(r.sw.TapButton("Gun4"));
    GunPlayManager* rocket = r.gun(4);
    GameManager::Instance().set_ViberationOn(true);
    Haptics::Clear();
    r.HoldFire(0.05f);
    EXPECT_TRUE(rocket->isMissilePlaying);
    r.HoldFire(0.05f);  // a second press meanwhile does nothing
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), 1);
    r.sw.Step(1.0f);
    EXPECT_FALSE(rocket->isMissilePlaying);
    r.sw.Step(0.6f);
    auto* events = r.game->allguns[4]->GetComponent<AnimationEvents>();
    ASSERT_TRUE(events->obj);
    EXPECT_GT(events->obj->transform()->position().x, events->shellTransform->position().x + 1.0f);
    r.HoldFire(0.05f);
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), 2) << "after the end event it fires again";
}

TEST(GunToy, LockedGunsComeOnlyWithTheirOwnReward) {
    GunRun r;
    EXPECT_EQ(Prefs::GetInt("Gun0"), 1);
    EXPECT_FALSE(r.game->ads[0]->activeSelf());
    for (size_t i = 1; i < r.game->ads.size(); ++i) EXPECT_TRUE(r.game->ads[i]->activeSelf());
    ASSERT_TRUE(AdsManager::instance);

    // Tapping a locked gun asks for an ad and changes nothing on screen.
    ASSERT_TRUE(r.sw.TapButton("Gun2"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    EXPECT_TRUE(r.Shown(0));
    EXPECT_FALSE(r.Shown(2));
    EXPECT_EQ(r.game->selectindex, 0) << "a locked gun is never the selection";
    auto reward = AdsManager::instance->_rewarded;

    // The player goes back to gun 0 before the reward arrives: the reward still unlocks gun 2.
    ASSERT_TRUE(r.sw.TapButton("Gun0"));
    reward();
    r.sw.Frame();
    EXPECT_EQ(Prefs::GetInt("Gun2"), 1);
    EXPECT_FALSE(r.game->ads[2]->activeSelf());
    EXPECT_TRUE(r.Shown(2));
    EXPECT_FALSE(r.Shown(0));
    EXPECT_EQ(GunPlayManager::inst.get(), r.gun(2));
    EXPECT_EQ(Prefs::GetInt("Gun1"), 0);

    // Kept across starts.
    r.sw.Start("GamePlayManagerScript");
    r.sw.Frame();
    r.game = FindObjectOfType<GamePlayManagerScript>();
    EXPECT_TRUE(r.Shown(0));
    EXPECT_FALSE(r.game->ads[2]->activeSelf());
    EXPECT_TRUE(r.game->ads[1]->activeSelf());
    ASSERT_TRUE(r.sw.TapButton("Gun2"));
    EXPECT_TRUE(r.Shown(2));
}
