// The blob opera through real drags: voices joining in step, replacing, dropping outside, taking off, the
// loop tick and lead slot, mute and solo, rewarded voices and the voice keys shared with the singing choir,
// the quality level given back; the spring bone on its own.
#include "games/voice_quiz/blob_opera/blob_opera.h"

#include <gtest/gtest.h>

#include "games/voice_quiz/blob_opera/register.h"
#include "games/voice_quiz/singing_choir/register.h"
#include "games/voice_quiz/singing_choir/singing_choir.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/music_voices.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace blob_opera;

namespace {

// Holds one opened opera for a test. Both games' templates are registered so a test can cross over
// to the choir in the same world. The raw pointers in game and buttons belong to the latest
// Open(); once another game has been started they must be fetched again by a further Open().
struct OperaRun {
    ShellWorld sw{{blob_opera::register_templates, singing_choir::register_templates}};
    BlobOperaGameController* game = nullptr;
    std::vector<BlobSelectionBtns*> buttons;
    // The callback runs after the world exists but before the menu and the game, so prefs and
    // quality set in it are what the game finds when it starts.
    explicit OperaRun(std::function<void()> before = {}) {
        if (before) before();
        sw.SetMenu(
            {ShellWorld::Row("BlobOperaGameController", 0), ShellWorld::Row("SingingGameController", 1)});
        Open();
    }
    void Open() {
        sw.Start("BlobOperaGameController");
        sw.Frame();
        game = FindObjectOfType<BlobOperaGameController>();
        buttons.clear();
        for (auto* b : FindObjectsOfType<BlobSelectionBtns>()) buttons.push_back(b);
        // The tests use one number for a voice in buttons, MusicVoices() and each slot's _ch, so
        // the order of the search result must not matter: after the sort, buttons[6] is the button
        // whose index is 6.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->index < b->index; });
    }
    CharacterGroup* slot(int i) { return game->ch_group.at((size_t)i).get(); }
    // A button that is not found fails the test without stopping it, and the drag then goes on
    // from a point that was never filled in; look at this failure first.
    Vector2 Voice(int v) {
        Vector2 p;
        EXPECT_TRUE(kit::FindButtonCentre(std::string("Voice") + MusicVoices().at((size_t)v).name, p)) << v;
        return p;
    }
    Vector2 Slot(int i) {
        return ShellWorld::ScreenOf(slot(i)->transform()->position() + Vector3{0, 0.4f, 0});
    }
    void DragVoice(int v, Vector2 to) { sw.Drag(Voice(v), to, 0.4f); }
    // The slot number comes first, the voice second. Each slot keeps its own singers, so Source(2,
    // 0) and Source(0, 0) are the same voice in different slots.
    AudioSource* Source(int i, int v) { return slot(i)->_ch.at((size_t)v)->audiosource.get(); }
    // Tells only that the figure is shown. It is already true while a newcomer silently waits for
    // its turn and stays true while a removed one fades, so sound is checked through Source() and
    // occupancy through isPlaying.
    bool Singing(int i, int v) { return slot(i)->ch.at((size_t)v)->activeSelf(); }
};

}  // namespace

TEST(BlobOpera, StartsAsAnEndlessToyAtQualityOneAndGivesItBackWhenLeft) {
    // Level 3 differs from the game's 1, so both the lowering and the giving back show up.
    OperaRun r([] { QualitySettings::SetQualityLevel(3); });
    ASSERT_NE(r.game, nullptr);
    EXPECT_TRUE(AdCaller::_instance->isTimeForNoEnd);
    EXPECT_TRUE(AdCaller::_instance->isRequireInthisLevel);
    EXPECT_EQ(EventsManager::gameName, GameName::Blob_Opera);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(Camera::main(), r.game->cam.get());
    for (auto* b : r.buttons) {
        const bool free = !MusicVoices()[(size_t)b->index].isRewarded;
        EXPECT_EQ(Prefs::GetInt("LvlMusic" + std::to_string(b->index)), free ? 1 : 0);
        EXPECT_EQ(b->_adImg->activeSelf(), !free);
        // lockImg marks a voice that already stands on a slot, not one that needs an ad, so at the
        // start it is hidden for rewarded voices too.
        EXPECT_FALSE(b->lockImg->activeSelf());
    }
    r.sw.OpenMenu();
    r.sw.Frame();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "the menu and the next games get their quality back";
}

TEST(BlobOpera, ADroppedVoiceJoinsTheOthersOnTheNextTurnOfTheLoops) {
    OperaRun r;
    r.DragVoice(0, r.Slot(0));
    ASSERT_TRUE(r.buttons[0]->isPlaced);
    EXPECT_TRUE(r.Singing(0, 0));
    EXPECT_FALSE(r.slot(0)->idle_Ch->activeSelf());
    EXPECT_TRUE(r.buttons[0]->lockImg->activeSelf());
    EXPECT_TRUE(r.slot(0)->isPlaying);
    EXPECT_EQ(r.game->_chGroup.get(), r.slot(0));
    EXPECT_TRUE(r.game->isLoopSound);
    EXPECT_EQ(r.slot(0)->col->localScale().y, 2.53f);
    EXPECT_TRUE(r.Source(0, 0)->isPlaying()) << "the first voice sets the beat at once";
    EXPECT_TRUE(r.slot(0)->_canvas->gameObject()->activeSelf());

    // Moves the first loop well away from its start, so a second voice that began at once from
    // zero would be audibly and measurably out of step.
    r.sw.Step(1.3f);
    r.DragVoice(2, r.Slot(2));
    ASSERT_TRUE(r.Singing(2, 2));
    EXPECT_FALSE(r.Source(2, 2)->isPlaying()) << "a later voice waits for the loops to come round";
    // The wait can last one whole loop at most, when the drop falls just after a turn; the extra
    // 0.1 s allows for frame steps.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.Source(2, 2)->isPlaying(); }, r.game->LoopSeconds() + 0.1f));
    EXPECT_EQ(r.Source(2, 2)->timeSamples(), r.Source(0, 0)->timeSamples());
    // Long enough to show that the two do not drift, and to let the tick, whose _time starts at
    // 3.3, run before the levels are read.
    r.sw.Step(5);
    EXPECT_EQ(r.Source(2, 2)->timeSamples(), r.Source(0, 0)->timeSamples());
    // The loop tick re-levels: the lead slot (placed last) at full volume, the other at 0.7.
    EXPECT_EQ(r.game->_chGroup.get(), r.slot(2));
    EXPECT_NEAR(r.Source(2, 2)->volume(), 1.f, 1e-3);
    EXPECT_NEAR(r.Source(0, 0)->volume(), 0.7f, 1e-3);
    EXPECT_TRUE(r.slot(2)->_ch[2]->animator->GetBool("Move"));
}

TEST(BlobOpera, ADropOnAnOccupiedSlotReplacesItsSinger) {
    OperaRun r;
    // Slot and voice numbers differ on purpose, so code that mixed up the two indices would fail
    // here.
    r.DragVoice(0, r.Slot(1));
    r.DragVoice(3, r.Slot(1));
    EXPECT_TRUE(r.Singing(1, 3));
    EXPECT_FALSE(r.Singing(1, 0));
    EXPECT_TRUE(r.buttons[3]->isPlaced);
    EXPECT_FALSE(r.buttons[0]->isPlaced);
    EXPECT_FALSE(r.buttons[0]->lockImg->activeSelf());
    // The link is kept on both sides: isPlaced on the button and _selBtn on the slot have to
    // change together when a singer is replaced.
    EXPECT_EQ(r.slot(1)->_selBtn.get(), r.buttons[3]);
    // The freed voice drags again.
    r.DragVoice(0, r.Slot(3));
    EXPECT_TRUE(r.Singing(3, 0));
    EXPECT_TRUE(r.buttons[0]->isPlaced);
}

// The first drop leaves slot 0 as the last one the drag image touched. The second drag must end
// with no slot rather than fall back on that one and replace voice 0.
TEST(BlobOpera, ADropOutsideEverySlotChangesNothingEvenAfterADropOnASlot) {
    OperaRun r;
    r.DragVoice(0, r.Slot(0));
    r.DragVoice(1, ShellWorld::ScreenOf({0, 3, 0}));
    EXPECT_FALSE(r.buttons[1]->isPlaced);
    EXPECT_FALSE(r.game->isDragging);
    EXPECT_TRUE(r.buttons[1]->btn->interactable());
    EXPECT_FALSE(r.buttons[1]->lockImg->activeSelf());
    EXPECT_TRUE(r.Singing(0, 0));
    EXPECT_FALSE(r.Singing(0, 1));
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(r.slot(i)->isPlaying) << i;
    // The drag image is inactive again by now, so the search has to include inactive objects;
    // otherwise it would find nothing to check.
    EXPECT_FALSE(FindObjectOfType<SelectedImage>(true)->gameObject()->activeSelf());
}

TEST(BlobOpera, TappingAPlacedVoiceFadesItOutAndTheLastRemovalStopsTheTick) {
    OperaRun r;
    r.DragVoice(0, r.Slot(0));
    r.DragVoice(1, r.Slot(1));
    EXPECT_EQ(r.game->_chGroup.get(), r.slot(1));
    r.sw.Tap(r.Voice(1));
    EXPECT_FALSE(r.buttons[1]->isPlaced);
    EXPECT_FALSE(r.slot(1)->isPlaying);
    EXPECT_EQ(r.game->_chGroup.get(), r.slot(0)) << "the first slot still singing leads";
    // No Step comes between the tap and this check, so the new lead is raised by the removal
    // itself and does not wait for the next tick.
    EXPECT_NEAR(r.Source(0, 0)->volume(), 1.f, 1e-3);
    EXPECT_TRUE(r.Singing(1, 1)) << "the idle figure comes back a second later";
    r.sw.Step(0.5f);
    EXPECT_NEAR(r.Source(1, 1)->volume(), 0.f, 1e-3) << "faded out in 0.4 s";
    r.sw.Step(0.5f);
    EXPECT_FALSE(r.Singing(1, 1));
    EXPECT_TRUE(r.slot(1)->idle_Ch->activeSelf());

    r.sw.Tap(r.Voice(0));
    // With the last singer gone there is no lead and no tick, and _time is back at its initial
    // value, as in a freshly opened game.
    EXPECT_FALSE(r.game->isLoopSound);
    EXPECT_EQ(r.game->_chGroup.get(), nullptr);
    EXPECT_FLOAT_EQ(r.game->_time, 3.3f);
    // A voice dropped back within the second keeps its slot.
    r.DragVoice(2, r.Slot(0));
    // Passes the moment when the removal of voice 0 would have brought the idle figure back. That
    // delayed step must leave the slot alone once voice 2 has taken it.
    r.sw.Step(1.2f);
    EXPECT_TRUE(r.Singing(0, 2));
    EXPECT_TRUE(r.slot(0)->isPlaying);
    EXPECT_FALSE(r.slot(0)->idle_Ch->activeSelf());
}

TEST(BlobOpera, MuteAndSoloControlsOfTheSlotPanels) {
    OperaRun r;
    r.DragVoice(0, r.Slot(0));
    r.DragVoice(1, r.Slot(1));
    r.DragVoice(2, r.Slot(2));
    // Panel button names count from 1 and slots from 0, so Mute1 belongs to slot(0) and Close3 to
    // slot(2).
    ASSERT_TRUE(r.sw.TapButton("Mute1"));
    EXPECT_TRUE(r.slot(0)->isMuteCurrent);
    EXPECT_TRUE(r.Source(0, 0)->mute());
    ASSERT_TRUE(r.sw.TapButton("Solo2"));
    EXPECT_TRUE(r.slot(1)->isotherMute);
    EXPECT_FALSE(r.Source(1, 1)->mute());
    EXPECT_TRUE(r.Source(0, 0)->mute());
    EXPECT_TRUE(r.Source(2, 2)->mute());
    // Solo also takes the lead: slot 2 was placed last and led until this press.
    EXPECT_EQ(r.game->_chGroup.get(), r.slot(1));
    ASSERT_TRUE(r.sw.TapButton("Solo2"));
    // Releasing the solo unmutes all three, including slot 0, which had been muted by its own
    // button before; that earlier mute is not remembered.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.Source(i, i)->mute()) << i;
    ASSERT_TRUE(r.sw.TapButton("Close3"));
    EXPECT_FALSE(r.buttons[2]->isPlaced);
    EXPECT_FALSE(r.slot(2)->isPlaying);
    // Panels fade out 3.5 s after the last press.
    r.sw.Step(3.8f);
    EXPECT_FALSE(r.slot(0)->_canvas->gameObject()->activeSelf());
    r.sw.Tap(ShellWorld::ScreenOf({0, 3, 0}));
    EXPECT_TRUE(r.slot(0)->_canvas->gameObject()->activeSelf()) << "a press anywhere raises them";
    // A press raises panels only where there is something to control; slot 3 never had a singer.
    EXPECT_FALSE(r.slot(3)->_canvas->gameObject()->activeSelf());
}

// All four slots are filled first, so the twelve controls are measured together at their most
// crowded. The result is compared with an empty string, so a failure prints what was found.
TEST(BlobOpera, EveryPanelControlIsFingerSizedAndClearOfTheNextPanels) {
    OperaRun r;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        r.DragVoice(i, r.Slot(i));
        for (const char* n : {"Mute", "Solo", "Close"}) names.push_back(n + std::to_string(i + 1));
    }
    EXPECT_EQ(ShellWorld::UnfitButtons(names), "");
}

TEST(BlobOpera, ASecondDragWhileOneIsUnderWayIsRefused) {
    OperaRun r;
    // Pointers are fed by hand because two fingers overlap here, which a single Drag call cannot
    // express.
    auto& in = r.sw.world().input();
    in.FeedPointer(0, PointerAction::Down, r.Voice(0));
    r.sw.Frames(3);
    in.FeedPointer(1, PointerAction::Down, r.Voice(1));
    r.sw.Frames(3);
    EXPECT_TRUE(r.game->isDragging);
    EXPECT_EQ(FindObjectOfType<SelectedImage>()->_selbt.get(), r.buttons[0]);
    EXPECT_TRUE(r.buttons[1]->btn->interactable());
    // Lifting the refused finger must not end the first finger's drag; voice 0 still landing on
    // slot 2 proves it.
    in.FeedPointer(1, PointerAction::Up, r.Voice(1));
    in.FeedPointer(0, PointerAction::Move, r.Slot(2));
    // The image follows the pointer and its trigger probe has to meet the slot before the release,
    // so some frames must pass between the move and the lift.
    r.sw.Frames(6);
    in.FeedPointer(0, PointerAction::Up, r.Slot(2));
    r.sw.Frames(2);
    EXPECT_TRUE(r.Singing(2, 0));
    EXPECT_FALSE(r.buttons[1]->isPlaced);
}

TEST(BlobOpera, RewardedVoicesAndTheKeysSharedWithTheChoir) {
    const int v = 6;
    OperaRun r([] { Prefs::SetInt("MaxAdStop", 1); });
    ASSERT_TRUE(r.buttons[v]->_adImg->activeSelf());
    // Empties the log so that the ad request found below can only come from this drag.
    r.sw.world().ClearLog();
    r.DragVoice(v, r.Slot(0));
    EXPECT_FALSE(r.slot(0)->isPlaying) << "a locked voice only asks for the ad";
    EXPECT_TRUE(r.sw.world().Logged("Admob.ShowRewardAd"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    ASSERT_TRUE(AdsManager::instance && AdsManager::instance->_rewarded);
    // Runs the waiting reward callback directly, standing for an ad watched to its end. The unlock
    // is stored and the badge goes, but the voice still has to be dragged again to sing.
    AdsManager::instance->_rewarded();
    EXPECT_EQ(Prefs::GetInt("LvlMusic6"), 1);
    EXPECT_FALSE(r.buttons[v]->_adImg->activeSelf());

    // The choir reads the same keys: voice 6 is open there, 5 and 7 still locked.
    r.sw.Start("SingingGameController");
    r.sw.Frame();
    std::vector<singing_choir::SelectionBtn*> choir;
    for (auto* b : FindObjectsOfType<singing_choir::SelectionBtn>()) choir.push_back(b);
    ASSERT_EQ(choir.size(), MusicVoices().size());
    for (auto* b : choir) {
        const bool open = !MusicVoices()[(size_t)b->index].isRewarded || b->index == v;
        EXPECT_EQ(b->transform()->GetChild(1)->gameObject()->activeSelf(), !open) << b->index;
    }
    // And the reverse: a voice unlocked in the choir is open in the opera.
    for (auto* b : choir)
        if (b->index == 7) b->Onrewarded();
    r.Open();
    EXPECT_FALSE(r.buttons[7]->_adImg->activeSelf());
    EXPECT_FALSE(r.buttons[6]->_adImg->activeSelf());
    // Voice 5 is the control: 7 was opened in the choir and 6 by the ad, so only a voice nobody
    // unlocked may still show its badge.
    EXPECT_TRUE(r.buttons[5]->_adImg->activeSelf());
}

TEST(BlobOpera, TheSpringBoneWobblesAboutItsPoseAndSettles) {
    engine::testing::World w;
    GameObject* go = GameObject::Create("Bone");
    go->transform()->set_localPosition({0, 1, 0});
    auto* bone = go->AddComponent<JellyBone>();
    w.Frame();
    // A push on both springs at once, position along x and rotation, so the two caps are tested by
    // the same nudge.
    bone->Nudge({0.5f, 0, 0}, 40);
    w.Frames(3);
    EXPECT_GT(go->transform()->localPosition().x, 0.f);
    // The cap holds for the length of the offset vector, not for each axis; the small margin is
    // for float rounding.
    EXPECT_LE(bone->_posState.magnitude(), bone->maxOffset + 1e-5f);
    EXPECT_LE(bone->_rotState.magnitude(), bone->maxAngle + 1e-3f);
    go->SetActive(false);
    EXPECT_NEAR(go->transform()->localPosition().x, 0.f, 0.05f) << "hidden, it goes back to its pose";
}
