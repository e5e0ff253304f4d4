// A generic pool of engine objects: create, take, return and discard hooks, a collection check and an idle limit.
#pragma once
#include <algorithm>
#include <functional>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace engine {

template <typename T>
class ObjectPool {
    static_assert(std::is_base_of_v<Object, T>, "pooled items are engine objects");

public:
    struct Hooks {
        std::function<T*()> create;                // makes a new item; null when it cannot
        std::function<void(T*)> onGet = {};        // an item is handed out
        std::function<void(T*)> onRelease = {};    // an item comes back and stays idle
        std::function<void(T*)> onDestroy = {};    // an item comes back beyond the idle limit
    };
    struct Settings {
        bool collectionCheck = true;  // refuse an item that is already idle
        int defaultCapacity = 10;     // room reserved for idle items; nothing is made ahead
        int maxSize = 10000;          // idle items kept at most
    };

    ObjectPool(Hooks hooks, Settings settings) : hooks_(std::move(hooks)), settings_(settings) {
        idle_.reserve((size_t)std::max(0, settings_.defaultCapacity));
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The most recently returned idle item, or a new one; null when the create hook gives none.
    T* Get() {
        T* item = nullptr;
        // Idle items destroyed behind the pool's back (a scene load) are skipped.
        while (!idle_.empty() && !item) {
            item = idle_.back().get();
            idleIds_.erase(idle_.back().id);
            idle_.pop_back();
        }
        if (!item) {
            item = hooks_.create ? hooks_.create() : nullptr;
            if (!item) return nullptr;
            ++countAll_;
        }
        if (hooks_.onGet) hooks_.onGet(item);
        return item;
    }

    // Gives an item back; false when it is refused (null, or already idle under the collection check).
    bool Release(T* item) {
        if (!item) {
            Debug::LogWarning("ObjectPool: nothing to return");
            return false;
        }
        if (settings_.collectionCheck && idleIds_.count(item->instanceId())) {
            Debug::LogError("ObjectPool: trying to return an object that is already in the pool");
            return false;
        }
        if ((int)idle_.size() < settings_.maxSize) {
            if (hooks_.onRelease) hooks_.onRelease(item);
            idle_.push_back({Ref<T>(item), item->instanceId()});
            idleIds_.insert(item->instanceId());
        } else {
            if (hooks_.onDestroy) hooks_.onDestroy(item);
            --countAll_;
        }
        return true;
    }

    // Discards every idle item.
    void Clear() {
        for (auto& e : idle_)
            if (T* p = e.get(); p && hooks_.onDestroy) hooks_.onDestroy(p);
        countAll_ -= (int)idle_.size();
        idle_.clear();
        idleIds_.clear();
    }

    int CountInactive() const { return (int)idle_.size(); }
    int CountAll() const { return countAll_; }
    int CountActive() const { return countAll_ - CountInactive(); }
    const Settings& settings() const { return settings_; }

private:
    struct Idle {
        Ref<T> ref;
        int id;
        T* get() const { return ref.get(); }
    };
    Hooks hooks_;
    Settings settings_;
    std::vector<Idle> idle_;
    std::unordered_set<int> idleIds_;
    int countAll_ = 0;
};

}  // namespace engine
