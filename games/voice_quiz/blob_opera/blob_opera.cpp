// Blob opera: the controller's loop tick and voice clock, the slots with their panels, mutes and solos,
// the singers, the voice buttons with the drag image and its probe, and the spring bones.
#include "games/voice_quiz/blob_opera/blob_opera.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "services/am_analytics.h"
#include "shell/helpers.h"
#include "shell/music_voices.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace blob_opera {

namespace {
// Asks the manager on each call, so a changed sound setting counts from the next use.
bool SoundOn() { return GameManager::Instance().SoundOn(); }
}  // namespace

// ---- controller ----
Ref<BlobOperaGameController> BlobOperaGameController::instance;

// Slots, singers and buttons find the controller through this static reference. They test it
// first, because it is empty before Awake and after OnDestroy.
void BlobOperaGameController::Awake() { instance = this; }

void BlobOperaGameController::OnDestroy() {
    // A newer controller may already have put itself here, and the old one must not wipe that out.
    if (instance.get() == this) instance = nullptr;
    // The quality level is the toy's own; the games after it get theirs back.
    if (savedQuality_ >= 0) QualitySettings::SetQualityLevel(savedQuality_);
}

// Enters the game in endless mode and reads what the clocks need. The old quality level has to be
// read before it is set to 1, or OnDestroy would restore the wrong one.
void BlobOperaGameController::Start() {
    StartEndlessMode({.requireInThisLevel = true,
                      .disableMenuMusic = true,
                      .category = GameCategory::Default,
                      .name = GameName::Blob_Opera,
                      .type = GameType::Casual});
    TakeOverShellScreen(cam.get(), "BlobOperaGameController");
    savedQuality_ = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(1);
    if (!MusicVoices().empty())
        if (auto clip = AudioClips::Get(MusicVoices().front().clip)) loopSeconds_ = clip->length();
}

// A press anywhere brings back the panels of occupied slots. The two clocks then run
// independently: one refreshes volumes and mouths, the other starts waiting voices.
void BlobOperaGameController::Update() {
    if (Input::GetMouseButtonDown(0)) EnableAll();
    CheckTheTimer();
    StepLoopClock();
}

// Shows the panels of occupied slots again and restarts their countdown to hiding.
void BlobOperaGameController::EnableAll() {
    for (auto& g : ch_group)
        if (g && g->isPlaying) g->EnableThePanel();
}

// CharacterGroup::UnmuteAll already covers every slot, so one occupied slot is enough to clear all
// mutes. With none occupied nothing is changed.
void BlobOperaGameController::UnmuteAll() {
    for (auto& g : ch_group)
        if (g && g->isPlaying) {
            g->UnmuteAll();
            g->EnableThePanel();
        }
}

// Every 3.3 seconds, while voices loop, the lead slot is faded to full volume and the others to
// 0.7. This also brings up a voice that joined later, and restarts mouths that have stopped.
void BlobOperaGameController::CheckTheTimer() {
    if (!isLoopSound) return;
    _time -= Time::deltaTime();
    if (_time > 0) return;
    _time = 3.3f;
    for (auto& g : ch_group) {
        if (!g || !g->isPlaying || !g->currentCharacter) continue;
        // The fade runs on the slot and the mouth on the singer, so switching a singer off doesn't
        // stop its slot's fade.
        g->StartCoroutine(g->_SoundChange(true, g == _chGroup ? 1.f : 0.7f));
        g->currentCharacter->StartCoroutine(g->currentCharacter->ToMove());
    }
}

// Starts a voice so that it stays in time with the others. The first one plays at once; a later
// one is queued until StepLoopClock reaches the turn of the loop.
void BlobOperaGameController::JoinInStep(BlobCharacter* singer) {
    if (!singer || !singer->audiosource) return;
    bool anyPlaying = false;
    for (auto& g : ch_group)
        if (g && g->currentCharacter && g->currentCharacter.get() != singer &&
            g->currentCharacter->audiosource && g->currentCharacter->audiosource->isPlaying())
            anyPlaying = true;
    if (!anyPlaying) {
        // The first voice sets the beat: the loops turn with it from here.
        loopClock_ = 0;
        singer->audiosource->set_loop(true);
        singer->audiosource->Play();
        return;
    }
    // Choosing the same voice twice before the loop turns must not queue it twice.
    if (std::find(waiting_.begin(), waiting_.end(), Ref<BlobCharacter>(singer)) == waiting_.end())
        waiting_.push_back(singer);
}

// Counts out the length of one loop and starts the queued voices when it turns. The length comes
// from the first voice's clip, so the clips need to be equally long to stay together.
void BlobOperaGameController::StepLoopClock() {
    loopClock_ += Time::deltaTime();
    if (loopClock_ < loopSeconds_) return;
    // Keeping the remainder stops small errors from adding up: with a loop of 8 seconds, a clock
    // at 8.02 goes on from 0.02. The length must be above zero for fmod to give a usable result.
    loopClock_ = std::fmod(loopClock_, loopSeconds_);
    if (waiting_.empty()) return;
    int at = -1;
    // The clock moves in frames, so the exact place is taken from a voice that is already
    // sounding. If none is, at stays -1 and the new voices start from their beginning.
    for (auto& g : ch_group)
        if (g && g->currentCharacter && g->currentCharacter->audiosource &&
            g->currentCharacter->audiosource->isPlaying()) {
            at = g->currentCharacter->audiosource->timeSamples();
            break;
        }
    for (auto& s : waiting_) {
        // A singer may have been destroyed or switched off while it waited. It is passed over here
        // and dropped from the queue with the rest.
        if (!s || !s->audiosource || !s->isActiveAndEnabled()) continue;
        s->audiosource->set_loop(true);
        s->audiosource->Play();
        if (at > 0) s->audiosource->set_timeSamples(at);
        s->StartCoroutine(s->ToMove());  // it sings: its mouth moves from now on
    }
    waiting_.clear();
}

// ---- slots ----

void CharacterGroup::Update() {
    // Counts down to hiding the panel. The flag is cleared before the fade begins, so the fade is
    // started once and not again on the next frames.
    if (!isPanelEnable || totalTime <= 0) return;
    totalTime -= Time::deltaTime();
    if (totalTime > 0) return;
    isPanelEnable = false;
    totalTime = 0;
    FadePanel(0, 0.05f, true);
}

// Moves the panel's opacity to a value and can switch the panel off at the end. A null canvas
// makes it do nothing.
void CharacterGroup::FadePanel(float to, float seconds, bool hideAtEnd) {
    CanvasGroup* g = _canvas.get();
    if (!g) return;
    // A fade still running is stopped first. Otherwise an old fade-out could finish later and
    // switch off a panel that has just been shown again.
    DOTween::Kill(g);
    // The tween may outlive the panel, so its callbacks hold a reference they can test.
    Ref<CanvasGroup> ref(g);
    Tween tw = DOTween::To([ref] { return ref ? ref->alpha() : 0.f; },
                           [ref](float a) {
                               if (ref) ref->set_alpha(a);
                           },
                           to, seconds)
                   .SetTarget(g);
    if (hideAtEnd)
        tw.OnComplete([ref] {
            if (ref) ref->gameObject()->SetActive(false);
        });
}

// The object must be active before the fade can be seen. The 3.5 seconds include the 0.3 of fading
// in, and calling this again restarts them.
void CharacterGroup::EnableThePanel() {
    if (!_canvas) return;
    _canvas->gameObject()->SetActive(true);
    FadePanel(1, 0.3f, false);
    totalTime = 3.5f;
    isPanelEnable = true;
}

// Puts the singer for a voice into this slot. The previous one is silenced first, even when the
// index turns out to have no singer and the slot is left as it was.
void CharacterGroup::SelectTheCh(int index) {
    if (currentCharacter && currentCharacter->audiosource && SoundOn())
        currentCharacter->audiosource->set_volume(0);
    if (index < 0 || index >= (int)ch.size() || !ch[(size_t)index]) {
        Debug::Log(Str("CharacterGroup ", gameObject()->name(), ": no singer for voice ", index));
        return;
    }
    for (int i = 0; i < (int)ch.size(); ++i)
        if (ch[(size_t)i] && i != index) ch[(size_t)i]->SetActive(false);
    // ch holds the objects and _ch their singer components under the same index, so the two lists
    // must be kept parallel.
    BlobCharacter* singer = index < (int)_ch.size() ? _ch[(size_t)index].get() : nullptr;
    currentCharacter = singer;
    // The singer is switched on before it joins, because sound and coroutines need an active
    // object.
    ch[(size_t)index]->SetActive(true);
    auto* game = BlobOperaGameController::instance.get();
    if (singer && game) game->JoinInStep(singer);
    // This is the first voice since the slots were last empty. It starts the shared timer, moves
    // its mouth and fades in at once, while later voices get this from the two clocks.
    if (singer && game && !game->isLoopSound) {
        game->isLoopSound = true;
        singer->StartCoroutine(singer->ToMove());
        StartCoroutine(_SoundChange(true, 1));
    }
    if (idle_Ch) idle_Ch->SetActive(false);
    EnableThePanel();
}

// Fades the slot's singer to volume f, or to silence when b is false. Fading in takes 1 second;
// fading out runs 2.5 times as fast and takes 0.4.
Routine CharacterGroup::_SoundChange(bool b, float f) {
    // The singer is picked at the start, so the fade stays with it even if the slot changes hands
    // meanwhile.
    Ref<BlobCharacter> singer = currentCharacter;
    AudioSource* src = singer ? singer->audiosource.get() : nullptr;
    if (!src) co_return;
    Ref<AudioSource> s(src);
    t = 0;
    st = src->volume();
    const float target = b ? f : 0;
    const float rate = b ? 1 : 2.5f;
    while (true) {
        t += rate * Time::deltaTime();
        // The source may have been destroyed between two frames, so it is tested again after each
        // wait.
        if (!s) co_return;
        // Blends from the starting volume to the target: from 0.2 to 1, halfway through, gives
        // 0.6. The clamp keeps a long last frame from overshooting.
        s->set_volume(st + Mathf::Clamp01(t) * (target - st));
        if (t >= 1) co_return;
        co_await NextFrame();
    }
}

// Closes the mouth and starts the fade and the delayed reset together. The fade takes 0.4 seconds
// and the reset waits 1, so the sound is gone before the singer is switched off.
void CharacterGroup::BackToIdle() {
    if (currentCharacter) currentCharacter->BackToIdle();
    StartCoroutine(_SoundChange(false, 0));
    StartCoroutine(Reset());
}

Routine CharacterGroup::Reset() {
    co_await Wait(1);
    // A voice dropped here within that second keeps the slot: the late reset must not take it off again.
    if (isPlaying) co_return;
    isPlaying = false;
    isPanelEnable = false;
    totalTime = 0;
    FadePanel(0, 0.01f, true);
    if (_canvas) _canvas->gameObject()->SetActive(false);
    // Switching the singers off also mutes them through their OnDisable.
    for (auto& c : ch)
        if (c) c->SetActive(false);
    if (idle_Ch) idle_Ch->SetActive(true);
}

void CharacterGroup::SetImages(bool soundOn, bool musicOn) {
    if (soundImg) soundImg->set_sprite(soundOn ? sound_spOn : sound_spOff);
    if (musicImg) musicImg->set_sprite(musicOn ? music_spOn : music_spOff);
}

// Clears mutes and solos in every slot, including singers that aren't on stage, so none comes back
// muted in look.
void CharacterGroup::UnmuteAll() {
    auto* game = BlobOperaGameController::instance.get();
    if (!game) return;
    for (auto& g : game->ch_group) {
        if (!g) continue;
        g->isMuteCurrent = false;
        g->isotherMute = false;
        // The sprites are this slot's, as the panels share one look.
        if (g->soundImg) g->soundImg->set_sprite(sound_spOn);
        if (g->musicImg) g->musicImg->set_sprite(music_spOn);
        for (auto& c : g->_ch) {
            if (!c) continue;
            if (c->audiosource) c->audiosource->set_mute(false);
            c->MaterialChange(false);
        }
    }
}

// Unlike UnmuteAll, this touches just the singer on stage in each slot, and turns sound back on
// only if the sound setting allows it.
void CharacterGroup::UumuteOthers() {
    auto* game = BlobOperaGameController::instance.get();
    if (!game) return;
    for (auto& g : game->ch_group) {
        if (!g) continue;
        g->isMuteCurrent = false;
        g->isotherMute = false;
        if (g->soundImg) g->soundImg->set_sprite(sound_spOn);
        if (g->musicImg) g->musicImg->set_sprite(music_spOn);
        if (g->currentCharacter) {
            if (SoundOn() && g->currentCharacter->audiosource)
                g->currentCharacter->audiosource->set_mute(false);
            g->currentCharacter->MaterialChange(false);
        }
    }
}

// Switches this slot's own mute. The flag, the material and the icon change even when the sound
// setting is off, so the look keeps following the button.
void CharacterGroup::Mute() {
    if (!currentCharacter) return;
    AudioSource* src = currentCharacter->audiosource.get();
    if (isMuteCurrent) {
        isMuteCurrent = false;
        if (src) src->set_mute(false);
        currentCharacter->MaterialChange(false);
        if (soundImg) soundImg->set_sprite(sound_spOn);
    } else {
        isMuteCurrent = true;
        if (src && SoundOn()) src->set_mute(true);
        currentCharacter->MaterialChange(true);
        if (soundImg) soundImg->set_sprite(sound_spOff);
    }
    if (BlobOperaGameController::instance) BlobOperaGameController::instance->EnableAll();
}

// Switches solo for this slot: a first press silences the other singing slots, a second brings
// them back.
void CharacterGroup::MuteOtherByMusic() {
    auto* game = BlobOperaGameController::instance.get();
    Debug::Log(Str("UnMute", isotherMute ? "True" : "False"));
    if (!game) return;
    if (isotherMute) {
        isotherMute = false;
        for (auto& g : game->ch_group) {
            if (!g || !g->sings()) continue;
            if (g->currentCharacter->audiosource) g->currentCharacter->audiosource->set_mute(false);
            g->currentCharacter->MaterialChange(false);
            g->SetImages(true, true);
        }
        UnmuteAll();
    } else {
        // Earlier mutes and solos are cleared first, so that one slot at most is solo. This also
        // clears isotherMute here, so the flag has to be set after the call.
        UumuteOthers();
        isotherMute = true;
        // The solo slot becomes the lead, which gives it full volume at the next timer turn.
        game->_chGroup = this;
        for (auto& g : game->ch_group) {
            if (!g || g.get() == this || !g->sings()) continue;
            // The others count as muted by themselves, so pressing Mute on one of them lets it
            // sing again during the solo.
            g->isMuteCurrent = true;
            if (g->currentCharacter->audiosource) g->currentCharacter->audiosource->set_mute(true);
            g->currentCharacter->MaterialChange(true);
            if (g->soundImg) g->soundImg->set_sprite(sound_spOff);
        }
        if (isPlaying && musicImg) musicImg->set_sprite(music_spOff);
    }
    game->EnableAll();
}

// Sets the flag alone; sound, material and icon stay as they are.
void CharacterGroup::MuteByOther() { isMuteCurrent = true; }

void CharacterGroup::CheckTheMute(bool b) {
    auto* game = BlobOperaGameController::instance.get();
    if (!game) return;
    if (!b) {
        if (currentCharacter && currentCharacter->audiosource && SoundOn())
            currentCharacter->audiosource->set_volume(0.5f);
        return;
    }
    const bool lead = game->_chGroup.get() == this;
    for (auto& g : game->ch_group) {
        // Empty and muted slots are skipped before the counter moves, so they don't use up a place
        // in it.
        if (!g || !g->sings() || g->isMuteCurrent || !g->currentCharacter->audiosource || !SoundOn())
            continue;
        float v;
        if (lead) {
            v = checkIndex == 0 ? 1.f : 0.3f;
            ++checkIndex;
        } else {
            v = g == game->_chGroup ? 1.f : 0.5f;
        }
        g->currentCharacter->audiosource->set_volume(v);
    }
    // The counter is a member and would otherwise carry over into the next call.
    checkIndex = 0;
}

// An occupied slot gets a drop area 2.53 times as tall; an empty one returns to normal size.
void CharacterGroup::CheckTheCollider(bool b) {
    if (col) col->set_localScale(b ? Vector3{1, 2.53f, 1} : Vector3{1, 1, 1});
}

// Empties the slot from its panel. The button does the real work through CloseOn, which also
// clears _selBtn and isPlaying, so the name has to be logged before that call.
void CharacterGroup::CloseAll() {
    if (!_selBtn || !isPlaying) return;
    Debug::Log(Str("CloseAll ", _selBtn->gameObject()->name()));
    _selBtn->CloseOn();
    if (BlobOperaGameController::instance) BlobOperaGameController::instance->UnmuteAll();
    if (!_canvas) return;
    // Ends any fade still running on this panel, so that it can't compete with the quick fade-out
    // below.
    DOTween::Kill(_canvas.get());
    Ref<CharacterGroup> self(this);
    Ref<CanvasGroup> ref = _canvas;
    DOTween::To([ref] { return ref ? ref->alpha() : 0.f; },
                [ref](float a) {
                    if (ref) ref->set_alpha(a);
                },
                0.f, 0.05f)
        .SetTarget(_canvas.get())
        .OnComplete([self] {
            if (!self) return;
            self->isPanelEnable = false;
            self->totalTime = 0;
            if (self->_canvas) self->_canvas->gameObject()->SetActive(false);
        });
}

// ---- singers ----

BlobCharacter::BlobCharacter() {
    // These messages need no action, but having a handler means they are received.
    OnMessage("CallTheEnd", [] {});
    OnMessage("Sound", [] {});
}

// Mute follows whether the singer is switched on, so a singer returning to the stage starts
// audible even if it left muted.
void BlobCharacter::OnEnable() {
    if (audiosource) audiosource->set_mute(false);
}

void BlobCharacter::OnDisable() {
    if (audiosource) audiosource->set_mute(true);
}

// Starts the mouth after a short wait. The timer calls this again every 3.3 seconds, and the test
// leaves a mouth that is already moving alone.
Routine BlobCharacter::ToMove() {
    co_await Wait(0.01f);
    Debug::Log("Animation finished!");
    if (animator && !animator->GetBool("Move")) animator->SetBool("Move", true);
}

void BlobCharacter::BackToIdle() {
    if (animator && animator->GetBool("Move")) animator->SetBool("Move", false);
}

// Both material slots take the shared muted look, or return to the normal pair. A singer's own m2
// and m3 come before those of its slot.
void BlobCharacter::MaterialChange(bool b) {
    if (!skinnedMeshRenderer || !characterGroup) return;
    CharacterGroup* g = characterGroup.get();
    if (b)
        skinnedMeshRenderer->set_materials({g->m1, g->m1});
    else
        skinnedMeshRenderer->set_materials({m2 ? m2 : g->m2, m3 ? m3 : g->m3});
}

// ---- voice buttons ----

bool BlobSelectionBtns::IsUnLocked() {
    // Reads the stored state on each call, so an unlock made elsewhere is noticed; the field is
    // just a copy of the last answer.
    isUnlocked = MusicVoiceUnlocked(index);
    return isUnlocked;
}

void BlobSelectionBtns::set_IsUnLocked(bool v) {
    isUnlocked = v;
    SetMusicVoiceUnlocked(index, v);
}

// Voices that need no reward are stored as unlocked first, so the line after it hides their ad
// badge.
void BlobSelectionBtns::Start() {
    if (!isRewarded) set_IsUnLocked(true);
    if (_adImg) _adImg->SetActive(!IsUnLocked());
    if (lockImg) lockImg->SetActive(false);
}

// Hides the picture and blocks presses but leaves the object active, so the button can still get
// the release that ends its drag.
void BlobSelectionBtns::ShowButton(bool on) {
    if (!btn) return;
    if (Graphic* g = btn->targetGraphic()) g->set_enabled(on);
    btn->set_interactable(on);
}

// A locked voice leads to the unlock offer, a placed one just notes the press, and a free one
// starts a drag. OnPointerUp decides the outcome of the last two.
void BlobSelectionBtns::OnPointerDown(PointerEventData&) {
    auto* game = BlobOperaGameController::instance.get();
    if (!IsUnLocked()) {
        try {
            UnlockOffer o;
            o.prefix = kMusicVoiceKey;
            o.index = index;
            // The reward can arrive much later, when this button may no longer exist.
            Ref<BlobSelectionBtns> self(this);
            o.reward = [self] {
                if (self) self->Onrewarded();
            };
            UnlockByRewardedAd(o);
            if (AMAnalytics::inst) AMAnalytics::inst->ReportEvent("RewardedEvents", "OnItemSelection");
        } catch (...) {
        }
        return;
    }
    // The voice is on stage already. No drag starts, and releasing the button takes the singer
    // off.
    if (isPlaced) {
        isDown = true;
        return;
    }
    // The flag is shared by all buttons, so a second finger can't start another drag with the one
    // drag image.
    if (!game || game->isDragging) return;
    game->isDragging = true;
    game->EnableAll();
    if (isDown) return;
    if (!_selImg) {
        Debug::Log("BlobSelectionBtns: no drag image set");
        return;
    }
    ShowButton(false);
    SelectedImage* img = _selImg.get();
    Camera* main = Camera::main();
    // The image is moved to the pointer before it is switched on, so it doesn't flash up where the
    // last drag ended.
    img->transform()->set_position(img->PointerAt(main ? main : img->cam.get()));
    if (img->spriteRenderer) {
        img->spriteRenderer->sprite = selSp;
        img->spriteRenderer->set_enabled(true);
    }
    // A new drag starts clear of the slot the last one ended on.
    if (img->_selected) img->_selected->_characterGroup = nullptr;
    img->gameObject()->SetActive(true);
    isDown = true;
    // The probe reports a slot only while the image is moving and knows its button, so a drag
    // needs both values.
    img->ismoving = true;
    img->_selbt = this;
}

// Takes the voice off its slot. BackToIdle starts a reset that looks at isPlaying a second later,
// so the flag must be cleared here for the slot to be emptied.
void BlobSelectionBtns::Remove() {
    isPlaced = false;
    if (lockImg) lockImg->SetActive(false);
    if (CharacterGroup* g = _chGroup.get()) {
        g->BackToIdle();
        g->_selBtn = nullptr;
        g->isPlaying = false;
        g->CheckTheCollider(false);
    }
    _chGroup = nullptr;
    // This comes after isPlaying is cleared, so that the slot just emptied can't be chosen as
    // lead.
    SetThePriority();
}

// Ends a press in one of three ways: a drag outside the slots is cancelled, a drag over a slot
// places the voice, and a press on a placed voice removes it.
void BlobSelectionBtns::OnPointerUp(PointerEventData&) {
    if (!isDown) return;
    isDown = false;
    auto* game = BlobOperaGameController::instance.get();
    if (game) game->isDragging = false;
    SelectedImage* img = _selImg.get();
    CharacterGroup* over = img && img->_selected ? img->_selected->_characterGroup.get() : nullptr;
    // True only if the image is being dragged for this very button, which tells a drag from a
    // press on a placed voice.
    const bool following = img && img->ismoving && img->_selbt.get() == this;
    if (!isPlaced || (following && !over)) {
        // Dropped outside every slot: only the button comes back.
        isPlaced = false;
        if (img) img->Stop();
        ShowButton(true);
        return;
    }
    if (following) {
        ShowButton(true);
        if (lockImg) lockImg->SetActive(true);
        img->ismoving = false;
        if (img->spriteRenderer) img->spriteRenderer->set_enabled(false);
        img->_selbt = nullptr;
        img->gameObject()->SetActive(false);
        // A slot this button held before is released before the new one is taken.
        if (_chGroup) _chGroup->isPlaying = false;
        _chGroup = over;
        over->SelectTheCh(index);
        over->CheckTheCollider(true);
        // The slot belonged to another voice. That button gives it up without Remove, since Remove
        // would send the slot to idle while the new singer starts.
        if (BlobSelectionBtns* other = over->_selBtn.get(); other && other != this) {
            other->isPlaced = false;
            if (other->lockImg) other->lockImg->SetActive(false);
            other->_chGroup = nullptr;
        }
        // Set before a pending reset can wake, which makes that reset leave the slot alone.
        over->isPlaying = true;
        over->_selBtn = this;
        if (game) game->_chGroup = over;
    } else {
        Remove();
    }
    if (game) game->UnmuteAll();
}

void BlobSelectionBtns::Onrewarded() {
    set_IsUnLocked(true);
    if (_adImg) _adImg->SetActive(false);
}

// Makes the first occupied slot the lead and gives it full volume. With none left, the loop stops
// and the timer is refilled, so the next voice counts as a first one again.
void BlobSelectionBtns::SetThePriority() {
    auto* game = BlobOperaGameController::instance.get();
    if (!game) return;
    for (auto& g : game->ch_group)
        if (g && g->isPlaying) {
            game->_chGroup = g;
            if (g->currentCharacter && g->currentCharacter->audiosource)
                g->currentCharacter->audiosource->set_volume(1);
            return;
        }
    game->_chGroup = nullptr;
    game->isLoopSound = false;
    game->_time = 3.3f;
}

// The way in from a slot's panel; a voice that isn't placed is ignored.
void BlobSelectionBtns::CloseOn() {
    if (!isPlaced) return;
    Remove();
    if (BlobOperaGameController::instance) BlobOperaGameController::instance->UnmuteAll();
}

// ---- drag image and probe ----

Vector3 SelectedImage::PointerAt(Camera* c) const {
    if (!c) return transform()->position();
    const Vector3 here = transform()->position();
    // A screen point needs a depth to become a world point. With the camera at z -10 and the image
    // at 2 it is 12, which assumes a view along z. The image's own z is then kept.
    const float depth = std::fabs(c->transform()->position().z - here.z);
    Vector3 m = Input::mousePosition();
    Vector3 p = c->ScreenToWorldPoint({m.x, m.y, depth});
    return {p.x, p.y, here.z};
}

void SelectedImage::Update() {
    if (!ismoving) return;
    transform()->set_position(PointerAt(cam.get()));
    if (spriteRenderer) spriteRenderer->set_enabled(true);
}

// Cancels the drag and leaves the image ready for the next one.
void SelectedImage::Stop() {
    ismoving = false;
    if (spriteRenderer) spriteRenderer->set_enabled(false);
    _selbt = nullptr;
    gameObject()->SetActive(false);
}

// _selBtn is the drag image here, not a button. Its button is returned only during a drag, so
// contacts at other times have no effect.
BlobSelectionBtns* ChildOfSelectionBtn::Dragged() const {
    if (!_selBtn || !_selBtn->ismoving) return nullptr;
    return _selBtn->_selbt.get();
}

// Entering and staying do the same, so a slot is noticed at the first contact.
void ChildOfSelectionBtn::OnTriggerEnter(Collider* other) { OnTriggerStay(other); }

// Repeating this while the contact lasts matters when moving straight between two slots: leaving
// the first clears the choice after the second was entered, and the next call sets it again.
void ChildOfSelectionBtn::OnTriggerStay(Collider* other) {
    BlobSelectionBtns* b = Dragged();
    if (!b || !other || !other->CompareTag("P_1")) return;
    CharacterGroup* g = other->GetComponentInParent<CharacterGroup>();
    if (!g) return;
    _characterGroup = g;
    // During a drag this means the image is over a slot; the voice is placed for good on release.
    b->isPlaced = true;
}

void ChildOfSelectionBtn::OnTriggerExit(Collider* other) {
    if (!other || !other->CompareTag("P_1")) return;
    if (BlobSelectionBtns* b = Dragged(); b && _characterGroup) b->isPlaced = false;
    _characterGroup = nullptr;
}

// ---- spring bones ----

void JellyBone::OnEnable() {
    // The current pose must be stored before the reset, which writes it back to the bone.
    Cache();
    ResetJellyImmediate();
}

// Removes the spring's offset, so a bone that is switched off isn't left bent.
void JellyBone::OnDisable() {
    transform()->set_localPosition(_restPos);
    transform()->set_localRotation(_restRot);
}

void JellyBone::Cache() {
    _restPos = transform()->localPosition();
    _restRot = transform()->localRotation();
}

// Clears offset and speed together; keeping the speed would set the bone swinging again.
void JellyBone::ResetJellyImmediate() {
    _posState = _posVel = _rotState = _rotVel = {};
    transform()->set_localPosition(_restPos);
    transform()->set_localRotation(_restRot);
}

// Adds speed, not distance, so the bone swings out over the next frames. The angle acts around the
// x axis alone.
void JellyBone::Nudge(Vector3 localImpulse, float angleImpulse) {
    _posVel += localImpulse;
    if (angleImpulse != 0) _rotVel.x += angleImpulse;
}

// Runs after the frame's updates, reads the bone's pose and lays the spring's offset over it.
// Position and rotation are separate springs with the same stiffness and damping.
void JellyBone::LateUpdate() {
    Transform* tr = transform();
    const Vector3 p = tr->localPosition();
    const Quaternion q = tr->localRotation();
    // The lower limit keeps the step above zero, even when time stands still.
    const float dt = std::max(Time::deltaTime(), 0.0001f);
    const float k = std::max(stiffness, 0.001f);
    // At damping 1 the spring settles without swinging, because 2 * sqrt(k) is the critical value.
    // A stiffness of 100 with damping 0.5 gives 10.
    const float c = 2 * std::sqrt(k) * Mathf::Clamp(damping, 0.f, 1.f);
    Vector3 outPos = p;
    Quaternion outRot = q;
    if (posJelly && weight > 0) {
        Vector3 v = _posVel + localGravity * dt;
        // Speed is updated first and the offset then uses the new speed, which keeps a spring
        // steadier. With offset 1, no speed, no gravity, stiffness 100 and a step of 0.01, speed
        // becomes -1 and the offset 0.99.
        v += (_posState * -k - v * c) * dt;
        _posState += v * dt;
        _posVel = v;
        const float len = _posState.magnitude();
        // Shortens the offset to its limit but keeps its direction; the speed is left unchanged.
        if (len > maxOffset) _posState = len <= 0.00001f ? Vector3{} : _posState * (maxOffset / len);
        outPos = p + _posState * Mathf::Clamp01(weight);
    }
    if (rotJelly && weight > 0) {
        _rotVel += (_rotState * -k - _rotVel * c) * dt;
        _rotState += _rotVel * dt;
        const float len = _rotState.magnitude();
        // The same limit for the angle, with a floor under the divisor so that it can't be zero.
        if (len > maxAngle) _rotState = _rotState * (maxAngle / std::max(len, 0.0001f));
        outRot = Quaternion::Slerp(q, q * Quaternion::Euler(_rotState), weight);
    }
    // Stores the pose as it was read, without this frame's offset, for OnDisable to put back.
    _restPos = p;
    _restRot = q;
    tr->set_localPosition(outPos);
    tr->set_localRotation(outRot);
}

}  // namespace blob_opera
