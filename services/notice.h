// A short message on screen for a request the game cannot serve (no ad ready, no page configured).
#pragma once
#include <functional>
#include <string>

#include "platform/core/engine.h"

// What the player reads when a rewarded offer has no ad to show.
inline constexpr const char* kNoRewardedAd = "No video ad is ready yet. Please try again in a moment.";
inline constexpr const char* kAdsOff = "Video ads are off on this phone.";
inline constexpr const char* kNoPrivacyPage = "The privacy policy is not available in this build.";

class Notice : public engine::Behaviour {
public:
    static engine::Ref<Notice> instance;
    engine::Ref<engine::GameObject> card;
    std::function<void(const std::string&)> setText;
    float seconds = 2.5f;

    void Awake() override;
    // Shows text for a few seconds; a later call replaces it. Logged too, also when no notice is built.
    static void Show(const std::string& text);
    // Builds the card (hidden) under parent on the component's object.
    void BuildPanel(engine::Transform* parent);
    std::string text() const { return text_; }
    bool showing() const { return card && card->activeSelf(); }

private:
    engine::Routine HideLater(long shown);
    long shown_ = 0;
    std::string text_;
};
