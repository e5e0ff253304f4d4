// The maths quiz's controller: the opening, the countdown, the answers and the camera toggle.
#include "games/voice_quiz/math_quiz/math_quiz.h"

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace math_quiz {

// Plays one round: an opening, a per-frame countdown and an ending. Start launches the opening
// coroutine, which copies a drawn statement into the fields, fades the cover, scales the answer
// buttons in and then sets isTimerStart, after which Update counts down. An answer or a time-out
// ends in LvlComplete, which sets isDone before its first wait and asks for the win or fail panel
// after it. isDone is the lock these paths share: once it is set, Update, Right and Wrong return
// at once.
void MathQuizGameController::Start() {
    HideTimerText();
    Camera* main = Camera::main();
    for (auto& c : canvas)
        if (c) c->set_worldCamera(main);
    if (timer_txt) timer_txt->set_text(std::to_string((int)timer));
    StartCoroutine(_setTheValue());
}

// The waits put the countdown 1.4 s after the start: 0.2, then 0.6 to cover the 0.5 s fade, then
// 0.6 to cover the 0.2 s scaling of the buttons.
Routine MathQuizGameController::_setTheValue() {
    SetTheValue();
    co_await Wait(0.2f);
    if (fade_screen) {
        // The tween's callbacks hold their own copy of the handle and test it on each call, so
        // they do not reach through the controller.
        Ref<Image> cover = fade_screen;
        DOFloat(
            cover.get(), [cover] { return cover ? cover->color().a : 0.f; },
            [cover](float a) {
                if (cover) cover->set_color(cover->color().WithAlpha(a));
            },
            0.f, 0.5f)
            .SetEase(Ease::Linear)
            .OnComplete([cover] {
                // A cover faded to alpha 0 would still lie over the screen, so the object is
                // switched off as well.
                if (cover) cover->gameObject()->SetActive(false);
            });
    }
    co_await Wait(0.6f);
    for (auto& b : {right_btn, wrong_btn})
        if (b) DOScale(b->transform(), Vector3::one(), 0.2f).SetEase(Ease::InOutSine);
    co_await Wait(0.6f);
    isTimerStart = true;
    SoundFx(audiosource, tick_clip);
}

void MathQuizGameController::SetTheValue() {
    Statement st = DrawStatement(Random::source(), calculationGroup, savecalGroup_index);
    // With no groups the fields keep their old values and the round goes on without a new
    // statement.
    if (st.calGroup_index < 0) {
        Debug::LogError("MathQuiz: calculationGroup is empty; no statement to show");
        return;
    }
    if (st.fellBack)
        Debug::LogWarning(Str("MathQuiz: calculationGroup has no group but savecalGroup_index ", savecalGroup_index,
                              "; drawing that one"));
    calGroup_index = st.calGroup_index;
    decisionType = st.decisionType;
    checkDecision = st.checkDecision;
    left_Value_01 = st.left_Value_01;
    left_Value_02 = st.left_Value_02;
    sub_left_Value_01 = st.sub_left_Value_01;
    sub_left_Value_02 = st.sub_left_Value_02;
    sub_st_01 = st.sub_st_01;
    sub_st_02 = st.sub_st_02;
    endValue = st.endValue;
    final_decision_index = st.final_decision_index;
    // The answer has been stored by now, so even without a text Right and Wrong still have
    // something to decide by.
    if (st.text.empty()) {
        Debug::LogWarning(Str("MathQuiz: group ", calGroup_index, " is a comparison but not the last; no statement"));
        return;
    }
    if (equation_txt) equation_txt->set_text(st.text);
}

void MathQuizGameController::HideAlert01() {
    if (alert_screen_01) alert_screen_01->gameObject()->SetActive(false);
    if (GameManager::Instance().SoundOn() && alert_source && alert_source->isPlaying()) alert_source->Stop();
}

void MathQuizGameController::Update() {
    // isDone is tested as well because an answer given during the opening does not stop that
    // coroutine, which still sets isTimerStart at its end.
    if (!isTimerStart || isDone) return;
    // At this rate 10.34 lasts 10.34 / 0.85, about 12.16 s.
    timer -= 0.85f * Time::deltaTime();
    // The cast drops the fraction, so 3.99 already counts as 3 and the alert comes up as soon as
    // the timer falls below 4.
    int whole = (int)timer;
    if (timer_txt) timer_txt->set_text(std::to_string(whole));
    // The activeSelf test makes this a single event: once the alert is showing, later frames skip
    // the block.
    if (whole <= 3 && alert_screen_01 && !alert_screen_01->gameObject()->activeSelf()) {
        if (GameManager::Instance().SoundOn() && alert_source && !alert_source->isPlaying()) alert_source->Play();
        alert_screen_01->gameObject()->SetActive(true);
    }
    if (timer <= 0) {
        HideAlert01();
        timer = 0;
        isTimerStart = false;
        if (!isDone) {
            Debug::Log("Timer 0");
            StartCoroutine(LvlComplete(false));
        }
    }
}

void MathQuizGameController::Right() {
    // The buttons hide with the first answer; a second tap in the same frame must not decide again.
    if (isDone) return;
    HideAlert01();
    StartCoroutine(LvlComplete(final_decision_index == 1));
}

void MathQuizGameController::Wrong() {
    if (isDone) return;
    HideAlert01();
    StartCoroutine(LvlComplete(final_decision_index == 0));
}

Routine MathQuizGameController::LvlComplete(bool b) {
    if (camera_btn) camera_btn->SetActive(false);
    isTimerStart = false;
    if (timer_txt) timer_txt->set_text("");
    // Set ahead of the first co_await, so nothing can decide the round again while the tick or
    // cross is showing.
    isDone = true;
    for (auto& btn : {right_btn, wrong_btn})
        if (btn) btn->gameObject()->SetActive(false);
    if (b) {
        SoundFx(audiosource, tick_clip);
        Vibration();
        if (_tick) {
            _tick->SetActive(true);
            DOScale(_tick->transform(), Vector3::one(), 0.3f).SetEase(Ease::InOutCubic);
        }
        co_await Wait(0.5f);
        if (_tick) _tick->SetActive(false);
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
        else Debug::LogError("MathQuiz: no UIManager in the scene for the win panel");
    } else {
        SoundFx(audiosource, wrong_clip);
        Vibration();
        if (_cross) {
            _cross->SetActive(true);
            DOScale(_cross->transform(), Vector3::one(), 0.1f).SetEase(Ease::InOutCubic);
        }
        if (aler_Screen) aler_Screen->gameObject()->SetActive(true);
        co_await Wait(1.12f);
        if (_cross) _cross->SetActive(false);
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
        else Debug::LogError("MathQuiz: no UIManager in the scene for the fail panel");
    }
}

void MathQuizGameController::CameraChange() {
    // Filled in again on each tap; assigning the list replaces it, so the backdrop is not added
    // twice.
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}

}  // namespace math_quiz
