// Lips stretch through real touches on the handle: the pull and its bounds, the zones as the handle rests,
// the voice after the grab sound, the stretch once per pull, the release, the pause flag, a second finger,
// a missing start picture, and the frame rate and quality given back.
#include "games/voice_quiz/lips_stretch/lips_stretch.h"

#include <gtest/gtest.h>

#include "games/voice_quiz/lips_stretch/register.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace lips_stretch;

namespace {

// Plays the game through fed pointer events: each test builds its own LipsRun, which places the
// template in a ShellWorld, then steps frames and reads the public fields of the controller and
// its handle. Grab records the touched screen point in grab, and PullTo and Let both work from
// that point, so Grab has to come first. Every helper that feeds an event runs two frames after
// it, so the checks see a state that has already reacted.
struct LipsRun {
    ShellWorld sw{{lips_stretch::register_templates}};
    LipsStretchController* game = nullptr;
    DragOnXZ* drag = nullptr;
    Vector2 grab{};
    explicit LipsRun(std::function<void()> before = {}) {
        // Runs before the controller is placed, so settings changed here are the ones the game
        // finds and later has to give back.
        if (before) before();
        game = sw.Place<LipsStretchController>("LipsStretchController");
        drag = game->_drag.get();
    }
    InputSystem& in() { return sw.world().input(); }
    Vector2 HandleOnScreen() {
        // The 0.2 drop matches the centre of the handle's sphere collider in the template, so the
        // touch lands in the middle of the trigger.
        Vector3 s = game->cam->WorldToScreenPoint(drag->transform()->position() + Vector3{0, -0.2f, 0});
        return {s.x, s.y};
    }
    void Grab(int finger = 0) {
        grab = HandleOnScreen();
        in().FeedPointer(finger, PointerAction::Down, grab);
        sw.Frames(2);
    }
    // Moves the holding finger so the handle goes dx, dy from where it was grabbed.
    void PullTo(float dx, float dy, int finger = 0) {
        // The offset counts from the grab point, not from the last pull: PullTo(0, -1) followed by
        // PullTo(0, -2) ends 2 units down, not 3. The path goes through world space because the
        // camera is perspective and a world distance has no fixed size in pixels.
        Vector3 w = drag->ScreenToWorld(grab.x, grab.y, drag->mZCoord) + Vector3{dx, dy, 0};
        Vector3 s = game->cam->WorldToScreenPoint(w);
        in().FeedPointer(finger, PointerAction::Move, {s.x, s.y});
        sw.Frames(2);
    }
    void Let(int finger = 0) {
        in().FeedPointer(finger, PointerAction::Up, grab);
        sw.Frames(2);
    }
    float y() { return drag->transform()->position().y; }
};

}  // namespace

TEST(LipsStretch, StartsEndlessAtSixtyFramesAndQualityOneAndGivesThemBack) {
    LipsRun r([] {
        // 30 and 3 differ from the game's own 60 and 1, so the last two checks can tell restored
        // values from ones left behind.
        Application::set_targetFrameRate(30);
        QualitySettings::SetQualityLevel(3);
    });
    ASSERT_NE(r.game, nullptr);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(AdCaller::_instance->isTimeForNoEnd);
    EXPECT_EQ(EventsManager::gameName, GameName::Lips_Stretch);
    r.sw.OpenMenu();
    r.sw.Frame();
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

TEST(LipsStretch, ATouchBesideTheHandleDoesNothing) {
    LipsRun r;
    r.sw.Tap({100, 1500});
    // The log line shows that the press was handled, so the idle handle is not just the result of
    // a lost touch.
    EXPECT_TRUE(r.sw.world().Logged("HITTED"));
    EXPECT_FALSE(r.drag->isDragging);
    EXPECT_EQ(r.drag->activeTouchId, -1);
}

TEST(LipsStretch, PullingStaysInBoundsStretchesOnceAndSpringsBack) {
    LipsRun r;
    r.Grab();
    ASSERT_TRUE(r.drag->isDragging);
    EXPECT_TRUE(r.game->isdragging);
    EXPECT_TRUE(r.game->start_audiosource->isPlaying()) << "the grab sound";
    EXPECT_FALSE(r.game->tutorial->activeSelf());
    // Asks for far more than the handle allows, so the result is the bound itself. The sideways
    // bounds are not symmetric: 0.52 to the right, 0.47 to the left.
    r.PullTo(3, -9);
    EXPECT_FLOAT_EQ(r.y(), -3.94f);
    EXPECT_FLOAT_EQ(r.drag->transform()->position().x, 0.52f);
    r.PullTo(-3, -9);
    EXPECT_FLOAT_EQ(r.drag->transform()->position().x, -0.47f);
    // At the lowest point the volume has risen from its initial 0.3 to 1, and f1, which starts at
    // 1.1, has dropped by 1.845 to -0.745.
    EXPECT_NEAR(r.drag->vol, 1.f, 1e-4);
    EXPECT_NEAR(r.drag->f, 0.025f, 1e-5);
    EXPECT_NEAR(r.drag->f1, -0.745f, 1e-4);
    EXPECT_TRUE(r.drag->slider->activeSelf());
    // A second finger cannot take the handle.
    r.in().FeedPointer(1, PointerAction::Down, {540, 300});
    r.sw.Frames(2);
    r.in().FeedPointer(1, PointerAction::Up, {540, 300});
    r.sw.Frames(2);
    EXPECT_EQ(r.drag->activeTouchId, 0);
    // The lip parts stretch 0.75 s after the slider shows, once in the pull.
    r.sw.Step(0.8f);
    EXPECT_TRUE(r.drag->ispause1);
    r.sw.Step(2.5f);
    // The parts rest at local y 0.75, so reaching -2.918 means each has moved about 3.67 units
    // down.
    for (auto& l : r.drag->lip) EXPECT_NEAR(l.deform_transform->localPosition().y, -2.918f, 0.1f);
    EXPECT_TRUE(r.drag->lip[0].animator->enabled());
    EXPECT_TRUE(r.game->current_source && r.game->current_source->isPlaying()) << "a voice sings";

    r.Let();
    EXPECT_FALSE(r.drag->isDragging);
    EXPECT_FALSE(r.drag->slider->activeSelf());
    EXPECT_TRUE(r.game->end_audiosource->isPlaying()) << "the release sound";
    for (auto& s : r.game->current_audiosource) EXPECT_FALSE(s->isPlaying());
    // Just over the one second of the glide; the parts must then equal their saved positions
    // exactly, not nearly.
    r.sw.Step(1.05f);
    EXPECT_NEAR(r.y(), 0.f, 1e-3) << "the handle glides home in a second";
    EXPECT_EQ(r.drag->f, 0.f);
    for (auto& l : r.drag->lip) EXPECT_EQ(l.deform_transform->localPosition(), l.savedPos);
    EXPECT_FALSE(r.game->tutorial->activeSelf());
    r.sw.Step(1.05f);
    EXPECT_TRUE(r.game->tutorial->activeSelf()) << "the hint comes back a second later";
}

TEST(LipsStretch, TheZoneChangesOnlyAfterTheHandleRestsInIt) {
    LipsRun r;
    r.Grab();
    r.sw.Step(0.5f);
    // Keep moving through the zones: no change while moving.
    for (int k = 1; k <= 12; ++k) r.PullTo(0, -0.25f * k);
    EXPECT_EQ(r.drag->previousSound.get(), r.drag->currentSound[0].get());
    // The zone is read from the handle instead of being written in, so the checks below follow
    // wherever the pull ended.
    const int zone = r.drag->_index;
    ASSERT_GT(zone, 0);
    EXPECT_TRUE(r.drag->pos_img[(size_t)zone]->gameObject()->activeSelf());
    // At rest for 0.3 s the voice and the picture change.
    r.sw.Step(0.35f);
    // Accepts a picture change that is still running or one that has already finished; the 0.6 s
    // step below then lets it end and ispause clear.
    ASSERT_TRUE(r.drag->ispause || r.drag->previousSound == r.drag->currentSound[(size_t)zone]);
    ASSERT_TRUE(r.game->current_source);
    EXPECT_EQ(r.game->current_source->clipPtr(), r.game->clip[(size_t)zone]);
    r.sw.Step(0.6f);
    EXPECT_EQ(r.drag->previousSound.get(), r.drag->currentSound[(size_t)zone].get());
    EXPECT_TRUE(r.drag->currentSound[(size_t)zone]->gameObject()->activeSelf());
    EXPECT_FALSE(r.drag->currentSound[0]->gameObject()->activeSelf());
    EXPECT_FALSE(r.drag->ispause);
    r.sw.Step(0.5f);
    EXPECT_FALSE(r.drag->pos_img[0]->gameObject()->activeSelf()) << "only the zone's marker stays";
}

TEST(LipsStretch, WithoutAPictureShownAtStartTheZoneStillChanges) {
    LipsRun r;
    // Drops the picture the template sets, so the first zone change has no earlier one to replace.
    r.drag->previousSound = nullptr;
    r.Grab();
    r.sw.Step(0.5f);
    EXPECT_EQ(r.drag->previousSound.get(), r.drag->currentSound[0].get()) << "the rest zone's picture comes";
    r.PullTo(0, -2.5f);
    // Covers both the 0.3 s of rest and the change of picture that follows it.
    r.sw.Step(0.9f);
    const int zone = r.drag->_index;
    ASSERT_GT(zone, 0);
    EXPECT_EQ(r.drag->previousSound.get(), r.drag->currentSound[(size_t)zone].get());
    EXPECT_TRUE(r.drag->currentSound[(size_t)zone]->gameObject()->activeSelf());
    ASSERT_TRUE(r.game->current_source);
    EXPECT_EQ(r.game->current_source->clipPtr(), r.game->clip[(size_t)zone]);
}

TEST(LipsStretch, ReleasingBeforeTheGrabSoundEndsPlaysNoVoice) {
    LipsRun r;
    r.Grab();
    r.sw.Step(0.2f);
    r.Let();
    // Leaves time for a late voice to start, so one still waiting behind the grab sound would be
    // caught here.
    r.sw.Step(0.5f);
    for (auto& s : r.game->current_audiosource) EXPECT_FALSE(s->isPlaying());
}

TEST(LipsStretch, APanelReleasesTheHandleAtOnce) {
    LipsRun r;
    r.Grab();
    r.PullTo(0, -2);
    ASSERT_TRUE(r.drag->isDragging);
    // The finger is still down and no Up event has been fed, so the flag alone must end the drag
    // within one frame.
    GameManager::Instance().isUIPanelOn = true;
    r.sw.Frame();
    EXPECT_FALSE(r.drag->isDragging);
    EXPECT_EQ(r.drag->activeTouchId, -1);
    GameManager::Instance().isUIPanelOn = false;
    r.Let();
}
