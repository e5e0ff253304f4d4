// Level 7: rub the dirt off a door (a window, a mirror) with a cleaner the player drags; at 90 % the rest
// vanishes and the level is won. Each win moves "LVL_INDEX" on to the next surface.
#pragma once
#include <functional>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class EraseProgress;
class ScratchCard;
class Text;
}  // namespace engine

namespace levels {

// The cleaner: follows the finger while pressed, switching its surface's scratch input on for that time.
class PaintDrag : public engine::Behaviour {
public:
    bool is_dragable = true;
    bool is_allowed_to_return = true;
    float DragSpeed = 0.1f;  // fraction of the remaining distance covered per drag step
    engine::Vector3 old_position{}, old_scale{};
    engine::Vector3 screenPoint{};
    engine::Vector3 offset{};
    std::function<void()> ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    engine::Ref<engine::ScratchCard> _scratchCard;
    engine::Ref<engine::AudioSource> ClothRubbingSound;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void MoveToInitialPosition();

private:
    engine::Vector3 PointerPoint() const;
};

// One surface: its cleaner, its scene, its dirt and the dirt's progress.
struct Clean_Lvl {
    engine::Ref<PaintDrag> cleaner;
    engine::Ref<engine::GameObject> lvl_obj;
    engine::Ref<engine::ScratchCard> _scratchCardManager;
    engine::Ref<engine::EraseProgress> _scratchCardEaraseProgress;
};

class Level7 : public TrickLevel {
public:
    Level7() : TrickLevel("Level7") {}
    std::vector<Clean_Lvl> lvls;
    engine::Ref<engine::Text> TimerTxt;  // the shell's countdown text unless the template sets one
    engine::Ref<PaintDrag> DragObj;
    bool isScratchCompleted = false;
    engine::Ref<engine::AudioSource> ClothRubbingSound;
    engine::Ref<engine::ScratchCard> Current_scratchCardManager;
    engine::Ref<engine::EraseProgress> Current_scratchCardEaraseProgress;
    int Lvl7_index = 0;

    // Stored "LVL_INDEX", read as 0 when it lies outside the surfaces.
    int Lvl7_Index();
    void FaceMaskPaintProgress(float progress);
    void LevelFailed();
    void LevelCompleted();  // a second after the win: the countdown text and the rubbing go

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    void EndSteps();
    int subscription_ = 0;
};

}  // namespace levels
