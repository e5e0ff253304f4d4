// Game objects, transforms and the behaviour front doors into the context.
#include <algorithm>
#include <atomic>

#include "platform/core/context.h"

namespace engine {

// Ties game objects, their components and the transform tree to the shared Context, which is
// handed timers, coroutines, registration and destruction. Each GameObject owns its components,
// while parent and child links are raw pointers that must be kept in step on both sides. World
// poses aren't stored but worked out by walking up the parents from local values. Changes that can
// flip activity compare activeInHierarchy before and after, and notify the context only on a real
// transition.
int Object::NextId() {
    // Atomic, so threads creating objects at the same time can't draw the same id.
    static std::atomic<int> next{1};
    return next++;
}

// ---- Component ----
Component::~Component() = default;
// Needs an attached component: go_ is dereferenced unchecked here and in tag(), whereas CompareTag
// returns false without an object.
const std::string& Component::name() const { return go_->name(); }
const std::string& Component::tag() const { return go_->tag(); }
bool Component::CompareTag(const std::string& t) const { return go_ && go_->tag() == t; }

// ---- Behaviour ----
Behaviour::~Behaviour() = default;
void Behaviour::set_enabled(bool e) {
    // Repeating the current value must not notify the context again.
    if (enabled_ == e) return;
    enabled_ = e;
    if (go_ && go_->context()) go_->context()->BehaviourEnabledChanged(this);
}
bool Behaviour::isActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy(); }
void Behaviour::OnMessage(const std::string& name, std::function<void()> fn) { messages_[name] = std::move(fn); }
bool Behaviour::HandleMessage(const std::string& name) {
    auto it = messages_.find(name);
    if (it == messages_.end()) return false;
    // Calls a copy, because the handler may register a new one under the same name and replace the
    // stored function while it runs.
    auto fn = it->second;
    Context::get().Guard(this, name.c_str(), fn);
    // True means a handler was found, whatever happened while it ran.
    return true;
}
void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    Context::get().AddInvoke(this, name, delay, -1, std::move(fn));
}
// Looks the handler up now, not when the delay ends, so the name must already be registered
// through OnMessage; otherwise this logs an error and schedules nothing.
void Behaviour::Invoke(const std::string& name, float delay) {
    auto it = messages_.find(name);
    if (it == messages_.end()) {
        Debug::LogError(Str("Invoke: no handler named ", name, " on ", go_ ? go_->name() : "?"));
        return;
    }
    Context::get().AddInvoke(this, name, delay, -1, it->second);
}
void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    // Flooring the rate at 0 keeps a negative one from matching the -1 that Invoke passes for a
    // single call.
    Context::get().AddInvoke(this, name, delay, std::max(0.f, rate), std::move(fn));
}
void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate) {
    auto it = messages_.find(name);
    if (it == messages_.end()) {
        Debug::LogError(Str("InvokeRepeating: no handler named ", name, " on ", go_ ? go_->name() : "?"));
        return;
    }
    Context::get().AddInvoke(this, name, delay, std::max(0.f, rate), it->second);
}
// A null name stands for all of this behaviour's invokes, while the overload below passes a
// pointer to pick out one name.
void Behaviour::CancelInvoke() { Context::get().CancelInvokes(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& name) { Context::get().CancelInvokes(this, &name); }
bool Behaviour::IsInvoking() const { return Context::get().HasInvoke(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& name) const { return Context::get().HasInvoke(this, &name); }
Behaviour::CoroutineHandle Behaviour::StartCoroutine(Routine r) {
    // Tests the object's activity, not enabled_, so a disabled behaviour on an active object can
    // still start a coroutine.
    if (!go_ || !go_->activeInHierarchy()) {
        Debug::LogWarning(Str("Coroutine couldn't be started because the game object '", go_ ? go_->name() : "?",
                              "' is inactive"));
        return {};
    }
    return {Context::get().StartRoutine(this, std::move(r))};
}
void Behaviour::StopCoroutine(CoroutineHandle h) {
    if (h.id) Context::get().StopRoutine(h.id);
}
void Behaviour::StopAllCoroutines() { Context::get().StopRoutinesOf(this); }

// ---- Transform ----
Transform* Transform::GetChild(int i) const {
    // A bad index throws, unlike Find, which returns null for a missing child.
    if (i < 0 || i >= (int)children_.size())
        throw std::out_of_range(Str("child index ", i, " out of range on ", go_ ? go_->name() : "?"));
    return children_[i];
}
// Descends one level per path segment, so "arm/hand" finds a direct child "arm" and then its child
// "hand". Names must match exactly, and the first sibling wins among duplicates. Deeper
// descendants aren't searched.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}
Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}
int Transform::GetSiblingIndex() const {
    // A root reports 0, the same as a first child, so the index alone doesn't tell them apart.
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return (int)(std::find(c.begin(), c.end(), this) - c.begin());
}
void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& c = parent_->children_;
    // Removing first makes i the final position: moving A to 1 in A, B, C leaves B, C and then
    // gives B, A, C. Clamping after the removal allows i to equal the shortened size, which means
    // the end.
    c.erase(std::find(c.begin(), c.end(), this));
    i = std::clamp(i, 0, (int)c.size());
    c.insert(c.begin() + i, this);
}
// Relies on the clamp in SetSiblingIndex to turn the oversized index into the last position.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// The walk starts at this transform, so it counts as a child of itself; SetParent depends on that
// to refuse self-parenting as well as cycles.
bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}
void Transform::DetachChildren() {
    // SetParent erases from children_ as it goes, which would invalidate a loop over the live
    // list.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}
void Transform::SetParent(Transform* p, bool stays) {
    if (p == parent_) return;
    if (p && p->IsChildOf(this)) {
        Debug::LogError(Str("SetParent: ", go_->name(), " can't become a child of its own descendant"));
        return;
    }
    GameObject* go = go_;
    // Activity, scene and world pose all depend on the parent chain, so they must be read before
    // the links change.
    bool wasActive = go->activeInHierarchy();
    Scene* oldScene = go->scene();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = p;
    ++GameObject::componentsVersion_;
    // scene() reads the root's scene_, so an object that becomes a root must take over the scene
    // of its former root.
    if (p) p->children_.push_back(this);
    else go->scene_ = oldScene;
    // Solves for local values that reproduce the saved world pose under the new parent. Otherwise
    // the local values stay and the object may jump in the world.
    if (stays) {
        if (p) {
            lpos_ = p->InverseTransformPoint(wp);
            lrot_ = (Quaternion::Inverse(p->rotation()) * wr).normalized();
            Vector3 ps = p->lossyScale();
            // lossyScale is a per-axis product, so it is undone by per-axis division: world 3
            // under a parent scale of 2 gives local 1.5. An axis the parent flattens to 0 can't be
            // recovered and becomes 0.
            lscale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            lpos_ = wp;
            lrot_ = wr;
            lscale_ = ws;
        }
    }
    Changed();
    bool nowActive = go->activeInHierarchy();
    if (go->context()) {
        // Moving under an inactive parent, or out from one, changes activity without SetActive, so
        // the context is told here.
        if (!wasActive && nowActive) go->context()->OnHierarchyActivated(go);
        else if (wasActive && !nowActive) go->context()->OnHierarchyDeactivated(go);
    }
}
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(lpos_, lrot_, lscale_);
    // The parent goes on the left so local transforms apply first; the recursion ends at the root.
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(lpos_) : lpos_; }
void Transform::set_position(Vector3 p) {
    lpos_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}
Quaternion Transform::rotation() const { return parent_ ? (parent_->rotation() * lrot_).normalized() : lrot_; }
void Transform::set_rotation(Quaternion q) {
    // Removes the parent's rotation on the left, the reverse of rotation(). Normalising stops
    // rounding errors from building up over repeated calls.
    lrot_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    Changed();
}
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), lscale_) : lscale_;
}
// A local offset is turned by the rotation but not scaled.
void Transform::Translate(Vector3 d, bool world) { set_position(position() + (world ? d : rotation() * d)); }
void Transform::Rotate(Vector3 e, bool world) {
    Quaternion q = Quaternion::Euler(e);
    // Multiplying on the left turns about world axes, and on the right about the object's own.
    if (world) set_rotation(q * rotation());
    else set_localRotation(lrot_ * q);
}
// Orbits and turns by the same rotation: 90 degrees about up through the origin takes (0, 0, 1) to
// (1, 0, 0), and the object's heading turns by 90 too.
void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}
void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 f = target - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (f.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(f, up));
}

// ---- GameObject ----
GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return CreateImpl(name, parent, std::make_unique<Transform>());
}
// Raw pointers are taken before each unique_ptr is moved, since the owners are empty afterwards.
// The transform bypasses Attach and is marked awoken directly. The parent link is also written
// directly, so the transform's local values are kept as relative to the parent.
GameObject* GameObject::CreateImpl(const std::string& name, Transform* parent, std::unique_ptr<Transform> t) {
    Context& ctx = Context::get();
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->name_ = name;
    go->ctx_ = &ctx;
    go->transform_ = t.get();
    t->go_ = go;
    t->awoken_ = true;
    go->components_.push_back(std::move(t));
    ctx.Register(go, std::move(owned));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
    }
    return go;
}
// Clearing in the body destroys the components while the object's other members still exist, so
// their destructors can still reach them.
GameObject::~GameObject() { components_.clear(); }
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->active_) return false;
    return true;
}
void GameObject::SetActive(bool a) {
    // A child of an inactive parent may change its own flag without changing activeInHierarchy;
    // the flag is stored but no notification goes out.
    if (active_ == a) return;
    bool was = activeInHierarchy();
    active_ = a;
    bool now = activeInHierarchy();
    if (!ctx_) return;
    if (!was && now) ctx_->OnHierarchyActivated(this);
    else if (was && !now) ctx_->OnHierarchyDeactivated(this);
}
Scene* GameObject::scene() const { return transform_->root()->gameObject()->scene_; }
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer must be set before registration and activation, which receive the component
    // and may ask for its object. Behaviours are registered before they are activated.
    raw->go_ = this;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    if (auto b = dynamic_cast<Behaviour*>(raw)) ctx_->RegisterBehaviour(b);
    ctx_->ActivateComponent(raw);
}
bool GameObject::SendMessage(const std::string& name) {
    bool any = false;
    // |= doesn't short-circuit, so each behaviour gets the message even after one has handled it.
    for (auto* b : GetComponents<Behaviour>()) any |= b->HandleMessage(name);
    return any;
}
// Runs depth first, with an object's own behaviours before its children's.
void GameObject::BroadcastMessage(const std::string& name) {
    SendMessage(name);
    for (Transform* c : transform_->children()) c->gameObject()->BroadcastMessage(name);
}
GameObject* GameObject::Find(const std::string& name) { return Context::get().Find(name); }
GameObject* GameObject::FindWithTag(const std::string& tag) { return Context::get().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    return Context::get().FindAllWithTag(tag);
}

void Destroy(GameObject* go, float delay) {
    if (go) Context::get().ScheduleDestroy(go, delay);
}
void Destroy(Component* c, float delay) {
    if (!c) return;
    // Objects keep a raw transform_ pointer and use it for hierarchy, scene and activity, so a
    // transform must live as long as its object.
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    Context::get().ScheduleDestroy(c, delay);
}
// Goes straight to DestroyNow instead of scheduling, so don't use the pointer afterwards.
void DestroyImmediate(GameObject* go) {
    if (go) Context::get().DestroyNow(go);
}
void DontDestroyOnLoad(GameObject* go) {
    if (go) Context::get().Keep(go);
}

}  // namespace engine
