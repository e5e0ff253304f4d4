// The trick-level frame.
#include "levels/frame/trick_level.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

namespace {
// The constructor keeps the row's address for the level's whole life, and the other methods read
// row_ without a null test. A name with no row therefore has to throw here, before the level
// exists.
const LevelRow& RowOrThrow(const std::string& mainClass) {
    const LevelRow* r = FindLevel(mainClass);
    if (!r) throw std::logic_error("trick level " + mainClass + " has no row in the level table");
    return *r;
}
}  // namespace

// The row's seconds replace the header's 30. A template can still set TimeLeft afterwards, as the
// Level64 template does with 40.
TrickLevel::TrickLevel(std::string mainClass) : row_(&RowOrThrow(mainClass)) { TimeLeft = row_->seconds; }

bool TrickLevel::Blocked() const { return decided_ || EndGuard(); }

// Ends both forms of countdown: the flag halts the one stepped in Update, and the shared FailTimer
// is stopped only when this level's row uses it.
void TrickLevel::StopCountdown() {
    countdownOn_ = false;
    if (row_->countdown == CountdownKind::FailTimer && FailTimer::inst) FailTimer::inst->StopTimer();
}

int TrickLevel::StageKey() const { return row_->stageKey.empty() ? 0 : StageIndex(row_->stageKey).get(); }

void TrickLevel::Start() {
    ApplyCameraSize(*row_);
    switch (row_->countdown) {
        case CountdownKind::None: HideTimerText(); break;
        case CountdownKind::FailTimer: {
            if (!FailTimer::inst) {
                Debug::LogError(row_->mainClass() + ": no FailTimer on the template; the level has no countdown");
                break;
            }
            // The timer calls back at a later time, so the callback holds a Ref and tests it
            // before reaching into the level.
            Ref<TrickLevel> self = this;
            FailTimer::inst->failAction = [self] {
                if (self) self->OnTimeUp();
            };
            break;
        }
        // The level's own countdowns need no setup here, since Update steps them.
        default: break;
    }
    if (row_->report && reportsStart)
        ReportGameStart(row_->report->category, row_->report->name, row_->report->type);
    // Last, so a level's own start code finds the camera sized and the countdown set up.
    OnLevelStart();
}

void TrickLevel::Update() {
    if (Blocked()) return;
    // Only these kinds are stepped here; a FailTimer level reaches OnTimeUp through failAction
    // instead.
    bool own = row_->countdown == CountdownKind::Own || row_->countdown == CountdownKind::OwnTemplate ||
               row_->countdown == CountdownKind::OwnPerStage;
    if (own && countdownOn_) {
        // The zero is tested before the step, so the fail step comes on the frame after "00:00".
        if (TimeLeft > 0) StepAndWriteTimer(TimeLeft);
        else OnTimeUp();
        // OnTimeUp may just have decided the level, and then the level's own update must not run
        // in the same frame.
        if (Blocked()) return;
    }
    OnLevelUpdate();
}

// The first result wins. With 0.3 s left, a win whose panel waits 0.75 s stops the countdown here,
// so the zero can't turn it into a loss; a later Lose gets false and does nothing.
bool TrickLevel::Decide() {
    if (decided_) return false;
    decided_ = true;
    StopCountdown();
    return true;
}

void TrickLevel::Win(float delay, const std::string& method) {
    if (Decide()) WinDecided(delay, method);
}

void TrickLevel::Lose(const LossSteps& steps) {
    if (Decide()) LoseDecided(steps);
}

// For callers that already hold the decision: Win would refuse them, as Decide returns true only
// once. Nothing here tests decided_, so call Decide first.
void TrickLevel::WinDecided(float delay, const std::string& method) {
    GameManager::Instance().IsLevelCompleted = true;
    if (CanvasOverlay) CanvasOverlay->SetActive(false);
    // The flag keeps a second call from moving the stage key on twice, which would skip a layout.
    if (!row_->stageKey.empty() && stageCount > 0 && !stageAdvanced_) {
        stageAdvanced_ = true;
        AdvanceStageIndex(row_->stageKey, stageCount);
    }
    // The manager is looked up when the panel is due, not when the level is won, as a delay may
    // lie between the two.
    auto show = [] {
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
        else Debug::LogError("trick level: no UIManager for the win panel");
    };
    if (delay > 0) Invoke(method, delay, show);
    else show();
}

void TrickLevel::LoseDecided(const LossSteps& s) {
    GameManager::Instance().IsLevelFailed = true;
    if (CanvasOverlay) CanvasOverlay->SetActive(false);
    for (SpriteRenderer* r : s.grayOut)
        if (r) r->color = s.grayColor;
    if (s.wrongSound && UIManager::instance) UIManager::instance->PlayWrongSound();
    auto show = [] {
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
        else Debug::LogError("trick level: no UIManager for the fail panel");
    };
    if (s.delay > 0) Invoke(s.method, s.delay, show);
    else show();
}

Vector3 PointerWorld() {
    Camera* cam = Camera::main();
    Vector3 m = Input::mousePosition();
    if (!cam) return {m.x, m.y, 0};
    // The z passed in is the distance from the camera to the plane at depth 0: a camera at z -10
    // gives 10. With no camera the raw screen point is returned.
    Vector3 w = cam->ScreenToWorldPoint({m.x, m.y, -cam->transform()->position().z});
    return {w.x, w.y, 0};
}

// Keeps the piece from jumping to the pointer. A piece at x 2 grabbed at x 1.5 stores 0.5, and
// with the pointer at 3 its target is 3.5.
void GrabDrag::Grab(Transform* piece) { offset = piece->position() - PointerWorld(); }
Vector3 GrabDrag::Target() const { return PointerWorld() + offset; }

void FollowPointer(Transform* piece, Vector3 offset, float rate) {
    Vector3 target = PointerWorld() + offset;
    // At rate 8 a frame of 0.05 s covers 0.4 of the way. A frame of 0.2 s would give 1.6 and
    // overshoot, so the clamp lands it on the target.
    float f = std::clamp(rate * Time::deltaTime(), 0.f, 1.f);
    Vector3 p = piece->position();
    Vector3 next = p + (target - p) * f;
    piece->set_position({next.x, next.y, 0});
}

void SlideCatcherX(Transform* catcher, float xRange, float y, float gain) {
    float f = std::clamp(gain * Time::deltaTime(), 0.f, 1.f);
    float x = catcher->position().x;
    x += (PointerWorld().x - x) * f;
    // The clamp comes after the easing, so a pointer outside the range still draws the catcher to
    // the edge and no further. xRange must not be negative.
    catcher->set_position({std::clamp(x, -xRange, xRange), y, 0});
}

// isMoving belongs to the caller and must live from frame to frame: the phases between begin and
// end only repeat what the begin decided.
bool CatcherTouchMoves(bool& isMoving) {
    if (Input::touchCount() != 1) return false;
    Touch t = Input::GetTouch(0);
    switch (t.phase) {
        case TouchPhase::Began:
            if (IsPointerOverUIObject(t)) return false;
            isMoving = true;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: isMoving = false; return false;
        default: return isMoving;
    }
}

bool CatcherHeldMoves() {
    if (Input::touchCount() != 1) return false;
    Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began && IsPointerOverUIObject(t)) return false;
    return Input::GetMouseButton(0);
}

bool SingleTapBegan(bool canvasFilter) {
    if (Input::touchCount() != 1) return false;
    Touch t = Input::GetTouch(0);
    return t.phase == TouchPhase::Began && !IsPointerOverUIObject(t, canvasFilter);
}

void ApplyCameraSize(const LevelRow& row) {
    // A size of 0 or less leaves the camera as it is.
    if (row.cameraSize <= 0) return;
    if (Camera* cam = Camera::main()) cam->orthographicSize = row.cameraSize;
    else Debug::LogError(row.mainClass() + ": no main camera to size");
}

}  // namespace levels
