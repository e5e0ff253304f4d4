// The SDL2 sound back end: the device pulls mixed samples from the mixer, and capture devices record.
#include "platform/audio/audio_sdl.h"

#include <SDL.h>

#include <map>
#include <mutex>

namespace engine {

namespace {

// Joins the mixer and the microphone to SDL devices. For output, SDL calls Pull from its audio
// thread and the mixer renders straight into the device's buffer. For capture, SDL calls Push with
// recorded samples, which wait in a per-device buffer until ReadCapture takes them. Each Cap's
// mutex guards that buffer between the two threads. SDL audio is started on first need and shut
// down after the devices are closed.
class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        CloseOutput();
        for (auto& [name, cap] : captures_) SDL_CloseAudioDevice(cap->id);
        captures_.clear();
        if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool OpenOutput(AudioMixer& mixer) override {
        if (!Init()) return false;
        // Set before the device starts, because Pull uses it from the first callback.
        mixer_ = &mixer;
        SDL_AudioSpec want{}, have{};
        want.freq = AudioClips::kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &SdlAudioBackend::Pull;
        want.userdata = this;
        // A null name picks the default device. Allowing no changes makes SDL convert, so Pull is
        // handed mono 32-bit floats whatever the hardware uses.
        out_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!out_) {
            Debug::LogWarning(Str("sound: no output device (", SDL_GetError(), "); playing silently"));
            return false;
        }
        rate_ = have.freq;
        // SDL opens devices paused; no callback comes until this call.
        SDL_PauseAudioDevice(out_, 0);
        return true;
    }
    void CloseOutput() override {
        if (out_) SDL_CloseAudioDevice(out_);
        out_ = 0;
    }
    void PauseOutput(bool paused) override {
        if (out_) SDL_PauseAudioDevice(out_, paused ? 1 : 0);
    }
    int outputRate() const override { return rate_; }

    std::vector<std::string> CaptureDevices() override {
        std::vector<std::string> r;
        if (!Init()) return r;
        int n = SDL_GetNumAudioDevices(1);
        for (int i = 0; i < n; ++i)
            if (const char* name = SDL_GetAudioDeviceName(i, 1)) r.emplace_back(name);
        return r;
    }
    bool OpenCapture(const std::string& device, int frequency) override {
        if (!Init()) return false;
        // An open capture of the same name must be closed first, or the map assignment below would
        // free a Cap its callback still uses.
        CloseCapture(device);
        auto cap = std::make_unique<Cap>();
        SDL_AudioSpec want{}, have{};
        want.freq = frequency;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &SdlAudioBackend::Push;
        // The callback keeps this raw pointer. Moving the unique_ptr into the map later leaves the
        // Cap at the same address.
        want.userdata = cap.get();
        // No allowed changes: SDL converts the device's own format to the rate the game asked for.
        cap->id = SDL_OpenAudioDevice(device.c_str(), 1, &want, &have, 0);
        if (!cap->id) {
            Debug::LogWarning(Str("microphone: cannot open ", device, ": ", SDL_GetError()));
            return false;
        }
        // Ten seconds in samples, 441000 at 44100 Hz. Once the buffer holds more than this, Push
        // drops its older half.
        cap->limit = (size_t)frequency * 10;
        SDL_PauseAudioDevice(cap->id, 0);
        captures_[device] = std::move(cap);
        return true;
    }
    void CloseCapture(const std::string& device) override {
        auto it = captures_.find(device);
        if (it == captures_.end()) return;
        // Closing ends the callbacks, so it has to come before the erase that frees the Cap.
        SDL_CloseAudioDevice(it->second->id);
        captures_.erase(it);
    }
    void PauseCapture(const std::string& device, bool paused) override {
        auto it = captures_.find(device);
        if (it == captures_.end()) return;
        SDL_PauseAudioDevice(it->second->id, paused ? 1 : 0);
        // Unread samples are dropped so that sound from before the pause does not arrive after it.
        if (paused) {
            std::lock_guard<std::mutex> g(it->second->m);
            it->second->buf.clear();
        }
    }
    // The time step and rate are ignored: the device's own clock decides how many samples are
    // waiting.
    void ReadCapture(const std::string& device, double, int, std::vector<float>& out) override {
        auto it = captures_.find(device);
        if (it == captures_.end()) return;
        std::lock_guard<std::mutex> g(it->second->m);
        out.insert(out.end(), it->second->buf.begin(), it->second->buf.end());
        it->second->buf.clear();
    }

private:
    struct Cap {
        SDL_AudioDeviceID id = 0;
        std::mutex m;
        std::vector<float> buf;
        size_t limit = 0;
    };

    // A failed start is tried again on the next call, but the warning is logged only once.
    bool Init() {
        if (audioInit_) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (!warned_) Debug::LogWarning(Str("sound: SDL audio unavailable: ", SDL_GetError()));
            warned_ = true;
            return false;
        }
        audioInit_ = true;
        return true;
    }
    static void SDLCALL Pull(void* self, Uint8* stream, int len) {
        auto* b = static_cast<SdlAudioBackend*>(self);
        // SDL gives the length in bytes: 2048 bytes are 512 mono float frames.
        b->mixer_->Render(reinterpret_cast<float*>(stream), len / (int)sizeof(float), b->rate_);
    }
    static void SDLCALL Push(void* self, Uint8* stream, int len) {
        auto* c = static_cast<Cap*>(self);
        const float* s = reinterpret_cast<const float*>(stream);
        std::lock_guard<std::mutex> g(c->m);
        // Nobody reading for ten seconds: drop the oldest rather than grow without end.
        if (c->buf.size() > c->limit) c->buf.erase(c->buf.begin(), c->buf.begin() + (long)(c->buf.size() / 2));
        c->buf.insert(c->buf.end(), s, s + len / (int)sizeof(float));
    }

    AudioMixer* mixer_ = nullptr;
    SDL_AudioDeviceID out_ = 0;
    int rate_ = AudioClips::kRate;
    bool audioInit_ = false;
    bool warned_ = false;
    std::map<std::string, std::unique_ptr<Cap>> captures_;
};

}  // namespace

std::shared_ptr<AudioBackend> MakeSdlAudioBackend() { return std::make_shared<SdlAudioBackend>(); }

}  // namespace engine
