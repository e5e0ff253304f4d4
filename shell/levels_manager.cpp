// Placing templates, the loading panel and the Next, skip and replay flows.
#include "shell/levels_manager.h"

#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/am_analytics.h"
#include "services/big_banner.h"
#include "services/events_manager.h"
#include "services/firebase_manager.h"
#include "services/statics.h"
#include "shell/register.h"
#include "shell/ui_manager.h"

using namespace engine;

// Places the chosen mini-game in the scene and runs the replay, next, skip and home flows around
// it. GameManager carries the choice across scene loads: gameIndex is the position in the menu,
// CurrentLevelNumber is the row whose template gets placed, and isReplayLevel asks the next Awake
// to place it without the menu. A choice from the menu goes through LoadLevel instead, which shows
// the loading panel and an interstitial first when AdCaller says an ad is due. Indexes are checked
// in Row, and a bad slot leads back to the menu.
Ref<LevelsManager> LevelsManager::instance;

std::vector<SelLevelData>& MenuTable() {
    static std::vector<SelLevelData> t;
    return t;
}

void PrepareEntryAsReplay(const std::string& name) {
    auto& table = MenuTable();
    // Filled here when still empty, since the search below would otherwise miss each menu entry
    // and append a duplicate.
    if (table.empty()) table = BuildMenuTable();
    int pos = -1;
    for (size_t i = 0; i < table.size() && pos < 0; ++i)
        if (table[i].nameLevel == name) pos = (int)i;
    if (pos < 0) {
        SelLevelData row;
        row.nameLevel = name;
        row.title = name;
        // The size before push_back is the position the new row will get, so selIndex points at
        // the row itself: in a table of 10 rows it becomes 10, and Awake finds it through
        // CurrentLevelNumber.
        row.selIndex = (int)table.size();
        table.push_back(row);
        pos = (int)table.size() - 1;
    }
    auto& gm = GameManager::Instance();
    gm.gameIndex = pos;
    gm.CurrentLevelNumber = table[pos].selIndex;
    gm.isReplayLevel = true;
}

const SelLevelData* LevelsManager::Row(int i, const char* what) const {
    if (i < 0 || i >= (int)levelAssign.size()) {
        Debug::LogError(Str("LevelsManager: ", what, " index ", i, " is outside the menu table (", levelAssign.size(),
                            " rows)"));
        return nullptr;
    }
    return &levelAssign[i];
}

void LevelsManager::BackToMenu(const char* why) {
    Debug::LogError(Str("LevelsManager: ", why, "; back to the menu"));
    auto& gm = GameManager::Instance();
    // Both flags are cleared so that the next Awake does not try the same bad entry again.
    gm.isReplayLevel = false;
    GameManager::IsNextLvl = false;
    gm.CurrentLevelNumber = 0;
    gm.gameIndex = 0;
    if (SelectionScreen) SelectionScreen->SetActive(true);
}

void LevelsManager::Awake() {
    instance = this;
    auto& gm = GameManager::Instance();
    // GameManager outlives the scene, so flags left from the last game would make EndGuard stop
    // the new one from its first frame.
    gm.IsLevelCompleted = false;
    gm.IsLevelFailed = false;
    gm.isUIPanelOn = false;
    // Registered before the Invoke below, which passes only this name and no function.
    OnMessage("_EnableNextBtn", [this] { _EnableNextBtn(); });
    // After NextLvlPlay, IsNextLvl is set and this branch places nothing, even if isReplayLevel is
    // still true from an earlier replay.
    if (gm.isReplayLevel && !GameManager::IsNextLvl) {
        if (const SelLevelData* row = Row(gm.CurrentLevelNumber, "replay slot")) {
            takeName = row->nameLevel;
            LoadLevels(takeName);
            Invoke("_EnableNextBtn", 2.5f);
        } else {
            BackToMenu("the replayed entry is not in the table");
        }
    }
    Statics::GA_LevelStartEvent(gm.CurrentLevelNumber + 1);
}

void LevelsManager::LoadLevel() {
    if (AdCaller::_instance && AdCaller::_instance->isShowAd) StartCoroutine(LoadingSequence(true, false, false));
    else LoadAfterLevel();
}

bool LevelsManager::loadingShown() const { return LoadingPanel && LoadingPanel->activeSelf(); }

// Each caller sets exactly one of the three flags, which picks the step after the panel closes.
// The two waits, 0.75 and 1.25 seconds, add up to the 2 seconds the bar takes to fill.
Routine LevelsManager::LoadingSequence(bool thenPlace, bool thenReloadScene, bool thenHome) {
    if (LoadingPanel) LoadingPanel->SetActive(true);
    BigBanner::Show();
    if (fillBar) {
        Ref<Image> bar = fillBar;
        // The tween holds a Ref to the bar, so both lambdas can cope with the image being
        // destroyed before the fill ends.
        DOTween::To([bar] { return bar ? bar->fillAmount() : 0.f; },
                    [bar](float v) {
                        if (bar) bar->set_fillAmount(v);
                    },
                    1.f, 2.f)
            .SetEase(Ease::Linear)
            .SetTarget(bar.get());
    }
    co_await Wait(0.75f);
    // The interstitial restarts the level countdown, so the next loads go straight through until it runs out.
    if (AdCaller* pacing = AdCaller::_instance.get()) {
        pacing->ShowInterstitial();
        pacing->ResetLoopTimer();
    }
    co_await Wait(1.25f);
    if (LoadingPanel) LoadingPanel->SetActive(false);
    BigBanner::Hide();
    if (thenPlace) LoadAfterLevel();
    if (thenReloadScene) SceneManager::LoadScene(SceneManager::GetActiveScene()->name());
    if (thenHome) SceneManager::LoadScene(1);
}

void LevelsManager::LoadAfterLevel() {
    if (SelectionScreen) SelectionScreen->SetActive(false);
    auto& gm = GameManager::Instance();
    const SelLevelData* row = Row(gm.CurrentLevelNumber, "slot");
    if (!row) {
        BackToMenu("the chosen entry is not in the table");
        return;
    }
    takeName = row->nameLevel;
    LoadLevels(takeName);
    // The report goes by gameIndex, not by the slot just placed, and a bad position here only
    // loses the report.
    if (AMAnalytics::inst)
        if (const SelLevelData* pos = Row(gm.gameIndex, "menu position"))
            AMAnalytics::inst->ReportEvent("GameSelection", pos->nameLevel, "", "", "", "");
}

void LevelsManager::LoadLevels(const std::string& levelName) {
    const Template* t = Resources::Load("gameLevels/" + levelName);
    if (!t) {
        Debug::LogError(Str("LevelsManager: no template named gameLevels/", levelName));
        return;
    }
    Instantiate(*t);
}

void LevelsManager::NextLevelBtnFunc() { LoadNextLevel(); }
void LevelsManager::SkipLevelFunc() { LoadNextLevel(); }

void LevelsManager::LoadNextLevel() {
    if (FirebaseManager::NextBtnLevel) {
        NextLvlPlay();
        return;
    }
    BigBanner::Hide();
    GameManager::Instance().isReplayLevel = true;
    // Gravity and time scale are global and outlast the scene, so a game that changed them must
    // not pass them on.
    Physics::set_gravity({0, -9.8f, 0});
    Time::set_timeScale(1);
    SceneManager::LoadScene(1);
}

void LevelsManager::NextLvlPlay() {
    auto& gm = GameManager::Instance();
    GameManager::IsNextLvl = true;
    EventsManager::_status = status::Next;
    if (EventsManager::isLvlBase) EventsManager::SendLevelFinished();
    EventsManager::SendGameFinished();
    index = gm.gameIndex + 1;
    // Wraps from the last row to the first: with 3 rows, position 2 gives 3 and then 0. An empty
    // table also gives 0; Row then returns null and CurrentLevelNumber keeps its value.
    if (index > (int)levelAssign.size() - 1) index = 0;
    gm.gameIndex = index;
    if (const SelLevelData* row = Row(gm.gameIndex, "next position")) gm.CurrentLevelNumber = row->selIndex;
    BigBanner::Hide();
    Physics::set_gravity({0, -9.8f, 0});
    Time::set_timeScale(1);
    SceneManager::LoadScene(1);
    if (AMAnalytics::inst)
        if (const SelLevelData* row = Row(gm.gameIndex, "next position"))
            AMAnalytics::inst->ReportEvent("NextBtnIconGameSelection", row->nameLevel, "", "", "", "");
}

void LevelsManager::ReplayLevel() {
    auto& gm = GameManager::Instance();
    // CurrentLevelNumber is left alone, so the Awake after the reload places the same entry again.
    gm.isReplayLevel = true;
    EventsManager::retry_count += 1;
    EventsManager::retry_count_PerLvl += 1;
    if (AMAnalytics::inst)
        if (const SelLevelData* row = Row(gm.gameIndex, "menu position"))
            AMAnalytics::inst->ReportEvent(row->nameLevel, "LevelBase", "ReplayLevel", "", "", "");
    BigBanner::Hide();
    if (AdCaller::_instance && AdCaller::_instance->isShowAd) StartCoroutine(LoadingSequence(false, true, false));
    else SceneManager::LoadScene(SceneManager::GetActiveScene()->name());
}

void LevelsManager::LoadingThenHome() { StartCoroutine(LoadingSequence(false, false, true)); }

void LevelsManager::_EnableNextBtn() {
    if (UIManager::instance) UIManager::instance->ShowNextIcon(UIManager::NextIconTable::Arranged);
}

int LevelsManager::PermissionMic() const { return Prefs::GetInt("PermissionMic", 0); }
void LevelsManager::set_PermissionMic(int v) { Prefs::SetInt("PermissionMic", v); }
int LevelsManager::PermissionCam() const { return Prefs::GetInt("PermissionCam", 0); }
void LevelsManager::set_PermissionCam(int v) { Prefs::SetInt("PermissionCam", v); }
