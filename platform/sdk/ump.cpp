// The consent platform stand-in.
#include "platform/sdk/ump.h"

namespace sdk {
namespace {

// One mutex guards the plain fields here, while the worker does its own locking. The code below
// releases mu before it runs a callback or uses the storage or presenter, since those may come
// back into functions that lock mu, and std::mutex is not recursive. The worker is declared last,
// so it is destroyed first, while the fields its jobs use still exist.
struct UmpState {
    std::mutex mu;
    Ump::Settings settings;
    ConsentStatus status = ConsentStatus::Unknown;
    bool applies = false, formAvailable = false;
    std::optional<ConsentRequestParameters> params;
    std::shared_ptr<ConsentStorage> storage;
    std::shared_ptr<ConsentFormPresenter> presenter;
    Worker worker{"User Messaging Platform"};
};
UmpState& St() { static UmpState s; return s; }
MemoryConsentStorage& DefaultStorage() { static MemoryConsentStorage m; return m; }
HeadlessConsentPresenter& DefaultPresenter() { static HeadlessConsentPresenter p; return p; }
// Locks mu itself, so a caller must have released it first.
double Latency() { std::lock_guard<std::mutex> g(St().mu); return St().settings.latencySeconds; }

}  // namespace

const char* ToString(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "?";
}

std::string MemoryConsentStorage::GetString(const std::string& k, const std::string& d) {
    std::lock_guard<std::mutex> g(mu_);
    auto it = strings_.find(k);
    return it == strings_.end() ? d : it->second;
}
void MemoryConsentStorage::SetString(const std::string& k, const std::string& v) { std::lock_guard<std::mutex> g(mu_); strings_[k] = v; }
int MemoryConsentStorage::GetInt(const std::string& k, int d) {
    std::lock_guard<std::mutex> g(mu_);
    auto it = ints_.find(k);
    return it == ints_.end() ? d : it->second;
}
void MemoryConsentStorage::SetInt(const std::string& k, int v) { std::lock_guard<std::mutex> g(mu_); ints_[k] = v; }
void MemoryConsentStorage::Delete(const std::string& k) {
    std::lock_guard<std::mutex> g(mu_);
    strings_.erase(k);
    // The same key can exist in both maps, so both are cleared; erasing an absent key does
    // nothing.
    ints_.erase(k);
}

void HeadlessConsentPresenter::Show(std::function<void(ConsentAnswer)> onAnswer) {
    ConsentAnswer a;
    {
        std::lock_guard<std::mutex> g(mu_);
        ++shows_;
        if (manual_) {
            pending_ = std::move(onAnswer);
            return;
        }
        a = answer_;
    }
    // Runs after the lock is released, so the callback may call this presenter again.
    if (onAnswer) onAnswer(a);
}
void HeadlessConsentPresenter::SetAnswer(ConsentAnswer a) { std::lock_guard<std::mutex> g(mu_); answer_ = a; }
void HeadlessConsentPresenter::SetManual(bool m) { std::lock_guard<std::mutex> g(mu_); manual_ = m; }
bool HeadlessConsentPresenter::Answer(ConsentAnswer a) {
    std::function<void(ConsentAnswer)> cb;
    {
        std::lock_guard<std::mutex> g(mu_);
        cb = std::move(pending_);
        // A moved-from std::function has an unspecified state. The explicit null makes showing()
        // false and a second Answer return false.
        pending_ = nullptr;
    }
    if (!cb) return false;
    cb(a);
    return true;
}
bool HeadlessConsentPresenter::showing() const { std::lock_guard<std::mutex> g(mu_); return (bool)pending_; }
int HeadlessConsentPresenter::shows() const { std::lock_guard<std::mutex> g(mu_); return shows_; }
void HeadlessConsentPresenter::Reset() {
    std::lock_guard<std::mutex> g(mu_);
    answer_ = ConsentAnswer::Consent;
    manual_ = false;
    shows_ = 0;
    pending_ = nullptr;
}

void ConsentInformation::Update(const ConsentRequestParameters& params, std::function<void(const std::optional<FormError>&)> done) {
    {
        std::lock_guard<std::mutex> g(St().mu);
        St().params = params;
    }
    // The job copies params because the caller's reference may be gone by then. The delay is fixed
    // now, but the settings are read when the job runs, so a Configure in between still changes
    // the outcome.
    St().worker.PostAfter(Latency(), [params, done = std::move(done)] {
        auto& s = St();
        Ump::Settings set = Ump::settings();
        // A failed update leaves the status, form availability and stored strings as they were.
        if (set.updateError) {
            if (done) done(set.updateError);
            return;
        }
        // The debug geography wins over inEea: EEA applies even with inEea false, NotEEA never
        // applies, and Disabled follows inEea.
        bool applies = params.debugSettings.debugGeography == DebugGeography::EEA ||
                       (params.debugSettings.debugGeography == DebugGeography::Disabled && set.inEea);
        auto& store = Ump::Storage();
        // Written only when it changes: every write is a synced commit on the boot path.
        if (store.GetInt(Ump::kGdprApplies, -1) != (applies ? 1 : 0)) store.SetInt(Ump::kGdprApplies, applies ? 1 : 0);
        // A stored purpose string means the player answered in an earlier run.
        bool answered = !store.GetString(Ump::kPurposeConsents).empty();
        {
            std::lock_guard<std::mutex> g(s.mu);
            s.applies = applies;
            // Where consent does not apply, a stored answer is ignored and the status is
            // NotRequired. Where it applies, a stored answer gives Obtained and a missing one
            // gives Required.
            s.status = !applies ? ConsentStatus::NotRequired : answered ? ConsentStatus::Obtained : ConsentStatus::Required;
            // Stays true after an answer, so the form can be loaded again to change the choice.
            s.formAvailable = applies && set.formAvailable;
        }
        if (done) done(std::nullopt);
    });
}
ConsentStatus ConsentInformation::GetConsentStatus() { std::lock_guard<std::mutex> g(St().mu); return St().status; }
bool ConsentInformation::IsConsentFormAvailable() { std::lock_guard<std::mutex> g(St().mu); return St().formAvailable; }
// False while the status is Unknown, so before the first successful Update, and while it is
// Required. Obtained means answered, so a refusal also gives true.
bool ConsentInformation::CanRequestAds() {
    auto s = GetConsentStatus();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}
void ConsentInformation::Reset() {
    {
        std::lock_guard<std::mutex> g(St().mu);
        St().status = ConsentStatus::Unknown;
        St().applies = St().formAvailable = false;
    }
    // Outside the block above because Storage() locks mu again. If the purpose string stayed, the
    // next Update would find it and report the player as having answered.
    Ump::Storage().Delete(Ump::kPurposeConsents);
    Ump::Storage().Delete(Ump::kGdprApplies);
}

void ConsentForm::Load(LoadCallback done) {
    St().worker.PostAfter(Latency(), [done = std::move(done)] {
        if (!done) return;
        Ump::Settings set = Ump::settings();
        // A configured load error comes before the availability check. Without one, Load still
        // fails until an Update has found a form available.
        if (set.loadError) done(nullptr, set.loadError);
        else if (!ConsentInformation::IsConsentFormAvailable()) done(nullptr, FormError{1, "No consent form is available"});
        else done(std::make_shared<ConsentForm>(), std::nullopt);
    });
}

void ConsentForm::Show(std::function<void(const std::optional<FormError>&)> onDismissed) {
    Ump::Settings set = Ump::settings();
    if (set.showError) {
        // Posted, not called directly, so onDismissed runs on the worker here as it does after an
        // answer.
        St().worker.Post([onDismissed, err = set.showError] {
            if (onDismissed) onDismissed(err);
        });
        return;
    }
    // Needs a form already owned by a shared_ptr, as Load hands out; otherwise shared_from_this
    // throws. The copy in the callback keeps the form alive while the presenter holds it.
    auto keep = shared_from_this();
    Ump::Presenter().Show([keep, onDismissed, set](ConsentAnswer a) {
        // The presenter may answer on any thread, so storing and onDismissed move to the worker.
        // The strings come from the settings copied when Show began.
        St().worker.Post([onDismissed, set, a] {
            auto& store = Ump::Storage();
            store.SetString(Ump::kPurposeConsents, a == ConsentAnswer::Consent ? set.consentPurposes : set.rejectPurposes);
            {
                std::lock_guard<std::mutex> g(St().mu);
                St().status = ConsentStatus::Obtained;
            }
            if (onDismissed) onDismissed(std::nullopt);
        });
    });
}

void Ump::Configure(Settings s) { std::lock_guard<std::mutex> g(St().mu); St().settings = std::move(s); }
Ump::Settings Ump::settings() { std::lock_guard<std::mutex> g(St().mu); return St().settings; }
void Ump::SetStorage(std::shared_ptr<ConsentStorage> s) { std::lock_guard<std::mutex> g(St().mu); St().storage = std::move(s); }
// The lock covers only the choice of storage; calls on the returned reference run without it.
ConsentStorage& Ump::Storage() {
    std::lock_guard<std::mutex> g(St().mu);
    if (St().storage) return *St().storage;
    return DefaultStorage();
}
void Ump::SetPresenter(std::shared_ptr<ConsentFormPresenter> p) { std::lock_guard<std::mutex> g(St().mu); St().presenter = std::move(p); }
ConsentFormPresenter& Ump::Presenter() {
    std::lock_guard<std::mutex> g(St().mu);
    if (St().presenter) return *St().presenter;
    return DefaultPresenter();
}
HeadlessConsentPresenter& Ump::Headless() { return DefaultPresenter(); }
std::optional<ConsentRequestParameters> Ump::lastParameters() { std::lock_guard<std::mutex> g(St().mu); return St().params; }
Worker& Ump::worker() { return St().worker; }
void Ump::Reset() {
    // Stops the worker before anything is cleared, so no running job can write old results into
    // the fresh state. This comes before mu is taken because a job may be waiting for mu, and
    // joining it while holding the lock would deadlock.
    St().worker.Stop();
    DefaultPresenter().Reset();
    // Only the in-memory storage is wiped. One set through SetStorage is just released below, with
    // its strings untouched.
    for (const char* k : {kPurposeConsents, kGdprApplies}) DefaultStorage().Delete(k);
    std::lock_guard<std::mutex> g(St().mu);
    St().settings = Settings{};
    St().status = ConsentStatus::Unknown;
    St().applies = St().formAvailable = false;
    St().params.reset();
    St().storage.reset();
    St().presenter.reset();
}

}  // namespace sdk
