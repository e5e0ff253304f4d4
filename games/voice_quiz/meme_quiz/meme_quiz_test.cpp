// The meme quizzes through their templates and real taps: the first touch, five right answers, a wrong one, the
// countdown, the results that must not both be reported, and the record draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "games/voice_quiz/meme_quiz/meme_quiz.h"
#include "games/voice_quiz/meme_quiz/register.h"
#include "platform/device/device.h"
#include "platform/render/sprite.h"
#include "platform/store/prefs.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace meme_quiz;

namespace {

// One row of expectations per template; a parameterised test body runs once per row. Behaviour
// that differs between the quizzes goes into a field here, so the test bodies need no branch on
// the template's name.
struct Variant {
    const char* name;
    int answers;
    GameName game;
    bool questionBeforeTouch;  // the question picture shows under the overlay
    bool wrongMark;            // a wrong answer shows its cross
    float completeAt;          // from the fifth right press to the completed flag
};
// The last column adds up the waits between the fifth right press and the completed flag: 0.5 +
// 4/60 + 0.25 is about 0.817 s for the meme test, then 0.6 s and 0.75 s for the other two. The win
// test allows 0.04 s either way.
const Variant kVariants[] = {
    {"BrainRotMemeGameController", 4, GameName::Brainrot_Meme_Test, false, false, 0.5f + 4 / 60.f + 0.25f},
    {"BrainRotWhoIsRealGameController", 2, GameName::Who_is_real, true, true, 0.5f + 0.1f},
    {"BrainRotQuizGameController", 6, GameName::Brainrot_Quiz, true, true, 0.5f + 0.25f},
};

// quiz is a plain pointer into the world that w owns, so it is valid only until w is reset. Begin
// sets both again, and a pointer taken from the old world must not be used after it.
struct MemeQuizTest : ::testing::TestWithParam<Variant> {
    std::unique_ptr<ShellWorld> w;
    MemeQuizBase* quiz = nullptr;

    void SetUp() override { Begin(1); }
    void Begin(uint64_t seed) {
        // The old world is destroyed first. Assigning the new one straight away would build it
        // while the old one still lived.
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{meme_quiz::register_templates}, o);
        w->Start(GetParam().name);
        for (auto* q : FindObjectsOfType<MemeQuizBase>()) quiz = q;
        ASSERT_NE(quiz, nullptr);
    }
    void TearDown() override { w.reset(); }
    GameManager& gm() { return GameManager::Instance(); }
    double now() const { return Time::timeAsDouble(); }
    // The first touch, on an empty spot of the overlay.
    void Touch() { w->Tap({540, 1500}); }
    // Runs the world until the controller takes answers again, which it shows by clearing
    // isSelected. The result is false if the timeout passes first.
    bool ReadyForAnswer(float timeout = 3) {
        return w->RunUntil([&] { return !quiz->isSelected; }, timeout);
    }
    void Press(int slot) { ASSERT_TRUE(PressIfShown(slot)) << slot; }
    // Finds the slot by the object name the template gives it, "Answer" plus the slot number.
    // Without such a button it returns false and sends no tap, so a test can try a play area that
    // may be hidden already.
    bool PressIfShown(int slot) {
        Vector2 p;
        if (!kit::FindButtonCentre("Answer" + std::to_string(slot), p)) return false;
        w->world().Tap(p);
        w->world().FinishGestures();
        return true;
    }
    // The slot after the right one, wrapping at the end: with two answers and the right one in
    // slot 1 this gives (1 + 1) % 2 = 0. With two or more answers it can't be the right slot.
    int WrongSlot() const { return (quiz->correctIndex + 1) % GetParam().answers; }
    // Right answers until count is n, each in a newly laid-out round.
    void AnswerRight(int n) {
        // n is the count to reach, not a number of presses, so AnswerRight(0) on a fresh game
        // returns without a tap.
        while (quiz->count < n) {
            ASSERT_TRUE(ReadyForAnswer());
            int before = quiz->count;
            Press(quiz->correctIndex);
            // Waiting for count to rise keeps the loop from pressing twice for one round.
            ASSERT_TRUE(w->RunUntil([&] { return quiz->count > before; }, 2));
        }
    }
};

}  // namespace

TEST_P(MemeQuizTest, RoundWaitsUnderTheOverlayUntilTheFirstTouch) {
    const Variant& v = GetParam();
    EXPECT_GE(quiz->RecordCount(), 20);
    ASSERT_EQ((int)quiz->selection_img.size(), v.answers);
    EXPECT_EQ(quiz->_canvas[0]->worldCamera(), Camera::main());
    EXPECT_EQ(EventsManager::gameName, v.game);
    EXPECT_EQ(EventsManager::gameType, GameType::Puzzle);
    // Six slots take the longest, 0.1 + 6/60 + 0.1 = 0.3 s, so this step covers the three
    // variants.
    w->Step(0.4f);  // 0.1 s, a frame per slot, then 0.1 s of scaling
    for (auto& slot : quiz->selection_img) {
        EXPECT_FLOAT_EQ(slot->transform()->localScale().x, 1.f) << "answers laid out before the touch";
        EXPECT_NE(slot->sprite(), nullptr);
    }
    EXPECT_EQ(quiz->_quizStatement_img->transform()->localScale().x > 0.9f, v.questionBeforeTouch);
    // The overlay takes the press, so an answer before the first touch does nothing.
    Press(quiz->correctIndex);
    // Time for the question to grow to full size. It also takes the 60 s countdown to about 59.4,
    // which the timer shows as 00:59.
    w->Step(0.6f);
    EXPECT_TRUE(quiz->isGameStarted) << "that press was the first touch";
    EXPECT_FALSE(quiz->tapToPlay->activeSelf());
    EXPECT_EQ(quiz->count, 0);
    EXPECT_FALSE(quiz->isSelected);
    EXPECT_FLOAT_EQ(quiz->_quizStatement_img->transform()->localScale().x, 1.f);
    EXPECT_FALSE(quiz->caption_txt->text().empty());
    // The countdown runs only now.
    EXPECT_EQ(w->timerText(), "00:59");
}

TEST_P(MemeQuizTest, FiveRightAnswersWinWithFiveDifferentRecords) {
    const Variant& v = GetParam();
    Touch();
    AnswerRight(4);
    ASSERT_TRUE(ReadyForAnswer());
    Press(quiz->correctIndex);
    double t0 = now();  // the click lands with the release
    // Presses during the celebration change nothing.
    Press(WrongSlot());
    ASSERT_TRUE(w->RunUntil([&] { return gm().IsLevelCompleted; }, 3));
    EXPECT_NEAR(now() - t0, v.completeAt, 0.04);
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 5));
    EXPECT_EQ(quiz->count, 5);
    EXPECT_FALSE(gm().IsLevelFailed);
    EXPECT_FALSE(quiz->camBtn->activeSelf());
    // A set drops duplicates, so five entries in both the list and the set mean five different
    // records.
    std::set<int> drawn(quiz->index.begin(), quiz->index.end());
    EXPECT_EQ(quiz->index.size(), 5u);
    EXPECT_EQ(drawn.size(), 5u) << "no record twice in one game";
    EXPECT_TRUE(w->world().Logged("Complete"));
}

TEST_P(MemeQuizTest, AWrongAnswerLosesInAnyRound) {
    const Variant& v = GetParam();
    for (int rounds : {0, 3}) {
        // A fresh world for both passes, so the second loss can't be left over from the first.
        Begin(7);
        Touch();
        AnswerRight(rounds);
        ASSERT_TRUE(ReadyForAnswer());
        auto* slot = quiz->selection_img[WrongSlot()]->gameObject()->GetComponent<QuizAnswerSlot>();
        Press(WrongSlot());
        EXPECT_TRUE(gm().IsLevelFailed) << "at once";
        EXPECT_EQ(slot->wrong->activeSelf(), v.wrongMark);
        double t0 = now();
        // _canvas.back() is the overlay canvas, and its hiding marks the moment of the fail step.
        ASSERT_TRUE(w->RunUntil([&] { return !quiz->_canvas.back()->gameObject()->activeSelf(); }, 3));
        EXPECT_NEAR(now() - t0, 1.0, 0.05) << "the fail step a second later";
        EXPECT_FALSE(quiz->_gameplay->activeSelf());
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
        EXPECT_FALSE(gm().IsLevelCompleted);
    }
}

TEST_P(MemeQuizTest, TheCountdownRunningOutLosesAndLaterPressesReportNothing) {
    Touch();
    // Skips most of the 60 s. One frame later just under 9.5 s are left, and the timer drops the
    // fraction.
    quiz->TimeLeft = 9.5f;
    w->Frame();
    EXPECT_EQ(w->timerText(), "00:09");
    ASSERT_TRUE(w->RunUntil([&] { return gm().IsLevelFailed; }, 12));
    EXPECT_EQ(w->timerText(), "00:00");
    EXPECT_TRUE(quiz->isFailed);
    // A press in the second before the fail panel is no second loss and no answer.
    ASSERT_FALSE(quiz->isSelected);
    PressIfShown(WrongSlot());  // the meme test has hidden its play area already
    PressIfShown(quiz->correctIndex);
    EXPECT_FALSE(quiz->isSelected);
    EXPECT_EQ(quiz->count, 0);
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 2));
    // Two more seconds give a late second result the time to replace the panel.
    w->Step(2);
    EXPECT_EQ(w->panel(), "fail");
    EXPECT_FALSE(gm().IsLevelCompleted);
}

TEST_P(MemeQuizTest, ATimeOutDuringTheFifthAnswersCelebrationLeavesTheWin) {
    Touch();
    AnswerRight(4);
    ASSERT_TRUE(ReadyForAnswer());
    // The quickest variant needs 0.6 s to reach the completed flag, so 0.2 s runs out in the
    // middle of the celebration.
    quiz->TimeLeft = 0.2f;
    Press(quiz->correctIndex);
    // Stops at the first panel of either kind, so a fail panel shown before the win would be
    // caught.
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() != "none"; }, 5));
    EXPECT_EQ(w->panel(), "win");
    EXPECT_FALSE(gm().IsLevelFailed);
    int completes = 0;
    for (const auto& line : w->world().log())
        if (line.text == "Complete") ++completes;
    EXPECT_EQ(completes, 1) << "the win runs once";
}

// The title is drawn whole inside its box, and the box clears the camera button in the top corner.
TEST_P(MemeQuizTest, TheTitleFitsItsBoxBesideTheCameraButton) {
    Touch();
    w->Step(0.5f);
    GameObject* title = GameObject::Find("Title");
    ASSERT_NE(title, nullptr);
    auto* text = title->GetComponent<Text>();
    auto* rt = dynamic_cast<RectTransform*>(title->transform());
    auto* cam = dynamic_cast<RectTransform*>(quiz->camBtn->transform());
    ASSERT_TRUE(text && rt && cam);
    Vector3 t[4], c[4];
    rt->GetWorldCorners(t);
    cam->GetWorldCorners(c);
    EXPECT_LE(text->preferredWidth(), rt->rect().width + 0.5f) << text->text();
    // Corner 2 lies on the right edge of the title's box and corner 0 on the left edge of the
    // button.
    EXPECT_LT(t[2].x, c[0].x) << "the title's box runs under the camera button";
}

// The row's name becomes part of the test's name, so the names in kVariants must be unique and
// hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Quizzes, MemeQuizTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemeQuizDraw, NeverRepeatsInAGameAndNeverTheLastRecordWhenShort) {
    RandomSource rng(3);
    struct Case {
        int records;
        int rounds;
    };
    // Five of five uses up the list exactly, 22 is the length of the template tables, and three or
    // two records for five rounds force repeats.
    for (Case c : {Case{5, 5}, Case{22, 5}, Case{3, 5}, Case{2, 5}}) {
        for (int game = 0; game < 50; ++game) {
            std::vector<int> drawn;
            bool redrew = false;
            for (int r = 0; r < c.rounds; ++r) {
                // -1 is no record index, so the first draw has nothing to repeat.
                int before = drawn.empty() ? -1 : drawn.back();
                int got = DrawRecord(rng, c.records, drawn, redrew);
                ASSERT_GE(got, 0);
                ASSERT_LT(got, c.records);
                EXPECT_NE(got, before) << c.records << " records, round " << r;
                // With three records, rounds 0 to 2 must each bring a new one, while rounds 3 and
                // 4 need only differ from the draw before.
                if (r < c.records) {
                    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), got), 1) << "new while records last";
                }
            }
        }
    }
    std::vector<int> drawn;
    bool redrew = false;
    EXPECT_EQ(DrawRecord(rng, 0, drawn, redrew), -1);
    EXPECT_EQ(DrawRecord(rng, 1, drawn, redrew), 0);
    EXPECT_EQ(DrawRecord(rng, 1, drawn, redrew), 0) << "a single record is all there is";
}

TEST(MemeQuizDraw, EveryRecordPictureExistsInTheCatalogue) {
    ShellWorld w({meme_quiz::register_templates});
    for (const char* name : {"BrainRotMemeGameController", "BrainRotWhoIsRealGameController", "BrainRotQuizGameController"}) {
        w.Start(name);
        EXPECT_EQ(w.world().errors(), 0) << name << ": a record names an emoji the catalogue lacks";
        // A lookup that finds no such controller skips its block, so one loop body serves the
        // three templates.
        if (auto* m = FindObjectOfType<BrainRotMemeGameController>()) {
            for (const Quiz& q : m->_quiz) {
                EXPECT_TRUE(q.quiz_statement && q.quiz_selection_sp);
                EXPECT_EQ(q.sp_indexes.size(), 3u);
                // The comparison is by pointer, which works because the right answer is taken from
                // this same shared list. at() throws on an index outside it.
                for (int i : q.sp_indexes) EXPECT_NE(m->otherOPtions.at(i), q.quiz_selection_sp);
            }
        }
        if (auto* r = FindObjectOfType<BrainRotWhoIsRealGameController>()) {
            for (const QuizGroup& g : r->_quizGroup) EXPECT_TRUE(g.whoisReal_sp && g.real_sp && g.dummy_sp);
        }
        if (auto* c = FindObjectOfType<BrainRotQuizGameController>()) {
            for (const QuizCorrection& q : c->_quiz) {
                // Five wrong pictures and the right one fill the six slots.
                EXPECT_EQ(q.incorrect_sp.size(), 5u);
                for (auto& s : q.incorrect_sp) EXPECT_NE(s, q.correct_sp);
            }
        }
    }
}

TEST_P(MemeQuizTest, TheCameraButtonSwapsTheBackdropForTheLivePicture) {
    Touch();
    Prefs::SetInt("CameraPermission", 2);
    Permissions::Set(Permissions::Camera, true);
    ASSERT_TRUE(w->TapButton("CameraBtn"));
    EXPECT_TRUE(quiz->_webCam->activeSelf());
    EXPECT_FALSE(quiz->bg->activeSelf());
    ASSERT_TRUE(w->TapButton("CameraBtn"));
    EXPECT_FALSE(quiz->_webCam->activeSelf());
    EXPECT_TRUE(quiz->bg->activeSelf());
    EXPECT_EQ(quiz->count, 0) << "no answer";
}
