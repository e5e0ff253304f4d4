// The merge game's template blocks: tween components, the waypoint mover, screen-fit components, array helpers.
#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "shell/common/motion_components.h"

namespace engine {
class SpriteRenderer;
class Image;
class Text;
class CanvasScaler;
}  // namespace engine

namespace Sugarfold {

// The scale tween is the shared one: same settings, same named calls, same disable steps.
using ::TweenScale;

// Each cycle waits initialDelay, fades to finalAlpha, waits returnDelay and fades back to
// initialAlpha, and both waits recur in later cycles. With delays of 0.3 and a duration of 0.5 a
// cycle takes 1.6 seconds. On an object without a picture nothing is faded.
class TweenAlphaLoop : public engine::Behaviour {
public:
    // When set, disabling puts the alpha at 1, not back at initialAlpha.
    bool resetOnDisable = false;
    float duration = 1, initialDelay = 0, returnDelay = 0, finalAlpha = 0;
    engine::Ease easeType = engine::Ease::OutQuad;
    // Overwritten on enable with the picture's own alpha, so a value set beforehand is lost.
    float initialAlpha = 1;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FadeOut();
    void FadeBack();
    engine::Object* target_ = nullptr;  // the picture being faded
};

class TweenAlphaOnce : public engine::Behaviour {
public:
    float duration = 1, initialDelay = 0, finalAlpha = 0;
    engine::Ease easeType = engine::Ease::OutQuad;
    std::function<void()> CompleteEvent;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Image> image;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

class TweenMove : public engine::Behaviour {
public:
    // Its position is read when the move starts, so a goal moved just after enabling still counts.
    engine::Ref<engine::Transform> target;
    float duration = 1, initialDelay = 0;
    engine::Ease easeType = engine::Ease::OutQuad;
    std::function<void()> CompleteEvent;
    TweenMove();
    void OnEnable() override;
    void Move();
};

class TweenMoveOnceVector : public engine::Behaviour {
public:
    engine::Vector3 target{};  // an offset from where it stands when the move starts
    float duration = 1, initialDelay = 0;
    engine::Ease easeType = engine::Ease::OutQuad;
    std::function<void()> CompleteEvent;
    TweenMoveOnceVector();
    void OnEnable() override;
    void Move();
};

class TweenMoveAndReturn : public engine::Behaviour {
public:
    engine::Vector3 targetPos{};
    float initialDelay = 0, moveTime = 1, stayTime = 0;
    engine::Ease easeType = engine::Ease::OutQuad;
    std::function<void()> CompleteEvent;
    // When false the object stays at targetPos and CompleteEvent is not run; when true it waits
    // stayTime, goes back to startPos and only then completes.
    bool isreturn = false;
    engine::Vector3 startPos{};
    TweenMoveAndReturn();
    void OnEnable() override;
    void Move();
};

// Patrols between startPos and targetPos, waiting stayTime at both ends and flipping the x scale
// on arrival. Enabling adds the current position to targetPos in place, so it accumulates: offset
// 2 at x = 1 becomes 3, and a second enable at x = 2 makes it 5.
class TweenPathMoveDefault : public engine::Behaviour {
public:
    engine::Vector3 targetPos{};  // an offset until enabled
    float initialDelay = 0, moveTime = 1, stayTime = 0;
    engine::Ease easeType = engine::Ease::OutQuad;
    engine::Vector3 startPos{};
    TweenPathMoveDefault();
    void OnEnable() override;
    void OnDisable() override;
    void Move();
    void PlayTween();
    void PauseTween();
    void InvertScaleX();

private:
    engine::Routine Patrol();
};

// initialDelay and easeType count only when loop is set; otherwise the turn starts at once with
// the default ease.
class TweenRotate : public engine::Behaviour {
public:
    engine::Vector3 rotation{};
    float duration = 1, initialDelay = 0;
    engine::Ease easeType = engine::Ease::OutQuad;
    bool loop = false;
    int loopCount = -1;
    engine::LoopType loopType = engine::LoopType::Yoyo;
    TweenRotate();
    void OnEnable() override;
    void OnDisable() override;
    void LoopRotate();
};

class UpdateRotate : public engine::Behaviour {
public:
    bool isRotating = false;
    engine::Vector3 rotationSpeed{};  // degrees per second about each axis
    void Update() override;
    void StartRotating() { isRotating = true; }
    void StopRotating() { isRotating = false; }
};

// Walks a closed loop of world points for ever.
class PathMoveLoop : public engine::Behaviour {
public:
    // For MoveTowards speed is units per second; for Slerp a leg lasts 1 / speed seconds whatever
    // its length.
    enum class MovementType { MoveTowards = 0, Slerp = 1 };
    // When false, enabling fills points from locationTransforms; when true the caller must fill
    // points.
    bool usePointsDirectly = false;
    std::vector<engine::Ref<engine::Transform>> locationTransforms;
    engine::Ref<engine::Transform> objectToMove;
    std::vector<engine::Vector3> points;
    float speed = 1;
    MovementType movement = MovementType::MoveTowards;
    bool startMove = false;
    // Progress along a Slerp leg. It survives a disable, although the indices go back to the first
    // leg.
    float current = 0;
    int currentIndex = 0, nextIndex = 1;
    void OnEnable() override;
    void Update() override;
};

// Sets the x scale from the main camera's visible width, leaves y alone and sets z to 0.
class SetWidthHeight : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Sugarfold

class CanvasSetting : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasScaler> MainCan;
    void Start() override;
    // The match for a screen: height over width in whole numbers, kept within 0..1.
    static float MatchFor(int width, int height);
};

struct Extensions {
    template <typename T>
    static T RandomElement(const std::vector<T>& a) {
        // Range excludes its upper bound, so the draw is a valid index. An empty array makes at()
        // throw std::out_of_range.
        return a.at((size_t)engine::Random::Range(0, (int)a.size()));
    }

    template <typename T>
    static std::vector<T> RemoveArrayElementAt(const std::vector<T>& a, int RemoveAt) {
        // Also protects the size() - 1 below, which would wrap round for an empty array.
        if (a.empty()) {
            engine::Debug::Log("Array is null or no elements found");
            return a;
        }
        if (RemoveAt < 0 || RemoveAt >= (int)a.size()) {
            engine::Debug::Log("Remove index is greater then array given");
            return a;
        }
        std::vector<T> r;
        r.reserve(a.size() - 1);
        for (int i = 0; i < (int)a.size(); ++i)
            if (i != RemoveAt) r.push_back(a[(size_t)i]);
        return r;
    }

    // count different entries in draw order; none when the array is too short.
    template <typename T>
    static std::optional<std::vector<T>> RandomElementsArray(const std::vector<T>& a, int count) {
        if ((int)a.size() < count) return std::nullopt;
        // Drawing from a shrinking copy keeps one entry from being picked twice; equal values in
        // the input can still both appear.
        std::vector<T> left = a, r;
        // A negative count gets past the size test and yields an empty array; without the max it
        // would become a huge size_t here.
        r.reserve((size_t)std::max(0, count));
        for (int k = 0; k < count; ++k) {
            int i = engine::Random::Range(0, (int)left.size());
            r.push_back(left[(size_t)i]);
            left = RemoveArrayElementAt(left, i);
        }
        return r;
    }
};
