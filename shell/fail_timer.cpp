// The countdown into the shell's timer text.
#include "shell/fail_timer.h"

#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

Ref<FailTimer> FailTimer::inst;

void FailTimer::Awake() {
    if (inst && inst.get() != this) {
        Destroy(this);
        return;
    }
    inst = this;
}

void FailTimer::Start() { time = timerEnd; }

void FailTimer::Update() {
    if (!updateTime || GameManager::Instance().isUIPanelOn) return;
    time -= Time::deltaTime();
    WriteTimerText(time);
    if (time <= 0) {
        // Counting stops before failAction runs, so the action is called once per expiry and may
        // restart the timer by setting time and updateTime without being overwritten here.
        updateTime = false;
        time = 0;
        SetTimerText("00:00");
        if (failAction) failAction();
    }
}
