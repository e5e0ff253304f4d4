// The merge game's parts around the core: knife and rainbow ball, the piece offer, compliments, background,
// its own audio and settings, the theme shop, the 3-2-1 panel, the lose event and the effect pool.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "games/puzzle/merge/merge.h"
#include "shell/common/object_pool.h"

namespace engine {
// Forward declarations are enough, as the header holds these types only through references and
// shared pointers.
class AudioSource;
class AudioClip;
class ParticleSystem;
class Animator;
}  // namespace engine

// A dropped booster that cuts active pieces on contact. DropKnife starts both its fall and its
// end.
class Knife : public engine::Behaviour {
public:
    // Counted from the drop, not from the first cut.
    static constexpr float kCutSeconds = 3;
    const engine::Template* brokenObject = nullptr;  // the halves a cut piece leaves
    engine::Ref<engine::Rigidbody2D> rigidbody;
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void DropKnife();
};

// The remains of a cut piece. Whoever creates it sets fruitType and then calls StartBreak once;
// after that it cleans itself up.
class BrokenObject : public engine::Behaviour {
public:
    // Also sets how long the object lives: it is destroyed 0.2 seconds after the fade, 1.2 seconds
    // after the break.
    static constexpr float kFadeSeconds = 1;
    Sugarfold::FruitType fruitType = Sugarfold::FruitType::Blueberry;
    Sugarfold::ObjectDataSO* objectData = nullptr;
    // Entry i takes sprite i of the type's FruitData::pieces; empty entries are skipped.
    std::vector<engine::Ref<engine::GameObject>> pieces;
    // All of them take the piece's colour, but StartBreak starts only the first.
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    void StartBreak();
};

// A dropped booster that turns into a copy of the first piece it touches.
class RainbowBall : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> rigidbody;
    // Never reset: a ball is good for one hit.
    bool callOnce = false;
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void DropBall();
};

// Offers one piece to the player. SetFruitStart must come first, since it stores the index and the
// controller that GetTheFruit works with.
class CustomFruitPopup : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fruitImg;
    int index = 0;
    engine::Ref<Sugarfold::GameManager_Sugarfold> gameManager;
    void SetFruitStart(int index);
    void GetTheFruit();
    void ClosePressed();
};

namespace Sugarfold {

// Shows praise pictures from a small fixed set of images. CallCompliment takes a free one and
// starts its fade, EndCompliment makes it free again.
class Compliment : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Image>> images;  // each fades out by its TweenAlphaOnce
    // One is picked at random for each call; with none, no image is shown.
    std::vector<engine::SpritePtr> complimentSprites;
    bool isCalled = false;
    void CallCompliment();
    void EndCompliment(engine::Image* image);
    void ResetCall() { isCalled = false; }
};

// Picks a random background for the theme once, at start; a theme chosen later does not change a
// background already up.
class BackgroundChange : public engine::Behaviour {
public:
    std::vector<engine::SpritePtr> fruitBG, ballBG, donutBG;
    void Start() override;
};

// One source for music and three for effects. Play requests that find no room are dropped, so
// callers need not wait or retry.
class AudioManager : public engine::Behaviour {
public:
    // soundSource1 also carries the one-shots, next to its share of the normal clips.
    engine::Ref<engine::AudioSource> musicSource, soundSource1, soundSource2, soundSource3;
    void Start() override;
    // The stored settings are not watched, so this has to be called after they change.
    virtual void CheckPreferences();
    virtual void PlayMusicClip(const std::shared_ptr<engine::AudioClip>& audioClip, bool loop, bool isInterrupt);
    virtual void PlaySoundClip(const std::shared_ptr<engine::AudioClip>& audioClip, bool loop, bool isInterrupt);
    virtual void PlayOneShotSoundClip(const std::shared_ptr<engine::AudioClip>& audioClip);
    virtual void PlayOneShotMusicClip(const std::shared_ptr<engine::AudioClip>& audioClip);
    void StopMusic();
    void StopSounds();
};

// Gives the sounds of the game their names on top of AudioManager, whose Start it inherits, so the
// mutes are applied here as well.
class AudioCaller : public AudioManager {
public:
    static engine::Ref<AudioCaller> instance;
    // One clip is drawn at random per call; an empty list stays silent.
    std::vector<std::shared_ptr<engine::AudioClip>> mergeSfx, popSfx;
    std::shared_ptr<engine::AudioClip> sfx_click, sfx_win, sfx_firework, sfx_watermelon;
    void Awake() override;
    void OnDestroy() override;
    void PlayMerge();
    void PlayPop();
    void PlayWatermelon();
    void PlayClick();
    void PlayWin();
    void PlayFirework();
};

// The settings panel. Each press flips one stored value, redraws the buttons and then has the
// controller check its settings.
class SettingsManager : public engine::Behaviour {
public:
    engine::Ref<engine::Button> musicBtn, soundBtn, vibrateBtn;
    engine::SpritePtr onSprite, offSprite;
    void OnEnable() override;
    void SoundPressed();
    void MusicPressed();
    void VibratePressed();

private:
    void Refresh();
};

// The theme choice. Themes are numbered as in Theme, and that number is the index into both lists
// below and into the stored unlocks.
class ShopManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> themeBtn;  // one per theme; its first child is the picture
    // Hidden once the theme is unlocked; entries may be empty or fewer than the buttons.
    std::vector<engine::Ref<engine::GameObject>> locks;
    engine::SpritePtr playSprite, selectedSprite;
    void Start() override;
    void SelectTheme(int index);
    void ThemeReward(int index);
};

class AnimationEvents : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    void Awake() override;
    void CallLose();
};

}  // namespace Sugarfold

// Takes the stored theme at start; the sub-game's hub carries it.
class MainMenuManager : public engine::Behaviour {
public:
    void Start() override;
};

// The 3-2-1 panel: counts down once whenever time is set to 3 or less.
class AdLoading : public engine::Behaviour {
public:
    // A request and not a running clock: 10 is idle, 3 or less starts the countdown, and
    // afterwards it is set to infinity.
    float time = 10;
    engine::Ref<engine::GameObject> timerePanel;
    engine::Ref<engine::Text> timertxt;
    // True while a countdown runs.
    bool isTimeroff = false;
    engine::Ref<Sugarfold::GameManager_Sugarfold> gameManager;
    void Start() override;
    void Update() override;

private:
    engine::Routine Countdown();
};

// ---- the effect pool ----
class ObjectPoolController;

// The part that makes an effect poolable: it knows its pool and can return itself, by call, by
// message or by timer.
class PoolObjectType : public engine::Behaviour {
public:
    // Filled by Spawn. An object placed without a pool leaves it empty and is destroyed on
    // Despawn.
    engine::Ref<ObjectPoolController> poolController;
    PoolObjectType();
    void Despawn();
};

// Wraps an ObjectPool in a behaviour. The pool decides when to create, hand out, take back or
// destroy, and the four virtual methods say how. InitPool must run before Get or Release.
template <typename T>
class ObjectPoolerBase : public engine::Behaviour {
public:
    engine::ObjectPool<T>& Pool() {
        // Fails loudly, as a pool made here would lack the template and the limits.
        if (!pool_) throw std::logic_error("You need to call InitPool before using it.");
        return *pool_;
    }
    void InitPool(const engine::Template* prefab, int initial = 10, int max = 20, bool collectionChecks = false) {
        template_ = prefab;
        // The hooks call the virtual methods through this, so a derived class's overrides are
        // used. The pool is a member, so it does not outlive the object they capture.
        pool_ = std::make_unique<engine::ObjectPool<T>>(
            typename engine::ObjectPool<T>::Hooks{.create = [this] { return CreateSetup(); },
                                                  .onGet = [this](T* o) { GetSetup(o); },
                                                  .onRelease = [this](T* o) { ReleaseSetup(o); },
                                                  .onDestroy = [this](T* o) { DestroySetup(o); }},
            typename engine::ObjectPool<T>::Settings{
                .collectionCheck = collectionChecks, .defaultCapacity = initial, .maxSize = max});
    }
    T* Get() { return Pool().Get(); }
    void Release(T* obj) { Pool().Release(obj); }

protected:
    // Returns null when there is no template or the template lacks the component, so users of Get
    // have to test for it.
    virtual T* CreateSetup() {
        engine::GameObject* go = template_ ? engine::Instantiate(*template_) : nullptr;
        return go ? go->GetComponent<T>() : nullptr;
    }
    virtual void GetSetup(T* obj) { obj->gameObject()->SetActive(true); }
    virtual void ReleaseSetup(T* obj) { obj->gameObject()->SetActive(false); }
    virtual void DestroySetup(T* obj) { engine::Destroy(obj); }
    const engine::Template* template_ = nullptr;

private:
    std::unique_ptr<engine::ObjectPool<T>> pool_;
};

// The pool for timed effects. It creates from poolObject and lets Spawn place, replay and, given a
// position, schedule the return.
class ObjectPoolController : public ObjectPoolerBase<PoolObjectType> {
public:
    const engine::Template* poolObject = nullptr;
    int initialCount = 4;
    int maxCount = 12;
    bool collectionChecks = true;
    // Seconds until the timed return; the Spawn without a position does not use it.
    float timeToDespawn = 1;
    void OnEnable() override;
    PoolObjectType* Spawn();
    PoolObjectType* Spawn(engine::Vector3 position);
    PoolObjectType* Spawn(engine::Vector3 position, engine::Vector3 scale);
    void Despawn(PoolObjectType* poolObject);

protected:
    PoolObjectType* CreateSetup() override;
    void GetSetup(PoolObjectType* obj) override;
    void ReleaseSetup(PoolObjectType* obj) override;
    void DestroySetup(PoolObjectType* obj) override;
};

// One shared access point to the effect pools; the first to wake stays.
class ObjectPoolManager : public engine::Behaviour {
public:
    static engine::Ref<ObjectPoolManager> instance;
    engine::Ref<ObjectPoolController> clickPool, starExplosionPool;
    void Awake() override;
    void OnDestroy() override;
};
