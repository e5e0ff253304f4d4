// The frame every numbered trick level repeats: guard, countdown, result calls, grey-out, stage key, start report,
// camera size and the two drag forms.
#pragma once
#include <string>
#include <vector>

#include "levels/frame/level_table.h"
#include "platform/core/engine.h"

namespace engine {
class SpriteRenderer;
}

namespace levels {

// What a loss does before the shell's fail panel.
struct LossSteps {
    std::vector<engine::SpriteRenderer*> grayOut;  // tinted with grayColor
    engine::Color grayColor = engine::Color::gray();
    bool wrongSound = false;                        // the shell's wrong-move sound
    float delay = 0;                                // the fail panel after this many seconds ("method")
    std::string method = "ShowLevelFail";
};

class TrickLevel : public engine::Behaviour {
public:
    // mainClass names the row of the level table this level follows.
    explicit TrickLevel(std::string mainClass);

    float TimeLeft = 30;
    engine::Ref<engine::GameObject> CanvasOverlay;  // hidden at the result when set

    const LevelRow& row() const { return *row_; }
    // Held still: a result flag, an overlay, or this level's own decision.
    bool Blocked() const;
    bool decided() const { return decided_; }
    bool countdownRunning() const { return countdownOn_; }
    void StopCountdown();

    // The stored stage key (0 when the level keeps none).
    int StageKey() const;
    // False where the pieces report the start themselves.
    bool reportsStart = true;
    // Layouts the stage key cycles through; a win advances the key past them, back to 0.
    int stageCount = 0;

    // Marks the result as decided; false when it already was (the later call then does nothing).
    bool Decide();
    // Win: flag, overlay off, stage key forward, the shell's win panel (after delay through "method").
    void Win(float delay = 0, const std::string& method = "ShowLevelComplete");
    // Loss: flag, overlay off, grey-out, wrong sound, the shell's fail panel.
    void Lose(const LossSteps& steps = {});
    // The same steps for a result decided earlier with Decide().
    void WinDecided(float delay = 0, const std::string& method = "ShowLevelComplete");
    void LoseDecided(const LossSteps& steps = {});

    void Start() override;
    void Update() override;

protected:
    virtual void OnLevelStart() {}
    virtual void OnLevelUpdate() {}
    // The countdown's zero; most levels lose.
    virtual void OnTimeUp() = 0;

private:
    const LevelRow* row_ = nullptr;
    bool decided_ = false;
    bool countdownOn_ = true;
    bool stageAdvanced_ = false;
};

// ---- drags ----
// The pointer's world point through the main camera, at depth 0.
engine::Vector3 PointerWorld();

// Form (a): a grab on a piece's collider; the piece then sits at the pointer plus the grab offset.
struct GrabDrag {
    engine::Vector3 offset{};
    void Grab(engine::Transform* piece);
    engine::Vector3 Target() const;
};

// Form (b): polled each frame, the held piece moves a fraction clamp01(rate * dt) towards the pointer.
void FollowPointer(engine::Transform* piece, engine::Vector3 offset = {}, float rate = 8);

// The sliding catchers of the catch levels: only the pointer's x, eased by clamp01(gain * dt), kept within
// [-xRange, xRange] in world units, at height y and depth 0.
void SlideCatcherX(engine::Transform* catcher, float xRange, float y, float gain = 8);
// The basket's touch rule with exactly one finger down: a touch that begins over a widget is ignored, one that
// begins elsewhere takes the catcher, its end lets go; true when the catcher moves this frame.
bool CatcherTouchMoves(bool& isMoving);
// The cup's rule with exactly one finger down: nothing in the frame a touch begins over a widget, otherwise the
// catcher moves while the primary button is held.
bool CatcherHeldMoves();

// The one-tap levels' tap: exactly one finger down, that touch just begun and not over a screen widget.
bool SingleTapBegan(bool canvasFilter = false);

// The camera size of the level's row, on the main camera.
void ApplyCameraSize(const LevelRow& row);

}  // namespace levels
