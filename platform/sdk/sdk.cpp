// Shutdown and reset across the SDK stand-ins.
#include "platform/sdk/sdk.h"

#include "platform/core/context.h"

namespace sdk {

namespace {
// First in the frame: the SDK answers due by now are in the dispatcher's queue before any update runs.
class GameClockSystem : public engine::System {
public:
    int order() const override { return -1000; }
    void Input() override { Worker::AdvanceGameClock(engine::Context::get().time().realtime); }
};
}  // namespace

void UseGameClock() {
    Worker::UseGameClock(true);
    // From this context's time: a clock left at an earlier context's last frame would delay what is posted
    // before the first frame by that much.
    Worker::AdvanceGameClock(engine::Context::get().time().realtime);
    engine::Context::get().GetSystem<GameClockSystem>();
}

void Shutdown() {
    Presenter::Headless().Reset();
    Max::worker().Stop();
    Metica::worker().Stop();
    MobileAds::worker().Stop();
    Ump::worker().Stop();
    FirebaseApp::worker().Stop();
}

void ResetAll() {
    Shutdown();
    Presenter::Reset();
    GameAnalytics::Reset();  // its MAX subscription goes with the MAX events below
    Max::Reset();
    Metica::Reset();
    MobileAds::Reset();
    Ump::Reset();
    FirebaseApp::Reset();
    RemoteConfig::Reset();
    FirebaseAnalytics::Reset();
    AppMetrica::Reset();
    Adjust::Reset();
    AnalyticsLog::Clear();
    SetNetworkOnline(true);
}

bool WaitAllIdle(double t) {
    bool ok = true;
    for (Worker* w : {&Max::worker(), &Metica::worker(), &MobileAds::worker(), &Ump::worker(), &FirebaseApp::worker()})
        ok = w->WaitIdle(t) && ok;
    return ok;
}

}  // namespace sdk
