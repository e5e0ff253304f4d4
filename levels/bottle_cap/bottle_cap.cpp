// The bottle cap's pull: a touch that starts on the cap lifts it a little, the limit pops it off and wins.
#include "levels/bottle_cap/bottle_cap.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/tween/tween_components.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

// Turns one finger's drag into a cap that lifts, drops back or pops. The start step stores the
// resting position that drag and release both work from, and the update step sends the first
// touch's phase to the begin, drag or end handler. Only a touch that hits the cap sets isDragging.
// A full pull calls OpenCap, whose isOpened flag shuts out later touches while SmoothOpen plays
// and then reports the win.
void BottleCapOpener::OnLevelStart() {
    if (!capTransform) {
        Debug::LogError("BottleCapOpener: no cap on the template");
        return;
    }
    initialCapPosition = capTransform->position();
}

void BottleCapOpener::OnLevelUpdate() {
    if (isOpened || Input::touchCount() < 1) return;
    Touch t = Input::GetTouch(0);
    switch (t.phase) {
        case TouchPhase::Began: OnTouchBegin(t.position); break;
        case TouchPhase::Moved: OnTouchDrag(t.position); break;
        case TouchPhase::Ended: OnTouchEnd(); break;
        default: break;
    }
}

void BottleCapOpener::OnTouchBegin(Vector2 screen) {
    if (isOpened || !capTransform) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, -cam->transform()->position().z});
    Collider2D* hit = Physics2D::OverlapPoint({w.x, w.y});
    if (!hit || hit->transform() != capTransform.get()) return;
    isDragging = true;
    touchStartPosition = screen;
    if (capTween) capTween->DOPlay();
}

void BottleCapOpener::OnTouchDrag(Vector2 screen) {
    if (isOpened || !isDragging || !capTransform) return;
    // With the default limits, 30 points up give a pull of 0.3 and t = 0.3 / 2 = 0.15, so the cap
    // rises 0.3 * 0.05 * 0.15 = 0.00225; at 50 points it opens.
    float pull = std::clamp((screen.y - touchStartPosition.y) * 0.01f, 0.f, capMoveLimit);
    float t = dragThreshold == 0 ? 0.f : std::clamp(pull / dragThreshold, 0.f, 1.f);
    Vector3 p = capTransform->position();
    capTransform->set_position({p.x, initialCapPosition.y + pull * maxCapMoveSpeed * t, p.z});
    if (pull >= capMoveLimit) OpenCap();
}

void BottleCapOpener::OnTouchEnd() {
    if (isOpened || !capTransform) return;
    capTransform->set_position(initialCapPosition);
    if (capTween) capTween->DOPause();
    // The paused wiggle leaves the cap at whatever angle it had reached, so the rotation is reset
    // after the pause.
    capTransform->set_localRotation(Quaternion::identity());
    isDragging = false;
}

void BottleCapOpener::OpenCap() {
    // The win is decided here; the countdown stops, so a pop in the last second still wins.
    if (!Decide()) return;
    isOpened = true;
    if (WaterSplash_1) WaterSplash_1->SetActive(true);
    if (WaterSplash_2) WaterSplash_2->SetActive(true);
    if (CapOpenSound) CapOpenSound->Play();
    if (FoamingSound) FoamingSound->Play();
    // A wiggle still running would turn the cap against SmoothOpen's half turn.
    if (capTween) capTween->DOKill();
    StartCoroutine(SmoothOpen());
}

Routine BottleCapOpener::SmoothOpen() {
    Transform* cap = capTransform.get();
    DOLocalJump(cap, {4, -9.88f, 0}, 17, 1, 1.25f);
    co_await Wait(0.2f);
    DOLocalRotate(cap, {0, 0, -180}, 0.75f);
    // The win comes at 0.2 + 1.5 = 1.7 s, after the 1.25 s jump has ended.
    co_await Wait(1.5f);
    WinDecided();
}

void BottleCapOpener::LevelFail() { Lose(); }

}  // namespace levels
