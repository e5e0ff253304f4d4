// The voice runner through its templates, the fake microphone and real taps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "games/voice_quiz/voice_runner/register.h"
#include "games/voice_quiz/voice_runner/voice_runner.h"
#include "platform/audio/audio.h"
#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/levels_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace voice_runner;

namespace {

// Nominal frame length; timing checks allow one and a half or two of these, because a change is
// only noticed after a whole frame has run.
constexpr float kFrame = 1.f / 60;

// The amplitude whose loudness (its square) sits in the middle of band b.
float AmplitudeFor(int band, bool number) {
    // The table must match the game, since the same loudness falls in different bands: 0.08 is
    // animal band 1 but number band 2.
    const float* bounds = number ? kNumberBands : kAnimalBands;
    // Band 0 has no bound below it in the table, so it starts at the silence limit. The band must
    // be 0 to 4 for animals and 0 to 7 for numbers; silence is not reachable here, and tests pass
    // amplitude 0 for it.
    float lo = band == 0 ? kSilence : bounds[band - 1];
    // The root undoes the squaring in the loudness measure. Animal band 2 runs from 0.096 to
    // 0.144, its middle is 0.12, and the amplitude is about 0.346.
    return std::sqrt((lo + bounds[band]) / 2);
}

// Owns the world and keeps raw pointers to the current hub and runner. Both pointers are replaced
// by each Open or Reload, so anything a test fetched from the previous start has to be fetched
// again.
struct VoiceRunnerTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    AnimalVoiceController* hub = nullptr;
    VoiceRunner* runner = nullptr;

    void Open(const std::string& name, uint64_t seed = 1) {
        // The old world goes before the new one is built. Assigning straight over it would build
        // the second while the first still lives, and the two would share statics such as the
        // hub's instance.
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{voice_runner::register_templates}, o);
        Reload(name);
    }
    // Another start of the same entry in the same run (stored settings kept).
    void Reload(const std::string& name) {
        // This helper, like Open and Play, returns void because the ASSERT macros leave by a plain
        // return. The hub is read only after the start, when the new template has set its static
        // instance.
        w->Start(name);
        hub = AnimalVoiceController::instance.get();
        ASSERT_NE(hub, nullptr);
        // The meme game also counts as an animal game and uses the same runner class. The cast
        // gives both arms of the choice a common type, which two unrelated runner pointers would
        // lack.
        runner = hub->isAnimalGame ? static_cast<VoiceRunner*>(hub->changer.get()) : hub->_counMove.get();
        ASSERT_NE(runner, nullptr);
    }
    void TearDown() override { w.reset(); }
    double now() const { return Time::timeAsDouble(); }
    float z() const { return runner->transform()->position().z; }
    // The free track, then the tap to play.
    void Play() {
        // The order matters: the tap-to-play button becomes active only after a track is chosen,
        // so the helper waits up to two seconds for it before pressing.
        ASSERT_TRUE(w->TapButton("DefaultTrack"));
        ASSERT_TRUE(w->RunUntil([&] { return hub->tapToPlay->activeInHierarchy(); }, 2));
        ASSERT_TRUE(w->TapButton("TapToPlay"));
        ASSERT_TRUE(hub->isMoving);
    }
    // Looks only under the default track, so it suits tests that play the free corridor and not
    // one of the offered tracks.
    Transform* FirstObstacle() const {
        Transform* t = hub->defaultLvl->transform();
        Transform* g = t->Find(hub->isAnimalGame ? "Gate0" : "Wall0");
        EXPECT_NE(g, nullptr);
        return g;
    }
    // Frames until the runner is stopped by a trigger; the z it stood at then.
    bool RunUntilStopped(float& zAtStop, float timeout = 12) {
        // Counts engine time, not wall-clock time. At 1.8 units a second the default 12 seconds
        // cover about 21.6 units. The runner must already be moving on entry, or the first frame
        // is taken for a stop; on a timeout zAtStop is left untouched.
        double t0 = now();
        while (now() - t0 < timeout) {
            float before = z();
            w->Frame();
            if (!hub->isMoving) {
                zAtStop = before;  // triggers fire in the fixed step, before this frame's walk
                return true;
            }
        }
        return false;
    }
};

}  // namespace

TEST(VoiceBandTable, BoundsBelongToTheBandBelow) {
    struct C {
        float v;
        int animal, number;
    };
    // Bounds are checked on the value itself and, for example, 0.0001 above it: 0.048 is still
    // animal band 0 and 0.0481 is band 1, while both are number band 1. The last row, 0.24, is
    // both the top bound and the slider's maximum.
    const C cases[] = {
        {0.f, -1, -1},      {0.01f, -1, -1},    {0.0101f, 0, 0},    {0.03f, 0, 0},      {0.0301f, 0, 1},
        {0.048f, 0, 1},     {0.0481f, 1, 1},    {0.06f, 1, 1},      {0.0601f, 1, 2},    {0.09f, 1, 2},
        {0.096f, 1, 3},     {0.0961f, 2, 3},    {0.12f, 2, 3},      {0.1201f, 2, 4},    {0.144f, 2, 4},
        {0.1441f, 3, 4},    {0.15f, 3, 4},      {0.1501f, 3, 5},    {0.18f, 3, 5},      {0.1801f, 3, 6},
        {0.192f, 3, 6},     {0.1921f, 4, 6},    {0.21f, 4, 6},      {0.2101f, 4, 7},    {0.24f, 4, 7},
    };
    for (const C& c : cases) {
        EXPECT_EQ(VoiceBand(c.v, false), c.animal) << c.v;
        EXPECT_EQ(VoiceBand(c.v, true), c.number) << c.v;
    }
}

TEST_F(VoiceRunnerTest, StartTakesTheShellsScreenAndReportsEachGame) {
    struct C {
        const char* name;
        GameName game;
        bool animal, brainrot;
    };
    for (C c : {C{"AnimalVoice", GameName::Animal_Sounds, true, false},
                C{"BrainrotVoice", GameName::Brainrot_sound, true, true},
                C{"NumberVoice", GameName::Number_Voice, false, false}}) {
        SCOPED_TRACE(c.name);
        // This flag is static and outlives a single game, so it is cleared first; otherwise the
        // check for true below could pass on the previous game's value.
        AppOpen_Code::isForPermission = false;
        Open(c.name);
        EXPECT_EQ(hub->isAnimalGame, c.animal);
        EXPECT_EQ(hub->isBrainrotGame, c.brainrot);
        EXPECT_EQ(EventsManager::gameName, c.game);
        EXPECT_EQ(EventsManager::gameType, GameType::Casual);
        EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
        EXPECT_TRUE(EventsManager::isLvlBase) << "the level start went out too";
        EXPECT_TRUE(AppOpen_Code::isForPermission);
        EXPECT_EQ(AppOpen_Code::_permission, PermissionType::_mic);
        for (Canvas* cv : {hub->canvas.get(), hub->canvas1.get()}) {
            ASSERT_NE(cv, nullptr);
            EXPECT_FLOAT_EQ(cv->planeDistance(), 0.5f);
            EXPECT_EQ(cv->worldCamera(), hub->cam.get());
        }
        EXPECT_FALSE(LevelsManager::instance->cam->activeSelf()) << "the shell's camera is off";
        EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
        EXPECT_FALSE(LevelsManager::instance->bgSource->enabled());
        EXPECT_TRUE(hub->defaultLvl->activeSelf());
        for (auto& l : hub->lvls) EXPECT_FALSE(l->activeSelf());
        EXPECT_FALSE(hub->tapToPlay->activeSelf());
        EXPECT_FALSE(hub->isMoving);
        // Only the first stored order is ever used: "AnimalIndex" is read, never written.
        if (c.animal) {
            // The sizes must agree before the loop, which uses one index for both the gates and
            // the stored order.
            ASSERT_EQ(hub->gateManegr.size(), hub->_randomGroup[0].index.size());
            for (size_t i = 0; i < hub->gateManegr.size(); ++i)
                EXPECT_EQ(hub->gateManegr[i]->animalIndex, hub->_randomGroup[0].index[i]);
            EXPECT_FALSE(Prefs::HasKey("AnimalIndex"));
        }
        // The microphone runs from the start, before the tap.
        w->Step(0.3f);
        // The 0.3 seconds just stepped give the capture time to begin; no button has been pressed
        // at this point.
        EXPECT_TRUE(Microphone::IsRecording(""));
        EXPECT_TRUE(runner->mic.audioSRC->isPlaying());
    }
}

TEST_F(VoiceRunnerTest, GatePicturesFollowTheirIndex) {
    Open("AnimalVoice");
    auto* gate = hub->gateManegr[0].get();
    // The animal gate has one renderer whose sprite is swapped, so comparing the sprite pointer is
    // enough.
    for (int k = 0; k < 5; ++k) {
        gate->animalIndex = k;
        gate->SetTheSprite();
        EXPECT_EQ(gate->_sp->sprite, gate->animalsp[k]);
    }
    Open("BrainrotVoice");
    // Open has destroyed the world the earlier gate belonged to, so the pointer is fetched anew.
    gate = hub->gateManegr[0].get();
    for (int k = 0; k < 5; ++k) {
        gate->animalIndex = k;
        gate->SetTheSprite();
        // The meme gate keeps one object and one title per picture and switches them on and off,
        // so the four that should be hidden are checked along with the one that should show.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(gate->ch[i]->activeSelf(), i == k);
            EXPECT_EQ(gate->title[i]->activeSelf(), i == k);
        }
    }
}

// A steady voice in the gate's band opens it, and the runner shows that band's picture on the way.
TEST_F(VoiceRunnerTest, SteadyLevelInTheGatesBandOpensIt) {
    for (const char* name : {"AnimalVoice", "BrainrotVoice"}) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(std::string(name) + " band " + std::to_string(k));
            Open(name);
            auto* gate = hub->gateManegr[0].get();
            gate->animalIndex = k;
            // Changing the index alone does not redraw the gate; this call brings the picture in
            // line with it.
            gate->SetTheSprite();
            // The level is set before play begins, so the eased slider has the whole approach to
            // settle in the band before the runner touches the gate.
            FakeMicrophone::SetLevel(AmplitudeFor(k, false));
            Play();
            ASSERT_TRUE(w->RunUntil([&] { return gate->rotating(); }, 8));
            double t0 = now();
            EXPECT_EQ(hub->currentIndex, k);
            // A push-back clears isMoving for its duration, so a true value on the frame the gate
            // starts turning shows that the gate accepted the voice.
            EXPECT_TRUE(hub->isMoving) << "no push-back";
            EXPECT_EQ(static_cast<AnimalChanger*>(runner)->gate.get(), gate);
            auto* changer = static_cast<AnimalChanger*>(runner);
            if (changer->isBrainRot) {
                EXPECT_FALSE(changer->default_obj->activeSelf());
                for (int i = 0; i < 5; ++i) EXPECT_EQ(changer->default_obj2[i]->activeSelf(), i == k);
            } else {
                EXPECT_EQ(changer->sp->sprite, changer->animalsprite[k]);
            }
            // The door turns up to -90 degrees about x in one second, and the runner walks on under it.
            float zOpen = z();
            ASSERT_TRUE(w->RunUntil([&] { return !gate->rotating(); }, 3));
            EXPECT_NEAR(now() - t0, 1.0, 2 * kFrame);
            // Compares the angle between whole rotations instead of Euler components, as one
            // orientation can be written with several sets of Euler angles.
            EXPECT_LT(Quaternion::Angle(gate->transform()->rotation(), Quaternion::Euler(-90, 0, 0)), 0.01f);
            EXPECT_NEAR(gate->time, 1.f, 2 * kFrame);
            w->Step(1.f);
            EXPECT_TRUE(hub->isMoving);
            // One second of door turning plus the one-second step makes two seconds, so 3.6 units
            // are expected. A push-back would take away 2.5 units, far more than the 0.2 allowed.
            EXPECT_NEAR(z() - zOpen, 1.8f * 2, 0.2f) << "1.8 units a second, never pushed back";
        }
    }
}

// A fallen door's pictures would show their backs, mirrored, over the door: every picture still drawn on an
// open gate faces the camera.
TEST_F(VoiceRunnerTest, AnOpenGateShowsNoPictureFromBehind) {
    for (const char* name : {"AnimalVoice", "BrainrotVoice"}) {
        SCOPED_TRACE(name);
        Open(name);
        auto* gate = hub->gateManegr[0].get();
        // Speaks whatever the first gate already asks for, so the stored order of the corridor can
        // change without touching this test.
        FakeMicrophone::SetLevel(AmplitudeFor(gate->animalIndex, false));
        Play();
        ASSERT_TRUE(w->RunUntil([&] { return gate->rotating(); }, 8));
        ASSERT_TRUE(w->RunUntil([&] { return !gate->rotating(); }, 3));
        w->Frame();
        Vector3 eye = Camera::main()->transform()->position();
        int drawn = 0;
        for (SpriteRenderer* r : gate->GetComponentsInChildren<SpriteRenderer>()) {
            // Renderers that are switched off draw nothing, so their facing does not matter.
            if (!r->isActiveAndEnabled()) continue;
            ++drawn;
            Transform* t = r->transform();
            // A sprite's face looks along minus forward, so the product is positive when the
            // camera is on the face side. With a picture at the origin, forward (0, 0, 1) and the
            // camera at (0, 0, -5), it is 5.
            EXPECT_GT(Vector3::Dot(eye - t->position(), -t->forward()), 0) << r->gameObject()->name();
        }
        // Stricter than the facing check in the loop: once the door is down, not even a picture
        // turned the right way may remain.
        EXPECT_EQ(drawn, 0) << "the door lies flat, its face away from the camera";
    }
}

TEST_F(VoiceRunnerTest, MatchingNumberWallIsWalkedThrough) {
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        Open("NumberVoice");
        auto* wall = FirstObstacle()->gameObject()->GetComponent<CountWalls>();
        ASSERT_NE(wall, nullptr);
        wall->index = k;
        wall->Show();
        FakeMicrophone::SetLevel(AmplitudeFor(k, true));
        Play();
        float wallZ = wall->transform()->position().z;
        double t0 = now();
        // Collected on every frame because a push-back lasts only 0.2 seconds; a single look at
        // the end could find the runner already walking again.
        bool stopped = false;
        while (z() < wallZ + 1.5f && now() - t0 < 10) {
            w->Frame();
            stopped |= !hub->isMoving;
        }
        EXPECT_FALSE(stopped);
        // The loop also ends after ten seconds, so this tells a runner that passed the wall from
        // one that never reached it.
        EXPECT_GE(z(), wallZ + 1.5f);
        EXPECT_EQ(hub->currentIndex, k);
        auto* counter = static_cast<CountMove*>(runner);
        EXPECT_FALSE(counter->zeroObj->activeSelf());
        for (int i = 0; i < 8; ++i) EXPECT_EQ(counter->CountObj[i]->activeSelf(), i == k);
    }
}

// A wrong band or silence: 2.5 units back in 0.2 s, then on again into the same gate.
TEST_F(VoiceRunnerTest, WrongBandPushesTheRunnerBack) {
    struct C {
        const char* name;
        int asked;
        float amplitude;
    };
    // Covers voices above and below the asked band as well as silence. The number case asking 5
    // uses the neighbouring band 4, whose middle is 0.135, so being off by one band is already
    // enough to be turned back.
    for (C c : {C{"AnimalVoice", 0, AmplitudeFor(3, false)}, C{"AnimalVoice", 2, 0.f},
                C{"BrainrotVoice", 4, AmplitudeFor(1, false)}, C{"NumberVoice", 5, AmplitudeFor(4, true)},
                C{"NumberVoice", 0, 0.f}}) {
        SCOPED_TRACE(std::string(c.name) + " asks " + std::to_string(c.asked) + " at " + std::to_string(c.amplitude));
        Open(c.name);
        Transform* obstacle = FirstObstacle();
        // The component found decides how the obstacle is set up: gates hold a picture index,
        // number walls hold an index into their objects, and each has its own redraw call.
        if (auto* g = obstacle->gameObject()->GetComponent<GateManager>()) {
            g->animalIndex = c.asked;
            g->SetTheSprite();
        } else {
            auto* wl = obstacle->gameObject()->GetComponent<CountWalls>();
            wl->index = c.asked;
            wl->Show();
        }
        FakeMicrophone::SetLevel(c.amplitude);
        Play();
        // The second round needs the runner to walk back into the same obstacle by itself, which
        // shows that movement resumes and that the trigger can fire again.
        for (int push = 0; push < 2; ++push) {
            float zStop = 0;
            ASSERT_TRUE(RunUntilStopped(zStop)) << "push " << push;
            EXPECT_NE(hub->currentIndex, c.asked);
            double t0 = now() - kFrame;  // the trigger frame's start
            float lowest = z();
            while (!hub->isMoving && now() - t0 < 2) {
                // The small allowance absorbs float rounding only. The position may stand still or
                // fall from frame to frame, but a step forward during the push breaks the check.
                EXPECT_LE(z(), lowest + 1e-4f) << "only backwards while pushed";
                lowest = z();
                w->Frame();
            }
            EXPECT_NEAR(now() - t0, 0.2, 1.5 * kFrame);
            // Measured from the position before the trigger frame, so a stop at z = 10 must end at
            // 7.5. One frame of walking is 0.03 units, so the 0.001 tolerance also shows that the
            // walk has not resumed before the push is complete.
            EXPECT_NEAR(zStop - z(), 2.5f, 1e-3f);
            if (auto* g = obstacle->gameObject()->GetComponent<GateManager>()) {
                EXPECT_FALSE(g->rotating());
            }
        }
    }
}

TEST_F(VoiceRunnerTest, EndWinsHalfASecondLaterExactlyOnce) {
    for (const char* name : {"AnimalVoice", "NumberVoice"}) {
        SCOPED_TRACE(name);
        Open(name);
        Play();
        Transform* end = hub->defaultLvl->transform()->Find("End");
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->gameObject()->tag(), "End");
        // Past every gate, just short of the finish.
        runner->transform()->set_position({0, 0, end->position().z - 1.5f});
        // The counter is static and may already be above zero, so the later check compares against
        // this value and not against 1.
        int before = EventsManager::level_count;
        float zStop = 0;
        // The runner was put 1.5 units before the finish, which takes at most about 0.83 seconds
        // at 1.8 units a second, so three seconds are ample.
        ASSERT_TRUE(RunUntilStopped(zStop, 3));
        double t0 = now() - kFrame;
        EXPECT_FALSE(hub->gamePlay->activeSelf());
        EXPECT_TRUE(hub->particles->activeSelf());
        EXPECT_EQ(runner->MicLoud, 0.f);
        EXPECT_TRUE(runner->finished());
        ASSERT_TRUE(w->RunUntil([] { return GameManager::Instance().IsLevelCompleted; }, 2));
        // The wait is the runner's winDelay, counted from the frame in which the finish trigger
        // fired.
        EXPECT_NEAR(now() - t0, 0.5, 1.5 * kFrame);
        EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 3));
        // Stays on well after the win so that a second report, or any further walking, would show
        // up in the checks below.
        w->Step(3);
        EXPECT_EQ(EventsManager::level_count, before + 1) << "one win";
        EXPECT_NEAR(z(), zStop, 1e-4f) << "the runner stays at the finish";
        EXPECT_EQ(w->panel(), "win");
    }
}

TEST_F(VoiceRunnerTest, TapToPlayNeedsTheMicrophonePermission) {
    Open("AnimalVoice");
    ASSERT_TRUE(w->TapButton("DefaultTrack"));
    ASSERT_TRUE(w->RunUntil([&] { return hub->tapToPlay->activeInHierarchy(); }, 2));
    // Gives the selection panel time to slide out; it is still active for a moment after the track
    // is chosen.
    w->Step(0.4f);
    EXPECT_FALSE(hub->selection->gameObject()->activeSelf()) << "the choice slid out";
    // Withdrawn only now, after the game started with it granted, so the refusal is met by the tap
    // itself.
    Permissions::Set(Permissions::Microphone, false);
    ASSERT_TRUE(w->TapButton("TapToPlay"));
    EXPECT_FALSE(AppOpen_Code::isForPermission);
    EXPECT_TRUE(hub->error->activeInHierarchy());
    EXPECT_TRUE(hub->tapToPlay->activeSelf());
    EXPECT_FALSE(hub->isMoving);
    EXPECT_FALSE(hub->gamePlay->activeSelf());
    // The refused tap left the button in place, so the same button works once the permission is
    // there, without restarting the game.
    Permissions::Set(Permissions::Microphone, true);
    ASSERT_TRUE(w->TapButton("TapToPlay"));
    EXPECT_TRUE(hub->isMoving);
    EXPECT_FALSE(hub->tapToPlay->activeSelf());
    EXPECT_TRUE(hub->gamePlay->activeSelf());
    // The range is set when play starts; its maximum equals the top bound of both band tables.
    EXPECT_FLOAT_EQ(runner->gamePlaySlider->maxValue(), 0.24f);
}

// "PermissionMic" counts starts whose permission was refused when the platform asked; two stop the capture.
TEST_F(VoiceRunnerTest, PermissionCounterAndResume) {
    Open("AnimalVoice");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // Granted before the start and withdrawn once the capture runs, because a start that is
        // refused from the outset opens no capture and is not counted.
        Permissions::Set(Permissions::Microphone, true);
        // The first round uses the game that Open has just started; only the second needs another
        // start.
        if (start > 1) Reload("AnimalVoice");
        w->Step(0.3f);
        EXPECT_TRUE(Microphone::IsRecording(""));
        Permissions::Set(Permissions::Microphone, false);  // the player refuses the system's question
        w->Step(0.5f);
        EXPECT_EQ(Prefs::GetInt("PermissionMic"), start);
    }
    Permissions::Set(Permissions::Microphone, true);
    // Emptied here so that the log check below sees only the third start.
    w->world().ClearLog();
    Reload("AnimalVoice");
    w->Step(1);
    EXPECT_FALSE(Microphone::IsRecording("")) << "after two refusals nothing starts";
    EXPECT_FALSE(w->world().Logged("Microphone"));
    EXPECT_EQ(Prefs::GetInt("PermissionMic"), 2);

    // Back from the settings with the permission: the counter clears and the capture runs again.
    w->ctx().SetPaused(true);
    // The pause has to last some frames and then end, since the runner reacts to the application
    // coming back and not to the permission changing by itself.
    w->Frames(3);
    w->ctx().SetPaused(false);
    w->Step(0.2f);
    EXPECT_EQ(Prefs::GetInt("PermissionMic"), 0);
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_TRUE(runner->mic.audioSRC->isPlaying());
    FakeMicrophone::SetLevel(AmplitudeFor(2, false));
    Play();
    ASSERT_TRUE(w->RunUntil([&] { return hub->currentIndex == 2; }, 6));

    // The number runner has no resume step.
    Prefs::SetInt("PermissionMic", 2);
    // Reload keeps the stored settings, so the number game starts with the count already at two.
    // Its runner is built with default microphone options, whereas the animal runner sets
    // resumeStep, so here the count survives the pause.
    Reload("NumberVoice");
    w->Step(0.5f);
    w->ctx().SetPaused(true);
    w->Frames(3);
    w->ctx().SetPaused(false);
    w->Step(0.5f);
    EXPECT_EQ(Prefs::GetInt("PermissionMic"), 2);
    EXPECT_FALSE(Microphone::IsRecording(""));
}

TEST_F(VoiceRunnerTest, RefusedAtStartWarnsAndEveryGateTurnsTheRunnerBack) {
    Open("AnimalVoice");
    Permissions::Set(Permissions::Microphone, false);
    w->world().ClearLog();
    // The permission is already refused when this start runs, unlike the counter test, where it is
    // withdrawn afterwards.
    Reload("AnimalVoice");
    w->Step(1);
    EXPECT_TRUE(w->world().Logged("Microphone permission not granted"));
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Prefs::GetInt("PermissionMic"), 0) << "no capture, so no count";
    // Full amplitude, far above the top band, so the silent band seen at the gate can only come
    // from the missing capture and not from a quiet voice.
    FakeMicrophone::SetLevel(1);
    Permissions::Set(Permissions::Microphone, true);  // granted later: the tap works, the voice stays silent
    Play();
    float zStop = 0;
    ASSERT_TRUE(RunUntilStopped(zStop));
    // Band -1 matches no gate index, as those start at 0, so silence is turned back at every gate.
    EXPECT_EQ(hub->currentIndex, -1);
    EXPECT_EQ(static_cast<AnimalChanger*>(runner)->sp->sprite, static_cast<AnimalChanger*>(runner)->questionmark);
}

TEST_F(VoiceRunnerTest, NoMicrophoneDeviceIsReported) {
    Open("NumberVoice");
    FakeMicrophone::SetDevices({});
    // The expected error is announced before the start that raises it.
    w->world().ExpectErrors(1);
    Reload("NumberVoice");
    w->Step(1);
    EXPECT_TRUE(w->world().Logged("No microphone devices found"));
    EXPECT_FALSE(Microphone::IsRecording(""));
}

// The capture is for measuring only: it is never heard, and it ends when the game does.
TEST_F(VoiceRunnerTest, CaptureIsSilentAndEndsWithTheGame) {
    Open("AnimalVoice");
    // A loudness of 0.16, well inside the bands, so there is a real signal that could leak into
    // the output.
    FakeMicrophone::SetLevel(0.4f);
    Play();
    w->Step(1);
    ASSERT_TRUE(runner->mic.audioSRC->isPlaying());
    // Makes sure the source is playing the microphone's own clip; silence from some other clip
    // would prove nothing.
    ASSERT_TRUE(runner->mic.audioSRC->clip()->isCapture());
    std::vector<float> out(4410, 0.f);
    w->ctx().GetSystem<AudioMixer>().Render(out.data(), (int)out.size(), 44100);
    float loudest = 0;
    for (float s : out) loudest = std::max(loudest, std::fabs(s));
    // Compared with exactly zero, since the capture must not reach the mix at all, however
    // faintly.
    EXPECT_EQ(loudest, 0.f);

    ASSERT_TRUE(w->TapButton("Home"));
    // The static reference tests false once the hub is destroyed, which marks the end of the game.
    ASSERT_TRUE(w->RunUntil([] { return !AnimalVoiceController::instance; }, 5));
    w->Frames(2);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);

    // Taken down without a scene change, the runner still closes the device.
    Reload("AnimalVoice");
    w->Step(0.3f);
    ASSERT_TRUE(Microphone::IsRecording(""));
    Destroy(hub->gameObject());
    // Destruction and the runner's clean-up get two frames to take effect before the device is
    // checked.
    w->Frames(2);
    EXPECT_FALSE(Microphone::IsRecording(""));
}

TEST_F(VoiceRunnerTest, TrackOfferWithoutAdsManagerDoesNothing) {
    Open("AnimalVoice");
    // Removed at once, not at the end of the frame, so that the tap that follows already finds no
    // manager.
    if (AdsManager::instance) DestroyImmediate(AdsManager::instance->gameObject());
    ASSERT_FALSE(AdsManager::instance);
    ASSERT_TRUE(w->TapButton("Track1"));
    w->Step(0.5f);
    EXPECT_TRUE(w->world().Logged("no AdsManager"));
    EXPECT_TRUE(hub->defaultLvl->activeSelf());
    for (auto& l : hub->lvls) EXPECT_FALSE(l->activeSelf());
    EXPECT_TRUE(hub->selection->gameObject()->activeSelf());
    EXPECT_FALSE(hub->tapToPlay->activeSelf());
}

TEST_F(VoiceRunnerTest, RewardedTrackSwapsInAndPlays) {
    Open("NumberVoice");
    if (!AdsManager::instance) GameObject::Create("Ads")->AddComponent<AdsManager>();
    ASSERT_TRUE(w->TapButton("Track2"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    EXPECT_EQ(hub->_index, 1);
    // The manager holds the reward as a callback. Calling it by hand below stands for a watched
    // ad, so it has to be set first.
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    EXPECT_TRUE(hub->defaultLvl->activeSelf()) << "nothing changes before the reward";
    AdsManager::instance->_rewarded();
    w->Frame();
    EXPECT_FALSE(hub->defaultLvl->activeSelf());
    EXPECT_FALSE(hub->lvls[0]->activeSelf());
    EXPECT_TRUE(hub->lvls[1]->activeSelf());
    EXPECT_TRUE(hub->tapToPlay->activeSelf());
    w->Step(0.4f);
    EXPECT_FALSE(hub->selection->gameObject()->activeSelf());
    // The swapped-in track draws its own wall numbers when it comes up.
    auto* setup = hub->lvls[1]->GetComponent<CountLvlManager>();
    ASSERT_NE(setup, nullptr);
    // The drawn number selects one group, and that group gives each wall its index in order. The
    // checked at() throws if the draw or the group's length does not fit.
    const auto& order = setup->_rand.at(setup->rand).index;
    for (size_t i = 0; i < setup->_countwalls.size(); ++i) {
        CountWalls* wall = setup->_countwalls[i].get();
        EXPECT_EQ(wall->index, order.at(i));
        for (int n = 0; n < 8; ++n) EXPECT_EQ(wall->countWalls[n]->activeSelf(), n == wall->index);
    }
    ASSERT_TRUE(w->TapButton("TapToPlay"));
    EXPECT_TRUE(hub->isMoving);
}

// Every group of walls can come up, the last one too.
TEST(CountLvlManagerDraw, EveryGroupIsDrawn) {
    engine::testing::World w;
    std::vector<CountLvlManager*> setups;
    // Each setup draws only once, so many are needed. With an even draw from three groups, the
    // chance that 60 draws miss a given group is (2/3)^60, about 3 in 100 billion.
    for (int i = 0; i < 60; ++i) {
        auto* s = GameObject::Create("Track")->AddComponent<CountLvlManager>();
        s->_rand = {{{0}}, {{1}}, {{2}}};
        setups.push_back(s);
    }
    // The draw happens in Start, which has not run when the component is added; this frame
    // triggers it.
    w.Frame();
    std::set<int> drawn;
    for (auto* s : setups) drawn.insert(s->rand);
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
}

// A press anywhere on a track card chooses that track: the camera button sits clear of the cards.
TEST_F(VoiceRunnerTest, EveryCornerOfATrackCardChoosesItsTrack) {
    for (const char* card : {"Track1", "Track2"}) {
        SCOPED_TRACE(card);
        Open("AnimalVoice");
        if (!AdsManager::instance) GameObject::Create("Ads")->AddComponent<AdsManager>();
        GameObject* go = nullptr;
        for (Button* btn : FindObjectsOfType<Button>()) {
            if (btn->gameObject()->name() == card) go = btn->gameObject();
        }
        ASSERT_NE(go, nullptr);
        auto* rt = static_cast<RectTransform*>(go->transform());
        const Camera* cam = go->GetComponentInParent<Canvas>()->worldCamera();
        Vector3 c[4];
        // Corners 0 and 2 lie diagonally opposite each other, so these two are enough to span the
        // card.
        rt->GetWorldCorners(c);
        Vector2 lo = RectTransformUtility::WorldToScreenPoint(cam, c[0]);
        Vector2 hi = RectTransformUtility::WorldToScreenPoint(cam, c[2]);
        // The minimum and maximum keep the rectangle upright whichever corner projects lower. The
        // inset of 25 pixels on each side keeps the outer points on the card and off its very
        // edge.
        Vector2 a{std::min(lo.x, hi.x) + 25, std::min(lo.y, hi.y) + 25};
        Vector2 b{std::max(lo.x, hi.x) - 25, std::max(lo.y, hi.y) - 25};
        std::vector<Vector2> points;  // a 5 x 5 grid over the card
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) points.push_back({a.x + (b.x - a.x) * i / 4.f, a.y + (b.y - a.y) * j / 4.f});
        for (Vector2 p : points) {
            // Reset before each press; otherwise a press that missed the card would still find the
            // right index left by the one before.
            hub->_index = -1;
            w->world().Tap(p);
            w->world().FinishGestures();
            EXPECT_EQ(hub->_index, std::string(card) == "Track1" ? 0 : 1) << p.x << ", " << p.y;
            EXPECT_FALSE(hub->camerShow_texture->activeSelf()) << "the camera button took the press";
            // Switches the camera view back after a stray press, so the remaining points are tried
            // from the same starting state.
            if (hub->camerShow_texture->activeSelf()) {
                ASSERT_TRUE(w->TapButton("CameraBtn"));
            }
        }
    }
}

TEST_F(VoiceRunnerTest, CameraButtonSwapsTheSceneryForTheLivePicture) {
    Open("AnimalVoice");
    Device::Override({.systemMemorySize = 4096});
    ASSERT_TRUE(w->TapButton("CameraBtn"));
    EXPECT_TRUE(hub->camerShow_texture->activeSelf());
    EXPECT_FALSE(hub->otherEnv->activeSelf());
    EXPECT_EQ(AppOpen_Code::_permission, PermissionType::_camer);
    w->Frame();
    ASSERT_TRUE(w->TapButton("CameraBtn"));
    EXPECT_FALSE(hub->camerShow_texture->activeSelf());
    EXPECT_TRUE(hub->otherEnv->activeSelf());
}

// Emoji drawn past twice their bitmap blur: the runner's own picture (the question mark, then the animal or meme
// it turns into), sampled while it stands at the start, where every gate is still far. The scenery trees are left
// out: billboards beside the road grow as the runner passes them.
TEST_F(VoiceRunnerTest, TheRunnersPictureStaysWithinTwiceItsEmojiBitmap) {
    for (const char* name : {"AnimalVoice", "BrainrotVoice"}) {
        SCOPED_TRACE(name);
        Open(name);
        Play();
        // Play has set the runner walking; clearing the flag holds it at the start while the
        // microphone still drives its picture.
        hub->isMoving = false;
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            // One second of voice followed by one of silence, sampled every quarter second. An
            // amplitude of 0.3 gives a loudness of 0.09, animal band 1, so both the band's picture
            // and the question mark are sampled.
            FakeMicrophone::SetLevel(i < 4 ? 0.3f : 0);
            w->Step(0.25f);
            const std::string all = ShellWorld::EmojiBeyondTwiceTheirBitmap();
            // Walks a list whose entries each end in "; " and keeps those not starting with "Tree
            // ". From "Tree 1; Face; " the first entry ends at 6, the next starts at 8, and "Face;
            // " is kept with its separator.
            for (size_t at = 0, end; (end = all.find("; ", at)) != std::string::npos; at = end + 2)
                if (all.compare(at, 5, "Tree ") != 0) seen += all.substr(at, end + 2 - at);
        }
        FakeMicrophone::SetLevel(0);
        EXPECT_EQ(seen, "");
    }
}
