// Lips stretch: the controller's sounds, the handle with its zones, stretch and spring-back, the lip parts
// that follow it, the zone pictures and the wobble and ripple effects.
#include "games/voice_quiz/lips_stretch/lips_stretch.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace lips_stretch {

namespace {
// Turns one finger's drag on the handle into sound, pictures and deformation. The handle's height
// gives a stretch from 0 to 1, and DragOnXZ derives from it the volume, the wobble, the backdrop
// and a zone index. Holding still long enough in a new zone swaps the looping sound and the
// picture; a longer drag also pulls the lip parts down one after another. Letting go stops the
// sounds, springs everything back and brings the tutorial up again. The handle and lip parts reach
// the controller through its static instance, which is why they check it for null.
constexpr float kLowest = -3.94f;

// Fades a widget's alpha; the tween dies with the widget.
Tween FadeImage(Image* img, float to, float seconds) {
    Ref<Image> ref(img);
    // The tween reads the image through a checked handle, since it may still run when the image is
    // destroyed. Making the image its target is what lets DOTween::Kill find this fade later.
    return DOTween::To([ref] { return ref ? ref->color().a : 0.f; },
                       [ref](float a) {
                           if (ref) ref->set_color(ref->color().WithAlpha(a));
                       },
                       to, seconds)
        .SetTarget(img);
}
}  // namespace

// ---- controller ----
Ref<LipsStretchController> LipsStretchController::instance;

void LipsStretchController::Awake() { instance = this; }

void LipsStretchController::OnDestroy() {
    // Clears the handle only if it still points here, so a controller that has since taken over
    // keeps its place.
    if (instance.get() == this) instance = nullptr;
    // The frame rate and quality are the toy's own; the games after it get theirs back.
    if (savedQuality_ >= 0) {
        // These values come from Start; a negative saved quality skips the restore.
        Application::set_targetFrameRate(savedFrameRate_);
        QualitySettings::SetQualityLevel(savedQuality_);
    }
}

void LipsStretchController::Start() {
    // Both settings are read before they are changed below, since OnDestroy hands these values
    // back.
    savedFrameRate_ = Application::targetFrameRate();
    savedQuality_ = QualitySettings::GetQualityLevel();
    Application::set_targetFrameRate(60);
    for (auto& c : canvas)
        if (c && cam) c->set_worldCamera(cam.get());
    StartEndlessMode({.requireInThisLevel = true,
                      .disableMenuMusic = true,
                      .category = GameCategory::Default,
                      .name = GameName::Lips_Stretch,
                      .type = GameType::Casual});
    TakeOverShellScreen(cam.get(), "LipsStretchController");
    QualitySettings::SetQualityLevel(1);
}

AudioSource* LipsStretchController::NextSource() {
    if (current_audiosource.empty()) return nullptr;
    // Wraps first, so an index left over from a longer list cannot run past the end. With three
    // sources and index 2, this returns the third and moves on to 0. The result can still be null
    // if that slot's source is gone.
    audiosource_Index %= (int)current_audiosource.size();
    AudioSource* s = current_audiosource[(size_t)audiosource_Index].get();
    audiosource_Index = (audiosource_Index + 1) % (int)current_audiosource.size();
    return s;
}

Routine LipsStretchController::_start() {
    audiosource_Index = 0;
    // Mutes the loops left from an earlier drag, so the opening sound is heard alone.
    for (auto& s : current_audiosource)
        if (s) s->set_volume(0);
    if (end_audiosource) end_audiosource->Stop();
    if (start_audiosource && GameManager::Instance().SoundOn()) start_audiosource->Play();
    co_await Wait(0.45f);
    AudioSource* s =
        current_audiosource.empty() ? nullptr : current_audiosource[(size_t)audiosource_Index].get();
    // The handle may have been let go during the 0.45 seconds of waiting; in that case no loop is
    // started.
    if (isdragging && s) {
        current_source = s;
        StartCoroutine(_soundInc(s));
    }
    if (!current_audiosource.empty())
        audiosource_Index = (audiosource_Index + 1) % (int)current_audiosource.size();
}

Routine LipsStretchController::_soundInc(Ref<AudioSource> source) {
    if (!source) co_return;
    // Silenced before Play, so the loop does not start with a burst at its old volume.
    source->set_volume(0);
    if (GameManager::Instance().SoundOn()) source->Play();
    float p = 0;
    while (p < 1) {
        if (!source) co_return;
        // The rise takes 1 / 3.5, about 0.29 seconds, and is scaled by the handle's current
        // volume, so a stretch that changes meanwhile is followed.
        source->set_volume(p * (_drag ? _drag->vol : 1.f));
        co_await NextFrame();
        p += 3.5f * Time::deltaTime();
    }
    // Set once the rise is over; this is the source that the next zone change fades out.
    prev_source = current_source;
}

Routine LipsStretchController::_soundDec(Ref<AudioSource> source) {
    if (!source) co_return;
    // Starts from the volume reached so far, so a loop that was not at full volume does not jump
    // up before it fades.
    const float start = source->volume();
    float p = 0;
    while (p < 1) {
        if (!source) co_return;
        source->set_volume(start * (1 - Mathf::Clamp01(p)));
        co_await NextFrame();
        p += 3.5f * Time::deltaTime();
    }
    // The loop ends as soon as p reaches 1, without writing that last step, so the zero is set
    // here. The source goes on playing silently until _end stops it.
    if (source) source->set_volume(0);
}

Routine LipsStretchController::_tutorial() {
    co_await Wait(1);
    // If a new drag has begun within this second, DragOnXZ::Update hides the tutorial again.
    if (tutorial) tutorial->SetActive(true);
}

void LipsStretchController::_end() {
    if (start_audiosource) start_audiosource->Stop();
    for (auto* s : {current_source.get(), prev_source.get()})
        if (s) {
            s->set_volume(0);
            s->Stop();
        }
    for (auto& s : current_audiosource)
        if (s) {
            s->Stop();
            s->set_volume(0);
        }
    if (end_audiosource && GameManager::Instance().SoundOn()) end_audiosource->Play();
}

// ---- handle ----

void DragOnXZ::Start() {
    SetVtxAmp(0);
    for (Lip& l : lip) {
        if (!l.deform_transform) continue;
        // The height alone is the goal of the slide back in _LipStretchEnd; the whole position is
        // kept as well, to put the part back exactly afterwards.
        l.saveValue = l.deform_transform->localPosition().y;
        l.savedPos = l.deform_transform->localPosition();
        if (l.material) l.material->SetFloat("_VtxAmp", 0);
    }
    DisAbleOtherImg(_index);
}

// Both values are negative while pulled, so the quotient is positive: y = 0 gives 0, -1.97 gives
// 0.5 and -3.94 gives 1. A handle above 0 counts as unstretched.
float DragOnXZ::Stretch() const { return Mathf::Clamp01(transform()->position().y / kLowest); }

void DragOnXZ::SetVtxAmp(float v) {
    if (m) m->SetFloat("_VtxAmp", v);
}

// Leaves 0.3 of the volume at rest and reaches 1 at full stretch; halfway it is 0.65.
void DragOnXZ::VolumeChnage() { vol = 0.3f + 0.7f * Stretch(); }

Vector3 DragOnXZ::ScreenToWorld(float x, float y, float z) const {
    return _camera ? _camera->ScreenToWorldPoint({x, y, z}) : Vector3{};
}

void DragOnXZ::Update() {
    // These steps come ahead of the panel check and the drag code, so the volume and backdrop go
    // on following the handle while it springs back. f and f1 are set at the end of a dragging
    // frame and therefore take effect here one frame later.
    VolumeChnage();
    CheckForTheSound();
    SetVtxAmp(f);
    PointerMove(f1);
    CheckForOtherLips();
    EffectOnBg();
    if (GameManager::Instance().isUIPanelOn) {
        // Lets go as if the finger had lifted. A finger still down after the panel closes does not
        // pick the handle up again, because that takes a new touch.
        StopDragging();
        return;
    }
    auto* game = LipsStretchController::instance.get();
    if (isDragging && game && game->tutorial) game->tutorial->SetActive(false);
    for (const Touch& t : Input::touches()) {
        // One finger owns the handle from its first contact until it lifts; touches that begin
        // meanwhile are passed over.
        if (t.phase == TouchPhase::Began && activeTouchId == -1 && !isDraggingSingle) {
            Debug::Log("HITTED");
            RaycastHit hit;
            if (_camera &&
                Physics::Raycast(_camera->ScreenPointToRay({t.position.x, t.position.y, 0}), hit) &&
                hit.collider->CompareTag("P_1")) {
                activeTouchId = t.fingerId;
                activeTouchPos = t.position;
                isDraggingSingle = true;
                BeginDragging();
            }
            continue;
        }
        if (!isDraggingSingle || t.fingerId != activeTouchId) continue;
        activeTouchPos = t.position;
        switch (t.phase) {
            case TouchPhase::Moved:
                if (isDragging) {
                    ismoving = true;
                    // Movement restarts the 0.3 second count, so CheckForTheSound acts only after
                    // the finger has rested.
                    _time = 0.3f;
                }
                break;
            case TouchPhase::Stationary:
                ismoving = false;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                StopDragging();
                break;
            default:
                break;
        }
    }
    if (!isDragging) return;
    // f1 is 1.1 at rest and falls below 0.98 once the handle is about 0.24 down, so the slider
    // stays hidden for a mere touch.
    if (slider_point && slider && f1 < 0.98f && !slider->activeSelf()) slider->SetActive(true);
    Vector3 p = ScreenToWorld(activeTouchPos.x, activeTouchPos.y, mZCoord) + mOffset;
    Vector3 now = transform()->position();
    // Keeps the handle inside its track even when the finger goes farther. Its depth stays the one
    // set in BeginDragging.
    p.x = std::clamp(p.x, -0.47f, 0.52f);
    p.y = std::clamp(p.y, kLowest, 0.f);
    p.z = now.z;
    transform()->set_position(p);
    f = 0.025f * Stretch();
    // Maps height to the slider scale read by PointerMove. At y = 0 it is 1.1; at -1.97 the
    // clamped part is 0.475, giving about 0.13, which is zone 3; at the bottom it is -0.745, zone
    // 6. The factor 1.05 reaches that end slightly before the lowest position.
    f1 = -0.745f + 1.845f * Mathf::Clamp01(p.y / 3.94f * 1.05f + 1);
}

void DragOnXZ::BeginDragging() {
    Vector3 p = transform()->position();
    // The depth is fixed before it is measured for the camera; the offset and the later drag
    // positions are worked out on that same plane.
    p.z = -0.701f;
    transform()->set_position(p);
    if (_camera) mZCoord = _camera->WorldToScreenPoint(p).z;
    // Remembers where on the handle the finger landed, so the handle does not jump to centre
    // itself under it.
    mOffset = p - ScreenToWorld(activeTouchPos.x, activeTouchPos.y, mZCoord);
    isDragging = true;
    // A spring-back still running from the last drag would pull the handle away from the finger.
    if (moveTween.IsActive()) moveTween.Kill();
    auto* game = LipsStretchController::instance.get();
    if (!game) return;
    if (game->tutorial) game->tutorial->SetActive(false);
    game->isdragging = true;
    game->StartCoroutine(game->_start());
}

void DragOnXZ::StopDragging() {
    // Makes repeated calls harmless: Update calls this on each frame while a panel is open, and
    // just the first one ends the drag.
    if (!isDragging) return;
    activeTouchId = -1;
    isDraggingSingle = false;
    // Rearms CheckForOtherLips, so the next drag again waits 0.75 seconds before the lip parts
    // follow.
    _time1 = 0.75f;
    ispause1 = false;
    if (slider) slider->SetActive(false);
    isDragging = false;
    StartCoroutine(_LipStretchEnd());
    auto* game = LipsStretchController::instance.get();
    if (game) {
        game->isdragging = false;
        game->_end();
    }
    Ref<DragOnXZ> self(this);
    moveTween = DOMove(transform(), {0, 0, 0}, 1).OnComplete([self] {
        if (!self) return;
        // f keeps its last value during the one second return, so the handle's wobble lasts until
        // it is home and stops here.
        self->f = 0;
        for (Lip& l : self->lip) {
            if (l.deform_transform) l.deform_transform->set_localPosition(l.savedPos);
            if (l.material) l.material->SetFloat("_VtxAmp", 0);
        }
        if (auto* g = LipsStretchController::instance.get()) g->StartCoroutine(g->_tutorial());
    });
}

void DragOnXZ::CheckForTheSound() {
    // The count runs only while the handle is held still, and not while a picture change is under
    // way.
    if (!isDragging || ismoving || ispause) return;
    _time -= Time::deltaTime();
    if (_time > 0) return;
    _time = 0.3f;
    if (_index < 0 || _index >= (int)currentSound.size()) return;
    // Resting on in the zone already shown changes nothing; the count simply starts again.
    if (currentSound[(size_t)_index] == previousSound) return;
    ChangeZone();
}

void DragOnXZ::ChangeZone() {
    auto* game = LipsStretchController::instance.get();
    if (!game) return;
    // Holds back further zone changes until `show` has run, so two picture swaps cannot overlap.
    ispause = true;
    if (game->prev_source) game->StartCoroutine(game->_soundDec(game->prev_source));
    if (!game->current_audiosource.empty()) {
        AudioSource* s = game->current_audiosource[(size_t)(game->audiosource_Index %
                                                            (int)game->current_audiosource.size())]
                             .get();
        // A zone without a clip keeps the sound as it was, but the picture still changes. The
        // lower bound of _index was checked by CheckForTheSound, on which this method relies.
        if (s && _index < (int)game->clip.size()) {
            s->set_clip(game->clip[(size_t)_index]);
            s->set_loop(true);
            game->current_source = s;
            game->StartCoroutine(game->_soundInc(s));
        }
        game->audiosource_Index = (game->audiosource_Index + 1) % (int)game->current_audiosource.size();
    }
    Ref<DragOnXZ> self(this);
    // Taken now because _index may move on during the half second fade; the picture shown is the
    // one for the zone that started the change.
    Ref<CurrentSounds> next = currentSound[(size_t)_index];
    auto show = [self, next] {
        if (!self) return;
        // The old picture is switched off before the new one comes on. Activating the new one
        // triggers CurrentSounds::OnEnable, which fades it in.
        if (self->previousSound) self->previousSound->gameObject()->SetActive(false);
        if (next) next->gameObject()->SetActive(true);
        self->selectedSound = next;
        self->previousSound = next;
        self->ispause = false;
    };
    // Without a picture shown before, the new one comes at once: the zone still changes.
    if (!previousSound || !previousSound->sp) {
        show();
        return;
    }
    FadeImage(previousSound->sp.get(), 0, 0.5f).OnComplete(show);
}

void DragOnXZ::PointerMove(float p) {
    if (slider_point) {
        Vector2 a = slider_point->anchoredPosition();
        slider_point->set_anchoredPosition({a.x, p * sliderScale});
    }
    // Each zone includes its lower bound, so exactly 0.5 is zone 1. A value of 0.98 or more
    // matches none of them and leaves _index as it was, which is the case with the handle at rest.
    if (p >= 0.75f && p < 0.98f)
        _index = 0;
    else if (p >= 0.5f && p < 0.75f)
        _index = 1;
    else if (p >= 0.25f && p < 0.5f)
        _index = 2;
    else if (p >= 0 && p < 0.25f)
        _index = 3;
    else if (p >= -0.25f && p < 0)
        _index = 4;
    else if (p >= -0.5f && p < -0.25f)
        _index = 5;
    else if (p >= -0.75f && p < -0.5f)
        _index = 6;
    DisAbleOtherImg(_index);
}

// The marker fades run only when the zone changes: the same picture as restarting them every frame.
void DragOnXZ::DisAbleOtherImg(int index) {
    if (index == shownMarker_) return;
    shownMarker_ = index;
    for (int i = 0; i < (int)pos_img.size(); ++i) {
        Image* img = pos_img[(size_t)i].get();
        if (!img) continue;
        // Ends a fade still running on this marker; otherwise an earlier fade-out could finish
        // later and hide the marker that has just been chosen.
        DOTween::Kill(img);
        if (i == index) {
            img->gameObject()->SetActive(true);
            FadeImage(img, 1, 0.3f);
        } else {
            Ref<Image> ref(img);
            // Switched off after the fade, not before, or the marker would vanish at once.
            FadeImage(img, 0, 0.3f).OnComplete([ref] {
                if (ref) ref->gameObject()->SetActive(false);
            });
        }
    }
}

void DragOnXZ::CheckForOtherLips() {
    // Runs once per drag: ispause1 is set when the lips start to follow and cleared in
    // StopDragging.
    if (!slider || !slider->activeSelf() || !isDragging || ispause1) return;
    _time1 -= Time::deltaTime();
    if (_time1 > 0) return;
    StartCoroutine(_LipStretchStart());
    ispause1 = true;
}

void DragOnXZ::EffectOnBg() {
    const float t = Stretch();
    // At rest the scale is 0, so the background shape has no size until the handle is pulled.
    if (bg) bg->set_localScale({t, t, t});
    if (quad_bg) {
        quad_bg->SetFloat("_RippleSpeed", 40 * t);
        quad_bg->SetFloat("_Alpha", 0.08f + 0.92f * t);
    }
}

// Slides a lip's deform handle to `toY` and its wobble to `toAmp`, `speed` of the way a second; stops if the
// handle goes away on the way.
Routine DragOnXZ::MoveLip(Lip& l, float toY, float toAmp, float speed) {
    // The caller must have checked that the handle exists, as it is read at once. The Lip is held
    // by reference across frames, so the `lip` list must not be resized while this runs.
    Ref<Transform> tr = l.deform_transform;
    const float y0 = tr->localPosition().y;
    const float a0 = l.material ? l.material->GetFloat("_VtxAmp") : 0;
    // The loop ends when p reaches 1 without writing the goal itself, so the last position falls
    // slightly short of it.
    for (float p = 0; p < 1; p += speed * Time::deltaTime()) {
        if (!tr) co_return;
        const float k = Mathf::Clamp01(p);
        Vector3 lp = tr->localPosition();
        tr->set_localPosition({lp.x, y0 + k * (toY - y0), lp.z});
        if (l.material) l.material->SetFloat("_VtxAmp", a0 + k * (toAmp - a0));
        co_await NextFrame();
    }
}

Routine DragOnXZ::_LipStretchStart() {
    for (size_t i = 0; i < lip.size(); ++i) {
        Lip& l = lip[i];
        if (!l.deform_transform) continue;
        if (l.childLip) {
            // Records the target's present x before following is switched on; an old value would
            // make the part jump on its first step.
            l.childLip->setTheTarget();
            l.childLip->isMoveing = true;
        }
        if (l.animator) l.animator->set_enabled(true);
        // Awaited, so the parts go down in turn, each taking about 0.29 seconds.
        co_await MoveLip(l, -2.918f, 0.02f, 3.5f);
        if (!l.deform_transform) co_return;
        co_await Wait(0.01f);
    }
}

Routine DragOnXZ::_LipStretchEnd() {
    co_await Wait(0.25f);
    for (size_t i = 0; i < lip.size(); ++i) {
        Lip& l = lip[i];
        if (!l.deform_transform) continue;
        if (l.childLip) l.childLip->isMoveing = false;
        if (l.animator) l.animator->set_enabled(false);
        co_await MoveLip(l, l.saveValue, 0, 4.5f);
        if (!l.deform_transform) co_return;
        // Covers the small remainder MoveLip leaves and restores x and z as well.
        l.deform_transform->set_localPosition(l.savedPos);
        co_await Wait(0.01f);
    }
}

// ---- lip parts, pictures, effects ----

void ChildLip::setTheTarget() {
    if (target) lastTargetX = target->position().x;
}

void ChildLip::Update() {
    auto* game = LipsStretchController::instance.get();
    if (!game || !game->isdragging || !isMoveing || !target) return;
    const float x = target->position().x;
    Vector3 p = transform()->position();
    // Adds the target's movement since the last step instead of copying its position, so the part
    // keeps its own distance from it.
    transform()->set_position({p.x + (x - lastTargetX), p.y, p.z});
    lastTargetX = x;
}

void CurrentSounds::OnEnable() {
    if (!sp) return;
    // A fade-out left from the previous time would work against this fade-in.
    DOTween::Kill(sp.get());
    FadeImage(sp.get(), 1, 0.5f);
}

void LipWobble::Start() { base_ = transform()->localScale(); }

void LipWobble::LateUpdate() {
    // Read in LateUpdate, after the frame's Update calls have written the amplitude.
    const float amp = material ? material->GetFloat("_VtxAmp") : 0;
    if (amp <= 0) {
        transform()->set_localScale(base_);
        return;
    }
    // 0.025 is the strongest wobble: about a tenth of the part's size.
    const float w = amp * 4 * std::sin(Time::time() * 28 + phase);
    // Width and height change in opposite directions: at amplitude 0.025 and the sine's peak, w is
    // 0.1, giving 1.1 times the width and 0.9 times the height.
    transform()->set_localScale({base_.x * (1 + w), base_.y * (1 - w), base_.z});
}

void RippleBackdrop::Update() {
    if (!material) return;
    const float speed = material->GetFloat("_RippleSpeed"), alpha = material->GetFloat("_Alpha");
    // Adding up the phase lets the speed change without the rings jumping. At rest a ring takes 5
    // seconds for its cycle; at full stretch the speed is 40 and the rate 0.2 + 0.8, one cycle a
    // second.
    phase_ += Time::deltaTime() * (0.2f + speed * 0.02f);
    for (size_t i = 0; i < rings.size(); ++i) {
        Transform* r = rings[i].get();
        if (!r) continue;
        // Spreads the rings evenly over the cycle: four rings are 0.25 apart.
        float k = std::fmod(phase_ + (float)i / (float)rings.size(), 1.f);
        // A ring grows from 1 to 6 times its size while its alpha falls to 0, so it is invisible
        // by the time it starts small again.
        float s = 1 + k * 5;
        r->set_localScale({s, s, s});
        if (auto* mr = r->GetComponent<Renderer>())
            if (auto mat = mr->sharedMaterial()) mat->set_color(color.WithAlpha(alpha * (1 - k) * 0.6f));
    }
}

}  // namespace lips_stretch
