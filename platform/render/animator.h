// Animators: clips with keyframe tracks on child transforms, colours and active flags, a state
// machine with parameters and transitions, cross-fades, and timed events sent by name.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.h"

namespace engine {

// Keyframes of up to four floats; values between keys are blended linearly (or held when stepped).
struct TrackKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
};

enum class TrackTarget {
    LocalPosition,  // x y z
    LocalEuler,     // degrees x y z
    LocalScale,     // x y z
    Color,          // r g b a through the object's colour setter (sprite renderer, text mesh, widgets)
    Alpha,          // a only
    Active,         // v[0] > 0.5 shows the object (always stepped)
    Custom,         // the track's setter gets the blended values
};

struct AnimationTrack {
    std::string path{};  // child path from the animator's object ("" = the object itself)
    TrackTarget target = TrackTarget::LocalPosition;
    std::vector<TrackKey> keys{};
    bool stepped = false;
    std::function<void(GameObject*, const float*)> setter{};  // Custom tracks

    static AnimationTrack Position(std::string path, std::vector<std::pair<float, Vector3>> keys);
    static AnimationTrack Euler(std::string path, std::vector<std::pair<float, Vector3>> keys);
    static AnimationTrack Scale(std::string path, std::vector<std::pair<float, Vector3>> keys);
    static AnimationTrack Tint(std::string path, std::vector<std::pair<float, Color>> keys);
    static AnimationTrack Fade(std::string path, std::vector<std::pair<float, float>> keys);
    static AnimationTrack Active(std::string path, std::vector<std::pair<float, bool>> keys);
    static AnimationTrack Custom(std::string path, std::vector<std::pair<float, float>> keys,
                                 std::function<void(GameObject*, float)> set);
    // Value at time t (clamped to the keys).
    void Sample(float t, float out[4]) const;
    float length() const { return keys.empty() ? 0 : keys.back().time; }
};

struct AnimationEvent {
    float time = 0;             // seconds into the clip
    std::string functionName{};   // the handler registered with OnMessage on the object's behaviours
};

struct AnimationClip {
    std::string name{};
    float length = 0;  // 0: the last key or event
    bool loop = false;
    std::vector<AnimationTrack> tracks{};
    std::vector<AnimationEvent> events{};
    float duration() const;
};
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
struct AnimatorParameter {
    std::string name{};
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultValue = 0;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
struct AnimatorCondition {
    std::string parameter{};
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from{};  // "" or "Any": from any state (except the target itself)
    std::string to{};
    std::vector<AnimatorCondition> conditions{};
    bool hasExitTime = false;
    float exitTime = 1;    // normalised time of the source state
    float duration = 0;    // cross-fade seconds
};

struct AnimatorState {
    std::string name{};
    AnimationClipPtr clip{};  // may be null: an empty state
    float speed = 1;
};

struct AnimatorController {
    std::string name{};
    std::vector<AnimatorState> states{};
    std::string defaultState{};  // first state when empty
    std::vector<AnimatorTransition> transitions{};
    std::vector<AnimatorParameter> parameters{};
    const AnimatorState* Find(const std::string& state) const;
};
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

struct AnimatorStateInfo {
    std::string name{};
    float normalizedTime = 0;  // grows past 1: the whole part counts loops
    float length = 0;
    float speed = 1;
    bool loop = false;
    int shortNameHash = 0;
    bool IsName(const std::string& n) const { return n == name; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    AnimatorControllerPtr runtimeAnimatorController;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;
    bool applyRootMotion = false;

    static int StringToHash(const std::string& s);

    void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
    void CrossFade(const std::string& state, float normalizedDuration, int layer = -1, float normalizedTime = 0);
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1, float normalizedTime = 0);
    // Puts every animated value back to what it was when first bound, restarts the default state.
    void Rebind();
    // Advances by dt seconds now (the render system does this every frame for enabled animators).
    void Update(float dt);

    void SetBool(const std::string& n, bool v);
    void SetInteger(const std::string& n, int v);
    void SetFloat(const std::string& n, float v);
    void SetTrigger(const std::string& n);
    void ResetTrigger(const std::string& n);
    bool GetBool(const std::string& n) const;
    int GetInteger(const std::string& n) const;
    float GetFloat(const std::string& n) const;
    bool HasParameter(const std::string& n) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const { return fading_; }
    bool HasState(int layer, int hash) const;
    bool isInitialized() const { return bound_; }

    // Colour accessors for Color/Alpha tracks beyond sprites and text meshes (widgets register one):
    // get when set is null; return false when the object has no such component.
    using ColorAccess = std::function<bool(GameObject*, Color* get, const Color* set)>;
    static void AddColorAccess(ColorAccess a);

    void OnEnable() override;
    void OnDisable() override;
    void Step(float dt);  // the frame's step (skips when disabled)

private:
    struct Playing {
        const AnimatorState* state = nullptr;
        float time = 0;  // seconds
    };
    void Bind();
    void Enter(const std::string& state, float normalizedTime, float fadeSeconds);
    void Apply();
    void FireEvents(const Playing& p, float from, float to);
    bool Conditions(const AnimatorTransition& t) const;
    bool CheckTransitions();
    GameObject* Resolve(const std::string& path);
    static bool GetColor(GameObject* go, Color& c);
    static void SetColor(GameObject* go, Color c);
    float StateLength(const Playing& p) const;

    bool bound_ = false;
    Playing cur_, prev_;
    bool fading_ = false;
    bool entryPending_ = false;
    float fadeTime_ = 0, fadeLength_ = 0;
    std::map<std::string, float> params_;
    std::map<std::string, AnimatorControllerParameterType> types_;
    struct Default {
        Ref<GameObject> go;
        TrackTarget target;
        float v[4];
    };
    std::vector<Default> defaults_{};
    std::map<std::string, Ref<GameObject>> paths_;
};

}  // namespace engine
