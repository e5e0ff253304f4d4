// On-screen forms of the SDK stand-ins' test ad and consent form, built from the screen widgets.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/engine.h"
#include "platform/sdk/ad_units.h"
#include "platform/sdk/presenter.h"
#include "platform/sdk/ump.h"

namespace sdk::panels {

// Above every game and shell canvas.
constexpr int kPanelSortingOrder = 30000;

class TestAdPanel;

// The full-screen test ad: "Test ad", its kind, a countdown of the presenter's seconds in real time
// and a close button ("AdClose"). While it shows the game clock stands still (time scale 0); the
// time scale it found comes back when it closes. onClosed(completed) runs on the main thread;
// completed is true only when the countdown had run out. One ad at a time: a second Show while
// one is up closes the new one at once with false.
class ScreenAdPresenter : public AdPresenter, public std::enable_shared_from_this<ScreenAdPresenter> {
public:
    ScreenAdPresenter();  // on the main thread
    void Show(AdKind kind, float seconds, std::function<void(bool completed)> onClosed) override;
    bool showing() const override;
    AdKind kindShowing() const override;

    // Main thread, once a frame: builds the panel of a Show that came from another thread.
    void Poll();
    // What the close button does; false when no panel is up.
    bool Close();
    // Seconds left on the countdown of the panel on screen (0 when none or run out).
    float remaining() const;

private:
    friend class TestAdPanel;
    struct Request {
        AdKind kind;
        float seconds;
        std::function<void(bool)> onClosed;
    };
    void Build(Request r);
    void Closed(std::function<void(bool)> cb, bool completed);  // from the panel

    mutable std::mutex mu_;
    bool busy_ = false;              // asked for, on screen, until closed
    AdKind kind_ = AdKind::Interstitial;  // of the ad asked for last
    std::optional<Request> pending_;  // asked for off the main thread, not built yet
    std::thread::id main_;
    engine::Ref<TestAdPanel> panel_;  // main thread only
};

class ConsentPanel;

// The consent form as a two-button panel ("Consent" / "DoNotConsent"). Show may come from any
// thread: it only queues the request; Poll, on the main thread each frame, puts the oldest
// request on screen. onAnswer runs on the main thread when a button is tapped.
class ScreenConsentPresenter : public ConsentFormPresenter,
                               public std::enable_shared_from_this<ScreenConsentPresenter> {
public:
    void Show(std::function<void(ConsentAnswer)> onAnswer) override;

    void Poll();                   // main thread
    bool showing() const;          // a panel is on screen (main thread)
    int waiting() const;           // requests not yet on screen
    bool Answer(ConsentAnswer a);  // what the buttons do; false when no panel is up

private:
    friend class ConsentPanel;
    void Dropped(std::function<void(ConsentAnswer)> cb);  // panel gone unanswered: ask again

    mutable std::mutex mu_;
    std::deque<std::function<void(ConsentAnswer)>> queue_;
    engine::Ref<ConsentPanel> panel_;  // main thread only
};

// The bottom banner and the medium rectangle that the ad stand-ins hold as shown (loaded and visible),
// drawn in their places above the game and below a full-screen ad, as boxes labelled as test ads that take
// the taps on them, as a real ad view would. Nothing is drawn for a view that is hidden or not loaded.
class ScreenAdViews {
public:
    void Poll();  // main thread, once a frame
    // Whether a box of that format is on screen.
    bool drawn(ShownView::Format f) const;

private:
    void Build();
    engine::Ref<engine::GameObject> root_, banner_, mrec_;
    std::vector<ShownView> views_;  // kept between polls
    int frame_ = 0;
};

struct ScreenPanels {
    std::shared_ptr<ScreenAdPresenter> ads;
    std::shared_ptr<ScreenConsentPresenter> consent;
    std::shared_ptr<ScreenAdViews> views;
};

// Puts both panels in the SDK stand-ins' presenter slots and polls them every frame of the
// current context. Call on the main thread once the context exists; a second call in the same
// context returns the installed pair.
ScreenPanels InstallScreenPanels();

}  // namespace sdk::panels
