// The ball bounce through its template: voice tones, taps and holds, the themes, the lanes and the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "games/voice_quiz/ball_bounce/ball_bounce.h"
#include "games/voice_quiz/ball_bounce/register.h"
#include "platform/audio/audio.h"
#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/levels_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace ball_bounce;

namespace {

// Tones whose loudness (the square of the peak) is moderate and loud.
constexpr float kModerate = 0.3f;  // 0.09
constexpr float kLoud = 0.6f;      // 0.36
const Vector2 kPlayField{540, 1000};

struct BallBounceTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    BallBounceManager* m = nullptr;

    void Open() {
        w.reset();
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{ball_bounce::register_templates});
        Reload();
    }
    void Reload() {
        w->Start("BallBounceManager");
        w->Frame();
        m = BallBounceManager::instance.get();
        ASSERT_NE(m, nullptr);
    }
    void TearDown() override { w.reset(); }
    BallMovement* ball() const { return m->_ballMove.get(); }
    float z() const { return ball()->transform()->localPosition().z; }
    float y() const { return ball()->y(); }
    Transform* Wall(int i) const { return m->_currentLvl->transform()->Find("Wall" + std::to_string(i)); }
    // The control, the free ball and the play button.
    void Play(int mode) {
        ASSERT_TRUE(w->TapButton(mode == 1 ? "VoiceMode" : "TapMode"));
        ASSERT_TRUE(ThemesUp());
        ASSERT_TRUE(w->TapButton("Theme0"));
        ASSERT_TRUE(w->TapButton(mode == 1 ? "SpeakToPlay" : "TapToPlay"));
        ASSERT_TRUE(m->ismoving);
    }
    // The theme panel is up once the control panel has slid away.
    bool ThemesUp() {
        return w->RunUntil(
            [&] { return m->_themeSelection->activeInHierarchy() && !m->selection_anim->gameObject()->activeSelf(); }, 1);
    }
    // Frames until the ball has been turned back by a wall; its z before the push.
    bool RunUntilPushed(float timeout, float* zBefore = nullptr) {
        double t0 = Time::timeAsDouble();
        float last = z();
        while (Time::timeAsDouble() - t0 < timeout) {
            w->Frame();
            if (z() < last - 0.05f) {
                if (zBefore) *zBefore = last;
                return true;
            }
            last = z();
        }
        return false;
    }
};

}  // namespace

TEST(BallBounceRules, HoleHeightsAndTapSteps) {
    EXPECT_FLOAT_EQ(HoleHeight(HoleType::Type1), 0.75f);
    EXPECT_FLOAT_EQ(HoleHeight(HoleType::Type2), 1.5f);
    EXPECT_FLOAT_EQ(HoleHeight(HoleType::Typ3), 2.25f);
    EXPECT_FLOAT_EQ(HoleHeight(HoleType::Type4), 2.85f);
    struct C {
        float from, to;
    };
    for (C c : {C{0, 0.75f}, C{0.75f, 1.5f}, C{0.5f, 1.5f}, C{1.5f, 2.25f}, C{2.9f, 3.75f}, C{3.75f, 4.5f}, C{4.5f, 4.5f},
                C{4.2f, 4.5f}, C{0.7499f, 1.5f}})
        EXPECT_FLOAT_EQ(TapStep(c.from), c.to) << c.from;
}

TEST_F(BallBounceTest, StartShowsTheStoredLaneAndTakesTheShellsScreen) {
    Open();
    EXPECT_EQ(Prefs::GetInt("BallTheme0"), 1) << "the first ball is always free";
    EXPECT_EQ(EventsManager::gameName, GameName::Perfect_pitch);
    EXPECT_EQ(EventsManager::gameType, GameType::Casual);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
    EXPECT_TRUE(EventsManager::isLvlBase);
    for (Canvas* c : {m->canvas.get(), m->canvas1.get()}) {
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->planeDistance(), 2.23f);
        EXPECT_EQ(c->worldCamera(), m->cam.get());
    }
    EXPECT_FALSE(LevelsManager::instance->cam->activeSelf());
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_FALSE(LevelsManager::instance->bgSource->enabled());
    EXPECT_FALSE(ball()->gameObject()->activeSelf()) << "the ball wakes with its theme";
    EXPECT_EQ(m->_currentLvl->gameObject(), m->lvls[0].get());

    // The stored lane is shown; one outside the list falls back to the first.
    for (auto [stored, shown] : {std::pair{2, 2}, {1, 1}, {7, 0}}) {
        Prefs::SetInt("BounceLvl", stored);
        Reload();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m->lvls[i]->activeSelf(), i == shown) << stored;
        EXPECT_EQ(m->_currentLvl->gameObject(), m->lvls[shown].get());
        // The first hole is current, and its height comes half a second later.
        EXPECT_EQ(m->_currentHole.get(), m->_currentLvl->_startingHole.get());
    }
}

// A steady moderate hum holds the ball at each hole's height in turn, through every wall to the finish.
TEST_F(BallBounceTest, ModerateVoiceCarriesTheBallThroughEveryHoleToTheFinish) {
    Open();
    FakeMicrophone::SetLevel(kModerate);
    Play(1);
    EXPECT_TRUE(m->speak->activeSelf());
    EXPECT_FALSE(m->tap->activeSelf());
    EXPECT_FALSE(m->tutorialObj->activeSelf()) << "no tutorial in voice mode";
    int walls = 0;
    Holes* hole = m->_currentLvl->_startingHole.get();
    while (hole) {
        ++walls;
        hole = hole->_next.get();
    }
    ASSERT_EQ(walls, 4);
    int passed = 0;
    float lastZ = z();
    ASSERT_TRUE(w->RunUntil(
        [&] {
            EXPECT_GE(z(), lastZ - 1e-4f) << "never pushed back";
            lastZ = z();
            if (Transform* wall = Wall(passed); wall && !wall->Find("HoleTrigger")) {
                // Through the hole at its height.
                EXPECT_NEAR(y(), HoleHeight(wall->GetComponent<Holes>()->_holType), 0.2f) << "wall " << passed;
                ++passed;
            }
            return GameManager::Instance().IsLevelCompleted;
        },
        60));
    EXPECT_EQ(passed, walls);
    EXPECT_EQ(m->_currentHole.get(), nullptr) << "nothing after the last hole";
    EXPECT_FALSE(m->ismoving);
    EXPECT_FALSE(m->gamePlayUI->activeSelf());
    EXPECT_FALSE(m->_audiosource->enabled());
    EXPECT_EQ(Prefs::GetInt("BounceLvl"), 1);
    // The ball is let go and drops onto the lane.
    float dropFrom = y();
    w->Step(1.5f);
    EXPECT_LT(y(), dropFrom - 0.3f);
    EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 3));
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(BallBounceTest, TheLaneIndexWrapsAfterTheLastLane) {
    Open();
    Prefs::SetInt("BounceLvl", 2);
    Reload();
    FakeMicrophone::SetLevel(kModerate);
    Play(1);
    // Straight to the finish of the last lane.
    Transform* finish = m->_currentLvl->transform()->Find("Finish");
    ASSERT_NE(finish, nullptr);
    Vector3 p = ball()->transform()->localPosition();
    ball()->transform()->set_localPosition({p.x, 1.5f, finish->localPosition().z - 1});
    ASSERT_TRUE(w->RunUntil([] { return GameManager::Instance().IsLevelCompleted; }, 3));
    EXPECT_EQ(Prefs::GetInt("BounceLvl"), 0);
}

// Silence leaves the ball on the lane: the first wall turns it 3.5 back in 0.4 s, again and again, and its hole
// stays to be found.
TEST_F(BallBounceTest, ABallAtTheWrongHeightIsPushedBackAndTriesAgain) {
    Open();
    FakeMicrophone::SetLevel(0);
    Play(1);
    Holes* first = m->_currentHole.get();
    for (int push = 0; push < 2; ++push) {
        float before = 0;
        ASSERT_TRUE(RunUntilPushed(12, &before)) << push;
        double t0 = Time::timeAsDouble();
        w->Step(0.45f);
        EXPECT_NEAR(before - z(), 3.5f, 0.35f) << "3.5 back, less the roll while the push runs";
        EXPECT_TRUE(m->ismoving) << "the roll never stops";
        EXPECT_NEAR(Time::timeAsDouble() - t0, 0.45, 0.05);
        EXPECT_FLOAT_EQ(y(), 0.f);
    }
    EXPECT_EQ(m->_currentHole.get(), first);
    EXPECT_NE(Wall(0)->Find("HoleTrigger"), nullptr);
}

// A loud voice lifts the target 0.2 over the hole and the ceiling to 0.5 over it.
TEST_F(BallBounceTest, ALoudVoiceGoesHigherButUnderTheCeiling) {
    Open();
    FakeMicrophone::SetLevel(kLoud);
    Play(1);
    w->Step(3);
    float jump = ball()->jump;
    EXPECT_FLOAT_EQ(jump, 0.75f);
    EXPECT_FLOAT_EQ(ball()->height, jump + 0.5f);
    EXPECT_GT(y(), jump);
    EXPECT_LE(y(), jump + 0.5f);
    EXPECT_FALSE(ball()->ispressed);
    // A loud voice still makes the first hole.
    ASSERT_TRUE(w->RunUntil([&] { return !Wall(0)->Find("HoleTrigger"); }, 10));
}

// The first tap game's how-to card must not hide the ball at any height a tap can lift it to.
TEST_F(BallBounceTest, TheTutorialCardLeavesTheBallInSightAtEveryHeight) {
    Open();
    Play(0);
    ASSERT_TRUE(m->tutorialObj->activeSelf());
    auto* card = dynamic_cast<RectTransform*>(m->tutorialObj->transform());
    ASSERT_NE(card, nullptr);
    Canvas* canvas = m->tutorialObj->GetComponentInParent<Canvas>();
    const Camera* ui =
        canvas && canvas->renderMode() != RenderMode::ScreenSpaceOverlay ? canvas->worldCamera() : nullptr;
    const Vector3 rest = ball()->transform()->position() - Vector3{0, y(), 0};
    for (float h = 0; h <= 4.5f + 1e-3f; h += 0.75f)
        for (float edge : {-0.28f, 0.f, 0.28f}) {
            Vector3 s = m->cam->WorldToScreenPoint(rest + Vector3{0, h + edge, 0});
            EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(card, {s.x, s.y}, ui))
                << "the ball at " << h << " is under the card";
        }
}

// By taps: each tap one step up, held there while the finger stays, then an accelerating fall.
TEST_F(BallBounceTest, TapsLiftTheBallInStepsAndItFallsWhenLetGo) {
    Open();
    Play(0);
    EXPECT_TRUE(m->tap->activeSelf());
    EXPECT_TRUE(m->tutorialObj->activeSelf()) << "the first tap game shows how";
    EXPECT_EQ(Prefs::GetInt("FirstTimeBounceLvl"), 1);
    w->Step(4.5f);
    EXPECT_FALSE(m->tutorialObj->activeSelf());
    ball()->transform()->set_localPosition({0, 0, -30});  // room to try before the first wall
    for (int i = 0; i < 3; ++i) w->Tap(kPlayField);
    EXPECT_NEAR(ball()->f, 2.25f, 0.2f) << "three quick taps from rest";
    w->Step(2);
    EXPECT_LT(ball()->f, 0.01f) << "let go, it falls";
    // A tap while falling from 0.5 goes to 1.5.
    ball()->f = 0.5f;
    ball()->ispressed = false;
    w->Tap(kPlayField);
    EXPECT_LE(ball()->f, 1.5f);
    EXPECT_GT(ball()->f, 1.2f);
    // Never above 4.5.
    for (int i = 0; i < 9; ++i) {
        ball()->f = 4.4f;
        w->Tap(kPlayField);
        EXPECT_LE(ball()->f, 4.5f);
    }
    // The tutorial is shown once only.
    Reload();
    Play(0);
    EXPECT_FALSE(m->tutorialObj->activeSelf());
}

// A held finger keeps the ball at 0.75: through the first (lowest) hole; let go, the next wall turns it back.
TEST_F(BallBounceTest, AHeldTapPassesTheLowHoleAndLettingGoMeetsTheNextWall) {
    Open();
    Play(0);
    Holes* second = m->_currentLvl->_startingHole->_next.get();
    w->world().Hold(kPlayField, 7);
    w->world().FinishGestures(10);
    EXPECT_EQ(Wall(0)->Find("HoleTrigger"), nullptr) << "the hole was passed";
    EXPECT_EQ(m->_currentHole.get(), second);
    EXPECT_TRUE(w->RunUntil([&] { return ball()->f == 0 && y() < 0.05f; }, 3));
    float before = 0;
    ASSERT_TRUE(RunUntilPushed(8, &before));
    EXPECT_NEAR(before, Wall(1)->localPosition().z - 0.48f, 0.1f) << "stopped at the second wall's face";
}

TEST_F(BallBounceTest, TapModeNotesFollowTheHeight) {
    Open();
    Play(0);
    AudioSource* notes = m->_audiosource.get();
    ball()->transform()->set_localPosition({0, 0, -30});
    w->Frame();
    EXPECT_FALSE(notes->isPlaying()) << "silent on the ground";
    w->world().Hold(kPlayField, 1.5f);
    w->world().FinishGestures(5);
    EXPECT_EQ(notes->clip(), m->audioclip[0].get());
    struct C {
        float v;
        int clip;
    };
    for (C c : {C{0.5f, 0}, C{0.76f, 1}, C{1.5f, 1}, C{2.0f, 2}, C{3.f, 3}, C{3.2f, 4}}) {
        m->Sounds(c.v);
        EXPECT_EQ(notes->clip(), m->audioclip[c.clip].get()) << c.v;
        EXPECT_TRUE(notes->isPlaying());
        EXPECT_FLOAT_EQ(notes->volume(), std::min(c.v, 1.f));
    }
    m->Sounds(0);
    EXPECT_FALSE(notes->isPlaying());
    // With the sound off nothing plays.
    Prefs::SetInt("SOUND", 0);
    m->Sounds(1);
    EXPECT_FALSE(notes->isPlaying());
}

// Voice refused: the error and no theme panel; the tap game still plays.
TEST_F(BallBounceTest, WithoutTheMicrophoneVoiceIsRefusedAndTapStillPlays) {
    Open();
    Permissions::Set(Permissions::Microphone, false);
    AppOpen_Code::isForPermission = true;
    ASSERT_TRUE(w->TapButton("VoiceMode"));
    EXPECT_FALSE(AppOpen_Code::isForPermission);
    EXPECT_TRUE(m->error->activeInHierarchy());
    EXPECT_FALSE(m->_themeSelection->activeSelf());
    ASSERT_TRUE(w->TapButton("TapMode"));
    ASSERT_TRUE(ThemesUp());
    EXPECT_FALSE(m->error->activeSelf());
    ASSERT_TRUE(w->TapButton("Theme0"));
    EXPECT_TRUE(w->world().Logged("Microphone permission not granted"));
    ASSERT_TRUE(w->TapButton("TapToPlay"));
    w->world().Hold(kPlayField, 1);
    w->world().FinishGestures(5);
    EXPECT_GT(y(), 0.5f);
}

TEST_F(BallBounceTest, LockedBallsComeWithARewardedAdAndStayUnlocked) {
    Open();
    if (!AdsManager::instance) GameObject::Create("Ads")->AddComponent<AdsManager>();
    ASSERT_TRUE(w->TapButton("VoiceMode"));
    ASSERT_TRUE(ThemesUp());
    for (int i = 1; i < kThemes; ++i) EXPECT_TRUE(m->ad[i]->activeSelf()) << i;
    ASSERT_TRUE(w->TapButton("Theme2"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    EXPECT_TRUE(m->_themeSelection->activeSelf()) << "locked until the reward";
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    AdsManager::instance->_rewarded();
    w->Frame();
    EXPECT_EQ(Prefs::GetInt("BallTheme2"), 1);
    EXPECT_FALSE(m->ad[2]->activeSelf());
    EXPECT_FALSE(m->_themeSelection->activeSelf());
    EXPECT_TRUE(m->balls[2]->activeSelf());
    EXPECT_TRUE(m->paths[2]->activeSelf());
    EXPECT_FALSE(m->balls[0]->activeSelf());
    EXPECT_FALSE(m->paths[0]->activeSelf());
    EXPECT_TRUE(m->speaktoplay->activeSelf());
    // Next time its badge is gone and it is taken at once.
    Reload();
    ASSERT_TRUE(w->TapButton("TapMode"));
    ASSERT_TRUE(ThemesUp());
    EXPECT_FALSE(m->ad[2]->activeSelf());
    EXPECT_TRUE(m->ad[1]->activeSelf());
    ASSERT_TRUE(w->TapButton("Theme2"));
    EXPECT_TRUE(m->balls[2]->activeSelf());
}

// The camera keeps its offset behind the ball as it rolls (and ignores the ball's height).
TEST_F(BallBounceTest, TheCameraKeepsASteadyOffsetBehindTheBall) {
    Open();
    FakeMicrophone::SetLevel(kModerate);
    Play(1);
    Transform* cam = m->cam->transform();
    float dz = cam->position().z - ball()->transform()->position().z;
    float camY = cam->position().y, camX = cam->position().x;
    EXPECT_LT(dz, -3) << "behind the ball";
    for (int i = 0; i < 6; ++i) {
        w->Step(1);
        EXPECT_NEAR(cam->position().z - ball()->transform()->position().z, dz, 1e-3f);
        EXPECT_FLOAT_EQ(cam->position().y, camY);
        EXPECT_FLOAT_EQ(cam->position().x, camX);
    }
    EXPECT_GT(ball()->transform()->position().z, 5);
}

// A stored window the clip can't hold (or none at all), met by the ball after the settings panel's own mend,
// is still kept inside the clip.
TEST_F(BallBounceTest, AnyStoredMicrophoneWindowIsKeptInsideTheClip) {
    for (int stored : {0, -40, 44100, 250000}) {
        SCOPED_TRACE(stored);
        Open();
        Prefs::SetInt("NOISE", stored);
        FakeMicrophone::SetLevel(kModerate);
        Play(1);
        EXPECT_GE(ball()->mic._sampleWindow, 1);
        EXPECT_LT(ball()->mic._sampleWindow, 44100);
        // Every window hears the voice: the largest (a second less one sample) once the capture loop has
        // gone round and the window reads across its end.
        bool heard = false;
        w->RunUntil([&] { return heard |= ball()->MicLoud > 0.05f; }, 3);
        EXPECT_TRUE(heard);
        EXPECT_EQ(w->world().errors(), 0);
    }
}
