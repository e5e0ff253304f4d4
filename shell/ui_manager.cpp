// Result panels, home, the Next icon and the permission panel.
#include "shell/ui_manager.h"

#include <chrono>
#include <ctime>

#include "platform/audio/audio.h"
#include "platform/render/particles.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/ad_caller_script.h"
#include "services/big_banner.h"
#include "services/ads_manager.h"
#include "services/am_analytics.h"
#include "services/events_manager.h"
#include "services/rate_us_panel.h"
#include "services/statics.h"
#include "shell/fail_timer.h"
#include "shell/levels_manager.h"
#include "shell/my_vibrator.h"

using namespace engine;

// Carries a level from play to its result and back home: a win or a fail is reported, the play
// widgets are hidden, and a coroutine opens the matching panel after a short wait. The two paths
// share GameManager's IsLevelCompleted and IsLevelFailed, and whichever is set first makes the
// other path stop before its panel. A fail also leaves flags behind that BackBtnFunc reads when
// the player goes home. The Next icon is taken from sprite tables that are rebuilt from
// levelsManager each time the icon is shown.
Ref<UIManager> UIManager::instance;

// Counts from local midnight, so 14:05:30 gives 50400 + 300 + 30 = 50730, and the count starts
// again at 0 at midnight.
int LocalSecondsOfDay() {
    auto now = Context::get().WallNow();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
const SelLevelData* PositionRow(int i) {
    if (!LevelsManager::instance) return nullptr;
    return LevelsManager::instance->Row(i, "menu position");
}
// A win or fail panel opened: the medium rectangle goes up on it.
void ResultPanelUp() {
    if (auto s = AdCallerScript::instance.get()) s->isWinLosePanel = true;
    BigBanner::Show();
}
// The tween starts from the scale the object has now, and OutBack carries it slightly past the
// target before it settles.
void ScaleIn(const Ref<GameObject>& go, float to) {
    if (!go) return;
    DOScale(go->transform(), Vector3{to, to, to}, 0.25f).SetEase(Ease::OutBack);
}
}  // namespace

void UIManager::Awake() {
    // A second manager destroys its own object before it registers any handler, so instance keeps
    // pointing at the first one.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    // Start and ShowBestScore pass these same names to Invoke as strings, so a renamed handler has
    // to be changed in both places.
    OnMessage("_EnableNextBtn", [this] { _EnableNextBtn(); });
    OnMessage("EnableBestScore", [this] { EnableBestScore(); });
    Show(LevelSelectionPanel, !GameManager::Instance().isReplayLevel);
}

void UIManager::Start() {
    // A fresh scene: no result panel, no medium rectangle.
    BigBanner::Hide();
    if (auto s = AdCallerScript::instance.get()) s->isWinLosePanel = false;
    if (AdsManager::instance) AdsManager::instance->ShowBanner();
    ArrangedLvlAccordingToFireBase();
    if (GameManager::IsNextLvl) {
        Invoke("_EnableNextBtn", 2.5f);
        if (levelsManager) levelsManager->LoadLevel();
        // The flag is static and outlives this object, so it is cleared once acted on; otherwise
        // the next Start would load a level again.
        GameManager::IsNextLvl = false;
    }
    StartCoroutine(UnloadLater());
}

Routine UIManager::UnloadLater() {
    co_await Wait(5);
    Debug::Log("Unloading unused resources after the new level started...");
    Resources::UnloadUnusedAssets();
    Debug::Log("Unused resources unloaded.");
}

void UIManager::ShowLevelCompletePanel() { WinSteps(false, 0, 0); }
void UIManager::ShowLevelCompletePanel_ByScore(int score, int bestscore) { WinSteps(true, score, bestscore); }

// Both kinds of win run through here, and byScore only decides which panel WinRoutine opens. The
// event status is set first because the finished event is sent right after it.
void UIManager::WinSteps(bool byScore, int score, int best) {
    auto& gm = GameManager::Instance();
    EventsManager::_status = status::Win;
    if (EventsManager::isLvlBase) {
        EventsManager::level_count += 1;
        EventsManager::SendLevelFinished();
    }
    EventsManager::retry_count_PerLvl = 0;
    isDoneForBigB = true;
    // A level that has already failed stays failed: nothing below runs, so the win panel can't
    // open over the fail panel.
    if (gm.IsLevelFailed) return;
    Show(UIPanel, false);
    gm.IsLevelCompleted = true;
    // The number goes out one higher than it is stored, so a CurrentLevelNumber of 4 is reported
    // as 5.
    Statics::GA_LevelCompleteEvent(gm.CurrentLevelNumber + 1);
    if (AMAnalytics::inst)
        if (const SelLevelData* row = PositionRow(gm.gameIndex))
            AMAnalytics::inst->ReportEvent(row->nameLevel, "LevelBase", "Win", "", "", "");
    if (WinSound) WinSound->Play();
    // At most the first two fireworks play, however long the list is; a shorter list or an empty
    // entry is skipped over.
    for (size_t i = 0; i < Fx_Fireworks.size() && i < 2; ++i)
        if (Fx_Fireworks[i]) Fx_Fireworks[i]->Play();
    Show(Joystick, false);
    StartCoroutine(WinRoutine(byScore, score, best));
    if (MyVibrator::instance) MyVibrator::instance->Vibrate(VibrationType::vibType::warning, false);
    if (FailTimer::inst) FailTimer::inst->StopTimer();
}

Routine UIManager::WinRoutine(bool byScore, int score, int best) {
    co_await Wait(1.5f);
    // The flag is kept in Prefs and set before the rating check, so this branch runs on the first
    // win that gets here and not on later ones while the key stays stored.
    if (Prefs::GetInt("OntimeAd", 0) == 0) {
        Prefs::SetInt("OntimeAd", 1);
        if (RateUsPanel::inst) RateUsPanel::inst->CheckRateusPanel();
    }
    // This second one-time step also needs the ad timer to be off. A win that comes while the
    // timer is on leaves the key at 0, so a later win can still take the step.
    if (AdCaller::_instance && !AdCaller::_instance->TimerOn && Prefs::GetInt("FirstInterstitialAd", 0) == 0) {
        Prefs::SetInt("FirstInterstitialAd", 1);
        Debug::Log("Rate Us Pop Up Here");
        AdCaller::_instance->resetTime();
        if (RateUsPanel::inst) RateUsPanel::inst->CheckRateusPanel();
    }
    if (byScore) {
        if (score_txt) score_txt->set_text(std::to_string(score));
        if (bestscore_txt) bestscore_txt->set_text(std::to_string(best));
        // A round that scored nothing is not praised.
        if (ScoreHeading) ScoreHeading->set_text(score > 0 ? "Great score!" : "Nice try!");
        Show(lvlCompleteByScore, true);
        ScaleIn(ScoreTrophy, 0.9f);
    } else {
        Show(LevelCompletePanel, true);
        ScaleIn(HandOrThumb, 0.9f);
    }
    // Runs after either panel is shown, so both kinds of win raise the medium rectangle and set
    // isWinLosePanel, which Start clears again.
    ResultPanelUp();
    co_await Wait(0.2f);
    if (Fx_Heart) Fx_Heart->Play();
}

void UIManager::ShowLevelFailPanel() {
    auto& gm = GameManager::Instance();
    EventsManager::_status = status::Fail;
    if (EventsManager::isLvlBase) EventsManager::SendLevelFinished();
    // Tells BackBtnFunc that this level's result has been sent, so that leaving after a fail
    // doesn't send it again as an exit.
    islvlFinished = true;
    isDoneForBigB = true;
    Show(Joystick, false);
    // The counterpart of the test in WinSteps: once the level counts as completed, a late fail
    // opens no panel.
    if (gm.IsLevelCompleted) return;
    Show(UIPanel, false);
    gm.IsLevelFailed = true;
    StartCoroutine(FailRoutine());
    isLevelBaseCheck = true;
    Statics::GA_LevelFailedEvent(gm.CurrentLevelNumber + 1);
    if (FailTimer::inst) FailTimer::inst->StopTimer();
}

Routine UIManager::FailRoutine() {
    co_await Wait(0.5f);
    if (MyVibrator::instance) MyVibrator::instance->Vibrate(VibrationType::vibType::warning, false);
    if (AdCaller::_instance && !AdCaller::_instance->TimerOn) AdCaller::_instance->ShowInterstitial();
    // The lose sound plays once and stays silent on further fails until isEndSound is cleared.
    if (!isEndSound) {
        isEndSound = true;
        if (LoseSound) LoseSound->Play();
    }
    // An empty sprite list is ruled out first, because at() throws on an index outside the list.
    if (Emoji && !EmojiSprites.empty())
        if (auto* img = Emoji->GetComponent<Image>())
            img->set_sprite(EmojiSprites.at(Random::Range(0, (int)EmojiSprites.size())));
    Show(LevelFailPanel, true);
    ResultPanelUp();
    ScaleIn(Emoji, 1.f);
    co_await Wait(0.2f);
}

void UIManager::PlayWrongSound() {
    if (WrongSound) WrongSound->Play();
}
void UIManager::ActivateJoystick() { Show(Joystick, true); }

// One button both opens and closes the panel, and the panel's own active state decides which.
// Opening stops game time, and closing sets the time scale to 1, whatever it was before.
void UIManager::CameraPanel() {
    auto& gm = GameManager::Instance();
    if (_precaution && _precaution->activeSelf()) {
        gm.isUIPanelOn = false;
        Time::set_timeScale(1);
        _precaution->SetActive(false);
    } else {
        Time::set_timeScale(0);
        gm.isUIPanelOn = true;
        Show(_precaution, true);
    }
}

void UIManager::BackBtnFunc() {
    auto& gm = GameManager::Instance();
    EventsManager::_status = status::Exit;
    // A level left halfway is reported here with the Exit status set just above.
    if (!islvlFinished && EventsManager::isLvlBase) EventsManager::SendLevelFinished();
    EventsManager::SendGameFinished();
    gm.isReplayLevel = false;
    if (isLevelBaseCheck) {
        if (AMAnalytics::inst)
            if (const SelLevelData* row = PositionRow(gm.gameIndex))
                AMAnalytics::inst->ReportEvent(row->nameLevel, "LevelBase", "NoThanks", "", "", "");
        isLevelBaseCheck = false;
    }
    if (AdCaller::_instance && AdCaller::_instance->isTimeForNoEnd) OnBackButtonPressed();
    BigBanner::Hide();
    // The loading route needs an ad caller with isShowAd set and a levelsManager; in every other
    // case scene 1 is loaded directly.
    if (AdCaller::_instance && AdCaller::_instance->isShowAd && levelsManager) levelsManager->LoadingThenHome();
    else SceneManager::LoadScene(1);
}

void UIManager::OnBackButtonPressed() {
    currentSeconds = LocalSecondsOfDay();
    // With startSeconds at 50730 and the clock at 50850, the reported time is 120 seconds.
    timeDiff = currentSeconds - startSeconds;
    if (AMAnalytics::inst)
        if (const SelLevelData* row = PositionRow(GameManager::Instance().gameIndex))
            AMAnalytics::inst->ReportEvent(row->nameLevel, "LoopBase", std::to_string(timeDiff), "", "", "");
}

void UIManager::ShowBestScore() {
    Show(Emoji, false);
    Invoke("EnableBestScore", 0.5f);
}
void UIManager::EnableBestScore() { Show(BestScore, true); }
void UIManager::CloseLevelSelectionFunc() {
    GameManager::Instance().isUIPanelOn = false;
    Show(LevelSelectionPanel, false);
}
void UIManager::InActiveFireWorks() {
    for (auto& f : Fx_Fireworks)
        if (f) f->gameObject()->SetActive(false);
}

void UIManager::ArrangedLvlAccordingToFireBase() {
    if (!levelsManager) return;
    const auto& table = levelsManager->levelAssign;
    // Only the indexes that both lists have are rewritten: with 5 sprites and 3 rows n is 3, and
    // sprites 3 and 4 stay as they were.
    size_t n = std::min(_nextLvlSp.size(), table.size());
    if (arrangedNextLvlSp.size() < _nextLvlSp.size()) arrangedNextLvlSp.resize(_nextLvlSp.size());
    for (size_t j = 0; j < n; ++j) {
        // A row without a next-level picture falls back to its level picture; with neither, the
        // entry becomes null.
        const std::string& pic = table[j].sprNextLevel.empty() ? table[j].sprLevel : table[j].sprNextLevel;
        _nextLvlSp[j] = pic.empty() ? nullptr : Sprites::Get(pic);
        int s = table[j].selIndex;
        // A selIndex outside the sprite list gives null instead of reading past the end, and
        // ShowNextIcon then leaves the button's sprite alone.
        arrangedNextLvlSp[j] = (s >= 0 && s < (int)_nextLvlSp.size()) ? _nextLvlSp[s] : nullptr;
    }
}

void UIManager::ShowNextIcon(NextIconTable which) {
    ArrangedLvlAccordingToFireBase();
    if (!levelsManager || !nextLvlBtn) return;
    int last = (int)levelsManager->levelAssign.size() - 1;
    int next = GameManager::Instance().gameIndex + 1;
    // After the last row the icon goes round to the first: with 10 rows last is 9, so gameIndex 8
    // gives 9, while gameIndex 9 gives 10 and becomes 0.
    if (next > last) next = 0;
    auto& table = which == NextIconTable::Own ? _nextLvlSp : arrangedNextLvlSp;
    if (next < (int)table.size() && table[next]) nextLvlBtn->set_sprite(table[next]);
    nextLvlBtn->gameObject()->SetActive(true);
}
void UIManager::_EnableNextBtn() { ShowNextIcon(NextIconTable::Own); }

// The result panels are tested before the loading screen, so a panel that is still open while
// loading shows is the one reported.
std::string UIManager::panelShown() const {
    if (lvlCompleteByScore && lvlCompleteByScore->activeInHierarchy()) return "win_score";
    if (LevelCompletePanel && LevelCompletePanel->activeInHierarchy()) return "win";
    if (LevelFailPanel && LevelFailPanel->activeInHierarchy()) return "fail";
    if (levelsManager && levelsManager->loadingShown()) return "loading";
    return "none";
}
