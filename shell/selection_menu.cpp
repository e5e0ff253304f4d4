// Menu buttons: fill from the table a few a frame, start an entry or offer its rewarded unlock.
#include "shell/selection_menu.h"

#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/levels_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

Ref<LevelSelection> LevelSelection::insatnce;

// The newest menu to wake replaces the one held here.
void LevelSelection::Awake() { insatnce = this; }

// CacheRewardedData has to run before the coroutine starts, because ArrangeAsync looks up each
// entry in rewardedCache to decide whether its ad badge is shown. The scroll position comes from
// the value OnButtonPress saved when an entry was started.
void LevelSelection::Start() {
    if (scrollbar) scrollbar->set_value(GameManager::Instance().scrollValue);
    if (AdCaller::_instance) AdCaller::_instance->isTimeForNoEnd = false;
    // GameIndex is the place in btns, while index is the table row that ArrangeAsync sets. If the
    // first row has selIndex 5, the first button ends with GameIndex 0 and index 5.
    for (size_t i = 0; i < btns.size(); ++i)
        if (btns[i]) btns[i]->GameIndex = (int)i;
    CacheRewardedData();
    StartCoroutine(ArrangeAsync());
}

void LevelSelection::CacheRewardedData() {
    if (!levelManager) return;
    rewardedCache.clear();
    for (auto& row : levelManager->levelAssign) {
        int s = row.selIndex;
        // Several rows may name the same selIndex. They would read the same stored key, so one
        // read is enough.
        if (rewardedCache.count(s)) continue;
        // For selIndex 5 the key is "isRewardedDone5". Only a stored 1 counts as unlocked, and a
        // missing key reads as 0.
        key = "isRewardedDone" + std::to_string(s);
        rewardedCache[s] = Prefs::GetInt(key, 0) == 1;
    }
}

Routine LevelSelection::ArrangeAsync() {
    if (!levelManager) {
        Debug::LogError("LevelManager not assigned!");
        co_return;
    }
    const auto rows = levelManager->levelAssign;  // a copy: the scene may end while we wait
    int n = (int)rows.size();
    // With more buttons than rows the surplus buttons keep what the scene gave them; with more
    // rows than buttons the surplus rows get no button.
    int count = std::min((int)btns.size(), n);
    for (int i = 0; i < count; ++i) {
        if (SelectionButton* b = btns[i].get()) {
            int s = rows[i].selIndex;
            // selIndex is used as a subscript into the same table, so a value outside it leaves
            // the button untouched.
            if (s >= 0 && s < n) {
                b->index = s;
                b->LvlName = rows[s].nameLevel;
                if (b->image && !rows[s].sprLevel.empty())
                    if (auto sp = Sprites::Get(rows[s].sprLevel)) b->image->set_sprite(sp);
                auto it = rewardedCache.find(s);
                bool unlocked = it != rewardedCache.end() && it->second;
                if (rows[s].isRewarded && !unlocked && b->Ad && !b->Ad->activeSelf()) b->Ad->SetActive(true);
                // The tag icons come from row i, the place in the menu, while name, picture and
                // lock come from row s. OnButtonPress reads the tag by GameIndex to match.
                if (rows[i].isTag) {
                    if (rows[i].isHot && b->hotIcon) b->hotIcon->SetActive(true);
                    if (rows[i].isNew && b->newIcon) b->newIcon->SetActive(true);
                }
            }
        }
        // The test also holds for i = 0, so the first button is filled alone and later ones in
        // groups of eight: 0, then 1 to 8, then 9 to 16.
        if (i % 8 == 0) co_await NextFrame();
    }
}

void SelectionButton::Awake() {
    // The name must equal the one OnButtonPress hands to Invoke.
    OnMessage("_EnableNextBtn_", [this] { _EnableNextBtn_(); });
}

void SelectionButton::OnButtonPress() {
    EventsManager::order_id = GameIndex;
    LevelsManager* lm = LevelsManager::instance.get();
    if (!lm) {
        Debug::LogError("SelectionButton: no LevelsManager in the scene");
        return;
    }
    const SelLevelData* row = lm->Row(index, "button slot");
    if (!row) return;
    isRewarded = row->isRewarded;
    isRewardedDone = row->isRewardedDone();
    if (isRewarded && !isRewardedDone) {
        try {
            // The reward may arrive after the button is gone, so the callback holds a Ref and
            // checks it instead of using a bare this.
            Ref<SelectionButton> self = this;
            if (AdsManager::instance)
                AdsManager::instance->_rewarded = AdsManager::Rewarded(this, [self] {
                    if (self) self->Onreward();
                });
            EventsManager::Placement = "UnlockItems";
            if (Prefs::GetInt("MaxAdStop", 0) != 0) {
                if (Admob::_instance) Admob::_instance->ShowRewardAd();
            } else if (AdsManager::instance) {
                AdsManager::instance->ShowRewardedAd();
            }
        } catch (...) {
        }
        // A locked entry does not start on this press, whether or not an ad was shown. Onreward
        // only stores the unlock, and the player presses again to play.
        return;
    }
    auto& gm = GameManager::Instance();
    if (gm.SoundOn() && btnSound) btnSound->Play();
    // Saved before the level loads, so that LevelSelection::Start can put the menu back at the
    // same place.
    if (UIManager::instance && UIManager::instance->Scrollbar) gm.scrollValue = UIManager::instance->Scrollbar->value();
    gm.CurrentLevelNumber = index;
    gm.gameIndex = GameIndex;
    const SelLevelData* pos = lm->Row(GameIndex, "menu position");
    EventsManager::_badgeType = BadgeType::None;
    // A row tagged both new and hot reports New, although the menu shows both icons.
    if (pos && pos->isTag) EventsManager::_badgeType = pos->isNew ? BadgeType::New : pos->isHot ? BadgeType::Hot : BadgeType::None;
    lm->LoadLevel();
    if (!GameManager::IsNextLvl) {
        Debug::Log("Next");
        Invoke("_EnableNextBtn_", 1.5f);
    }
    // Gravity is global, so a value set by the previous entry would carry over into this one.
    Physics::set_gravity({0, -9.8f, 0});
    // A game may have left the clock slowed; the next one starts at normal speed.
    Time::set_timeScale(1);
}

// Looks the row up again by index, because the table may have gone with its scene while the ad was
// showing.
void SelectionButton::Onreward() {
    LevelsManager* lm = LevelsManager::instance.get();
    const SelLevelData* row = lm ? lm->Row(index, "button slot") : nullptr;
    if (!row) return;
    if (!row->isRewardedDone()) {
        if (Ad) Ad->SetActive(false);
        isRewardedDone = true;
    }
    row->set_isRewardedDone(true);
}

void SelectionButton::_EnableNextBtn_() {
    int last = LevelsManager::instance ? (int)LevelsManager::instance->levelAssign.size() - 1 : 0;
    int next = GameManager::Instance().gameIndex + 1;
    // With three rows last is 2, so gameIndex 2 gives 3 and wraps to 0.
    if (next > last) next = 0;
    Debug::Log(Str(next));
    if (UIManager::instance) UIManager::instance->ShowNextIcon(UIManager::NextIconTable::Own);
}
