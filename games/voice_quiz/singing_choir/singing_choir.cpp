// Singing choir: the common tick, the characters and their controls, the voice buttons and the drag image.
#include "games/voice_quiz/singing_choir/singing_choir.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/music_voices.h"
#include "shell/turn_screen.h"

using namespace engine;

namespace singing_choir {

// ---- controller ----
Ref<SingingGameController> SingingGameController::instance;

// A Body that is enabled while instance is null does not join _bodies, so the controller has to
// wake before the costumes are enabled.
void SingingGameController::Awake() { instance = this; }

void SingingGameController::OnDestroy() {
    // A newer controller may already have taken over instance; clearing it then would cut that one
    // off.
    if (instance.get() == this) instance = nullptr;
}

void SingingGameController::Start() {
    StartEndlessMode({.requireInThisLevel = true,
                      .disableMenuMusic = true,
                      .category = GameCategory::Default,
                      .name = GameName::Singing_Choir,
                      .type = GameType::Casual});
    Camera* cam = Camera::main();
    if (!cam) {
        Debug::Log("SingingGameController: no main camera");
        return;
    }
    cam->orthographicSize = Fov;
    if (canvas) canvas->set_worldCamera(cam);
    TakeOverShellScreen(cam, "SingingGameController");
}

// The tick lasts as long as the sound on the controller's own source. Without a source, or with a
// length of 0, the fixed loop length stands in, so Update does not take a remainder by 0.
float SingingGameController::TickSeconds() const {
    return audioSource && audioSource->length() > 0 ? audioSource->length() : (float)AudioClips::kLoopSeconds;
}

void SingingGameController::Update() {
    if (!isOn) {
        t += Time::deltaTime();
        const float period = TickSeconds();
        // With a period of 4 seconds, t of 4.02 gives one tick and leaves 0.02; after a long
        // stall, t of 9.5 still gives one tick and leaves 1.5. isOn is true just while
        // PlayTheSound runs.
        if (t >= period) {
            isOn = true;
            PlayTheSound();
            isOn = false;
            // Keep the remainder: resetting to 0 would let the ticks slip a frame behind the loops each time.
            t = std::fmod(t, period);
        }
    }
    BackgroundTap();
}

void SingingGameController::PlayTheSound() {
    ++index;
    // A voice joining the choir takes the place of one already singing, so the loops stay sample for sample
    // together whatever the frame times were.
    int syncSamples = -1;
    // The first voice found playing serves as the clock. If none plays, -1 stays and the voices
    // started now begin together from 0.
    for (auto& b : _bodies)
        if (b && b->audioSource && b->audioSource->isPlaying()) {
            syncSamples = b->audioSource->timeSamples();
            break;
        }
    auto bodies = _bodies;  // starting a voice never changes the list, but a copy costs nothing here
    for (auto& b : bodies) {
        if (!b) continue;
        // Noted before the start, because EnabelTheSound leaves a playing voice alone and starts a
        // silent one from the top. Only the newly started voice is then moved to the common
        // position, say from 0 to sample 12000; moving the others would make them jump.
        bool wasPlaying = b->audioSource && b->audioSource->isPlaying();
        b->EnabelTheSound();
        if (!wasPlaying && syncSamples > 0 && b->audioSource && b->audioSource->isPlaying())
            b->audioSource->set_timeSamples(syncSamples);
    }
}

// Flips the sound of the other active characters rather than setting it. ResumeMusic is therefore
// the same pass again: a voice muted by the first call sounds again after the second.
void SingingGameController::PauseMusic(Character* ch) {
    for (auto& c : _character)
        if (c && c.get() != ch && c->isCharacterActive) c->SetTheSound();
}

void SingingGameController::ResumeMusic(Character* ch) { PauseMusic(ch); }

// Clears the mute and solo flags. Paused voices are not started here but at the next tick, when
// EnabelTheSound finds them unmuted.
void SingingGameController::ResetCharacters() {
    for (auto& c : _character) {
        if (!c || !c->isCharacterActive) continue;
        c->ResetTheSetting();
        c->Tint(c->DefaultColor);
    }
}

void SingingGameController::BackgroundTap() {
    if (!Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 p = cam->ScreenToWorldPoint(Input::mousePosition());
    // The ray from the camera meets the nearest collider first: the one standing closest to the camera.
    Collider2D* first = nullptr;
    for (Collider2D* c : Physics2D::OverlapPointAll({p.x, p.y}))
        if (!first || c->transform()->position().z < first->transform()->position().z) first = c;
    // Ignores a tap that meets no collider or whose nearest one is not the wall. Testing just the
    // nearest keeps a tap on something in front of the wall from opening the panels.
    if (!first || !first->CompareTag("wall")) return;
    for (auto& c : _character)
        if (c && c->isCharacterActive) c->SettingPanel();
}

// ---- characters ----

void Character::Start() {
    if (_panel) _panel->SetActive(false);
    index1 = 0;
    for (auto& go : musicBodies) {
        if (go)
            if (Body* b = go->GetComponent<Body>()) b->index = index1;
        // Counts empty slots too, so a body's index stays its position in musicBodies, the same
        // numbering _enableTheSound uses for the voice button's index.
        ++index1;
    }
}

void Character::SettingPanel() {
    if (!_panel) return;
    // Switching an open panel off and on makes its enabling run again; setting an active object
    // active would do nothing.
    if (_panel->activeSelf()) _panel->SetActive(false);
    _panel->SetActive(true);
}

void Character::Tint(Color32 c) {
    if (!currentBody) return;
    for (auto& r : currentBody->sp)
        if (r) r->color = c.ToColor();
}

void Character::SetTheSound() {
    if (!isCharacterActive) return;
    // Here true means muted: the flag makes EnableSound pause the voice and picks alphaColor for
    // the tint. Unmuting starts nothing at once; the voice returns at the next tick.
    isSoundOn = !isSoundOn;
    if (sound) sound->set_sprite(isSoundOn ? soundOff : soundOn);
    if (currentBody) currentBody->EnableSound();
    Tint(isSoundOn ? alphaColor : DefaultColor);
}

void Character::SetTheMusic() {
    if (!isCharacterActive) return;
    // True means this character sings alone. The others are flipped through the controller; its
    // own sound is not touched.
    isMusicOn = !isMusicOn;
    if (music) music->set_sprite(isMusicOn ? musicOff : musicOn);
    if (!SingingGameController::instance) return;
    if (isMusicOn)
        SingingGameController::instance->PauseMusic(this);
    else
        SingingGameController::instance->ResumeMusic(this);
}

void Character::ShowDefaultBody() {
    // Switching a costume off also takes its body out of the controller's list through OnDisable,
    // so the tick stops starting it.
    for (auto& b : musicBodies)
        if (b) b->SetActive(false);
    if (defaultBody) defaultBody->SetActive(true);
}

void Character::CancelTheMusic() {
    isCharacterActive = false;
    if (_panel) _panel->SetActive(false);
    if (_selectioBtn && _selectioBtn->isplaced) ShowDefaultBody();
    if (_selectioBtn) {
        _selectioBtn->isplaced = false;
        if (_selectioBtn->lockImg) _selectioBtn->lockImg->SetActive(false);
        _selectioBtn->CurrentCh = nullptr;
    }
    _selectioBtn = nullptr;
    saveBtn = nullptr;
    // isCharacterActive is already false here, so this skips the cancelled character and clears
    // the flags of the others.
    if (SingingGameController::instance) SingingGameController::instance->ResetCharacters();
}

void Character::ResetTheSetting() {
    isMusicOn = false;
    isSoundOn = false;
    if (sound) sound->set_sprite(soundOn);
    if (music) music->set_sprite(musicOn);
}

Routine Character::_enableTheSound() {
    if (defaultBody) defaultBody->SetActive(false);
    const int want = _selectioBtn ? _selectioBtn->index : -1;
    for (int i = 0; i < (int)musicBodies.size(); ++i) {
        auto& go = musicBodies[(size_t)i];
        if (!go || i == want) continue;
        go->SetActive(false);
    }
    if (want >= 0 && want < (int)musicBodies.size() && musicBodies[(size_t)want]) {
        musicBodies[(size_t)want]->SetActive(true);
        currentBody = musicBodies[(size_t)want]->GetComponent<Body>();
        // This pauses the voice if the character is muted. The singing starts later: enabling the
        // costume put its body on the controller's list, and the next tick starts it.
        if (currentBody) currentBody->EnableSound();
    } else {
        Debug::Log(Str("Character ", gameObject()->name(), ": no costume for voice ", want));
    }
    co_await Wait(0.2f);
    SettingPanel();
}

// ---- bodies ----

Body::Body() {
    OnMessage("SoundEventOnAnim", [] {});
}

void Body::Awake() {
    if (!isdefault) animator = GetComponent<Animator>();
}

void Body::OnEnable() {
    if (isdefault || !SingingGameController::instance) return;
    auto& list = SingingGameController::instance->_bodies;
    if (std::find(list.begin(), list.end(), Ref<Body>(this)) == list.end()) list.push_back(this);
}

void Body::OnDisable() {
    if (isdefault) return;
    if (animator) animator->SetFloat("move", -1);
    if (!SingingGameController::instance) return;
    auto& list = SingingGameController::instance->_bodies;
    std::erase_if(list, [this](const Ref<Body>& b) { return b.get() == this || !b; });
}

void Body::EnableSound() {
    // In spite of the name this can only pause. Starting is left to EnabelTheSound, which the tick
    // calls.
    if (character && character->isSoundOn && audioSource) audioSource->Pause();
}

void Body::EnabelTheSound() {
    if (!audioSource) return;
    if ((character && character->isSoundOn) || audioSource->isPlaying()) return;
    if (animator) animator->SetFloat("move", 1);
    audioSource->set_loop(true);
    audioSource->Stop();  // a paused voice starts again from the top, in step with the tick
    audioSource->Play();
}

// ---- voice buttons ----

bool SelectionBtn::IsUnLocked() {
    isUnlocked = MusicVoiceUnlocked(index);
    return isUnlocked;
}

void SelectionBtn::set_IsUnLocked(bool v) {
    isUnlocked = v;
    SetMusicVoiceUnlocked(index, v);
}

GameObject* SelectionBtn::Badge() const {
    Transform* t = transform();
    // The badge is found by its place, so it has to stay the second child.
    return t->childCount() > 1 ? t->GetChild(1)->gameObject() : nullptr;
}

void SelectionBtn::Awake() {
    if (btnImg) currentSp = btnImg->sprite();
}

void SelectionBtn::Start() {
    if (!isRewarded) set_IsUnLocked(true);
    if (GameObject* badge = Badge()) badge->SetActive(!IsUnLocked());
}

void SelectionBtn::OnPointerDown(PointerEventData&) {
    // A locked voice offers the ad and returns without setting isDown, so the release that follows
    // is ignored. The callback holds a Ref because the button may be gone when the ad ends.
    if (!IsUnLocked()) {
        UnlockOffer o;
        o.prefix = kMusicVoiceKey;
        o.index = index;
        Ref<SelectionBtn> self(this);
        o.reward = [self] {
            if (self) self->Onrewarded();
        };
        UnlockByRewardedAd(o);
        return;
    }
    isDown = true;
    // A placed voice is not dragged: pressing and releasing it takes it off the character, in
    // OnPointerUp.
    if (isplaced) return;
    if (!_selectedCh) {
        Debug::Log("SelectionBtn: no drag image set");
        return;
    }
    if (selected_img) {
        selected_img->set_enabled(true);
        selected_img->sprite = currentSp;
    }
    if (col) col->set_enabled(true);
    if (btnImg) btnImg->gameObject()->SetActive(false);
    // A new drag starts clear of whatever the last one was over.
    _selectedCh->isHitted = false;
    _selectedCh->selectedCharacter = nullptr;
    _selectedCh->transform()->set_position(SelectedCharacter::PointerOnField());
    _selectedCh->gameObject()->SetActive(true);
}

void SelectionBtn::Release() {
    isplaced = false;
    if (lockImg) lockImg->SetActive(false);
    CurrentCh = nullptr;
}

void SelectionBtn::OnPointerUp(PointerEventData&) {
    if (!isDown) return;
    if (btnImg) btnImg->gameObject()->SetActive(true);
    // Read before the drag fields are cleared below. Null means the drop met no character; an
    // unplaced voice then just gets its button picture back.
    Character* over = _selectedCh && _selectedCh->isHitted ? _selectedCh->selectedCharacter.get() : nullptr;
    if (isplaced) {
        if (Character* ch = CurrentCh.get()) {
            if (ch->_panel) ch->_panel->SetActive(false);
            ch->ShowDefaultBody();
            ch->isCharacterActive = false;
            ch->saveBtn = nullptr;
            ch->_selectioBtn = nullptr;
        }
        Release();
    } else if (over) {
        CurrentCh = over;
        over->_selectioBtn = this;
        // If the character had another voice, that voice's button is freed so it can be dragged
        // again. This must come before saveBtn is overwritten.
        if (over->saveBtn && over->saveBtn.get() != this) over->saveBtn->Release();
        isplaced = true;
        over->isCharacterActive = true;
        if (lockImg) lockImg->SetActive(true);
        over->StartCoroutine(over->_enableTheSound());
        over->saveBtn = this;
    }
    if (_selectedCh) {
        if (selected_img) selected_img->set_enabled(false);
        if (col) col->set_enabled(false);
        _selectedCh->selectedCharacter = nullptr;
        // The trigger's exit clears this too, but a drop must never act on the last drag's character.
        _selectedCh->isHitted = false;
    }
    if (SingingGameController::instance) SingingGameController::instance->ResetCharacters();
    isDown = false;
}

void SelectionBtn::Onrewarded() {
    set_IsUnLocked(true);
    if (GameObject* badge = Badge()) badge->SetActive(false);
}

void SelectionBtn::ResetTheAudio() {
    isplaced = false;
    if (lockImg) lockImg->SetActive(false);
}

// ---- drag image ----

Vector3 SelectedCharacter::PointerOnField() {
    Camera* cam = Camera::main();
    if (!cam) return {};
    Vector3 p = cam->ScreenToWorldPoint(Input::mousePosition());
    return {p.x, p.y, 0};
}

void SelectedCharacter::Update() { transform()->set_position(PointerOnField()); }

void SelectedCharacter::OnTriggerStay2D(Collider2D* other) {
    if (!other || !other->CompareTag("Default Body")) return;
    Body* b = other->GetComponent<Body>();
    if (!b || !b->character) return;
    // Set again on each call while the two touch. If the drag leaves one character while still
    // over another, the exit clears the flag and the next call here restores it.
    isHitted = true;
    selectedCharacter = b->character;
}

void SelectedCharacter::OnTriggerExit2D(Collider2D* other) {
    // selectedCharacter may keep its old value, since OnPointerUp reads it only while isHitted is
    // true.
    if (other && other->CompareTag("Default Body")) isHitted = false;
}

void canvas::SetInActiveSelf() { gameObject()->SetActive(false); }

}  // namespace singing_choir
