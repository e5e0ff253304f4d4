// Microphone start, permission counting, resume and loudness.
#include "shell/microphone_meter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "shell/levels_manager.h"
#include "shell/settings.h"
#include "platform/store/prefs.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace {
// Captures the microphone into a one-second looping clip on an AudioSource and measures loudness
// from the newest samples. Start or Resume picks the first device and runs a coroutine that waits
// for samples before playing; LevelMax and SmoothedPeak then read the clip at the recording
// position, sharing one buffer. The stored "PermissionMic" counts checks that found no permission
// and blocks Start once it passes 1.
int PermissionMic() { return Prefs::GetInt("PermissionMic", 0); }
void SetPermissionMic(int v) { Prefs::SetInt("PermissionMic", v); }
}  // namespace

int MicrophoneMeter::WindowOf(int noise) { return SettingScript::ClampNoise((float)noise); }

void MicrophoneMeter::Start(Behaviour* owner) {
    _sampleWindow = WindowOf(GameManager::Instance().NoiseValue());
    if (!audioSRC) audioSRC = owner->GetComponent<AudioSource>();
    if (!audioSRC) {
        Debug::LogError(opt_.noSourceError);
        return;
    }
    // Counts 0 and 1 go on; from 2 the start gives up before it looks at the permission, until
    // OnApplicationPause sets the count back to 0.
    if (PermissionMic() > 1) return;
    bool authorised = Permissions::HasUserAuthorizedPermission(Permissions::Microphone);
    if (!authorised) {
        Debug::LogWarning("Microphone permission not granted");
        if (opt_.countAlways) owner->Invoke("_checkCallBack", 0.7f, [this] { _checkCallBack(); });
        return;
    }
    auto devices = Microphone::devices();
    if (devices.empty()) {
        Debug::LogError("No microphone devices found");
        return;
    }
    device_ = devices.front();
    owner->StartCoroutine(StartMicrophone());
    owner->Invoke("_checkCallBack", 0.7f, [this] { _checkCallBack(); });
}

Routine MicrophoneMeter::StartMicrophone() {
    AudioClipPtr clip = Microphone::Start(device_, true, 1, 44100);
    if (audioSRC) audioSRC->set_clip(clip);
    ResetRing();
    // The position stays at 0 until the first samples arrive, so playback waits frame by frame,
    // for at most 2 seconds of frame time.
    float timeout = 2;
    while (Microphone::GetPosition(device_) <= 0) {
        timeout -= Time::deltaTime();
        if (timeout <= 0) {
            Debug::LogError("Microphone failed to start (timeout)");
            co_return;
        }
        co_await NextFrame();
    }
    if (audioSRC && audioSRC->clip()) {
        audioSRC->set_loop(true);
        audioSRC->Play();
        started_ = true;
        Debug::Log("Microphone started successfully");
    }
}

void MicrophoneMeter::_checkCallBack() {
    if (!Permissions::HasUserAuthorizedPermission(Permissions::Microphone)) SetPermissionMic(PermissionMic() + 1);
}

void MicrophoneMeter::OnApplicationPause(Behaviour* owner, bool paused) {
    if (!opt_.resumeStep || paused) return;
    // Only a count of 2 or more has blocked Start, so a lower count needs no restart here. The
    // count is cleared before Resume so that later starts pass too.
    if (!Permissions::HasUserAuthorizedPermission(Permissions::Microphone) || PermissionMic() < 2) return;
    SetPermissionMic(0);
    owner->StartCoroutine(Resume());
}

Routine MicrophoneMeter::Resume() {
    auto devices = Microphone::devices();
    if (devices.empty()) co_return;
    device_ = devices.front();
    AudioClipPtr clip = Microphone::Start(device_, true, 1, 44100);
    if (audioSRC) audioSRC->set_clip(clip);
    ResetRing();
    float waited = 0;
    while (Microphone::GetPosition(device_) <= 0) {
        if (waited >= 2) co_return;
        co_await NextFrame();
        waited += Time::deltaTime();
    }
    if (audioSRC && audioSRC->clip()) {
        audioSRC->Play();
        started_ = true;
    }
}

void MicrophoneMeter::Stop() {
    started_ = false;
    ResetRing();
    // An empty name means no device was ever picked. The name is kept after a stop.
    if (device_.empty()) return;
    if (Context* c = Context::current())
        if (auto* m = c->FindSystem<MicrophoneSystem>()) m->End(device_);
}

float MicrophoneMeter::LevelMax() {
    if (!audioSRC) return 0;
    AudioClip* clip = audioSRC->clip();
    if (!clip) return 0;
    int S = clip->samples();
    // Keeps the window between 1 and the clip length: 0 becomes 1, and 50000 on a 44100-sample
    // clip becomes 44100.
    int n = _sampleWindow <= 0 ? 1 : std::min(_sampleWindow, S);
    int p = Microphone::GetPosition(device_);
    if (p - 1 > S) return 0;
    // Once the capture loop has gone round, the window may reach back across its end (the clip is a ring);
    // before that, samples behind the start were never written.
    if (p < lastPosition_) wrapped_ = true;
    lastPosition_ = p;
    // With a window of 1000, position 1000 would read from -1, so the first reading comes at 1001.
    // After a wrap, position 300 reads from -701, across the loop's end.
    if (p <= n && !wrapped_) return 0;
    if ((int)waveData.size() != n) waveData.assign(n, 0.f);
    clip->GetData(waveData.data(), n, p - n - 1);
    float best = 0;
    for (float s : waveData) best = std::max(best, s * s);
    return best;
}

float MicrophoneMeter::SmoothedPeak(float k) {
    if (!audioSRC || !audioSRC->clip()) return smoothed_;
    int p = Microphone::GetPosition(device_);
    int w = std::max(1, _sampleWindow);
    // Reads no window across the loop's end: for the first w samples of each round the previous
    // value is held.
    if (!Microphone::IsRecording(device_) || p < w) return smoothed_;
    if ((int)waveData.size() != w) waveData.assign(w, 0.f);
    audioSRC->clip()->GetData(waveData.data(), w, p - w);
    float peak = 0;
    for (float s : waveData) peak = std::max(peak, std::fabs(s));
    // Moves the fraction k of the way to the new peak: from 0.2 towards 0.6 with k 0.5 gives 0.4.
    // In silence it sinks no lower than 0.01.
    smoothed_ = std::max(smoothed_ + k * (peak - smoothed_), 0.01f);
    return smoothed_;
}
