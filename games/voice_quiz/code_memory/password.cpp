// The password game's controller and the hand's animation event.
#include "games/voice_quiz/code_memory/password.h"

#include "games/voice_quiz/code_memory/code_rules.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "shell/helpers.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace code_memory {

// Runs a password round in timed stages. Start makes the password and shows it; after half a
// second the countdown runs, and at zero Update enables the hand animation. That animation's event
// reaches DisableAnim, which sets EnterTheNumber and so lets typing begin. Filling the last slot
// closes entry and starts the coroutine that shows the win or fail panel.
void PasswordGuessController::Start() {
    Camera* main = Camera::main();
    for (auto& c : canvas)
        if (c) c->set_worldCamera(main);
    GenerateNumber();
    StartCoroutine(_init());
    if (counter_txt) counter_txt->set_text(std::to_string((int)timer));
    HideTimerText();
}

void PasswordGuessController::GenerateNumber() {
    if (password_txt.empty()) Debug::LogError("PasswordGuess: no password slots (password_txt); nothing to type");
    // The password's length is the number of entry slots, so the slots must be in place before
    // Start runs.
    password_str = GeneratePassword(Random::source(), (int)password_txt.size());
    generated_password = PasswordText(password_str);
    if (random_txt) random_txt->set_text(generated_password);
}

Routine PasswordGuessController::_init() {
    co_await Wait(0.5f);
    isTimer = true;
}

void PasswordGuessController::Update() {
    if (!isTimer) return;
    timer -= Time::deltaTime();
    // The cast drops the fraction: from 3.3 the text reads 3 for the first 0.3 seconds, then 2, 1
    // and 0 for about a second each.
    if (counter_txt) counter_txt->set_text(std::to_string((int)timer));
    if (timer > 0) return;
    if (counter_txt) {
        counter_txt->set_text("0");
        counter_txt->gameObject()->SetActive(false);
    }
    // Without this the branch would run again on the next frame and repeat the sound.
    isTimer = false;
    if (hand_anim) hand_anim->set_enabled(true);
    else Debug::LogError("PasswordGuess: no hand animation to cover the password");
    SoundFx(audiosource, page_clip);
}

void PasswordGuessController::EnteredNumber(const std::string& st) {
    if (!EnterTheNumber || index >= (int)password_txt.size()) return;
    SoundFx(audiosource, tap_clip);
    entered_st += st;
    // A null slot shows nothing, but its digit is still stored and counted, so the entry keeps its
    // full length.
    if (password_txt[index]) password_txt[index]->set_text(st);
    index += 1;
    // The index has already moved on, so with four slots the first three presses return here and
    // the fourth goes on to the check.
    if (index < (int)password_txt.size()) return;
    if (cameraBtn) cameraBtn->SetActive(false);
    EnterTheNumber = false;
    StartCoroutine(_lvlComplete(PasswordMatches(entered_st, generated_password)));
}

Routine PasswordGuessController::_lvlComplete(bool islvlComplete) {
    if (islvlComplete) {
        if (number_group) number_group->SetActive(false);
        if (hand_anim) hand_anim->SetTrigger("Success");
        // Gives the hand's success animation time to play before the panel appears.
        co_await Wait(0.5f);
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
        else Debug::LogError("PasswordGuess: no UIManager in the scene for the win panel");
    } else {
        SoundFx(audiosource, alert_clip);
        if (alert) alert->SetActive(true);
        co_await Wait(0.5f);
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
        else Debug::LogError("PasswordGuess: no UIManager in the scene for the fail panel");
    }
}

void PasswordGuessController::CameraChange() {
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}

void AnimationEvent::Awake() {
    OnMessage("DisableAnim", [this] { DisableAnim(); });
}
void AnimationEvent::DisableAnim() {
    if (passwordGuessController) passwordGuessController->EnterTheNumber = true;
    else Debug::LogError("AnimationEvent: no PasswordGuessController to open the keypad");
}

}  // namespace code_memory
