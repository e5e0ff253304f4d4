// Level 9 through taps: a tap on the clock silences it and wins once, a tap elsewhere does nothing, the loops
// fall silent under a panel, the countdown's loss.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level9/level9.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level9Manager;
using levels::testing::LevelWorld;

namespace {

// Starts the level in a test world and drives it through real taps and stepped time, then reads
// the level's public fields, the game flags and the panel shown. The fixture looks up the running
// Level9Manager once, and the tests share its clock tap. Time matters throughout: volumes change
// on the next frame, the win comes one second after the tap and the snore stops after two.
struct Run9 : LevelWorld {
    Level9Manager* l = nullptr;
    Run9() : LevelWorld("Level9Manager") {
        l = Context::get().FindObjectOfType<Level9Manager>();
        if (!l) ADD_FAILURE() << "no Level9Manager";
    }
    void TapClock() { Tap(l->clockCol->gameObject()); }
};

TEST(Level9, TheRingingAndCryingLoopFromTheStart) {
    Run9 r;
    EXPECT_TRUE(r.l->source1->isPlaying());
    EXPECT_TRUE(r.l->source2->isPlaying());
    EXPECT_EQ(r.l->source1->clip(), r.l->alarm.get());
    EXPECT_EQ(r.l->source2->clip(), r.l->cry.get());
    EXPECT_FLOAT_EQ(r.l->source1->volume(), 1);
    // Under a panel both fall silent, and come back after it.
    GameManager::Instance().isUIPanelOn = true;
    // The volume is written in Update, so a flag change is heard one frame later.
    r.w.Frame();
    EXPECT_FLOAT_EQ(r.l->source1->volume(), 0);
    EXPECT_FLOAT_EQ(r.l->source2->volume(), 0);
    GameManager::Instance().isUIPanelOn = false;
    r.w.Frame();
    EXPECT_FLOAT_EQ(r.l->source2->volume(), 1);
}

TEST(Level9, ATapOnTheClockPutsTheBoyToSleepAndWinsOnce) {
    Run9 r;
    r.TapClock();
    EXPECT_FALSE(r.l->isUpdating);
    EXPECT_TRUE(r.l->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_TRUE(r.l->alarmOff->activeSelf());
    EXPECT_TRUE(r.l->boySleeping->activeSelf());
    EXPECT_FALSE(r.l->alarmOn->activeSelf());
    EXPECT_FALSE(r.l->boyCrying->activeSelf());
    // The crying source stays stopped, while the first source is reused for the snore.
    EXPECT_FALSE(r.l->source2->isPlaying());
    EXPECT_EQ(r.l->source1->clip(), r.l->sleeping.get());
    EXPECT_TRUE(r.l->source1->isPlaying());
    // The tap has decided the level, but the win waits one second, so no panel is up yet.
    EXPECT_EQ(r.w.panel(), "none");
    // This second tap falls inside that second. It is ignored because isUpdating is already false;
    // otherwise the win would be scheduled again.
    r.TapClock();
    r.w.Step(1.0f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    // Muted but not stopped: the snore's own stop comes at two seconds, which the next step
    // reaches.
    EXPECT_FLOAT_EQ(r.l->source1->volume(), 0);
    r.w.Step(1.0f);
    EXPECT_FALSE(r.l->source1->isPlaying());
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level9, ATapElsewhereDoesNothingAndTheCountdownLoses) {
    Run9 r;
    // The boy is more than 7 units from the clock, far beyond the clock's radius of 1.1 plus the
    // tap's 0.5.
    r.Tap(r.l->boyCrying.get());
    r.w.Tap({540, 300});
    r.w.Frame();
    EXPECT_TRUE(r.l->isUpdating);
    EXPECT_TRUE(r.l->alarmOn->activeSelf());
    // Shortens the countdown so that a step of 0.5 runs past its end.
    FailTimer::inst->time = 0.3f;
    r.w.Step(0.5f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FLOAT_EQ(r.l->source1->volume(), 0);
    // The clock after the loss: still ringing, no win.
    r.TapClock();
    // ClockTapped clears this flag, so finding it still true shows that the tap never got that
    // far.
    EXPECT_TRUE(r.l->isUpdating);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
