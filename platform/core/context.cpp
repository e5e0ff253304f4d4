// The frame loop, lifecycle, destroy, scenes, delayed calls and routines.
#include "platform/core/context.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Context's constructor, destructor and MakeCurrent set this pointer. The static front doors at
// the end of the file reach the engine through it, so hooks and callers work on whichever context
// is current.
Context* g_current = nullptr;
// Slack in seconds for comparing accumulated times. With a fixed step of 0.02, an accumulator at
// 0.0199995 still counts as a full step instead of slipping to the next frame.
constexpr double kTimeEps = 1e-6;
}  // namespace

namespace detail {
double GameTimeNow() { return Context::get().time().time; }
double RealTimeNow() { return Context::get().time().realtime; }
long FrameNow() { return Context::get().time().frameCount; }
long FixedCountNow() { return Context::get().time().fixedStepCount; }
}  // namespace detail

// ---- Registry ----
void Registry::Add(const std::string& path, std::function<GameObject*(Transform*)> build) {
    // The first registration wins. A duplicate is logged and dropped, so pointers already handed
    // out by Find keep their meaning.
    if (byName_.count(path)) {
        Debug::LogError(Str("template registered twice: ", path));
        return;
    }
    auto t = std::make_unique<Template>();
    t->name = path;
    t->build = std::move(build);
    // byName_ holds a plain pointer while templates_ owns the object. The Template sits on the
    // heap, so growth of templates_ moves the owner but not the address.
    byName_[path] = t.get();
    templates_.push_back(std::move(t));
}
const Template* Registry::Find(const std::string& path) const {
    auto it = byName_.find(path);
    return it == byName_.end() ? nullptr : it->second;
}
std::vector<std::string> Registry::names() const {
    std::vector<std::string> r;
    for (auto& t : templates_) r.push_back(t->name);
    return r;
}
void Registry::AddScene(int index, const std::string& name, SceneBuilder build) {
    // Nothing here checks for duplicates. Both FindScene overloads return the first match in
    // registration order.
    scenes_.push_back({index, name, std::move(build)});
}
const Registry::SceneEntry* Registry::FindScene(int index) const {
    for (auto& s : scenes_)
        if (s.index == index) return &s;
    return nullptr;
}
const Registry::SceneEntry* Registry::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> r;
    for (auto& go : ctx_->objects())
        if (go && !go->transform()->parent() && go->scene() == this && !go->isDestroying()) r.push_back(go.get());
    return r;
}

// ---- Context ----
Context::Context() {
    // Contexts can nest: the one current before this is remembered, and the destructor hands
    // control back to it.
    previous_ = g_current;
    g_current = this;
    // The kept scene lives outside scenes_, so the scenes_.clear() in DoSceneLoad does not touch
    // it.
    kept_ = std::make_unique<Scene>();
    kept_->name_ = "DontDestroyOnLoad";
    kept_->kept_ = true;
    kept_->ctx_ = this;
    // An initial scene exists from the start, because Register puts each new object into active_.
    auto s = std::make_unique<Scene>();
    s->name_ = "Untitled";
    s->ctx_ = this;
    active_ = s.get();
    scenes_.push_back(std::move(s));
}

Context::~Context() {
    Context* saved = g_current;
    // Hooks run during teardown may call Time, Random and the like, which resolve through
    // g_current, so this context must be current while it dies.
    g_current = this;
    // Tear down every object with its hooks, so components release what they hold.
    for (auto& go : objects_)
        if (go && !go->transform()->parent() && !go->destroying_) DestroyNow(go.get());
    for (auto& rs : routines_) {
        Routine::Handle h = rs.top;
        std::vector<Routine::Handle> chain;
        // Collect the handles before destroying any: the link to the nested routine is stored in
        // the frame that is about to go.
        while (h) { chain.push_back(h); h = h.promise().child; }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
    }
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    systems_.clear();
    // If another context was current on entry, it stays current. Otherwise the one that preceded
    // this context takes over.
    g_current = (saved == this) ? previous_ : saved;
}

Context* Context::current() { return g_current; }
// Throws when no context exists. Use current() where absence is acceptable, as RemoveSceneLoaded
// does.
Context& Context::get() {
    if (!g_current) throw MissingObject("no engine context");
    return *g_current;
}
void Context::MakeCurrent() { g_current = this; }

// Counted apart from objects_, whose size also includes slots emptied by DestroyNow and not yet
// compacted.
size_t Context::objectCount() const { return liveObjects_; }

void Context::AddSystem(std::type_index t, std::unique_ptr<System> s) {
    // Take the plain pointer before the next line moves ownership away.
    systemOrder_.push_back(s.get());
    systems_[t] = std::move(s);
    // The sort is stable, so systems with equal order() run in the order they were added.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](System* a, System* b) { return a->order() < b->order(); });
}
template <typename F>
void Context::ForSystems(F&& f) {
    // A system may add another on its way: run those listed now, from a copy kept off the heap when small.
    constexpr size_t kFew = 16;
    System* few[kFew];
    std::vector<System*> many;
    System** copy = few;
    size_t n = systemOrder_.size();
    if (n > kFew) {
        many = systemOrder_;
        copy = many.data();
    } else {
        std::copy(systemOrder_.begin(), systemOrder_.end(), few);
    }
    for (size_t i = 0; i < n; ++i) {
        System* s = copy[i];
        // Caught per system, so one that throws a std::exception does not stop the others from
        // getting this phase.
        try {
            f(s);
        } catch (const std::exception& e) {
            ReportException("engine system", "frame", e.what());
        }
    }
}

void Context::ReportException(const std::string& who, const char* what, const char* msg) {
    Debug::LogException(Str(who, " (", what, "): ", msg));
}

void Context::Register(GameObject* go, std::unique_ptr<GameObject> owned) {
    // The slot is the object's index in objects_. DestroyNow uses it to reach the owner without a
    // search, so whoever moves entries must update it, as CompactBehaviours does.
    go->slot_ = (int)objects_.size();
    go->scene_ = active_;
    objects_.push_back(std::move(owned));
    ++liveObjects_;
}
void Context::RegisterBehaviour(Behaviour* b) {
    b->slot_ = (int)behaviours_.size();
    behaviours_.push_back(b);
    // RunUpdates caches slot numbers per loop, so both adding and renumbering behaviours have to
    // invalidate those lists.
    StaleLoops();
}

void Context::ActivateComponent(Component* c) {
    // While a template or scene is being built, components only queue up. Their Awake then sees
    // the finished tree, not a half-built one.
    if (buildDepth_ > 0) {
        builtComps_.push_back(c);
        return;
    }
    GameObject* go = c->go_;
    // A component on an inactive object stays un-awoken; OnHierarchyActivated brings it back here
    // when the object turns active.
    if (!go->activeInHierarchy() || c->destroyed_) return;
    if (!c->awoken_) {
        // Set before the call, so an Awake that causes another activation of this component does
        // not run twice.
        c->awoken_ = true;
        Guard(c, "Awake", [&] { c->Awake(); });
    }
    auto* b = dynamic_cast<Behaviour*>(c);
    // Everything is tested again because Awake may have disabled or destroyed the component or
    // deactivated its object.
    if (b && b->enabled_ && !b->enableActive_ && !b->destroyed_ && go->activeInHierarchy()) {
        b->enableActive_ = true;
        Guard(b, "OnEnable", [&] { b->OnEnable(); });
        // The flag keeps the queue free of duplicates: enabling, disabling and enabling again
        // before the first Start leaves one entry.
        if (!b->started_ && !b->pendingStart_) {
            b->pendingStart_ = true;
            pendingStart_.push_back(b);
        }
    }
}

void Context::OnHierarchyActivated(GameObject* go) {
    if (buildDepth_ > 0) return;  // the build's end activates everything in order
    // A child whose own flag is off keeps its whole branch out, even though its parent has just
    // become active.
    if (!go->active_) return;
    // Copy: callbacks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // Checked before each component, since an earlier callback may have switched the object
        // off again.
        if (!go->activeInHierarchy()) return;
        ActivateComponent(c);
    }
    auto kids = go->transform_->children_;
    for (Transform* t : kids) OnHierarchyActivated(t->gameObject());
}

void Context::CallDisable(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    // enableActive_ pairs the two hooks: OnDisable runs only after an OnEnable, and once for each.
    if (!b || !b->enableActive_) return;
    b->enableActive_ = false;
    Guard(b, "OnDisable", [&] { b->OnDisable(); });
}

void Context::OnHierarchyDeactivated(GameObject* go) {
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        CallDisable(c);
        // Deactivating an object stops its routines, including those of disabled behaviours.
        // Merely disabling a behaviour goes through CallDisable alone and leaves its routines
        // running.
        if (auto b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
    }
    ForSystems([&](System* s) { s->OnObjectDeactivated(go); });
    // Only children with their own flag on are visited below; the others were inactive already and
    // had nothing to leave.
    auto kids = go->transform_->children_;
    for (Transform* t : kids)
        if (t->gameObject()->active_) OnHierarchyDeactivated(t->gameObject());
}

void Context::BehaviourEnabledChanged(Behaviour* b) {
    // A behaviour that has not awoken yet needs nothing here: ActivateComponent reads enabled_
    // when its turn comes.
    if (!b->go_->activeInHierarchy() || !b->awoken_ || b->destroyed_) return;
    if (b->enabled_) ActivateComponent(b);
    else CallDisable(b);
}

GameObject* Context::Instantiate(const Template& t, Transform* parent) {
    if (!t.build) {
        Debug::LogError(Str("Instantiate: template ", t.name, " has no builder"));
        return nullptr;
    }
    // A depth count rather than a flag, because a builder may instantiate other templates. Only
    // the outermost call activates the queued components.
    ++buildDepth_;
    GameObject* root = nullptr;
    try {
        root = t.build(parent);
    } catch (const std::exception& e) {
        --buildDepth_;
        ReportException(t.name, "template build", e.what());
        // An inner failure must not empty the queue, which also holds components of the outer
        // build still in progress.
        if (buildDepth_ == 0) builtComps_.clear();
        return nullptr;
    }
    --buildDepth_;
    // Covers builders that leave the root somewhere else. It happens before activation, so Awake
    // sees the final parent.
    if (root && parent && root->transform()->parent() != parent) root->transform()->SetParent(parent, false);
    if (buildDepth_ == 0) {
        // The queue is taken away first, so an Awake that instantiates something fills and drains
        // a list of its own.
        auto comps = std::move(builtComps_);
        builtComps_.clear();
        // Components activate in the order they were added, each getting Awake and OnEnable before
        // the next. With A added before B, the calls are A.Awake, A.OnEnable, B.Awake, B.OnEnable,
        // so A's OnEnable can't count on B being awake.
        for (Component* c : comps) ActivateComponent(c);
    }
    return root;
}

// ---- lookups ----
GameObject* Context::Find(const std::string& name) const {
    // A linear scan in objects_ order: the first match wins, and inactive objects or those being
    // destroyed are not found.
    for (auto& go : objects_)
        if (go && !go->destroying_ && go->name_ == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}
GameObject* Context::FindWithTag(const std::string& tag) const {
    for (auto& go : objects_)
        if (go && !go->destroying_ && go->tag_ == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}
std::vector<GameObject*> Context::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> r;
    for (auto& go : objects_)
        if (go && !go->destroying_ && go->tag_ == tag && go->activeInHierarchy()) r.push_back(go.get());
    return r;
}

// ---- destroy ----
void Context::ScheduleDestroy(GameObject* go, float delay) {
    // Only schedules; FlushDestroys does the work. The deadline is in game time, so a positive
    // delay stands still while timeScale is 0. A negative delay counts as zero, which means the
    // next flush.
    destroys_.push_back({Ref<GameObject>(go), {}, time_.time + std::max(0.f, delay)});
}
void Context::ScheduleDestroy(Component* c, float delay) {
    destroys_.push_back({{}, Ref<Component>(c), time_.time + std::max(0.f, delay)});
}
void Context::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    // Parents come before their children in the list. DestroyNow relies on this when it walks the
    // list backwards to delete.
    out.push_back(go);
    for (Transform* t : go->transform_->children_) CollectSubtree(t->gameObject(), out);
}
void Context::CallDestroyHooks(Component* c) {
    if (c->destroyed_) return;
    // Set before the hooks run, so a destroy requested from inside OnDestroy returns at once.
    c->destroyed_ = true;
    // A component that never had Awake gets no OnDestroy, but it still goes through the clean-up
    // below.
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (auto b = dynamic_cast<Behaviour*>(c)) {
        StopRoutinesOf(b);
        CancelInvokes(b, nullptr);
        if (b->slot_ >= 0 && b->slot_ < (int)behaviours_.size() && behaviours_[b->slot_] == b) {
            // The slot is emptied, not erased: RunUpdates and the pause, focus and quit loops may
            // be walking behaviours_ by index. CompactBehaviours closes the gap later.
            behaviours_[b->slot_] = nullptr;
            behavioursDirty_ = true;
        }
        if (b->pendingStart_) {
            std::erase(pendingStart_, b);
            // RunStarts may be in the middle of starting_, so the entry is nulled to keep its
            // indices valid, while pendingStart_ can simply shrink.
            std::replace(starting_.begin(), starting_.end(), b, (Behaviour*)nullptr);
            b->pendingStart_ = false;
        }
    }
    ForSystems([&](System* s) { s->OnComponentDestroyed(c); });
}
void Context::DestroyNow(GameObject* go) {
    if (!go || go->destroying_) return;
    std::vector<GameObject*> sub;
    CollectSubtree(go, sub);
    // The whole subtree is marked before any hook runs. From then on lookups skip it, and a nested
    // DestroyNow on one of its members does nothing.
    for (GameObject* g : sub) g->destroying_ = true;
    bool wasActive = go->activeInHierarchy();
    // Two passes: the whole subtree gets OnDisable before any part of it gets OnDestroy, so a
    // disable hook can still use its neighbours.
    for (GameObject* g : sub) {
        if (wasActive && g->activeInHierarchy()) {
            for (auto& c : g->components_) CallDisable(c.get());
        }
        ForSystems([&](System* s) { s->OnObjectDeactivated(g); });
    }
    for (GameObject* g : sub) {
        // A copy, because OnDestroy may change the component list being walked.
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) CallDestroyHooks(c);
    }
    // Unlink from the surviving parent, or its children list would keep a pointer to a deleted
    // transform.
    if (Transform* p = go->transform_->parent_) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), go->transform_), ch.end());
        go->transform_->parent_ = nullptr;
    }
    // Delete children first so no object outlives a parent it points at.
    for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
        GameObject* g = *it;
        int slot = g->slot_;
        if (slot >= 0 && slot < (int)objects_.size() && objects_[slot].get() == g) {
            // This frees the object. The slot stays behind empty, so the slot_ values of other
            // objects remain correct.
            objects_[slot].reset();
            --liveObjects_;
        }
    }
}
void Context::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    GameObject* go = c->go_;
    if (go->activeInHierarchy()) CallDisable(c);
    CallDestroyHooks(c);
    auto& v = go->components_;
    // Searched only now, after the hooks, since they may have changed the vector and shifted
    // positions.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
            v.erase(it);
            break;
        }
}
void Context::FlushDestroys() {
    // OnDestroy may schedule more destroys, so passes repeat up to eight times. In a chain of ten
    // objects that each destroy the next, eight go now and two wait for the next flush.
    for (int guard = 0; guard < 8; ++guard) {
        std::vector<PendingDestroy> due, later;
        for (auto& d : destroys_) {
            if (d.at <= time_.time + kTimeEps) due.push_back(d);
            else later.push_back(d);
        }
        // Split and stored before any hook runs, so entries scheduled by the hooks are appended to
        // the new list and not lost.
        destroys_ = std::move(later);
        if (due.empty()) return;
        for (auto& d : due) {
            // A reference whose target has already gone tests false, so scheduling the same object
            // twice does no harm.
            if (d.go) DestroyNow(d.go.get());
            else if (d.comp) DestroyComponentNow(d.comp.get());
        }
    }
}
void Context::Keep(GameObject* go) {
    GameObject* root = go->transform_->root()->gameObject();
    // Marking the root is enough to save the whole tree, because DoSceneLoad looks only at the
    // scene of root objects.
    root->scene_ = kept_.get();
}
void Context::CompactBehaviours() {
    // This flag also gates the object pass below: slots emptied by objects without behaviours wait
    // until a behaviour is destroyed or a scene load sets the flag.
    if (!behavioursDirty_) return;
    std::vector<Behaviour*> v;
    v.reserve(behaviours_.size());
    for (Behaviour* b : behaviours_)
        if (b) {
            // Order is kept and numbers close up: slots A, empty, B become A at 0 and B at 1.
            b->slot_ = (int)v.size();
            v.push_back(b);
        }
    behaviours_ = std::move(v);
    behavioursDirty_ = false;
    // Tells a RunUpdates pass in progress that its cached slot numbers no longer apply.
    ++compactions_;
    StaleLoops();
    // Objects: drop empty slots too.
    std::vector<std::unique_ptr<GameObject>> objs;
    objs.reserve(liveObjects_);
    for (auto& g : objects_)
        if (g) {
            g->slot_ = (int)objs.size();
            objs.push_back(std::move(g));
        }
    objects_ = std::move(objs);
}

// ---- scenes ----
void Context::LoadScene(int index) {
    if (!registry_.FindScene(index)) {
        Debug::LogError(Str("LoadScene: no scene with index ", index));
        return;
    }
    // Only a request; EndFrame carries it out. A later valid request in the same frame replaces
    // this one, while an unknown scene leaves it standing.
    pendingScene_ = index;
}
void Context::LoadScene(const std::string& name) {
    auto* s = registry_.FindScene(name);
    if (!s) {
        Debug::LogError(Str("LoadScene: no scene named ", name));
        return;
    }
    pendingScene_ = s->index;
}
// Loads at once instead of at the frame's end. When this happens inside an update pass, the pass
// ends early through the compactions_ check.
void Context::LoadSceneNow(int index) { DoSceneLoad(index); }
void Context::DoSceneLoad(int index) {
    const auto* entry = registry_.FindScene(index);
    if (!entry) {
        Debug::LogError(Str("LoadScene: no scene with index ", index));
        return;
    }
    ForSystems([](System* s) { s->BeforeSceneLoad(); });
    // Gathered first, because destroy hooks may create objects and so grow objects_ during the
    // walk.
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go && !go->transform_->parent_ && go->scene_ != kept_.get()) roots.push_back(go.get());
    for (GameObject* r : roots) DestroyNow(r);
    // Drop only entries whose target is gone. Delayed destroys of kept objects carry over into the
    // new scene.
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [](const PendingDestroy& d) { return !d.go && !d.comp; }),
                    destroys_.end());
    // Forces the compaction even when no behaviour was destroyed, so empty object slots go as
    // well.
    behavioursDirty_ = true;
    CompactBehaviours();
    scenes_.clear();
    auto s = std::make_unique<Scene>();
    s->name_ = entry->name;
    s->index_ = entry->index;
    s->ctx_ = this;
    active_ = s.get();
    scenes_.push_back(std::move(s));
    // Holds back Awake and OnEnable until the whole scene has been built.
    ++buildDepth_;
    try {
        entry->build();
    } catch (const std::exception& e) {
        ReportException(entry->name, "scene build", e.what());
    }
    --buildDepth_;
    // Reached after a failed build too: whatever was built before the exception is still
    // activated.
    auto comps = std::move(builtComps_);
    builtComps_.clear();
    for (Component* c : comps) ActivateComponent(c);
    // By now Awake and OnEnable have run, but Start has not; that comes with the next RunStarts.
    ForSystems([](System* sys) { sys->AfterSceneLoad(); });
    // A copy, so a listener may add or remove listeners, itself included, during the loop.
    auto listeners = sceneLoaded_;
    for (auto& [id, fn] : listeners) {
        try {
            fn(active_);
        } catch (const std::exception& e) {
            ReportException("sceneLoaded", "listener", e.what());
        }
    }
}
int Context::AddSceneLoaded(std::function<void(Scene*)> fn) {
    int id = nextListener_++;
    sceneLoaded_[id] = std::move(fn);
    return id;
}
void Context::RemoveSceneLoaded(int id) { sceneLoaded_.erase(id); }

// ---- delayed calls ----
void Context::AddInvoke(Behaviour* owner, const std::string& name, float delay, float rate,
                        std::function<void()> fn) {
    InvokeEntry e;
    e.owner = owner;
    // The flag is checked before the owner is used, so an entry left over from a deleted behaviour
    // is dropped without touching it.
    e.alive = owner->aliveFlag();
    e.name = name;
    e.due = time_.time + std::max(0.f, delay);
    // A negative rate means a single call; zero or more means repeat.
    e.rate = rate;
    e.fn = std::move(fn);
    invokes_.push_back(std::move(e));
}
void Context::CancelInvokes(Behaviour* owner, const std::string* name) {
    // Entries are only marked, and a null name matches every call of the owner. RunInvokes does
    // the erasing, so a delayed call may cancel itself or others while the list is being walked.
    for (auto& e : invokes_)
        if (e.owner == owner && (!name || e.name == *name)) e.cancelled = true;
}
bool Context::HasInvoke(const Behaviour* owner, const std::string* name) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner == owner && *e.alive && (!name || e.name == *name)) return true;
    return false;
}
void Context::RunInvokes() {
    // Calls added during the pass lie beyond n and wait for the next frame, even with zero delay.
    size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        InvokeEntry& e = invokes_[i];
        if (e.cancelled || !*e.alive) { e.cancelled = true; continue; }
        // lastFrame limits each entry to one call per frame, whatever its rate.
        if (time_.time + kTimeEps < e.due || e.lastFrame == time_.frameCount) continue;
        e.lastFrame = time_.frameCount;
        // Copied out because the call may add entries and make invokes_ reallocate, which would
        // invalidate e.
        auto fn = e.fn;
        Behaviour* owner = e.owner;
        if (e.rate < 0) e.cancelled = true;
        else {
            e.due += e.rate;
            // Missed repeats are dropped, not caught up. With due 1.0, rate 0.1 and time 1.35, the
            // sum 1.1 is raised to 1.35, so one call follows next frame instead of a burst.
            if (e.due < time_.time) e.due = time_.time;
        }
        Guard(owner, invokes_[i].name.c_str(), fn);
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeEntry& e) { return e.cancelled || !*e.alive; }),
                   invokes_.end());
}

// ---- routines ----
static Routine::Handle LeafOf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
static void DestroyChain(Routine::Handle top) {
    // Frames are destroyed from the innermost outwards, so an awaiting routine outlives the one it
    // awaits.
    std::vector<Routine::Handle> chain;
    for (Routine::Handle h = top; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}
int Context::StartRoutine(Behaviour* owner, Routine r) {
    if (!r.valid()) return 0;
    RoutineState rs;
    rs.id = nextRoutineId_++;
    rs.owner = owner;
    rs.alive = owner->aliveFlag();
    rs.top = r.release();
    routines_.push_back(rs);
    int id = rs.id;
    // Runs at once up to its first wait, as callers expect.
    size_t idx = routines_.size() - 1;
    // Work on a copy: the body may start further routines and make routines_ reallocate. The
    // outcome is written back by id below.
    RoutineState copy = routines_[idx];
    bool finished = ResumeRoutine(copy, false, false);
    for (auto& x : routines_)
        if (x.id == id) {
            x.running = false;
            // A routine that ends before its first wait is only marked here; the sweep in
            // RunRoutines frees its frame.
            if (finished) x.stopRequested = true;
            if (copy.stopRequested) x.stopRequested = true;
        }
    return id;
}
void Context::StopRoutine(int id) {
    // Stopping only marks the entry. The frame may be the one executing this very call, so its
    // destruction is left to the sweep.
    for (auto& rs : routines_)
        if (rs.id == id) rs.stopRequested = true;
}
void Context::StopRoutinesOf(const Behaviour* owner) {
    for (auto& rs : routines_)
        if (rs.owner == owner) rs.stopRequested = true;
}
void Context::StopRoutinesOfObject(const GameObject* go) {
    for (auto& rs : routines_)
        if (*rs.alive && rs.owner->gameObject() == go) rs.stopRequested = true;
}
// The two flags name the pass: both false is the normal one after Update, endOfFrame the one in
// EndFrame, fixed the one in a fixed step. Each kind of wait can end only in its own pass.
static bool Ready(const Routine::promise_type& p, bool endOfFrame, bool fixed, const TimeState& t) {
    switch (p.kind) {
        case WaitKind::None: return !endOfFrame && !fixed;
        // Counts game time, so it freezes at timeScale 0, while the real-time wait below goes on.
        case WaitKind::Seconds: return !endOfFrame && !fixed && t.time + kTimeEps >= p.until;
        case WaitKind::RealSeconds: return !endOfFrame && !fixed && t.realtime + kTimeEps >= p.until;
        // Strictly greater, so a wait recorded in this frame is not ended by a pass later in the
        // same frame.
        case WaitKind::NextFrame: return !endOfFrame && !fixed && t.frameCount > p.frame;
        case WaitKind::EndOfFrame: return endOfFrame;
        // RunFixedSteps raises the count before it runs routines, so a wait that recorded count 5
        // during FixedUpdate ends in that same step, when the count is 6.
        case WaitKind::FixedStep: return fixed && t.fixedStepCount > p.fixedCount;
        // A missing condition ends the wait at once, here and in the While case, so the routine
        // can't hang on it.
        case WaitKind::Until: return !endOfFrame && !fixed && (!p.cond || p.cond());
        case WaitKind::While: return !endOfFrame && !fixed && !(p.cond && p.cond());
    }
    return false;
}
// Resumes a routine whose wait is over; true when it has finished.
bool Context::ResumeRoutine(RoutineState& rs, bool endOfFrame, bool fixed) {
    bool first = true;
    for (;;) {
        // Looked up anew each round, because a resume may have started a nested routine or
        // finished one.
        Routine::Handle leaf = LeafOf(rs.top);
        auto& p = leaf.promise();
        // The wait is tested only for the first leaf. Later rounds go straight on into a nested
        // routine just started or a parent whose child just ended.
        if (first) {
            bool ready;
            if (p.kind == WaitKind::None) ready = true;  // fresh start or a nested routine just ended
            else {
                try {
                    ready = Ready(p, endOfFrame, fixed, time_);
                } catch (const std::exception& e) {
                    ReportException(rs.owner->gameObject() ? rs.owner->gameObject()->name() : "?", "routine wait",
                                    e.what());
                    // A condition that throws ends the whole routine, since it would most likely
                    // throw again on every pass.
                    return true;
                }
            }
            if (!ready) return false;
        }
        first = false;
        p.kind = WaitKind::None;
        rs.running = true;
        // Saved and restored because the body may call StartRoutine, which resumes another routine
        // inside this one.
        int saved = runningRoutine_;
        runningRoutine_ = rs.id;
        leaf.resume();
        runningRoutine_ = saved;
        rs.running = false;
        if (leaf.done()) {
            // An error ends the whole chain: it is reported here and not passed on to the routine
            // awaiting this one.
            if (p.error) {
                try {
                    std::rethrow_exception(p.error);
                } catch (const std::exception& e) {
                    ReportException(rs.owner->gameObject() ? rs.owner->gameObject()->name() : "?", "routine",
                                    e.what());
                } catch (...) {
                    ReportException("?", "routine", "unknown exception");
                }
                return true;
            }
            // The outermost routine is done. Its frame stays until the sweep, which still needs
            // the handle.
            if (leaf == rs.top) return true;
            Routine::Handle parent = p.parent;
            // Clear the link before destroying the frame, or LeafOf and DestroyChain would follow
            // a dead handle.
            parent.promise().child = {};
            leaf.destroy();
            continue;  // the awaiting routine goes on at once
        }
        if (p.child) continue;  // started a nested routine: run it up to its first wait
        // Stopped from inside its own body: leave it for the sweep.
        for (auto& x : routines_)
            if (x.id == rs.id && x.stopRequested) return false;
        return false;
    }
}
void Context::RunRoutines(bool endOfFrame, bool fixed) {
    // Routines started during this pass already ran up to their first wait in StartRoutine, so
    // they sit out until the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].stopRequested) continue;
        if (!*routines_[i].alive) { routines_[i].stopRequested = true; continue; }
        // A copy for the same reason as in StartRoutine: resuming may make routines_ reallocate.
        RoutineState rs = routines_[i];
        bool finished = ResumeRoutine(rs, endOfFrame, fixed);
        // routines_ may have grown; find ours again by index (ids are stable, order is append-only here)
        if (finished) routines_[i].stopRequested = true;
    }
    // Sweep finished and stopped routines.
    std::vector<RoutineState> keep;
    keep.reserve(routines_.size());
    for (auto& rs : routines_) {
        // A frame still executing further up the stack must not be destroyed, so it is kept for a
        // later sweep.
        if (rs.stopRequested && !rs.running) DestroyChain(rs.top);
        else keep.push_back(rs);
    }
    routines_ = std::move(keep);
}

// ---- the frame ----
void Context::RunStarts() {
    // Moved aside, so behaviours enabled by a Start queue up for the next RunStarts instead of
    // extending this one.
    starting_ = std::move(pendingStart_);
    pendingStart_.clear();
    for (size_t i = 0; i < starting_.size(); ++i) {
        Behaviour* b = starting_[i];
        if (!b) continue;  // destroyed by an earlier Start
        b->pendingStart_ = false;
        if (b->started_ || b->destroyed_) continue;
        if (!b->isActiveAndEnabled()) continue;  // re-queued by its next OnEnable
        // This flag also opens the update loops: RunUpdates passes over a behaviour until its
        // Start has been called.
        b->started_ = true;
        Guard(b, "Start", [&] { b->Start(); });
    }
    starting_.clear();
}
void Context::RunUpdates(int which) {
    // The index selects the hook: 0 is Update, 1 FixedUpdate, 2 LateUpdate. The same number picks
    // the bit in quietLoops_, so a value of 5 (binary 101) skips Update and LateUpdate but keeps
    // FixedUpdate.
    std::vector<int>& slots = loopSlots_[which];
    if (loopStale_[which]) {
        slots.clear();
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (behaviours_[i] && !(behaviours_[i]->quietLoops_ >> which & 1u)) slots.push_back((int)i);
        loopStale_[which] = false;
    }
    // Behaviours that join during the pass wait for the next one; a scene load in the pass ends it.
    unsigned compactions = compactions_;
    for (size_t k = 0; k < slots.size() && compactions == compactions_; ++k) {
        int slot = slots[k];
        Behaviour* b = behaviours_[slot];
        if (!b || (b->quietLoops_ >> which & 1u)) continue;
        // Tested at the moment of the call and not when the list is built, since an earlier hook
        // in this pass may have disabled or destroyed this behaviour.
        if (!b->started_ || b->destroyed_ || !b->enabled_ || !b->go_->activeInHierarchy()) continue;
        switch (which) {
            case 0: Guard(b, "Update", [&] { b->Update(); }); break;
            case 1: Guard(b, "FixedUpdate", [&] { b->FixedUpdate(); }); break;
            default: Guard(b, "LateUpdate", [&] { b->LateUpdate(); }); break;
        }
        // The default hook marks itself: drop it from the list (it can't have destroyed anything).
        if (compactions == compactions_ && behaviours_[slot] == b && (b->quietLoops_ >> which & 1u))
            loopStale_[which] = true;
    }
}
void Context::RunFixedSteps() {
    // Without this check, time left in the accumulator could still trigger steps while the game is
    // frozen.
    if (time_.timeScale <= 0) return;
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    // With a fixed step of 0.02 and a deltaTime of 0.05, two steps run and 0.01 stays for the next
    // frame.
    while (time_.fixedAccumulator + kTimeEps >= time_.fixedDeltaTime && steps < 8) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.fixedTime += time_.fixedDeltaTime;
        RunUpdates(1);
        ForSystems([](System* s) { s->FixedStep(); });
        // Counted after FixedUpdate and before the routines, which the FixedStep wait in Ready
        // depends on.
        ++time_.fixedStepCount;
        RunRoutines(false, true);
        time_.inFixedStep = false;
        ++steps;
    }
    // After the maximum of eight steps the backlog is thrown away, so a slow frame does not burden
    // the following ones with ever more steps.
    if (steps == 8) time_.fixedAccumulator = 0;
}
void Context::Frame(float dt) {
    MakeCurrent();
    // Negative input becomes zero and long hitches are capped. With a cap of 0.1, timeScale 0.5
    // and dt 0.5, unscaledDeltaTime is 0.1 and deltaTime 0.05, while realtime advances by the full
    // 0.5.
    float udt = std::min(std::max(dt, 0.f), time_.maximumDeltaTime);
    time_.unscaledDeltaTime = udt;
    time_.deltaTime = udt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += udt;
    time_.realtime += std::max(dt, 0.f);
    ++time_.frameCount;

    ForSystems([](System* s) { s->Input(); });
    // Runs before this frame's RunStarts, so a behaviour still waiting for Start gets its first
    // FixedUpdate in a later frame.
    RunFixedSteps();
    ForSystems([](System* s) { s->PointerEvents(); });
    RunStarts();
    RunUpdates(0);
    RunInvokes();
    RunRoutines(false, false);
    ForSystems([](System* s) { s->Animate(); });
    RunStarts();  // components made during Update get Start before LateUpdate, as callers expect
    RunUpdates(2);
    ForSystems([](System* s) { s->Tweens(); });
    ForSystems([](System* s) { s->Draw(); });
    EndFrame();
}
void Context::EndFrame() {
    RunRoutines(true, false);
    ForSystems([](System* s) { s->EndOfFrame(); });
    // After routines and systems, so objects destroyed during the frame stay usable until its end,
    // and before the scene load, so old entries are settled first.
    FlushDestroys();
    if (pendingScene_ != kNone) {
        int idx = pendingScene_;
        // Cleared before loading, so a LoadScene called from the new scene's Awake is kept for the
        // next frame's end.
        pendingScene_ = kNone;
        DoSceneLoad(idx);
    }
    // Compaction waits until here because the loops of the frame walk behaviours_ by index.
    CompactBehaviours();
}

void Context::SetPaused(bool paused) {
    // Systems and behaviours hear only about real changes; repeating the current state does
    // nothing.
    if (paused_ == paused) return;
    paused_ = paused;
    ForSystems([&](System* s) { s->OnPause(paused); });
    // Behaviours added by a callback lie beyond n and are not notified in this round.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled())
            Guard(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}
void Context::SetFocus(bool focus) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled())
            Guard(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focus); });
}
void Context::Quit() {
    // The quit hooks run once, even if one of them calls Quit again.
    if (quit_) return;
    quit_ = true;
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled())
            Guard(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
}

// ---- static front doors ----
float Time::deltaTime() { return Context::get().time().deltaTime; }
float Time::unscaledDeltaTime() { return Context::get().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Context::get().time().fixedDeltaTime; }
// Zero and negative values are ignored, because RunFixedSteps needs a positive step to use up its
// accumulator.
void Time::set_fixedDeltaTime(float v) { if (v > 0) Context::get().time().fixedDeltaTime = v; }
// Narrowed from double, so fine steps get lost as the run grows long; timeAsDouble keeps them.
float Time::time() { return (float)Context::get().time().time; }
double Time::timeAsDouble() { return Context::get().time().time; }
float Time::unscaledTime() { return (float)Context::get().time().unscaledTime; }
float Time::realtimeSinceStartup() { return (float)Context::get().time().realtime; }
float Time::timeScale() { return Context::get().time().timeScale; }
// Negative scales become 0, so game time can stop but not run backwards.
void Time::set_timeScale(float s) { Context::get().time().timeScale = std::max(0.f, s); }
long Time::frameCount() { return Context::get().time().frameCount; }
float Time::fixedTime() { return (float)Context::get().time().fixedTime; }

void SceneManager::LoadScene(int index) { Context::get().LoadScene(index); }
void SceneManager::LoadScene(const std::string& name) { Context::get().LoadScene(name); }
Scene* SceneManager::GetActiveScene() { return Context::get().activeScene(); }
int SceneManager::sceneCountInBuildSettings() { return Context::get().registry().sceneCount(); }
int SceneManager::AddSceneLoaded(std::function<void(Scene*)> fn) { return Context::get().AddSceneLoaded(std::move(fn)); }
void SceneManager::RemoveSceneLoaded(int id) {
    // Listeners may unregister after the last context has gone, when get() would throw. In that
    // case there is nothing to remove.
    if (auto* c = Context::current()) c->RemoveSceneLoaded(id);
}
void SceneManager::NotifyLoaded(Scene*) {}

const Template* Resources::Load(const std::string& path) { return Context::get().Load(path); }
void Resources::UnloadUnusedAssets() {}

GameObject* Instantiate(const Template& t, Transform* parent) { return Context::get().Instantiate(t, parent); }
GameObject* Instantiate(const Template* t, Transform* parent) {
    if (!t) {
        Debug::LogError("Instantiate: the template is missing");
        return nullptr;
    }
    return Context::get().Instantiate(*t, parent);
}
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* go = Context::get().Instantiate(t, parent);
    if (go) {
        // Outside a build, Awake and OnEnable have already run and saw the builder's own
        // placement. Inside one they are still queued and will see this position.
        go->transform()->set_position(position);
        go->transform()->set_rotation(rotation);
    }
    return go;
}

namespace {
// The handler and the data path are process-wide: they belong to no context and survive its
// destruction.
std::function<void(const std::string&)> g_urlHandler;
std::string g_dataPath = ".";
}  // namespace
void Application::Quit() { Context::get().Quit(); }
int Application::targetFrameRate() { return Context::get().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { Context::get().targetFrameRate = fps; }
std::string Application::persistentDataPath() { return g_dataPath; }
void Application::set_persistentDataPath(const std::string& p) { g_dataPath = p; }
void Application::OpenURL(const std::string& url) {
    // With no handler set, the address is only logged and nothing is opened.
    if (g_urlHandler) g_urlHandler(url);
    else Debug::Log(Str("OpenURL: ", url));
}
void Application::SetOpenUrlHandler(std::function<void(const std::string&)> h) { g_urlHandler = std::move(h); }

int Random::Range(int lo, int hi) { return Context::get().random().Range(lo, hi); }
float Random::Range(float lo, float hi) { return Context::get().random().Range(lo, hi); }
float Random::value() { return Context::get().random().value(); }
Vector2 Random::insideUnitCircle() { return Context::get().random().insideUnitCircle(); }
Vector3 Random::insideUnitSphere() { return Context::get().random().insideUnitSphere(); }
// Reseeds only the current context's generator; each context draws from the source its random()
// returns.
void Random::InitState(uint64_t seed) { Context::get().random().Seed(seed); }
RandomSource& Random::source() { return Context::get().random(); }

}  // namespace engine
