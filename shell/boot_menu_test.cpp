// Boot, device guards, the selection menus and the settings panel, driven through scenes, taps and device
// figures.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "services/ad_caller.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "services/services_settings.h"
#include "shell/levels_manager.h"
#include "shell/register.h"
#include "shell/selection_manager.h"
#include "shell/selection_menu.h"
#include "shell/settings.h"
#include "shell/shell_testing.h"
#include "shell/splash.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Simulated devices are booted through the splash into the selection menu, and buttons are tapped
// by object name. Stored values, menu rows and device figures are set before the scene that reads
// them opens; the case then advances frames or seconds and checks objects, stored values and logs.
// Menu and settings cases share a fixture whose rows name empty probe entries, so a started entry
// is recognised by its name alone. The paged menu and the other splash's memory case build their
// objects by hand in a bare world.
constexpr int kProbes = 20;

// "gameLevels/Probe0".."Probe19": empty entries, so each menu tile has a name of its own.
void RegisterProbes(Registry& r) {
    for (int i = 0; i < kProbes; ++i) {
        std::string name = "Probe" + std::to_string(i);
        // The name is captured by copy because the factory runs after this loop has ended, when a
        // reference to the local string would dangle.
        r.Add("gameLevels/" + name, [name](Transform* parent) { return GameObject::Create(name, parent); });
    }
}

// Row i names Probe i and plays slot i, so position, slot and name agree until a case changes
// selIndex. Keep n within kProbes, or a row would name an entry that was never registered.
std::vector<SelLevelData> ProbeMenu(int n) {
    std::vector<SelLevelData> rows;
    for (int i = 0; i < n; ++i) rows.push_back(ShellWorld::Row("Probe" + std::to_string(i), i));
    return rows;
}

struct MenuTest : ::testing::Test {
    ShellWorld w{{RegisterProbes}};
    GameManager& gm() { return GameManager::Instance(); }
    LevelsManager& lm() { return *LevelsManager::instance; }
    // Goes through the menu's static instance on each call, so a case that has reopened the menu
    // should call this again and not hold on to an earlier button.
    std::vector<Ref<SelectionButton>>& buttons() { return LevelSelection::insatnce->btns; }
    // Runs until the entry is placed (the loading panel may come first).
    bool Placed(const std::string& name) {
        // Both signs are needed: the name has been taken and the selection screen is off. The null
        // check lets the poll run on while no levels manager exists.
        return w.RunUntil(
            [&] {
                return LevelsManager::instance && LevelsManager::instance->takeName == name &&
                       !LevelsManager::instance->SelectionScreen->activeSelf();
            },
            5);
    }
    // Polled while the scene changes, hence the null checks. It asks for activeInHierarchy, so a
    // screen under a hidden parent does not count as showing.
    bool MenuShowing() {
        return LevelsManager::instance && LevelsManager::instance->SelectionScreen &&
               LevelsManager::instance->SelectionScreen->activeInHierarchy();
    }
};

// Boots scene 0 on a device of the given figures.
void BootSplash(ShellWorld& w, DeviceOverride d) {
    // The figures must be in place before the load, since the boot scene picks its frame rate,
    // quality and panels from them as it starts.
    Device::Override(d);
    w.ctx().LoadSceneNow(0);
    w.Frame();
}

GameObject* Active(const std::string& name) { return GameObject::Find(name); }

}  // namespace

// ---- boot ----

TEST(Boot, FrameRateFollowsTheDeviceThresholds) {
    struct Case {
        int memory, cpus, graphics, fps;
    };
    // 120 needs all three figures: at least 4000 MB, 4 processors and 2000 MB of graphics memory.
    // The second row sits on all three limits; the next three each miss one by a single unit
    // (3999, 3 and 1999) and fall back to 60.
    for (Case c : {Case{4096, 8, 1024, 60}, Case{4000, 4, 2000, 120}, Case{3999, 4, 2000, 60},
                   Case{4000, 3, 2000, 60}, Case{8192, 8, 1999, 60}, Case{8192, 8, 4096, 120}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.memory << " MB, " << c.cpus << " cpus, " << c.graphics << " MB");
        ShellWorld w;
        BootSplash(
            w, {.systemMemorySize = c.memory, .processorCount = c.cpus, .graphicsMemorySize = c.graphics});
        EXPECT_EQ(Application::targetFrameRate(), c.fps);
    }
}

TEST(Boot, MemorySwitchesAtTheirEdges) {
    // Scene 0 carries the services too: their switch keeps MAX off up to 2060 MB.
    struct Case {
        int memory;
        bool quality0, unsupported, maxAdStop;
    };
    // Three limits are probed on both sides: the unsupported panel ends at 1536, quality 0 at 2048
    // and the ad stop at 2060. At 2049 MB, for example, quality is no longer 0 and the panel is
    // hidden, yet MaxAdStop is still 1.
    for (Case c : {Case{1024, true, true, true}, Case{1536, true, true, true}, Case{1537, true, false, true},
                   Case{2048, true, false, true}, Case{2049, false, false, true},
                   Case{2060, false, false, true}, Case{2061, false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.memory << " MB");
        ShellWorld w;
        // Starts from a level other than 0, so that a 0 read afterwards must have been set during
        // boot.
        QualitySettings::SetQualityLevel(3);
        BootSplash(w, {.systemMemorySize = c.memory});
        EXPECT_EQ(QualitySettings::GetQualityLevel() == 0, c.quality0);
        auto* guard = FindObjectOfType<CheckOneGbDevice>();
        ASSERT_TRUE(guard);
        GameObject* panel = guard->supportedPanel.get();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->activeSelf(), c.unsupported);
        EXPECT_EQ(Time::timeScale() == 0, c.unsupported);
        EXPECT_EQ(Prefs::GetInt("MaxAdStop", 0), c.maxAdStop ? 1 : 0);
    }
}

TEST(Boot, OtherSplashWritesItsMemorySwitches) {
    struct Case {
        int memory;
        bool noAds, maxAdStop;
    };
    // SplashScript alone is at work here, without the services of scene 0. That is why 2049 MB
    // leaves MaxAdStop at 0, while the scene 0 case above still expects it set at that size.
    for (Case c : {Case{1024, true, true}, Case{1025, false, true}, Case{2048, false, true},
                   Case{2049, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.memory << " MB");
        engine::testing::World w;
        Device::Override({.systemMemorySize = c.memory});
        GameObject::Create("AltSplash")->AddComponent<SplashScript>();
        EXPECT_EQ(Prefs::GetInt("NoAds", 0), c.noAds ? 1 : 0);
        EXPECT_EQ(Prefs::GetInt("MaxAdStop", 0), c.maxAdStop ? 1 : 0);
        EXPECT_EQ(Application::targetFrameRate(), 1000);
    }
}

TEST(Boot, SplashOpensTheMenuAfterTwoSecondsAndStartsThePacing) {
    ShellWorld w;
    BootSplash(w, {.systemMemorySize = 4096});
    ASSERT_TRUE(AdCaller::_instance) << "the pacing lives from the first scene on";
    EXPECT_FALSE(AdCaller::_instance->TimerOn);
    // 1.9 s and then 0.2 s more put the two checks on either side of the two-second mark, with
    // enough slack for the frame BootSplash has already run.
    w.Step(1.9f);
    EXPECT_EQ(w.ctx().activeScene()->name(), "Splash");
    EXPECT_FALSE(AdCaller::_instance->TimerOn);
    w.Step(0.2f);
    EXPECT_EQ(w.ctx().activeScene()->name(), "Game");
    // Asked again because the scene has changed in between: the pacing object has to outlive the
    // splash, and its timer starts only on reaching the menu.
    ASSERT_TRUE(AdCaller::_instance);
    EXPECT_TRUE(AdCaller::_instance->TimerOn);
    EXPECT_EQ(GameManager::Instance().CurrentLevelNumber, 0);  // the stored "level", which nothing writes
    ASSERT_TRUE(LevelsManager::instance);
    EXPECT_TRUE(LevelsManager::instance->SelectionScreen->activeInHierarchy());
}

TEST(Boot, AnimationEventOfTheOtherSplashOpensTheGame) {
    ShellWorld w;
    BootSplash(w, {.systemMemorySize = 4096});
    GameObject* alt = GameObject::Create("AltSplash");
    alt->AddComponent<SplashScript>();
    // The method is reached by its name as a string, so renaming AnimaEvent would still compile
    // and fail only here. The result tells whether a component received the message.
    EXPECT_TRUE(alt->SendMessage("AnimaEvent"));
    w.Frame();
    EXPECT_EQ(w.ctx().activeScene()->name(), "Game");
}

TEST(Boot, UnsupportedPhoneShowsOnlyTheQuitButton) {
    ShellWorld w;
    Prefs::DeleteAll();  // a fresh install: the services would ask their first-run questions
    BootSplash(w, {.systemMemorySize = 1536});
    EXPECT_FALSE(Active("ServicesCanvas")) << "nothing covers the quit button";
    ASSERT_TRUE(Active("SupportedPanel"));
    EXPECT_FALSE(Active("Fill")) << "the loading bar is hidden";
    // Three seconds is well past the point where a supported device would already have moved on to
    // the menu.
    w.Step(3);
    EXPECT_EQ(w.ctx().activeScene()->name(), "Splash") << "the stopped clock never fills the bar";
    EXPECT_FALSE(w.ctx().quitRequested());
    ASSERT_TRUE(w.TapButton("Quit"));
    EXPECT_TRUE(w.ctx().quitRequested());
}

TEST(Boot, LowMemorySignalsWithinTheCooldownGiveOneResponse) {
    ShellWorld w;
    BootSplash(w, {.systemMemorySize = 4096});
    auto* h = FindObjectOfType<LowMemoryHandler>();
    ASSERT_TRUE(h) << "the boot scene keeps a low-memory handler";
    w.Step(2.5f);  // into the menu: the handler is kept
    ASSERT_EQ(FindObjectOfType<LowMemoryHandler>(), h);
    // A level above 0 makes the drop to 0 visible as the handler's own work.
    QualitySettings::SetQualityLevel(2);

    Device::SimulateLowMemory();
    w.Frames(2);
    EXPECT_EQ(h->responses, 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(h->_isHandlingLowMemory);

    w.Step(3);
    Device::SimulateLowMemory();  // 3 s after the first: ignored
    w.Frames(2);
    EXPECT_EQ(h->responses, 1);

    // The ignored signal must not restart the cooldown. The next one comes about 3 s after it, a
    // gap just shown to be too short, and is answered only because the wait is counted from the
    // first response.
    w.Step(3);
    Device::SimulateLowMemory();  // 6 s after the first: answered
    w.Frames(2);
    EXPECT_EQ(h->responses, 2);
}

// ---- selection menu ----

TEST_F(MenuTest, FillsButtonZeroThenEightAFrame) {
    w.SetMenu(ProbeMenu(20));
    w.OpenMenu();  // the first frame
    // A button counts as filled once it has a level name. The list already holds all 20 at the
    // first frame, so its size says nothing about progress.
    auto filled = [&] {
        int n = 0;
        for (auto& b : buttons()) n += b && !b->LvlName.empty();
        return n;
    };
    ASSERT_EQ(buttons().size(), 20u);
    EXPECT_EQ(filled(), 1);
    EXPECT_EQ(buttons()[0]->LvlName, "Probe0");
    // One button is done already, then 1 + 8 = 9 and 9 + 8 = 17. Only three are left for the third
    // frame, and the fourth must neither run past the end nor change anything.
    for (int expected : {9, 17, 20, 20}) {
        w.Frame();
        EXPECT_EQ(filled(), expected);
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(buttons()[i]->GameIndex, i);
        EXPECT_EQ(buttons()[i]->index, i);
    }
}

TEST_F(MenuTest, BadgesComeFromTheRowAtTheMenuPosition) {
    // Position i plays slot sel; its badges come from row i, its lock from row sel.
    struct Case {
        bool tag, isNew, isHot;
        int sel;
        bool newShown, hotShown;
        BadgeType reported;
    };
    // The tag flag gates both icons: the third row has new and hot set but shows neither. When
    // both are shown, as in the first row, the tap reports New in preference to Hot.
    const Case cases[] = {
        {true, true, true, 1, true, true, BadgeType::New},
        {true, false, false, 0, false, false, BadgeType::None},
        {false, true, true, 3, false, false, BadgeType::None},
        {true, false, true, 2, false, true, BadgeType::Hot},
    };
    auto rows = ProbeMenu(4);
    for (int i = 0; i < 4; ++i) {
        rows[i].isTag = cases[i].tag;
        rows[i].isNew = cases[i].isNew;
        rows[i].isHot = cases[i].isHot;
        rows[i].selIndex = cases[i].sel;
    }
    rows[1].isRewarded = true;  // slot 1 is locked: position 0 shows the lock
    w.SetMenu(rows);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Reopened on each pass, because playing an entry at the end of the last one has hidden
        // the selection screen. The extra frames are needed since opening fills only button 0.
        w.OpenMenu();
        w.Frames(2);
        SelectionButton& b = *buttons()[i];
        EXPECT_EQ(b.index, cases[i].sel);
        EXPECT_EQ(b.LvlName, "Probe" + std::to_string(cases[i].sel));
        EXPECT_EQ(b.newIcon->activeSelf(), cases[i].newShown);
        EXPECT_EQ(b.hotIcon->activeSelf(), cases[i].hotShown);
        // Position 1 shows no lock although its own row is the rewarded one, because it plays slot
        // 0. Position 0 plays slot 1 and so carries the lock.
        EXPECT_EQ(b.Ad->activeSelf(), cases[i].sel == 1);
        if (cases[i].sel == 1) continue;                        // the locked one makes an offer instead
        ASSERT_TRUE(w.TapButton("Probe" + std::to_string(i)));  // tiles carry their row's name
        EXPECT_EQ(EventsManager::_badgeType, cases[i].reported);
        // Two numbers are kept apart: gameIndex is the tapped position and CurrentLevelNumber the
        // slot it plays. Position 2 therefore gives 2 and 3, and the entry placed is Probe3.
        EXPECT_EQ(gm().gameIndex, i);
        EXPECT_EQ(gm().CurrentLevelNumber, cases[i].sel);
        EXPECT_TRUE(Placed("Probe" + std::to_string(cases[i].sel)));
    }
}

TEST_F(MenuTest, LockedEntryOffersTheAdAndUnlocksOnReward) {
    auto rows = ProbeMenu(3);
    rows[1].isRewarded = true;
    w.SetMenu(rows);
    w.OpenMenu();
    w.Frames(2);
    SelectionButton& b = *buttons()[1];
    ASSERT_TRUE(b.Ad->activeSelf());
    ASSERT_TRUE(AdsManager::instance);

    ASSERT_TRUE(w.TapButton("Probe1"));
    EXPECT_TRUE(w.world().Logged("AdsManager.ShowRewardedAd"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    // Waits long enough for a delayed start to show itself, so the checks below are not passed
    // merely by looking too early.
    w.Step(2.5f);
    EXPECT_TRUE(MenuShowing()) << "a locked entry starts nothing";
    EXPECT_EQ(lm().takeName, "");

    // Fires the reward callback by hand in place of a finished ad. The unlock is stored under a
    // key that ends in the entry's number, here isRewardedDone1, and that is what the reopened
    // menu below goes by.
    AdsManager::instance->_rewarded();
    EXPECT_FALSE(b.Ad->activeSelf()) << "the badge goes at once";
    EXPECT_EQ(Prefs::GetInt("isRewardedDone1"), 1);
    EXPECT_TRUE(MenuShowing()) << "the reward does not start the entry by itself";

    w.OpenMenu();  // a reload keeps it unlocked
    w.Frames(2);
    EXPECT_FALSE(buttons()[1]->Ad->activeSelf());
    ASSERT_TRUE(w.TapButton("Probe1"));
    EXPECT_TRUE(Placed("Probe1"));
}

// The shipped menu: every entry has its own picture, and a few are locked behind a rewarded ad, so that
// offer can be reached by a player.
TEST(ShippedMenu, PicturesDifferAndSomeEntriesAreLockedBehindAnAd) {
    ShellWorld w;
    std::map<std::string, std::string> byPicture;
    for (const auto& [name, picture] : MenuPictures()) {
        // Only the text before the first bar is compared, so entries that share an emoji clash
        // even if the rest differs. Without a bar, find returns npos and the whole string is used.
        std::string emoji = picture.substr(0, picture.find('|'));
        // A failed emplace leaves the earlier entry in the map, so the message can name both
        // entries that share the picture.
        EXPECT_TRUE(byPicture.emplace(emoji, name).second) << name << " and " << byPicture[emoji] << " share " << emoji;
    }
    w.OpenMenu();
    w.Frames(4);
    int locked = 0;
    SelectionButton* first = nullptr;
    for (auto& b : LevelSelection::insatnce->btns)
        if (b && b->Ad && b->Ad->activeSelf()) {
            ++locked;
            if (!first) first = b.get();
        }
    EXPECT_GE(locked, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(AdsManager::instance);
    ASSERT_TRUE(w.TapButton(first->gameObject()->name()));
    EXPECT_TRUE(w.world().Logged("AdsManager.ShowRewardedAd")) << "a locked entry offers the ad";
    w.Step(2.5f);
    EXPECT_TRUE(LevelsManager::instance->SelectionScreen->activeInHierarchy()) << "and starts nothing";
}

TEST_F(MenuTest, ScrollPositionIsKeptAfterAGame) {
    w.SetMenu(ProbeMenu(20));
    w.OpenMenu();
    w.Frames(4);
    auto* bar = UIManager::instance->Scrollbar.get();
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->value(), 1.f) << "the first run starts at the top";
    bar->set_value(0.4f);
    w.Frames(3);
    // The value is read back after the layout has settled and may differ slightly from 0.4. Later
    // checks compare with this reading, not with the number that was set.
    float kept = bar->value();
    ASSERT_NEAR(kept, 0.4f, 0.02f);

    // A tile that is in view at this position.
    std::string pick;
    for (auto& sb : buttons()) {
        Vector2 p;
        // The tile must lie well inside the visible part of the list, as the tap lands at its
        // screen position; tiles scrolled out of view are passed over.
        if (kit::FindButtonCentre(sb->gameObject()->name(), p) && p.y > 400 && p.y < 1400) {
            pick = sb->gameObject()->name();
            break;
        }
    }
    ASSERT_FALSE(pick.empty());
    ASSERT_TRUE(w.TapButton(pick));
    EXPECT_NEAR(gm().scrollValue, kept, 1e-4f);
    ASSERT_TRUE(Placed(pick));

    ASSERT_TRUE(w.TapButton("Home"));
    ASSERT_TRUE(w.RunUntil([&] { return MenuShowing(); }, 5));
    // Twenty tiles take four frames to fill, so the restored position is read once the list has
    // its full content.
    w.Frames(4);
    EXPECT_NEAR(UIManager::instance->Scrollbar->value(), kept, 0.02f);
}

TEST_F(MenuTest, TapWhileNextIsPendingMakesNoNextIconCall) {
    w.SetMenu(ProbeMenu(3));
    for (bool next : {false, true}) {
        SCOPED_TRACE(next);
        w.OpenMenu();
        w.Frames(2);
        GameManager::IsNextLvl = next;
        ASSERT_TRUE(w.TapButton("Probe2"));
        // The delayed call is scheduled only when no next level is pending. The flag is static and
        // outlives the pass, so it is put back to false before the menu opens again.
        EXPECT_EQ(buttons()[2]->IsInvoking("_EnableNextBtn_"), !next);
        GameManager::IsNextLvl = false;
    }
}

TEST_F(MenuTest, NoTableLogsAndLeavesTheButtonsEmpty) {
    w.SetMenu(ProbeMenu(2));
    w.OpenMenu();
    Ref<SelectionButton> first = buttons()[0];
    GameObject* go = GameObject::Create("Menu2");
    auto* sel = go->AddComponent<LevelSelection>();
    // The second menu gets a real button but no levels manager, so its first frame meets the
    // missing-manager branch with something it could otherwise have filled.
    sel->btns = {first};
    // The expected error is announced before the frame that logs it.
    w.world().ExpectErrors(1);
    w.Frame();
    EXPECT_TRUE(w.world().Logged("LevelManager not assigned!"));
}

// ---- page-wise menu ----

TEST(PagedMenu, ShowsEntriesUpToTheStoredLevelOnTwelvePerPage) {
    struct Case {
        int level, pages;
    };
    // Pages shown are level / 12 + 1 in whole numbers: 11 gives 1, 12 gives 2 and 30 gives 3.
    // Entry 12 is the first on the second page, so reaching it opens that page.
    for (Case c : {Case{0, 1}, Case{11, 1}, Case{12, 2}, Case{13, 2}, Case{30, 3}}) {
        SCOPED_TRACE(c.level);
        engine::testing::World w;
        Prefs::SetInt("level", c.level);
        auto played = Sprites::Get("emoji:⭐");
        auto question = Sprites::Get("emoji:❓");

        Canvas* canvas = kit::MakeCanvas("Canvas");
        RectTransform* view = kit::MakeRect("Paged", canvas->transform(), kit::Box{{0, 0}, {1000, 1400}});
        auto* paged = view->gameObject()->AddComponent<ScrollRect>();
        paged->paging = true;
        paged->vertical = false;
        RectTransform* content = kit::MakeRect("Content", view, kit::Box{{0, 0}, {3000, 1400}});
        paged->set_content(content);
        GameObject* root = GameObject::Create("Pages");
        root->SetActive(false);  // the menu fills when it is shown
        auto* menu = root->AddComponent<SelectionManager>();
        menu->questionSprite = question;
        menu->pagedRect = paged;
        const int entries = 36;
        for (int p = 0; p < 3; ++p) {
            RectTransform* page =
                kit::MakeRect("Page" + std::to_string(p), content, kit::Box{{0, 0}, {1000, 1400}});
            // On page 1 the first tile made is k = 12 + 11 = 23 and the last is k = 12. Sorting
            // must turn that round, which the sibling index check below proves: entry 23 ends at
            // place 11.
            for (int i = 0; i < 12; ++i) {
                // Placed in reverse, so the menu has to put each at its place.
                int k = p * 12 + (11 - i);
                Image* face =
                    kit::MakeImage("Entry" + std::to_string(k), page, kit::Box{{0, 0}, {200, 200}}, "panel");
                face->gameObject()->AddComponent<Button>();
                Image* pic = kit::MakeImage("Picture", face->transform(), kit::Box{{0, 0}, {150, 150}});
                auto* sb = face->gameObject()->AddComponent<SelectionButton>();
                sb->image = pic;
                // Sized before the indexed write, since the first tile made is entry 11. Later
                // passes ask for the same size and change nothing.
                menu->info.resize(entries);
                menu->info[k] = {sb, played};
            }
        }
        root->SetActive(true);
        EXPECT_EQ(menu->currentIndex, c.level);
        EXPECT_EQ(menu->info.size(), (size_t)entries);
        EXPECT_EQ(menu->infoTemp.size(), (size_t)entries);
        for (int k = 0; k < entries; ++k) {
            SCOPED_TRACE(k);
            SelectionButton* sb = menu->info[k].button.get();
            Button* face = sb->GetComponent<Button>();
            // Entries past the stored level lose both button and picture. With level 12, entries 0
            // to 11 show their own picture, 12 shows the question mark and can be tapped, and 13
            // onwards are off.
            if (k > c.level) {
                EXPECT_FALSE(face->enabled());
                EXPECT_FALSE(sb->image->enabled());
                continue;
            }
            EXPECT_TRUE(face->enabled());
            EXPECT_EQ(sb->index, k);
            EXPECT_EQ(sb->transform()->GetSiblingIndex(), k % 12);
            EXPECT_EQ(sb->image->sprite(), k == c.level ? question : played);
        }
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(content->GetChild(p)->gameObject()->activeSelf(), p < c.pages) << p;
        // The content is three views wide, 3000 against 1000, so a count of 1 or 2 shows that
        // hidden pages are left out of paging.
        EXPECT_EQ(paged->pageCount(), c.pages);
    }
}

// ---- settings ----

struct SettingsTest : MenuTest {
    void SetUp() override { w.SetMenu(ProbeMenu(3)); }
    // Looks the panel up afresh on each call, because reopening the menu may replace it. The
    // result is dereferenced unchecked, so a scene with the panel must be loaded first.
    SettingScript& s() { return *FindObjectOfType<SettingScript>(); }
    // A failed ASSERT returns from this helper only; the calling test carries on.
    void Open() {
        ASSERT_TRUE(w.TapButton("Settings"));
        w.Step(0.3f);
        ASSERT_TRUE(s().SettingPanel->activeSelf());
    }
};

TEST_F(SettingsTest, SwitchesAreWrittenAsOneOrZeroAndReadAsNotZero) {
    struct Case {
        const char* key;
        const char* button;
        Ref<Image> SettingScript::*image;
        std::vector<SpritePtr> SettingScript::*sprites;
    };
    // In each sprite list, index 0 is the picture for on and index 1 the one for off.
    const Case cases[] = {
        {"MUSIC", "Music", &SettingScript::MusicBtn, &SettingScript::MusicSprites},
        {"SOUND", "Sound", &SettingScript::SoundBtn, &SettingScript::SoundSprites},
        {"VIBRATIONS", "Vibration", &SettingScript::ViberationBtn, &SettingScript::ViberationSprites},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Prefs::SetInt(c.key, 5);  // any value but 0 reads as on
        w.OpenMenu();
        auto sprite = [&] { return (s().*c.image)->sprite(); };
        EXPECT_EQ(sprite(), (s().*c.sprites).at(0));
        Open();
        // The stored 5 counts as on, so the first tap writes 0. The second writes 1 and not the
        // old 5, and the third leaves 0 behind for the reopened menu to read.
        ASSERT_TRUE(w.TapButton(c.button));
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 0);
        EXPECT_EQ(sprite(), (s().*c.sprites).at(1));
        ASSERT_TRUE(w.TapButton(c.button));
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 1);
        EXPECT_EQ(sprite(), (s().*c.sprites).at(0));
        ASSERT_TRUE(w.TapButton(c.button));
        w.OpenMenu();  // a stored 0 shows off from the start
        EXPECT_EQ(sprite(), (s().*c.sprites).at(1));
    }
}

TEST_F(SettingsTest, PanelHoldsTheGameWhileOpen) {
    w.Start("Probe0");
    EXPECT_FALSE(gm().isUIPanelOn);
    ASSERT_TRUE(w.TapButton("HudSettings"));
    EXPECT_TRUE(gm().isUIPanelOn);
    w.Step(0.3f);
    EXPECT_NEAR(s().SettingPanel->transform()->GetChild(0)->localScale().x, 0.9f, 1e-3f);
    ASSERT_TRUE(w.TapButton("CloseSettings"));
    // Closing is checked at 0.1 s and again at 0.35 s in total: the hold lasts through the closing
    // animation, and by the second check both the hold and the panel are gone.
    w.Step(0.1f);
    EXPECT_TRUE(gm().isUIPanelOn) << "held until the card has gone";
    w.Step(0.25f);
    EXPECT_FALSE(gm().isUIPanelOn);
    EXPECT_FALSE(s().SettingPanel->activeSelf());
}

TEST_F(SettingsTest, MusicSwitchHidesAndShowsTheMenuMusic) {
    w.OpenMenu();
    GameObject* music = lm().bgSource->gameObject();
    ASSERT_TRUE(music->activeSelf());
    Open();
    // Paused by hand so that the check below can tell that switching music on also lifts the
    // listener's pause.
    AudioListener::pause = true;
    ASSERT_TRUE(w.TapButton("Music"));
    EXPECT_FALSE(music->activeSelf());
    ASSERT_TRUE(w.TapButton("Music"));
    EXPECT_TRUE(music->activeSelf());
    EXPECT_FALSE(AudioListener::pause);
    ASSERT_TRUE(w.TapButton("Music"));
    w.OpenMenu();
    EXPECT_FALSE(lm().bgSource->gameObject()->activeSelf()) << "music off is kept for the next scene";
}

TEST_F(SettingsTest, VibrationOnPlaysOneStrongPulse) {
    w.OpenMenu();
    Open();
    // Cleared after the panel is open, so that pulses from getting there are not counted.
    Haptics::Clear();
    ASSERT_TRUE(w.TapButton("Vibration"));  // off
    EXPECT_EQ(Haptics::played().size(), 0u);
    ASSERT_TRUE(w.TapButton("Vibration"));  // on
    ASSERT_EQ(Haptics::played().size(), 1u);
    EXPECT_EQ(Haptics::Count(HapticTypes::HeavyImpact), 1);
}

TEST_F(SettingsTest, MicrophoneWindowDropsTheFractionAndStaysUsable) {
    // The fraction is cut off, not rounded, and the result is held to 1 to 44099: 800.9 gives 800,
    // and 0.5 drops to 0 and is raised to 1. Infinity gives 1 like NaN, not the top value, so
    // non-finite input has to be caught before the range is applied.
    for (auto [in, out] : {std::pair{800.9f, 800},
                           {0.5f, 1},
                           {-3.f, 1},
                           {44100.7f, 44099},
                           {44099.f, 44099},
                           {50000.f, 44099},
                           {NAN, 1},
                           {INFINITY, 1}})
        EXPECT_EQ(SettingScript::ClampNoise(in), out) << in;

    w.OpenMenu();
    Open();
    Slider* slider = s().noiseSlider.get();
    ASSERT_TRUE(slider);
    EXPECT_FLOAT_EQ(slider->value(), 800.f);
    slider->set_value(1234.75f);
    EXPECT_EQ(Prefs::GetInt("NOISE"), 1234);
    EXPECT_EQ(gm().noiseValue, 1234);

    // A drag to the right end stores the slider's top.
    auto* rt = static_cast<RectTransform*>(slider->transform());
    Vector3 c[4];
    rt->GetWorldCorners(c);
    Vector2 a = RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
    // Corners 2 and 3 are the two right-hand ones, so their mean is the middle of the right edge.
    // The extra 200 pixels overshoot it, and the slider must stop at its maximum.
    Vector2 b = RectTransformUtility::WorldToScreenPoint(nullptr, (c[2] + c[3]) * 0.5f) + Vector2{200, 0};
    b.y = a.y;
    w.Drag(a, b, 0.3f);
    EXPECT_EQ(Prefs::GetInt("NOISE"), (int)slider->maxValue());

    // A window no microphone clip holds, left by an older build, is mended when the panel starts.
    for (auto [stored, mended] : {std::pair{0, 1}, {99999, 44099}, {44100, 44099}, {2500, 2500}}) {
        Prefs::SetInt("NOISE", stored);
        w.OpenMenu();
        EXPECT_EQ(Prefs::GetInt("NOISE"), mended) << stored;
    }
}

TEST_F(SettingsTest, PrivacyPageOpensOnlyWhenConfigured) {
    std::vector<std::string> opened;
    Application::SetOpenUrlHandler([&](const std::string& u) { opened.push_back(u); });
    w.OpenMenu();
    Open();
    ASSERT_TRUE(w.TapButton("Privacy"));
    EXPECT_TRUE(opened.empty()) << "no address configured";

    ServicesSettings::current().privacyPolicyUrl = "https://example.com/privacy";
    // Opened anew after the address is set, so the case holds whether the panel reads it when it
    // starts or when the button is tapped.
    w.OpenMenu();
    Open();
    ASSERT_TRUE(w.TapButton("Privacy"));
    // The settings and the handler outlive this test, and the handler refers to the local list.
    // Both are reset before the ASSERT below, which would return early on failure.
    ServicesSettings::current().privacyPolicyUrl.clear();
    Application::SetOpenUrlHandler({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.com/privacy");
}
