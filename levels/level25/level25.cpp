// Level 25's pieces and bins: held pieces follow the finger, a release over a bin judges the piece there.
#include "levels/level25/level25.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

using TrashType = Level25Bin::TrashType;

void Level25Manager::OnLevelStart() {
    // A new order of the bins on every start.
    Shuffle(bins);
    for (size_t i = 0; i < bins.size() && i < bins_tranform.size(); ++i)
        bins[i]->transform()->set_localPosition(bins_tranform[i]->localPosition());
}

void Level25Manager::OnTimeUp() {
    // The zero shows on the last bin, as the bin that owns the countdown's action would.
    LevelFail(bins.empty() ? nullptr : bins.back().get());
}

void Level25Manager::CheckBins() {
    for (auto& b : bins)
        if (b->count < (int)b->trashes.size()) return;
    Win();
}

void Level25Manager::TrashesOff() {
    for (auto& t : trashs)
        if (t) t->allowInput = false;
}

void Level25Manager::ColorChangeFunc() {
    for (auto& t : trashs)
        if (t && t->spriteRenderer) t->spriteRenderer->color = GrayColor;
    for (auto& b : bins)
        if (b)
            for (SpriteRenderer* r : b->GetComponentsInChildren<SpriteRenderer>()) r->color = GrayColor;
}

void Level25Manager::Drop(Level25Trash* trash) {
    ContactFilter2D filter;
    filter.useTriggers = true;
    std::vector<Collider2D*> found;
    for (auto& bin : bins) {
        if (!bin || !bin->col) continue;
        found.clear();
        bin->col->OverlapCollider(filter, found);
        // The released piece is the one judged; anything else on the bin is not its drop.
        bool on = false;
        for (Collider2D* c : found) on = on || c->gameObject() == trash->gameObject();
        if (!on) continue;
        trash->isUpdating = false;
        trash->gameObject()->SetActive(false);
        if (trash->type == bin->type) bin->CorrectTrash();
        else bin->FailTrash();
        return;
    }
}

void Level25Manager::LevelFail(Level25Bin* bin) {
    // Decided here: the countdown stops, and a later wrong drop or the zero adds nothing.
    if (!Decide()) return;
    if (bin) bin->PlayDrop();
    TrashesOff();
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1.5f, .method = "ShowLevelFail"};
    LoseDecided(s);
}

void Level25Bin::Start() {
    Ref<Level25Bin> self = this;
    if (FailTimer::inst) FailTimer::inst->failAction = [self] {
        if (self) self->LevelFail();
    };
}

void Level25Bin::CorrectTrash() {
    PlayDrop();
    CheckCount();
}

void Level25Bin::PlayDrop() {
    if (manager) {
        bool plastic = type == TrashType::Plastic;
        PlayClip(manager->source.get(), plastic ? manager->plasticDrop : manager->solidDrop, false, true);
    }
    // The bin's gulp, from its start each time.
    DOKill(transform(), true);
    DOPunchScale(transform(), {0.12f, -0.1f, 0}, 0.35f, 5, 0.6f);
}

void Level25Bin::CheckCount() {
    ++count;
    if (manager) manager->CheckBins();
}

void Level25Bin::FailTrash() {
    LevelFail();
    if (manager) manager->ColorChangeFunc();
}

void Level25Bin::LevelFail() {
    if (manager) manager->LevelFail(this);
}

void Level25Trash::OnMouseDown() {
    if (!allowInput || !manager) return;
    isUpdating = true;
    bool plastic = type == TrashType::Plastic;
    PlayClip(manager->source.get(), plastic ? manager->plasticPick : manager->solidPick, false, true);
}

void Level25Trash::Update() {
    if (!isUpdating) return;
    if (Input::GetMouseButton(0)) {
        FollowPointer(transform());
        if (spriteRenderer) spriteRenderer->sortingOrder = 2;
        return;
    }
    isUpdating = false;
    if (spriteRenderer) spriteRenderer->sortingOrder = 1;
    if (manager) manager->Drop(this);
}

}  // namespace levels
