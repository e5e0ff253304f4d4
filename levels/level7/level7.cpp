// Level 7's cleaner drag, the dirt's progress at 90 %, and the end steps that switch the scratching off.
#include "levels/level7/level7.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/scratch_card.h"
#include "platform/tween/tweens.h"
#include "platform/ui/graphic.h"
#include "shell/helpers.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

// Press and drag both convert through here with the same screenPoint.z, so a constant depth
// cancels out in offset. Without a main camera the raw screen position is returned.
Vector3 PaintDrag::PointerPoint() const {
    Camera* cam = Camera::main();
    Vector3 m = Input::mousePosition();
    if (!cam) return {m.x, m.y, 0};
    return cam->ScreenToWorldPoint({m.x, m.y, screenPoint.z});
}

void PaintDrag::OnMouseDown() {
    if (!is_dragable || EndGuard()) return;
    old_position = transform()->localPosition();
    old_scale = transform()->localScale();
    // Keeps the gap between the grabbed spot and the cleaner's centre, so the cleaner doesn't jump
    // to the finger.
    offset = transform()->position() - PointerPoint();
    if (ActionDownEvent) ActionDownEvent();
    if (ClothRubbingSound) ClothRubbingSound->Play();
    if (_scratchCard) _scratchCard->InputEnabled = true;
}

void PaintDrag::OnMouseDrag() {
    if (!is_dragable || EndGuard()) return;
    Vector3 p = transform()->position();
    Vector3 target = PointerPoint() + offset;
    // Each step covers a share of what is left: at 0.1 and 10 units away it moves 1, then 0.9,
    // leaving 8.1. The clamp keeps a larger DragSpeed from overshooting.
    transform()->set_position(p + (target - p) * std::clamp(DragSpeed, 0.f, 1.f));
    if (ActionMoveEvent) ActionMoveEvent();
}

// The scratch input and the sound go off even when the level ended during the drag; only the trip
// back depends on the guards.
void PaintDrag::OnMouseUp() {
    if (ActionUpEvent) ActionUpEvent();
    if (is_allowed_to_return && !EndGuard()) transform()->set_localPosition(old_position);
    if (_scratchCard) _scratchCard->InputEnabled = false;
    if (ClothRubbingSound) ClothRubbingSound->Stop();
}

void PaintDrag::MoveToInitialPosition() { transform()->set_localPosition(old_position); }

// Besides returning the index it stores it in Lvl7_index, which the win later saves, so this must
// run before any progress is handled.
int Level7::Lvl7_Index() {
    Lvl7_index = StageIndex(row().stageKey).getWithin((int)lvls.size());
    return Lvl7_index;
}

void Level7::OnLevelStart() {
    stageCount = (int)lvls.size();
    if (!TimerTxt && UIManager::instance) TimerTxt = UIManager::instance->TimerTxt;
    const Clean_Lvl& s = lvls.at((size_t)Lvl7_Index());
    // Surfaces are compared by address, so just the chosen entry is shown. s stays valid because
    // lvls isn't changed here.
    for (const Clean_Lvl& l : lvls)
        if (l.lvl_obj) l.lvl_obj->SetActive(&l == &s);
    DragObj = s.cleaner;
    Current_scratchCardManager = s._scratchCardManager;
    Current_scratchCardEaraseProgress = s._scratchCardEaraseProgress;
    // The surface scratches only while the cleaner is held.
    if (Current_scratchCardManager) Current_scratchCardManager->InputEnabled = false;
    if (!Current_scratchCardEaraseProgress) {
        Debug::LogError("Level7: stage " + std::to_string(Lvl7_index) + " has no erase progress; it cannot be won");
        return;
    }
    Ref<Level7> self = this;
    // The id is kept so that either end of the level can drop the subscription.
    subscription_ = Current_scratchCardEaraseProgress->Subscribe([self](float p) {
        if (self) self->FaceMaskPaintProgress(p);
    });
}

void Level7::FaceMaskPaintProgress(float progress) {
    // After the loss nothing the surface reports counts.
    if ((double)progress < 0.9 || isScratchCompleted || decided()) return;
    Decide();
    // Set before the fill below, so a progress report caused by the fill would return at the top
    // instead of winning again.
    isScratchCompleted = true;
    // A stored surface outside the table was played as surface 0, so the next is the one after it.
    StageIndex(row().stageKey).set(Lvl7_index);
    if (Current_scratchCardManager) {
        Current_scratchCardManager->FillInstantly();
        Current_scratchCardManager->InputEnabled = false;
    }
    if (Current_scratchCardEaraseProgress) Current_scratchCardEaraseProgress->Unsubscribe(subscription_);
    if (DragObj) {
        DragObj->is_dragable = false;
        // Without this, letting go after the win would send the cleaner back to its start just as
        // it is about to shrink.
        DragObj->is_allowed_to_return = false;
        Ref<PaintDrag> cleaner = DragObj;
        // The shrinking runs from 0.7 s to 1.2 s after the win, so it is still going when
        // LevelCompleted runs at 1 s. The cleaner is captured by Ref and checked again, as it may
        // be gone by then.
        Invoke("ShrinkCleaner", 0.7f, [cleaner] {
            if (cleaner) DOScale(cleaner->transform(), 0.f, 0.5f).SetEase(Ease::InBack);
        });
    }
    WinDecided(1, "ShowLevelComplete");
    Ref<Level7> self = this;
    Invoke("LevelCompleted", 1, [self] {
        if (self) self->LevelCompleted();
    });
}

void Level7::LevelCompleted() { EndSteps(); }

// Shared by both ends: a loss runs it at once, a win one second later through LevelCompleted.
void Level7::EndSteps() {
    if (TimerTxt) TimerTxt->set_enabled(false);
    if (ClothRubbingSound) ClothRubbingSound->Stop();
}

// Decide claims the result. When it returns false an end was already decided, so a countdown
// running out after the win changes nothing.
void Level7::LevelFailed() {
    if (!Decide()) return;
    // The scratching ends with the loss: a cleaner still held cannot rub the surface to a win.
    if (Current_scratchCardManager) Current_scratchCardManager->InputEnabled = false;
    if (Current_scratchCardEaraseProgress) Current_scratchCardEaraseProgress->Unsubscribe(subscription_);
    EndSteps();
    LoseDecided({});
}

}  // namespace levels
