// The consent form panel and its presenter, which hands requests from any thread to the main thread.
#include "platform/sdk/panels/screen_panels.h"
#include "platform/ui/kit.h"

using namespace engine;
using engine::kit::Box;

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
    GameObject* root = kit::MakeCanvas("SdkConsentForm", kPanelSortingOrder)->gameObject();
    DontDestroyOnLoad(root);
    Image* card = kit::MakePopup("Backdrop", root->transform(), {920, 820}, nullptr);
    Transform* ct = card->transform();
    kit::MakeText("Title", ct, Box{.pos = {0, 300}, .size = {820, 110}}, "Your privacy", 64, Color::Hex(0x202124));
    kit::MakeText("Message", ct, Box{.pos = {0, 120}, .size = {820, 260}},
                  "This game shows ads. May we and our partners use data from this device to choose the ads "
                  "you see?",
                  42, Color::Hex(0x3C4043), false);

    auto* panel = root->AddComponent<ConsentPanel>();
    panel->owner = shared_from_this();
    panel->onAnswer = std::move(cb);
    Ref<ConsentPanel> self = panel;
    auto answer = [self](ConsentAnswer a) {
        return [self, a] {
            if (self) self->Answer(a);
        };
    };
    Button* yes = kit::MakeButton("Consent", ct, Box{.pos = {0, -120}, .size = {720, 130}}, "Consent",
                                  Color::Hex(0x1A73E8), answer(ConsentAnswer::Consent), 56);
    Button* no = kit::MakeButton("DoNotConsent", ct, Box{.pos = {0, -290}, .size = {720, 130}}, "Do not consent",
                                 Color::Hex(0x5F6368), answer(ConsentAnswer::DoNotConsent), 56);
    for (Image* face : {card, yes->GetComponent<Image>(), no->GetComponent<Image>()})
        face->set_pixelsPerUnitMultiplier(0.5f);  // the panels' rounder corners
    panel_ = panel;
}

}  // namespace sdk::panels
