// Consent platform flow, the age panel and the internet watch with their pop-up panels.
#include "services/consent.h"

#include <algorithm>

#include "platform/device/device.h"
#include "platform/sdk/analytics.h"
#include "platform/store/prefs.h"
#include "services/am_analytics.h"
#include "services/firebase_manager.h"
#include "services/notice.h"
#include "platform/ui/kit.h"
#include "services/services_settings.h"
#include "services/thread_dispatcher.h"
#include "shell/state/game_manager.h"

using namespace engine;

// ---- holding play ----

namespace {
// Decides when play must stand still for a first-run panel, and runs the consent form, the age
// question and the connection check that need it. Each of them takes a hold under its own name in
// one shared list, which freezes the clock with the first name and frees it with the last. The
// consent flow goes from the status update to loading a form, then waits until no blocking panel
// is up and the age panel is answered before showing it. Its platform callbacks are queued through
// ThreadDispatcher and test a shared alive flag before they touch the manager.
struct HoldState {
    const Context* ctx = nullptr;  // holds belong to one engine context (tests make many)
    std::vector<std::string> holders;
    float foundScale = 1;
    bool foundPanelOn = false;
};
// A change of engine context drops the holders and the saved clock and flag without restoring
// them, since they describe the previous context.
HoldState& Holds() {
    static HoldState h;
    if (h.ctx != Context::current()) {
        h = HoldState{};
        h.ctx = Context::current();
    }
    return h;
}
}  // namespace

// Repeating a call for the same name changes nothing. With the clock at 1, "age" on saves 1 and
// sets 0; "internet" on only joins the list; "age" off leaves the clock at 0; "internet" off
// brings back 1.
void PlayHold::Set(const std::string& who, bool on) {
    auto& h = Holds();
    bool had = std::find(h.holders.begin(), h.holders.end(), who) != h.holders.end();
    if (on == had) return;
    auto& gm = GameManager::Instance();
    if (on) {
        // Saved for the first holder only. A later one would find the clock at 0 and the flag set
        // by the hold itself, and the last release would then leave the game frozen.
        if (h.holders.empty()) {
            h.foundScale = Time::timeScale();
            h.foundPanelOn = gm.isUIPanelOn;
        }
        h.holders.push_back(who);
        Time::set_timeScale(0);
        gm.isUIPanelOn = true;
        return;
    }
    std::erase(h.holders, who);
    if (!h.holders.empty()) return;
    Time::set_timeScale(h.foundScale);
    gm.isUIPanelOn = h.foundPanelOn;
}
bool PlayHold::held() { return !Holds().holders.empty(); }
void PlayHold::Refresh() {
    auto& h = Holds();
    if (h.holders.empty()) return;
    // A clock that is not 0 during a hold was set by someone else, so it becomes the value to
    // restore. If a hold began over a stopped game (saved 0) and that game then sets 1, the saved
    // value turns to 1 and the clock goes back to 0.
    if (Time::timeScale() != 0) {
        h.foundScale = Time::timeScale();
        Time::set_timeScale(0);
    }
    GameManager::Instance().isUIPanelOn = true;
}

// The internet watch blocks only while its panel is active; a lost connection still in its grace
// period does not count.
bool FirstRunPanels::BlockingPanelUp() {
    if (phoneUnsupported) return true;
    UserInActivity* w = UserInActivity::instance.get();
    return w && w->panelShowing();
}

// ---- consent ----

void UmpManager::Start() {
    sdk::ConsentDebugSettings debug;
    debug.debugGeography = sdk::DebugGeography::EEA;
    debug.testDeviceHashedIds.push_back("");
    if (isTestMode) debug.testDeviceHashedIds.push_back(ServicesSettings::current().consentTestDeviceId);
    sdk::ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    params.debugSettings = debug;
    // The copied shared pointer keeps the flag readable after this object is destroyed. OnDestroy
    // sets it to false, and the queued job tests it on the main thread before using this.
    auto alive = alive_;
    // The platform answers on its thread; the flow goes on on the main thread.
    sdk::ConsentInformation::Update(params, [this, alive](const std::optional<sdk::FormError>& e) {
        ThreadDispatcher::Enqueue([this, alive, e] {
            if (*alive) OnConsentInfoUpdated(e);
        });
    });
}

void UmpManager::OnConsentInfoUpdated(const std::optional<sdk::FormError>& error) {
    // An error ends the flow here; nothing asks again until Start runs once more.
    if (error) return;
    if (sdk::ConsentInformation::IsConsentFormAvailable()) LoadForm();
}

void UmpManager::LoadForm() {
    auto alive = alive_;
    sdk::ConsentForm::Load([this, alive](std::shared_ptr<sdk::ConsentForm> f, const std::optional<sdk::FormError>& e) {
        ThreadDispatcher::Enqueue([this, alive, f, e] {
            if (*alive) OnLoadConsentForm(f, e);
        });
    });
}

void UmpManager::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, const std::optional<sdk::FormError>& error) {
    if (error || !form) return;
    _consentForm = form;
    // This check ends the cycle: OnDismissForm loads another form, which is kept in _consentForm
    // but shown only if consent is still required.
    if (sdk::ConsentInformation::GetConsentStatus() != sdk::ConsentStatus::Required) return;
    StartCoroutine(ShowWhenFree(form));
}

// The form is taken by value because the coroutine must own it across a wait that can last many
// frames.
Routine UmpManager::ShowWhenFree(std::shared_ptr<sdk::ConsentForm> form) {
    // After the age panel and never over a blocking panel; the game holds while the form is up.
    co_await WaitUntil([] { return !FirstRunPanels::BlockingPanelUp() && !AgeCheckPanel::pending(); });
    PlayHold::Set("consent", true);
    auto alive = alive_;
    form->Show([this, alive](const std::optional<sdk::FormError>& e) {
        ThreadDispatcher::Enqueue([this, alive, e] {
            if (!*alive) return;
            // Released before the error is looked at, so a form that failed to show also gives
            // play back.
            PlayHold::Set("consent", false);
            OnDismissForm(e);
        });
    });
}

// The text "1111001011" gives '1'; "1100001011" lacks purposes 3 and 4 and gives '0'; "1" fails
// both tests and gives current.
char UmpManager::Decide(const std::string& purposes, char current) {
    // Padding to 11 places keeps the lookups below in range for short or empty text. Missing
    // purposes count as refused, and characters past the eleventh are ignored.
    std::string buf(11, '0');
    for (size_t i = 0; i < purposes.size() && i < buf.size(); ++i) buf[i] = purposes[i];
    auto all = [&](std::initializer_list<int> ns) {
        for (int n : ns)
            if (buf[n - 1] != '1') return false;
        return true;
    };
    // The longer list must be tested first: a text that passes it also passes the shorter one and
    // would otherwise come out as '0'.
    if (all({1, 2, 3, 4, 7, 9, 10})) return '1';
    if (all({1, 2, 7, 9, 10})) return '0';
    return current;
}

void UmpManager::OnDismissForm(const std::optional<sdk::FormError>& error) {
    if (error) return;
    auto& store = sdk::Ump::Storage();
    std::string purposes = store.GetString(sdk::Ump::kPurposeConsents, "");
    (void)store.GetInt(sdk::Ump::kGdprApplies, 0);  // read, not used
    // Starting from zeros keeps digits of an earlier answer out of a shorter new one. With an
    // empty text the zeros stay, ispersonlizd keeps its value and nothing is sent to Firebase.
    purposeConsentsDefault.assign(11, '0');
    if (!purposes.empty()) {
        for (size_t i = 0; i < purposes.size() && i < 11; ++i) purposeConsentsDefault[i] = purposes[i];
        ispersonlizd = Decide(purposes, ispersonlizd);
        if (auto f = FirebaseManager::Instance.get()) f->SendFirebaseConsentDetail(ispersonlizd);
    }
    LoadForm();
}

void UmpManager::Restart() {
    // Only the consent answer goes; the player's progress, unlocks and scores stay.
    sdk::ConsentInformation::Reset();
    if (auto s = SceneManager::GetActiveScene()) SceneManager::LoadScene(s->buildIndex());
}

// ---- age panel ----

Ref<AgeCheckPanel> AgeCheckPanel::instance;

namespace {
// The panel wakes with the services, before the JSON-body analytics service has started: its shown event
// waits for that service.
Routine ReportWhenReady(std::string message) {
    // Polls for both conditions; if the service never starts, the event is never sent.
    co_await WaitUntil([] { return AMAnalytics::inst && sdk::AppMetrica::IsActivated(); });
    if (auto am = AMAnalytics::inst.get()) am->ReportEvent("AgePanel", message);
}
}  // namespace

void AgeCheckPanel::Awake() {
    // Already accepted earlier: gb is switched on just as accept does, but no hold is taken and
    // instance stays unset, so pending() does not make the consent form wait for this panel.
    if (Prefs::GetInt("AgePanel", 0) == 1) {
        for (auto& g : gb)
            if (g) g->SetActive(true);
        gameObject()->SetActive(false);
        return;
    }
    instance = this;
    PlayHold::Set("age", true);
    StartCoroutine(ReportWhenReady(""));
}

void AgeCheckPanel::Update() {
    // A blocking panel comes alone: this one steps aside (still holding play) until it goes.
    bool show = !FirstRunPanels::BlockingPanelUp();
    // Only the card and the backdrop are switched, not the root. pending() reads the root's state,
    // so hiding the root would let the consent form go ahead before the player has answered.
    if (card && card->activeSelf() != show) card->SetActive(show);
    if (Image* d = dim.get(); d && d->enabled() != show) d->set_enabled(show);
}

void AgeCheckPanel::OnDestroy() {
    // Only the registered panel lets go of the hold, so destroying an older or already accepted
    // one does not free play under the current panel.
    if (instance.get() == this) PlayHold::Set("age", false);
}

bool AgeCheckPanel::pending() {
    AgeCheckPanel* p = instance.get();
    return p && p->gameObject()->activeInHierarchy();
}

void AgeCheckPanel::accept() {
    if (auto am = AMAnalytics::inst.get()) am->ReportEvent("AgePanel", "Accepted");
    for (auto& g : gb)
        if (g) g->SetActive(true);
    // Stored so that the next Awake takes its early exit and the question is not asked again.
    Prefs::SetInt("AgePanel", 1);
    gameObject()->SetActive(false);
    if (instance.get() == this) instance.reset();
    PlayHold::Set("age", false);
}

void AgeCheckPanel::pp() {
    const std::string& url = ServicesSettings::current().privacyPolicyUrl;
    // With no address configured the player gets a notice instead of a button that seems dead.
    if (url.empty()) {
        Notice::Show(kNoPrivacyPage);
        return;
    }
    Application::OpenURL(url);
}

AgeCheckPanel* AgeCheckPanel::BuildPanel(Transform* parent, std::vector<Ref<GameObject>> gb) {
    using namespace engine::kit;
    GameObject* root = nullptr;
    Image* card = MakePopup("AgeCheckPanel", parent, {900, 760}, &root);
    // If the component woke during AddComponent, gb would still be empty, and a player who had
    // accepted earlier would get none of those objects switched on.
    root->SetActive(false);  // wakes once its fields are set
    MakeText("Title", card->transform(), {.pos = {0, 250}, .size = {820, 120}}, "Before you play", 60,
             Color::Hex(0x323232))
        ->set_bold(true);
    MakeText("Ask", card->transform(), {.pos = {0, 90}, .size = {820, 200}},
             "Please confirm that you are old enough to play and accept our privacy policy.", 40,
             Color::Hex(0x606060));
    auto* panel = root->AddComponent<AgeCheckPanel>();
    panel->gb = std::move(gb);
    panel->card = card->gameObject();
    panel->dim = root->GetComponent<Image>();
    MakeButton("Accept", card->transform(), {.pos = {0, -110}, .size = {460, 130}}, "Accept", Color::Hex(0x2e9e4f),
               [r = Ref<AgeCheckPanel>(panel)] {
                   if (r) r->accept();
               });
    MakeButton("PrivacyPolicy", card->transform(), {.pos = {0, -260}, .size = {460, 100}}, "Privacy policy",
               Color::Hex(0x4a78c2), [r = Ref<AgeCheckPanel>(panel)] {
                   if (r) r->pp();
               });
    // With the answer already stored, Awake switches the root off again, so the returned panel may
    // be inactive.
    root->SetActive(true);
    return panel;
}

// ---- internet watch ----

Ref<UserInActivity> UserInActivity::instance;

void UserInActivity::OnDestroy() {
    if (instance.get() == this) PlayHold::Set("internet", false);
}

void UserInActivity::Start() {
    // The first watch to start stays registered while it lives; a later one does not replace it,
    // unlike the age panel.
    if (!instance) instance = this;
    disconnectTimer = delayBeforeShow;
    StartCoroutine(CheckLoop());
}

// With the defaults, the first offline check sets the timer to 3 and takes off 2, leaving 1. The
// next check, 2 seconds later, brings it to -1 and shows the panel. The grace is thus counted in
// whole checks, not measured exactly.
Routine UserInActivity::CheckLoop() {
    for (;;) {
        bool offline = Device::internetReachability() == NetworkReachability::NotReachable;
        bool showing = wifipanel && wifipanel->activeSelf();
        if (offline) {
            if (!isDisconnected) {
                Debug::Log("Internet Disconnected!");
                // Each new loss of connection gets the full grace again.
                disconnectTimer = delayBeforeShow;
            }
            isDisconnected = true;
            disconnectTimer -= checkInterval;
            if (!showing && disconnectTimer <= 0) {
                if (wifipanel) wifipanel->SetActive(true);
                else Debug::Log("UserInActivity: no no-internet panel set");
                PlayHold::Set("internet", true);
            }
        } else if (isDisconnected) {
            Debug::Log("Internet Reconnected!");
            isDisconnected = false;
            disconnectTimer = delayBeforeShow;
            if (showing) HidePanel();
        }
        co_await WaitRealtime(checkInterval);  // real time: goes on while the clock is stopped
    }
}

void UserInActivity::HidePanel() {
    if (wifipanel) wifipanel->SetActive(false);
    PlayHold::Set("internet", false);
}

// Does not probe the network itself: it trusts isDisconnected from the last CheckLoop pass, so a
// press just after reconnecting can still report no internet until the next check.
void UserInActivity::Retry() {
    if (isDisconnected) {
        Debug::Log("Still no internet...");
        return;
    }
    Debug::Log("Internet Connected!");
    if (wifipanel && wifipanel->activeSelf()) HidePanel();
    else if (wifipanel) wifipanel->SetActive(false);
}

void UserInActivity::BuildPanel(Transform* parent) {
    using namespace engine::kit;
    GameObject* root = nullptr;
    Image* card = MakePopup("NoInternetPanel", parent, {900, 640}, &root);
    MakeText("Title", card->transform(), {.pos = {0, 200}, .size = {820, 120}}, "No internet connection", 58,
             Color::Hex(0x323232))
        ->set_bold(true);
    MakeText("Ask", card->transform(), {.pos = {0, 50}, .size = {820, 160}},
             "Please check your connection and try again.", 40, Color::Hex(0x606060));
    MakeButton("Retry", card->transform(), {.pos = {0, -180}, .size = {420, 130}}, "Retry", Color::Hex(0x2e9e4f),
               [r = Ref<UserInActivity>(this)] {
                   if (r) r->Retry();
               });
    // The root, not the card, is kept, so panelShowing() and HidePanel act on the whole pop-up
    // with its backdrop.
    wifipanel = root;
    root->SetActive(false);
}
