// Handing a contact to the behaviours that hear it, and the table of touching pairs; shared by the 2D and 3D worlds.
#pragma once
#include <algorithm>
#include <cstdint>
#include <unordered_map>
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

// HearableContactHooks of a collider, worked out once a step while no callback has run: only a callback (or
// code between steps) adds a listener. C has unsigned hearsStep_ and hears_.
class HearingCache {
public:
    void BeginStep() {
        ++step_;
        called_ = false;
        inStep_ = true;
    }
    void EndStep() { inStep_ = false; }
    void NoteCall() { called_ = true; }
    template <class C>
    unsigned Of(C* c) {
        if (called_ || !inStep_) return HearableContactHooks(c);
        if (c->hearsStep_ != step_) {
            c->hearsStep_ = step_;
            c->hears_ = HearableContactHooks(c);
        }
        return c->hears_;
    }

private:
    unsigned step_ = 0;
    bool called_ = false, inStep_ = false;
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

// The touching pairs of a world, kept from step to step so that a steady pile costs no allocation. A step
// calls BeginStep, Touch for every pair it finds, then Deliver: pairs not touched again end (exit) and are
// dropped, the others begin (enter) or go on (stay), in the order of the pairs' instance ids. PairT holds
// Ref a and b, bool trigger, entered, and unsigned stamp.
template <class PairT>
class ContactTable {
public:
    void BeginStep() { ++stamp_; }
    // The pair of x and y, marked as touching in this step; first is true on its first touch of the step.
    template <class C>
    PairT& Touch(C* x, C* y, bool& first) {
        if (x->instanceId() > y->instanceId()) std::swap(x, y);
        Key key = KeyOf(x, y);
        auto [it, added] = pairs_.try_emplace(key);
        PairT& p = it->second;
        if (added) {
            p.a = x;
            p.b = y;
            order_.push_back({key, &p});
        }
        first = p.stamp != stamp_;
        p.stamp = stamp_;
        return p;
    }
    template <class C>
    bool Contains(const C* x, const C* y) const { return pairs_.count(KeyOf(x, y)) > 0; }
    template <class C>
    bool TouchedNow(const C* x, const C* y) const {
        auto it = pairs_.find(KeyOf(x, y));
        return it != pairs_.end() && it->second.stamp == stamp_;
    }
    // Calls fn(pair) for the pairs touched in this step.
    template <class Fn>
    void ForTouched(Fn fn) {
        for (auto& [key, p] : order_)
            if (p->stamp == stamp_) fn(*p);
    }
    // Drops every pair of c; the ones that had begun go to gone, in key order.
    template <class C>
    void Drop(const C* c, std::vector<PairT>& gone) {
        Sweep([&](const PairT& p) { return p.a.get() == c || p.b.get() == c; },
              [&](Key, PairT& p) { gone.push_back(std::move(p)); });
    }
    // deliver(self, other, pair, selfIsA, kind, phase): kind 0 trigger, 1 collision; phase 0 enter, 1 stay,
    // 2 exit. Callbacks may drop pairs; those are skipped from then on.
    template <class Fn>
    void Deliver(Fn deliver) {
        events_.clear();
        exits_.clear();
        Sweep([&](const PairT& p) { return p.stamp != stamp_; },
              [&](Key key, PairT& p) { exits_.emplace_back(key, std::move(p)); });
        for (auto& [key, p] : order_) events_.push_back({key, !p->entered});
        for (auto& [key, enter] : events_) {
            auto it = pairs_.find(key);
            if (it == pairs_.end()) continue;
            if (enter) it->second.entered = true;
            auto* a = it->second.a.get();
            auto* b = it->second.b.get();
            if (!a || !b) continue;
            int kind = it->second.trigger ? 0 : 1, phase = enter ? 0 : 1;
            deliver(a, b, it->second, true, kind, phase);
            it = pairs_.find(key);
            if (it != pairs_.end() && it->second.a && it->second.b) deliver(b, a, it->second, false, kind, phase);
        }
        for (auto& kp : exits_) DeliverExit(kp.second, deliver);
    }
    // Exits for pairs already dropped, with their contact points cleared.
    template <class Fn>
    static void DeliverExits(std::vector<PairT>& gone, Fn deliver) {
        for (auto& p : gone) DeliverExit(p, deliver);
    }
    size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    void clear() {
        pairs_.clear();
        order_.clear();
        sorted_ = 0;
    }

private:
    // Ids are positive: the key's order is that of the (lower, higher) id pair.
    using Key = std::uint64_t;
    template <class C>
    static Key KeyOf(const C* x, const C* y) {
        auto lo = (std::uint32_t)std::min(x->instanceId(), y->instanceId());
        auto hi = (std::uint32_t)std::max(x->instanceId(), y->instanceId());
        return (Key)lo << 32 | hi;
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
        }
        order_.resize(kept);
        sorted_ = kept;
    }
    template <class Fn>
    static void DeliverExit(PairT& p, Fn& deliver) {
        auto* a = p.a.get();
        auto* b = p.b.get();
        if (!a || !b) return;
        p.points.clear();
        int kind = p.trigger ? 0 : 1;
        deliver(a, b, p, true, kind, 2);
        if (p.a && p.b) deliver(b, a, p, false, kind, 2);
    }
    std::unordered_map<Key, PairT> pairs_;
    std::vector<std::pair<Key, PairT*>> order_;  // every pair; the first sorted_ in key order
    size_t sorted_ = 0;
    std::vector<std::pair<Key, bool>> events_;  // key, is enter
    std::vector<std::pair<Key, PairT>> exits_;
    unsigned stamp_ = 0;
};

}  // namespace engine
