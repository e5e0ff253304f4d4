// Level 32's parrots: a tap sends one to its nest at a steady speed; a touch between two in the air ends the level.
#include "levels/level32/level32.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

bool Level32Bird::failOnce = false;

void Level32Manager::CheckBirds() {
    for (auto& b : birds)
        if (!b->isComplete) return;
    InputOff();
    Win();
}

void Level32Manager::InputOff() {
    for (auto& b : birds)
        if (b) b->allowInput = false;
}

void Level32Manager::LevelFailed() {
    // Decided here: the countdown stops, and no parrot still in the air can win afterwards.
    if (!Decide()) return;
    InputOff();
    for (auto& b : birds)
        if (b) DOKill(b->transform());
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& b : birds)
        if (b) s.grayOut.push_back(b->GetComponent<SpriteRenderer>());
    for (auto& p : paths) s.grayOut.push_back(p.get());
    LoseDecided(s);
}

void Level32Bird::OnMouseDown() {
    if (!allowInput || GameManager::Instance().isUIPanelOn || !manager) return;
    MoveToTarget();
    PlayClip(manager->source1.get(), manager->tap, false, true);
}

void Level32Bird::MoveToTarget() {
    allowInput = false;
    if (!target) {
        Debug::LogError(gameObject()->name() + ": parrot without its nest");
        return;
    }
    Ref<Level32Bird> self = this;
    DOMove(transform(), target->position(), kSpeed).SetSpeedBased().SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->PathComplete();
    });
}

void Level32Bird::PathComplete() {
    isComplete = true;
    if (manager) manager->CheckBirds();
}

void Level32Bird::OnTriggerEnter2D(Collider2D* other) {
    if (!other || failOnce) return;
    auto* o = other->GetComponent<Level32Bird>();
    if (!o) return;
    failOnce = true;
    DOKill(transform());
    DOKill(o->transform());
    if (manager) {
        PlayClip(manager->source2.get(), manager->wrongBird, false, true);
        manager->LevelFailed();
    }
}

}  // namespace levels
