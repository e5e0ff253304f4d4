// Level 18's flavours, ice creams and their judgement.
#include "levels/level18/level18.h"

#include "platform/audio/audio.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Judges taps in two steps: a flavour tap stores the current choice in the manager, and an ice
// cream tap applies that choice and compares it with the wanted one. A mismatch goes to the
// manager's LevelFail, as does the countdown; a match marks the cone done and asks whether all
// are. Each judged tap, right or wrong, also counts towards hiding the order.
void Level18Manager::Choose(int index, Transform* button) {
    currentIndex = index;
    PlayClip(source.get(), pick, false, true);
    if (selectionMark && button) {
        Vector3 p = button->position();
        selectionMark->set_position({p.x, p.y, selectionMark->position().z});
    }
    if (button) {
        // Ends a punch still running, so quick taps don't build up scale.
        DOKill(button, true);
        DOPunchScale(button, {0.2f, 0.2f, 0}, 0.25f, 6, 0.5f);
    }
}

void Level18Manager::CheckIcecreams() {
    for (auto& ice : ices)
        if (!ice->isDone) return;
    // Reached when no cone is left undone, in whatever order they were filled.
    NoInput();
    Win();
}

// Stops the cones only; the flavour buttons have a noInput of their own.
void Level18Manager::NoInput() {
    for (auto& ice : ices)
        if (ice) ice->noInput = true;
}

void Level18Manager::ChangeColor() {
    for (auto& r : SpritesToChangeColor)
        if (r) r->color = GrayColor;
}

void Level18Manager::HideTargetText() {
    ++hit;
    // The first tap leaves hit at 1 and returns, the second starts the fade, and isDoneTarget
    // keeps later taps from restarting it.
    if (hit < 2 || isDoneTarget) return;
    isDoneTarget = true;
    for (auto& r : target_rend) {
        if (!r) continue;
        SpriteRenderer* sr = r.get();
        Color clear = sr->color;
        clear.a = 0;
        DOValue(sr, [sr] { return sr->color; }, [sr](Color c) { sr->color = c; }, clear, 1.0f);
    }
}

void Level18Manager::LevelFail() {
    // Decided here: the countdown stops, and a second wrong tap or the zero adds nothing.
    if (!Decide()) return;
    NoInput();
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1.5f, .method = "ShowLevelFail"};
    for (auto& r : SpritesToChangeColor) s.grayOut.push_back(r.get());
    LoseDecided(s);
}

void Level18Fruit::OnMouseDown() {
    if (noInput || GameManager::Instance().isUIPanelOn) return;
    if (!manager) {
        Debug::LogError(gameObject()->name() + ": flavour without its manager");
        return;
    }
    manager->Choose(index, transform());
}

void Level18Ice::Start() {
    Ref<Level18Ice> self = this;
    // Each cone's Start replaces the last one's action. Any of them will do, as they share one
    // manager.
    if (FailTimer::inst) FailTimer::inst->failAction = [self] {
        if (self) self->LevelFail();
    };
}

void Level18Ice::LevelFail() {
    if (manager) manager->LevelFail();
}

void Level18Ice::OnMouseDown() {
    if (noInput || GameManager::Instance().isUIPanelOn) return;
    if (!manager) {
        Debug::LogError(gameObject()->name() + ": ice cream without its manager");
        return;
    }
    Level18Manager* m = manager.get();
    appliedIndex = m->currentIndex;
    if (iceCream) iceCream->set_sprite(m->iceSprites.at((size_t)appliedIndex));
    DOKill(transform(), true);
    DOPunchScale(transform(), {0.15f, 0.15f, 0}, 0.3f, 6, 0.5f);
    // isDone isn't looked at, so a finished cone given another flavour loses too.
    if (appliedIndex != targetIndex) {
        LevelFail();
    } else {
        PlayClip(m->source.get(), m->apply, false, true);
        // Set before the check, or the last cone would count as unfilled.
        isDone = true;
        m->CheckIcecreams();
    }
    m->HideTargetText();
}

}  // namespace levels
