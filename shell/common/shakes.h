// Camera shakes (a routine the caller runs, and a repeated random walk) and the jelly shake of an object.
#pragma once
#include "platform/core/engine.h"
#include "platform/render/camera.h"

// The camera jitters around its local position for a while and is put back.
class CameraShake : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> cam_transform;  // the main camera's when unset
    void Start() override;
    // The caller starts it on its own component: StartCoroutine(shake->Shake(0.2f, 0.1f)).
    engine::Routine Shake(float duration, float magnitude);
};

// The main camera wanders by small random steps for shakeTime seconds and is then put back.
class CamerShake : public engine::Behaviour {
public:
    engine::Vector3 cameraInitialPosition{};
    float shakeMagnetude = 0.05f;
    float shakeTime = 0.5f;
    engine::Ref<engine::Camera> mainCamera;

    CamerShake();
    void Awake() override;
    void ShakeIt();
    void StartCameraShaking();
    void StopCameraShaking();
};

// One short position shake of its own object.
class ShakerScript : public engine::Behaviour {
public:
    ShakerScript();
    void Jelly_shake();
};
