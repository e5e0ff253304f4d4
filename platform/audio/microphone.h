// Microphone capture into looping clips with a write position, and the fake signal of headless runs.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace engine {

// Static front door, named as the games know it. An empty device name means the first device.
class Microphone {
public:
    static std::vector<std::string> devices();
    // Starts recording into a fresh clip of lengthSec seconds; null (and an error) when it cannot.
    static AudioClipPtr Start(const std::string& device, bool loop, int lengthSec, int frequency);
    static void End(const std::string& device);
    static bool IsRecording(const std::string& device);
    // The write position in the clip's samples; 0 when the device is not recording.
    static int GetPosition(const std::string& device);
    static void GetDeviceCaps(const std::string& device, int& minFreq, int& maxFreq);
};

// The capture side of the null back end: what the fake microphone "hears".
class FakeMicrophone {
public:
    using Signal = std::function<float(double seconds)>;  // seconds since the capture began
    static void SetLevel(float amplitude);  // a steady tone of that amplitude (a script's `mic LEVEL`)
    static void SetSignal(Signal s);
    static void SetDevices(std::vector<std::string> names);  // empty: a machine without a microphone
    static constexpr const char* kDeviceName = "Built-in Microphone";
    // The steady tone's period in samples: its peaks fall on whole samples at any rate.
    static constexpr int kTonePeriod = 100;
};

// The per-context recorder: writes captured samples into the clips once a frame.
class MicrophoneSystem : public System {
public:
    MicrophoneSystem();
    ~MicrophoneSystem() override;
    int order() const override { return -95; }
    void Input() override;
    void BeforeSceneLoad() override;
    void OnPause(bool paused) override;

    std::vector<std::string> devices();
    AudioClipPtr Start(const std::string& device, bool loop, int lengthSec, int frequency);
    void End(const std::string& device);
    bool IsRecording(const std::string& device);
    int GetPosition(const std::string& device);

private:
    struct Capture {
        std::string device;
        AudioClipPtr clip;
        bool loop = true;
        int pos = 0;
        bool suspended = false;
        const Scene* scene = nullptr;
    };
    Capture* Find(const std::string& device);
    std::string Resolve(const std::string& device);
    void Write(Capture& c, const std::vector<float>& samples);
    void Close(Capture& c);
    std::shared_ptr<AudioBackend> backend_;
    std::vector<Capture> captures_;
    std::vector<float> scratch_;
    bool paused_ = false;
};

}  // namespace engine
