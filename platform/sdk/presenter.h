// The full-screen test-ad presenter shared by the ad stand-ins, and its headless form.
#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "platform/sdk/threading.h"

namespace sdk {

enum class AdKind { Interstitial, Rewarded, AppOpen };
const char* ToString(AdKind k);

// Shows a panel labelled as a test ad with a countdown of `seconds` and a close button.
// onClosed(completed) runs once, on any thread: completed is true only when the countdown ran out
// before the close. Show is called on the main thread.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void Show(AdKind kind, float seconds, std::function<void(bool completed)> onClosed) = 0;
    virtual bool showing() const = 0;
    // The kind of the ad on screen; meaningful only while showing().
    virtual AdKind kindShowing() const = 0;
};

// No panel: the ad completes after a set real-time delay on its own thread, or, in manual mode,
// when a test calls CompleteNow or CloseEarly.
class HeadlessPresenter : public AdPresenter {
public:
    HeadlessPresenter();
    ~HeadlessPresenter() override;
    void Show(AdKind kind, float seconds, std::function<void(bool completed)> onClosed) override;
    bool showing() const override;
    AdKind kindShowing() const override { return lastKind(); }

    void SetDelay(double seconds);  // auto mode; default 0.05 s
    void SetManual(bool manual);    // true: wait for CompleteNow / CloseEarly
    bool CompleteNow();             // countdown done, then closed; false when nothing shows
    bool CloseEarly();              // closed before the countdown ran out
    int shows() const;
    AdKind lastKind() const;
    float lastSeconds() const;
    void Reset();  // settings back to defaults, an open ad closed early

private:
    bool Finish(unsigned long id, bool completed);
    mutable std::mutex mu_;
    double delay_ = 0.05;
    bool manual_ = false;
    unsigned long current_ = 0;  // id of the ad on screen, 0 when none
    unsigned long nextId_ = 0;
    std::function<void(bool)> onClosed_;
    int shows_ = 0;
    AdKind lastKind_ = AdKind::Interstitial;
    float lastSeconds_ = 0;
    Worker worker_{"ad presenter"};
};

// The presenter in use. The countdowns per kind are settings of the ad stand-ins.
class Presenter {
public:
    static AdPresenter& Current();
    static void Set(std::shared_ptr<AdPresenter> p);  // null: back to the headless one
    static HeadlessPresenter& Headless();
    static bool CompleteNow() { return Headless().CompleteNow(); }
    static bool CloseEarly() { return Headless().CloseEarly(); }
    static float Countdown(AdKind kind);
    static void SetCountdown(AdKind kind, float seconds);
    static void Reset();
};

}  // namespace sdk
