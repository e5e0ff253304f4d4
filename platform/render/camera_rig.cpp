// The virtual-camera rig: the cameras' views, the live choice and the brain's blends.
#include "platform/render/camera_rig.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace engine {

// Enabled virtual cameras list themselves in a shared system; each late update the brain chooses
// one, asks it for its state and writes that to the real camera. When the choice changes, the
// brain freezes the last state it applied and eases from there to the new camera's state, which
// keeps updating during the blend. Only the chosen camera is updated by the brain, so it must be
// snapped before its first update or its damping would start from an old position.
float CameraBlend::Weight(float t) const {
    if (style == CameraBlendStyle::Cut || time <= 0) return 1;
    float x = Mathf::Clamp01(t / time);
    // A quarter of the way through, EaseIn gives 0.0625, EaseOut 0.4375 and the default S-curve
    // about 0.156.
    switch (style) {
        case CameraBlendStyle::EaseIn: return x * x;
        case CameraBlendStyle::EaseOut: return 1 - (1 - x) * (1 - x);
        case CameraBlendStyle::Linear: return x;
        default: return x * x * (3 - 2 * x);
    }
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            Mathf::Lerp(a.fieldOfView, b.fieldOfView, t), Mathf::Lerp(a.orthographicSize, b.orthographicSize, t)};
}

// ---- virtual camera ----
void VirtualCamera::OnEnable() {
    auto& sys = Context::get().GetSystem<VirtualCameraSystem>();
    // A fresh number on each enable lets Choose break priority ties in favour of the latest.
    activation_ = sys.nextActivation++;
    // Removing this camera before adding it prevents duplicates; entries whose camera is gone are
    // dropped too.
    std::erase_if(sys.cameras, [this](const Ref<VirtualCamera>& c) { return !c || c.get() == this; });
    sys.cameras.push_back(this);
    snapped_ = false;
}

void VirtualCamera::OnDisable() {
    auto& sys = Context::get().GetSystem<VirtualCameraSystem>();
    std::erase_if(sys.cameras, [this](const Ref<VirtualCamera>& c) { return !c || c.get() == this; });
}

CameraState VirtualCamera::UpdateState(float dt) {
    Transform* t = transform();
    Vector3 goal = follow ? follow->position() + followOffset : t->position();
    if (!snapped_ || followDamping <= 0) {
        damped_ = goal;
        snapped_ = true;
    } else {
        // Closes about 95 % of the gap in followDamping seconds, whatever the frame rate.
        float k = 1 - std::exp(-3 * dt / followDamping);
        damped_ = Vector3::Lerp(damped_, goal, k);
    }
    if (follow) t->set_position(damped_);
    Quaternion rot = t->rotation();
    if (lookAt) {
        // Aims from the damped position, not the goal, so the target stays centred while the
        // follow lags. A target at the camera itself gives no direction, and the rotation is kept.
        Vector3 d = lookAt->position() - damped_;
        if (d.sqrMagnitude() > 1e-8f) {
            rot = Quaternion::LookRotation(d);
            t->set_rotation(rot);
        }
    }
    state_ = {damped_, rot, fieldOfView, orthographicSize};
    return state_;
}

// ---- brain ----
VirtualCamera* CameraBrain::Choose() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& r : Context::get().GetSystem<VirtualCameraSystem>().cameras) {
        VirtualCamera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activation() > best->activation()))
            best = c;
    }
    return best;
}

void CameraBrain::Apply(const CameraState& s) {
    // Kept as the starting view for the next blend.
    out_ = s;
    transform()->set_position(s.position);
    transform()->set_rotation(s.rotation);
    if (Camera* cam = GetComponent<Camera>()) {
        cam->fieldOfView = s.fieldOfView;
        cam->orthographicSize = s.orthographicSize;
    }
}

void CameraBrain::LateUpdate() {
    float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    VirtualCamera* next = Choose();
    // live_ is left alone, so the same camera returning later resumes without a blend or a snap.
    if (!next) return;  // nothing live: the camera stays where it is
    if (next != live_.get()) {
        bool first = !started_;
        started_ = true;
        live_ = next;
        next->Snap();
        // The blend starts from what the camera shows now, also in the middle of another blend.
        from_ = first ? CameraState{} : out_;
        blend_ = defaultBlend;
        blendTime_ = 0;
        // The first camera has no earlier view to leave, and a cut already weighs 1 at time 0;
        // both apply the target directly.
        blending_ = !first && blend_.Weight(0) < 1;
    }
    CameraState target = next->UpdateState(dt);
    if (!blending_) {
        Apply(target);
        return;
    }
    // Time advances before weighing, so the switching frame already moves by one step.
    blendTime_ += dt;
    float w = blend_.Weight(blendTime_);
    if (w >= 1) blending_ = false;
    Apply(CameraState::Lerp(from_, target, w));
}

}  // namespace engine
