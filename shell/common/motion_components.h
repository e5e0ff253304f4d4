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

class SaveScaleTweenHelper : public engine::Behaviour {
public:
    engine::iTween::EaseType EaseType = engine::iTween::EaseType::linear;
    engine::iTween::LoopType loopType = engine::iTween::LoopType::none;
    ScaleKind toTransform = ScaleKind::ScaleTo;
    engine::Vector3 EndPoint{};
    float time = 1;
    float delay = 0;
    void OnEnable() override;
    void OnDisable() override;
};

namespace Quellmoor {

class MoveTweenHelper : public engine::Behaviour {
public:
    engine::iTween::EaseType EaseType = engine::iTween::EaseType::linear;
    engine::iTween::LoopType loopType = engine::iTween::LoopType::none;
    MoveKind toTransform = MoveKind::MoveTo;
    engine::Vector3 EndPoint{};
    float time = 1;
    float delay = 0;
    static bool playTweenForOnce;  // true once per run, cleared by the first move component's frame
    bool playOnce = false;
    bool islocal = false;
    void Start() override;
    void Update() override;
};

class RotateTweenHelper : public engine::Behaviour {
public:
    engine::iTween::EaseType EaseType = engine::iTween::EaseType::linear;
    engine::iTween::LoopType loopType = engine::iTween::LoopType::none;
    RotateKind toTransform = RotateKind::RotateTo;
    engine::Vector3 EndingRotation{};
    float time = 1;
    float delay = 0;
    engine::Vector3 intialpos{};
    RotateTweenHelper();
    void Start() override;
    void OnDisable() override;
    void ResetObj();
};

class ScaleTweenHelper : public engine::Behaviour {
public:
    engine::iTween::EaseType EaseType = engine::iTween::EaseType::linear;
    engine::iTween::LoopType loopType = engine::iTween::LoopType::none;
    ScaleKind toTransform = ScaleKind::ScaleTo;
    engine::Vector3 EndPoint{};
    float time = 1;
    float delay = 0;
    bool shrinkOnDisable = false;  // scale to nothing when disabled
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quellmoor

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
