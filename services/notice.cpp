// The notice card: shown over everything of the game, taps pass through, gone after a few seconds.
#include "services/notice.h"

#include "platform/ui/kit.h"

using namespace engine;

Ref<Notice> Notice::instance;

void Notice::Awake() {
    if (!instance) instance = this;
}

void Notice::Show(const std::string& text) {
    Debug::Log("Notice: " + text);
    Notice* n = instance.get();
    if (!n || !n->card) return;
    n->text_ = text;
    if (n->setText) n->setText(text);
    n->card->SetActive(true);
    n->StartCoroutine(n->HideLater(++n->shown_));
}

Routine Notice::HideLater(long shown) {
    // Real time: the pop-ups that lead here often hold the game clock.
    co_await WaitRealtime(seconds);
    if (shown == shown_ && card) card->SetActive(false);
}

void Notice::BuildPanel(Transform* parent) {
    using namespace engine::kit;
    Image* box = MakeCard("Notice", parent, Box{{0, 300}, {900, 170}, Anchor::Bottom()}, Color::Hex(0x2D2A32, 0.92f));
    box->set_raycastTarget(false);
    Text* t = MakeText("Text", box->transform(), Box{{0, 0}, {840, 150}}, "", 44, Color::white());
    t->set_raycastTarget(false);
    Ref<Text> ref = t;
    setText = [ref](const std::string& s) {
        if (ref) ref->set_text(s);
    };
    card = box->gameObject();
    card->SetActive(false);
}
