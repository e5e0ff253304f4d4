// The one-time star-rating pop-up: it stops the game and mutes sound while up; four or five stars open the store page.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/animator.h"

class RateUsPanel : public engine::Behaviour {
public:
    static engine::Ref<RateUsPanel> inst;  // the newest copy to wake
    // A result panel has been shown in this scene; the shell sets it (services never include the shell).
    static std::function<bool()> isDoneForBigB;

    engine::Ref<engine::GameObject> rateusPanel;
    std::vector<engine::Ref<engine::GameObject>> starImages;   // the filled star pictures, in order
    std::vector<engine::Ref<engine::GameObject>> starButtons;  // tapping the i-th gives i+1 stars
    engine::Ref<engine::GameObject> nothanksButton;
    engine::Ref<engine::Animator> nothanksgb;  // reset when the panel closes (optional)
    int selectedStars = 0;
    float delayInSeconds = 0.15f;

    void Awake() override;

    // Builds the pop-up (hidden) under parent, fills the fields above and wires its buttons.
    void BuildPanel(engine::Transform* parent);

    void CheckRateusPanel();
    void OnStarClick(int stars);
    void nothanksFun();

private:
    engine::Routine WaitAndShow();
    engine::Routine OpenStoreLater();
    engine::Routine ClosePanel();
    void ResetNoThanks();
    void ShowBigBannerIfResult();
    float foundTimeScale_ = 1;  // restored on close, so a game another pop-up stopped stays stopped
};
