// Camera shakes and the jelly shake.
#include "shell/common/shakes.h"

#include "platform/tween/shortcuts.h"

using namespace engine;

// Shakes a transform for a short time by three independent means. CameraShake is a routine that
// moves the camera once per frame and restores its local position at the end. CamerShake works
// through timers: ShakeIt saves the world position, schedules the repeated steps and one delayed
// stop, and the stop restores what was saved. ShakerScript hands its object to the tween library.
void CameraShake::Start() {
    if (!cam_transform)
        if (Camera* cam = Camera::main()) cam_transform = cam->transform();
}

Routine CameraShake::Shake(float duration, float magnitude) {
    // Looked up again because the routine may run before Start or after the earlier camera is
    // gone.
    if (!cam_transform)
        if (Camera* cam = Camera::main()) cam_transform = cam->transform();
    if (!cam_transform) {
        Debug::LogWarning("CameraShake: no camera to shake");
        co_return;
    }
    // From here on the routine uses only locals, so changing cam_transform does not redirect a
    // running shake.
    Ref<Transform> t = cam_transform;
    const Vector3 p0 = t->localPosition();
    float elapsed = 0;
    while (elapsed < duration) {
        // Each offset is from the start position, not from the last offset.
        float r1 = Random::Range(-1.f, 1.f);
        float r2 = Random::Range(-1.f, 1.f);
        t->set_localPosition({p0.x + r1 * magnitude, p0.y + r2 * magnitude, p0.z});
        elapsed += Time::deltaTime();
        co_await NextFrame();
        // The transform may have been destroyed during the wait, and then there is nothing to
        // restore.
        if (!t) co_return;
    }
    t->set_localPosition(p0);
}

CamerShake::CamerShake() {
    OnMessage("ShakeIt", [this] { ShakeIt(); });
    OnMessage("StartCameraShaking", [this] { StartCameraShaking(); });
    OnMessage("StopCameraShaking", [this] { StopCameraShaking(); });
}

void CamerShake::Awake() { mainCamera = Camera::main(); }

void CamerShake::ShakeIt() {
    if (!mainCamera) {
        Debug::LogWarning("CamerShake: no main camera");
        return;
    }
    cameraInitialPosition = mainCamera->transform()->position();
    InvokeRepeating("StartCameraShaking", 0, 0.005f);
    Invoke("StopCameraShaking", shakeTime);
}

void CamerShake::StartCameraShaking() {
    if (!mainCamera) return;
    const float m = shakeMagnetude;
    float u1 = Random::value();
    float u2 = Random::value();
    // A random walk: each step adds to where the camera stands now.
    Vector3 p = mainCamera->transform()->position();
    // Maps 0..1 to -m..m: with m 0.05, a value of 0.75 moves the camera by 0.025.
    mainCamera->transform()->set_position({p.x + u1 * 2 * m - m, p.y + u2 * 2 * m - m, p.z});
}

void CamerShake::StopCameraShaking() {
    // Cancelled before the restore, so that no later step moves the camera away again.
    CancelInvoke("StartCameraShaking");
    if (mainCamera) mainCamera->transform()->set_position(cameraInitialPosition);
}

ShakerScript::ShakerScript() { OnMessage("Jelly_shake", [this] { Jelly_shake(); }); }

void ShakerScript::Jelly_shake() { DOShakePosition(transform(), 0.1f, 0.15f, 90, 90, false, true); }
