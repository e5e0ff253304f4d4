// Level 63's catches: the tap on a fish, the hand's reach and return, the count and the loss.
#include "levels/level63/level63.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

// Each fish keeps its own copy of its hand's resting place, though several fish share one hand. It
// must be read while the hand is at rest, because every return trip ends at this value.
void Fish::Start() {
    if (Hand) initialPos = Hand->transform()->localPosition();
    else Debug::LogError(gameObject()->name() + ": no hand to catch it");
}

// The count goes up only when the hand is back, so a catch takes 0.3 s out plus 0.3 s home.
// canCatch stays false for all of that time, which keeps two tweens from pulling one hand. The
// null checks come first, so a fish without a hand never locks catching.
void Fish::CatchFishFunc() {
    if (!_level63 || !Hand || !HandPos) return;
    Level63* level = _level63.get();
    level->canCatch = false;
    if (level->CatchSound) level->CatchSound->Play();
    Ref<Fish> self = this;
    // Both positions are local, so the hand and its HandPos must share a parent.
    DOLocalMove(Hand->transform(), HandPos->transform()->localPosition(), 0.3f).OnComplete([self] {
        if (!self || !self->Hand) return;
        if (auto* r = self->GetComponent<SpriteRenderer>()) r->sortingOrder = 2;
        // With its collider off, the carried fish can't be found by the tap's OverlapPoint and
        // counted twice.
        if (auto* c = self->GetComponent<Collider2D>()) c->set_enabled(false);
        self->transform()->SetParent(self->Hand->transform(), true);
        if (self->_level63 && self->_level63->CatchSound2) self->_level63->CatchSound2->Play();
        DOLocalMove(self->Hand->transform(), self->initialPos, 0.3f).SetEase(Ease::InQuad).OnComplete([self] {
            if (!self || !self->_level63) return;
            Level63* l = self->_level63.get();
            l->canCatch = true;
            ++l->counter;
            l->CheckCounter();
        });
    });
}

void Level63::OnLevelUpdate() {
    if (!canCatch || !SingleTapBegan(true)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector2 p = Input::GetTouch(0).position;
    // Depth is the camera's distance to the plane z = 0: a camera at z = -10 gives 10.
    Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, -cam->transform()->position().z});
    Collider2D* hit = Physics2D::OverlapPoint({w.x, w.y});
    if (!hit) return;
    if (auto* fish = hit->GetComponent<Fish>()) fish->CatchFishFunc();
}

void Level63::CheckCounter() {
    if (counter >= 8) Win();
}

void Level63::LevelFail() {
    // Decided here: a catch ending in the second before the panel cannot turn it into a win.
    if (isFailed) return;
    isFailed = true;
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& f : fishes)
        if (f)
            if (auto* r = f->GetComponent<SpriteRenderer>()) s.grayOut.push_back(r);
    // A caught fish hangs under its hand by now, so its sprite is found here too.
    for (auto& h : Hand)
        if (h)
            for (SpriteRenderer* r : h->GetComponentsInChildren<SpriteRenderer>()) s.grayOut.push_back(r);
    Lose(s);
}

}  // namespace levels
