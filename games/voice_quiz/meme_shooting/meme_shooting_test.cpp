// The shooting gallery through its template and real taps: the first tap, hits and misses, the cool-down, the win
// 0.75 s after the last hit, the countdown's loss, and the next character hit only where it walks.
#include <gtest/gtest.h>

#include "games/voice_quiz/meme_shooting/meme_shooting.h"
#include "games/voice_quiz/meme_shooting/register.h"
#include "platform/device/device.h"
#include "platform/physics2d/physics2d.h"
#include "platform/store/prefs.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace meme_shooting;

namespace {

// An empty spot of the range, away from every widget.
constexpr Vector2 kTapSpot{300, 700};

// Builds a fresh shell world with this game's templates for each test and finds the running
// controller in it. The tests drive the game by taps and simulated time and read the controller's
// public fields.
struct MemeShootingTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    // Borrowed from the world: the pointer is good only until TearDown resets w.
    BrainRotShootingController* game = nullptr;

    void SetUp() override {
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{meme_shooting::register_templates});
        w->Start("BrainRotShootingController");
        game = FindObjectOfType<BrainRotShootingController>();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // game without checking it.
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override { w.reset(); }
    GameManager& gm() { return GameManager::Instance(); }
    double now() const { return Time::timeAsDouble(); }
    // One touch down for a frame: the shot is read on the frame the touch begins.
    void Tap() { w->Tap(kTapSpot); }
    // Waits for the crosshair to be on a character and the cool-down to be over together, so that
    // the next tap is sure to be a hit. Returns false on timeout, which is why the callers assert
    // on it.
    bool InSight(float timeout = 6) { return w->RunUntil([&] { return game->_p->isInRange && !game->isfire; }, timeout); }
    // The counterpart for a sure miss: the gun has to be ready here too, or the tap would be
    // ignored instead of missing.
    bool OutOfSight(float timeout = 6) { return w->RunUntil([&] { return !game->_p->isInRange && !game->isfire; }, timeout); }
    int Marks() const {
        int n = 0;
        // activeSelf is a bool, so each visible mark adds 1 and each hidden one 0.
        for (auto& m : game->tick) n += m->activeSelf();
        return n;
    }
};

}  // namespace

TEST_F(MemeShootingTest, TheFirstTapStartsWithoutAShotAndTheCountdownWaitsForIt) {
    EXPECT_EQ(EventsManager::gameName, GameName::Brainrot_Shooting);
    EXPECT_GE(game->ch.size(), game->tick.size());
    // A full second passes before the first tap, so a countdown that started with the scene would
    // already show less than 00:30.
    w->Step(1);
    EXPECT_EQ(w->timerText(), "00:30") << "the full time before the first tap";
    EXPECT_TRUE(game->tapToPlay->activeSelf());
    Tap();
    EXPECT_TRUE(game->iStarted);
    EXPECT_FALSE(game->tapToPlay->activeSelf());
    EXPECT_EQ(game->count, 1);
    EXPECT_TRUE(game->ch[0]->activeSelf());
    EXPECT_EQ(Marks(), 0);
    EXPECT_FALSE(game->isfire) << "no shot";
    w->Step(1.1f);
    // About 1.1 s after the tap some 28.9 s are left, and the display drops the fraction: 28, not
    // 29.
    EXPECT_EQ(w->timerText(), "00:28");
}

TEST_F(MemeShootingTest, AMissCostsNothingAndATapInTheCoolDownDoesNothing) {
    Tap();
    // The first character may already be under the crosshair after the starting tap, so the test
    // waits for a clear sight before it fires the miss.
    ASSERT_TRUE(OutOfSight());
    Tap();
    EXPECT_TRUE(game->isfire) << "a miss still fires";
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(game->count, 1);
    EXPECT_TRUE(game->ch[0]->GetComponent<Animator>()->enabled()) << "the character walks on";
    // Twice the 0.15 s cool-down, so the check does not depend on the exact frame on which the gun
    // becomes ready.
    w->Step(0.3f);
    EXPECT_FALSE(game->isfire) << "ready again 0.15 s later";
}

TEST_F(MemeShootingTest, HittingEveryCharacterWinsThreeQuartersOfASecondLater) {
    Tap();
    // The marks, not the characters, set the number of hits needed, since ch may be the longer
    // list.
    const int n = (int)game->tick.size();
    double lastHit = 0;
    for (int k = 1; k <= n; ++k) {
        ASSERT_TRUE(InSight()) << k;
        // Taken before the shot because current_Ch moves on to the next character afterwards,
        // while the checks below are about the one that was hit.
        Ch_BrainRot* c = game->current_Ch.get();
        // Noted just before the tap and overwritten in each round, so after the loop it holds the
        // time of the winning hit.
        lastHit = now();
        Tap();
        EXPECT_EQ(Marks(), k);
        EXPECT_FALSE(c->anim->enabled()) << "frozen where it stands";
        EXPECT_TRUE(c->gameObject()->activeSelf()) << "still seen for 0.15 s";
        // A second tap in the cool-down changes nothing.
        Tap();
        EXPECT_EQ(Marks(), k);
        // Waiting for the hit character to vanish also marks the point at which the next one has
        // been activated, so the checks below need no further wait.
        ASSERT_TRUE(w->RunUntil([&] { return !c->gameObject()->activeSelf(); }, 1));
        // The last hit has no successor: with n marks, ch[k] is expected to come on for k from 1
        // to n - 1 only.
        if (k < n) {
            EXPECT_EQ(game->count, k + 1);
            EXPECT_TRUE(game->ch[k]->activeSelf());
        }
    }
    EXPECT_TRUE(game->isReset);
    EXPECT_TRUE(gm().IsLevelCompleted);
    EXPECT_FALSE(game->cameraBtn->activeInHierarchy());
    ASSERT_TRUE(w->RunUntil([&] { return !game->gameplay->activeSelf(); }, 2));
    // The expected gap is 0.9 s, and the tolerance accepts 0.85 to 0.95 s, which leaves room for
    // the wait ending on a frame boundary.
    EXPECT_NEAR(now() - lastHit, 0.15 + 0.75, 0.05) << "the last one frozen for 0.15 s, then 0.75 s to the panel";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 5));
    EXPECT_FALSE(gm().IsLevelFailed);
}

// Guards against a stale overlap: the first character is switched off while it is under the
// crosshair, and the flag it leaves behind must not give the next tap a free hit.
TEST_F(MemeShootingTest, TheNextCharacterIsHitOnlyWhereItWalks) {
    Tap();
    ASSERT_TRUE(InSight());
    Tap();
    // The next one comes on at the edge of the range, away from the sight.
    ASSERT_TRUE(w->RunUntil([&] { return game->count == 2; }, 1));
    // Two frames give the physics time to notice that the hidden character is gone and to clear
    // the flag before it is read.
    w->Frames(2);
    EXPECT_FALSE(game->_p->isInRange) << "the hidden character left the sight";
    Tap();
    EXPECT_EQ(Marks(), 1) << "a miss";
}

TEST_F(MemeShootingTest, TheCountdownRunningOutLosesAndStopsTheShots) {
    Tap();
    // Shortens the countdown to one second instead of playing out the full time; the starting tap
    // comes first because time does not run before it.
    game->TimeLeft = 1.0f;
    ASSERT_TRUE(w->RunUntil([&] { return gm().IsLevelFailed; }, 3));
    EXPECT_TRUE(game->isFailed);
    EXPECT_FALSE(game->gameplay->activeSelf());
    double t0 = now();
    ASSERT_TRUE(w->RunUntil([&] { return !game->_canvas.back()->gameObject()->activeSelf(); }, 2));
    // The last canvas goes about 0.2 s after the loss. The start time is taken after the wait for
    // IsLevelFailed, so only the closing delay is measured.
    EXPECT_NEAR(now() - t0, 0.2, 0.05);
    bool fired = false;
    Tap();
    // Read straight after the tap, since a cool-down that had run out by a later check would hide
    // a shot that was fired.
    fired = game->isfire;
    EXPECT_FALSE(fired) << "no shot after the loss";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
    EXPECT_FALSE(gm().IsLevelCompleted);
}

// ---- the challenge ----

namespace {

// The same set-up for the challenge, with helpers that make a shot a certain hit or a certain
// miss, so that the scores in the tests are exact.
struct ShootingChallengeTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    BrainRotShootingChallengeGameController* game = nullptr;

    void SetUp() override {
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{meme_shooting::register_templates});
        w->Start("BrainRotShootingChallengeGameController");
        game = FindObjectOfType<BrainRotShootingChallengeGameController>();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override { w.reset(); }
    GameManager& gm() { return GameManager::Instance(); }
    std::string Bullets() const { return game->bulletCounttxt->text(); }
    void Tap() { w->Tap(kTapSpot); }
    // The sight's trigger off: nothing can come under it, every shot misses.
    void BlindTheSight() {
        // Turning the collider off while a target is under it has to empty the pointer's target as
        // well. The assertion after two frames makes sure of that before a test counts on misses.
        game->_pointer->GetComponent<Collider2D>()->set_enabled(false);
        w->Frames(2);
        ASSERT_FALSE(game->_pointer->target);
    }
    // One shot, on a target (waiting for one under the sight) or, with the sight blinded, a miss.
    void Shoot(bool onTarget) {
        // A hit needs both a ready gun and a target under the sight; a miss needs only the ready
        // gun. The 8 s limit covers the wait for a target to pass.
        ASSERT_TRUE(w->RunUntil([&] { return !game->isFire && (!onTarget || game->_pointer->target); }, 8));
        int hits = game->hitCount;
        Tap();
        // Checks the exact count, so a miss that scores or a hit that counts twice fails here. A
        // fatal failure leaves this helper only; the calling test goes on.
        ASSERT_EQ(game->hitCount, hits + (onTarget ? 1 : 0));
    }
};

}  // namespace

TEST_F(ShootingChallengeTest, TheFirstTapShowsTheTargetsAndFiresNothing) {
    EXPECT_EQ(EventsManager::gameName, GameName::Shooting_Challenge);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, game->camSize);
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_EQ(Bullets(), "X10");
    // The targets stay inactive until the first tap, so their run cannot begin while the player is
    // still on the start screen.
    EXPECT_FALSE(game->targets->gameObject()->activeSelf());
    Tap();
    EXPECT_TRUE(game->isGameStarted);
    EXPECT_TRUE(game->targets->gameObject()->activeSelf());
    EXPECT_FALSE(game->tapToPlay->activeSelf());
    EXPECT_EQ(Bullets(), "X10");
    // From here on a shot cannot hit, so the test can look at the bullet count and the gun alone.
    BlindTheSight();
    Shoot(false);
    EXPECT_EQ(Bullets(), "X9");
    EXPECT_TRUE(game->anim->enabled()) << "the gun's fire animation";
    Tap();  // within 0.4 s
    EXPECT_EQ(Bullets(), "X9");
    // Longer than the 0.4 s cool-down and than the fire animation, which by then must have
    // disabled its own animator.
    w->Step(0.5f);
    EXPECT_FALSE(game->anim->enabled()) << "it switched itself off at its end";
}

TEST_F(ShootingChallengeTest, TenBulletsWithSomeHitsWinWithTheScore) {
    Tap();
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(w->RunUntil([&] { return !game->isFire && game->_pointer->target; }, 8));
        // Kept before the shot because the hit disables the target's collider, after which the
        // pointer may hold no target or another one.
        GunTarget* under = game->_pointer->target.get();
        Shoot(true);
        EXPECT_TRUE(under->blast->activeSelf());
        EXPECT_FALSE(under->col->enabled()) << "it cannot be hit again";
        EXPECT_FALSE(under->spriteRenderer->enabled());
    }
    BlindTheSight();
    // Starts at 3 because three bullets are already spent, so seven misses follow and the tenth
    // shot in all is the last. Each pass first checks that the game is still running, which rules
    // out an early end after nine.
    for (int k = 3; k < 10; ++k) {
        EXPECT_FALSE(game->islvlComplete) << k;
        Shoot(false);
    }
    EXPECT_EQ(Bullets(), "X0");
    EXPECT_TRUE(game->islvlComplete) << "the tenth shot ends it at once";
    EXPECT_EQ(game->hitCount, 3);
    // The score is hits over the ten bullets: three hits and seven misses read 3/10, and that is a
    // win.
    EXPECT_EQ(game->finaltxt->text(), "3/10");
    EXPECT_TRUE(game->finalPanel->activeSelf());
    EXPECT_TRUE(gm().IsLevelCompleted);
    EXPECT_FALSE(game->cursor->activeSelf());
    EXPECT_FALSE(game->targets->gameObject()->activeSelf());
    ASSERT_TRUE(w->RunUntil([&] { return !game->finalPanel->activeSelf(); }, 2));
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 5));
}

TEST_F(ShootingChallengeTest, TenMissesLose) {
    Tap();
    BlindTheSight();
    // Ten shots without a hit, the one way to lose this game: with hitCount at 0 the same ending
    // that would show a win reports a failure.
    for (int k = 0; k < 10; ++k) Shoot(false);
    EXPECT_TRUE(game->islvlComplete);
    EXPECT_TRUE(gm().IsLevelFailed);
    EXPECT_FALSE(game->camBtn->activeSelf());
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 5));
    EXPECT_FALSE(gm().IsLevelCompleted);
}

TEST_F(ShootingChallengeTest, TheTargetsRunEndingEndsTheGameOnceWithTheHitsSoFar) {
    Tap();
    Shoot(true);
    EXPECT_EQ(game->hitCount, 1);
    // Every target's run ends in the same moment; the result is reported once.
    ASSERT_TRUE(w->RunUntil([&] { return game->islvlComplete; }, 25));
    // One bullet was fired and nine are left, so it was the end of the run and not an empty gun
    // that finished the game. The score is still counted out of ten.
    EXPECT_EQ(Bullets(), "X9");
    EXPECT_EQ(game->finaltxt->text(), "1/10");
    EXPECT_FALSE(gm().IsLevelFailed);
    Tap();
    EXPECT_EQ(Bullets(), "X9") << "no shots after the end";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 5));
    // Checked once more after the win panel is up, because a repeated report from another target
    // would have had time to arrive by then.
    EXPECT_FALSE(gm().IsLevelFailed) << "the later ends reported nothing";
}

// ---- the battle ----

namespace {

// The same set-up for the battle, with helpers to look up an enemy by its index, count the crosses
// and shoot an enemy down.
struct MemeBattleTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    BrainRotBattleGameControllewr* game = nullptr;

    void SetUp() override {
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{meme_shooting::register_templates});
        w->Start("BrainRotBattleGameControllewr");
        game = FindObjectOfType<BrainRotBattleGameControllewr>();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override { w.reset(); }
    GameManager& gm() { return GameManager::Instance(); }
    void Tap() { w->Tap(kTapSpot); }
    // Uses at(), so an index past the last enemy throws and fails the test instead of reading
    // outside the list.
    Ch_BrainRotBattle* Enemy(int i) { return game->ch.at(i)->GetComponent<Ch_BrainRotBattle>(); }
    int Crosses() const {
        int n = 0;
        for (auto& c : game->_cross_gameObj) n += c->activeSelf();
        return n;
    }
    // Fires until the enemy falls, as fast as the fire animation lets.
    void Beat(int i, float timeout = 20) {
        // The condition does the shooting too: each time it is evaluated it ends the wait if the
        // enemy is gone, and otherwise taps if the gun is free. The damage of a bullet varies, so
        // the helper waits for the fall and does not count shots.
        ASSERT_TRUE(w->RunUntil(
            [&] {
                if (!game->ch[i]->activeSelf()) return true;
                if (!game->ismove) w->world().Tap(kTapSpot);
                return false;
            },
            timeout))
            << "enemy " << i;
    }
};

}  // namespace

TEST_F(MemeBattleTest, TheFirstTapBringsTheFirstEnemyAndEachTapFiresOneBullet) {
    EXPECT_EQ(EventsManager::gameName, GameName::BrainRot_Battle);
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    Tap();
    EXPECT_TRUE(game->isStarted);
    EXPECT_FALSE(game->_tapToPLay->activeSelf());
    EXPECT_TRUE(game->ch[0]->activeSelf());
    EXPECT_EQ(FindObjectsOfType<BrainRootBullet>().size(), 0u) << "the first tap fires nothing";
    w->Step(0.3f);
    Tap();
    EXPECT_TRUE(game->ismove);
    Tap();  // during the fire animation: lost
    ASSERT_TRUE(w->RunUntil([&] { return !game->ismove; }, 1));
    // Two taps were made but one bullet exists: the second fell into the fire animation and was
    // not kept for later.
    EXPECT_EQ(FindObjectsOfType<BrainRootBullet>().size(), 1u);
    // Must be read before the bullet arrives, since the wait below looks for a drop under this
    // value.
    float life = Enemy(0)->life_filler->fillAmount();
    ASSERT_TRUE(w->RunUntil([&] { return Enemy(0)->life_filler->fillAmount() < life; }, 3)) << "the bullet bites";
    // The damage is not fixed, so the test checks its limits of 0.02 and 0.1, each widened by
    // 0.0001 for float rounding.
    EXPECT_GE(life - Enemy(0)->life_filler->fillAmount(), 0.02f - 1e-4f);
    EXPECT_LE(life - Enemy(0)->life_filler->fillAmount(), 0.1f + 1e-4f);
    EXPECT_NE(Enemy(0)->spriteRenderer->color, Enemy(0)->originalColor) << "it flashes";
}

TEST_F(MemeBattleTest, BeatingEveryEnemyWinsAndALaterSlideEndChangesNothing) {
    Tap();
    for (int i = 0; i < (int)game->ch.size(); ++i) {
        Beat(i);
        EXPECT_FLOAT_EQ(Enemy(i)->life_filler->fillAmount(), 0.f);
        EXPECT_EQ(Crosses(), i + 1);
        // The last enemy has no successor, and this test on the index keeps ch[i + 1] inside the
        // list.
        if (i + 1 < (int)game->ch.size()) {
            EXPECT_TRUE(game->ch[i + 1]->activeSelf()) << "the next comes in the same step";
        }
    }
    EXPECT_TRUE(game->isFailed) << "ended";
    EXPECT_TRUE(gm().IsLevelCompleted);
    EXPECT_FALSE(game->_camBtn->activeInHierarchy());
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 5));
    // Stepping on well after the win lets the slides of the beaten enemies reach their end, which
    // must not report a loss.
    w->Step(26);  // every slide has run out by now
    EXPECT_FALSE(gm().IsLevelFailed);
}

TEST_F(MemeBattleTest, AnEnemyThatLandsLoses) {
    Tap();
    // Three shots take at most 3 x 0.1 = 0.3 of the bar, so the enemy is hurt but still alive when
    // it lands.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(w->RunUntil([&] { return !game->ismove; }, 1));
        w->Step(0.3f);
        Tap();
    }
    // The wait has to outlast a whole slide, hence the long limit.
    ASSERT_TRUE(w->RunUntil([&] { return gm().IsLevelFailed; }, 27));
    EXPECT_GT(Enemy(0)->life_filler->fillAmount(), 0.f);
    EXPECT_NEAR(Enemy(0)->transform()->position().y, Enemy(0)->endPos, 1e-3);
    EXPECT_FALSE(game->gameplay->activeSelf());
    Tap();
    EXPECT_FALSE(game->ismove) << "no shot after the end";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
    EXPECT_FALSE(gm().IsLevelCompleted);
}

TEST_F(MemeShootingTest, TheCameraButtonIsNoShot) {
    Tap();
    // The stored setting and the granted permission are both in place before the button is
    // pressed, and the press then swaps bg for _webcam at once.
    Prefs::SetInt("CameraPermission", 2);
    Permissions::Set(Permissions::Camera, true);
    ASSERT_TRUE(w->TapButton("CameraBtn"));
    EXPECT_TRUE(game->_webcam->activeSelf());
    EXPECT_FALSE(game->bg->activeSelf());
    // The gallery has already started, so a tap elsewhere would fire. This shows that touches on
    // widgets are kept apart from shots.
    EXPECT_FALSE(game->isfire) << "a tap on a widget fires nothing";
}

// Emoji drawn past twice their bitmap blur: each of the three games sampled from its start through a few shots.
TEST(MemeShootingPictures, NoPictureIsDrawnPastTwiceItsEmojiBitmap) {
    for (const char* name :
         {"BrainRotShootingController", "BrainRotShootingChallengeGameController", "BrainRotBattleGameControllewr"}) {
        // Declared inside the loop, so each game gets its own world, and the previous one is
        // destroyed before the next is built.
        ShellWorld w({meme_shooting::register_templates});
        w.SetMenu({ShellWorld::Row(name, 0)});
        w.Start(name);
        w.Frame();
        // The first sample is taken before a tap, to cover the start screen, and the later ones
        // are appended, so a failure lists what was found at all seven moments.
        std::string seen = ShellWorld::EmojiBeyondTwiceTheirBitmap();
        // Six taps 0.4 s apart cover roughly 2.4 s of play. The first starts the game, and the
        // other five are shots where the cool-down allows.
        for (int i = 0; i < 6; ++i) {
            w.Tap(kTapSpot);
            w.Step(0.4f);
            seen += ShellWorld::EmojiBeyondTwiceTheirBitmap();
        }
        EXPECT_EQ(seen, "") << name;
    }
}
