// Tag-keyed object pools filled when they wake, the target-zone marker and the holder of the event flags.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

// One entry of a pool: the template to copy and how many copies one prewarm pass makes.
struct pool {
    const engine::Template* pool_Obj = nullptr;
    int pool_count = 0;
    // The tag the template gives its copies; left empty, it is read off the first copy made.
    std::string tag{};
};

// Shared by both pool classes; each keeps its own static instance.
class TagPoolBase : public engine::Behaviour {
public:
    std::vector<pool> _pool;
    std::vector<engine::Ref<engine::GameObject>> poolObj;  // every copy made, in creation order

    // A free copy with that tag, activated; else a new copy of the first entry with it; else null.
    engine::GameObject* getTheObject(const std::string& tag);
    void Createpool();

protected:
    engine::GameObject* MakeCopy(pool& entry);
    void WarnUntagged() const;
};

class ObjectsPooling : public TagPoolBase {
public:
    static engine::Ref<ObjectsPooling> instance;
    void Awake() override;
    void CreateInstance();
};

class ObjectPooling : public TagPoolBase {
public:
    static engine::Ref<ObjectPooling> instance;
    void Awake() override;
    void CreateInstance();
};

// Marks a collider as the target zone of a needle; it has no members.
class BlueRectangle : public engine::Behaviour {};

// Static flags that nothing writes: they stay false and 0 for the whole run.
class StaticsForEvents : public engine::Behaviour {
public:
    static bool isMax;
    static bool isMusicOnOff;
    static bool isSoundOnOff;
    static bool isVibOnOff;
    static int fillglass;
};
