// Level 61's knife: the slide, the chop and its mark, the count, and the one result either end decides.
#include "levels/level61/level61.h"

#include "platform/audio/audio.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

int Level61::Lvl61Index() const { return StageIndex(row().stageKey).getWithin((int)lvls.size()); }

void Level61::OnLevelStart() {
    stageCount = (int)lvls.size();
    stage_ = Lvl61Index();
    TimeLeft = stageTimes.at((size_t)stage_);
    for (size_t i = 0; i < lvls.size(); ++i)
        if (lvls[i]) lvls[i]->SetActive((int)i == stage_);
    if (max_count_txt) max_count_txt->text = std::to_string(score_Counter.at((size_t)stage_));
    if (CountingText) CountingText->text = "0";
}

void Level61::OnLevelUpdate() {
    if (!Knife) return;
    if (canThrow && !isEndReached) {
        Transform* k = Knife->transform();
        k->Translate(Vector3{1, 0, 0} * (speed.at((size_t)stage_) * Time::deltaTime()), false);
        if (k->position().x >= targetX) {
            isEndReached = true;
            LevelFailed();
            return;
        }
    }
    if (canThrow && !isEndReached && SingleTapBegan(true)) KifeThrowFunc();
}

void Level61::KifeThrowFunc() {
    canThrow = false;
    Ref<Level61> self = this;
    Transform* k = Knife->transform();
    DOLocalMoveY(k, -0.365f, 0.04f).SetEase(Ease::Linear).OnComplete([self] {
        if (!self || !self->Knife) return;
        Transform* k = self->Knife->transform();
        if (self->mask && self->maskModel) {
            Transform* m = self->mask->transform();
            if (GameObject* cut = Instantiate(self->maskModel, m->parent())) {
                cut->SetActive(true);
                cut->transform()->set_localPosition({k->localPosition().x, m->localPosition().y, 0});
                cut->transform()->set_localRotation(Quaternion::identity());
            }
        }
        ++self->counter;
        if (self->CountingText) self->CountingText->text = std::to_string(self->counter);
        if (self->SliceSound) self->SliceSound->Play();
        DOLocalMoveY(k, 0.89f, 0.04f).SetEase(Ease::Linear).OnComplete([self] {
            if (!self) return;
            self->canThrow = true;
            if (self->counter >= self->score_Counter.at((size_t)self->stage_)) self->LevelCompleted();
        });
    });
}

void Level61::LevelCompleted() {
    // Once, and never after the loss: a chop ending in the second before the fail panel changes nothing.
    if (decided()) return;
    // A stored stage outside the table was played as stage 0, so the next is the one after it.
    StageIndex(row().stageKey).set(stage_);
    Win();
}

void Level61::LevelFailed() {
    // Decided here, once, whichever end comes first; the countdown stops with it.
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& r : SpritesToChangeColor) s.grayOut.push_back(r.get());
    Lose(s);
}

}  // namespace levels
