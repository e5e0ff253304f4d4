// The null sound back end: no device, playback by frame time, and a fake microphone that writes a signal.
#include <cmath>
#include <map>

#include "platform/audio/microphone.h"

namespace engine {

namespace {

// Stands in for a sound device: each capture read makes as many samples as the elapsed frame time
// calls for, from a signal function or else a sine tone. The FakeMicrophone setters find the live
// instance through the mixer and change what later reads give.
class NullAudioBackend : public AudioBackend {
public:
    std::vector<std::string> CaptureDevices() override { return devices_; }
    bool OpenCapture(const std::string& device, int frequency) override {
        // Opening again restarts the capture's clock and drops any carried fraction.
        open_[device] = Open{};
        return true;
    }
    void CloseCapture(const std::string& device) override { open_.erase(device); }
    void ReadCapture(const std::string& device, double dt, int frequency, std::vector<float>& out) override {
        auto it = open_.find(device);
        if (it == open_.end() || dt <= 0) return;
        Open& o = it->second;
        // Whole samples at the real rate; the fraction carries to the next frame.
        o.due += dt * frequency;
        // The small bias stops rounding from losing a sample: 44100 / 60 may come out just under
        // 735, which floor would turn into 734.
        long count = (long)std::floor(o.due + 1e-9);
        o.due -= (double)count;
        for (long k = 0; k < count; ++k, ++o.written) {
            // Capture time comes from samples written, so a signal sees t start at 0 when the
            // device opens.
            double t = (double)o.written / frequency;
            float v = signal_ ? signal_(t) : (float)(level_ * std::sin(6.283185307179586 * (double)(o.written % FakeMicrophone::kTonePeriod) /
                                                                     FakeMicrophone::kTonePeriod));
            out.push_back(std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f);
        }
    }

    std::vector<std::string> devices_{FakeMicrophone::kDeviceName};
    // Takes precedence over level_ while set; SetLevel clears it.
    FakeMicrophone::Signal signal_;
    float level_ = 0;

private:
    struct Open {
        double due = 0;
        long long written = 0;
    };
    std::map<std::string, Open> open_;
};

// Returns null when another back end is running, and the setters then do nothing.
NullAudioBackend* Fake() {
    auto* b = dynamic_cast<NullAudioBackend*>(Context::get().GetSystem<AudioMixer>().backend().get());
    if (!b) Debug::Log("fake microphone: this run records from a real device");
    return b;
}

}  // namespace

std::shared_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_shared<NullAudioBackend>(); }

void FakeMicrophone::SetLevel(float amplitude) {
    if (auto* b = Fake()) {
        b->signal_ = nullptr;
        b->level_ = std::isfinite(amplitude) ? std::clamp(amplitude, 0.f, 1.f) : 0.f;
    }
}
void FakeMicrophone::SetSignal(Signal s) {
    if (auto* b = Fake()) b->signal_ = std::move(s);
}
void FakeMicrophone::SetDevices(std::vector<std::string> names) {
    if (auto* b = Fake()) b->devices_ = std::move(names);
}

}  // namespace engine
