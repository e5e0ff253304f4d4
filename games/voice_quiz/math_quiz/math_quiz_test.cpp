// The maths quiz through its template and real taps: the opening, the slow countdown, answers and the camera button.
#include <gtest/gtest.h>

#include "games/voice_quiz/math_quiz/math_quiz.h"
#include "games/voice_quiz/math_quiz/register.h"
#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using engine::testing::ShellWorld;
using math_quiz::MathQuizGameController;

namespace {

// Drives the quiz scene frame by frame and checks its timing, its answers and its camera button.
// StartQuiz builds a fresh world from a seed and finds the controller in it; the tests then run
// frames until a condition holds and compare the game time that passed with the waits in the
// controller. Expected answers are read from the controller's own final_decision_index, so these
// tests cover what a tap does with the answer, not whether the statement is true. Time checks
// allow two frames, since a condition is only noticed on a frame.
constexpr float kFrame = 1.f / 60;

struct MathQuizTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    MathQuizGameController* quiz = nullptr;

    // Can be called several times in one test. The old world is dropped before the new one is
    // built, and quiz then points into the new one, so pointers kept from an earlier call must not
    // be used.
    void StartQuiz(uint64_t seed = 1) {
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{math_quiz::register_templates}, o);
        w->Start("MathQuiz");
        quiz = FindObjectOfType<MathQuizGameController>();
        ASSERT_NE(quiz, nullptr);
    }
    void TearDown() override { w.reset(); }
    GameManager& gm() { return GameManager::Instance(); }
    double now() const { return Time::timeAsDouble(); }
    // Presses a button the way a finger does, without the frames a whole tap helper adds.
    void Press(const std::string& button) {
        Vector2 p;
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on and fails
        // at its own checks.
        ASSERT_TRUE(kit::FindButtonCentre(button, p)) << button;
        w->world().Tap(p);
    }
    // Seconds until pred holds.
    double Until(const std::function<bool()>& pred, float timeout = 20) {
        double t0 = now();
        // A timeout is recorded as a failure but does not stop the test, and the time returned is
        // then about the whole timeout.
        EXPECT_TRUE(w->RunUntil(pred, timeout));
        return now() - t0;
    }
    // Must be asked after StartQuiz, as the answer changes with the drawn statement.
    const char* CorrectButton() const { return quiz->final_decision_index == 1 ? "RightBtn" : "WrongBtn"; }
    const char* OtherButton() const { return quiz->final_decision_index == 1 ? "WrongBtn" : "RightBtn"; }
};

}  // namespace

TEST_F(MathQuizTest, OpeningShowsTheStatementThenStartsTheCountdown) {
    StartQuiz();
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf()) << "the shell's timer is hidden";
    EXPECT_FALSE(quiz->equation_txt->text().empty());
    // The text is the timer cut to a whole number, 10.34 to 10, and is set before the countdown
    // runs.
    EXPECT_EQ(quiz->timer_txt->text(), "10");
    EXPECT_EQ(quiz->canvas[0]->worldCamera(), Camera::main());
    // The buttons start at scale 0 and grow only after the cover has gone.
    EXPECT_EQ(quiz->right_btn->transform()->localScale().x, 0.f);
    double t = Until([&] { return !quiz->fade_screen->gameObject()->activeSelf(); });
    EXPECT_NEAR(t, 0.7, 2 * kFrame) << "0.2 s wait, then a 0.5 s fade";
    // Measured from the end of the fade: the countdown starts 1.4 s after the start, and 1.4 - 0.7
    // leaves 0.7.
    t = Until([&] { return quiz->isTimerStart; });
    EXPECT_NEAR(t, 0.7, 2 * kFrame);
    EXPECT_FLOAT_EQ(quiz->right_btn->transform()->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(quiz->wrong_btn->transform()->localScale().y, 1.f);
    // The answer buttons sit low on the screen, under the thumbs, side by side.
    Vector2 right, wrong;
    ASSERT_TRUE(kit::FindButtonCentre("RightBtn", right));
    ASSERT_TRUE(kit::FindButtonCentre("WrongBtn", wrong));
    EXPECT_NEAR(right.y, 330, 1);
    EXPECT_NEAR(wrong.y, 330, 1);
    EXPECT_LT(right.x, 540);
    EXPECT_GT(wrong.x, 540);
}

TEST_F(MathQuizTest, CountdownRunsAtAFractionOfGameSpeedThenFailsAfterTheCross) {
    StartQuiz();
    // The clock is read after the opening, so the duration below holds the countdown alone.
    ASSERT_TRUE(w->RunUntil([&] { return quiz->isTimerStart; }));
    double t0 = now();
    std::vector<std::string> shown;
    bool alertBeforeThree = false, alertAtThree = false;
    // The 20 s limit ends the loop if the countdown never finishes.
    while (!quiz->isDone && now() - t0 < 20) {
        w->Frame();
        const std::string& s = quiz->timer_txt->text();
        // Keeps a text only when it differs from the last one, which turns hundreds of frames into
        // one entry for each number shown. The empty text set at the end of the round is left out.
        if (!s.empty() && (shown.empty() || shown.back() != s)) {
            shown.push_back(s);
            // Taken on the frame where 3 first appears, because Update sets the text and shows the
            // alert in the same call.
            if (s == "3") alertAtThree = quiz->alert_screen_01->gameObject()->activeSelf();
        }
        if (!s.empty() && std::stoi(s) > 3 && quiz->alert_screen_01->gameObject()->activeSelf()) alertBeforeThree = true;
    }
    double out = now() - t0;
    EXPECT_NEAR(out, 10.34 / 0.85, 2 * kFrame) << "about 12.16 s of game time";
    // 0 is in the list because timer values between 1 and 0 are cut to 0 and stay on screen for
    // more than a second.
    std::vector<std::string> expect = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"};
    EXPECT_EQ(shown, expect);
    EXPECT_TRUE(alertAtThree);
    EXPECT_FALSE(alertBeforeThree);
    EXPECT_TRUE(w->world().Logged("Timer 0"));
    // Update sets the timer to exactly 0 after the last step has taken it to 0 or below.
    EXPECT_FLOAT_EQ(quiz->timer, 0.f);
    EXPECT_EQ(quiz->timer_txt->text(), "");
    EXPECT_FALSE(quiz->alert_screen_01->gameObject()->activeSelf());
    EXPECT_TRUE(quiz->_cross->activeSelf());
    EXPECT_TRUE(quiz->aler_Screen->gameObject()->activeSelf());
    EXPECT_FALSE(quiz->right_btn->gameObject()->activeSelf());
    EXPECT_FALSE(quiz->camera_btn->activeSelf());

    // The wait starts when isDone is seen, so it measures only the 1.12 s for which the cross is
    // shown.
    double t = Until([&] { return gm().IsLevelFailed; });
    EXPECT_NEAR(t, 1.12, 2 * kFrame);
    EXPECT_FALSE(quiz->_cross->activeSelf());
    // The failed flag is set before the panel can be seen, so the panel gets its own short limit.
    EXPECT_TRUE(Until([&] { return w->panel() == "fail"; }) < 0.6);
    EXPECT_FALSE(gm().IsLevelCompleted);
}

TEST_F(MathQuizTest, AnswersDecideByTheShownStatementsTruth) {
    struct Case {
        bool tapCorrect;
        bool wins;
        float delay;
        const char* panel;
    };
    // A correct tap waits 0.5 s behind the tick and a wrong one 1.12 s behind the cross.
    for (Case c : {Case{true, true, 0.5f, "win"}, Case{false, false, 1.12f, "fail"}}) {
        // Over a few seeds, so that Right and Wrong are each the correct button at least once.
        bool seenRight = false, seenWrong = false;
        for (uint64_t seed = 1; seed <= 20 && !(seenRight && seenWrong); ++seed) {
            StartQuiz(seed);
            (quiz->final_decision_index == 1 ? seenRight : seenWrong) = true;
            ASSERT_TRUE(w->RunUntil([&] { return quiz->isTimerStart; }));
            // Lets the countdown spend about 2 x 0.85 = 1.7, so the later check that the timer
            // stands still starts from a timer that was really running.
            w->Step(2);
            std::string button = c.tapCorrect ? CorrectButton() : OtherButton();
            Press(button);
            ASSERT_TRUE(w->RunUntil([&] { return quiz->isDone; }, 1)) << button;
            // Read right after the answer, as both marks are hidden again when the wait ends.
            EXPECT_EQ(quiz->_tick->activeSelf(), c.wins) << quiz->equation_txt->text() << " " << button;
            EXPECT_EQ(quiz->_cross->activeSelf(), !c.wins);
            EXPECT_EQ(quiz->aler_Screen->gameObject()->activeSelf(), !c.wins);
            EXPECT_FALSE(quiz->isTimerStart);
            // Saved before the wait; if Update kept counting, the timer would be lower by the time
            // the panel comes.
            float left = quiz->timer;
            double t = Until([&] { return gm().IsLevelCompleted || gm().IsLevelFailed; });
            EXPECT_NEAR(t, c.delay, 2 * kFrame);
            EXPECT_EQ(gm().IsLevelCompleted, c.wins);
            EXPECT_FLOAT_EQ(quiz->timer, left) << "the countdown stopped with the answer";
            EXPECT_TRUE(w->RunUntil([&] { return w->panel() == c.panel; }, 2));
        }
        EXPECT_TRUE(seenRight && seenWrong);
    }
}

TEST_F(MathQuizTest, AnAnswerBeforeTheCountdownDecidesAndTheCountdownNeverRuns) {
    StartQuiz();
    // The buttons have scaled in after 1.0 s; the countdown starts at 1.4 s.
    ASSERT_TRUE(w->RunUntil([&] { return quiz->right_btn->transform()->localScale().x >= 1.f; }));
    // Confirms that the tap falls in the gap between the end of the scaling and the start of the
    // countdown.
    ASSERT_FALSE(quiz->isTimerStart);
    Press(CorrectButton());
    ASSERT_TRUE(w->RunUntil([&] { return quiz->isDone; }, 0.3f));
    EXPECT_FALSE(quiz->isTimerStart);
    // Long enough to pass both the end of the opening at 1.4 s and the 0.5 s wait before the win.
    w->Step(1);
    EXPECT_TRUE(quiz->isTimerStart) << "the opening still ends";
    // The full value shows that isDone holds Update back even though isTimerStart is now true.
    EXPECT_FLOAT_EQ(quiz->timer, 10.34f);
    EXPECT_TRUE(gm().IsLevelCompleted);
}

TEST_F(MathQuizTest, ButtonsStillScaledDownIgnoreTaps) {
    StartQuiz();
    // At 0.3 s the cover is still fading and the buttons do not begin to grow until 0.8 s.
    w->Step(0.3f);
    Press("RightBtn");
    w->Step(0.2f);
    EXPECT_FALSE(quiz->isDone);
}

TEST_F(MathQuizTest, CameraButtonSwapsTheBackdropOrOpensThePermissionPanel) {
    struct Case {
        int starts;   // stored "CameraPermission"
        bool granted;
        bool swaps;
    };
    // With 0 stored the picture swaps even without the permission; with 2 stored the permission
    // decides.
    for (Case c : {Case{0, false, true}, Case{2, true, true}, Case{2, false, false}}) {
        StartQuiz();
        // Both settings are made after StartQuiz, in the world the tap will act on, and before
        // that tap.
        Prefs::SetInt("CameraPermission", c.starts);
        Permissions::Set(Permissions::Camera, c.granted);
        ASSERT_TRUE(w->RunUntil([&] { return !quiz->fade_screen->gameObject()->activeSelf(); })) << "the cover blocks taps";
        ASSERT_TRUE(w->TapButton("CameraBtn"));
        EXPECT_EQ(quiz->cam_face->activeSelf(), c.swaps) << c.starts << " " << c.granted;
        EXPECT_EQ(quiz->_bg->activeSelf(), !c.swaps);
        EXPECT_EQ(gm().isUIPanelOn, !c.swaps) << "refused: the shell's precaution panel";
        if (!c.swaps) {
            UIManager::instance->CameraPanel();
            // A refused tap has swapped nothing, so there is nothing to swap back.
            continue;
        }
        // No cool-down on a phone with more than 2048 MB: the second tap swaps back.
        ASSERT_TRUE(w->TapButton("CameraBtn"));
        EXPECT_FALSE(quiz->cam_face->activeSelf());
        EXPECT_TRUE(quiz->_bg->activeSelf());
    }
}
