// The flying chicken through its template: voice tones lift it, silence drops it, the egg and the end of the round.
#include <gtest/gtest.h>

#include "games/voice_quiz/flying_chicken/flying_chicken.h"
#include "games/voice_quiz/flying_chicken/register.h"
#include "platform/audio/audio.h"
#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/events_manager.h"
#include "shell/levels_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace flying_chicken;

namespace {

constexpr float kLoud = 0.7f;  // a smoothed peak well over the take-off line

struct FlyingChickenTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    FlyChickenManager* m = nullptr;
    FlyChickenMovement* c = nullptr;

    void Open() {
        w.reset();
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{flying_chicken::register_templates});
        Restart();
    }
    // Another start of the game in the same run.
    void Restart() {
        w->Start("FlyChickenManager");
        w->Frame();
        m = FlyChickenManager::instance.get();
        ASSERT_NE(m, nullptr);
        c = m->GetComponentInChildren<FlyChickenMovement>();
        ASSERT_NE(c, nullptr);
    }
    void TearDown() override { w.reset(); }
    Vector3 pos() const { return c->transform()->localPosition(); }
    int pieces() const {
        Transform* path = m->transform()->Find("Path");
        int n = 0;
        for (int i = 0; i < path->childCount(); ++i) n += path->GetChild(i)->gameObject()->name() == "PathPiece";
        return n;
    }
    void Play() {
        ASSERT_TRUE(w->TapButton("SpeakToPlay"));
        ASSERT_TRUE(c->tapToPlay);
    }
    bool TakeOff(float timeout = 5) { return w->RunUntil([&] { return c->isstart; }, timeout); }
};

}  // namespace

TEST(FlyingChickenRules, FlightTimeHasOneDecimal) {
    EXPECT_EQ(FlightTimeText(0), "0.0 s");
    EXPECT_EQ(FlightTimeText(3.26f), "3.3 s");
    EXPECT_EQ(FlightTimeText(12.04f), "12.0 s");
}

TEST_F(FlyingChickenTest, StartTakesTheScreenAndReportsOnlyTheGameStart) {
    Open();
    EXPECT_EQ(EventsManager::gameName, GameName::Chicken_Fly);
    EXPECT_EQ(EventsManager::gameType, GameType::Casual);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Default);
    EXPECT_FALSE(EventsManager::isLvlBase) << "no level start";
    for (Canvas* cv : {m->canvas.get(), m->canvas1.get()}) {
        ASSERT_NE(cv, nullptr);
        EXPECT_FLOAT_EQ(cv->planeDistance(), 2.23f);
        EXPECT_EQ(cv->worldCamera(), m->cam.get());
    }
    EXPECT_FALSE(LevelsManager::instance->cam->activeSelf());
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_FALSE(LevelsManager::instance->bgSource->enabled());
    EXPECT_EQ(RenderSettings::skybox, m->_skybox);
    EXPECT_TRUE(AppOpen_Code::isForPermission);
    EXPECT_EQ(AppOpen_Code::_permission, PermissionType::_mic);
    EXPECT_EQ(pieces(), 3) << "the first piece and two more";
    // The next load of the scene takes the sky away with the game.
    w->OpenMenu();
    w->Frame();
    EXPECT_EQ(RenderSettings::skybox, nullptr);
    Restart();
    // The prompt switches between its two wordings; the flight is by voice either way.
    ASSERT_TRUE(w->TapButton("TapMode"));
    EXPECT_TRUE(m->tap->activeSelf());
    EXPECT_TRUE(m->taptoplay->activeSelf());
    EXPECT_FALSE(m->speak->activeSelf());
    EXPECT_FALSE(m->speaktoplay->activeSelf());
    ASSERT_TRUE(w->TapButton("SpeakMode"));
    EXPECT_TRUE(m->speak->activeSelf());
    EXPECT_FALSE(m->taptoplay->activeSelf());
}

// A loud voice takes the chicken off and keeps it flying forward at 2 units a second; the clock counts the flight.
TEST_F(FlyingChickenTest, ALoudVoiceFliesTheChickenAlongAnEndlessPath) {
    Open();
    FakeMicrophone::SetLevel(kLoud);
    Play();
    EXPECT_FALSE(AppOpen_Code::isForPermission);
    EXPECT_TRUE(c->gameplay->activeSelf());
    EXPECT_FALSE(c->tapto->activeSelf());
    ASSERT_TRUE(TakeOff());
    EXPECT_TRUE(m->ismoving);
    EXPECT_GT(c->currentSliderValue, kTakeOff);
    EXPECT_FLOAT_EQ(c->s->value(), c->currentSliderValue);
    float z0 = pos().z;
    float t0 = m->elapsedTime;
    w->Step(6);
    EXPECT_NEAR(pos().z - z0, 12, 0.3f);
    EXPECT_NEAR(m->elapsedTime - t0, 6, 0.05f);
    EXPECT_EQ(m->timeText->text(), FlightTimeText(m->elapsedTime));
    EXPECT_GT(pos().y, 0.5f);
    EXPECT_LE(pos().y, c->jump + 0.5f);
    EXPECT_EQ(c->_cam->follow.get(), c->transform());
    // The path grows ahead of the chicken and lets go far behind it.
    w->Step(30);
    EXPECT_TRUE(m->ismoving);
    Transform* path = m->transform()->Find("Path");
    float ahead = -1e9f;
    for (int i = 0; i < path->childCount(); ++i) ahead = std::max(ahead, path->GetChild(i)->position().z);
    EXPECT_GT(ahead, c->transform()->position().z + 6) << "ground ahead";
    EXPECT_LE(pieces(), 6);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(w->world().errors(), 0);
}

// Silence drops it: the camera lets go, the chicken falls, lays an egg, and the fail panel comes 1.75 s later.
TEST_F(FlyingChickenTest, SilenceDropsTheChickenWhichLaysAnEggAndTheRoundFails) {
    Open();
    FakeMicrophone::SetLevel(kLoud);
    Play();
    ASSERT_TRUE(TakeOff());
    w->Step(2);
    FakeMicrophone::SetLevel(0);
    ASSERT_TRUE(w->RunUntil([&] { return c->isDroped; }, 5));
    double dropped = Time::timeAsDouble();
    EXPECT_LE(c->currentSliderValue, kTakeOff);
    EXPECT_FALSE(m->ismoving);
    float flown = m->elapsedTime;
    EXPECT_EQ(c->_cam->follow.get(), nullptr);
    EXPECT_EQ(c->_cam->lookAt.get(), nullptr);
    EXPECT_FALSE(c->wings->activeSelf());
    EXPECT_FALSE(c->rb->isKinematic());
    EXPECT_FALSE(c->animator->enabled());
    ASSERT_TRUE(w->RunUntil([&] { return c->landed(); }, 3));
    w->Step(0.2f);
    EXPECT_TRUE(c->egg->activeSelf());
    EXPECT_TRUE(c->feather->activeSelf());
    EXPECT_TRUE(c->circle->activeSelf());
    EXPECT_TRUE(c->chickenDie->isPlaying());
    EXPECT_LT(c->transform()->position().y, 0.05f) << "down on the path";
    ASSERT_TRUE(w->RunUntil([] { return GameManager::Instance().IsLevelFailed; }, 3));
    EXPECT_NEAR(Time::timeAsDouble() - dropped, 1.75, 0.05);
    EXPECT_FLOAT_EQ(m->elapsedTime, flown) << "the clock stopped at the drop";
    // The flight can't resume.
    FakeMicrophone::SetLevel(kLoud);
    w->Step(1);
    EXPECT_FALSE(m->ismoving);
    EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
}

// The gauge must pass 0.35: a voice whose smoothed peak only reaches it never flies.
TEST_F(FlyingChickenTest, AGaugeAtTheLineDoesNotFly) {
    Open();
    FakeMicrophone::SetLevel(kTakeOff);
    Play();
    EXPECT_FALSE(TakeOff(6));
    EXPECT_GT(c->currentSliderValue, 0.3f);
    EXPECT_LE(c->currentSliderValue, kTakeOff);
    EXPECT_FALSE(m->ismoving);
    EXPECT_FLOAT_EQ(pos().y, 0);
}

// A silent microphone keeps the gauge near the smoothed floor of 0.01; with no capture at all it stays at 0.
// Either way the round ends once its wait for a take-off is over, grounded, with an egg and the fail panel.
TEST_F(FlyingChickenTest, ARoundWithoutATakeOffEndsAfterItsTime) {
    struct C {
        const char* what;
        bool device;
    };
    for (C k : {C{"silent", true}, C{"no capture", false}}) {
        SCOPED_TRACE(k.what);
        Open();
        if (!k.device) {
            FakeMicrophone::SetDevices({});
            w->world().ExpectErrors(1);
            Restart();
        }
        FakeMicrophone::SetLevel(0);
        Play();
        w->Step(c->takeOffTime - 0.5f);
        EXPECT_FALSE(c->isDroped);
        if (k.device) EXPECT_NEAR(c->currentSliderValue, 0.01f, 0.005f);
        else EXPECT_FLOAT_EQ(c->currentSliderValue, 0);
        EXPECT_EQ(c->isMicReady, k.device);
        ASSERT_TRUE(w->RunUntil([&] { return c->isDroped; }, 1));
        EXPECT_NEAR(c->waited(), c->takeOffTime, 0.03f);
        EXPECT_LT(m->elapsedTime, 0.02f) << "nothing flown: only the play button's own frame";
        ASSERT_TRUE(w->RunUntil([] { return GameManager::Instance().IsLevelFailed; }, 3));
        EXPECT_TRUE(c->egg->activeSelf());
        EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
    }
}

TEST_F(FlyingChickenTest, TapToPlayNeedsTheMicrophonePermission) {
    Open();
    Permissions::Set(Permissions::Microphone, false);
    ASSERT_TRUE(w->TapButton("SpeakToPlay"));
    EXPECT_TRUE(c->error->activeInHierarchy());
    EXPECT_FALSE(c->tapToPlay);
    EXPECT_FALSE(m->ismoving);
    EXPECT_TRUE(c->tapto->activeSelf());
    w->Step(c->takeOffTime + 1);
    EXPECT_FALSE(c->isDroped) << "the round never started";
    Permissions::Set(Permissions::Microphone, true);
    ASSERT_TRUE(w->TapButton("SpeakToPlay"));
    EXPECT_TRUE(c->tapToPlay);
    EXPECT_FALSE(c->tapto->activeSelf());
}

// Two refusals and the game starts no capture; a return with the permission restarts it and the chicken hears.
TEST_F(FlyingChickenTest, AfterTwoRefusalsNothingStartsUntilTheAppComesBackWithThePermission) {
    Open();
    Prefs::SetInt("PermissionMic", 2);
    Restart();
    w->Step(1);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_FALSE(c->isMicReady);
    w->ctx().SetPaused(true);
    w->Frames(2);
    w->ctx().SetPaused(false);
    w->Step(0.3f);
    EXPECT_EQ(Prefs::GetInt("PermissionMic"), 0);
    EXPECT_TRUE(Microphone::IsRecording(""));
    FakeMicrophone::SetLevel(kLoud);
    Play();
    EXPECT_TRUE(TakeOff());
}
