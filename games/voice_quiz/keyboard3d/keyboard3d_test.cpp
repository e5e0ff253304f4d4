// The 3D keyboard through real touches on its keys: typing at the caret with Shift, Caps Lock, Backspace,
// Tab and Enter, several fingers at once, sliding between keys, the pause flag, the models and their
// rewarded unlocks, the lights, and a second visit.
#include "games/voice_quiz/keyboard3d/keyboard3d.h"

#include <gtest/gtest.h>

#include "games/voice_quiz/keyboard3d/register.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/store/prefs.h"
#include "platform/ui/input_field.h"
#include "platform/ui/kit.h"
#include "services/ad_caller.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace keyboard3d;

namespace {

// Drives the toy through simulated touches and checks the text, key states, models and preferences
// that result. KeyRun starts a shell world with the template registered, places the controller,
// and turns a key label into a screen point by projecting that key through the toy's own camera.
// The tests then either tap a key whole or hold and lift numbered fingers separately, running
// frames in between so that the keys can react. Expected strings start with "|" because the field
// holds that bar from the start and typed characters follow it.
struct KeyRun {
    ShellWorld sw{{keyboard3d::register_templates}};
    KeyBoardController* game = nullptr;
    // `before` runs once the world exists but ahead of Place, so preferences set in it are already
    // there when the controller starts.
    explicit KeyRun(std::function<void()> before = {}) {
        if (before) before();
        game = sw.Place<KeyBoardController>("KeyBoardController");
    }
    InputSystem& in() { return sw.world().input(); }
    KeyPress* Key(const std::string& label) {
        // The three models use the same key names, so this lookup relies on the search passing
        // over the models that are switched off.
        for (KeyPress* k : FindObjectsOfType<KeyPress>())
            if (k->gameObject()->name() == "Key_" + label) return k;
        ADD_FAILURE() << "no shown key " << label;
        return nullptr;
    }
    Vector2 At(const std::string& label) {
        KeyPress* k = Key(label);
        if (!k) return {};
        // A key is a box 0.3 high placed by its centre, so adding 0.15 aims at the middle of its
        // top face. The point is worked out anew on each call, because a key's position changes as
        // it sinks.
        Vector3 s = game->cam1->WorldToScreenPoint(k->transform()->position() + Vector3{0, 0.15f, 0});
        return {s.x, s.y};
    }
    void Type(const std::string& label) {
        sw.world().Tap(At(label));
        sw.world().FinishGestures();
    }
    void Down(int finger, const std::string& label) {
        in().FeedPointer(finger, PointerAction::Down, At(label));
        sw.Frames(2);
    }
    void Up(int finger, const std::string& label) {
        in().FeedPointer(finger, PointerAction::Up, At(label));
        sw.Frames(2);
    }
    std::string text() { return game->txt->text(); }
};

}  // namespace

TEST(Keyboard3D, StartsWithTheBarAndTheFreeModel) {
    KeyRun r;
    ASSERT_NE(r.game, nullptr);
    EXPECT_EQ(r.text(), "|");
    EXPECT_EQ(Prefs::GetInt("KeyBoard0"), 1);
    // Child 0 of a model button is its ad badge: hidden on the free model, shown on a locked one.
    EXPECT_FALSE(r.game->selectionBtn[0]->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(r.game->selectionBtn[1]->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(r.game->keyboards[0]->activeSelf());
    EXPECT_FALSE(r.game->keyboards[1]->activeSelf());
    EXPECT_TRUE(AdCaller::_instance->isTimeForNoEnd);
    EXPECT_EQ(EventsManager::gameName, GameName::Keyboard);
    EXPECT_EQ(EventsManager::gameType, GameType::Antistress);
}

TEST(Keyboard3D, TypesAtTheCaretWithShiftCapsTabEnterAndBackspace) {
    KeyRun r;
    r.Type("h");
    r.Type("i");
    EXPECT_EQ(r.text(), "|hi");
    // Shift held by one finger while another types: the shifted letter and symbol, and Shift still held
    // after the letter's finger lifts.
    r.Down(0, "⇧");
    EXPECT_TRUE(r.game->isShiftPressed);
    // Finger 0 stays on Shift throughout, so "a" gives "A" and "1" gives "!", while the later "b"
    // and "1" come out plain.
    r.Down(1, "a");
    r.Up(1, "a");
    EXPECT_TRUE(r.game->isShiftPressed);
    r.Down(1, "1");
    r.Up(1, "1");
    r.Up(0, "⇧");
    EXPECT_FALSE(r.game->isShiftPressed);
    r.Type("b");
    r.Type("1");
    EXPECT_EQ(r.text(), "|hiA!b1");
    // Caps Lock: capitals for letters, digits unchanged; with Shift as well the plain letter.
    r.Type("Caps");
    EXPECT_TRUE(r.game->isCapsPressed);
    EXPECT_TRUE(r.Key("Caps")->onCaps->activeSelf());
    r.Type("c");
    r.Type("2");
    // Caps Lock is still on here. Together with Shift the two cancel for a letter, so "d" is typed
    // small after the "C" and the unchanged "2".
    r.Down(0, "⇧");
    r.Down(1, "d");
    r.Up(1, "d");
    r.Up(0, "⇧");
    r.Type("Caps");
    EXPECT_FALSE(r.Key("Caps")->onCaps->activeSelf());
    EXPECT_EQ(r.text(), "|hiA!b1C2d");
    r.Type("Tab");
    r.Type("⏎");
    r.Type("Space");
    // Tab types six spaces rather than a tab character, Enter a line feed and Space one blank.
    EXPECT_EQ(r.text(), "|hiA!b1C2d      \n ");

    // Backspace takes the character before the caret, wherever the caret is.
    r.game->txt->set_caretPosition(3);
    r.game->txt->set_selectionAnchorPosition(3);
    r.Type("⌫");
    EXPECT_EQ(r.text(), "|hA!b1C2d      \n ");
    EXPECT_EQ(r.game->txt->caretPosition(), 2);
    EXPECT_EQ(r.game->txt->selectionAnchorPosition(), 2);
    r.Type("e");
    EXPECT_EQ(r.text(), "|heA!b1C2d      \n ");
    r.game->txt->set_caretPosition(0);
    r.game->txt->set_selectionAnchorPosition(0);
    r.Type("⌫");
    EXPECT_EQ(r.text(), "|heA!b1C2d      \n ") << "nothing before the caret";
}

TEST(Keyboard3D, ShiftLiftedWhileAnotherFingerHoldsStaysUntilTheLastTouchEnds) {
    KeyRun r;
    r.Down(0, "⇧");
    // Ctrl adds no text, so the final "|z" shows both that nothing else was typed and that Shift
    // had ended.
    r.Down(1, "Ctrl");
    r.Up(0, "⇧");
    EXPECT_TRUE(r.game->isShiftPressed) << "another finger is still down";
    EXPECT_TRUE(r.Key("⇧")->isPressed);
    r.Up(1, "Ctrl");
    EXPECT_FALSE(r.game->isShiftPressed);
    EXPECT_FALSE(r.Key("⇧")->isPressed);
    r.Type("z");
    EXPECT_EQ(r.text(), "|z");
}

TEST(Keyboard3D, SlidingFromKeyToKeyReleasesTheFirstAndPressesTheNext) {
    KeyRun r;
    r.Down(0, "q");
    EXPECT_TRUE(r.Key("q")->isPressed);
    r.in().FeedPointer(0, PointerAction::Move, r.At("w"));
    r.sw.Frames(2);
    EXPECT_FALSE(r.Key("q")->isPressed);
    EXPECT_TRUE(r.Key("w")->isPressed);
    r.Up(0, "w");
    EXPECT_EQ(r.text(), "|qw");
    // A second finger on another key types it and lets the first key go.
    r.Down(0, "x");
    // Finger 0 has not lifted from "x" at this point; the newer touch on "y" is what lets "x" go.
    // Lifting both afterwards adds no further letters.
    r.Down(1, "y");
    EXPECT_FALSE(r.Key("x")->isPressed);
    EXPECT_TRUE(r.Key("y")->isPressed);
    r.Up(1, "y");
    r.Up(0, "x");
    EXPECT_EQ(r.text(), "|qwxy");
}

TEST(Keyboard3D, NoKeyReactsWhileAPanelHoldsTheGame) {
    KeyRun r;
    GameManager::Instance().isUIPanelOn = true;
    r.Type("k");
    EXPECT_EQ(r.text(), "|");
    GameManager::Instance().isUIPanelOn = false;
    r.Type("k");
    EXPECT_EQ(r.text(), "|k");
}

TEST(Keyboard3D, LockedModelsUnlockThroughWhicheverNetworkIsOn) {
    // The preference picks the network: 0 goes through AdsManager and 1 through Admob. In both
    // cases the reward arrives through the same AdsManager callback.
    for (int maxAdStop : {0, 1}) {
        SCOPED_TRACE(maxAdStop);
        KeyRun r([&] { Prefs::SetInt("MaxAdStop", maxAdStop); });
        // Clears what start-up logged, so the check below can be met only by the button's own ad
        // request.
        r.sw.world().ClearLog();
        ASSERT_TRUE(r.sw.TapButton("ModelNeon"));
        EXPECT_TRUE(r.sw.world().Logged(maxAdStop ? "Admob.ShowRewardAd" : "AdsManager.ShowRewardedAd"));
        EXPECT_EQ(EventsManager::Placement, "UnlockItems");
        EXPECT_TRUE(r.game->keyboards[0]->activeSelf()) << "a locked model is not shown";
        ASSERT_TRUE(AdsManager::instance && AdsManager::instance->_rewarded);
        // Calling the stored callback stands in for an ad watched to the end; unlocking and
        // switching models hang on it.
        AdsManager::instance->_rewarded();
        r.sw.Frame();
        EXPECT_EQ(Prefs::GetInt("KeyBoard1"), 1);
        EXPECT_FALSE(r.game->selectionBtn[1]->transform()->GetChild(0)->gameObject()->activeSelf());
        EXPECT_TRUE(r.game->keyboards[1]->activeSelf());
        EXPECT_FALSE(r.game->keyboards[0]->activeSelf());
        // The lit model glows brighter while a key is held.
        auto* model = r.game->keyboards[1]->GetComponent<KeyBoard>();
        ASSERT_FALSE(model->_lights.empty());
        EXPECT_FLOAT_EQ(model->_lights[0]->intensity, 4);
        r.Down(0, "g");
        EXPECT_FLOAT_EQ(model->_lights[0]->intensity, 7);
        r.Up(0, "g");
        // The glow does not drop at once when the key is let go, so half a second passes before
        // the resting intensity of 4 is expected again.
        r.sw.Step(0.5f);
        EXPECT_FLOAT_EQ(model->_lights[0]->intensity, 4);
        EXPECT_EQ(r.text(), "|g");
        ASSERT_TRUE(r.sw.TapButton("ModelClassic"));
        EXPECT_TRUE(r.game->keyboards[0]->activeSelf());
        // Removes the unlock so that the second pass of the loop meets a locked model again.
        Prefs::DeleteKey("KeyBoard1");
    }
}

TEST(Keyboard3D, ASecondVisitTypesIntoItsOwnField) {
    KeyRun r;
    r.Type("a");
    KeyBoardController* first = r.game;
    r.sw.OpenMenu();
    r.sw.Frame();
    EXPECT_EQ(KeyBoardController::instance.get(), nullptr) << "the handle reads none once the toy is left";
    r.sw.Start("KeyBoardController");
    r.sw.Frame();
    // The helpers reach the camera and the text field through r.game, so it has to point at the
    // new controller before anything is typed.
    r.game = FindObjectOfType<KeyBoardController>();
    ASSERT_NE(r.game, nullptr);
    EXPECT_NE(r.game, first);
    EXPECT_EQ(KeyBoardController::instance.get(), r.game);
    r.Type("b");
    EXPECT_EQ(r.text(), "|b");
}

TEST(Keyboard3D, ALockedModelWithNoAdsServiceChangesNothing) {
    KeyRun r;
    ASSERT_TRUE(AdsManager::instance);
    Destroy(AdsManager::instance->gameObject());
    // The destroyed object goes away with the next frame, so the handle is checked after it.
    r.sw.Frame();
    ASSERT_FALSE(AdsManager::instance);
    ASSERT_TRUE(r.sw.TapButton("ModelCandy"));
    EXPECT_TRUE(r.game->keyboards[0]->activeSelf());
    EXPECT_FALSE(r.game->keyboards[2]->activeSelf());
    EXPECT_EQ(Prefs::GetInt("KeyBoard2"), 0);
    EXPECT_TRUE(r.game->selectionBtn[2]->transform()->GetChild(0)->gameObject()->activeSelf());
    r.Type("m");
    EXPECT_EQ(r.text(), "|m") << "the keyboard shown goes on typing";
}
