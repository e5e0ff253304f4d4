// The helpers every mini-game repeats, written once with their variants.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "services/analytics_enums.h"

namespace engine {
class AudioSource;
class AudioClip;
class SpriteRenderer;
}  // namespace engine

// ---- sound sources ----
// A child of host named name with an audio source holding the named clip.
engine::AudioSource* MakeClipSource(engine::GameObject* host, const std::string& name,
                                    const std::string& clip, bool loop = false);

// ---- end guard ----
// True while a result flag or an overlay holds the game: frame updates and input handlers return.
bool EndGuard();

// ---- countdown text ----
void SetTimerText(const std::string& s);
void HideTimerText();
// "00:" and the whole seconds left (truncated toward zero), with a "0" before a single digit.
std::string TimerText(float secondsLeft);
void WriteTimerText(float secondsLeft);
// The self-counting form: subtract this frame's time, then write.
void StepAndWriteTimer(float& secondsLeft);

// ---- start report ----
void ReportGameStart(GameCategory category, GameName name, GameType type, bool hideTimer = false);

// ---- lose feedback ----
struct LoseFeedback {
    engine::Behaviour* owner = nullptr;  // who carries the delayed call
    bool* endFlag = nullptr;             // the game's own end flag (optional)
    std::string method = "ShowLevelFail";
    float delay = 1.0f;
    std::function<void()> stop;          // stop the game's input, timers and sounds
    std::vector<engine::SpriteRenderer*> grayOut;  // tinted with grayColor when given
    engine::Color grayColor = engine::Color::gray();
    std::function<void()> fail;          // the fail method; default calls the shell's fail panel
    bool setFailedFlag = true;
};
void ShowLoseFeedback(const LoseFeedback& f);
// The win step: at once, or a named delayed call of the game's method after delay.
void ShowWin(engine::Behaviour* owner, float delay = 0, const std::string& method = "ShowLevelComplete",
             bool setCompletedFlag = true);
void ShowLevelFailNow();

// ---- rewarded unlocks ----
struct UnlockOffer {
    std::string prefix;   // stored key prefix; the item's key is prefix + index
    int index = 0;
    std::function<void()> select;    // use the item
    std::function<void()> hideLock;  // hide its lock badge
    bool catchAll = true;            // the variant without the catch lets exceptions through
    bool maxAdStopBranch = true;     // the variant without it always asks AdsManager
    bool noAdsTest = false;          // the variant that does nothing while "NoAds" is 1
    std::function<void()> reward;    // a hint or skip instead of an item: replaces the unlock
};
void UnlockByRewardedAd(const UnlockOffer& o);
// Item 0 is always free; each badge shows exactly when its item's flag is 0.
void InitUnlockFlags(const std::string& prefix, const std::vector<engine::Ref<engine::GameObject>>& lockBadges,
                     int count = -1);
bool IsUnlocked(const std::string& prefix, int index);

// ---- variant index over a stored key ----
class StageIndex {
public:
    explicit StageIndex(std::string key) : key_(std::move(key)) {}
    int get() const;
    void set(int v);
    // On a win: the next layout, or 0 past the last of count.
    int Advance(int count);
    // The stored index, or 0 when it lies outside a list of count entries (a list that changed since it was
    // stored); AdvanceWithin steps on from that index.
    int getWithin(int count) const;
    int AdvanceWithin(int count);
    const std::string& key() const { return key_; }

private:
    std::string key_;
};
int AdvanceStageIndex(const std::string& key, int count);
// Shows the layout at the stored index and hides the others; an index outside the list (stored by an older
// list) shows layout 0, with a log line naming owner. Returns the index shown, or -1 with no layouts.
int ShowStoredLayout(const char* owner, const std::string& key,
                     const std::vector<engine::Ref<engine::GameObject>>& layouts);

// ---- endless games and toys ----
struct EndlessOptions {
    bool requireInThisLevel = false;  // AdCaller.isRequireInthisLevel
    bool disableMenuMusic = false;
    bool report = true;
    GameCategory category = GameCategory::Default;
    GameName name = GameName::Draw_Line;
    GameType type = GameType::Casual;
};
void StartEndlessMode(const EndlessOptions& o);

// ---- score games ----
// Stores the score when it beats the stored best, then opens the scored win panel with the stored best.
int RecordBestScore(const std::string& key, float score);

// ---- pointer over a widget ----
bool IsPointerOverUIObject(const engine::Touch& t, bool canvasFilter = false);
bool IsPointerOverUIObject(engine::Vector2 screenPoint, bool canvasFilter = false);

// ---- sound family A ----
void PlayOneShotClip(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
void PlayClip(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, bool loop, bool interrupt);
void StopSource(engine::AudioSource* source);
inline bool IsAudioAllowed() { return true; }
// ---- sound family B ----
// the same gate as PlayOneShotClip, under the name the family-B games call
inline void SoundFx(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) {
    PlayOneShotClip(source, clip);
}
void Vibration();

// ---- menu music ----
void DisableMenuMusic();
