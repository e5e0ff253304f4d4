// Tag-keyed pools: two prewarm passes on waking, hand-out by a walk over the copies, growth by one copy.
#include "shell/common/pools.h"

using namespace engine;

Ref<ObjectsPooling> ObjectsPooling::instance;
Ref<ObjectPooling> ObjectPooling::instance;
bool StaticsForEvents::isMax = false;
bool StaticsForEvents::isMusicOnOff = false;
bool StaticsForEvents::isSoundOnOff = false;
bool StaticsForEvents::isVibOnOff = false;
int StaticsForEvents::fillglass = 0;

GameObject* TagPoolBase::MakeCopy(pool& entry) {
    if (!entry.pool_Obj || !*entry.pool_Obj) {
        Debug::LogWarning(Str("Pool on ", gameObject()->name(), ": an entry has no template"));
        return nullptr;
    }
    GameObject* go = Instantiate(*entry.pool_Obj);
    if (!go) return nullptr;
    if (entry.tag.empty()) entry.tag = go->tag();
    poolObj.emplace_back(go);
    return go;
}

void TagPoolBase::Createpool() {
    for (auto& entry : _pool)
        for (int i = 0; i < entry.pool_count; ++i)
            if (GameObject* go = MakeCopy(entry)) go->SetActive(false);
}

void TagPoolBase::WarnUntagged() const {
    // An entry that made no copy and names no tag cannot be found by any hand-out.
    for (auto& entry : _pool)
        if (entry.pool_Obj && entry.tag.empty())
            Debug::LogWarning(Str("Pool on ", gameObject()->name(), ": template ", entry.pool_Obj->name,
                                  " has no tag set and no copies to read it from"));
}

GameObject* TagPoolBase::getTheObject(const std::string& tag) {
    for (auto& ref : poolObj) {
        GameObject* go = ref.get();
        if (go && !go->activeInHierarchy() && go->CompareTag(tag)) {
            go->SetActive(true);
            return go;
        }
    }
    for (auto& entry : _pool)
        if (entry.pool_Obj && entry.tag == tag)
            // Returned in the template's own active state: an active copy is not free until its user hides it.
            return MakeCopy(entry);
    return nullptr;
}

void ObjectsPooling::CreateInstance() {
    if (!instance) instance = this;
    Createpool();
}
// The wake runs a pass inside CreateInstance and one more after it: twice the count of every entry.
void ObjectsPooling::Awake() {
    CreateInstance();
    Createpool();
    WarnUntagged();
}

void ObjectPooling::CreateInstance() {
    if (!instance) instance = this;
    Createpool();
}
void ObjectPooling::Awake() {
    CreateInstance();
    Createpool();
    WarnUntagged();
}
