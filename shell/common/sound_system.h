// The pooled sound service: sound records, the builder that plays them, pooled emitters and the system that owns them.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "shell/common/object_pool.h"

class SoundSystem;

// A sound described once on the object that owns it; records are told apart by identity, not by clip.
struct SoundData {
    engine::AudioClipPtr clip{};
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool onlyOneEmitter = true;  // refuse a new play while an emitter plays this same record
    bool isSoundEffect = true;   // true: the sound switch governs it; false: music, the music switch
};

// One player object of the pool, with its own audio source.
class SoundEmitter : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> source;
    const SoundData* soundData = nullptr;  // identity of the record it plays
    engine::Behaviour::CoroutineHandle playRoutine;
    engine::Ref<SoundSystem> soundSystem;

    void Awake() override;
    void Initialize(const SoundData& data);
    void WithRandomPitch(float min, float max);
    void Play();
    void Stop();
    engine::Routine WaitForSoundToEnd();
    void SetSystem(SoundSystem* system) { soundSystem = system; }
    void SetSourceMuteState(bool state);
    bool isSoundEffect() const { return isEffect_; }

private:
    bool isEffect_ = true;  // copied at Initialize so a record that goes away leaves no dangling read
};

// One play request.
class SoundBuilder {
public:
    explicit SoundBuilder(SoundSystem* system) : soundSystem(system) {}
    engine::Ref<SoundSystem> soundSystem;
    const SoundData* soundData = nullptr;
    engine::Vector3 position{0, 0, 0};
    bool randomPitch = false;

    SoundBuilder& WithSoundData(const SoundData& data) { soundData = &data; return *this; }
    SoundBuilder& WithPosition(engine::Vector3 p) { position = p; return *this; }
    SoundBuilder& WithRandomPitch() { randomPitch = true; return *this; }
    void Play() { PlayWithId(); }
    // The emitter's instance id, or -1 when the request was refused.
    int PlayWithId();
};

class SoundSystem : public engine::Behaviour {
public:
    const engine::Template* emitterPrefab = nullptr;  // a template carrying a SoundEmitter (set on the object)
    bool collectionChecks = true;
    int defaultPoolSize = 10;
    int maxPoolSize = 100;
    std::vector<engine::Ref<SoundEmitter>> activeEmitters;  // handed out, in hand-out order
    std::unique_ptr<engine::ObjectPool<SoundEmitter>> emitterPool;

    void Awake() override;
    void OnDestroy() override;
    SoundBuilder CreateSound() { return SoundBuilder(this); }
    bool CanPlaySound(const SoundData& data) const;
    bool IsThisPlaying(const SoundData& data) const;
    SoundEmitter* Get();
    void ReturnToPool(SoundEmitter* emitter);
    void ReturnToPoolById(int id);
    void CheckAllAudio();
    static bool IsSoundAllow();
    static bool IsMusicAllow();

private:
    SoundEmitter* CreateEmitter();
    void Forget(SoundEmitter* emitter);
};

// Demo: the three pointer buttons play a click, start a car loop with random pitch, and stop the loop.
class SoundTest : public engine::Behaviour {
public:
    engine::Ref<SoundSystem> soundSystem;  // the system on the same object when unset
    SoundData click;
    SoundData carMoving;
    int carId = -1;
    void Update() override;
};
