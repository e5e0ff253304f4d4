// Sound: clip ends, pause, pitch, one-shots, the mixer's output, recipes, and the microphone's capture clip.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/audio_sdl.h"
#include "platform/audio/microphone.h"
#include "platform/testing/world.h"

using namespace engine;
using engine::testing::World;

namespace {

// Checks playback, mixing, clip recipes and recording by stepping a World in frames of 1/60 s, so
// that stop times and positions can be compared with exact counts. AudioTest supplies one source
// and the mixer, and MicTest adds a way to start a recording. The microphone tests drive the fake
// device's level or signal, step some frames, then read the capture clip back, often through
// LevelMax. The final test uses the SDL back end in real time instead, and is skipped where there
// is no output device.
AudioClipPtr Silence(float seconds, int rate = 44100) {
    return AudioClip::Create("test", rate, std::vector<float>((size_t)std::lround(seconds * rate), 0.25f));
}

struct AudioTest : ::testing::Test {
    // Must stay the first member: members are built in order, and the source and mixer below need
    // its context.
    World w;
    AudioSource* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    AudioMixer& mixer = w.ctx().GetSystem<AudioMixer>();
    // Frames until the source stops playing, or -1 when it is still playing after limit frames.
    int FramesUntilSilent(int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            w.Frame();
            if (!src->isPlaying()) return i;
        }
        return -1;
    }
};

// The voice games' loudness: the largest squared sample of the window that ends just behind the write position.
float LevelMax(const AudioClip* clip, int window) {
    if (!clip) return 0;
    int n = clip->samples();
    int wdw = std::clamp(window, 1, n);
    int p = Microphone::GetPosition("");
    // The read starts at p - window - 1 and so leaves out the newest sample. With a window of 800
    // it needs p to be at least 801, and gives 0 before that, also for a short while after a
    // looping clip wraps.
    if (p - wdw - 1 < 0) return 0;
    std::vector<float> buf((size_t)wdw);
    clip->GetData(buf, p - wdw - 1);
    float m = 0;
    for (float s : buf) m = std::max(m, s * s);
    return m;
}

}  // namespace

TEST_F(AudioTest, ClipEndsAtItsLengthAndPitchScalesPlaybackTime) {
    struct Case {
        float seconds, pitch;
        int frames;  // at 1/60 s a frame
    };
    // Frames are seconds / pitch * 60: 0.5 s at pitch 2 lasts 0.25 s, or 15 frames, and at pitch
    // 0.5 it lasts 1 s, or 60.
    const Case cases[] = {{0.5f, 1, 30}, {0.5f, 2, 15}, {1.0f, 2, 30}, {0.5f, 0.5f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s at pitch " << c.pitch);
        src->set_clip(Silence(c.seconds));
        src->set_pitch(c.pitch);
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        EXPECT_EQ(FramesUntilSilent(), c.frames);
        EXPECT_EQ(src->timeSamples(), 0);  // a finished clip rewinds
    }
}

TEST_F(AudioTest, RecipeClipStopsAtItsOwnLength) {
    src->set_clip(AudioClips::Get("win"));
    ASSERT_NE(src->clip(), nullptr);
    src->Play();
    int frames = FramesUntilSilent();
    // The stop shows at the first whole frame past the end, hence the rounding up. The small
    // subtraction keeps a length that is just over a whole frame through float error from counting
    // one more.
    EXPECT_EQ(frames, (int)std::ceil(src->clip()->length() * 60 - 1e-4));
}

TEST_F(AudioTest, PauseIsNotPlayingAndResumesWhereItStopped) {
    src->set_clip(Silence(1));
    src->Play();
    w.Frames(12);
    EXPECT_NEAR(src->time(), 0.2f, 1e-3);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    w.Frames(30);
    EXPECT_NEAR(src->time(), 0.2f, 1e-3);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    // 12 of the 60 frames were played before the pause, which leaves 48; the 30 paused frames do
    // not count.
    EXPECT_EQ(FramesUntilSilent(), 48);
    // Stop rewinds; Play after a pause starts again from the top.
    src->Play();
    w.Frames(6);
    src->Pause();
    src->Play();
    EXPECT_NEAR(src->time(), 0.f, 1e-6);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, LoopWrapsAndKeepsPlaying) {
    src->set_clip(Silence(0.5f));
    src->set_loop(true);
    src->Play();
    // 45 frames are 0.75 s: one full pass of the 0.5 s clip and 0.25 s into the next.
    w.Frames(45);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 1e-3);
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipAndStopWithIt) {
    // The source has no clip of its own here, so isPlaying must be answering for the one-shot
    // alone.
    src->PlayOneShot(Silence(0.25f), 0.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(FramesUntilSilent(), 15);
    src->PlayOneShot(Silence(1));
    w.Frame();
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    src->PlayOneShot(nullptr);
    EXPECT_TRUE(w.Logged("the clip is missing"));
    EXPECT_FALSE(src->isPlaying());
}

// What a test hears: every clip that starts, by name, and nothing for a start that is refused.
TEST_F(AudioTest, TheMixerKeepsTheNamesOfTheClipsStartedOnItForAWhile) {
    src->set_clip(AudioClips::Get("tap"));
    src->Play();
    src->PlayOneShot(AudioClips::Get("pop"));
    src->PlayOneShot(AudioClips::Get("pop"));
    src->gameObject()->SetActive(false);
    src->PlayOneShot(AudioClips::Get("coin"));  // a hidden source plays nothing
    src->gameObject()->SetActive(true);
    // One-shots are listed along with Play, in start order and with repeats kept.
    EXPECT_EQ(mixer.started(), (std::vector<std::string>{"tap", "pop", "pop"}));
    EXPECT_EQ(mixer.StartedCount("pop"), 2);
    EXPECT_EQ(mixer.StartedCount("coin"), 0);
    mixer.ClearStarted();
    EXPECT_TRUE(mixer.started().empty());
    // A long run keeps only the latest names.
    for (size_t i = 0; i < AudioMixer::kStartedKept + 5; ++i) src->PlayOneShot(AudioClips::Get(i < 5 ? "tick" : "tap"));
    EXPECT_EQ(mixer.started().size(), AudioMixer::kStartedKept);
    // The five "tick" starts came first, and the kStartedKept "tap" starts after them pushed them
    // all out.
    EXPECT_EQ(mixer.StartedCount("tick"), 0);
}

TEST_F(AudioTest, HiddenObjectStopsAndPlayOnAwakeStartsOnShow) {
    src->set_clip(Silence(1));
    src->playOnAwake = true;
    src->Play();
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->Play();  // a hidden source cannot start
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(w.Logged("Can not play a disabled audio source"));
    src->gameObject()->SetActive(true);
    // The refused Play is not remembered; playOnAwake is what starts the source when it is shown.
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, AppPauseFreezesPlayback) {
    src->set_clip(Silence(0.5f));
    src->Play();
    w.Frames(6);
    w.ctx().SetPaused(true);
    w.Frames(60);
    EXPECT_NEAR(src->time(), 0.1f, 1e-3);
    w.ctx().SetPaused(false);
    // 6 of 30 frames ran before the pause and 60 paused frames added nothing, so 24 remain.
    EXPECT_EQ(FramesUntilSilent(), 24);
}

TEST_F(AudioTest, MixerOutputFollowsVolumeMuteAndListener) {
    // A constant clip makes the output equal 0.5 times the gains, so one sample is enough to
    // check: volume 0.5 gives 0.25.
    auto clip = AudioClip::Create("dc", 44100, std::vector<float>(44100, 0.5f));
    src->set_clip(clip);
    src->set_loop(true);
    src->Play();
    std::vector<float> out(256);
    struct Case {
        float volume, listener;
        bool mute;
        float expect;
    };
    const Case cases[] = {{1, 1, false, 0.5f}, {0.5f, 1, false, 0.25f}, {1, 0.5f, false, 0.25f}, {1, 1, true, 0}};
    for (const Case& c : cases) {
        src->set_volume(c.volume);
        src->set_mute(c.mute);
        AudioListener::volume = c.listener;
        mixer.Render(out.data(), (int)out.size(), 44100);
        EXPECT_NEAR(out[100], c.expect, 1e-5) << "volume " << c.volume << " listener " << c.listener;
    }
    // The listener volume is static and would carry over into later tests if left changed.
    AudioListener::volume = 1;
    // Two loud voices clip instead of wrapping round.
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    // Both sources play this clip, so the plain sum is 1.8, and the mixer must hold it at 1.
    other->set_clip(AudioClip::Create("loud", 44100, std::vector<float>(44100, 0.9f)));
    src->set_mute(false);
    src->set_volume(1);
    src->set_clip(other->clipPtr());
    src->Play();
    other->Play();
    mixer.Render(out.data(), (int)out.size(), 44100);
    EXPECT_FLOAT_EQ(out[10], 1.f);
    // Output at another device rate resamples: 256 output frames at 22050 use 512 clip samples.
    src->Stop();
    other->Stop();
    src->set_clip(clip);
    src->Play();
    mixer.Render(out.data(), (int)out.size(), 22050);
    EXPECT_EQ(src->timeSamples(), 512);
}

TEST_F(AudioTest, RecipesMakeEveryNamedClip) {
    auto names = AudioClips::names();
    for (const char* need : {"click", "pop", "whoosh", "win", "lose", "wrong", "coin", "swoosh", "hit", "bounce",
                             "note_C4", "note_A4", "loop_drums", "loop_bass", "voice_a_low", "voice_o_high",
                             "shoot", "cut", "splash", "pop_high", "cheer", "music_menu", "loop_choir_bass", "loop_choir_soprano"})
        EXPECT_TRUE(AudioClips::Has(need)) << need;
    // The first loop clip found sets the length that the others must match, since loops of unequal
    // length would drift apart when played together.
    int loopSamples = -1;
    for (auto& n : names) {
        auto c = AudioClips::Get(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_EQ(c->frequency(), 44100) << n;
        EXPECT_EQ(c->loadState(), AudioDataLoadState::Loaded);
        ASSERT_GT(c->samples(), 0) << n;
        EXPECT_NEAR(c->length(), c->samples() / 44100.f, 1e-6);
        float peak = 0;
        for (float s : c->data()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << n;
        EXPECT_LE(peak, 1.f) << n;
        if (n.rfind("loop_", 0) == 0) {
            if (loopSamples < 0) loopSamples = c->samples();
            EXPECT_EQ(c->samples(), loopSamples) << n << " is out of step with the other loops";
        }
    }
    EXPECT_EQ(loopSamples, (int)(AudioClips::kLoopSeconds * 44100));
    EXPECT_EQ(AudioClips::Get("note_A4"), AudioClips::Get("note_A4"));  // made once
    // The note is at its pitch: count upward zero crossings over its first 0.2 s.
    auto a4 = AudioClips::Get("note_A4");
    int ups = 0;
    // Counts one crossing per cycle. 8820 samples are 0.2 s, and 440 Hz gives 88 cycles in that
    // time; the margin of 2 allows for where the wave starts and ends.
    for (int i = 1; i < 8820; ++i) ups += a4->data()[i - 1] < 0 && a4->data()[i] >= 0;
    EXPECT_NEAR(ups, 88, 2);
    EXPECT_EQ(AudioClips::Get("no_such_sound"), nullptr);
    EXPECT_TRUE(w.Logged("no clip named no_such_sound"));
    w.ExpectErrors(1);
}

TEST(AudioClipTest, GetDataWrapsRoundTheClip) {
    auto c = AudioClip::Create("ramp", 10, {0, 1, 2, 3, 4});
    std::vector<float> buf(4);
    // Offset 3 in a clip of five reads samples 3 and 4, then goes on from 0. Below, offset -1
    // means the last sample.
    EXPECT_TRUE(c->GetData(buf, 3));
    EXPECT_EQ(buf, (std::vector<float>{3, 4, 0, 1}));
    EXPECT_TRUE(c->GetData(buf, -1));
    EXPECT_EQ(buf, (std::vector<float>{4, 0, 1, 2}));
    auto empty = AudioClip::Create("empty", 10, {});
    // An empty clip fails the read but still clears the buffer, so old contents do not pass for
    // sound.
    EXPECT_FALSE(empty->GetData(buf, 0));
    EXPECT_EQ(buf, (std::vector<float>{0, 0, 0, 0}));
}

// ---- microphone ----
struct MicTest : AudioTest {
    AudioClipPtr Record() {
        auto devs = Microphone::devices();
        EXPECT_FALSE(devs.empty());
        // The check above does not stop the helper, so an empty list must not be indexed here.
        return Microphone::Start(devs.empty() ? "" : devs[0], true, 1, 44100);
    }
};

TEST_F(MicTest, WritePositionAdvancesAtTheRealRateAndWraps) {
    auto clip = Record();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 44100);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    // The frames add up: 1 frame writes 735 samples, 30 frames 22050, 60 frames 44100, which wraps
    // to 0, and 61 frames 735 again.
    const std::pair<int, int> steps[] = {{1, 735}, {29, 22050}, {30, 0}, {1, 735}};
    for (auto [frames, pos] : steps) {
        w.Frames(frames);
        EXPECT_EQ(Microphone::GetPosition(""), pos);
    }
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
}

TEST_F(MicTest, OneWayClipStopsRecordingWhenFull) {
    auto clip = Microphone::Start("", false, 1, 16000);
    ASSERT_NE(clip, nullptr);
    w.Frames(59);
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 15733);  // 16000 a second, fractions carried
    // The 60th frame writes the last 267 samples and fills the clip; the other is to spare.
    w.Frames(2);
    EXPECT_FALSE(Microphone::IsRecording(""));
}

TEST_F(MicTest, SteadyToneGivesLoudnessOfItsSquare) {
    auto clip = Record();
    ASSERT_NE(clip, nullptr);
    for (float a : {0.1f, 0.5f, 1.0f}) {
        FakeMicrophone::SetLevel(a);
        // Three frames write 2205 samples, well over the 801 that LevelMax looks back, so nothing
        // of the former level is left in its window.
        w.Frames(3);
        EXPECT_NEAR(LevelMax(clip.get(), 800), a * a, 1e-6) << "amplitude " << a;
    }
    FakeMicrophone::SetLevel(0);
    w.Frames(3);
    EXPECT_EQ(LevelMax(clip.get(), 800), 0.f);
}

TEST_F(MicTest, LoudnessIsZeroUntilTheWindowHasPassed) {
    FakeMicrophone::SetLevel(0.5f);
    auto clip = Record();
    w.Frame();  // 735 written: fewer than the 800-sample window plus one
    EXPECT_EQ(LevelMax(clip.get(), 800), 0.f);
    // Now 1470 samples are written, enough for the window; 0.5 squared is 0.25.
    w.Frame();
    EXPECT_NEAR(LevelMax(clip.get(), 800), 0.25f, 1e-6);
}

TEST_F(MicTest, SignalIsAFunctionOfCaptureTime) {
    FakeMicrophone::SetSignal([](double t) { return t < 0.5 ? 0.f : 0.8f; });
    auto clip = Record();
    // 20 frames reach 0.33 s, before the step at 0.5 s. The next 20 reach 0.67 s, and the
    // 800-sample window, about 18 ms, then lies wholly after it: 0.8 squared is 0.64.
    w.Frames(20);
    EXPECT_EQ(LevelMax(clip.get(), 800), 0.f);
    w.Frames(20);
    EXPECT_NEAR(LevelMax(clip.get(), 800), 0.64f, 1e-6);
}

TEST_F(MicTest, CaptureClipIsNeverHeard) {
    FakeMicrophone::SetLevel(1);
    auto clip = Record();
    src->set_clip(clip);
    src->set_loop(true);
    // Puts 7350 full-level samples in the clip before playback, so silence from the mixer cannot
    // be due to an empty clip.
    w.Frames(10);
    src->Play();
    w.Frames(3);
    EXPECT_TRUE(src->isPlaying());
    std::vector<float> out(512);
    mixer.Render(out.data(), (int)out.size(), 44100);
    for (float s : out) ASSERT_EQ(s, 0.f);
    // Its samples are still there for the game to read.
    std::vector<float> tail(256);
    src->GetOutputData(tail);
    float peak = 0;
    for (float s : tail) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.9f);
}

TEST_F(MicTest, CaptureEndsWithItsSceneAndHoldsWhilePaused) {
    w.ctx().registry().AddScene(0, "Splash", [] {});
    w.ctx().registry().AddScene(1, "Game", [] {});
    w.Frame();  // the fixture's source starts before its scene goes
    // Makes scene 1 the active one, so that the recording started next belongs to it.
    w.ctx().LoadSceneNow(1);
    ASSERT_NE(Record(), nullptr);
    w.Frames(2);
    w.ctx().SetPaused(true);
    EXPECT_FALSE(Microphone::IsRecording(""));
    w.Frames(10);
    // Two frames of 735 were written before the pause, and the ten paused frames add none. The
    // position stays readable although IsRecording is false.
    EXPECT_EQ(Microphone::GetPosition(""), 1470);
    w.ctx().SetPaused(false);
    EXPECT_TRUE(Microphone::IsRecording(""));
    w.Frame();
    EXPECT_EQ(Microphone::GetPosition(""), 2205);
    // Loading the same scene again still ends the current one, and its capture with it.
    SceneManager::LoadScene(1);
    EXPECT_TRUE(Microphone::IsRecording(""));  // the load lands at the end of the frame
    w.Frame();
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    // A capture started in the new scene runs until that one ends.
    ASSERT_NE(Record(), nullptr);
    w.Frame();
    EXPECT_TRUE(Microphone::IsRecording(""));
}

TEST_F(MicTest, BadRequestsAndMissingDevices) {
    struct Case {
        int seconds, rate;
    };
    // Zero length, zero rate and a length over 3600 s are each refused before a device is opened.
    for (Case c : {Case{0, 44100}, Case{1, 0}, Case{4000, 44100}}) EXPECT_EQ(Microphone::Start("", true, c.seconds, c.rate), nullptr);
    EXPECT_EQ(Microphone::Start("Nonexistent", true, 1, 44100), nullptr);
    FakeMicrophone::SetDevices({});
    EXPECT_TRUE(Microphone::devices().empty());
    EXPECT_EQ(Microphone::Start("", true, 1, 44100), nullptr);
    EXPECT_TRUE(w.Logged("no recording device"));
    // Three bad ranges, one unknown name and one empty device list, each logging one error.
    w.ExpectErrors(5);
}

TEST(AudioSdlTest, DevicePullsPlaybackInRealTime) {
    // Must come before the World is made, as its mixer gets its back end from this factory.
    SetAudioBackendFactory(MakeSdlAudioBackend);
    {
        // The inner block destroys the World, and the devices it opened, before the factory is
        // reset.
        World w;
        auto& mixer = w.ctx().GetSystem<AudioMixer>();
        if (!mixer.realtime()) {
            SetAudioBackendFactory(nullptr);
            GTEST_SKIP() << "no SDL audio output here";
        }
        auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        src->set_clip(AudioClips::Get("tap"));
        src->Play();
        // A deadline, so that a device which never pulls samples fails the test instead of hanging
        // it.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (src->isPlaying() && std::chrono::steady_clock::now() < until) {
            w.Frame();
            // Playback runs on the device's clock here, so real time has to pass between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(src->isPlaying());
        // Only checks that pausing and resuming a live device returns.
        w.ctx().SetPaused(true);
        w.ctx().SetPaused(false);
    }
    SetAudioBackendFactory(nullptr);
}
