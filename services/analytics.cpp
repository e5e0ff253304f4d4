// Starts the level-progression analytics service once, on the first kept copy.
#include "services/analytics.h"

#include "platform/sdk/analytics.h"

engine::Ref<Analytics> Analytics::inst;

void Analytics::Awake() {
    if (inst && inst.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    inst = this;
    engine::DontDestroyOnLoad(gameObject());
    sdk::GameAnalytics::Initialize();
}
