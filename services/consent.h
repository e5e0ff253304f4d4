// Consent, the age panel and the internet watch: the first-run panels, their order and the play they hold.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/sdk/ump.h"

namespace engine {
class Image;
}  // namespace engine

// Holds play while any first-run panel (age, consent form, no internet) is up: the game clock stands still and
// the shell's pop-up flag is set. The clock and flag found when the first hold began come back when the last
// one goes, so a game another pop-up had stopped stays stopped.
class PlayHold {
public:
    static void Set(const std::string& who, bool on);
    static bool held();
    // Once a frame: a game or a scene load that set the clock or cleared the flag behind a panel is held
    // again, and what it set comes back when the panel goes.
    static void Refresh();
};

// The first-run panels come one at a time: a blocking panel (the unsupported phone's, no internet) first
// and alone, then the age panel, then the consent form.
struct FirstRunPanels {
    static inline bool phoneUnsupported = false;  // set by the unsupported-phone guard: nothing else ever shows
    static bool BlockingPanelUp();
};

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
    engine::Routine ShowWhenFree(std::shared_ptr<sdk::ConsentForm> form);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class AgeCheckPanel : public engine::Behaviour {
public:
    static engine::Ref<AgeCheckPanel> instance;  // the panel waiting for its answer, if any
    std::vector<engine::Ref<engine::GameObject>> gb;  // switched on once accepted
    engine::Ref<engine::GameObject> card;             // hidden while a blocking panel is up
    engine::Ref<engine::Image> dim;                   // its backdrop, likewise

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void accept();
    void pp();
    // The panel is up, waiting for the player (maybe behind a blocking panel).
    static bool pending();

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
    void Update() override { PlayHold::Refresh(); }
    void OnDestroy() override;
    void Retry();
    // Builds the no-internet panel (hidden, with its retry button) under parent and sets wifipanel.
    void BuildPanel(engine::Transform* parent);

    static engine::Ref<UserInActivity> instance;
    bool panelShowing() const { return wifipanel && wifipanel->activeSelf(); }

private:
    engine::Routine CheckLoop();
    void HidePanel();
};
