// The pooled sound service: emitters taken from the pool, muted by the switches, returned when their clip ends.
#include "shell/common/sound_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "shell/state/game_manager.h"

using namespace engine;

// ---- SoundEmitter ----
void SoundEmitter::Awake() {
    // A template needs only the SoundEmitter itself, since a missing audio source is added here.
    source = GetComponent<AudioSource>();
    if (!source) source = gameObject()->AddComponent<AudioSource>();
}

void SoundEmitter::Initialize(const SoundData& data) {
    // Only the address is kept, for comparison in IsThisPlaying; playback uses the values copied
    // below.
    soundData = &data;
    isEffect_ = data.isSoundEffect;
    if (!source) return;
    source->set_clip(data.clip);
    source->set_loop(data.loop);
    source->set_volume(data.volume);
    // Also clears the random offset that an earlier play left on a reused emitter.
    source->set_pitch(data.pitch);
}

void SoundEmitter::WithRandomPitch(float min, float max) {
    // Adds to the current pitch, so Initialize must run first: pitch 1 with -0.05 to 0.05 ends
    // between 0.95 and 1.05.
    if (source) source->set_pitch(source->pitch() + Random::Range(min, max));
}

void SoundEmitter::SetSourceMuteState(bool state) {
    if (source) source->set_mute(state);
}

void SoundEmitter::Play() {
    if (!source) {
        Debug::LogWarning(Str("SoundEmitter on ", gameObject()->name(), ": no audio source to play"));
        return;
    }
    // A muted sound still plays and holds its emitter, so switching back on later unmutes it mid-clip.
    bool allowed = isEffect_ ? SoundSystem::IsSoundAllow() : SoundSystem::IsMusicAllow();
    source->set_mute(!allowed);
    // A watcher left from an earlier play would return the emitter a second time.
    if (playRoutine) StopCoroutine(playRoutine);
    playRoutine = {};
    source->Play();
    playRoutine = StartCoroutine(WaitForSoundToEnd());
}

Routine SoundEmitter::WaitForSoundToEnd() {
    // A looping clip keeps this waiting until Stop; a source that has gone away ends the wait.
    co_await WaitWhile([this] { return source && source->isPlaying(); });
    playRoutine = {};
    if (soundSystem) soundSystem->ReturnToPool(this);
}

void SoundEmitter::Stop() {
    // The watcher is stopped first, so that the return below is the only one for this play.
    if (playRoutine) StopCoroutine(playRoutine);
    playRoutine = {};
    if (source) source->Stop();
    if (soundSystem) soundSystem->ReturnToPool(this);
}

// ---- SoundBuilder ----
int SoundBuilder::PlayWithId() {
    if (!soundSystem) {
        Debug::LogWarning("SoundBuilder: the sound system is gone");
        return -1;
    }
    if (!soundData) {
        Debug::LogWarning("SoundBuilder: no sound data set");
        return -1;
    }
    // Asked before Get, so a refused request takes no emitter out of the pool.
    if (!soundSystem->CanPlaySound(*soundData)) return -1;
    SoundEmitter* e = soundSystem->Get();
    if (!e) return -1;
    e->Initialize(*soundData);
    e->transform()->set_position(position);
    // The true keeps the world position just set, wherever the system itself stands.
    e->transform()->SetParent(soundSystem->transform(), true);
    if (randomPitch) e->WithRandomPitch(-0.05f, 0.05f);
    e->Play();
    // The id belongs to the emitter, not to this play. After reuse the same id names a later
    // sound, so a caller must not use it once its own sound has ended.
    return e->instanceId();
}

// ---- SoundSystem ----
void SoundSystem::Awake() {
    // The hooks keep activeEmitters in step with the pool: an emitter enters the list when handed
    // out and leaves it when returned or destroyed.
    ObjectPool<SoundEmitter>::Hooks hooks{
        .create = [this] { return CreateEmitter(); },
        .onGet =
            [this](SoundEmitter* e) {
                e->gameObject()->SetActive(true);
                activeEmitters.emplace_back(e);
            },
        .onRelease =
            [this](SoundEmitter* e) {
                e->gameObject()->SetActive(false);
                Forget(e);
            },
        .onDestroy =
            [this](SoundEmitter* e) {
                // A return that exceeds the idle limit comes here without passing through
                // onRelease, so the list entry must be removed here too.
                Forget(e);
                engine::Destroy(e->gameObject());
            },
    };
    // maxSize limits the idle emitters, not those playing: 101 can play at once, and the last one
    // returned is then destroyed.
    emitterPool = std::make_unique<ObjectPool<SoundEmitter>>(
        std::move(hooks), ObjectPool<SoundEmitter>::Settings{.collectionCheck = collectionChecks,
                                                             .defaultCapacity = defaultPoolSize,
                                                             .maxSize = maxPoolSize});
}

void SoundSystem::OnDestroy() {
    // Idle emitters that were never played stand at the top of the scene; they go with their system.
    if (emitterPool) emitterPool->Clear();
}

SoundEmitter* SoundSystem::CreateEmitter() {
    if (!emitterPrefab || !*emitterPrefab) {
        Debug::LogWarning(Str("SoundSystem on ", gameObject()->name(), ": no emitter template set"));
        return nullptr;
    }
    GameObject* go = Instantiate(*emitterPrefab);
    if (!go) return nullptr;
    auto* e = go->GetComponent<SoundEmitter>();
    if (!e) {
        Debug::LogWarning(Str("SoundSystem: template ", emitterPrefab->name, " carries no SoundEmitter"));
        // The copy is already in the scene, so it is destroyed rather than left behind unused.
        engine::Destroy(go);
        return nullptr;
    }
    // Without this link the emitter could not return itself when its clip ends.
    e->soundSystem = this;
    go->SetActive(false);
    return e;
}

// Does nothing for an emitter that is not listed, and keeps the order of the rest.
void SoundSystem::Forget(SoundEmitter* emitter) {
    auto it = std::find_if(activeEmitters.begin(), activeEmitters.end(),
                           [&](const Ref<SoundEmitter>& r) { return r.get() == emitter; });
    if (it != activeEmitters.end()) activeEmitters.erase(it);
}

bool SoundSystem::IsThisPlaying(const SoundData& data) const {
    return std::any_of(activeEmitters.begin(), activeEmitters.end(),
                       [&](const Ref<SoundEmitter>& e) { return e && e->soundData == &data; });
}

bool SoundSystem::CanPlaySound(const SoundData& data) const { return !(data.onlyOneEmitter && IsThisPlaying(data)); }

// Returns null before Awake has built the pool or when no emitter can be created, so callers must
// check.
SoundEmitter* SoundSystem::Get() {
    if (!emitterPool) {
        Debug::LogWarning(Str("SoundSystem on ", gameObject()->name(), ": not awake yet"));
        return nullptr;
    }
    return emitterPool->Get();
}

void SoundSystem::ReturnToPool(SoundEmitter* emitter) {
    if (emitterPool) emitterPool->Release(emitter);
}

// An id that matches no active emitter is ignored, which covers -1 and sounds already returned.
void SoundSystem::ReturnToPoolById(int id) {
    for (auto& e : activeEmitters)
        if (e && e->instanceId() == id) {
            e->Stop();
            // Must leave at once: Stop returns the emitter, which erases its entry from the list
            // being walked.
            return;
        }
}

// Must be called after a switch changes, because Play reads the switches only when a sound starts.
// Mute alone is changed, so clips keep their place.
void SoundSystem::CheckAllAudio() {
    // A copy: the list does not change here, but a stale entry must not stop the walk.
    auto active = activeEmitters;
    bool sound = IsSoundAllow(), music = IsMusicAllow();
    for (auto& e : active)
        if (e && e->isSoundEffect()) e->SetSourceMuteState(!sound);
    for (auto& e : active)
        if (e && !e->isSoundEffect()) e->SetSourceMuteState(!music);
}

bool SoundSystem::IsSoundAllow() { return GameManager::Instance().SoundOn(); }
bool SoundSystem::IsMusicAllow() { return GameManager::Instance().MusicOn(); }

// ---- SoundTest ----
void SoundTest::Update() {
    if (!soundSystem) soundSystem = GetComponent<SoundSystem>();
    if (!soundSystem) return;
    // While a click still plays, another is refused unless the record turns onlyOneEmitter off.
    if (Input::GetMouseButtonDown(0)) soundSystem->CreateSound().WithSoundData(click).Play();
    if (Input::GetMouseButtonDown(1)) carId = soundSystem->CreateSound().WithSoundData(carMoving).WithRandomPitch().PlayWithId();
    // carId starts at -1, so pressing this before any car sound has played stops nothing.
    if (Input::GetMouseButtonDown(2)) soundSystem->ReturnToPoolById(carId);
}
