// Consent and the age gate: the consent platform's flow to Firebase, and the first-run age panel.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/sdk/ump.h"

class UmpManager : public engine::Behaviour {
public:
    bool isTestMode = false;
    std::shared_ptr<sdk::ConsentForm> _consentForm;
    std::string purposeConsentsDefault = std::string(11, '0');
    char ispersonlizd = '\0';

    void Start() override;
    void OnDestroy() override { *alive_ = false; }
    // Forgets the consent answer (only that: progress and unlocks stay) and reloads the running scene.
    void Restart();

    // The personalisation decision for a purpose text: '1' when purposes 1-4, 7, 9, 10 are granted, '0' when
    // 1, 2, 7, 9, 10 are, else current unchanged. Position n of the text is purpose n.
    static char Decide(const std::string& purposes, char current);

private:
    void OnConsentInfoUpdated(const std::optional<sdk::FormError>& error);
    void LoadForm();
    void OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, const std::optional<sdk::FormError>& error);
    void OnDismissForm(const std::optional<sdk::FormError>& error);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class AgeCheckPanel : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> gb;  // switched on once accepted

    void Awake() override;
    void accept();
    void pp();

    // Builds the panel (accept button and privacy link) under parent with its component; gb is set before it wakes.
    static AgeCheckPanel* BuildPanel(engine::Transform* parent, std::vector<engine::Ref<engine::GameObject>> gb = {});
};

class UserInActivity : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> wifipanel;
    float checkInterval = 2;    // seconds of real time
    float delayBeforeShow = 3;  // grace before the panel shows
    float disconnectTimer = 3;
    bool isDisconnected = false;

    void Start() override;
    void Retry();
    // Builds the no-internet panel (hidden, with its retry button) under parent and sets wifipanel.
    void BuildPanel(engine::Transform* parent);

private:
    engine::Routine CheckLoop();
    void HidePanel();
    float foundTimeScale_ = 1;  // restored when the panel goes, so a game another pop-up stopped stays stopped
};
