// Level 1's wires, needles and the bomb.
#include "levels/level1/level1.h"

#include "levels/frame/shuffle.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

// Plays the wires one after another. The start shuffles them onto their places and shows the first
// needle; from then on the active needle's Update reads the taps and calls either
// CheckTheCompletedWire, which hands the turn to the next wire, or LevelFailed. The level's index
// marks the wire in turn, and its time is shared: a needle takes it as its own sweep time and
// shortens it for the next.
void Level1::OnLevelStart() { InitLvl(); }

void Level1::InitLvl() {
    Arrays::ShuffleForward(wire);
    for (size_t i = 0; i < wire.size() && i < wires_pos.size(); ++i)
        wire[i].wire->transform()->set_localPosition(wires_pos[i]->position());
    if (wire.empty()) {
        Debug::LogError("Level1: no wires to cut");
        return;
    }
    wire[0].Niddle->SetActive(true);
}

void Level1::SetTickVolume() {
    if (bombTimerSound) bombTimerSound->set_volume(EndGuard() ? 0.f : 1.f);
}

void Level1::CheckTheCompletedWire() {
    Wire& w = wire.at((size_t)index);
    if (w.RectangleBlueWire) w.RectangleBlueWire->set_enabled(false);
    for (auto& r : w.WiresRenderer)
        if (r) r->sprite = w.WireCutSprite;
    // This needle goes off before the next comes on, so that one tap is not read by two needles.
    w.Niddle->SetActive(false);
    if (wireCutSound) wireCutSound->Play();
    ++index;
    // With three wires the third cut raises index to 3, past the end: there is no needle left to
    // show and the level is won.
    if (index >= (int)wire.size()) LevelCompleted();
    else wire[(size_t)index].Niddle->SetActive(true);
}

void Level1::LevelCompleted() {
    if (!Decide()) return;
    for (size_t i = 0; i < Nidles.size() && i < 2; ++i)
        if (Nidles[i]) DOKill(Nidles[i]->transform());
    if (bombTimerSound) bombTimerSound->Stop();
    if (UIPanelOverlay) UIPanelOverlay->SetActive(false);
    WinDecided();
}

void Level1::LevelFailed() {
    // Decided once: a late tap or the countdown's zero after the bang sets nothing off again.
    if (!Decide()) return;
    if (bombSound) bombSound->Play();
    if (bombTimerSound) bombTimerSound->Stop();
    if (UIPanelOverlay) UIPanelOverlay->SetActive(false);
    for (auto& o : ObjsToDisable)
        if (o) o->SetActive(false);
    if (BombParticle) BombParticle->Play();
    LoseDecided(LossSteps{.grayOut = {}, .grayColor = Color::gray(), .wrongSound = false, .delay = 1,
                          .method = "LevelFailedWait"});
}

void Niddle_Level1::Start() {
    if (!level1) {
        Debug::LogError(gameObject()->name() + ": no level");
        return;
    }
    Movement();
}

void Niddle_Level1::Movement() {
    // A needle stays inactive until its turn, so its Start comes after the earlier needles have
    // shortened the time: 3.2, then 2.25, then 1.3 seconds per sweep.
    time = level1->time;
    tween = DOMoveX(transform(), xPos, time).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    level1->time -= 0.95f;
}

void Niddle_Level1::Update() {
    if (!level1) return;
    level1->SetTickVolume();
    // Input ends with the result: no cut or second bang once the level is decided.
    if (level1->Blocked() || !SingleTapBegan(true)) return;
    // A tap stops the sweep whether it hits or misses.
    tween.Kill();
    // The trigger callbacks below keep this flag, so the hit is judged by collider overlap and not
    // by comparing positions.
    if (!isBlueRectangle) {
        level1->LevelFailed();
        return;
    }
    if (!canCutWire) return;
    canCutWire = false;
    level1->CheckTheCompletedWire();
    if (auto* b = GetComponent<BoxCollider2D>()) b->set_enabled(false);
}

namespace {
bool IsLiveMark(Collider2D* c) {
    if (!c) return false;
    auto* m = c->GetComponent<BlueRectangle>();
    return m && m->isActiveAndEnabled();
}
}  // namespace

void Niddle_Level1::OnTriggerEnter2D(Collider2D* other) {
    if (IsLiveMark(other)) isBlueRectangle = true;
}

void Niddle_Level1::OnTriggerExit2D(Collider2D* other) {
    if (IsLiveMark(other)) isBlueRectangle = false;
}

}  // namespace levels
