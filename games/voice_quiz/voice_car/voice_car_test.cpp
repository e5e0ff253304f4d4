// The voice car through its template: voice tones shape it through its gates and bars to the finish, or into one.
#include <gtest/gtest.h>

#include "games/voice_quiz/voice_car/register.h"
#include "games/voice_quiz/voice_car/voice_car.h"
#include "platform/audio/audio.h"
#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/events_manager.h"
#include "shell/levels_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace voice_car;

namespace {

// Tones whose loudness (the square of the peak) thins the car (0.25) or flattens it (0.56).
constexpr float kTalk = 0.5f, kShout = 0.75f;

struct VoiceCarTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    CarShapeController* c = nullptr;

    void Open() {
        w.reset();
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{voice_car::register_templates});
        w->Start("CarShapeController");
        w->Frame();
        c = CarShapeController::instance.get();
        ASSERT_NE(c, nullptr);
    }
    void TearDown() override { w.reset(); }
    Vector3 scale() const { return c->car_transform->localScale(); }
    float z() const { return c->car_transform->position().z; }
    void Play() {
        ASSERT_TRUE(w->TapButton("TapToPlay"));
        ASSERT_TRUE(c->ismoving);
    }
    // The voice the next hurdle asks for, every frame, until the predicate holds.
    bool DriveRightUntil(const std::function<bool()>& done, float timeout) {
        return w->RunUntil(
            [&] {
                if (c->hurdleIndex < (int)c->hurdleType.size())
                    FakeMicrophone::SetLevel(c->hurdleType[c->hurdleIndex] == HurdleType::Shrink ? kTalk : kShout);
                return done();
            },
            timeout);
    }
};

}  // namespace

TEST(VoiceCarRules, ShapeByLoudness) {
    struct C {
        float v;
        Vector2 shape;
    };
    const Vector2 prev{0.5f, 0.5f};
    for (C k : {C{0, {1, 1}}, C{0.01f, {1, 1}}, C{0.15f, {0.65f, 1}}, C{0.3f, {0.3f, 1}}, C{0.3001f, {1, 1}},
                C{0.45f, {1, 0.625f}}, C{0.6f, {1, 0.25f}}, C{0.7f, prev}}) {
        Vector2 s = TargetShape(k.v, prev);
        EXPECT_NEAR(s.x, k.shape.x, 1e-3f) << k.v;
        EXPECT_NEAR(s.y, k.shape.y, 1e-3f) << k.v;
    }
    EXPECT_TRUE(Fits(HurdleType::Shrink, {0.6f, 1, 1}));
    EXPECT_FALSE(Fits(HurdleType::Shrink, {0.61f, 0.3f, 1}));
    EXPECT_TRUE(Fits(HurdleType::Expand, {1, 0.6f, 1}));
    EXPECT_FALSE(Fits(HurdleType::Expand, {0.3f, 1, 1}));
}

TEST_F(VoiceCarTest, StartReportsAndWaitsWithTheCarAtItsNormalShape) {
    Open();
    EXPECT_EQ(EventsManager::gameName, GameName::Shift_car);
    EXPECT_EQ(EventsManager::gameType, GameType::Casual);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
    EXPECT_TRUE(EventsManager::isLvlBase);
    EXPECT_TRUE(AppOpen_Code::isForPermission);
    EXPECT_EQ(AppOpen_Code::_permission, PermissionType::_mic);
    for (Canvas* cv : {c->canvas.get(), c->canvas1.get()}) {
        ASSERT_NE(cv, nullptr);
        EXPECT_EQ(cv->worldCamera(), c->cam.get());
    }
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeSelf());
    EXPECT_FALSE(LevelsManager::instance->bgSource->enabled());
    // A loud voice before the tap changes nothing; the car waits.
    FakeMicrophone::SetLevel(kShout);
    float z0 = z();
    w->Step(2);
    EXPECT_EQ(scale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(c->_colormt->color(), c->_startColor);
    EXPECT_FLOAT_EQ(z(), z0);
    EXPECT_FALSE(c->gamePlay_slider->gameObject()->activeSelf());
    for (auto& t : c->_tyresAnim) EXPECT_FALSE(t->enabled());
}

// Refused: the message and no start; granted, the tap starts the drive.
TEST_F(VoiceCarTest, TapToPlayNeedsTheMicrophonePermission) {
    Open();
    Permissions::Set(Permissions::Microphone, false);
    ASSERT_TRUE(w->TapButton("TapToPlay"));
    EXPECT_FALSE(AppOpen_Code::isForPermission);
    EXPECT_TRUE(c->error->activeInHierarchy());
    EXPECT_FALSE(c->isGameStarted);
    EXPECT_TRUE(c->tapToPlay->activeSelf());
    Permissions::Set(Permissions::Microphone, true);
    Play();
    EXPECT_TRUE(c->isGameStarted);
    EXPECT_FALSE(c->tapToPlay->activeSelf());
    EXPECT_TRUE(c->gamePlay_slider->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(c->gamePlay_slider->maxValue(), kSliderMax);
    EXPECT_TRUE(c->arrow[0]->activeSelf());
    for (size_t i = 1; i < c->arrow.size(); ++i) EXPECT_FALSE(c->arrow[i]->activeSelf());
    for (auto& t : c->_tyresAnim) EXPECT_TRUE(t->enabled());
}

// Talking thins the car, shouting flattens it, and its colour shades with the loudness.
TEST_F(VoiceCarTest, TheVoiceShapesAndShadesTheCar) {
    Open();
    Play();
    FakeMicrophone::SetLevel(kTalk);
    w->Step(1.5f);
    EXPECT_NEAR(scale().x, 1 - 0.25f / 0.3f * 0.7f, 0.03f);
    EXPECT_NEAR(scale().y, 1, 1e-3f);
    EXPECT_NEAR(c->changeValue1, 0.25f / 0.3f * 0.7f, 0.03f);
    FakeMicrophone::SetLevel(1);  // louder than the gauge: held at its top
    w->Step(1.5f);
    // Near the gauge's top (the loudness dips for a frame each time the capture wraps round its clip).
    EXPECT_NEAR(c->gamePlay_slider->value(), kSliderMax, 0.08f);
    EXPECT_LT(scale().y, 0.45f);
    EXPECT_NEAR(scale().x, 1, 0.02f);
    Color col = c->_colormt->color();
    EXPECT_LT(std::abs(col.r - c->_endColor.r), std::abs(col.r - c->_startColor.r) / 4);
    EXPECT_LT(std::abs(col.b - c->_endColor.b), std::abs(col.b - c->_startColor.b) / 4);
    FakeMicrophone::SetLevel(0);
    w->Step(1.5f);
    EXPECT_NEAR(scale().x, 1, 0.02f);
    EXPECT_NEAR(scale().y, 1, 0.02f);
}

// The right voice before each hurdle: carried 6 units through it in 0.7 s each time, on to "Final" and the win.
TEST_F(VoiceCarTest, TheRightShapeAtEveryHurdleReachesTheFinal) {
    Open();
    Play();
    ASSERT_TRUE(DriveRightUntil([&] { return c->hurdleIndex == 1; }, 10));
    EXPECT_FALSE(c->ismoving) << "carried, not driven";
    for (auto& t : c->_tyresAnim) EXPECT_FALSE(t->enabled());
    float z0 = z();
    double t0 = Time::timeAsDouble();
    ASSERT_TRUE(w->RunUntil([&] { return c->ismoving; }, 2));
    EXPECT_NEAR(Time::timeAsDouble() - t0, 0.7, 0.05);
    EXPECT_NEAR(z() - z0, 6, 0.35f) << "z0 is read one eased step into the carry";
    w->Step(0.2f);
    EXPECT_TRUE(c->arrow[1]->activeSelf()) << "the next hurdle's hint once through";
    EXPECT_FALSE(c->arrow[0]->activeSelf());
    ASSERT_TRUE(DriveRightUntil([&] { return GameManager::Instance().IsLevelCompleted; }, 40));
    EXPECT_TRUE(c->finished());
    EXPECT_FALSE(c->crashed());
    EXPECT_EQ(c->hurdleIndex, (int)c->hurdleType.size());
    for (auto& a : c->arrow) EXPECT_FALSE(a->activeSelf()) << "past the last hurdle no hint";
    EXPECT_FALSE(c->ismoving);
    EXPECT_FALSE(c->gamePlay_slider->gameObject()->activeSelf());
    EXPECT_TRUE(c->end_ps->activeSelf());
    EXPECT_FALSE(c->car_transform->GetComponent<Car>()->cambtn->activeSelf());
    EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 3));
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
}

// The wrong shape at a hurdle crashes the car: it stops there and the round is lost.
TEST_F(VoiceCarTest, TheWrongShapeAtAHurdleLosesTheRound) {
    struct C {
        const char* what;
        int hurdle;    // the hurdle met with the wrong voice
        float wrong;   // the voice held for it
    };
    for (C k : {C{"silence at the first gate", 0, 0.f}, C{"flat at the first gate", 0, kShout},
                C{"thin at the first bar", 1, kTalk}}) {
        SCOPED_TRACE(k.what);
        Open();
        Play();
        ASSERT_TRUE(DriveRightUntil([&] { return c->hurdleIndex == k.hurdle && c->ismoving; }, 20));
        FakeMicrophone::SetLevel(k.wrong);
        ASSERT_TRUE(w->RunUntil([&] { return c->crashed(); }, 10));
        EXPECT_EQ(c->hurdleIndex, k.hurdle) << "not through";
        EXPECT_FALSE(Fits(c->hurdleType[k.hurdle], scale()));
        EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
        EXPECT_FALSE(c->ismoving);
        for (auto& a : c->arrow) EXPECT_FALSE(a->activeSelf());
        w->Step(0.5f);
        float zStop = z();
        EXPECT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 4));
        EXPECT_FLOAT_EQ(z(), zStop) << "the car stays at the hurdle";
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    }
}

// Without a microphone the car keeps its normal shape, so the first gate stops it.
TEST_F(VoiceCarTest, WithoutAMicrophoneTheCarStaysNormalAndTheFirstGateStopsIt) {
    Open();
    FakeMicrophone::SetDevices({});
    w->world().ExpectErrors(1);
    w->Start("CarShapeController");
    w->Frame();
    c = CarShapeController::instance.get();
    FakeMicrophone::SetLevel(kTalk);
    Play();
    ASSERT_TRUE(w->RunUntil([&] { return c->crashed(); }, 10));
    EXPECT_EQ(scale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(c->hurdleIndex, 0);
}
