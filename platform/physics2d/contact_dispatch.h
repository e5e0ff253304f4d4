// Handing a contact to its listeners, and the touching-pair tables: scanned each step (3D) or counted (2D).
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/context.h"

namespace engine {

// Every behaviour on the collider's object and on its body's object (when the body sits elsewhere).
template <class ColliderT, class BodyT>
std::vector<Ref<Behaviour>> ContactListeners(ColliderT* self) {
    std::vector<Ref<Behaviour>> targets;
    GameObject* go = self->gameObject();
    for (Behaviour* b : go->GetComponents<Behaviour>()) targets.push_back(b);
    BodyT* rb = self->attachedRigidbody();
    GameObject* bodyGo = rb ? rb->gameObject() : nullptr;
    if (bodyGo && bodyGo != go)
        for (Behaviour* b : bodyGo->GetComponents<Behaviour>()) targets.push_back(b);
    return targets;
}

// The contact hooks that anything ContactListeners would find may take; a hook outside them skips the delivery.
template <class ColliderT>
unsigned HearableContactHooks(ColliderT* self) {
    auto of = [](const GameObject* go) {
        unsigned m = 0;
        for (auto& c : go->components()) m |= c->hearableHooks();
        return m;
    };
    GameObject* go = self->gameObject();
    unsigned m = of(go);
    auto* rb = self->attachedRigidbody();
    GameObject* bodyGo = rb ? rb->gameObject() : nullptr;
    if (bodyGo && bodyGo != go) m |= of(bodyGo);
    return m;
}

// HearableContactHooks of a collider, kept until a component joins any object, an object changes parent or the
// world moves a collider onto another body (Forget): only those add a listener, so a steady scene works it out
// once. A listener that goes quiet only makes the cached set too wide, which costs a look but delivers nothing.
// Epoch() moves on with each of those, so anything worked out from what colliders hear holds while it stands.
// C has unsigned hearsAt_ and hears_.
class HearingCache {
public:
    void Forget() { ++epoch_; }
    unsigned Epoch() {
        if (GameObject::componentsVersion() != components_) {
            components_ = GameObject::componentsVersion();
            ++epoch_;
        }
        return epoch_;
    }
    template <class C>
    unsigned Of(C* c) {
        unsigned at = Epoch();
        if (c->hearsAt_ != at) {
            c->hearsAt_ = at;
            c->hears_ = HearableContactHooks(c);
        }
        return c->hears_;
    }

private:
    unsigned epoch_ = 1, components_ = 0;
};

// Calls call(b) for each listener still alive, inside the callback guard; the physics components themselves
// don't take contact callbacks. Stops when the other collider has gone.
template <class ColliderT, class BodyT, class OtherRef, class Fn>
void DeliverToListeners(Context* ctx, const std::vector<Ref<Behaviour>>& targets, const OtherRef& other,
                        const char* name, Fn call) {
    for (auto& r : targets) {
        Behaviour* b = r.get();
        if (!b || !other) continue;
        if (dynamic_cast<ColliderT*>(b) || dynamic_cast<BodyT*>(b)) continue;
        ctx->Guard(b, name, [&] { call(b); });
    }
}

// Which pairs of layers a world keeps apart (layers 0..31).
class LayerCollisionMatrix {
public:
    // False, with an error naming who asked, for a layer out of range.
    bool Set(int a, int b, bool ignore, const char* who) {
        if (!Valid(a) || !Valid(b)) {
            Debug::LogError(Str(who, ": layers must be 0..31, got ", a, " and ", b));
            return false;
        }
        if (ignore) {
            ignore_[a] |= 1u << b;
            ignore_[b] |= 1u << a;
        } else {
            ignore_[a] &= ~(1u << b);
            ignore_[b] &= ~(1u << a);
        }
        return true;
    }
    bool Ignored(int a, int b) const { return Valid(a) && Valid(b) && ((ignore_[a] >> b) & 1u); }

private:
    static bool Valid(int l) { return l >= 0 && l < 32; }
    unsigned ignore_[32] = {};
};

// What a world's SyncTransforms last looked at: while no transform, layer or component anywhere has changed
// since (the step's own write-back aside) and no body or collider of the world came, went or was rebuilt
// (edits), it has nothing to do.
struct SyncMark {
    unsigned changes = ~0u, layers = ~0u, components = ~0u, edits = ~0u;
    static SyncMark Now(unsigned edits) {
        return {Transform::changes(), GameObject::layersVersion(), GameObject::componentsVersion(), edits};
    }
    bool operator==(const SyncMark&) const = default;
};

// The hooks a world's pairs call, by kind (0 trigger, 1 collision) and phase (0 enter, 1 stay, 2 exit).
struct ContactHooks {
    unsigned hook[2][3];
    unsigned OfKind(int kind) const { return hook[kind][0] | hook[kind][1] | hook[kind][2]; }
    unsigned ReadingPoints() const { return hook[1][0] | hook[1][1]; }
};

// Hands one phase of a pair to the listeners of self, the hearing already checked. W names the world's
// Collider, Body and Collision, kNames and the member hooks kTriggerHooks and kCollisionHooks by phase, and
// Fill(collision, self, other, pair, selfIsA) to fill a collision's report.
template <class W, class PairT>
void DeliverContact(typename W::Collider* self, typename W::Collider* other, const PairT& p, bool selfIsA, int kind,
                    int phase) {
    using C = typename W::Collider;
    GameObject* go = self->gameObject();
    if (!go || go->isDestroying() || !go->activeInHierarchy()) return;
    std::vector<Ref<Behaviour>> targets = ContactListeners<C, typename W::Body>(self);
    typename W::Collision col;
    Ref<C> otherRef(other);
    if (kind == 1) W::Fill(col, self, other, p, selfIsA);
    auto onTrigger = W::kTriggerHooks[phase];
    auto onCollision = W::kCollisionHooks[phase];
    DeliverToListeners<C, typename W::Body>(go->context(), targets, otherRef, W::kNames[kind][phase], [&](Behaviour* b) {
        if (kind == 0) (b->*onTrigger)(other);
        else (b->*onCollision)(col);
    });
}

// b's velocity less a's, each zero without a body; a pair that begins in this step measures from before it.
// B has preVelocity_ and velocity().
template <class B>
auto RelativeVelocity(const B* ra, const B* rb, bool isNew) {
    using V = decltype(ra->velocity());
    V va = ra ? (isNew ? ra->preVelocity_ : ra->velocity()) : V{};
    V vb = rb ? (isNew ? rb->preVelocity_ : rb->velocity()) : V{};
    return vb - va;
}

// A map from a non-zero 64-bit key to a value that stays where it is until erased: open addressing with
// linear probing, so that looking up every touching pair each step is a multiply and a probe or two.
template <class V>
class StableKeyMap {
public:
    using Key = std::uint64_t;
    V* find(Key k) const {
        if (size_ == 0) return nullptr;
        for (size_t i = Home(k);; i = (i + 1) & mask_) {
            if (slots_[i].key == k) return slots_[i].value.get();
            if (slots_[i].key == 0) return nullptr;
        }
    }
    // The value of k, made when missing; second is true when it was made.
    std::pair<V*, bool> try_emplace(Key k) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(k);
        for (; slots_[i].key != 0; i = (i + 1) & mask_)
            if (slots_[i].key == k) return {slots_[i].value.get(), false};
        slots_[i].key = k;
        if (spare_.empty()) {
            slots_[i].value = std::make_unique<V>();
        } else {
            slots_[i].value = std::move(spare_.back());
            spare_.pop_back();
            *slots_[i].value = V{};
        }
        ++size_;
        return {slots_[i].value.get(), true};
    }
    void erase(Key k) {
        if (size_ == 0) return;
        size_t i = Home(k);
        for (; slots_[i].key != k; i = (i + 1) & mask_)
            if (slots_[i].key == 0) return;
        spare_.push_back(std::move(slots_[i].value));  // pairs come and go all the time: keep the room
        // Pull later entries of the run back over the hole, where their home allows it.
        for (size_t j = (i + 1) & mask_; slots_[j].key != 0; j = (j + 1) & mask_) {
            size_t home = Home(slots_[j].key);
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = std::move(slots_[j]);
                i = j;
            }
        }
        slots_[i] = Slot{};
        --size_;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        for (auto& s : slots_) s = Slot{};
        size_ = 0;
    }
    // fn(key, value) for every entry, in no particular order; fn must not add or erase.
    template <class Fn>
    void ForEach(Fn fn) {
        for (auto& s : slots_)
            if (s.key != 0) fn(s.key, *s.value);
    }

private:
    struct Slot {
        Key key = 0;
        std::unique_ptr<V> value;
    };
    size_t Home(Key k) const { return (size_t)((k * 0x9E3779B97F4A7C15ull) >> shift_); }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        size_t cap = old.empty() ? 64 : old.size() * 2;
        slots_ = std::vector<Slot>(cap);
        mask_ = cap - 1;
        shift_ = 64 - std::countr_zero(cap);
        for (auto& s : old) {
            if (s.key == 0) continue;
            size_t i = Home(s.key);
            while (slots_[i].key != 0) i = (i + 1) & mask_;
            slots_[i] = std::move(s);
        }
    }
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<V>> spare_;
    size_t size_ = 0, mask_ = 0;
    int shift_ = 64;
};

// A pair's key: ids are positive, so the key's order is that of the (lower, higher) id pair.
template <class C>
std::uint64_t ContactKey(const C* x, const C* y) {
    auto lo = (std::uint32_t)std::min(x->instanceId(), y->instanceId());
    auto hi = (std::uint32_t)std::max(x->instanceId(), y->instanceId());
    return (std::uint64_t)lo << 32 | hi;
}

// Hands a pair's exit to both sides, its contact points cleared; the second side only while both live.
template <class PairT, class Fn>
void DeliverPairExit(PairT& p, Fn& deliver) {
    auto* a = p.a.get();
    auto* b = p.b.get();
    if (!a || !b) return;
    p.points.clear();
    int kind = p.trigger ? 0 : 1;
    deliver(a, b, p, true, kind, 2);
    if (p.a && p.b) deliver(b, a, p, false, kind, 2);
}

// The touching pairs of a world, kept from step to step so that a steady pile costs no allocation. A step
// calls BeginStep, Touch for every pair it finds, then Deliver: pairs not touched again end (exit) and are
// dropped, the others begin (enter) or go on (stay), in the order of the pairs' instance ids. PairT holds
// Ref a and b, bool trigger, entered, heard, hasPoints, and unsigned stamp and heardAt.
template <class PairT>
class ContactTable {
public:
    // On a pair's first touch in a step: whether a side hears its kind (heard) and reads its contact points
    // (hasPoints), worked out again only when the hearing epoch moves on.
    template <class C>
    static void Hear(PairT& p, C* x, C* y, bool trigger, HearingCache& hearing, const ContactHooks& hooks) {
        unsigned epoch = hearing.Epoch();
        if (p.heardAt == epoch && p.trigger == trigger) return;
        p.heardAt = epoch;
        p.trigger = trigger;
        unsigned hears = hearing.Of(x) | hearing.Of(y);
        p.heard = hears & hooks.OfKind(trigger ? 0 : 1);
        p.hasPoints = !trigger && (hears & hooks.ReadingPoints());
    }
    // Deliver, to the sides that hear each hook; until a callback adds a listener, a pair neither side
    // hears needs no look.
    template <class C, class Fn>
    void DeliverHeard(HearingCache& hearing, const ContactHooks& hooks, Fn deliver) {
        unsigned epoch = hearing.Epoch();
        Deliver(
            [&](C* s, C* o, PairT& p, bool selfIsA, int kind, int phase) {
                if (hearing.Of(s) & hooks.hook[kind][phase]) deliver(s, o, p, selfIsA, kind, phase);
            },
            [&](const PairT& p) { return !p.heard && p.heardAt == epoch && hearing.Epoch() == epoch; });
    }
    void BeginStep() { ++stamp_; }
    // The pair of x and y, marked as touching in this step; first is true on its first touch of the step.
    template <class C>
    PairT& Touch(C* x, C* y, bool& first) {
        PairT* p = pairs_.find(KeyOf(x, y));
        if (!p) p = &Add(x, y);
        first = p->stamp != stamp_;
        p->stamp = stamp_;
        return *p;
    }
    template <class C>
    bool Contains(const C* x, const C* y) const { return pairs_.find(KeyOf(x, y)) != nullptr; }
    template <class C>
    bool TouchedNow(const C* x, const C* y) const {
        const PairT* p = pairs_.find(KeyOf(x, y));
        return p && p->stamp == stamp_;
    }
    // Drops every pair of c; the ones that had begun go to gone, in key order.
    template <class C>
    void Drop(const C* c, std::vector<PairT>& gone) {
        Sweep([&](const PairT& p) { return p.a.get() == c || p.b.get() == c; },
              [&](Key, PairT& p) { gone.push_back(std::move(p)); });
    }
    // deliver(self, other, pair, selfIsA, kind, phase): kind 0 trigger, 1 collision; phase 0 enter, 1 stay,
    // 2 exit. Callbacks may drop pairs; those are skipped from then on. A pair for which silent(pair) holds is
    // only marked as begun: neither side can hear it.
    template <class Fn>
    void Deliver(Fn deliver) {
        Deliver(deliver, [](const PairT&) { return false; });
    }
    template <class Fn, class Silent>
    void Deliver(Fn deliver, Silent silent) {
        events_.clear();
        exits_.clear();
        Sweep([&](const PairT& p) { return p.stamp != stamp_; },
              [&](Key key, PairT& p) { exits_.emplace_back(key, std::move(p)); });
        for (auto& [key, p] : order_) events_.push_back({key, p, !p->entered});
        // The pairs stay where they are until a callback adds or drops one: look them up again only then.
        unsigned changes = changes_;
        auto find = [&](const Event& e) -> PairT* {
            if (changes == changes_) return e.pair;
            return pairs_.find(e.key);
        };
        for (const Event& e : events_) {
            PairT* p = find(e);
            if (!p) continue;
            if (e.enter) p->entered = true;
            if (silent(*p)) continue;
            auto* a = p->a.get();
            auto* b = p->b.get();
            if (!a || !b) continue;
            int kind = p->trigger ? 0 : 1, phase = e.enter ? 0 : 1;
            deliver(a, b, *p, true, kind, phase);
            p = find(e);
            if (p && p->a && p->b) deliver(b, a, *p, false, kind, phase);
        }
        for (auto& kp : exits_) DeliverExit(kp.second, deliver);
    }
    // Drops every pair of c; with fireExits, the ones that had begun end (exit) at once.
    template <class C, class Fn>
    void Remove(const C* c, bool fireExits, Fn deliver) {
        std::vector<PairT> gone;
        Drop(c, gone);
        if (fireExits) DeliverExits(gone, deliver);
    }
    // Exits for pairs already dropped, with their contact points cleared.
    template <class Fn>
    static void DeliverExits(std::vector<PairT>& gone, Fn deliver) {
        for (auto& p : gone) DeliverExit(p, deliver);
    }
    size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    void clear() {
        ++changes_;
        pairs_.clear();
        order_.clear();
        sorted_ = 0;
    }

private:
    using Key = std::uint64_t;
    template <class C>
    static Key KeyOf(const C* x, const C* y) { return ContactKey(x, y); }
    template <class C>
    PairT& Add(C* x, C* y) {
        if (x->instanceId() > y->instanceId()) std::swap(x, y);
        Key key = KeyOf(x, y);
        PairT& p = *pairs_.try_emplace(key).first;
        p.a = x;
        p.b = y;
        order_.push_back({key, &p});
        ++changes_;
        return p;
    }
    // Removes the pairs that match, in key order; those that had begun go to out(key, pair) first.
    template <class Match, class Out>
    void Sweep(Match match, Out out) {
        if (sorted_ < order_.size()) {
            // the pairs added since the last sweep, sorted, then merged into the rest
            auto byKey = [](const auto& l, const auto& r) { return l.first < r.first; };
            std::sort(order_.begin() + (long)sorted_, order_.end(), byKey);
            std::inplace_merge(order_.begin(), order_.begin() + (long)sorted_, order_.end(), byKey);
        }
        size_t kept = 0;
        for (size_t i = 0; i < order_.size(); ++i) {
            auto [key, p] = order_[i];
            if (!match(*p)) {
                order_[kept++] = order_[i];
                continue;
            }
            if (p->entered) out(key, *p);
            pairs_.erase(key);
            ++changes_;
        }
        order_.resize(kept);
        sorted_ = kept;
    }
    template <class Fn>
    static void DeliverExit(PairT& p, Fn& deliver) { DeliverPairExit(p, deliver); }
    StableKeyMap<PairT> pairs_;
    std::vector<std::pair<Key, PairT*>> order_;  // every pair; the first sorted_ in key order
    size_t sorted_ = 0;
    struct Event {
        Key key;
        PairT* pair;
        bool enter;
    };
    std::vector<Event> events_;
    unsigned changes_ = 0;  // pairs added or dropped
    std::vector<std::pair<Key, PairT>> exits_;
    unsigned stamp_ = 0;
};


// The touching pairs of a world whose engine reports each contact as it begins and ends touching (Begin,
// End), so that a step costs what began, ended or is heard, not every pair: the engine's pairs are counted,
// the ones it doesn't make are touched for one step at a time (Touch, between BeginStep and Deliver).
// Deliver hands out what ContactTable's would for the same touches: enters and stays in key order, then
// exits in key order. PairT holds what ContactTable's does, and int touches and bool listed.
template <class PairT>
class CountedContactTable {
public:
    using Key = std::uint64_t;
    template <class C>
    void Begin(C* x, C* y) {
        Key k = ContactKey(x, y);
        PairT* p = pairs_.find(k);
        if (!p) p = &Add(x, y, k);
        if (p->touches++ == 0) begun_.push_back(k);
    }
    template <class C>
    void End(const C* x, const C* y) {
        Key k = ContactKey(x, y);
        PairT* p = pairs_.find(k);
        if (p && p->touches > 0 && --p->touches == 0) ended_.push_back(k);
    }
    void BeginStep() { ++stamp_; }
    // The pair of x and y, marked as touching in this step; first is true on its first touch of the step.
    template <class C>
    PairT& Touch(C* x, C* y, bool& first) {
        Key k = ContactKey(x, y);
        PairT* p = pairs_.find(k);
        if (!p) p = &Add(x, y, k);
        first = p->stamp != stamp_;
        if (first) stamped_.push_back(k);
        p->stamp = stamp_;
        return *p;
    }
    template <class C>
    bool Contains(const C* x, const C* y) const { return pairs_.find(ContactKey(x, y)) != nullptr; }
    template <class C>
    bool TouchingNow(const C* x, const C* y) const {
        const PairT* p = pairs_.find(ContactKey(x, y));
        return p && (p->touches > 0 || p->stamp == stamp_);
    }

    // After the step: pairs that touch no more end, and the new and the heard pairs get their calls.
    // hear(pair) works out what a pair's sides hear (ContactTable::Hear); prepare(pair) readies a pair
    // that may be called (its contact points and velocity) before any callback runs, as a scan would.
    template <class C, class Hear, class Prepare, class Fn>
    void DeliverHeard(HearingCache& hearing, const ContactHooks& hooks, Hear hear, Prepare prepare,
                      Fn deliver) {
        auto call = [&](C* s, C* o, PairT& p, bool selfIsA, int kind, int phase) {
            if (hearing.Of(s) & hooks.hook[kind][phase]) deliver(s, o, p, selfIsA, kind, phase);
        };
        // Pairs that may have stopped touching: their count fell to zero, or the step before touched them.
        // Callbacks below may end more; those wait for the next step.
        keys_.swap(ended_);
        ended_.clear();
        keys_.insert(keys_.end(), stampedBefore_.begin(), stampedBefore_.end());
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
        exits_.clear();
        for (Key k : keys_) {
            PairT* p = pairs_.find(k);
            if (!p || p->touches > 0 || p->stamp == stamp_) continue;
            if (p->entered) exits_.emplace_back(k, std::move(*p));
            Erase(k, *p);
        }
        // What the sides hear: every pair again once anything could have added a listener, else the
        // pairs that began.
        unsigned epoch = hearing.Epoch();
        if (epoch != heardEpoch_) {
            heardEpoch_ = epoch;
            pairs_.ForEach([&](Key, PairT& p) { hear(p); });
            heardDirty_ = true;
        } else {
            auto listen = [&](Key k) {
                PairT* p = pairs_.find(k);
                if (!p) return;
                hear(*p);
                if (p->heard && !p->listed) {
                    p->listed = true;
                    heardAdded_.push_back({k, p});
                }
            };
            for (Key k : begun_) listen(k);
            for (Key k : stamped_) listen(k);
        }
        begun_.clear();
        stampedBefore_.swap(stamped_);
        stamped_.clear();
        if (heardDirty_) {
            heardDirty_ = false;
            heard_.clear();
            heardAdded_.clear();
            pairs_.ForEach([&](Key k, PairT& p) {
                p.listed = p.heard;
                if (p.heard) heard_.push_back({k, &p});
            });
            std::sort(heard_.begin(), heard_.end(), ByKey);
        } else if (!heardAdded_.empty()) {
            size_t n = heard_.size();
            std::sort(heardAdded_.begin(), heardAdded_.end(), ByKey);
            heard_.insert(heard_.end(), heardAdded_.begin(), heardAdded_.end());
            std::inplace_merge(heard_.begin(), heard_.begin() + (long)n, heard_.end(), ByKey);
            heardAdded_.clear();
        }
        // The calls: the new pairs and the heard ones, in key order.
        auto gone = [&](const auto& kp) { return !pairs_.find(kp.first); };
        fresh_.erase(std::remove_if(fresh_.begin(), fresh_.end(), gone), fresh_.end());
        std::sort(fresh_.begin(), fresh_.end(), ByKey);
        events_.clear();
        size_t i = 0, j = 0;
        while (i < fresh_.size() || j < heard_.size()) {
            bool takeFresh = j == heard_.size() || (i < fresh_.size() && fresh_[i].first <= heard_[j].first);
            auto [k, p] = takeFresh ? fresh_[i++] : heard_[j++];
            if (events_.empty() || events_.back().key != k) events_.push_back({k, p, !p->entered});
        }
        fresh_.clear();
        for (const Event& e : events_) prepare(*e.pair);
        unsigned changes = changes_;
        auto find = [&](const Event& e) -> PairT* {
            if (changes == changes_) return e.pair;
            return pairs_.find(e.key);
        };
        bool all = false;
        for (size_t n = 0; n < events_.size(); ++n) {
            const Event e = events_[n];
            if (PairT* p = find(e)) {
                if (e.enter) p->entered = true;
                if (p->heard || p->heardAt != epoch || hearing.Epoch() != epoch) {
                    auto* a = p->a.get();
                    auto* b = p->b.get();
                    if (a && b) {
                        int kind = p->trigger ? 0 : 1, phase = e.enter ? 0 : 1;
                        call(a, b, *p, true, kind, phase);
                        p = find(e);
                        if (p && p->a && p->b) call(b, a, *p, false, kind, phase);
                    }
                }
            }
            if (!all && hearing.Epoch() != epoch) {
                // A callback may have added a listener: every pair after this one may be heard now.
                all = true;
                events_.resize(n + 1);
                pairs_.ForEach([&](Key k, PairT& p) {
                    if (k > e.key) events_.push_back({k, &p, !p.entered});
                });
                std::sort(events_.begin() + (long)n + 1, events_.end(),
                          [](const Event& l, const Event& r) { return l.key < r.key; });
                changes = changes_;
            }
        }
        for (auto& kp : exits_) DeliverPairExit(kp.second, call);
    }

    // Drops every pair of c; with fireExits, the ones that had begun end (exit) at once, in key order.
    template <class C, class Fn>
    void Remove(const C* c, bool fireExits, Fn deliver) {
        std::vector<Key> mine;
        pairs_.ForEach([&](Key k, PairT& p) {
            if (p.a.get() == c || p.b.get() == c) mine.push_back(k);
        });
        std::sort(mine.begin(), mine.end());
        std::vector<PairT> gone;
        for (Key k : mine) {
            PairT& p = *pairs_.find(k);
            if (p.entered) gone.push_back(std::move(p));
            Erase(k, p);
        }
        if (fireExits)
            for (auto& p : gone) DeliverPairExit(p, deliver);
    }
    size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    void clear() {
        ++changes_;
        pairs_.clear();
        ended_.clear();
        begun_.clear();
        stamped_.clear();
        stampedBefore_.clear();
        fresh_.clear();
        heard_.clear();
        heardAdded_.clear();
        heardDirty_ = false;
    }

private:
    template <class C>
    PairT& Add(C* x, C* y, Key k) {
        if (x->instanceId() > y->instanceId()) std::swap(x, y);
        PairT& p = *pairs_.try_emplace(k).first;
        p.a = x;
        p.b = y;
        fresh_.push_back({k, &p});
        ++changes_;
        return p;
    }
    void Erase(Key k, const PairT& p) {
        if (p.listed) heardDirty_ = true;  // heard_ holds it
        pairs_.erase(k);
        ++changes_;
    }
    static bool ByKey(const std::pair<Key, PairT*>& l, const std::pair<Key, PairT*>& r) {
        return l.first < r.first;
    }
    StableKeyMap<PairT> pairs_;
    std::vector<Key> ended_, begun_;            // counts that fell to zero or rose from it since the delivery
    std::vector<Key> stamped_, stampedBefore_;  // touched in this step and in the one before
    std::vector<Key> keys_;
    std::vector<std::pair<Key, PairT*>> fresh_;       // added since the last delivery
    std::vector<std::pair<Key, PairT*>> heard_;       // the pairs a side hears, in key order
    std::vector<std::pair<Key, PairT*>> heardAdded_;  // heard since heard_ was last merged
    bool heardDirty_ = false;                         // a listed pair went: build heard_ again
    unsigned heardEpoch_ = 0;
    struct Event {
        Key key;
        PairT* pair;
        bool enter;
    };
    std::vector<Event> events_;
    std::vector<std::pair<Key, PairT>> exits_;
    unsigned changes_ = 0;  // pairs added or dropped
    unsigned stamp_ = 0;
};

}  // namespace engine
