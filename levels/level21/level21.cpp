// Level 21's ball buttons, the 3-2-1 count and the hit zone.
#include "levels/level21/level21.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

namespace {
void Show(const Ref<TextMesh>& t, int n) {
    if (t) t->text = std::to_string(n);
}
}  // namespace

void Level21::BallSpawn(BallType type) {
    if (Blocked()) return;
    // A pointer, so the decrement below reaches the level's own field. This choice, the template's
    // and the label's must agree for each type; basketball is the last case in all three.
    int* count = type == BallType::football ? &footballCount : type == BallType::tennisball ? &tenisballCount : &baskitballCount;
    const Template& t = type == BallType::football ? Football : type == BallType::tennisball ? Tennisball : Baskitball;
    // Tested before the sound and the copy, so an empty button stays silent.
    if (*count <= 0) return;
    if (!t) {
        Debug::LogError("Level21: no ball to copy for this button");
        return;
    }
    if (TapSound) TapSound->Play();
    GameObject* ball = Instantiate(t, transform());
    if (!ball) return;
    // The template's height is kept. The small random x keeps balls from falling along exactly the
    // same line.
    float y = ball->transform()->position().y;
    ball->transform()->set_position({Random::Range(-0.1f, 0.1f), y, 0});
    ball->transform()->set_rotation(Quaternion::identity());
    obj = ball;
    ballsList.push_back(ball);
    --*count;
    Show(type == BallType::football ? footballCountTxt : type == BallType::tennisball ? tenisballCountTxt : baskitballCountTxt,
         *count);
    // Looked at after the decrement, so the ninth ball itself starts the count; counting_ keeps it
    // from starting twice.
    if (hasAllBallsThrown() && !counting_) {
        counting_ = true;
        co = StartCoroutine(CountDownStart());
    }
}

Routine Level21::CountDownStart() {
    if (countDownTxt) countDownTxt->set_enabled(true);
    // Each number comes after a second's wait: 2 after one second, 1 after two, and 0 after three,
    // which is stored but not shown.
    for (int n : {2, 1, 0}) {
        co_await Wait(1);
        countDown = n;
        if (n > 0) Show(countDownTxt, n);
    }
    if (!GameManager::Instance().IsLevelFailed) LevelCompleted();
}

void Level21::BallHit() {
    // Balls arriving after the decision must not repeat the sound or the greying.
    if (GameManager::Instance().IsLevelCompleted || decided()) return;
    if (UIManager::instance) UIManager::instance->PlayWrongSound();
    ColorChangeFunc();
    LevelFailed();
}

void Level21::ColorChangeFunc() {
    for (auto& s : SpritesToChangeColor)
        if (s) s->color = GrayColor;
    for (auto& t : TextsToChangeColor)
        if (t) t->color = GrayColor;
    for (auto& b : ballsList)
        if (b)
            for (SpriteRenderer* r : b->GetComponentsInChildren<SpriteRenderer>()) r->color = GrayColor;
}

// Once: the first ball in the zone decides; the ones that follow it (and the countdown) repeat nothing.
void Level21::LevelFailed() {
    if (!Decide()) return;
    // Without this the running count would go on to its end and call LevelCompleted after the
    // loss. co is used just while counting_ says it belongs to a running count.
    if (counting_) StopCoroutine(co);
    counting_ = false;
    LoseDecided({});
}

void Level21::LevelCompleted() {
    counting_ = false;
    Win();
}

void BallClickLevel21::OnMouseDown() {
    if (level21) level21->BallSpawn(balltype);
}

void Level21HitCollider::OnTriggerEnter2D(Collider2D* other) {
    // The marker is looked up through the parents, so a collider on a ball's child counts too,
    // while anything that is not a ball is ignored.
    if (!other || !level21 || !other->GetComponentInParent<Level21Balls>()) return;
    level21->BallHit();
}

}  // namespace levels
