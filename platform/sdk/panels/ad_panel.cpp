// The full-screen test ad panel and its presenter.
#include <cmath>
#include <cstdio>

#include "platform/sdk/panels/screen_panels.h"
#include "platform/ui/kit.h"

using namespace engine;
using engine::kit::Anchor;
using engine::kit::Box;

namespace sdk::panels {

namespace {
// Frame times add up in floats; a countdown this close to its end counts as run out.
constexpr double kSlack = 1e-4;

const char* KindLabel(AdKind k) {
    switch (k) {
        case AdKind::Interstitial: return "Interstitial";
        case AdKind::Rewarded: return "Rewarded";
        case AdKind::AppOpen: return "App open";
    }
    return "?";
}
// Unscaled time keeps advancing while the panel holds the time scale at zero; scaled time would
// freeze the countdown at its start.
double Now() { return Context::get().time().unscaledTime; }
}  // namespace

// Lives on the panel's root: counts down in real time and reports the close once.
class TestAdPanel : public Behaviour {
public:
    std::shared_ptr<ScreenAdPresenter> owner;
    std::function<void(bool)> onClosed;
    float seconds = 0;
    double shownAt = 0;
    float foundTimeScale = 1;
    Ref<Text> countdown;
    bool closed = false;

    float left() const { return closed ? 0.f : (float)std::max(0.0, seconds - (Now() - shownAt)); }
    void Refresh() {
        if (!countdown) return;
        char buf[16];
        // Rounding up shows 13 with 12.5 s left and keeps 1 on screen through the last second.
        // Taking kSlack off first makes a leftover of 0.00005 s show 0 instead of 1, in step with
        // what Close counts as completed.
        std::snprintf(buf, sizeof buf, "%d", (int)std::ceil(std::max(0.0, left() - kSlack)));
        countdown->set_text(buf);
    }
    void Update() override { Refresh(); }
    void Close() {
        if (closed) return;
        bool completed = seconds - (Now() - shownAt) <= kSlack;
        // Finish comes before the object is destroyed: it sets closed, so the OnDestroy that
        // follows does not report a second time.
        Finish(completed);
        Destroy(gameObject());
    }
    void OnDestroy() override {
        if (!closed) Finish(false);  // taken down without the close button: no reward
    }

private:
    // Shared end of both ways out, the close button and a teardown. The flag and the time scale
    // are settled before the callback runs, so the callback finds the game at its former speed and
    // a nested close does nothing.
    void Finish(bool completed) {
        closed = true;
        Time::set_timeScale(foundTimeScale);
        auto keep = owner;  // the callback may install another presenter
        keep->Closed(std::move(onClosed), completed);
    }
};

// Remembers the constructing thread as the main one, so the presenter has to be created on the
// thread that runs the engine.
ScreenAdPresenter::ScreenAdPresenter() : main_(std::this_thread::get_id()) {}

void ScreenAdPresenter::Show(AdKind kind, float seconds, std::function<void(bool)> onClosed) {
    bool refused = false, now = false;
    {
        std::lock_guard<std::mutex> g(mu_);
        // The slot is claimed under the lock, so of two threads asking at once just one gets it. A
        // queued request holds the slot too, before its panel exists.
        if (busy_) {
            refused = true;
        } else {
            busy_ = true;
            kind_ = kind;
            now = std::this_thread::get_id() == main_ && Context::current();
            // onClosed is moved away in this branch alone; the refused and the immediate path
            // below still need it.
            if (!now) pending_ = Request{kind, seconds, std::move(onClosed)};
        }
    }
    if (refused) {
        // Runs on the caller's thread and outside the lock, because the callback may call back
        // into this presenter and mu_ is not recursive.
        if (onClosed) onClosed(false);  // one full-screen ad at a time
        return;
    }
    if (now) Build(Request{kind, seconds, std::move(onClosed)});
}

bool ScreenAdPresenter::showing() const {
    std::lock_guard<std::mutex> g(mu_);
    return busy_;
}

AdKind ScreenAdPresenter::kindShowing() const {
    std::lock_guard<std::mutex> g(mu_);
    return kind_;
}

void ScreenAdPresenter::Poll() {
    std::optional<Request> r;
    {
        std::lock_guard<std::mutex> g(mu_);
        r.swap(pending_);
    }
    // Built after the lock is released: without an engine context Build calls Closed, which takes
    // mu_ itself.
    if (r) Build(std::move(*r));
}

bool ScreenAdPresenter::Close() {
    TestAdPanel* p = panel_.get();
    if (!p || p->closed) return false;
    p->Close();
    return true;
}

float ScreenAdPresenter::remaining() const {
    TestAdPanel* p = panel_.get();
    return p ? p->left() : 0.f;
}

void ScreenAdPresenter::Build(Request r) {
    if (!Context::current()) {
        Debug::LogError("Test ad: no engine context to show it in; closed");
        Closed(std::move(r.onClosed), false);
        return;
    }
    GameObject* root = kit::MakeCanvas("SdkTestAd", kPanelSortingOrder)->gameObject();
    DontDestroyOnLoad(root);
    Transform* t = root->transform();
    kit::MakePanel("Backdrop", t, Color::Hex(0x1C1F2A));  // blocks taps behind
    kit::MakeText("Title", t, Box{.pos = {0, 360}, .size = {900, 160}}, "Test ad", 110);
    kit::MakeText("Kind", t, Box{.pos = {0, 220}, .size = {900, 100}}, KindLabel(r.kind), 64, Color::Hex(0xB8C0D0),
                  false);
    Text* count = kit::MakeText("Countdown", t, Box{.pos = {0, -80}, .size = {500, 260}}, "", 180);

    auto* panel = root->AddComponent<TestAdPanel>();
    panel->owner = shared_from_this();
    panel->onClosed = std::move(r.onClosed);
    // A negative length becomes zero, so such an ad counts as completed as soon as it is closed.
    panel->seconds = std::max(0.f, r.seconds);
    panel->shownAt = Now();
    // Has to be read before the time scale is set to zero below, or closing would restore zero and
    // leave the game stopped.
    panel->foundTimeScale = Time::timeScale();
    panel->countdown = count;
    Ref<TestAdPanel> self = panel;
    Box corner{.pos = {-40, -60}, .size = {140, 140}, .anchor = Anchor::TopRight(), .pivot = {1, 1}};
    Button* close = kit::MakeButton("AdClose", t, corner, "\u2715", Color::Hex(0x000000, 0.55f), [self] {
        if (self) self->Close();
    }, 56);
    close->GetComponent<Image>()->set_pixelsPerUnitMultiplier(0.5f);  // the panels' rounder corners
    panel->Refresh();
    panel_ = panel;
    Time::set_timeScale(0);  // the game holds still behind the ad
}

void ScreenAdPresenter::Closed(std::function<void(bool)> cb, bool completed) {
    {
        std::lock_guard<std::mutex> g(mu_);
        busy_ = false;
    }
    // The slot and the panel are both cleared before the callback, so it can show the next ad at
    // once without being refused.
    panel_.reset();
    if (cb) cb(completed);
}

}  // namespace sdk::panels
