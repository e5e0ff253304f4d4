// Level 44 through taps: forty blows inside the 30 s win once, the 41st does nothing, the countdown's loss.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level44/level44.h"
#include "platform/device/device.h"
#include "platform/render/renderers.h"

using namespace engine;
using levels::Level44;
using levels::testing::LevelWorld;

namespace {

// Plays Level 44 with real taps and checks the counter, the transforms, the panel and the tallies
// of wins and losses. Each test builds its own Run44, which finds the level in a fresh world and
// reports a failure if there is none. Blow() taps and then steps the frames, so that a position
// read afterwards is a settled one and not one in mid-tween.
struct Run44 : LevelWorld {
    Level44* l = nullptr;
    Run44() : LevelWorld("Level44") {
        l = Context::get().FindObjectOfType<Level44>();
        if (!l) ADD_FAILURE() << "no Level44";
    }
    void Blow() {
        w.Tap({540, 1100});
        w.Frames(3);  // the blow's tweens end
    }
    float NailY() { return l->Nail->transform()->localPosition().y; }
    bool HomeShown() { return l->Nail->transform()->GetChild(0)->gameObject()->activeSelf(); }
};

TEST(Level44, FortyTapsInsideTheTimeDriveTheNailHomeAndWinOnce) {
    Run44 r;
    float y0 = r.NailY();
    float hammer0 = r.l->Hammer->transform()->localPosition().y;
    // 39 blows leave 40 - 39 = 1, the last state in which nothing of the win may show yet.
    for (int i = 0; i < 39; ++i) r.Blow();
    EXPECT_EQ(r.l->counter, 1);
    EXPECT_EQ(r.l->NailCounterTxt->text, "Nailed it: 1");
    EXPECT_FALSE(r.HomeShown());
    EXPECT_EQ(r.w.panel(), "none");
    EXPECT_LT(Time::time(), 30.f);
    r.Blow();
    EXPECT_EQ(r.l->counter, 0);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_TRUE(r.HomeShown());
    EXPECT_FALSE(r.l->Nail->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_FALSE(r.l->NailCounterTxt->enabled());
    // Forty steps of 0.04925 add up to 1.97 units; the tolerance takes up the rounding of the many
    // small moves.
    EXPECT_NEAR(r.NailY(), y0 - 40 * Level44::kStep, 1e-3f);
    EXPECT_NEAR(r.l->Hammer->transform()->localPosition().y, hammer0 - 40 * Level44::kStep, 1e-3f);
    // The hammer swings back after each blow.
    EXPECT_NEAR(r.l->Hammer->transform()->localEulerAngles().z, 360 - 34.62f, 0.05f);
    // Read right after the win, so the comparison after Settle() shows that the clock stood still
    // meanwhile.
    std::string timer = r.w.timerText();
    // The 41st press does nothing; the countdown text stays where the win left it.
    r.Blow();
    EXPECT_EQ(r.l->counter, 0);
    EXPECT_NEAR(r.NailY(), y0 - 40 * Level44::kStep, 1e-3f);
    r.Settle();
    EXPECT_EQ(r.w.timerText(), timer);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level44, EveryBlowShakesAndBuzzesWhenVibrationIsOn) {
    Run44 r;
    GameManager::Instance().set_ViberationOn(true);
    // The count is compared with this baseline, so only the blows of this test matter.
    int before = Haptics::Count(HapticTypes::HeavyImpact);
    r.Blow();
    r.Blow();
    EXPECT_EQ(Haptics::Count(HapticTypes::HeavyImpact), before + 2);
    GameManager::Instance().set_ViberationOn(false);
    r.Blow();
    EXPECT_EQ(Haptics::Count(HapticTypes::HeavyImpact), before + 2);
    // 40 - 3 = 37: the blow without vibration counts like the others.
    EXPECT_EQ(r.l->counter, 37);
}

TEST(Level44, TooFewTapsLoseAtTheCountdownsEnd) {
    Run44 r;
    for (int i = 0; i < 10; ++i) r.Blow();
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.w.panel(), "fail");
    // Taps after the loss do nothing.
    r.Blow();
    // Ten blows left 40 - 10 = 30, and the blow after the loss must not take another one off.
    EXPECT_EQ(r.l->counter, 30);
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
