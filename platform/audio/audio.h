// Sound: clips synthesised from named recipes, sources, the listener volume, the mixer and its back ends.
#pragma once
#include <atomic>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/context.h"

namespace engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

// Mono float samples at a fixed rate. Synthesised clips never change after they are made; capture clips are
// written by the microphone on the main thread only, and the mixer never renders them.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<float> samples, bool capture = false);
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return 1; }
    int samples() const { return (int)data_.size(); }
    float length() const { return frequency_ > 0 ? (float)data_.size() / (float)frequency_ : 0.f; }
    AudioDataLoadState loadState() const { return AudioDataLoadState::Loaded; }
    bool isCapture() const { return capture_; }

    // Fills data from offsetSamples on; reads past the end wrap round to the start, as a looping clip does.
    bool GetData(float* data, int count, int offsetSamples) const;
    bool GetData(std::vector<float>& data, int offsetSamples) const {
        return GetData(data.data(), (int)data.size(), offsetSamples);
    }
    const std::vector<float>& data() const { return data_; }

private:
    friend class MicrophoneSystem;
    std::string name_;
    int frequency_;
    std::vector<float> data_;
    bool capture_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// The catalogue of synthesised clips, shared by the whole process and made on first request.
class AudioClips {
public:
    static constexpr int kRate = 44100;
    // Logs an error naming the clip and returns null when there is no such recipe.
    static AudioClipPtr Get(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> names();
    static void LoadAll();  // boot: synthesise every recipe up front
    // The shared length of every "loop_" clip, so that loops started together stay in step.
    static constexpr double kLoopSeconds = 4.0;
};

// Master volume of everything heard.
class AudioListener {
public:
    static std::atomic<float> volume;
    static std::atomic<bool> pause;
};

class AudioMixer;

// The voices of one source, kept by the mixer under its lock.
struct AudioChannel {
    struct Voice {
        AudioClipPtr clip;
        double pos = 0;  // in clip samples
        float volumeScale = 1;
        bool active = false;
    };
    Voice main;
    std::vector<Voice> shots;
    float volume = 1, pitch = 1;
    bool loop = false, mute = false, paused = false;
    bool busy() const;  // something plays or waits paused
};

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* clip() const;
    const AudioClipPtr& clipPtr() const { return clip_; }
    void set_clip(AudioClipPtr c);
    float volume() const;
    void set_volume(float v);
    float pitch() const;
    void set_pitch(float p);  // playback speed by resampling, 0..3
    bool loop() const;
    void set_loop(bool l);
    bool mute() const;
    void set_mute(bool m);
    bool playOnAwake = false;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(AudioClipPtr c, float volumeScale = 1);
    bool isPlaying() const;  // false once the clip has ended and while paused

    float time() const;  // seconds into the clip
    void set_time(float t);
    int timeSamples() const;
    void set_timeSamples(int s);

    // The last samples this source produced, volume applied, ending at its play position.
    void GetOutputData(std::vector<float>& samples, int channel = 0) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioMixer* mixer_;
    std::shared_ptr<AudioChannel> ch_;
    AudioClipPtr clip_;
};

// A sound device seen from the mixer. The null one opens nothing; playback then follows frame time.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // True when a device pulls mixed samples from its own thread through AudioMixer::Render.
    virtual bool OpenOutput(AudioMixer& mixer) { return false; }
    virtual void CloseOutput() {}
    virtual void PauseOutput(bool paused) {}
    virtual int outputRate() const { return AudioClips::kRate; }

    // Capture devices. ReadCapture appends the samples captured since the last call; dt is the frame's time.
    virtual std::vector<std::string> CaptureDevices() = 0;
    virtual bool OpenCapture(const std::string& device, int frequency) = 0;
    virtual void CloseCapture(const std::string& device) = 0;
    virtual void PauseCapture(const std::string& device, bool paused) {}
    virtual void ReadCapture(const std::string& device, double dt, int frequency, std::vector<float>& out) = 0;
};
using AudioBackendFactory = std::function<std::shared_ptr<AudioBackend>()>;

// The app picks the back end before the first sound; the default is the null one.
void SetAudioBackendFactory(AudioBackendFactory f);
std::shared_ptr<AudioBackend> MakeNullAudioBackend();

// Advances every playing source by the frame's time, or lets the device do it while it mixes.
class AudioMixer : public System {
public:
    AudioMixer();
    ~AudioMixer() override;
    int order() const override { return -90; }
    void Input() override;
    void OnPause(bool paused) override;

    // Mixes frames of mono output at rate; positions move on as they are rendered.
    void Render(float* out, int frames, int rate);
    // Moves every voice on by seconds without producing sound (headless playback).
    void Advance(double seconds);

    bool realtime() const { return realtime_; }
    bool paused() const { return paused_; }
    const std::shared_ptr<AudioBackend>& backend() const { return backend_; }
    std::mutex& lock() { return mutex_; }
    std::shared_ptr<AudioChannel> AddChannel();
    void RemoveChannel(const std::shared_ptr<AudioChannel>& ch);
    size_t channelCount() const;

    // The clips started on this mixer by name, oldest first, the last kStartedKept of them: what a test hears.
    static constexpr size_t kStartedKept = 256;
    std::vector<std::string> started() const;
    int StartedCount(const std::string& clip) const;
    void ClearStarted();

private:
    friend class AudioSource;
    void NoteStarted(const std::string& clip);  // under the lock
    std::deque<std::string> started_;  // the oldest name drops off the front when full
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<AudioChannel>> channels_;
    std::shared_ptr<AudioBackend> backend_;
    bool realtime_ = false;
    bool paused_ = false;
};

}  // namespace engine
