// The trace-the-outline game: the layout choice and start gate, the pen's run and its result, the growing
// line and the pointer.
#include "games/puzzle/trace_outline/trace_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "games/puzzle/trace_outline/outline_surface.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

// ---- pointer ----

bool MouseInputService::IsMouseDown() const { return Input::GetMouseButtonDown(0); }
// Also true in the frame of the press itself, so even a tap grows the line by one frame.
bool MouseInputService::IsMouseHeld() const { return Input::GetMouseButton(0); }
bool MouseInputService::IsMouseUp() const { return Input::GetMouseButtonUp(0); }

// ---- manager ----

Ref<LineAroundManager> LineAroundManager::instance;
// Being static, it outlives the template's objects: a win moves it on, and the next time the
// template is placed checkAllLevels shows that layout.
int LineAroundManager::level = 0;

void LineAroundManager::Awake() {
    instance = this;
    Camera* cam = mainCamera ? mainCamera.get() : Camera::main();
    TakeOverShellScreen(cam, "LineAroundManager");
    if (cam) cam->orthographicSize = 12;
    if (!canvas.empty() && canvas[0]) canvas[0]->set_worldCamera(cam);
    checkAllLevels();
}

// Opens the gate that LineController::Update waits for after 0.34 seconds, so a press left over
// from the previous screen doesn't start a line. The lambda takes the manager as a parameter
// rather than a capture: parameters are copied into the coroutine's frame, while captures would
// die with the temporary lambda at the first wait.
void LineAroundManager::Start() {
    StartCoroutine([](LineAroundManager* self) -> Routine {
        co_await Wait(0.34f);
        self->isStart = true;
    }(this));
    ReportGameStart(GameCategory::Level, GameName::Draw_Line, GameType::Casual);
}

void LineAroundManager::checkAllLevels() {
    if (level < 0 || level >= (int)levelsWatermelon.size()) {
        Debug::LogWarning("LineAroundManager: layout " + std::to_string(level) + " is not on the template; the first is shown");
        level = 0;
    }
    for (auto& l : levelsWatermelon)
        if (l) l->SetActive(false);
    // The range is tested again because an empty list also resets level to 0, and index 0 doesn't
    // exist there.
    if (level < (int)levelsWatermelon.size() && levelsWatermelon[size_t(level)])
        levelsWatermelon[size_t(level)]->SetActive(true);
}

// ---- one layout ----

void OutLineSetup::Start() {
    // One key serves all three layouts, so the hint appears on the first start of the game and not
    // once per shape.
    if (Prefs::GetInt(kTutorialKey, 0) == 0) {
        Prefs::SetInt(kTutorialKey, 1);
        if (tutorial) tutorial->SetActive(true);
    }
    StartCoroutine(ShowSurface());
}

// Fills the mask, then shows the guide. The first wait lets the card start and run its first
// update, which clears the mask and would wipe an earlier fill. The guide comes last so that it
// appears with the ink already hidden.
Routine OutLineSetup::ShowSurface() {
    co_await Wait(0.01f);
    if (cratchCardManager && cratchCardManager->Card) cratchCardManager->Card->FillInstantly();
    else Debug::LogWarning("OutLineSetup on " + gameObject()->name() + ": no painting surface; the outline won't paint");
    co_await Wait(0.01f);
    if (SpriteRenderer) SpriteRenderer->set_enabled(true);
}

void OutLineSetup::startDraw() {
    // The painting card stamps under the pen only while this is set.
    isStartDraw = true;
    if (SplineAnimate) SplineAnimate->Play();
    if (audioSource && drawSfx) PlayClip(audioSource.get(), drawSfx, true, true);
}

// Ends the run, either from GrowingLineDrawer::Clear when the line is used up or from
// LineController::Update when the pen arrives. Both store checkPercentage first and skip the call
// once isDoneEnd is set, so there is one result per run.
void OutLineSetup::stopDraw() {
    isStartDraw = false;
    if (SplineAnimate) SplineAnimate->Pause();
    if (audioSource) StopSource(audioSource.get());
    isDoneEnd = true;
    CheckComplete();
}

void OutLineSetup::CheckComplete() {
    if (!UIManager::instance) {
        Debug::LogWarning("OutLineSetup: no UIManager; the result is not shown");
        return;
    }
    // Both bounds are exclusive: 95 and 105 lose, 95.05 wins.
    if (checkPercentage > 95 && checkPercentage < 105) {
        // Advances before the panel is shown, so whatever loads next already sees the new layout;
        // after layout 2 it returns to 0. A loss leaves it alone.
        LineAroundManager::level = LineAroundManager::level + 1 >= kLayoutCount ? 0 : LineAroundManager::level + 1;
        // Any win is displayed as exact, though a reading of 97 also gets here; checkPercentage
        // keeps the measured value.
        if (percentageText) percentageText->set_text("100.0%");
        if (lineDraw) lineDraw->SetActive(false);
        UIManager::instance->ShowLevelCompletePanel();
    } else {
        UIManager::instance->ShowLevelFailPanel();
    }
}

// ---- the line ----

float GrowingLineDrawer::height() const { return transform()->localScale().y; }

void GrowingLineDrawer::set_height(float h) {
    Vector3 s = transform()->localScale();
    s.y = h;
    transform()->set_localScale(s);
}

// Works only between Begin and End, so a hold whose press was ignored grows nothing.
void GrowingLineDrawer::Extend(float speed) {
    if (!isActive) return;
    set_height(height() + Time::deltaTime() * speed);
    takeYvalue = height();
}

// Called once a frame after the release. The last step may take the height slightly below 0, by
// less than one frame's share (0.5 / 60 at 60 frames a second); the following call finds nothing
// left and reports the result.
void GrowingLineDrawer::Clear(float speed) {
    if (height() > 0) {
        set_height(height() - Time::deltaTime() * speed);
        yValue = takeYvalue - height();
        UpdateText();
        return;
    }
    if (OutLineSetup && !OutLineSetup->isDoneEnd) {
        OutLineSetup->checkPercentage = percentage;
        OutLineSetup->stopDraw();
    }
}

void GrowingLineDrawer::UpdateText() {
    float maxHeight = OutLineSetup ? OutLineSetup->maxHeight : 0;
    if (maxHeight > 0 && std::isfinite(maxHeight)) {
        // Used height times full height over the reference. With maxHeight 0.01, a line of 0.9
        // that runs out reads 0.9 * 0.9 / 0.01 = 81, and a line of 1.1 whose pen arrives after
        // using 1 reads 110. Too short is thus punished roughly twice as hard as too long.
        percentage = yValue / maxHeight * takeYvalue;
    } else {
        // A layout without a reference height can't be measured; it reads 0 % (a loss) instead of NaN.
        if (!warnedHeight_) Debug::LogWarning("GrowingLineDrawer: the layout's maxHeight is not above 0; the line reads 0 %");
        warnedHeight_ = true;
        percentage = 0;
    }
    if (OutLineSetup && OutLineSetup->percentageText) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", percentage);
        OutLineSetup->percentageText->set_text(buf);
    }
}

// ---- the controller ----

void LineController::Start() {
    inputService = std::make_unique<MouseInputService>();
    for (Component* c : gameObject()->GetComponents<Component>())
        if (auto* d = dynamic_cast<ILineDrawer*>(c)) {
            // Points at a component of this same object, so it isn't owned here.
            lineDrawer = d;
            break;
        }
    if (!lineDrawer)
        Debug::LogWarning("LineController on " + gameObject()->name() +
                          ": no ILineDrawer found; a GrowingLineDrawer belongs on this object");
    // Without this the first frame would measure a jump from the origin and lean the line.
    lastPosition = transform()->position();
}

// Slightly below 1, so rounding in the follower's time can't hide the end; on a 2 second run it is
// met at 1.998 seconds.
bool LineController::IsAtEnd(const engine::SplineAnimate* follower) {
    return follower && follower->NormalizedTime() >= 0.999f;
}

void LineController::Update() {
    if (!LineAroundManager::instance || !LineAroundManager::instance->isStart) return;
    if (GameManager::Instance().isUIPanelOn || (OutLineSetup && OutLineSetup->isDoneEnd)) return;
    if (!inputService || !lineDrawer || !startPoint) return;
    if (inputService->IsMouseDown()) {
        if (OutLineSetup && OutLineSetup->tutorial) OutLineSetup->tutorial->SetActive(false);
        // After the first release a new press or hold leaves here, before the line is used up and
        // before the end check; both resume when the button is let go.
        if (iclick) return;
        lineDrawer->Begin();
        isGrowingFalse = false;
        isPressed = true;
        if (audioSource && pressSfx) SoundFx(audioSource.get(), pressSfx);
    }
    if (inputService->IsMouseHeld()) {
        if (iclick) return;
        lineDrawer->Extend(growSpeed);
    }
    // isPressed ties the release to a press accepted above, so letting go of one made before the
    // gate opened starts nothing.
    if (inputService->IsMouseUp() && isPressed) {
        isPressed = false;
        lineDrawer->End();
        isGrowingFalse = true;
        if (OutLineSetup) OutLineSetup->startDraw();
        iclick = true;
    }
    // Runs in the release frame too, so the line starts shrinking as the pen starts moving.
    if (isGrowingFalse) lineDrawer->Clear(growSpeed);
    if (IsAtEnd(SplineAnimate.get())) {
        isGrowingFalse = false;
        if (OutLineSetup && !OutLineSetup->isDoneEnd) {
            // The pen arrived with line to spare, so the latest live reading is the result.
            if (GrowingLineDrawer) OutLineSetup->checkPercentage = GrowingLineDrawer->percentage;
            OutLineSetup->stopDraw();
        }
    }
    ApplyHorizontalTiltFromMovement(15, 5);
}

// Leans the line against its sideways motion. At 1 unit a second or more to the right the target
// is -15 degrees; with tiltSpeed 5 and a 60th of a second, 5 / 60 of the gap is closed, so from
// upright the first step is -1.25 degrees.
void LineController::ApplyHorizontalTiltFromMovement(float tiltAmount, float tiltSpeed) {
    float dt = Time::deltaTime();
    Vector3 pos = transform()->position();
    // A frame without time has no speed (rather than a NaN angle).
    float v = dt > 0 ? (pos.x - lastPosition.x) / dt : 0;
    if (!std::isfinite(v)) v = 0;
    float target = -std::clamp(v, -1.f, 1.f) * tiltAmount;
    Vector3 e = transform()->localEulerAngles();
    // Takes the short way round: from 340 towards -15 the plain difference is -355, which becomes
    // 5 and leads to 345, the same angle.
    float diff = std::fmod(target - e.z, 360.f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    // The share is capped at 1, so a long frame lands on the target instead of swinging past it.
    e.z += diff * std::clamp(tiltSpeed * dt, 0.f, 1.f);
    transform()->set_localEulerAngles(e);
    lastPosition = pos;
}
