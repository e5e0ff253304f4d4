// The repeated mini-game helpers.
#include "shell/helpers.h"

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/notice.h"
#include "services/events_manager.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Gives the mini-games shared steps for countdown text, start reports, win and lose endings,
// rewarded unlocks, stored layout indexes, scores and sounds. Lasting values are Prefs integers,
// many under keys the caller supplies, while the state of a run sits in the GameManager flags.
// Scene and service singletons such as UIManager and AdsManager are tested before use, as a scene
// may lack them. A win or a loss normally sets its flag first, which makes EndGuard answer true,
// and then opens its panel at once or through a delayed Invoke on the owner.
bool EndGuard() {
    auto& gm = GameManager::Instance();
    return gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn;
}

void SetTimerText(const std::string& s) {
    if (UIManager::instance && UIManager::instance->TimerTxt) UIManager::instance->TimerTxt->set_text(s);
}
void HideTimerText() {
    if (UIManager::instance && UIManager::instance->TimerTxt) UIManager::instance->TimerTxt->gameObject()->SetActive(false);
}
std::string TimerText(float secondsLeft) {
    int s = (int)secondsLeft;  // toward zero
    // StepAndWriteTimer lets the count run below zero, and this keeps the text at "00:00": -1.3
    // truncates to -1 and becomes 0, while 9.9 gives "00:09".
    if (s < 0) s = 0;
    return s > 9 ? "00:" + std::to_string(s) : "00:0" + std::to_string(s);
}
void WriteTimerText(float secondsLeft) { SetTimerText(TimerText(secondsLeft)); }
void StepAndWriteTimer(float& secondsLeft) {
    secondsLeft -= Time::deltaTime();
    WriteTimerText(secondsLeft);
}

void ReportGameStart(GameCategory category, GameName name, GameType type, bool hideTimer) {
    if (hideTimer) HideTimerText();
    EventsManager::gameCategory = category;
    EventsManager::gameName = name;
    EventsManager::gameType = type;
    EventsManager::SendGameStarted();
    if (category == GameCategory::Level) EventsManager::SendLevelStarted();
}

void ShowLevelFailNow() {
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    else Debug::LogError("ShowLevelFail: no UIManager in the scene");
}

void ShowLoseFeedback(const LoseFeedback& f) {
    if (f.endFlag) {
        // A loss reported twice stops here, before the sound and the fail step can run again.
        // Without an endFlag each call goes all the way through.
        if (*f.endFlag) return;
        *f.endFlag = true;
    }
    if (f.setFailedFlag) GameManager::Instance().IsLevelFailed = true;
    if (f.stop) f.stop();
    for (auto* r : f.grayOut)
        if (r) r->color = f.grayColor;
    if (UIManager::instance) UIManager::instance->PlayWrongSound();
    auto fail = f.fail ? f.fail : [] { ShowLevelFailNow(); };
    if (!f.owner) {
        fail();
        return;
    }
    f.owner->Invoke(f.method, f.delay, fail);
}

void ShowWin(Behaviour* owner, float delay, const std::string& method, bool setCompletedFlag) {
    // Set before any delay, so EndGuard already holds the game while the panel is still waiting.
    if (setCompletedFlag) GameManager::Instance().IsLevelCompleted = true;
    auto win = [] {
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
        else Debug::LogError("ShowLevelComplete: no UIManager in the scene");
    };
    if (delay <= 0 || !owner) win();
    else owner->Invoke(method, delay, win);
}

bool IsUnlocked(const std::string& prefix, int index) {
    return Prefs::GetInt(prefix + std::to_string(index), 0) == 1;
}

void UnlockByRewardedAd(const UnlockOffer& o) {
    // A hint or skip has no stored flag to test, so an offer with reward goes past this check each
    // time. An owned item is selected here, before the NoAds test can turn it away.
    if (!o.reward && IsUnlocked(o.prefix, o.index)) {
        if (o.select) o.select();
        return;
    }
    if (o.noAdsTest && Prefs::GetInt("NoAds", 0) == 1) {
        Notice::Show(kAdsOff);
        return;
    }
    // Copies the offer, and the callback below copies it again, because the reward may arrive
    // after the caller's offer is gone.
    auto body = [o] {
        EventsManager::Placement = "UnlockItems";
        std::string key = o.prefix + std::to_string(o.index);
        auto callback = o.reward ? o.reward : [o, key] {
            // A second reward for the same item ends here and does not select it again.
            if (Prefs::GetInt(key, 0) == 1) return;
            if (o.hideLock) o.hideLock();
            Prefs::SetInt(key, 1);
            if (o.select) o.select();
        };
        // Stored before an ad is asked for, on the Admob branch too, so that the callback is in
        // place when the ad starts.
        if (AdsManager::instance) AdsManager::instance->_rewarded = AdsManager::Rewarded(callback);
        if (o.maxAdStopBranch && Prefs::GetInt("MaxAdStop", 0) != 0) {
            if (Admob::_instance) Admob::_instance->ShowRewardAd();
        } else if (AdsManager::instance) {
            AdsManager::instance->ShowRewardedAd();
        }
    };
    if (!o.catchAll) {
        body();
        return;
    }
    try {
        body();
    } catch (...) {
    }
}

void InitUnlockFlags(const std::string& prefix, const std::vector<Ref<GameObject>>& badges, int count) {
    // Comes before the loop so that item 0 already reads 1 and its badge is hidden.
    if (Prefs::GetInt(prefix + "0", 0) == 0) Prefs::SetInt(prefix + "0", 1);
    // A negative count means all badges; a count of 5 with 3 badges gives 3, so the index stays
    // inside the list.
    int n = count < 0 ? (int)badges.size() : std::min(count, (int)badges.size());
    for (int i = 0; i < n; ++i)
        if (badges[i]) badges[i]->SetActive(Prefs::GetInt(prefix + std::to_string(i), 0) == 0);
}

int StageIndex::get() const { return Prefs::GetInt(key_, 0); }
void StageIndex::set(int v) { Prefs::SetInt(key_, v); }
int StageIndex::Advance(int count) {
    // With count 3, a stored 1 becomes 2, and a stored 2 becomes 3, which wraps to 0.
    int x = get() + 1;
    if (x > count - 1) x = 0;
    set(x);
    return x;
}
int StageIndex::getWithin(int count) const {
    int i = get();
    return i >= 0 && i < count ? i : 0;
}
// Steps on from the layout that ShowStoredLayout showed. With a stored 7 and count 3 that was
// layout 0, so this goes to 1, where Advance alone would turn 8 into 0 and repeat it.
int StageIndex::AdvanceWithin(int count) {
    set(getWithin(count));
    return Advance(count);
}
int AdvanceStageIndex(const std::string& key, int count) { return StageIndex(key).Advance(count); }

int ShowStoredLayout(const char* owner, const std::string& key, const std::vector<Ref<GameObject>>& layouts) {
    if (layouts.empty()) {
        Debug::LogError(Str(owner, ": no layouts"));
        return -1;
    }
    StageIndex stage(key);
    int at = stage.getWithin((int)layouts.size());
    if (at != stage.get()) Debug::Log(Str(owner, ": stored layout ", stage.get(), " is out of range; layout 0 plays"));
    for (int i = 0; i < (int)layouts.size(); ++i)
        if (layouts[i]) layouts[i]->SetActive(i == at);
    return at;
}

void DisableMenuMusic() {
    if (LevelsManager::instance && LevelsManager::instance->bgSource) LevelsManager::instance->bgSource->set_enabled(false);
}

void StartEndlessMode(const EndlessOptions& o) {
    HideTimerText();
    if (AdCaller::_instance) AdCaller::_instance->isTimeForNoEnd = true;
    if (o.requireInThisLevel && AdCaller::_instance) AdCaller::_instance->isRequireInthisLevel = true;
    if (UIManager::instance) UIManager::instance->startSeconds = LocalSecondsOfDay();
    if (o.disableMenuMusic) DisableMenuMusic();
    if (o.report) ReportGameStart(o.category, o.name, o.type);
}

int RecordBestScore(const std::string& key, float score) {
    int s = (int)score;
    // A score of 12.9 counts as 12, and a tie writes nothing. With no stored best, a score must
    // reach 1 to be kept.
    if (s > Prefs::GetInt(key, 0)) Prefs::SetInt(key, s);
    int best = Prefs::GetInt(key, 0);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel_ByScore(s, best);
    return best;
}

bool IsPointerOverUIObject(Vector2 p, bool canvasFilter) {
    auto* es = EventSystem::current();
    if (!es) return false;
    PointerEventData data;
    data.position = p;
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    if (!canvasFilter) return !hits.empty();
    // With the filter, a hit on an object that itself carries a Canvas does not count; one on a
    // widget without it does.
    for (auto& h : hits)
        if (h.gameObject && !h.gameObject->GetComponent<Canvas>()) return true;
    return false;
}
bool IsPointerOverUIObject(const Touch& t, bool canvasFilter) { return IsPointerOverUIObject(t.position, canvasFilter); }

void PlayOneShotClip(AudioSource* src, const std::shared_ptr<AudioClip>& clip) {
    if (src && clip && GameManager::Instance().SoundOn()) src->PlayOneShot(clip);
}
void PlayClip(AudioSource* src, const std::shared_ptr<AudioClip>& clip, bool loop, bool interrupt) {
    if (!src || !clip) return;
    if (!interrupt && src->isPlaying()) return;
    src->set_clip(clip);
    src->set_loop(loop);
    src->Play();
}
void StopSource(AudioSource* src) {
    if (src) src->Stop();
}
void Vibration() {
    if (GameManager::Instance().ViberationOn()) Handheld::Vibrate();
}

AudioSource* MakeClipSource(GameObject* host, const std::string& name, const std::string& clip, bool loop) {
    GameObject* go = GameObject::Create(name, host->transform());
    auto* s = go->AddComponent<AudioSource>();
    s->set_clip(AudioClips::Get(clip));
    s->set_loop(loop);
    return s;
}
