// Objects, weak references, transforms, components, behaviours and game objects.
#pragma once
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/maths.h"

namespace engine {

class Context;
class GameObject;
class Transform;
class Component;
class Behaviour;
class Scene;
struct Routine;
class Collider2D;
class Collision2D;
class Collider;
class Collision;
struct PointerEventData;

// Contact callbacks, as bits: a component records the ones it does not take (see Component::MayHear).
enum ContactHook : unsigned {
    kHookCollisionEnter2D = 1 << 0,
    kHookCollisionStay2D = 1 << 1,
    kHookCollisionExit2D = 1 << 2,
    kHookTriggerEnter2D = 1 << 3,
    kHookTriggerStay2D = 1 << 4,
    kHookTriggerExit2D = 1 << 5,
    kHookCollisionEnter = 1 << 6,
    kHookCollisionStay = 1 << 7,
    kHookCollisionExit = 1 << 8,
    kHookTriggerEnter = 1 << 9,
    kHookTriggerStay = 1 << 10,
    kHookTriggerExit = 1 << 11,
};

// Thrown when a null or destroyed reference is dereferenced.
class MissingObject : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of everything a Ref can point at; the alive flag outlives the object.
class Object {
public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }
    const std::shared_ptr<bool>& aliveFlag() const { return alive_; }
    int instanceId() const { return id_; }

protected:
    void MarkDead() { *alive_ = false; }
    int id_ = NextId();

private:
    static int NextId();
    std::shared_ptr<bool> alive_;
};

// Weak handle: reads as null once its target is destroyed; -> on null throws MissingObject.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) {
        if (p) alive_ = p->aliveFlag();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingObject(std::string("missing object of type ") + typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { p_ = nullptr; alive_.reset(); }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> alive_;
};

template <typename T>
bool IsAlive(const Ref<T>& r) { return r.get() != nullptr; }

class Component : public Object {
public:
    ~Component() override;
    GameObject* gameObject() const { return go_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Engine-called hooks (every component, not only behaviours).
    virtual void Awake() {}
    virtual void OnDestroy() {}
    // Behaviour overrides; a plain component is always enabled.
    virtual bool isEnabledFlag() const { return true; }
    // False once it is known not to take this contact callback: a plain component takes none, a behaviour's
    // hook that was never overridden marks itself the first time it runs. Lets the physics skip silent objects.
    bool MayHear(unsigned hooks) const { return (quietHooks_ & hooks) != hooks; }
    unsigned hearableHooks() const { return ~quietHooks_; }

protected:
    friend class GameObject;
    friend class Context;
    unsigned quietHooks_ = ~0u;
    GameObject* go_ = nullptr;
    bool awoken_ = false;
    bool destroyed_ = false;
    bool enableActive_ = false;  // OnEnable in effect
};

class Behaviour : public Component {
public:
    Behaviour() { quietHooks_ = 0; }
    ~Behaviour() override;
    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    bool isActiveAndEnabled() const;
    bool isEnabledFlag() const override { return enabled_; }
    bool started() const { return started_; }

    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults record that they are not taken, so the frame loop stops calling them (1000 idle
    // colliders and bodies cost a virtual call each, three times a frame, otherwise).
    virtual void Update() { quietLoops_ |= 1u << 0; }
    virtual void FixedUpdate() { quietLoops_ |= 1u << 1; }
    virtual void LateUpdate() { quietLoops_ |= 1u << 2; }
    virtual void OnDisable() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focus) {}
    virtual void OnApplicationQuit() {}
    // Pointer callbacks on widgets and colliders.
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    // Contacts; the defaults record that they are not taken.
    virtual void OnCollisionEnter2D(Collision2D&) { quietHooks_ |= kHookCollisionEnter2D; }
    virtual void OnCollisionStay2D(Collision2D&) { quietHooks_ |= kHookCollisionStay2D; }
    virtual void OnCollisionExit2D(Collision2D&) { quietHooks_ |= kHookCollisionExit2D; }
    virtual void OnTriggerEnter2D(Collider2D*) { quietHooks_ |= kHookTriggerEnter2D; }
    virtual void OnTriggerStay2D(Collider2D*) { quietHooks_ |= kHookTriggerStay2D; }
    virtual void OnTriggerExit2D(Collider2D*) { quietHooks_ |= kHookTriggerExit2D; }
    virtual void OnCollisionEnter(Collision&) { quietHooks_ |= kHookCollisionEnter; }
    virtual void OnCollisionStay(Collision&) { quietHooks_ |= kHookCollisionStay; }
    virtual void OnCollisionExit(Collision&) { quietHooks_ |= kHookCollisionExit; }
    virtual void OnTriggerEnter(Collider*) { quietHooks_ |= kHookTriggerEnter; }
    virtual void OnTriggerStay(Collider*) { quietHooks_ |= kHookTriggerStay; }
    virtual void OnTriggerExit(Collider*) { quietHooks_ |= kHookTriggerExit; }
    // Does this behaviour override the per-frame hooks? Lets the loop skip the rest.
    virtual bool wantsPointerEvents() const { return false; }

    // Named handlers: reached by SendMessage, animation events, Invoke by name and scene-bound buttons.
    void OnMessage(const std::string& name, std::function<void()> fn);
    bool HandleMessage(const std::string& name);
    bool HasMessage(const std::string& name) const { return messages_.count(name) > 0; }

    // Delayed calls in game time; they keep running while the object is hidden and die with this component.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void Invoke(const std::string& name, float delay);  // a handler registered with OnMessage
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

    // Routines; they stop when the object is deactivated or destroyed.
    struct CoroutineHandle {
        int id = 0;
        explicit operator bool() const { return id != 0; }
    };
    CoroutineHandle StartCoroutine(Routine r);
    void StopCoroutine(CoroutineHandle h);
    void StopAllCoroutines();

protected:
    friend class Context;
    bool enabled_ = true;
    bool started_ = false;
    unsigned char quietLoops_ = 0;  // bit n: RunUpdates(n) found the default hook
    bool pendingStart_ = false;
    int slot_ = -1;  // index in the context's behaviour list
    std::map<std::string, std::function<void()>> messages_;
};
using MonoBehaviour = Behaviour;

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    void set_parent(Transform* p) { SetParent(p, true); }
    int childCount() const { return (int)children_.size(); }
    Transform* GetChild(int i) const;  // throws std::out_of_range on a bad index
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(const std::string& path) const;  // "a/b/c" by child names, inactive included
    Transform* root() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* t) const;
    void DetachChildren();

    Vector3 localPosition() const { return lpos_; }
    void set_localPosition(Vector3 p) { lpos_ = p; Changed(); }
    Quaternion localRotation() const { return lrot_; }
    void set_localRotation(Quaternion q) { lrot_ = q.normalized(); Changed(); }
    Vector3 localScale() const { return lscale_; }
    void set_localScale(Vector3 s) { lscale_ = s; Changed(); }
    Vector3 localEulerAngles() const { return lrot_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void set_up(Vector3 u) { set_rotation(Quaternion::FromToRotation(Vector3::up(), u)); }
    void set_right(Vector3 r) { set_rotation(Quaternion::FromToRotation(Vector3::right(), r)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    void Translate(Vector3 d, bool worldSpace = false);
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    void Rotate(float x, float y, float z) { Rotate(Vector3{x, y, z}); }
    void RotateAround(Vector3 point, Vector3 axis, float deg);
    void LookAt(Vector3 target, Vector3 up = Vector3::up());
    void LookAt(const Transform* t) { LookAt(t->position()); }

    // Bumped on every change of this transform; physics uses it to tell code moves from its own.
    unsigned version() const { return version_; }
    // Bumped on every change of any transform: while it stands, no pose anywhere has changed.
    static unsigned changes() { return changes_; }
    virtual bool isRect() const { return false; }

protected:
    friend class GameObject;
    friend class Context;
    void Changed() {
        ++version_;
        ++changes_;
    }
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 lpos_{};
    Quaternion lrot_{};
    Vector3 lscale_{1, 1, 1};
    unsigned version_ = 0;
    static inline unsigned changes_ = 0;
};

class GameObject : public Object {
public:
    // Creates an object in the current scene; under parent when given.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Creates an object whose transform is of type T (a RectTransform for widgets).
    template <typename T>
    static GameObject* CreateWith(const std::string& name, Transform* parent = nullptr) {
        return CreateImpl(name, parent, std::make_unique<T>());
    }

    ~GameObject() override;
    const std::string& name() const { return name_; }
    void set_name(const std::string& n) { name_ = n; }
    const std::string& tag() const { return tag_; }
    void set_tag(const std::string& t) { tag_ = t; }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l) {
        layer_ = l;
        ++layersVersion_;
    }
    static unsigned layersVersion() { return layersVersion_; }  // bumped on every layer change
    Transform* transform() const { return transform_; }
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool a);
    Scene* scene() const;
    Context* context() const { return ctx_; }
    bool isDestroying() const { return destroying_; }

    // Bumped whenever a component joins any object or an object changes parent: what could hear a
    // collider's contacts stays the same until it moves (see physics' HearingCache).
    static unsigned componentsVersion() { return componentsVersion_; }

    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) return p;
        return nullptr;
    }
    template <typename T> bool TryGetComponent(T*& out) const { out = GetComponent<T>(); return out != nullptr; }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> r;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) r.push_back(p);
        return r;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls a named handler on every behaviour of this object; false when none has it.
    bool SendMessage(const std::string& name);
    void BroadcastMessage(const std::string& name);

    // Lookups over the current context.
    static GameObject* Find(const std::string& name);  // active objects only
    static GameObject* FindWithTag(const std::string& tag);
    static GameObject* FindGameObjectWithTag(const std::string& tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class Context;
    friend class Transform;
    friend class Component;
    GameObject() = default;
    static GameObject* CreateImpl(const std::string& name, Transform* parent, std::unique_ptr<Transform> t);
    void Attach(std::unique_ptr<Component> c);
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroying_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Context* ctx_ = nullptr;
    Scene* scene_ = nullptr;
    int slot_ = -1;
    static inline unsigned componentsVersion_ = 0;
    static inline unsigned layersVersion_ = 0;
};

inline Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }

// ---- templates over the hierarchy ----
namespace detail {
template <typename T>
void CollectChildren(const Transform* t, bool includeInactive, std::vector<T*>& out, bool firstOnly) {
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy()) return;
    for (auto* c : go->GetComponents<T>()) {
        out.push_back(c);
        if (firstOnly) return;
    }
    for (Transform* ch : t->children()) {
        CollectChildren(ch, includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace detail

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> r;
    detail::CollectChildren<T>(transform_, includeInactive, r, true);
    return r.empty() ? nullptr : r.front();
}
template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> r;
    detail::CollectChildren<T>(transform_, includeInactive, r, false);
    return r;
}
template <typename T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto p = t->gameObject()->GetComponent<T>()) return p;
    return nullptr;
}
template <typename T> T* Component::GetComponent() const { return go_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const { return go_->GetComponentInChildren<T>(inc); }
template <typename T> T* Component::GetComponentInParent() const { return go_->GetComponentInParent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return go_->GetComponents<T>(); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return go_->GetComponentsInChildren<T>(inc);
}

// Destroys at the end of the frame (after delay seconds of game time when given).
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c, float delay = 0);
template <typename T> void Destroy(const Ref<T>& r, float delay = 0) { if (r) Destroy(r.get(), delay); }
void DestroyImmediate(GameObject* go);
void DontDestroyOnLoad(GameObject* go);
inline void DontDestroyOnLoad(Component* c) { DontDestroyOnLoad(c->gameObject()); }

}  // namespace engine
