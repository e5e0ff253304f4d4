// Installs the SDK panels in the presenter slots and polls them from an engine system.
#include "platform/sdk/panels/screen_panels.h"

using namespace engine;

namespace sdk::panels {

namespace {
// Brings requests made off the main thread on screen at the start of each frame.
class PanelPump : public System {
public:
    ScreenPanels panels;
    void Input() override {
        Context& ctx = Context::get();
        ctx.Guard(nullptr, "SDK panels", [&] {
            if (panels.ads) panels.ads->Poll();
            if (panels.consent) panels.consent->Poll();
            if (panels.views) panels.views->Poll();
        });
    }
};
}  // namespace

ScreenPanels InstallScreenPanels() {
    PanelPump& pump = Context::get().GetSystem<PanelPump>();
    bool installed = pump.panels.ads && pump.panels.consent && &Presenter::Current() == pump.panels.ads.get() &&
                     &Ump::Presenter() == pump.panels.consent.get();
    if (!installed) {
        pump.panels = {std::make_shared<ScreenAdPresenter>(), std::make_shared<ScreenConsentPresenter>(),
                       std::make_shared<ScreenAdViews>()};
        Presenter::Set(pump.panels.ads);
        Ump::SetPresenter(pump.panels.consent);
    }
    return pump.panels;
}

}  // namespace sdk::panels
