// The locker and the password game through their templates and real taps on their keypads.
#include <gtest/gtest.h>

#include "games/voice_quiz/code_memory/locker.h"
#include "games/voice_quiz/code_memory/password.h"
#include "games/voice_quiz/code_memory/register.h"
#include <set>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using namespace code_memory;
using engine::testing::ShellWorld;

namespace {

// Plays both games in a simulated shell, tapping keypad buttons and stepping game time instead of
// waiting for real time. CodeMemoryTest owns the world and the common helpers, and the two derived
// fixtures add lookups of their game's objects. A test opens a game, waits until input is
// accepted, types a code read from the game itself, then checks flags, saved values and the
// shell's panel. Opening again replaces the world, so pointers from the earlier one must be
// fetched anew.
constexpr float kFrame = 1.f / 60;

struct CodeMemoryTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;

    // The old world is destroyed before the next is built; assigning alone would construct the new
    // one while the old still lived. A picture index of 0 or more is saved before Start so the
    // game finds it on opening, and -1 leaves the setting unwritten.
    void Open(const std::string& name, uint64_t seed = 1, int storedPicture = -1) {
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{code_memory::register_templates}, o);
        if (storedPicture >= 0) Prefs::SetInt("lockerGameIndex", storedPicture);
        w->Start(name);
    }
    void TearDown() override { w.reset(); }
    GameManager& gm() { return GameManager::Instance(); }
    double now() const { return Time::timeAsDouble(); }
    // True means the button was tapped, not that the game accepted the digit: taps during the spin
    // also return true.
    bool Key(int d) { return w->TapButton("Key" + std::to_string(d)); }
    // A failed ASSERT leaves only this helper, not the calling test.
    void Type(const std::string& digits) {
        for (char c : digits) ASSERT_TRUE(Key(c - '0')) << c;
    }
    // Gives the game time that passed, up to the timeout if pred never held. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    double Until(const std::function<bool()>& pred, float timeout = 10) {
        double t0 = now();
        EXPECT_TRUE(w->RunUntil(pred, timeout));
        return now() - t0;
    }
};

// ---- locker ----

struct LockerTest : CodeMemoryTest {
    LockerGameController* locker = nullptr;
    PauseNumberCount* card = nullptr;
    void OpenLocker(uint64_t seed = 1, int storedPicture = -1) {
        Open("Locker", seed, storedPicture);
        locker = LockerGameController::instance.get();
        card = FindObjectOfType<PauseNumberCount>();
        ASSERT_NE(locker, nullptr);
        ASSERT_NE(card, nullptr);
    }
    // The code as the card shows it once frozen.
    std::string CardText() const {
        return card->numbtxt1->text() + card->numbtxt2->text() + card->numbtxt3->text();
    }
    // The 9 s limit has to cover the 5 s rise and the time the code stays on show.
    void WaitForKeypad() { ASSERT_TRUE(w->RunUntil([&] { return locker->isStart; }, 9)); }
};

}  // namespace

// Follows one round in order: spinning, frozen, hidden, typed, won.
TEST_F(LockerTest, FrozenCardDigitsAreTheCodeAndKeysDuringTheSpinAreIgnored) {
    OpenLocker();
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_EQ(EventsManager::gameName, GameName::Locker);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
    std::string early = CardText();
    w->Step(0.3f);
    EXPECT_NE(CardText(), early) << "the digits spin";
    // At 5 a second, 0.3 s would give 1.5, so the volume has already reached its top of 1.
    EXPECT_FLOAT_EQ(locker->count_audiosource->volume(), 1.f) << "the spinning sound swells in at 5 a second";
    ASSERT_TRUE(Key(1));
    ASSERT_TRUE(Key(2));
    EXPECT_EQ(locker->count, 0);
    EXPECT_FALSE(locker->numtxt1->gameObject()->activeSelf());

    double t0 = now();
    ASSERT_TRUE(w->RunUntil([&] { return card->ispuase; }, 6));
    // t0 was taken after the 0.3 s step and the two taps, so that time is added back, with two
    // frames counted for each tap.
    EXPECT_NEAR(now() - t0 + 0.3 + 4 * kFrame, 5.0, 0.2) << "the card rises for 5 s";
    EXPECT_NEAR(card->transform()->localPosition().y, 140, 0.01);
    std::string code = CardText();
    double frozenAt = now();
    w->Step(0.5f);
    EXPECT_EQ(CardText(), code) << "frozen";
    EXPECT_TRUE(card->gameObject()->activeInHierarchy()) << "the code is on show for a moment";
    EXPECT_FALSE(locker->isStart) << "the keypad waits while the code shows";
    EXPECT_EQ(std::to_string(locker->num1) + std::to_string(locker->num2) + std::to_string(locker->num3), code);
    EXPECT_FLOAT_EQ(locker->count_audiosource->volume(), 0.f) << "the spinning sound fades out";
    // The keypad opens with the code out of sight: it is typed from memory.
    WaitForKeypad();
    // Measured from the freeze, so the 0.5 s stepped above is included.
    EXPECT_NEAR(now() - frozenAt, card->showCodeFor, 2 * kFrame);
    EXPECT_FALSE(card->gameObject()->activeInHierarchy()) << "the code stays on screen while it is typed";

    Type(code);
    EXPECT_EQ(locker->numtxt1->text() + locker->numtxt2->text() + locker->numtxt3->text(), code);
    // The third digit closes the keypad at once; the win follows within a quarter of a second.
    EXPECT_FALSE(locker->isStart);
    EXPECT_FALSE(locker->num->activeSelf());
    EXPECT_TRUE(Until([&] { return gm().IsLevelCompleted; }, 1) <= 0.25 + kFrame);
    EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 2));
}

// Walks through the seeds until one freezes a 0 in front, then types that code. Running out of
// seeds fails the test, so it cannot pass without having tried the case.
TEST_F(LockerTest, ACodeWithALeadingZeroIsTypedWithTheZero) {
    bool found = false;
    for (uint64_t seed = 1; seed <= 80 && !found; ++seed) {
        OpenLocker(seed);
        WaitForKeypad();
        if (locker->num1 != 0) continue;
        found = true;
        std::string code = CardText();
        ASSERT_EQ(code[0], '0');
        // The code is split after two digits to show that the entry is judged on the third, even
        // when the first is 0.
        Type(code.substr(0, 2));
        EXPECT_TRUE(locker->isStart) << "two digits do not make the code";
        Type(code.substr(2));
        EXPECT_EQ(locker->enum1, 0);
        EXPECT_TRUE(w->RunUntil([&] { return gm().IsLevelCompleted; }, 1)) << code;
    }
    EXPECT_TRUE(found) << "no seed froze a leading zero";
}

TEST_F(LockerTest, AWrongCodeFailsAtOnceAndKeepsThePicture) {
    OpenLocker(3, 2);
    WaitForKeypad();
    std::string code = CardText();
    std::string wrong = code;
    // Raises the last digit by one and wraps at ten, so 4 becomes 5 and 9 becomes 0: still one
    // key, and sure to differ.
    wrong[2] = char('0' + (code[2] - '0' + 1) % 10);
    Type(wrong.substr(0, 2));
    EXPECT_FALSE(locker->alertScreen->activeSelf());
    ASSERT_TRUE(Key(wrong[2] - '0'));
    EXPECT_TRUE(locker->alertScreen->activeSelf());
    EXPECT_TRUE(gm().IsLevelFailed);
    EXPECT_FALSE(locker->isStart);
    EXPECT_TRUE(Until([&] { return w->panel() == "fail"; }, 1) < 0.55);
    // The picture saved before the start is still 2, so a loss does not advance it.
    EXPECT_EQ(Prefs::GetInt("lockerGameIndex", 0), 2);
}

TEST_F(LockerTest, OpenedLockerPictureAdvancesWithEachWinAndWraps) {
    struct Case {
        int stored, next;
    };
    // A plain step, the step onto the last of the five pictures, and the wrap from 4 to 0.
    for (Case c : {Case{0, 1}, Case{3, 4}, Case{4, 0}}) {
        OpenLocker(1, c.stored);
        ASSERT_EQ(locker->unlockImg.size(), 5u);
        WaitForKeypad();
        Type(CardText());
        // The default of -1 makes a missing value fail, even where 0 is expected.
        EXPECT_EQ(Prefs::GetInt("lockerGameIndex", -1), c.next) << c.stored;
        EXPECT_EQ(locker->lockerImg->sprite(), locker->unlockImg[c.next]) << c.stored;
        EXPECT_EQ(locker->lockerImg->rectTransform()->sizeDelta().x, 270.f) << "shown at native size";
    }
}

// ---- password ----

namespace {
struct PasswordTest : CodeMemoryTest {
    PasswordGuessController* game = nullptr;
    void OpenPassword(uint64_t seed = 1) {
        Open("PasswordGuess", seed);
        game = FindObjectOfType<PasswordGuessController>();
        ASSERT_NE(game, nullptr);
    }
    // Joins the slots in order; an empty result means that no slot holds a digit.
    std::string Slots() const {
        std::string s;
        for (auto& t : game->password_txt) s += t->text();
        return s;
    }
};
}  // namespace

// Runs the same seed twice, once typed correctly and once with a wrong last digit, so the two
// endings differ only by that key.
TEST_F(PasswordTest, PasswordIsShownThenCoveredThenTyped) {
    struct Case {
        bool typeItRight;
        const char* panel;
    };
    for (Case c : {Case{true, "win"}, Case{false, "fail"}}) {
        OpenPassword();
        const std::string pw = game->generated_password;
        ASSERT_EQ(pw.size(), game->password_txt.size());
        EXPECT_EQ(game->random_txt->text(), pw);
        EXPECT_EQ(pw.find('9'), std::string::npos);
        EXPECT_EQ(game->counter_txt->text(), "3");
        EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());

        // Keys do nothing while the password shows.
        ASSERT_TRUE(Key(pw[0] - '0'));
        EXPECT_EQ(Slots(), "");
        double t = Until([&] { return !game->counter_txt->gameObject()->activeSelf(); });
        // The expected 3.8 s run from the opening; the 0.1 stands for the time spent before Until
        // began, including the ignored tap.
        EXPECT_NEAR(t + 0.1, 0.5 + 3.3, 0.15) << "0.5 s, then the countdown from 3.3";
        EXPECT_EQ(game->counter_txt->text(), "0");
        EXPECT_TRUE(game->hand_anim->enabled());
        // ... nor while the hand is still on its way.
        ASSERT_TRUE(Key(pw[0] - '0'));
        EXPECT_EQ(Slots(), "");
        ASSERT_TRUE(w->RunUntil([&] { return game->EnterTheNumber; }, 2));
        auto* hand = static_cast<RectTransform*>(game->hand_anim->transform());
        for (auto* covered : {game->random_txt->rectTransform(), game->counter_txt->rectTransform()}) {
            // This array hides the loop's Case c until the inner block ends.
            Vector3 c[4];
            covered->GetWorldCorners(c);
            // Corners 0 and 2 are diagonal opposites, enough to show that the sheet spans the
            // whole text box.
            for (Vector3 corner : {c[0], c[2]})
                EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
                    hand, RectTransformUtility::WorldToScreenPoint(Camera::main(), corner)))
                    << "the hand's sheet covers " << covered->gameObject()->name();
        }

        std::string typed = pw;
        // No password contains a 9, so this ending is wrong whatever was drawn.
        if (!c.typeItRight) typed.back() = '9';
        Type(typed);
        EXPECT_EQ(Slots(), typed);
        EXPECT_EQ(game->entered_st, typed);
        EXPECT_FALSE(game->EnterTheNumber);
        EXPECT_FALSE(game->cameraBtn->activeSelf());
        EXPECT_EQ(game->number_group->activeSelf(), !c.typeItRight);
        EXPECT_EQ(game->alert->activeSelf(), !c.typeItRight);
        double done = Until([&] { return gm().IsLevelCompleted || gm().IsLevelFailed; }, 2);
        // The last tap uses up about two frames before the clock starts, so roughly 0.467 s of the
        // 0.5 remain.
        EXPECT_NEAR(done, 0.5 - 2 * kFrame, 3 * kFrame) << "the result 0.5 s after the last key";
        EXPECT_EQ(gm().IsLevelCompleted, c.typeItRight);
        if (c.typeItRight) {
            EXPECT_TRUE(game->hand_anim->GetCurrentAnimatorStateInfo().IsName("Success"));
        }
        EXPECT_TRUE(w->RunUntil([&] { return w->panel() == c.panel; }, 2));
    }
}

TEST_F(PasswordTest, PasswordsNeverHoldANineAcrossSeeds) {
    std::set<char> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        OpenPassword(seed);
        for (char ch : game->generated_password) seen.insert(ch);
        EXPECT_EQ(game->generated_password.find('9'), std::string::npos) << game->generated_password;
    }
    // Guards against a draw that avoids 9 merely by repeating a few digits.
    EXPECT_GT(seen.size(), 5u);
}

// The limit is inclusive, so 2048 MB falls on the slow side.
TEST_F(LockerTest, CameraButtonCoolsDownOnSmallPhones) {
    struct Case {
        int memoryMB;
        bool secondTapSwapsBack;
    };
    for (Case c : {Case{4096, true}, Case{2048, false}}) {
        Open("Locker");
        locker = LockerGameController::instance.get();
        Device::Override({.systemMemorySize = c.memoryMB});
        ASSERT_TRUE(w->TapButton("CameraBtn"));
        EXPECT_TRUE(locker->cam_face->activeSelf());
        EXPECT_FALSE(locker->_bg->activeSelf());
        ASSERT_TRUE(w->TapButton("CameraBtn"));
        // With 4096 MB the second tap hides the picture again; with 2048 MB it is ignored and the
        // picture stays.
        EXPECT_EQ(locker->cam_face->activeSelf(), !c.secondTapSwapsBack) << c.memoryMB;
        EXPECT_EQ(locker->_bg->activeSelf(), c.secondTapSwapsBack);
        if (c.secondTapSwapsBack) continue;
        // The ignored tap did not restart the cool-down, so 3 s more are enough.
        w->Step(3);
        ASSERT_TRUE(w->TapButton("CameraBtn"));
        EXPECT_FALSE(locker->cam_face->activeSelf()) << "after the 3 s cool-down";
        EXPECT_TRUE(locker->_bg->activeSelf());
    }
}
