// The engine context: every piece of engine state, the frame loop, scenes, templates and systems.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"

namespace engine {

class Context;

// A builder that creates an object tree and sets its fields; Instantiate runs it.
struct Template {
    std::string name;
    std::function<GameObject*(Transform* parent)> build;
    explicit operator bool() const { return (bool)build; }
};

// On the functions that fill the registry at start: they run once, so they sit with the static initialisers,
// and a start pages in a few blocks of the program instead of one in every game's code.
#define MG_STARTUP [[gnu::section(".text.startup")]]

class Registry {
public:
    using SceneBuilder = std::function<void()>;
    void Add(const std::string& path, std::function<GameObject*(Transform*)> build);
    const Template* Find(const std::string& path) const;
    std::vector<std::string> names() const;  // in registration order
    void AddScene(int index, const std::string& name, SceneBuilder build);
    struct SceneEntry {
        int index;
        std::string name;
        SceneBuilder build;
    };
    const SceneEntry* FindScene(int index) const;
    const SceneEntry* FindScene(const std::string& name) const;
    int sceneCount() const { return (int)scenes_.size(); }

private:
    std::vector<std::unique_ptr<Template>> templates_;
    std::map<std::string, Template*> byName_;
    std::vector<SceneEntry> scenes_;
};

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return index_; }
    bool isKept() const { return kept_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class Context;
    friend class GameObject;
    std::string name_;
    int index_ = -1;
    bool kept_ = false;
    Context* ctx_ = nullptr;
};

// Engine modules above core (physics, widgets, drawing, tweens, sound) hook into the frame here.
class System {
public:
    virtual ~System() = default;
    virtual int order() const { return 0; }  // lower runs first within a phase
    virtual void Input() {}
    virtual void FixedStep() {}     // after FixedUpdate callbacks: physics and contacts
    virtual void PointerEvents() {}
    virtual void Animate() {}
    virtual void Tweens() {}
    virtual void Draw() {}
    virtual void EndOfFrame() {}
    virtual void BeforeSceneLoad() {}  // the old scene's objects are still alive
    virtual void AfterSceneLoad() {}
    virtual void OnObjectDeactivated(GameObject*) {}
    virtual void OnComponentDestroyed(Component*) {}
    virtual void OnPause(bool paused) {}
};

struct TimeState {
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 0.1f;
    long frameCount = 0;
    long fixedStepCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

struct RoutineState {
    int id;
    Behaviour* owner;
    std::shared_ptr<bool> alive;
    Routine::Handle top;
    bool stopRequested = false;
    bool running = false;
};

class Context {
public:
    Context();
    ~Context();
    static Context* current();
    static Context& get();  // throws when there is none
    void MakeCurrent();

    Registry& registry() { return registry_; }
    RandomSource& random() { return random_; }
    TimeState& time() { return time_; }

    // Runs one frame of dt seconds of unscaled time (headless: 1/60).
    void Frame(float dt);
    // Scene loads take effect at the end of the frame.
    void LoadScene(int index);
    void LoadScene(const std::string& name);
    void LoadSceneNow(int index);  // boot: load before the first frame
    Scene* activeScene() const { return active_; }
    Scene* keptScene() const { return kept_.get(); }
    bool sceneLoadPending() const { return pendingScene_ != kNone; }

    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    const Template* Load(const std::string& path) const { return registry_.Find(path); }

    // Lookups.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_) {
            if (!go || go->destroying_ || (!includeInactive && !go->activeInHierarchy())) continue;
            if (auto c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> r;
        for (auto& go : objects_) {
            if (!go || go->destroying_ || (!includeInactive && !go->activeInHierarchy())) continue;
            for (auto c : go->GetComponents<T>()) r.push_back(c);
        }
        return r;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const;

    // Systems are made on first use and live as long as the context.
    template <typename T> T& GetSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>();
        T& ref = *s;
        AddSystem(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    template <typename T> T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs fn inside the callback guard: an exception is logged with the object's name.
    template <typename F> bool Guard(const Object* who, const char* what, F&& fn);
    void ReportException(const std::string& who, const char* what, const char* msg);

    // App life cycle.
    void SetPaused(bool paused);
    void SetFocus(bool focus);
    void Quit();
    bool quitRequested() const { return quit_; }

    // Wall clock: injectable so tests can pretend hours passed.
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    void SetWallClock(WallClock c) { wall_ = std::move(c); }
    std::chrono::system_clock::time_point WallNow() const { return wall_ ? wall_() : std::chrono::system_clock::now(); }

    // Internal hooks used by objects and behaviours.
    void Register(GameObject* go, std::unique_ptr<GameObject> owned);
    void RegisterBehaviour(Behaviour* b);
    void ActivateComponent(Component* c);     // Awake + OnEnable when its object is active
    void OnHierarchyActivated(GameObject* go);
    void OnHierarchyDeactivated(GameObject* go);
    void BehaviourEnabledChanged(Behaviour* b);
    void ScheduleDestroy(GameObject* go, float delay);
    void ScheduleDestroy(Component* c, float delay);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Keep(GameObject* go);
    bool building() const { return buildDepth_ > 0; }
    int AddSceneLoaded(std::function<void(Scene*)> fn);
    void RemoveSceneLoaded(int id);
    int targetFrameRate = -1;
    std::string dataPath;

    // Delayed calls.
    void AddInvoke(Behaviour* owner, const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvokes(Behaviour* owner, const std::string* name);
    bool HasInvoke(const Behaviour* owner, const std::string* name) const;

    // Routines.
    int StartRoutine(Behaviour* owner, Routine r);
    void StopRoutine(int id);
    void StopRoutinesOf(const Behaviour* owner);
    void StopRoutinesOfObject(const GameObject* go);
    size_t routineCount() const { return routines_.size(); }

private:
    static constexpr int kNone = -1000;
    void AddSystem(std::type_index t, std::unique_ptr<System> s);
    template <typename F> void ForSystems(F&& f);
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates(int which);  // 0 update, 1 fixed, 2 late
    void RunInvokes();
    void RunRoutines(bool endOfFrame, bool fixed);
    bool ResumeRoutine(RoutineState& rs, bool endOfFrame, bool fixed);
    void EndFrame();
    void FlushDestroys();
    void DoSceneLoad(int index);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void CallDisable(Component* c);
    void CallDestroyHooks(Component* c);
    void CompactBehaviours();
    void AwakeBuilt(size_t firstSlot);

    Registry registry_;
    RandomSource random_;
    TimeState time_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t liveObjects_ = 0;
    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    // Per frame loop (Update, FixedUpdate, LateUpdate): the slots of the behaviours that may take it, so
    // that a thousand idle colliders and bodies cost nothing a frame. Stale after a behaviour joins, the
    // list is compacted, or a behaviour turns out not to take the hook.
    std::vector<int> loopSlots_[3];
    bool loopStale_[3] = {true, true, true};
    unsigned compactions_ = 0;  // slots move when the list is compacted
    void StaleLoops() { loopStale_[0] = loopStale_[1] = loopStale_[2] = true; }
    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> starting_;  // the Start pass in progress
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::unique_ptr<Scene> kept_;
    int pendingScene_ = kNone;
    int buildDepth_ = 0;
    struct PendingDestroy {
        Ref<GameObject> go;
        Ref<Component> comp;
        double at;
    };
    std::vector<PendingDestroy> destroys_;
    struct InvokeEntry {
        Behaviour* owner;
        std::shared_ptr<bool> alive;
        std::string name;
        double due;
        float rate;  // < 0: once
        std::function<void()> fn;
        long lastFrame = -1;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes_;
    std::vector<RoutineState> routines_;
    std::map<int, std::function<void(Scene*)>> sceneLoaded_;
    int nextListener_ = 1;
    std::vector<Component*> builtComps_;
    int nextRoutineId_ = 1;
    int runningRoutine_ = 0;
    std::map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> systemOrder_;
    WallClock wall_;
    bool quit_ = false;
    bool paused_ = false;
    Context* previous_ = nullptr;
    friend class GameObject;
};

template <typename F>
bool Context::Guard(const Object* who, const char* what, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        std::string name = "?";
        if (auto c = dynamic_cast<const Component*>(who); c && c->gameObject()) name = c->gameObject()->name();
        else if (auto g = dynamic_cast<const GameObject*>(who)) name = g->name();
        ReportException(name, what, e.what());
    } catch (...) {
        ReportException("?", what, "unknown exception");
    }
    return false;
}

// ---- static front doors over the current context, named as the games know them ----
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float v);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void set_timeScale(float s);
    static long frameCount();
    static float fixedTime();
};

class SceneManager {
public:
    static void LoadScene(int index);
    static void LoadScene(const std::string& name);
    static Scene* GetActiveScene();
    static int sceneCountInBuildSettings();
    // Called after every scene load (kept objects may listen).
    static int AddSceneLoaded(std::function<void(Scene*)> fn);
    static void RemoveSceneLoaded(int id);
    static void NotifyLoaded(Scene* s);
};

class Resources {
public:
    static const Template* Load(const std::string& path);
    static void UnloadUnusedAssets();  // nothing to release here; kept for the games' call sites
};

GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template* t, Transform* parent = nullptr);  // logs and returns null when missing
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

template <typename T> T* FindObjectOfType(bool includeInactive = false) {
    return Context::get().FindObjectOfType<T>(includeInactive);
}
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Context::get().FindObjectsOfType<T>(includeInactive);
}

class Application {
public:
    static void Quit();
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool isPlaying() { return true; }
    static std::string persistentDataPath();
    static void set_persistentDataPath(const std::string& p);
    static void OpenURL(const std::string& url);  // replaced by the device layer; logs by default
    static void SetOpenUrlHandler(std::function<void(const std::string&)> h);
};

}  // namespace engine
