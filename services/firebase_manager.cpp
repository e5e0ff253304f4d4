// Firebase start-up: dependency check, analytics on, remote configuration fetched and copied; consent forwarding.
#include "services/firebase_manager.h"

#include <charconv>
#include <exception>

#include "services/ad_revenue.h"
#include "services/thread_dispatcher.h"

using engine::Debug;
using sdk::FirebaseAnalytics;

// Brings Firebase up in a chain of asynchronous steps: dependency check, a wait, analytics on,
// empty defaults set, fetch, activation, then a copy of the remote values into the statics below.
// Each task's completion is handed to the main thread by OnMainWhenDone, and a step that fails
// ends the chain, leaving the statics as they were at that point. The statics start at their
// defaults, so they can be read at any time, before or without a successful fetch. Consent runs
// apart from the chain and goes straight to analytics.
engine::Ref<FirebaseManager> FirebaseManager::Instance;
int64_t FirebaseManager::AdTimer = FirebaseManager::kDefaultAdTimer;
int64_t FirebaseManager::AdTimer2 = FirebaseManager::kDefaultAdTimer2;
bool FirebaseManager::NextBtnLevel = false;
double FirebaseManager::revenue_maxValue = FirebaseManager::kDefaultRevenueMax;
int FirebaseManager::impressionValue_ForRevenue = FirebaseManager::kDefaultImpressionWindow;
std::string FirebaseManager::revenue_value;
std::string FirebaseManager::impressionValue_ForRevenue_St;

namespace {
// Runs fn on the main thread once the task completes; a faulted task or a throwing step ends the chain quietly.
template <typename T, typename F>
void OnMainWhenDone(const sdk::Task<T>& task, std::shared_ptr<bool> alive, F fn) {
    // The closures hold their own reference to the flag, so it can still be read after the
    // component that created it is gone.
    task.ContinueWith([alive, fn](const sdk::Task<T>& t) {
        ThreadDispatcher::Enqueue([alive, fn, t] {
            // Tested on the main thread right before fn runs, because fn may use a captured this
            // that died while the task was pending.
            if (!*alive || t.IsFaulted()) return;
            try {
                fn(t);
            } catch (const std::exception& e) {
                Debug::Log(std::string("FirebaseManager: remote configuration step failed: ") + e.what());
            }
        });
    });
}

// Accepts one whole decimal int with blanks around it and an optional plus: " +20 " gives 20,
// while "20x", "20.5", blank text and values beyond int return false and leave out untouched.
bool ParseInt(const std::string& text, int& out) {
    size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars takes no leading plus, so it is stepped over here.
    if (*first == '+') ++first;
    int v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = v;
    return true;
}
}  // namespace

void FirebaseManager::Awake() {
    if (Instance) return;  // a later copy stays idle
    engine::DontDestroyOnLoad(gameObject());
    Instance = this;
}

// Pending completions see the shared flag go false and drop their step.
void FirebaseManager::OnDestroy() { *alive_ = false; }

void FirebaseManager::OnFireBase() {
    try {
        auto check = sdk::FirebaseApp::CheckAndFixDependenciesAsync();
        OnMainWhenDone(check, alive_, [this](const sdk::Task<sdk::DependencyStatus>& t) {
            _dependencyStatus = t.result();
            if (_dependencyStatus != sdk::DependencyStatus::Available) return;  // Firebase stays off this run
            // The coroutine starts from a dispatcher entry of its own, so the flag is tested
            // again: the component may be destroyed between the two entries.
            ThreadDispatcher::Enqueue([this, alive = alive_] {
                if (*alive) StartCoroutine(StartAfterDependencies());
            });
        });
    } catch (const std::exception& e) {
        Debug::Log(std::string("FirebaseManager: dependency check failed: ") + e.what());
    }
}

engine::Routine FirebaseManager::StartAfterDependencies() {
    // Game time, so a stopped clock also holds back the start-up.
    co_await engine::Wait(2.25f);
    try {
        FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
        FirebaseAnalytics::SetUserProperty(FirebaseAnalytics::UserPropertySignUpMethod, "Google");
        // Set before any remote value is asked for; it says nothing about the fetch.
        _firebaseInitialized = true;
        sdk::FirebaseApp::DefaultInstance();
        auto defaults = sdk::RemoteConfig::SetDefaultsAsync({});
        OnMainWhenDone(defaults, alive_, [this](const sdk::Task<bool>&) { FetchRemote(); });
    } catch (const std::exception& e) {
        Debug::Log(std::string("FirebaseManager: start-up failed: ") + e.what());
    }
}

void FirebaseManager::FetchRemote() {
    // A cache age of zero asks the server anew instead of accepting values fetched earlier.
    auto fetch = sdk::RemoteConfig::FetchAsync(std::chrono::seconds(0));
    OnMainWhenDone(fetch, alive_, [alive = alive_](const sdk::Task<bool>&) {
        if (sdk::RemoteConfig::Info().lastFetchStatus != sdk::LastFetchStatus::Success) return;
        // Fetched values become readable through GetValue only after activation. From here on only
        // statics are touched, so the flag is captured without this.
        OnMainWhenDone(sdk::RemoteConfig::ActivateAsync(), alive, [](const sdk::Task<bool>&) { GetRemoteData(); });
    });
}

void FirebaseManager::GetRemoteData() {
    using sdk::RemoteConfig;
    // No remote defaults: an undefined key reads as empty text, which is no number; copying stops there.
    int64_t t = 0;
    // Each value is stored as soon as it reads. With "adtimer" at 45 and "adtimer2" undefined,
    // AdTimer becomes 45 and everything after it keeps its value.
    if (!RemoteConfig::GetValue("adtimer").TryGetLong(t)) return;
    AdTimer = t;
    if (!RemoteConfig::GetValue("adtimer2").TryGetLong(t)) return;
    AdTimer2 = t;
    bool b = false;
    if (!RemoteConfig::GetValue("nextbtn").TryGetBoolean(b)) return;
    NextBtnLevel = b;
    // Both raw texts are kept before either is parsed, so they show what was received even when
    // the numbers stay unchanged.
    revenue_value = RemoteConfig::GetValue("RmaxValue").StringValue;
    impressionValue_ForRevenue_St = RemoteConfig::GetValue("Revenue_OnImpression").StringValue;
    double d = 0;
    if (!AdRevenue::ParseInvariant(revenue_value, d)) return;
    revenue_maxValue = d;
    int n = 0;
    if (!ParseInt(impressionValue_ForRevenue_St, n)) return;
    impressionValue_ForRevenue = n;
}

void FirebaseManager::SendFirebaseConsentDetail(char ad_Personalization) {
    using CT = FirebaseAnalytics::ConsentType;
    // Only the character '1' grants; any other character, '0' included, denies.
    auto st = ad_Personalization == '1' ? FirebaseAnalytics::ConsentStatus::Granted
                                        : FirebaseAnalytics::ConsentStatus::Denied;
    _consentStatus = st;
    // One answer covers all four consent types; a later call overwrites the earlier entries.
    for (CT t : {CT::AnalyticsStorage, CT::AdStorage, CT::AdUserData, CT::AdPersonalization}) consentdata[t] = st;
    try {
        FirebaseAnalytics::SetConsent(consentdata);
    } catch (const std::exception& e) {
        Debug::Log(std::string("FirebaseManager: consent not passed on: ") + e.what());
    }
}

void FirebaseManager::ResetForTests() {
    // Clearing Instance lets the next Awake register; the former component itself is not
    // destroyed.
    Instance = nullptr;
    AdTimer = kDefaultAdTimer;
    AdTimer2 = kDefaultAdTimer2;
    NextBtnLevel = false;
    revenue_maxValue = kDefaultRevenueMax;
    impressionValue_ForRevenue = kDefaultImpressionWindow;
    revenue_value.clear();
    impressionValue_ForRevenue_St.clear();
}
