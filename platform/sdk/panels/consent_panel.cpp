// The consent form panel and its presenter, which hands requests from any thread to the main thread.
#include "platform/sdk/panels/panel_parts.h"
#include "platform/sdk/panels/screen_panels.h"

using namespace engine;

namespace sdk::panels {

// Lives on the panel's root; answers once.
class ConsentPanel : public Behaviour {
public:
    std::shared_ptr<ScreenConsentPresenter> owner;
    std::function<void(ConsentAnswer)> onAnswer;
    bool answered = false;

    void Answer(ConsentAnswer a) {
        if (answered) return;  // both buttons in one frame: the first counts
        answered = true;
        Destroy(gameObject());
        auto keep = owner;
        keep->panel_.reset();
        if (auto cb = std::move(onAnswer)) cb(a);
    }
    void OnDestroy() override {
        // Taken down without an answer (the context went): the request waits for the next panel.
        if (!answered && onAnswer) owner->Dropped(std::move(onAnswer));
    }
};

void ScreenConsentPresenter::Show(std::function<void(ConsentAnswer)> onAnswer) {
    if (!onAnswer) return;
    std::lock_guard<std::mutex> g(mu_);
    queue_.push_back(std::move(onAnswer));
}

bool ScreenConsentPresenter::showing() const { return (bool)panel_; }

int ScreenConsentPresenter::waiting() const {
    std::lock_guard<std::mutex> g(mu_);
    return (int)queue_.size();
}

bool ScreenConsentPresenter::Answer(ConsentAnswer a) {
    ConsentPanel* p = panel_.get();
    if (!p || p->answered) return false;
    p->Answer(a);
    return true;
}

void ScreenConsentPresenter::Dropped(std::function<void(ConsentAnswer)> cb) {
    std::lock_guard<std::mutex> g(mu_);
    queue_.push_front(std::move(cb));
}

void ScreenConsentPresenter::Poll() {
    if (panel_) return;  // one form at a time; the others wait their turn
    std::function<void(ConsentAnswer)> cb;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (queue_.empty()) return;
        cb = std::move(queue_.front());
        queue_.pop_front();
    }
    GameObject* root = parts::MakeRoot("SdkConsentForm");
    Transform* dim = parts::MakeImage("Backdrop", root->transform(), parts::Full(), Color(0, 0, 0, 0.6f))->transform();
    Transform* card = parts::MakeImage("Card", dim, {.sizeDelta = {920, 820}}, Color::white(), true)->transform();
    parts::MakeText("Title", card, {.sizeDelta = {820, 110}, .anchoredPosition = {0, 300}}, "Your privacy", 64,
                    Color::Hex(0x202124), true);
    parts::MakeText("Message", card, {.sizeDelta = {820, 260}, .anchoredPosition = {0, 120}},
                    "This game shows ads. May we and our partners use data from this device to choose the ads "
                    "you see?",
                    42, Color::Hex(0x3C4043));

    auto* panel = root->AddComponent<ConsentPanel>();
    panel->owner = shared_from_this();
    panel->onAnswer = std::move(cb);
    Ref<ConsentPanel> self = panel;
    auto answer = [self](ConsentAnswer a) {
        return [self, a] {
            if (self) self->Answer(a);
        };
    };
    parts::MakeButton("Consent", card, {.sizeDelta = {720, 130}, .anchoredPosition = {0, -120}}, "Consent",
                      Color::Hex(0x1A73E8), answer(ConsentAnswer::Consent));
    parts::MakeButton("DoNotConsent", card, {.sizeDelta = {720, 130}, .anchoredPosition = {0, -290}},
                      "Do not consent", Color::Hex(0x5F6368), answer(ConsentAnswer::DoNotConsent));
    panel_ = panel;
}

}  // namespace sdk::panels
