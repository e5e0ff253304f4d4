// Tween and motion components set up on template objects: scale pulses, the hash-tween helpers, waypoints, following.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/itween.h"
#include "platform/tween/tween.h"

class TweenScale : public engine::Behaviour {
public:
    engine::Vector3 originalScale{1, 1, 1};
    engine::Vector3 scaleTo{1, 1, 1};
    float initialDelay = 0;
    float scaleTime = 1;
    engine::Ease easeType = engine::Ease::OutQuad;
    bool resetOnDisable = false;
    bool loop = false;
    int loopCount = 0;
    engine::LoopType loopType = engine::LoopType::Yoyo;
    bool isRepeatDelay = false;
    float repeatDelay = 0;
    bool completeCallbackAllowed = false;
    std::function<void()> completeEvent;

    TweenScale();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void DOScale();
    void DOScaleLoopOnce();
};

enum class ScaleKind { ScaleTo, ScaleFrom };
enum class MoveKind { MoveTo, MoveFrom };
enum class RotateKind { RotateTo, RotateFrom };

// What every hash-driven tween helper carries; Kind says whether it tweens to or from its end value.
template <class Kind>
class HashTweenHelper : public engine::Behaviour {
public:
    engine::iTween::EaseType EaseType = engine::iTween::EaseType::linear;
    engine::iTween::LoopType loopType = engine::iTween::LoopType::none;
    Kind toTransform = Kind{};
    float time = 1;
    float delay = 0;
};

class SaveScaleTweenHelper : public HashTweenHelper<ScaleKind> {
public:
    engine::Vector3 EndPoint{};
    void OnEnable() override;
    void OnDisable() override;
};

namespace Quellmoor {

class MoveTweenHelper : public HashTweenHelper<MoveKind> {
public:
    engine::Vector3 EndPoint{};
    static bool playTweenForOnce;  // true once per run, cleared by the first move component's frame
    bool playOnce = false;
    bool islocal = false;
    void Start() override;
    void Update() override;
};

class RotateTweenHelper : public HashTweenHelper<RotateKind> {
public:
    engine::Vector3 EndingRotation{};
    engine::Vector3 intialpos{};
    RotateTweenHelper();
    void Start() override;
    void OnDisable() override;
    void ResetObj();
};

class ScaleTweenHelper : public HashTweenHelper<ScaleKind> {
public:
    engine::Vector3 EndPoint{};
    bool shrinkOnDisable = false;  // scale to nothing when disabled
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quellmoor

// Spherical interpolation of two vectors: the direction turns, the length goes linearly; t is clamped to 0..1.
engine::Vector3 SlerpVector(engine::Vector3 a, engine::Vector3 b, float t);

class PathMoveLoop : public engine::Behaviour {
public:
    enum class MovementType { MoveTowards = 0, Slerp = 1 };
    bool usePointsDirectly = false;
    bool doLoop = false;
    std::vector<engine::Ref<engine::Transform>> locationTransforms;
    engine::Ref<engine::Transform> objectToMove;
    std::vector<engine::Vector3> points;
    bool startMove = false;
    float speed = 1;
    MovementType movement = MovementType::MoveTowards;
    float current = 0;
    int currentIndex = 0, nextIndex = 1;
    void Start() override;
    void Update() override;
};

class FollowerJoint : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> t;
    void Update() override;
};
