// Level 42's running rat, the cat's strike and the check after it.
#include "levels/level42/level42.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

// Runs the rat between two ends, xRange either side of its start, and lets a tap send the cat's
// paw down at it. The rat heads left first. When the paw's trigger meets the rat it sets isHit and
// stops it at once, but the result waits: Attack's sequence ends in AnimatorOff, which schedules
// CheckComplete to read isHit and win or lose. The countdown's end goes to FailLevel directly.
void Level42Rat::Start() {
    Vector3 p = transform()->position();
    startPos = {p.x, p.y};
    targetPos = {startPos.x - xRange, startPos.y};
}

void Level42Rat::Update() {
    if (!isUpdating || !isMoving) return;
    Vector3 p = transform()->position();
    Vector3 next = Vector3::MoveTowards(p, {targetPos.x, targetPos.y, 0}, speed * Time::deltaTime());
    transform()->set_position({next.x, next.y, p.z});
    if (std::fabs(next.x - targetPos.x) < 0.05f && std::fabs(next.y - targetPos.y) < 0.05f) {
        transform()->set_position({targetPos.x, targetPos.y, p.z});
        Turn();
    }
}

// The scale's sign before the flip tells which end was reached, so it must start negative for the
// first run left. With start 0, xRange 3.4 and scale -1, the rat at -3.4 gets scale 1 and target
// 3.4.
void Level42Rat::Turn() {
    Vector3 s = transform()->localScale();
    bool wasPositive = s.x > 0;
    transform()->set_localScale({-s.x, s.y, s.z});
    targetPos = {wasPositive ? startPos.x - xRange : startPos.x + xRange, startPos.y};
}

// The bob's tween runs on a child, so ending the movement alone would leave it bouncing.
void Level42Rat::Stop(bool) {
    isUpdating = false;
    // Its running bob stops too.
    for (int i = 0; i < transform()->childCount(); ++i) DOKill(transform()->GetChild(i));
}

void Level42Trigger::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    if (auto* r = other->GetComponent<Level42Rat>()) {
        isHit = true;
        r->Stop(true);
    }
}

void Level42Cat::OnLevelStart() {
    if (paw) pawRest = paw->localPosition();
    else Debug::LogError("Level42Cat: no paw to strike with");
}

void Level42Cat::OnLevelUpdate() {
    if (SingleTapBegan()) Attack();
}

// The sequence's target is the paw, so killing the paw's tweens mid-strike also cancels that
// strike's callback, and only the restarted one goes on to AnimatorOff.
void Level42Cat::Attack() {
    if (!paw) return;
    // From the start again, also in the middle of a strike.
    DOKill(paw.get());
    paw->set_localPosition(pawRest);
    striking = true;
    if (DotLine) DotLine->gameObject()->SetActive(false);
    Ref<Level42Cat> self = this;
    Vector3 down = pawRest + Vector3{0, -strikeDepth, 0};
    DOTween::Sequence()
        .Append(DOLocalMove(paw.get(), down, 0.16f).SetEase(Ease::InQuad))
        .Append(DOLocalMove(paw.get(), pawRest, 0.24f).SetEase(Ease::OutQuad))
        .AppendCallback([self] {
            if (self) self->AnimatorOff();
        })
        .SetTarget(paw.get());
}

void Level42Cat::AnimatorOff() {
    striking = false;
    Ref<Level42Cat> self = this;
    Invoke("CheckComplete", 0.1f, [self] {
        if (self) self->CheckComplete();
    });
}

void Level42Cat::CheckComplete() {
    // The result is decided here: the countdown stops and taps end, so a late strike repeats nothing.
    if (!Decide()) return;
    if (paw)
        if (auto* c = paw->GetComponent<Collider2D>()) c->set_enabled(false);
    if (trigger && trigger->isHit) {
        PlayClip(source2.get(), attackHit, false, true);
        WinDecided(0.75f);
        return;
    }
    PlayClip(source1.get(), forkHit, false, true);
    FailLevel();
}

// Reached from the countdown as well as from CheckComplete, so it calls Decide itself and ignores
// the answer.
void Level42Cat::FailLevel() {
    Decide();
    if (rat) rat->Stop(false);
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& r : ColorsToDisable) s.grayOut.push_back(r.get());
    LoseDecided(s);
}

}  // namespace levels
