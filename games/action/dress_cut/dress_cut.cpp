// Dress cut: the touch, the scissors' pass across the garment, the clean and the crooked cut, the levels.
#include "games/action/dress_cut/dress_cut.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/common/sprite_cutter.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

// Being static, the index outlives a single play. A win raises it with no upper limit, and the
// next Awake brings an index past the end back to 0.
int DressCutManager::levelIndex = 0;

namespace {
constexpr float kOrthoSize = 12;

// Shared by the countdown, the message and the crooked cut. Without a UIManager it does nothing.
void ShowFailPanel() {
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
}
}  // namespace

// ---- the manager ----

void DressCutManager::Awake() {
    cam = Camera::main();
    // The pointers are compared first: if the game's own camera is already the main one, switching
    // it off would leave the garment undrawn.
    if (cam && cam.get() != in_game_cam.get()) cam->gameObject()->SetActive(false);
    // The countdown stays on screen: this game is timed.
    TakeOverShellScreen(in_game_cam.get(), "DressCutManager", false);
    if (_canvas) _canvas->set_worldCamera(in_game_cam.get());
    if (levels.empty()) {
        Debug::Log("DressCutManager: no levels on the template; nothing to cut");
        return;
    }
    // This must follow the check for an empty list, because 0 is a valid index only when there is
    // a level. A negative index also becomes 0.
    if (levelIndex < 0 || levelIndex >= (int)levels.size()) levelIndex = 0;
    for (auto& l : levels)
        if (l) l->SetActive(false);
    if (levels[(size_t)levelIndex]) levels[(size_t)levelIndex]->SetActive(true);
}

void DressCutManager::Start() { ReportGameStart(GameCategory::Level, GameName::Tailor_Master, GameType::Casual); }

// ---- one garment ----

DressCut::DressCut() {
    OnMessage("ChangeExpression", [] {});
    OnMessage("LevelFailShow", [] { ShowFailPanel(); });
    OnMessage("Slice1Fade", [this] { Slice1Fade(); });
    OnMessage("PlaySisscor", [this] { PlaySisscor(); });
    OnMessage("StopSisscor", [this] { StopSisscor(); });
    OnMessage("PlaySlash", [this] { PlaySlash(); });
}

void DressCut::Start() {
    // The game's own camera is the one on screen, so it takes the size (the shell's camera is off).
    Camera* own = nullptr;
    if (auto* m = GetComponentInParent<DressCutManager>()) own = m->in_game_cam.get();
    if (!own) own = Camera::main();
    if (own) own->orthographicSize = kOrthoSize;
    if (FailTimer::inst) {
        Ref<DressCut> self(this);
        // The timer keeps this callback, so it holds a Ref and does nothing once the garment is
        // gone.
        FailTimer::inst->failAction = [self] {
            if (self) self->LevelFail();
        };
    } else {
        Debug::Log("DressCut: no FailTimer in the scene; the garment has no countdown");
    }
}

void DressCut::LevelFail() { ShowFailPanel(); }

// The volume is set before the early return, so the sounds still fall silent after the cut, when a
// result or a panel arrives.
void DressCut::Update() {
    GameManager& gm = GameManager::Instance();
    const float volume = gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn ? 0.f : 1.f;
    for (AudioSource* s : {source1.get(), source2.get()})
        if (s) s->set_volume(volume);
    // The touch must be the only one and must begin in this frame. Two fingers landing together
    // give a count of 2 and cut nothing. The flag is cleared before anything else, so a garment is
    // cut at most once.
    if (!isUpdating || Input::touchCount() != 1 || Input::GetTouch(0).phase != TouchPhase::Began) return;
    isUpdating = false;
    if (!knife || !uperRange || !lowerRange) {
        Debug::Log("DressCut: the knife or a band edge is missing; no cut");
        return;
    }
    const float y = knife->position().y;
    // Both comparisons are strict: scissors exactly on an edge count as outside and lose.
    const bool inside = y > lowerRange->position().y && y < uperRange->position().y;
    Debug::Log(inside ? "1" : "2");
    Cut(inside);
}

// The sweep is killed before the cutting move starts, so the scissors cross at the touched height.
// The crossing takes 1.0 s and ends with the slash sound, the hidden knife and the face. A clean
// cut slices at 0.2 s, fades from 0.5 s to 0.9 s and wins at 1.7 s. A crooked one slices at once,
// fades over the same span and loses at 1.5 s.
void DressCut::Cut(bool inside) {
    clean = inside;
    // The result is decided at the touch: the countdown must not overturn a cut already made.
    if (FailTimer::inst) FailTimer::inst->StopTimer();
    if (knifeSweep) knifeSweep->DOKill();
    if (siscor) siscor->set_enabled(true);
    PlayClip(source2.get(), siscorSource, true, false);
    Ref<DressCut> self(this);
    DOMoveX(knife.get(), knife->position().x - 10, 1.0f).SetEase(Ease::Linear).OnComplete([self, inside] {
        if (!self) return;
        PlayOneShotClip(self->source1.get(), self->slash);
        if (self->knife) self->knife->gameObject()->SetActive(false);
        StopSource(self->source2.get());
        const size_t face = inside ? 1 : 0;
        if (face < self->faceExp.size() && self->faceExp[face]) self->faceExp[face]->SetActive(true);
    });
    Ref<SpriteCutter> c = cutter;
    // The cutter's object goes away with the cut; the lower piece it fills is kept for the fade.
    if (c) lowerSlice_ = c->slice1;
    if (inside) {
        Invoke("Slice12Fade", 0.2f, [c] {
            if (c) c->SliceSprite32();
        });
        Invoke("Slice1Fade", 0.5f, [self] {
            if (self) self->Slice1Fade();
        });
        Invoke("StartHoney", 0.7f, [self] {
            if (!self) return;
            // The win waits 1.0 s more after the 0.7 s already passed. The index rises only here,
            // so a lost garment comes up again.
            self->Invoke("Win", 1.0f, [] {
                ++DressCutManager::levelIndex;
                if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
            });
        });
    } else {
        if (c) c->SliceSprite32();
        Invoke("Slice1Fade", 0.5f, [self] {
            if (self) self->Slice1Fade();
        });
        Invoke("LevelFailShow", 1.5f, [] { ShowFailPanel(); });
        if (UIManager::instance) UIManager::instance->PlayWrongSound();
    }
}

// The lower piece is known only after a cut with a cutter. Without it, this just hides the band.
void DressCut::Slice1Fade() {
    if (BlueArea) BlueArea->SetActive(false);
    GameObject* lower = lowerSlice_.get();
    if (!lower) return;
    Transform* t = lower->transform();
    DOMoveY(t, t->position().y - 4, 0.4f);
    if (SpriteRenderer* r = lower->GetComponent<SpriteRenderer>()) {
        Ref<SpriteRenderer> rr(r);
        // The fade starts from the present alpha, and both callbacks check the renderer because it
        // may be destroyed before the 0.4 s are over.
        DOFloat(
            r, [rr] { return rr ? rr->color.a : 0.f; },
            [rr](float a) {
                if (rr) rr->color = rr->color.WithAlpha(a);
            },
            0.f, 0.4f);
    }
}

void DressCut::PlaySisscor() { PlayClip(source2.get(), siscorSource, true, false); }
void DressCut::StopSisscor() { StopSource(source2.get()); }
void DressCut::PlaySlash() { PlayOneShotClip(source1.get(), slash); }
