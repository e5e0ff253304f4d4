// Road crossing through the hold buttons: the walk to the goal and the stored layout, a car hit and its fail,
// hits that come too late, the train's track end, the lanes' car supply and the music switch.
#include "games/action/road_cross/road_cross.h"

#include <gtest/gtest.h>

#include "games/action/road_cross/register.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/store/prefs.h"
#include "platform/ui/kit.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Preferences are written before the template is placed, because the controller picks its layout
// from the stored index as it comes up. Writing them after Place would leave the first layout
// choice to whatever was stored earlier.
struct CrossRun {
    ShellWorld sw{{road_cross::register_templates}};
    CrossChickenGameController* game = nullptr;
    Chicken* chicken = nullptr;
    explicit CrossRun(int layout = 0, std::function<void()> before = {}) {
        Prefs::SetInt("LVLNO_CROSS", layout);
        if (before) before();
        game = sw.Place<CrossChickenGameController>("CrossChickenGameController");
        sw.Frames(2);
        chicken = game ? game->_chicken.get() : nullptr;
    }
    Vector2 Centre(const std::string& button) {
        Vector2 p;
        EXPECT_TRUE(kit::FindButtonCentre(button, p)) << button;
        return p;
    }
    void Hold(const std::string& button, float seconds, int finger = 0) {
        sw.world().Hold(Centre(button), seconds, finger);
    }
    float x() const { return chicken->transform()->position().x; }
    bool InState(const char* s) const { return chicken->_anim->GetCurrentAnimatorStateInfo(0).IsName(s); }
    // Every car, the train and the hammer out of the way, for a walk that only the test decides.
    void ClearHazards(bool train = true) {
        // Hidden cars no longer drive, so none leaves its lane and no replacement is brought in
        // during the walk.
        for (Vehicle* v : FindObjectsOfType<Vehicle>()) v->gameObject()->SetActive(false);
        if (train)
            for (Train* t : FindObjectsOfType<Train>()) t->gameObject()->SetActive(false);
        // The hammer hangs under its layout, and hiding the pivot hides the head with its trigger
        // as well. Layouts without a hammer simply have no match.
        for (Transform* t : game->lvls.at(game->lvlNo)->transform()->children())
            if (t->gameObject()->name() == "HammerPivot") t->gameObject()->SetActive(false);
    }
    // One car driving at the chicken from 3 units away along its lane.
    Vehicle* CarAtChicken() {
        // A car of the layout on show or of the pool, not one of a hidden layout.
        Vehicle* car = nullptr;
        // Passing true includes inactive objects, so a pooled car that is waiting can be chosen
        // too. The last match wins; which look it has does not matter.
        for (Vehicle* v : FindObjectsOfType<Vehicle>(true)) {
            Transform* p = v->transform()->parent();
            if (!p || p->gameObject()->activeInHierarchy()) car = v;
        }
        EXPECT_TRUE(car);
        // This comes after the choice and before the car is switched on again; clearing later
        // would hide the chosen car too.
        ClearHazards();
        car->gameObject()->SetActive(true);
        Vector3 at = chicken->transform()->position();
        // The car starts on the chicken's +z side and is turned to face -z, since a car's front is
        // its own +z. With a 1.7 long car and the 0.6 deep chicken, the colliders begin 3 - 0.85 -
        // 0.3 = 1.85 apart.
        car->transform()->set_position({at.x, 0, at.z + 3});
        car->transform()->set_rotation(Quaternion::LookRotation({0, 0, -1}));
        car->speed = 5;
        car->ismove = true;
        return car;
    }
};

}  // namespace

TEST(RoadCross, TheWalkButtonCarriesTheChickenHomeAndTheStoredLayoutAdvances) {
    struct Case {
        int layout, next;
    };
    // The last case shows the wrap: after index 2 of three layouts the stored value returns to 0.
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        SCOPED_TRACE(c.layout);
        CrossRun r(c.layout);
        ASSERT_TRUE(r.chicken);
        for (int i = 0; i < (int)r.game->lvls.size(); ++i) EXPECT_EQ(r.game->lvls[i]->activeSelf(), i == c.layout);
        r.ClearHazards();
        // The hold outlasts the walk, so the finger is still down on arrival; the standstill check
        // further on depends on that.
        r.Hold("WalkBtn", 9);
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.chicken->icomplete; }, 9));
        // icomplete is set by either ending, while isLvlEnd marks the loss alone.
        EXPECT_FALSE(r.game->isLvlEnd);
        // The next layout is stored on arrival, before the win panel opens.
        EXPECT_EQ(Prefs::GetInt("LVLNO_CROSS"), c.next);
        EXPECT_FALSE(r.game->gameplay->activeSelf());
        for (auto& fx : FindObjectOfType<End>()->confetti) {
            EXPECT_TRUE(fx->activeSelf());
        }
        r.sw.Frames(8);
        EXPECT_TRUE(r.InState("Happy"));
        EXPECT_EQ(r.chicken->child_trasform->localRotation(), Quaternion::identity());
        // It moves no more, though the finger is still down.
        float home = r.x();
        r.sw.Step(0.5f);
        EXPECT_FLOAT_EQ(r.x(), home);
        EXPECT_NE(r.sw.panel(), "win");
        // The panel follows the celebration with a delay, so it must be absent half a second after
        // arrival and appear within the next three seconds.
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 3));
    }
}

TEST(RoadCross, BothButtonsHoldTheChickenStillAndReleasingOneWalksTheOtherWay) {
    CrossRun r;
    r.ClearHazards();
    float x0 = r.x();
    // Separate finger ids keep the two presses apart. Both are down for the first second, and
    // their directions cancel.
    r.Hold("WalkBtn", 1.0f, 0);
    r.Hold("BackBtn", 2.0f, 1);
    r.sw.Step(0.8f);
    EXPECT_NEAR(r.x(), x0, 0.05f);
    EXPECT_TRUE(r.InState("Idle"));
    // The walk button goes up at 1 s: the back button alone walks the chicken back.
    r.sw.Step(0.8f);
    // The check falls at 1.6 s, after 0.6 s of walking back alone.
    EXPECT_LT(r.x(), x0 - 0.6f);
    EXPECT_TRUE(r.InState("Walk"));
    // A turn of 270 degrees about y points the model's +z front along -x, the way back.
    EXPECT_FLOAT_EQ(r.chicken->child_trasform->localEulerAngles().y, 270);
    r.sw.world().FinishGestures();
    r.sw.Frames(2);
    EXPECT_EQ(r.chicken->moveDirection, 0);
    // The walk never leaves its range.
    r.chicken->transform()->set_position({Chicken::kMinX + 0.5f, 0, 0});
    // From -33.6 only 0.5 units remain, less than a second of walking covers, so x must stop
    // exactly at kMinX.
    r.Hold("BackBtn", 1.0f);
    r.sw.world().FinishGestures();
    EXPECT_FLOAT_EQ(r.x(), Chicken::kMinX);
}

TEST(RoadCross, ACarHitFailsOneAndAHalfSecondsLaterAndStopsTheTraffic) {
    CrossRun r(1);
    r.Hold("WalkBtn", 0.5f);
    r.sw.world().FinishGestures();
    r.CarAtChicken();
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->isLvlEnd; }, 2));
    EXPECT_TRUE(r.chicken->icomplete);
    EXPECT_FALSE(r.game->gameplay->activeSelf());
    r.sw.Frames(3);
    EXPECT_TRUE(r.InState("Dead"));
    for (Vehicle* v : FindObjectsOfType<Vehicle>()) EXPECT_FALSE(v->ismove);
    // Knocked aside, it lies still.
    r.sw.Step(0.3f);
    float at = r.x();
    // Together with the 0.3 s step and three frames this is a little over 1.3 s after the hit, so
    // the fail must still be pending. The 0.25 s step below carries it past 1.5 s.
    r.sw.Step(1.0f);
    EXPECT_FLOAT_EQ(r.x(), at);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    r.sw.Step(0.25f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 3));
    // A loss leaves the stored index alone, so the same layout comes up again.
    EXPECT_EQ(Prefs::GetInt("LVLNO_CROSS"), 1);
}

TEST(RoadCross, ACarReachingTheChickenAtHomeDoesNotTurnTheWinIntoAFail) {
    CrossRun r;
    r.ClearHazards();
    r.Hold("WalkBtn", 8);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.chicken->icomplete; }, 9));
    // The car is sent in while the win ending is still running, the window in which a late hit
    // could start a second ending.
    r.CarAtChicken();
    r.sw.Step(1.0f);
    EXPECT_FALSE(r.game->isLvlEnd);
    EXPECT_FALSE(r.InState("Dead"));
    // Waiting for whichever panel comes first, not for "win", lets the next line catch a fail
    // panel that opened instead.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() != "none"; }, 4));
    EXPECT_EQ(r.sw.panel(), "win");
    EXPECT_EQ(Prefs::GetInt("LVLNO_CROSS"), 1);
}

TEST(RoadCross, TheTrainsTrackEndIsNotTheGoalButTheTrainIsAHazard) {
    CrossRun r(1);
    Train* train = FindObjectOfType<Train>();
    ASSERT_TRUE(train);
    Transform* trackEnd = nullptr;
    for (Transform* t : r.game->lvls.at(1)->transform()->children())
        if (t->gameObject()->name() == "TrackEnd") trackEnd = t;
    ASSERT_TRUE(trackEnd);
    r.ClearHazards(false);
    // The track end carries the same END_POINT tag as the goal, so the tag alone must not finish
    // the walk. Its centre is 0.5 above the ground, hence the subtraction.
    r.chicken->transform()->set_position(trackEnd->position() - Vector3{0, 0.5f, 0});
    r.sw.Step(0.3f);
    EXPECT_FALSE(r.chicken->icomplete);
    EXPECT_EQ(Prefs::GetInt("LVLNO_CROSS"), 1);
    // Back on the path, the train's run finds it.
    r.chicken->transform()->set_position({0, 0, 0});
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->isLvlEnd; }, 12));
    // The train runs on after the hit.
    float z = train->transform()->position().z;
    r.sw.Step(0.2f);
    EXPECT_GT(train->transform()->position().z, z);
}

TEST(RoadCross, EachLaneKeepsItsCarsAsTheyLeave) {
    CrossRun r;
    auto moving = [] {
        int n = 0;
        for (Vehicle* v : FindObjectsOfType<Vehicle>()) n += v->ismove ? 1 : 0;
        return n;
    };
    int before = moving();
    // Four lanes with two cars each in layout 0.
    EXPECT_EQ(before, 8);
    r.sw.Step(8);  // every starting car has left by now
    EXPECT_EQ(moving(), before);
    int pooled = 0;
    // Starting cars are children of their layout, so a moving car without a parent must have come
    // from the pool.
    for (Vehicle* v : FindObjectsOfType<Vehicle>())
        if (v->ismove && v->_spawnVehicle && v->gameObject()->transform()->parent() == nullptr) ++pooled;
    EXPECT_GT(pooled, 0);
}

TEST(RoadCross, MusicPlaysOnlyWithTheShellsMusicOnAndTheCandyMergeSwitchOff) {
    struct Case {
        int music, sound;
        bool on;
    };
    // "Sound" works the other way round from "MUSIC": 0 lets the music play and 1 silences it.
    for (Case c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        SCOPED_TRACE(c.music * 10 + c.sound);
        CrossRun r(0, [&] {
            Prefs::SetInt("MUSIC", c.music);
            Prefs::SetInt("Sound", c.sound);
        });
        EXPECT_EQ(r.game->_bgMusic->gameObject()->activeSelf(), c.on);
    }
}

TEST(RoadCross, TheCameraButtonShowsAndHidesTheLiveCameraWindow) {
    CrossRun r;
    ASSERT_FALSE(r.game->_camFace->activeSelf());
    ASSERT_TRUE(r.sw.TapButton("CameraBtn"));
    EXPECT_TRUE(r.game->_camFace->activeSelf());
    // The wait lets the toggle's busy lock from the first tap run out before the second tap.
    r.sw.Step(3.5f);
    ASSERT_TRUE(r.sw.TapButton("CameraBtn"));
    EXPECT_FALSE(r.game->_camFace->activeSelf());
}

TEST(RoadCross, AStoredLayoutOutsideTheListPlaysTheFirst) {
    // Only 0 to 2 are valid here; 7 must fall back to 0 in lvlNo as well as in what is shown.
    CrossRun r(7);
    EXPECT_TRUE(r.game->lvls.at(0)->activeSelf());
    EXPECT_FALSE(r.game->lvls.at(1)->activeSelf());
    EXPECT_EQ(r.game->lvlNo, 0);
}
