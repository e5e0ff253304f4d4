// The singing choir through real drags: a voice starts on the next tick in step with the others, a second
// drop replaces a voice, a drop outside changes nothing, the panels and their controls, rewarded voices.
#include "games/voice_quiz/singing_choir/singing_choir.h"

#include <gtest/gtest.h>

#include "games/voice_quiz/singing_choir/register.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/music_voices.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace singing_choir;

namespace {

// Plays the choir with pointer drags and taps in a simulated world, then reads the state they
// leave behind. Each test makes its own ChoirRun, which registers and places the template and
// gathers its voice buttons. Voice and Singer turn indices into screen points, DragVoice joins the
// two, and Source reaches the audio of one voice on one singer. Sound starts on the controller's
// tick, so a check for a playing voice has to come after NextTick. Singers and voices count from 0
// here, while the panel button names count from 1.
struct ChoirRun {
    ShellWorld sw{{singing_choir::register_templates}};
    SingingGameController* game = nullptr;
    std::vector<SelectionBtn*> buttons;
    explicit ChoirRun(std::function<void()> before = {}) {
        // Runs after the world exists but before the template is placed, so a preference written
        // here is already stored when the buttons start up.
        if (before) before();
        game = sw.Place<SingingGameController>("SingingGameController");
        for (SelectionBtn* b : FindObjectsOfType<SelectionBtn>()) buttons.push_back(b);
        // The search order carries no meaning, so the list is sorted: afterwards buttons[v]
        // belongs to MusicVoices()[v], and the tests use one number for both.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->index < b->index; });
    }
    Character* ch(int i) { return game->_character.at((size_t)i).get(); }
    Vector2 Voice(int v) {
        Vector2 p;
        EXPECT_TRUE(kit::FindButtonCentre(std::string("Voice") + MusicVoices().at((size_t)v).name, p)) << v;
        return p;
    }
    Vector2 Singer(int i) {
        return ShellWorld::ScreenOf(ch(i)->transform()->position() + Vector3{0, 0.3f, 0});
    }
    void DragVoice(int v, Vector2 to) { sw.Drag(Voice(v), to, 0.4f); }
    AudioSource* Source(int i, int v) {
        return ch(i)->musicBodies.at((size_t)v)->GetComponent<Body>()->audioSource.get();
    }
    // Runs to just after the next tick.
    void NextTick() {
        // The controller's index rises with the tick, so waiting for it to pass the value read
        // here ends just after one. A timeout fails the test but returns only from this helper.
        const int at = game->index;
        ASSERT_TRUE(sw.RunUntil([&] { return game->index > at; }, 5));
    }
};

}  // namespace

TEST(SingingChoir, StartsAsAnEndlessToyWithFreeVoicesStored) {
    ChoirRun r;
    ASSERT_NE(r.game, nullptr);
    EXPECT_TRUE(AdCaller::_instance->isTimeForNoEnd);
    EXPECT_TRUE(AdCaller::_instance->isRequireInthisLevel);
    EXPECT_EQ(Camera::main()->orthographicSize, r.game->Fov);
    EXPECT_EQ(EventsManager::gameName, GameName::Singing_Choir);
    ASSERT_EQ(r.buttons.size(), MusicVoices().size());
    for (SelectionBtn* b : r.buttons) {
        // Free voices must be stored as 1 and rewarded ones read as 0; the badge, the button's
        // second child, must show just for the rewarded ones.
        const bool free = !MusicVoices()[(size_t)b->index].isRewarded;
        EXPECT_EQ(Prefs::GetInt("LvlMusic" + std::to_string(b->index)), free ? 1 : 0) << b->index;
        EXPECT_EQ(b->transform()->GetChild(1)->gameObject()->activeSelf(), !free) << "badge of " << b->index;
    }
    EXPECT_NEAR(r.game->TickSeconds(), AudioClips::kLoopSeconds, 1e-4);
}

TEST(SingingChoir, ADroppedVoiceStartsOnTheNextTickInStepWithTheOthers) {
    ChoirRun r;
    r.DragVoice(0, r.Singer(0));
    ASSERT_TRUE(r.buttons[0]->isplaced);
    EXPECT_TRUE(r.ch(0)->isCharacterActive);
    EXPECT_TRUE(r.ch(0)->musicBodies[0]->activeSelf());
    EXPECT_FALSE(r.ch(0)->defaultBody->activeSelf());
    EXPECT_TRUE(r.buttons[0]->lockImg->activeSelf());
    EXPECT_FALSE(r.Source(0, 0)->isPlaying()) << "a voice waits for the tick";
    r.NextTick();
    EXPECT_TRUE(r.Source(0, 0)->isPlaying());

    // Two voices placed between the same two ticks start together, at the place the first voice has reached.
    r.sw.Step(1.1f);
    // Both drags have to finish inside one tick period. If a tick fell between them, the first
    // voice would already be playing and the silence checks would fail.
    r.DragVoice(1, r.Singer(1));
    r.DragVoice(3, r.Singer(3));
    EXPECT_FALSE(r.Source(1, 1)->isPlaying());
    EXPECT_FALSE(r.Source(3, 3)->isPlaying());
    r.NextTick();
    ASSERT_TRUE(r.Source(1, 1)->isPlaying());
    ASSERT_TRUE(r.Source(3, 3)->isPlaying());
    // Positions are compared to the exact sample, so even a small lag shows: at 44.1 kHz and 60
    // frames a second, starting one frame late would be 735 samples.
    EXPECT_EQ(r.Source(1, 1)->timeSamples(), r.Source(0, 0)->timeSamples());
    EXPECT_EQ(r.Source(3, 3)->timeSamples(), r.Source(0, 0)->timeSamples());
    // Many ticks later they are still together: a looping voice is never restarted.
    for (int k = 0; k < 3; ++k) r.NextTick();
    EXPECT_EQ(r.Source(1, 1)->timeSamples(), r.Source(0, 0)->timeSamples());
    // Three, though there are four singers: the plain one has a body too, but it isn't counted.
    EXPECT_EQ(r.game->_bodies.size(), 3u);
}

TEST(SingingChoir, ASecondDropReplacesTheVoiceAndFreesTheFirstButton) {
    ChoirRun r;
    r.DragVoice(0, r.Singer(1));
    r.NextTick();
    ASSERT_TRUE(r.Source(1, 0)->isPlaying());
    // The singer now wears a costume, so this drop is found through the costume's trigger and not
    // the plain body's.
    r.DragVoice(2, r.Singer(1));
    EXPECT_TRUE(r.ch(1)->musicBodies[2]->activeSelf());
    EXPECT_FALSE(r.ch(1)->musicBodies[0]->activeSelf());
    EXPECT_FALSE(r.Source(1, 0)->isPlaying()) << "the replaced voice stops with its body";
    EXPECT_FALSE(r.buttons[0]->isplaced);
    EXPECT_FALSE(r.buttons[0]->lockImg->activeSelf());
    EXPECT_EQ(r.ch(1)->saveBtn.get(), r.buttons[2]);
    // The freed button drags again.
    r.DragVoice(0, r.Singer(2));
    EXPECT_TRUE(r.buttons[0]->isplaced);
    EXPECT_EQ(r.buttons[0]->CurrentCh.get(), r.ch(2));
    EXPECT_EQ(r.game->_bodies.size(), 2u);
}

// The drop point at y 6.5 lies far above the singers' touch boxes, whose top is 0.6 + 2 = 2.6.
// Only a singer remembered from the drag before could wrongly take the voice.
TEST(SingingChoir, ADropOutsideAfterADropOnASingerChangesNothing) {
    ChoirRun r;
    r.DragVoice(0, r.Singer(0));
    ASSERT_TRUE(r.buttons[0]->isplaced);
    // Next drag ends on the empty stage above the choir: the last drop's singer must not take it.
    r.DragVoice(1, ShellWorld::ScreenOf({0, 6.5f, 0}));
    EXPECT_FALSE(r.buttons[1]->isplaced);
    EXPECT_TRUE(r.buttons[1]->btnImg->gameObject()->activeSelf()) << "the picture comes back";
    EXPECT_FALSE(r.buttons[1]->lockImg->activeSelf());
    EXPECT_TRUE(r.ch(0)->musicBodies[0]->activeSelf());
    EXPECT_FALSE(r.ch(0)->musicBodies[1]->activeSelf());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(r.ch(i)->isCharacterActive) << i;
    EXPECT_FALSE(r.buttons[1]->_selectedCh->spriteRenderer->enabled());
}

TEST(SingingChoir, TappingAPlacedVoiceTakesItOff) {
    ChoirRun r;
    r.DragVoice(4, r.Singer(2));
    r.NextTick();
    // A press and release on the placed button, with no singer involved, must undo the placement
    // on both sides, button and character.
    r.sw.Tap(r.Voice(4));
    EXPECT_FALSE(r.buttons[4]->isplaced);
    EXPECT_FALSE(r.ch(2)->isCharacterActive);
    EXPECT_TRUE(r.ch(2)->defaultBody->activeSelf());
    EXPECT_FALSE(r.Source(2, 4)->isPlaying());
    EXPECT_TRUE(r.game->_bodies.empty());
}

TEST(SingingChoir, EveryPanelControlIsFingerSizedAndClearOfTheNextPanels) {
    ChoirRun r;
    std::vector<std::string> names;
    // Four different voices go on four singers so that all the panels are open together; the loop
    // gathers twelve names, Mute1 to TakeOff4.
    for (int i = 0; i < 4; ++i) {
        r.DragVoice(i, r.Singer(i));
        for (const char* n : {"Mute", "Music", "TakeOff"}) names.push_back(n + std::to_string(i + 1));
    }
    r.sw.Step(0.3f);
    EXPECT_EQ(ShellWorld::UnfitButtons(names), "");
}

TEST(SingingChoir, PanelsComeWithABackgroundTapAndTheirControlsMuteAndTakeOff) {
    ChoirRun r;
    r.DragVoice(0, r.Singer(0));
    r.DragVoice(1, r.Singer(1));
    r.sw.Step(0.3f);
    EXPECT_TRUE(r.ch(0)->_panel->activeSelf()) << "a placement brings the panel up";
    // Placing the voices has already opened both panels, so they are hidden by hand; otherwise the
    // tap below would prove nothing.
    r.ch(0)->_panel->SetActive(false);
    r.ch(1)->_panel->SetActive(false);
    r.sw.Tap(ShellWorld::ScreenOf({0, 6.5f, 0}));
    EXPECT_TRUE(r.ch(0)->_panel->activeSelf());
    EXPECT_TRUE(r.ch(1)->_panel->activeSelf());
    EXPECT_FALSE(r.ch(2)->_panel->activeSelf()) << "a plain character has no panel";
    r.NextTick();

    // Singer 1 mutes itself, then singer 0's music control flips every other singer: 1 is unmuted by it.
    ASSERT_TRUE(r.sw.TapButton("Mute2"));
    EXPECT_TRUE(r.ch(1)->isSoundOn);
    EXPECT_FALSE(r.Source(1, 1)->isPlaying());
    ASSERT_TRUE(r.sw.TapButton("Music1"));
    EXPECT_TRUE(r.ch(0)->isMusicOn);
    EXPECT_FALSE(r.ch(1)->isSoundOn);
    ASSERT_TRUE(r.sw.TapButton("Music1"));
    EXPECT_TRUE(r.ch(1)->isSoundOn) << "engaging twice flips back";
    // Unmuted voices start again on the tick.
    ASSERT_TRUE(r.sw.TapButton("Mute2"));
    EXPECT_FALSE(r.Source(1, 1)->isPlaying());
    r.NextTick();
    EXPECT_TRUE(r.Source(1, 1)->isPlaying());
    EXPECT_EQ(r.Source(1, 1)->timeSamples(), r.Source(0, 0)->timeSamples());

    ASSERT_TRUE(r.sw.TapButton("TakeOff1"));
    EXPECT_FALSE(r.ch(0)->isCharacterActive);
    EXPECT_FALSE(r.ch(0)->_panel->activeSelf());
    EXPECT_TRUE(r.ch(0)->defaultBody->activeSelf());
    EXPECT_FALSE(r.buttons[0]->isplaced);
    EXPECT_FALSE(r.buttons[0]->lockImg->activeSelf());
}

TEST(SingingChoir, ARewardedVoiceUnlocksThroughWhicheverNetworkIsOn) {
    const int v = 5;
    ASSERT_TRUE(MusicVoices()[v].isRewarded);
    for (int maxAdStop : {0, 1}) {
        SCOPED_TRACE(maxAdStop);
        ChoirRun r([&] { Prefs::SetInt("MaxAdStop", maxAdStop); });
        GameObject* badge = r.buttons[v]->transform()->GetChild(1)->gameObject();
        ASSERT_TRUE(badge->activeSelf());
        r.sw.world().ClearLog();
        // A drag of a locked voice only asks for the ad.
        r.DragVoice(v, r.Singer(0));
        EXPECT_FALSE(r.buttons[v]->isplaced);
        EXPECT_FALSE(r.ch(0)->isCharacterActive);
        EXPECT_EQ(EventsManager::Placement, "UnlockItems");
        EXPECT_TRUE(r.sw.world().Logged(maxAdStop ? "Admob.ShowRewardAd" : "AdsManager.ShowRewardedAd"));
        ASSERT_TRUE(AdsManager::instance && AdsManager::instance->_rewarded);
        // Calls the stored reward callback by hand, as if the ad had been watched to its end.
        AdsManager::instance->_rewarded();
        EXPECT_EQ(Prefs::GetInt("LvlMusic5"), 1);
        EXPECT_FALSE(badge->activeSelf());
        EXPECT_FALSE(r.buttons[v]->isplaced) << "the reward places nothing";
        r.DragVoice(v, r.Singer(0));
        EXPECT_TRUE(r.buttons[v]->isplaced);
        // Clears the stored unlock so that the next pass begins with a locked voice, which its
        // badge check needs.
        Prefs::DeleteKey("LvlMusic5");
    }
}

TEST(SingingChoir, AVoiceStoredAsUnlockedShowsNoBadge) {
    // Voice 6 is unlocked before the buttons start, while voice 7 stays locked as the contrast:
    // the badge follows each voice's own key.
    ChoirRun r([] { SetMusicVoiceUnlocked(6, true); });
    EXPECT_FALSE(r.buttons[6]->transform()->GetChild(1)->gameObject()->activeSelf());
    EXPECT_TRUE(r.buttons[7]->transform()->GetChild(1)->gameObject()->activeSelf());
    r.DragVoice(6, r.Singer(3));
    EXPECT_TRUE(r.buttons[6]->isplaced);
}
