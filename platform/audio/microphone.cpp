// The microphone recorder: capture clips, write positions, and the stops at scene change and app pause.
#include "platform/audio/microphone.h"

#include <algorithm>

namespace engine {

namespace {
// Records from capture devices into clips that the game can read while they fill. The static
// Microphone calls forward to one MicrophoneSystem, which keeps a list with at most one capture
// per device. Start opens the device and adds an entry, and Input moves new samples from the back
// end into its clip. An entry goes when it is ended or replaced, when a one-way clip is full, or
// when its scene ends; app pause only suspends it.
MicrophoneSystem& Mic() { return Context::get().GetSystem<MicrophoneSystem>(); }
// Keeps sample counts within an int: 3600 s at the highest accepted rate, 192000 Hz, is 691200000
// samples.
constexpr int kMaxSeconds = 3600;
}  // namespace

std::vector<std::string> Microphone::devices() { return Mic().devices(); }
AudioClipPtr Microphone::Start(const std::string& device, bool loop, int lengthSec, int frequency) {
    return Mic().Start(device, loop, lengthSec, frequency);
}
void Microphone::End(const std::string& device) { Mic().End(device); }
bool Microphone::IsRecording(const std::string& device) { return Mic().IsRecording(device); }
int Microphone::GetPosition(const std::string& device) { return Mic().GetPosition(device); }
void Microphone::GetDeviceCaps(const std::string&, int& minFreq, int& maxFreq) {
    // Any rate is fine: the devices convert to what was asked.
    minFreq = 0;
    maxFreq = 0;
}

MicrophoneSystem::MicrophoneSystem() : backend_(Context::get().GetSystem<AudioMixer>().backend()) {}

MicrophoneSystem::~MicrophoneSystem() {
    for (auto& c : captures_) backend_->CloseCapture(c.device);
}

std::vector<std::string> MicrophoneSystem::devices() { return backend_->CaptureDevices(); }

// An empty name means the first device listed. An empty result means there is no such device,
// which Start reports as an error.
std::string MicrophoneSystem::Resolve(const std::string& device) {
    auto all = devices();
    if (device.empty()) return all.empty() ? std::string() : all.front();
    return std::find(all.begin(), all.end(), device) != all.end() ? device : std::string();
}

MicrophoneSystem::Capture* MicrophoneSystem::Find(const std::string& device) {
    // A given name is matched without asking the back end, so a capture can still be found and
    // ended after its device has left the list.
    std::string name = device.empty() ? Resolve(device) : device;
    for (auto& c : captures_)
        if (c.device == name) return &c;
    return nullptr;
}

AudioClipPtr MicrophoneSystem::Start(const std::string& device, bool loop, int lengthSec, int frequency) {
    if (lengthSec <= 0 || lengthSec > kMaxSeconds) {
        Debug::LogError(Str("Microphone.Start: length of ", lengthSec, " s is out of range (1..", kMaxSeconds, ")"));
        return nullptr;
    }
    if (frequency <= 0 || frequency > 192000) {
        Debug::LogError(Str("Microphone.Start: frequency ", frequency, " Hz is out of range"));
        return nullptr;
    }
    std::string name = Resolve(device);
    if (name.empty()) {
        Debug::LogError(device.empty() ? std::string("Microphone.Start: no recording device")
                                       : Str("Microphone.Start: no recording device named ", device));
        return nullptr;
    }
    End(name);  // a second start on a device begins a fresh clip
    if (!backend_->OpenCapture(name, frequency)) {
        Debug::LogError(Str("Microphone.Start: could not open ", name));
        return nullptr;
    }
    Capture c;
    c.device = name;
    // The whole clip is allocated as silence up front, so its length is fixed while Write fills
    // it. The last argument marks it as a capture clip.
    c.clip = std::make_shared<AudioClip>("Microphone", frequency,
                                         std::vector<float>((size_t)lengthSec * (size_t)frequency, 0.f), true);
    c.loop = loop;
    c.scene = Context::get().activeScene();
    c.suspended = paused_;
    // OpenCapture may have set the device running already, so a start during app pause must hold
    // it until OnPause(false).
    if (paused_) backend_->PauseCapture(name, true);
    captures_.push_back(c);
    // The clip is shared with the caller, who can go on reading it after the capture has ended.
    return c.clip;
}

void MicrophoneSystem::Close(Capture& c) { backend_->CloseCapture(c.device); }

void MicrophoneSystem::End(const std::string& device) {
    std::string name = device.empty() ? Resolve(device) : device;
    for (auto it = captures_.begin(); it != captures_.end(); ++it)
        if (it->device == name) {
            Close(*it);
            captures_.erase(it);
            // The erase invalidates the iterator, and no second entry for this device can exist,
            // because Start ends the old one first.
            return;
        }
}

bool MicrophoneSystem::IsRecording(const std::string& device) {
    Capture* c = Find(device);
    return c && !c->suspended;
}

int MicrophoneSystem::GetPosition(const std::string& device) {
    Capture* c = Find(device);
    return c ? c->pos : 0;
}

void MicrophoneSystem::Write(Capture& c, const std::vector<float>& samples) {
    auto& d = c.clip->data_;
    const int n = (int)d.size();
    for (float s : samples) {
        d[c.pos] = s;
        if (++c.pos >= n) {
            // The position stays at n, which is how Input knows the clip is full; samples left
            // over in this batch are dropped.
            if (!c.loop) return;  // a one-way clip is full; the caller ends the capture
            c.pos = 0;
        }
    }
}

void MicrophoneSystem::Input() {
    if (paused_ || captures_.empty()) return;
    // Unscaled time keeps recording at its real rate when the game slows down or speeds up.
    const double dt = Context::get().time().unscaledDeltaTime;
    // The index moves on only when nothing is erased, since an erase shifts the next capture into
    // slot i.
    for (size_t i = 0; i < captures_.size();) {
        Capture& c = captures_[i];
        scratch_.clear();
        backend_->ReadCapture(c.device, dt, c.clip->frequency(), scratch_);
        Write(c, scratch_);
        if (!c.loop && c.pos >= c.clip->samples()) {
            Close(c);
            captures_.erase(captures_.begin() + (long)i);
            continue;
        }
        ++i;
    }
}

void MicrophoneSystem::BeforeSceneLoad() {
    // The scene that started a capture owns it: its end closes the device.
    const Scene* ending = Context::get().activeScene();
    for (size_t i = 0; i < captures_.size();) {
        // Captures started by another scene are left running.
        if (captures_[i].scene == ending) {
            Close(captures_[i]);
            captures_.erase(captures_.begin() + (long)i);
        } else {
            ++i;
        }
    }
}

void MicrophoneSystem::OnPause(bool paused) {
    // A paused app hears nothing; recording picks up where it stopped on resume.
    paused_ = paused;
    for (auto& c : captures_) {
        c.suspended = paused;
        backend_->PauseCapture(c.device, paused);
    }
}

}  // namespace engine
