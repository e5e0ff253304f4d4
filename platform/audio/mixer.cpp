// The mixer, audio sources and the back-end choice.
#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"

namespace engine {

// Plays clips through channels, each holding one main voice and a list of one-shot voices, mixed
// into a mono float buffer. Sources change their channel under the mixer's lock, and Render reads
// the channels under the mixer's own mutex. When the back end opened an output, Render moves the
// voices as it mixes them. Without one, Input calls Advance each frame, which moves them by
// elapsed time and writes no sound. Both paths go through RunVoice, so looping and ending behave
// alike with or without a device.
std::atomic<float> AudioListener::volume{1.f};
std::atomic<bool> AudioListener::pause{false};

namespace {
// A function-local static is built on first use, so a back end can be chosen from other static
// initialisers.
AudioBackendFactory& Factory() {
    static AudioBackendFactory f = MakeNullAudioBackend;
    return f;
}

// Moves a voice on by step clip samples per output frame, adding it into out when out is given.
// Returns false once a one-way voice has run off the end of its clip.
bool RunVoice(AudioChannel::Voice& v, bool loop, double step, int frames, float* out, float gain) {
    const AudioClip* c = v.clip.get();
    const int n = c ? c->samples() : 0;
    if (n == 0) return false;
    const double len = n;
    // With no sound to write, the position jumps over the whole block at once. A muted voice
    // therefore keeps its place in time, and a capture clip moves on but is not heard.
    if (!out || c->isCapture() || gain == 0.f) {
        v.pos += step * frames;
        if (v.pos < len) return true;
        if (!loop) return false;
        // fmod rather than one subtraction, because a step may span several loops: position 95
        // plus 210 in a clip of 100 samples lands on 5.
        v.pos = std::fmod(v.pos, len);
        return true;
    }
    const float* d = c->data().data();
    for (int f = 0; f < frames; ++f) {
        int i = (int)v.pos;
        float frac = (float)(v.pos - i);
        float s0 = d[i];
        // Past the last sample a loop blends towards its first sample, which keeps the seam
        // smooth, and a one-way voice blends towards silence.
        float s1 = i + 1 < n ? d[i + 1] : (loop ? d[0] : 0.f);
        out[f] += gain * (s0 + frac * (s1 - s0));
        v.pos += step;
        if (v.pos >= len) {
            if (!loop) return false;
            v.pos = std::fmod(v.pos, len);
        }
    }
    return true;
}
}  // namespace

// An empty factory restores the null back end, so Factory() always holds something callable.
void SetAudioBackendFactory(AudioBackendFactory f) { Factory() = f ? std::move(f) : AudioBackendFactory(MakeNullAudioBackend); }

bool AudioChannel::busy() const {
    if (main.active) return true;
    for (auto& s : shots)
        if (s.active) return true;
    return false;
}

// ---- mixer ----
AudioMixer::AudioMixer() {
    backend_ = Factory()();
    if (!backend_) backend_ = MakeNullAudioBackend();
    // The result decides who drives the clock: true leaves it to Render, false to Input.
    realtime_ = backend_->OpenOutput(*this);
}

AudioMixer::~AudioMixer() {
    if (realtime_) backend_->CloseOutput();
}

std::shared_ptr<AudioChannel> AudioMixer::AddChannel() {
    auto ch = std::make_shared<AudioChannel>();
    std::lock_guard<std::mutex> g(mutex_);
    channels_.push_back(ch);
    return ch;
}

void AudioMixer::RemoveChannel(const std::shared_ptr<AudioChannel>& ch) {
    std::lock_guard<std::mutex> g(mutex_);
    channels_.erase(std::remove(channels_.begin(), channels_.end(), ch), channels_.end());
}

size_t AudioMixer::channelCount() const {
    std::lock_guard<std::mutex> g(mutex_);
    return channels_.size();
}

void AudioMixer::Render(float* out, int frames, int rate) {
    // Silence goes in before the early return, so a paused mixer does not leave old data in the
    // buffer.
    std::fill(out, out + frames, 0.f);
    std::lock_guard<std::mutex> g(mutex_);
    if (paused_ || AudioListener::pause || rate <= 0) return;
    const float master = std::clamp(AudioListener::volume.load(), 0.f, 1.f);
    for (auto& ch : channels_) {
        if (ch->paused) continue;
        const float gain = ch->mute ? 0.f : ch->volume * master;
        if (ch->main.active) {
            // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output moves
            // half a sample a frame.
            double step = ch->pitch * ch->main.clip->frequency() / (double)rate;
            if (!RunVoice(ch->main, ch->loop, step, frames, out, gain)) {
                ch->main.active = false;
                ch->main.pos = 0;
            }
        }
        // One-shots ignore the channel's loop flag. Finished ones are only marked here and erased
        // after the walk, so the vector does not change under the iteration.
        for (auto& s : ch->shots) {
            double step = ch->pitch * s.clip->frequency() / (double)rate;
            s.active = RunVoice(s, false, step, frames, out, gain * s.volumeScale);
        }
        std::erase_if(ch->shots, [](const AudioChannel::Voice& v) { return !v.active; });
    }
    // Voices are summed without limit, so two at 0.8 and 0.7 make 1.5 and are cut to 1 here.
    for (int f = 0; f < frames; ++f) out[f] = std::clamp(out[f], -1.f, 1.f);
}

void AudioMixer::Advance(double seconds) {
    std::lock_guard<std::mutex> g(mutex_);
    if (seconds <= 0) return;
    for (auto& ch : channels_) {
        if (ch->paused) continue;
        if (ch->main.active) {
            // The whole interval is one step of one frame: 0.5 s of a 44100 Hz clip at pitch 1 is
            // 22050 samples.
            double step = ch->pitch * ch->main.clip->frequency() * seconds;
            if (!RunVoice(ch->main, ch->loop, step, 1, nullptr, 0)) {
                ch->main.active = false;
                ch->main.pos = 0;
            }
        }
        for (auto& s : ch->shots) s.active = RunVoice(s, false, ch->pitch * s.clip->frequency() * seconds, 1, nullptr, 0);
        std::erase_if(ch->shots, [](const AudioChannel::Voice& v) { return !v.active; });
    }
}

void AudioMixer::Input() {
    // Without a device the clock of every sound is the frame's unscaled time, as a device's would be.
    if (realtime_ || paused_ || AudioListener::pause) return;
    Advance(Context::get().time().unscaledDeltaTime);
}

void AudioMixer::OnPause(bool paused) {
    {
        // The lock is released before the back end is called, since Render takes the same mutex
        // and a back end that waits for a running Render would otherwise deadlock.
        std::lock_guard<std::mutex> g(mutex_);
        paused_ = paused;
    }
    if (realtime_) backend_->PauseOutput(paused);
}

// Takes no lock itself: Play and PlayOneShot call it while holding the mixer's lock. The oldest
// name is dropped once kStartedKept are stored.
void AudioMixer::NoteStarted(const std::string& clip) {
    if (started_.size() >= kStartedKept) started_.pop_front();
    started_.push_back(clip);
}
std::vector<std::string> AudioMixer::started() const {
    std::lock_guard<std::mutex> g(mutex_);
    return {started_.begin(), started_.end()};
}
int AudioMixer::StartedCount(const std::string& clip) const {
    std::lock_guard<std::mutex> g(mutex_);
    return (int)std::count(started_.begin(), started_.end(), clip);
}
void AudioMixer::ClearStarted() {
    std::lock_guard<std::mutex> g(mutex_);
    started_.clear();
}

// ---- sources ----
AudioSource::AudioSource() : mixer_(&Context::get().GetSystem<AudioMixer>()), ch_(mixer_->AddChannel()) {}

AudioSource::~AudioSource() { mixer_->RemoveChannel(ch_); }

AudioClip* AudioSource::clip() const { return clip_.get(); }

void AudioSource::set_clip(AudioClipPtr c) {
    std::lock_guard<std::mutex> g(mixer_->lock());
    // Setting the same clip again leaves its playback untouched. One-shots survive a change of
    // clip, as only the main voice is reset.
    if (c == clip_) return;
    clip_ = std::move(c);
    // A new clip replaces what plays, like a source that is handed another clip.
    ch_->main.active = false;
    ch_->main.clip = clip_;
    ch_->main.pos = 0;
}

float AudioSource::volume() const {
    std::lock_guard<std::mutex> g(mixer_->lock());
    return ch_->volume;
}
void AudioSource::set_volume(float v) {
    std::lock_guard<std::mutex> g(mixer_->lock());
    // std::clamp would let NaN through, so a value that is not finite becomes silence.
    ch_->volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
float AudioSource::pitch() const {
    std::lock_guard<std::mutex> g(mixer_->lock());
    return ch_->pitch;
}
void AudioSource::set_pitch(float p) {
    std::lock_guard<std::mutex> g(mixer_->lock());
    // At pitch 0 voices hold their position and stay active. A value that is not finite falls back
    // to normal speed.
    ch_->pitch = std::isfinite(p) ? std::clamp(p, 0.f, 3.f) : 1.f;
}
bool AudioSource::loop() const {
    std::lock_guard<std::mutex> g(mixer_->lock());
    return ch_->loop;
}
void AudioSource::set_loop(bool l) {
    std::lock_guard<std::mutex> g(mixer_->lock());
    ch_->loop = l;
}
bool AudioSource::mute() const {
    std::lock_guard<std::mutex> g(mixer_->lock());
    return ch_->mute;
}
void AudioSource::set_mute(bool m) {
    std::lock_guard<std::mutex> g(mixer_->lock());
    ch_->mute = m;
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(Str("Can not play a disabled audio source on ", gameObject()->name()));
        return;
    }
    std::lock_guard<std::mutex> g(mixer_->lock());
    ch_->main.clip = clip_;
    // Play restarts a clip that is already playing and also lifts a pause.
    ch_->main.pos = 0;
    // An empty clip never becomes active, so it is not noted as started either.
    ch_->main.active = clip_->samples() > 0;
    ch_->paused = false;
    if (ch_->main.active) mixer_->NoteStarted(clip_->name());
}
void AudioSource::Pause() {
    std::lock_guard<std::mutex> g(mixer_->lock());
    ch_->paused = true;
}
void AudioSource::UnPause() {
    std::lock_guard<std::mutex> g(mixer_->lock());
    ch_->paused = false;
}
void AudioSource::Stop() {
    std::lock_guard<std::mutex> g(mixer_->lock());
    ch_->main.active = false;
    ch_->main.pos = 0;
    ch_->shots.clear();
    ch_->paused = false;
}
void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
    if (!c) {
        Debug::LogWarning(Str("PlayOneShot on ", gameObject() ? gameObject()->name() : "?", ": the clip is missing"));
        return;
    }
    if (!isActiveAndEnabled() || c->samples() == 0) return;
    std::lock_guard<std::mutex> g(mixer_->lock());
    AudioChannel::Voice v;
    v.clip = std::move(c);
    // There is no upper bound here; a scale above 1 can boost a shot, and Render clamps the final
    // mix.
    v.volumeScale = std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 0.f;
    v.active = true;
    mixer_->NoteStarted(v.clip->name());
    ch_->shots.push_back(std::move(v));
}
bool AudioSource::isPlaying() const {
    std::lock_guard<std::mutex> g(mixer_->lock());
    // A paused source reports false though its voices stay active and resume where they stopped.
    return !ch_->paused && ch_->busy();
}

float AudioSource::time() const { return clip_ ? (float)timeSamples() / (float)clip_->frequency() : 0.f; }
void AudioSource::set_time(float t) {
    if (clip_) set_timeSamples((int)std::lround((std::isfinite(t) ? t : 0.f) * clip_->frequency()));
}
int AudioSource::timeSamples() const {
    std::lock_guard<std::mutex> g(mixer_->lock());
    return ch_->main.clip == clip_ ? (int)ch_->main.pos : 0;
}
void AudioSource::set_timeSamples(int s) {
    if (!clip_) return;
    std::lock_guard<std::mutex> g(mixer_->lock());
    ch_->main.clip = clip_;
    // Seeking stops at the last sample: 250 in a clip of 100 becomes 99. It moves the position
    // without starting playback.
    ch_->main.pos = std::clamp(s, 0, std::max(0, clip_->samples() - 1));
}

void AudioSource::GetOutputData(std::vector<float>& samples, int) const {
    std::fill(samples.begin(), samples.end(), 0.f);
    std::lock_guard<std::mutex> g(mixer_->lock());
    const auto& m = ch_->main;
    if (!m.active || !m.clip || ch_->mute || samples.empty()) return;
    const int n = m.clip->samples(), count = (int)samples.size();
    // The window ends just before the play position: at position 10, four values are clip samples
    // 6 to 9. They come straight from the main clip, scaled by the channel volume, without
    // one-shots, pitch or the listener's volume.
    const long end = (long)m.pos;
    const auto& d = m.clip->data();
    for (int i = 0; i < count; ++i) {
        long at = end - count + i;
        if (at < 0) {
            if (!ch_->loop) continue;
            // A loop reaches back into its tail: at position 1 in 100 samples, a window of four
            // reads 97, 98, 99 and 0. The second modulo is needed because C++ keeps the sign of a
            // negative remainder.
            at = ((at % n) + n) % n;
        }
        samples[i] = d[at % n] * ch_->volume;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}
// Stop also drops the one-shots and the pause, so a source that is enabled again starts afresh.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
