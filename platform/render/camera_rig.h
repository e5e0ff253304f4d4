// The virtual-camera rig: virtual cameras that follow and look at targets, and the brain on a real camera
// that shows the live one, cutting or easing over from the last when the live one changes.
#pragma once
#include <vector>

#include "platform/core/context.h"

namespace engine {

class Camera;

enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, Linear };

struct CameraBlend {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2;  // seconds; 0 or less cuts like Cut
    // The share of the way from the old view to the new one at t seconds into the blend (0..1).
    float Weight(float t) const;
};

// Where a virtual camera puts the real one: a pose and a lens.
struct CameraState {
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
    float fieldOfView = 60;
    float orthographicSize = 5;
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

// A view the brain may show. Active and enabled ones take part; the highest priority is live, and among equals
// the one enabled last.
class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    Ref<Transform> follow;     // the camera keeps followOffset from it (world axes); none: its own position
    Ref<Transform> lookAt;     // the camera turns to it; none: its own rotation
    Vector3 followOffset{0, 0, -10};
    float followDamping = 0;   // seconds to close most of the gap to the follow point; 0 keeps it exact
    float fieldOfView = 60;
    float orthographicSize = 5;

    // The view it asks for now; damping steps by dt.
    CameraState UpdateState(float dt);
    CameraState state() const { return state_; }
    long activation() const { return activation_; }
    // Snaps the damped follow to the target, as when it goes live after a cut.
    void Snap() { snapped_ = false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    CameraState state_{};
    Vector3 damped_{};
    bool snapped_ = false;
    long activation_ = 0;
};

// On the real camera: every frame after the game's updates it puts the camera where the live virtual camera asks,
// blending with defaultBlend when the live one changes.
class CameraBrain : public Behaviour {
public:
    CameraBlend defaultBlend{};
    bool ignoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
    bool IsBlending() const { return blending_; }
    // The live camera as of now, without waiting for the frame's late update.
    VirtualCamera* Choose() const;

    void LateUpdate() override;

private:
    Ref<VirtualCamera> live_;
    CameraState from_{}, out_{};
    bool blending_ = false;
    bool started_ = false;
    float blendTime_ = 0;
    CameraBlend blend_{};
    void Apply(const CameraState& s);
};

// The context's list of enabled virtual cameras.
class VirtualCameraSystem : public System {
public:
    std::vector<Ref<VirtualCamera>> cameras;
    long nextActivation = 1;
};

}  // namespace engine
