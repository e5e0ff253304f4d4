// The headless test-ad presenter and the presenter slot.
#include "platform/sdk/presenter.h"

namespace sdk {

// Runs full-screen test ads without a panel. An ad is known by its id while open; a delayed worker
// job or a direct call ends it, and the first to arrive takes the stored callback under the lock
// and runs it unlocked. A separate slot, with its own mutex, chooses between an installed
// presenter and this one and holds the countdown for each kind. The headless ad only records the
// seconds it is given: its length comes from the delay setting.
const char* ToString(AdKind k) {
    switch (k) {
        case AdKind::Interstitial: return "Interstitial";
        case AdKind::Rewarded: return "Rewarded";
        case AdKind::AppOpen: return "AppOpen";
    }
    return "?";
}

HeadlessPresenter::HeadlessPresenter() = default;
HeadlessPresenter::~HeadlessPresenter() { worker_.Stop(); }

void HeadlessPresenter::Show(AdKind kind, float seconds, std::function<void(bool)> onClosed) {
    std::function<void(bool)> refused;
    unsigned long id = 0;
    double delay = 0;
    bool manual = false;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (current_) {
            refused = std::move(onClosed);  // one full-screen ad at a time
        } else {
            // Ids start at 1, leaving 0 free to mean that no ad is open.
            current_ = id = ++nextId_;
            onClosed_ = std::move(onClosed);
            ++shows_;
            lastKind_ = kind;
            lastSeconds_ = seconds;
            delay = delay_;
            manual = manual_;
        }
    }
    if (refused) {
        refused(false);
        return;
    }
    // The id ties the job to its ad: if ad 1 is closed early and ad 2 opened, job 1 calls
    // Finish(1), finds 2 and does nothing.
    if (!manual) worker_.PostAfter(delay, [this, id] { Finish(id, true); });
}

// An id of 0 matches whichever ad is open, which is how the manual calls end one.
bool HeadlessPresenter::Finish(unsigned long id, bool completed) {
    std::function<void(bool)> cb;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (!current_ || (id && id != current_)) return false;
        current_ = 0;
        cb = std::move(onClosed_);
        onClosed_ = nullptr;
    }
    // The state is cleared and the lock released by now, so the callback can open the next ad.
    if (cb) cb(completed);
    return true;
}

bool HeadlessPresenter::showing() const { std::lock_guard<std::mutex> g(mu_); return current_ != 0; }
void HeadlessPresenter::SetDelay(double s) { std::lock_guard<std::mutex> g(mu_); delay_ = s; }
void HeadlessPresenter::SetManual(bool m) { std::lock_guard<std::mutex> g(mu_); manual_ = m; }
bool HeadlessPresenter::CompleteNow() { return Finish(0, true); }
bool HeadlessPresenter::CloseEarly() { return Finish(0, false); }
int HeadlessPresenter::shows() const { std::lock_guard<std::mutex> g(mu_); return shows_; }
AdKind HeadlessPresenter::lastKind() const { std::lock_guard<std::mutex> g(mu_); return lastKind_; }
float HeadlessPresenter::lastSeconds() const { std::lock_guard<std::mutex> g(mu_); return lastSeconds_; }

void HeadlessPresenter::Reset() {
    // Joining the worker first keeps a timed completion from racing the early close below.
    worker_.Stop();
    Finish(0, false);
    std::lock_guard<std::mutex> g(mu_);
    delay_ = 0.05;
    manual_ = false;
    shows_ = 0;
    lastKind_ = AdKind::Interstitial;
    lastSeconds_ = 0;
}

namespace {
struct Slot {
    std::mutex mu;
    std::shared_ptr<AdPresenter> custom;
    // Indexed by AdKind, so the order must follow the enum: Rewarded is 1 and gets 15 seconds.
    float countdown[3] = {5, 15, 5};
};
Slot& S() { static Slot s; return s; }
HeadlessPresenter& H() { static HeadlessPresenter h; return h; }
}  // namespace

AdPresenter& Presenter::Current() {
    std::lock_guard<std::mutex> g(S().mu);
    if (S().custom) return *S().custom;
    return H();
}
void Presenter::Set(std::shared_ptr<AdPresenter> p) { std::lock_guard<std::mutex> g(S().mu); S().custom = std::move(p); }
HeadlessPresenter& Presenter::Headless() { return H(); }
float Presenter::Countdown(AdKind k) { std::lock_guard<std::mutex> g(S().mu); return S().countdown[(int)k]; }
void Presenter::SetCountdown(AdKind k, float s) { std::lock_guard<std::mutex> g(S().mu); S().countdown[(int)k] = s; }
void Presenter::Reset() {
    {
        std::lock_guard<std::mutex> g(S().mu);
        S().custom.reset();
        S().countdown[0] = 5;
        S().countdown[1] = 15;
        S().countdown[2] = 5;
    }
    // Outside the slot's lock, because closing an open ad runs its callback, which may call
    // Presenter again.
    H().Reset();
}

}  // namespace sdk
