// The merge game's boosters, offer, compliments, background, audio, settings, shop, panels and effect pool.
#include "games/puzzle/merge/merge_parts.h"

#include "games/puzzle/merge/merge_tweens.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween_components.h"
#include "platform/ui/ui.h"
#include "shell/common/pools.h"
#include "shell/state/game_manager.h"

using namespace engine;
using Sugarfold::GameManager_Sugarfold;

namespace {
// Looked up at each use and not cached, since the controller clears away with its scene; callers
// test the result for null.
GameManager_Sugarfold* Controller() { return GameManager_Sugarfold::instance.get(); }
}  // namespace

// ---- Knife ----
void Knife::Awake() {
    // A body set on the template is kept; the lookup only fills an empty reference.
    if (!rigidbody) rigidbody = GetComponent<Rigidbody2D>();
}

// The knife falls once its body is simulated, and from that moment it has kCutSeconds to live. The
// end is on a timer and not on a contact, so one knife can cut several pieces on its way down.
void Knife::DropKnife() {
    if (rigidbody) rigidbody->set_simulated(true);
    Invoke("DestroyKnife", kCutSeconds, [this] {
        // The controller is fetched when the timer fires, not when the knife drops, so a
        // controller that has gone in between is simply skipped.
        if (GameManager_Sugarfold* g = Controller()) g->isKnife = false;
        Destroy(gameObject());
    });
}

// Cuts the touched piece: the piece goes and a BrokenObject of the same type takes its place.
// Colliders without a Fruit, such as walls, and pieces already marked inactive are passed over.
void Knife::OnTriggerEnter2D(Collider2D* other) {
    Fruit* f = other ? other->GetComponent<Fruit>() : nullptr;
    if (!f || !f->bActive) return;
    f->bActive = false;  // a second contact in the same step cuts it once
    // Position and type are read before the piece is given up for destruction, because the halves
    // are built from them afterwards.
    Vector3 at = f->transform()->position();
    Sugarfold::FruitType type = f->MyType;
    Destroy(f->gameObject());
    // By now the piece is already on its way out, so a missing template costs only the halves and
    // not the cut.
    if (!brokenObject) {
        Debug::Log("Knife: no broken-object template");
        return;
    }
    GameObject* go = Instantiate(*brokenObject, at, Quaternion::identity());
    if (auto* b = go ? go->GetComponent<BrokenObject>() : nullptr) {
        // The type has to be set before StartBreak, which picks both the particle colour and the
        // half sprites by it.
        b->fruitType = type;
        b->StartBreak();
    }
}

// ---- BrokenObject ----
void BrokenObject::StartBreak() {
    if (!objectData) {
        Debug::Log("BrokenObject: no object data");
        return;
    }
    // The lookup goes through the current theme, so the same type yields different halves under
    // Candy, Ball and Donut.
    Sugarfold::FruitData d = objectData->GetFruitData(fruitType);
    // Every system is tinted before the first one is started, so that no particle leaves in the
    // template's colour.
    for (auto& ps : particleSystems)
        if (ps) ps->main.startColor = d.color;
    if (!particleSystems.empty() && particleSystems[0]) particleSystems[0]->Play();
    // Entry i belongs to half i: half 0 is thrown left and up with (-2, 2), half 1 right and up
    // with (2, 2), and their spins are opposite, so the two part from each other.
    const Vector2 push[2] = {{-2, 2}, {2, 2}};
    const float turn[2] = {2, -2};
    for (size_t i = 0; i < pieces.size(); ++i) {
        GameObject* half = pieces[i].get();
        if (!half) continue;
        auto* sr = half->GetComponent<SpriteRenderer>();
        // When the theme's entry lists fewer halves than there are objects, the extra ones keep
        // the sprite of their template.
        if (sr && i < d.pieces.size()) sr->set_sprite(d.pieces[i]);
        if (auto* rb = half->GetComponent<Rigidbody2D>()) {
            // Simulation goes on before the impulses, so that they act on a live body.
            rb->set_simulated(true);
            // Only two pushes are defined; a third piece would just fall, and the test keeps the
            // index inside both arrays.
            if (i < 2) {
                rb->AddForce(push[i], ForceMode2D::Impulse);
                rb->AddTorque(turn[i], ForceMode2D::Impulse);
            }
        }
        if (sr) {
            // The fade runs on after this method returns, so it holds a Ref and tests it at each
            // step: the half may be destroyed before the fade ends.
            Ref<SpriteRenderer> r(sr);
            DOFade({sr, [r] { return r ? r->color : Color::white(); }, [r](Color c) { if (r) r->color = c; }}, 0,
                   kFadeSeconds);
        }
    }
    // Nothing is left of a cut piece once its halves have faded: a long game keeps its memory flat.
    Destroy(gameObject(), kFadeSeconds + 0.2f);
}

// ---- RainbowBall ----
void RainbowBall::Awake() {
    if (!rigidbody) rigidbody = GetComponent<Rigidbody2D>();
}

void RainbowBall::DropBall() {
    if (rigidbody) rigidbody->set_simulated(true);
}

// The first piece touched decides what the ball becomes. The ball is replaced by a new piece of
// that type, and the touched piece stays, so two of a kind end up next to each other.
void RainbowBall::OnTriggerEnter2D(Collider2D* other) {
    Fruit* f = other ? other->GetComponent<Fruit>() : nullptr;
    if (!f || callOnce) return;
    // Set before anything is spawned: when the ball touches two pieces in the same step, the
    // second contact returns above and only one copy appears.
    callOnce = true;
    if (GameManager_Sugarfold* g = Controller()) {
        // Matched by MyType and not by position in the list. An entry without a template is
        // skipped and the search goes on.
        for (const auto& p : g->fruits) {
            if (p.MyType != f->MyType || !p.prefab) continue;
            // The copy appears where the ball is, not where the touched piece lies, so the two do
            // not start on the same spot.
            GameObject* go = Instantiate(*p.prefab, transform()->position(), Quaternion::identity());
            // Released like a dropped piece, so that it too counts on the loss line.
            if (Fruit* copy = go ? go->GetComponent<Fruit>() : nullptr) copy->Release();
            break;
        }
    }
    // The ball is used up by its first hit even when no template matched and no copy was made.
    Destroy(gameObject());
}

// ---- CustomFruitPopup ----
void CustomFruitPopup::SetFruitStart(int i) {
    // Taken anew for each offer; GetTheFruit later relies on this reference, so this method has to
    // run before it.
    gameManager = GameManager_Sugarfold::instance;
    if (gameManager && fruitImg) {
        const std::vector<SpritePtr>* list = nullptr;
        switch (Sugarfold::Static::theme) {
            case Sugarfold::Theme::Candy: list = &gameManager->fruitsUI; break;
            case Sugarfold::Theme::Ball: list = &gameManager->ballsUI; break;
            case Sugarfold::Theme::Donut: list = &gameManager->donutsUI; break;
        }
        // An index outside the theme's list leaves the picture as it was.
        if (list && i >= 0 && i < (int)list->size()) fruitImg->set_sprite((*list)[(size_t)i]);
    }
    // Kept whether or not a picture was found, because GetTheFruit hands this number to the
    // controller.
    index = i;
}

// With a controller the offer is handed over by index and the popup does not hide itself here;
// without one, closing is all that is left to do.
void CustomFruitPopup::GetTheFruit() {
    if (gameManager) gameManager->CustomFruitSpawn(index);
    else gameObject()->SetActive(false);
}

void CustomFruitPopup::ClosePressed() { gameObject()->SetActive(false); }

namespace Sugarfold {

// ---- Compliment ----
void Compliment::CallCompliment() {
    Debug::Log("Compliment");
    if (complimentSprites.empty()) return;
    for (auto& img : images) {
        // An image that is not showing counts as free. With the first image still up, the second
        // is used; with all of them up, the loop ends and this compliment is dropped.
        if (!img || img->gameObject()->activeInHierarchy()) continue;
        img->set_sprite(Extensions::RandomElement(complimentSprites));
        // Its fade was switched off when it last ended; without it the image would stay up for good.
        if (auto* fade = img->GetComponent<TweenAlphaOnce>()) fade->set_enabled(true);
        // Switched on last, when the sprite and the fade are ready, so the previous picture never
        // flashes up.
        img->gameObject()->SetActive(true);
        return;
    }
}

// Returns an image to the free ones CallCompliment searches. Full alpha is restored because the
// fade has run it down, and the next use does not set the colour itself. An image that is not in
// the list is ignored.
void Compliment::EndCompliment(Image* image) {
    for (auto& img : images) {
        if (img.get() != image) continue;
        img->set_color({1, 1, 1, 1});
        if (auto* fade = img->GetComponent<TweenAlphaOnce>()) fade->set_enabled(false);
        img->gameObject()->SetActive(false);
    }
}

// ---- BackgroundChange ----
void BackgroundChange::Start() {
    auto* sr = GetComponent<SpriteRenderer>();
    // Candy is the case left over when the theme is neither Donut nor Ball. The theme must be set
    // before this Start runs; an empty list keeps the sprite already there.
    const auto& list = Static::theme == Theme::Donut ? donutBG : Static::theme == Theme::Ball ? ballBG : fruitBG;
    if (sr && !list.empty()) sr->set_sprite(Extensions::RandomElement(list));
}

// ---- AudioManager ----
void AudioManager::Start() { CheckPreferences(); }

// Brings the sources in line with the sub-game's stored settings. It mutes and does not stop, so
// music switched off and on again needs no new start.
void AudioManager::CheckPreferences() {
    if (musicSource) musicSource->set_mute(Preferences::MusicState() == 0);
    if (soundSource1 && soundSource2 && soundSource3) {
        bool mute = Preferences::SoundState() == 0;
        soundSource1->set_mute(mute);
        soundSource2->set_mute(mute);
        soundSource3->set_mute(mute);
    }
}

void AudioManager::PlayMusicClip(const std::shared_ptr<AudioClip>& clip, bool loop, bool isInterrupt) {
    // A running clip is replaced only when isInterrupt is set; otherwise the request is dropped,
    // not queued.
    if (!musicSource || !clip || (musicSource->isPlaying() && !isInterrupt)) return;
    musicSource->set_loop(loop);
    musicSource->set_clip(clip);
    musicSource->Play();
}

void AudioManager::PlaySoundClip(const std::shared_ptr<AudioClip>& clip, bool loop, bool isInterrupt) {
    AudioSource* free = nullptr;
    const char* which = "";
    // The first idle source wins, in the order 1, 2, 3, so up to three clips overlap.
    if (soundSource1 && !soundSource1->isPlaying()) free = soundSource1.get(), which = "Source 1 Playing";
    else if (soundSource2 && !soundSource2->isPlaying()) free = soundSource2.get(), which = "Source 2 Playing";
    else if (soundSource3 && !soundSource3->isPlaying()) free = soundSource3.get(), which = "Source 3 Playing";
    // With all three sources busy the new clip is dropped; none of the running ones is cut short.
    if (!free) {
        Debug::Log("All Sounds Busy Playing");
        return;
    }
    if (!isInterrupt || !clip) return;
    Debug::Log(which);
    free->set_clip(clip);
    free->set_loop(loop);
    free->Play();
}

void AudioManager::PlayOneShotSoundClip(const std::shared_ptr<AudioClip>& clip) {
    // The shell's switch is tested here, while the sub-game's own setting acts through the mute on
    // the source. Either one is enough to silence the sound.
    if (GameManager::Instance().SoundOn() && soundSource1 && clip) soundSource1->PlayOneShot(clip);
}

void AudioManager::PlayOneShotMusicClip(const std::shared_ptr<AudioClip>& clip) {
    if (GameManager::Instance().MusicOn() && musicSource && clip) musicSource->PlayOneShot(clip);
}

void AudioManager::StopMusic() {
    if (musicSource) musicSource->Stop();
}

void AudioManager::StopSounds() {
    for (auto* s : {soundSource1.get(), soundSource2.get(), soundSource3.get()})
        if (s) s->Stop();
}

// ---- AudioCaller ----
Ref<AudioCaller> AudioCaller::instance;

void AudioCaller::Awake() {
    // The first caller to wake keeps the place; a later one is left alive but is not registered.
    if (!instance) instance = this;
}
void AudioCaller::OnDestroy() {
    // Only the registered caller clears the reference, so the end of a spare one does not take it
    // from the caller in use.
    if (instance.get() == this) instance = nullptr;
}

void AudioCaller::PlayMerge() {
    // A true isSoundOnOff means silence here. Merges go through PlaySoundClip and need an idle
    // source, unlike the other effects, which are one-shots. The empty test comes before the
    // random pick, which needs an element.
    if (!StaticsForEvents::isSoundOnOff && !mergeSfx.empty()) PlaySoundClip(Extensions::RandomElement(mergeSfx), false, true);
}
void AudioCaller::PlayPop() {
    if (!StaticsForEvents::isSoundOnOff && !popSfx.empty()) PlayOneShotSoundClip(Extensions::RandomElement(popSfx));
}
void AudioCaller::PlayWatermelon() {
    // No test of the clip is needed: PlayOneShotSoundClip ignores a null one.
    if (!StaticsForEvents::isSoundOnOff) PlayOneShotSoundClip(sfx_watermelon);
}
void AudioCaller::PlayClick() {
    if (!StaticsForEvents::isSoundOnOff) PlayOneShotSoundClip(sfx_click);
}
void AudioCaller::PlayWin() {
    if (!StaticsForEvents::isSoundOnOff) PlayOneShotSoundClip(sfx_win);
}
void AudioCaller::PlayFirework() {
    if (!StaticsForEvents::isSoundOnOff) PlayOneShotSoundClip(sfx_firework);
}

// ---- SettingsManager ----
void SettingsManager::OnEnable() { Refresh(); }

// Redraws all three buttons from the stored values, so the buttons hold no state of their own. It
// runs each time the panel is enabled and after each press.
void SettingsManager::Refresh() {
    auto show = [this](const Ref<Button>& b, int state) {
        if (!b) return;
        if (auto* img = b->GetComponent<Image>()) img->set_sprite(state == 1 ? onSprite : offSprite);
    };
    show(musicBtn, Preferences::MusicState());
    show(soundBtn, Preferences::SoundState());
    show(vibrateBtn, Preferences::VibrateState());
    if (GameManager_Sugarfold* g = Controller()) g->CheckSettings();
}

void SettingsManager::SoundPressed() {
    // 1 becomes 0 and any other value becomes 1. The new state must be stored before Refresh,
    // which reads it back.
    Preferences::set_SoundState(Preferences::SoundState() == 1 ? 0 : 1);
    Refresh();
}
void SettingsManager::MusicPressed() {
    Preferences::set_MusicState(Preferences::MusicState() == 1 ? 0 : 1);
    Refresh();
}
void SettingsManager::VibratePressed() {
    Preferences::set_VibrateState(Preferences::VibrateState() == 1 ? 0 : 1);
    Refresh();
}

// ---- ShopManager ----
void ShopManager::Start() {
    // Done at every start, so that theme 0 is unlocked from the first run on.
    Preferences::SetThemeUnlock(0);
    // The stored choice, not the run's default: a first start must not overwrite the player's theme with 0.
    Static::theme = Static::StoredTheme();
    // Goes through SelectTheme to get the button pictures right as well; StoredTheme only returns
    // a real theme, so the range test there passes.
    SelectTheme((int)Static::theme);
    // Starts at 1 because theme 0 was unlocked above. The locks may be fewer than the buttons,
    // hence the second bound.
    for (int k = 1; k < (int)themeBtn.size(); ++k)
        if (k < (int)locks.size() && locks[(size_t)k] && Preferences::GetThemeUnlock(k) == 1)
            locks[(size_t)k]->SetActive(false);
}

void ShopManager::SelectTheme(int index) {
    // Tested before anything is stored: only 0 to 2 may reach the settings and the cast to Theme
    // below.
    if (index < 0 || index >= kThemeCount) {
        Debug::Log(Str("ShopManager: no theme ", index));
        return;
    }
    Preferences::set_ThemeSelected(index);
    Static::theme = Theme(index);
    Debug::Log(Str("Theme index >> ", ThemeName(Static::theme)));
    // All buttons are redrawn, not just the chosen one, so the theme selected before goes back to
    // the play picture.
    for (int k = 0; k < (int)themeBtn.size(); ++k) {
        GameObject* b = themeBtn[(size_t)k].get();
        if (!b || b->transform()->childCount() == 0) continue;
        if (auto* img = b->transform()->GetChild(0)->GetComponent<Image>())
            img->set_sprite(k == index ? selectedSprite : playSprite);
    }
}

// A rewarded theme is unlocked for good and also selected at once.
void ShopManager::ThemeReward(int index) {
    Preferences::SetThemeUnlock(index);
    if (index >= 0 && index < (int)locks.size() && locks[(size_t)index]) locks[(size_t)index]->SetActive(false);
    SelectTheme(index);
}

// ---- AnimationEvents ----
void AnimationEvents::Awake() { animator = GetComponent<Animator>(); }
void AnimationEvents::CallLose() {
    if (GameManager_Sugarfold* g = Controller()) g->ContinuePanel(false);
}

}  // namespace Sugarfold

// Sets the theme from the stored choice here too, so it does not depend on the shop having
// started.
void MainMenuManager::Start() { Sugarfold::Static::theme = Sugarfold::Static::StoredTheme(); }

// ---- AdLoading ----
void AdLoading::Start() { gameManager = GameManager_Sugarfold::instance; }

// A time of 3 or less is the request for a countdown. It stays that low while the countdown runs,
// so isTimeroff is what keeps each further frame from starting another.
void AdLoading::Update() {
    if (isTimeroff || time > 3) return;
    isTimeroff = true;
    StartCoroutine(Countdown());
}

// Three steps of 0.85 seconds, so the panel is up for about 2.55 seconds. A request made meanwhile
// is lost, because time is overwritten at the end.
Routine AdLoading::Countdown() {
    if (timerePanel && !timerePanel->activeSelf()) timerePanel->SetActive(true);
    for (const char* s : {"03", "02", "01"}) {
        if (timertxt) timertxt->set_text(s);
        co_await Wait(0.85f);
    }
    if (timertxt) timertxt->set_text("00");
    if (timerePanel) timerePanel->SetActive(false);
    // One countdown per request: the panel stays down until time is set to 3 or less again.
    time = Mathf::Infinity;
    // Update may start a countdown again from here on, but time is now infinite, so it waits for a
    // new request.
    isTimeroff = false;
}

// ---- the effect pool ----
PoolObjectType::PoolObjectType() { OnMessage("Despawn", [this] { Despawn(); }); }

void PoolObjectType::Despawn() {
    // An effect returned early still has its timed return pending. Without the cancel, that call
    // could later take the object away from whoever got it next.
    CancelInvoke("Despawn");
    if (poolController) poolController->Despawn(this);
    else Destroy(gameObject());
}

// Builds the pool on enabling; a Spawn before that throws in Pool().
void ObjectPoolController::OnEnable() { InitPool(poolObject, initialCount, maxCount, collectionChecks); }

PoolObjectType* ObjectPoolController::CreateSetup() {
    if (!poolObject) {
        Debug::Log("ObjectPoolController: no pooled template");
        return nullptr;
    }
    // Made as a child of the controller, so the pooled effects stay together under it.
    GameObject* go = Instantiate(*poolObject, transform());
    return go ? go->GetComponent<PoolObjectType>() : nullptr;
}

void ObjectPoolController::GetSetup(PoolObjectType* obj) {
    if (obj) obj->gameObject()->SetActive(true);
}
void ObjectPoolController::ReleaseSetup(PoolObjectType* obj) {
    if (obj) obj->gameObject()->SetActive(false);
}
void ObjectPoolController::DestroySetup(PoolObjectType* obj) {
    // Takes down the whole object and not just its pooled component.
    if (obj) Destroy(obj->gameObject());
}

namespace {
void Replay(PoolObjectType* o) {
    // A reused effect has already played, so its systems, those on children included, are started
    // again by hand.
    for (auto* ps : o->gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->Play();
}
}  // namespace

// Puts the effect at a random point within 2 units of the origin. No timed return is set here, so
// the caller has to despawn it.
PoolObjectType* ObjectPoolController::Spawn() {
    PoolObjectType* o = Get();
    if (!o) return nullptr;
    o->poolController = this;
    o->transform()->set_position(Random::insideUnitSphere() * 2);
    Replay(o);
    return o;
}

PoolObjectType* ObjectPoolController::Spawn(Vector3 position) {
    PoolObjectType* o = Get();
    if (!o) return nullptr;
    // Set on every take, so that the object's own Despawn finds the way back to this pool.
    o->poolController = this;
    o->transform()->set_position(position);
    Replay(o);
    // Found by name through the message the PoolObjectType constructor registers; both names must
    // stay the same.
    o->Invoke("Despawn", timeToDespawn);
    return o;
}

PoolObjectType* ObjectPoolController::Spawn(Vector3 position, Vector3 scale) {
    // Built on the overload above, so the replay and the timed return apply here too; a failed
    // spawn passes through as null.
    PoolObjectType* o = Spawn(position);
    if (o) o->transform()->set_localScale(scale);
    return o;
}

// Called by the object's own Despawn, which first cancels the timed return. For an effect with a
// pending return, go through that method and not straight here.
void ObjectPoolController::Despawn(PoolObjectType* o) {
    if (o) Release(o);
}

Ref<ObjectPoolManager> ObjectPoolManager::instance;

void ObjectPoolManager::Awake() {
    // A second manager removes itself and leaves the first in place.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
}
void ObjectPoolManager::OnDestroy() {
    // A spare manager gets here too when it is destroyed; the test keeps it from clearing the one
    // in use.
    if (instance.get() == this) instance = nullptr;
}
