// Delayed ad requests: each Add is its own waiting routine.
#include "services/request_ad_by_delay.h"

engine::Ref<RequestAdByDelay> RequestAdByDelay::_inst;

void RequestAdByDelay::Awake() {
    _inst = this;
    engine::DontDestroyOnLoad(gameObject());
}

void RequestAdByDelay::Add(std::function<void()> action, float delay, bool ignoreTimeScale) {
    StartCoroutine(Run(std::move(action), delay, ignoreTimeScale));
}

engine::Routine RequestAdByDelay::Run(std::function<void()> action, float delay, bool ignoreTimeScale) {
    if (ignoreTimeScale) {
        // Checked once a frame, so it fires in the first frame at or after the target.
        double target = engine::Time::realtimeSinceStartup() + delay;
        while (engine::Time::realtimeSinceStartup() < target) co_await engine::NextFrame();
    } else {
        co_await engine::Wait(delay);
    }
    if (action) action();
}
