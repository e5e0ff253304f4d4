// The kept ad interface: the loop countdown panel, the online-only interstitial path and the pop-up banner switches.
#pragma once
#include <functional>
#include <string>

#include "platform/core/engine.h"

class AdCallerScript : public engine::Behaviour {
public:
    static engine::Ref<AdCallerScript> instance;

    std::function<void(const std::string&)> uiText;  // writes the countdown panel's text widget
    engine::Ref<engine::GameObject> adPanel;          // the countdown panel
    bool isWinLosePanel = false;                       // a win or fail panel is up (the shell writes it)
    CoroutineHandle co;                                // the banner-hiding routine

    void Start() override;

    void OnthePanel();
    void OnTimerPanel(float timer);
    void PanelInactive();
    void hidebanner();
    void showbanner();

    // The panel text for a timer: nearest whole number, halves to even.
    static std::string PanelText(float timer);

private:
    engine::Routine ShowOnline();
    engine::Routine HideBannerRoutine();
    bool warnedNoPanel_ = false;
};
