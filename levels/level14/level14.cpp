// Level 14's bee, the knife's tap against the band, the comb's cut and the honey.
#include "levels/level14/level14.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/common/sprite_cutter.h"
#include "shell/helpers.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

// Flies the bee and turns a single tap into a win or a loss. The bee goes back and forth between a
// left and a right point, with a new height for each leg, and buzzes through the manager's first
// source. The tap is judged by the knife's height; both outcomes share Cut and then run on timers,
// a good one through HoneyDrop to WinDecided, a bad one through ChangeColorFunc to LoseDecided.
// Because Decide is called at the tap, those late results only report what is settled. A time-out
// goes through LevelFail instead.
void Level14Bee::Start() {
    Vector3 p = transform()->position();
    startPos = {p.x, p.y};
    SetLeftPoint();
    isMovingRight = false;
}

// The height is drawn around startPos, not around where the bee is now, so the legs don't drift. A
// start at y 4.8 with a yRange of 0.8 gives 4.0 to 5.6.
void Level14Bee::SetLeftPoint() { leftPoint = {startPos.x - xRange, startPos.y + Random::Range(-yRange, yRange)}; }
void Level14Bee::SetRightPoint() { rightPoint = {startPos.x + xRange, startPos.y + Random::Range(-yRange, yRange)}; }

void Level14Bee::Turn() {
    Vector3 s = transform()->localScale();
    transform()->set_localScale({-s.x, s.y, s.z});
}

void Level14Bee::Update() {
    AudioSource* buzz = manager ? manager->source1.get() : nullptr;
    if (!isMoving) {
        StopSource(buzz);
        return;
    }
    if (manager) PlayClip(buzz, manager->bee, true, false);
    Vector2 target = isMovingRight ? rightPoint : leftPoint;
    Vector3 p = transform()->position();
    // Spherical in the plane: angle about the origin and length, each interpolated.
    float f = std::clamp(speed * Time::deltaTime(), 0.f, 1.f);
    float a0 = std::atan2(p.y, p.x), a1 = std::atan2(target.y, target.x);
    // Brings the difference into -pi to pi so the bee turns the short way: from 3.0 to -3.0 the
    // raw -6.0 becomes about 0.28.
    float da = std::remainder(a1 - a0, 6.2831853f);
    float r0 = std::hypot(p.x, p.y), r1 = std::hypot(target.x, target.y);
    // f is a share of what is left, about 0.027 at speed 1.6 and 60 frames a second, so the bee
    // slows as it nears the target and would not quite arrive. The 0.1 box below ends the leg.
    float a = a0 + da * f, r = r0 + (r1 - r0) * f;
    transform()->set_position({std::cos(a) * r, std::sin(a) * r, p.z});
    Vector3 q = transform()->position();
    if (std::fabs(q.x - target.x) < 0.1f && std::fabs(q.y - target.y) < 0.1f) {
        transform()->set_position({target.x, target.y, p.z});
        // Flipped first, so the test below picks the point for the new leg.
        isMovingRight = !isMovingRight;
        if (isMovingRight) SetRightPoint();
        else SetLeftPoint();
        Turn();
    }
}

void Level14Manager::Update() {
    // Silent while a result or a panel is up.
    float v = EndGuard() ? 0.f : 1.f;
    if (source1) source1->set_volume(v);
    if (source2) source2->set_volume(v);
    TrickLevel::Update();
}

void Level14Manager::OnLevelUpdate() {
    // The frame holds this still once a result flag, a panel or the level's own decision is set, so a tap after
    // the time-out cuts nothing.
    if (!isUpdating || !SingleTapBegan()) return;
    // Nothing here sets it back to true, so the level takes one cut.
    isUpdating = false;
    Decide();  // the tap decides: the countdown stops
    float y = knife->position().y;
    // Both bounds are excluded: with a band from -0.2 to 0.6, a knife at 0.59 wins and one at
    // exactly 0.6 loses.
    goodCut = y < uperRange->position().y && y > lowerRange->position().y;
    if (goodCut) MoveToCut();
    else CutHoneyFail();
}

void Level14Manager::Cut() {
    if (cutter) cutter->SliceSprite32();
    if (BlueArea) BlueArea->SetActive(false);
    // Ends the up and down motion so the knife slides out level. It must come before DOMoveX, or
    // it would end the slide too.
    DOKill(knife.get());
    Ref<Level14Manager> self = this;
    DOMoveX(knife.get(), knife->position().x - 10, 1).OnComplete([self] {
        if (!self) return;
        PlayOneShotClip(self->source2.get(), self->slash);
        if (self->knife) self->knife->gameObject()->SetActive(false);
    });
}

void Level14Manager::MoveToCut() {
    Cut();
    CutSprite();
}

void Level14Manager::CutSprite() {
    Ref<Level14Manager> self = this;
    Invoke("Slice1Fade", 0.5f, [self] {
        if (self) self->Slice1Fade();
    });
    Invoke("StartHoney", 0.7f, [self] {
        if (self) self->StartCoroutine(self->HoneyDrop());
    });
}

void Level14Manager::Slice1Fade() {
    if (!cutter || !cutter->slice1) return;
    GameObject* piece = cutter->slice1.get();
    if (auto* r = piece->GetComponent<SpriteRenderer>()) {
        Ref<SpriteRenderer> rr = r;
        DOTween::To([rr] { return rr ? rr->color.a : 0.f; },
                    [rr](float a) {
                        if (rr) rr->color.a = a;
                    },
                    0.f, 0.4f)
            .SetTarget(piece->transform());
    }
    // Falls over the same 0.4 s as the fade, so the piece is gone from view when it stops.
    DOMoveY(piece->transform(), piece->transform()->position().y - 4, 0.4f);
}

Routine Level14Manager::HoneyDrop() {
    PlayClip(source2.get(), honeyDrop, true, true);
    // One drop every 0.1 s, the first at once.
    for (auto& h : honeys) {
        // The wait stands outside the test, so an empty entry still takes its 0.1 s.
        if (h) h->SetActive(true);
        co_await Wait(0.1f);
    }
    co_await Wait(1);
    StopSource(source2.get());
    if (beeScript) beeScript->isMoving = false;
    WinDecided();
    Ref<Level14Manager> self = this;
    Invoke("DelayToDisableMeshMaterial", 1.5f, [self] {
        if (self && self->MeshMaterial) self->MeshMaterial->SetActive(false);
    });
}

void Level14Manager::CutHoneyFail() {
    Cut();
    Ref<Level14Manager> self = this;
    Invoke("Slice1Fade", 0.5f, [self] {
        if (self) self->Slice1Fade();
    });
    Invoke("ChangeColorFunc", 0.5f, [self] {
        if (self) self->ChangeColorFunc();
    });
    Invoke("LevelFailShow", 1.5f, [self] {
        if (self) self->LevelFailShow();
    });
    if (UIManager::instance) UIManager::instance->PlayWrongSound();
    if (MeshMaterial) MeshMaterial->SetActive(false);
}

void Level14Manager::ChangeColorFunc() {
    // This sets the whole colour, while the fade begun at the same 0.5 s writes only alpha, so the
    // falling piece turns grey and still fades.
    for (auto& r : SpritesToChangeColor)
        if (r) r->color = GrayColor;
    if (beeScript) {
        beeScript->isMoving = false;
        // A disabled bee gets no Update to silence itself, so the buzz is stopped by hand on the
        // next line. After a win the bee stays enabled and does it itself.
        beeScript->set_enabled(false);
        StopSource(source1.get());
    }
}

void Level14Manager::LevelFailShow() {
    if (MeshMaterial) MeshMaterial->SetActive(false);
    LoseDecided();
}

void Level14Manager::LevelFail() {
    isUpdating = false;
    if (MeshMaterial) MeshMaterial->SetActive(false);
    // No tap has decided the level on this path, hence Lose and not LoseDecided.
    Lose();
}

}  // namespace levels
