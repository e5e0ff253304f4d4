// The voice games' microphone capture and loudness, with the variants the games use.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class AudioSource;
}

class MicrophoneMeter {
public:
    struct Options {
        bool countAlways = false;  // make the permission check call even without authorisation
        bool resumeStep = false;   // restart capture when the app comes back with the permission
        std::string noSourceError = "Please add an AudioSource component to the Platform generator";
    };
    MicrophoneMeter() = default;
    explicit MicrophoneMeter(Options o) : opt_(std::move(o)) {}

    engine::Ref<engine::AudioSource> audioSRC;
    int _sampleWindow = 0;
    std::vector<float> waveData;

    // The sample window from the stored "NOISE", kept within [1, 44100) as the settings panel keeps it: a
    // store it never mended (0, negative, a whole second or more) must neither break the read nor silence it.
    static int WindowOf(int noise);
    // The owner's start step: checks, then capture and the permission count 0.7 s later.
    void Start(engine::Behaviour* owner);
    engine::Routine StartMicrophone();
    void _checkCallBack();
    // The owner forwards its pause callback here.
    void OnApplicationPause(engine::Behaviour* owner, bool paused);
    // Loudness: the largest square of the last window of samples; 0 until the window is filled. After the
    // capture loop's first round the window wraps across the loop's end, so any window reads.
    float LevelMax();
    // The smoothed-peak variant.
    float SmoothedPeak(float smoothingFactor);
    // Ends the capture this meter started (leaving or ending the game); nothing when none runs.
    void Stop();
    bool started() const { return started_; }
    const std::string& device() const { return device_; }

private:
    engine::Routine Resume();
    void ResetRing() { wrapped_ = false; lastPosition_ = 0; }
    Options opt_;
    bool wrapped_ = false;
    int lastPosition_ = 0;
    bool started_ = false;
    std::string device_;
    float smoothed_ = 0;
};
