// The maths quiz: one true-or-false arithmetic statement against a slow countdown.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "games/voice_quiz/math_quiz/math_rules.h"
#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
// Declares the controller that holds a round's scene handles, its countdown and the fields of the
// drawn statement. The engine types are only named here, since the class keeps them behind Ref or
// shared_ptr. SetTheValue fills the statement fields, Update spends the timer, and Right and Wrong
// compare the tap with final_decision_index.
class AudioSource;
class AudioClip;
class Button;
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace math_quiz {

class MathQuizGameController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> camera_btn;
    engine::Ref<engine::Image> fade_screen;
    engine::Ref<engine::Image> aler_Screen;      // wrong answer or time-out
    engine::Ref<engine::Image> alert_screen_01;  // the last seconds
    engine::Ref<engine::GameObject> _tick, _cross;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::Button> right_btn, wrong_btn;
    engine::Ref<engine::Text> equation_txt, timer_txt;
    // Counts down in its own units, not in seconds, as Update scales the frame time.
    float timer = 10.34f;
    std::vector<CalculationGroup> calculationGroup;
    DecisionType decisionType = DecisionType::Right;
    CheckDecision checkDecision = CheckDecision::EQUAL;
    bool isTimerStart = false;
    engine::Ref<engine::GameObject> cam_face, _bg;
    engine::Ref<engine::AudioSource> audiosource, alert_source;
    std::shared_ptr<engine::AudioClip> wrong_clip, tick_clip;
    int calGroup_index = 0;
    // The group index the draw must pass over; at 0, the first group is left out whenever there is
    // another.
    int savecalGroup_index = 0;
    int left_Value_01 = 0, left_Value_02 = 0;
    std::vector<int> sub_left_Value_01, sub_left_Value_02;
    // 1 makes Right the winning button, 0 makes Wrong the winning one.
    int final_decision_index = 0;
    int endValue = 0;
    std::string sub_st_01, sub_st_02;
    bool isDone = false;
    CameraToggle cameraToggle;  // its isEnable is the busy lock

    void Start() override;
    void Update() override;

    void Right();
    void Wrong();
    void CameraChange();
    void SetTheValue();

private:
    engine::Routine _setTheValue();
    engine::Routine LvlComplete(bool b);
    void HideAlert01();
};

}  // namespace math_quiz
