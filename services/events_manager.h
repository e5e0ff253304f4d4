// The analytics hub: the running game's context, its counters and timers, and the four play events.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/analytics_enums.h"

// One event parameter value: text or a whole number.
using EventValue = std::variant<std::string, long long>;
// Parameters in the order they are sent.
using EventParams = std::vector<std::pair<std::string, EventValue>>;

namespace sdk {
struct MaxAdInfo;
struct AdValue;
}  // namespace sdk
struct AdmobImpressionData;

// Static only; never instantiated.
class EventsManager {
public:
    EventsManager() = delete;

    static std::string Placement;
    static GameName gameName;
    static GameType gameType;
    static BadgeType _badgeType;
    static GameCategory gameCategory;
    static status _status;
    static scene _scene;
    static int RewardedCount_perLvl;
    static int RewardedCount;
    static int interstitialCount;
    static int interstitialCount_perLvl;
    static float _startTime;
    static float _startTimePerLvl;
    static float LevelPlayTime;
    static float LevelPlayTimePerLvl;
    static int retry_count;
    static int retry_count_PerLvl;
    static int level_count;
    static int order_id;
    static LevelStartedFrom _lvlStartedFrom;
    static bool isGameStarted;
    // The shell's selection menu is on screen (it shares scene 1 with the games); set by the shell.
    static std::function<bool()> menuShowing;
    static bool isLvlBase;

    static void SendGameStarted();
    static void SendLevelStarted();
    static void SendLevelFinished();
    static void SendGameFinished();
    static void SendProgressionEvents(const std::string& name, const EventParams& parameters);
    static void SendAppmetricaEvent(const std::string& name, const EventParams& parameters);

    // The AppMetrica "ad_impression" bodies of a paid impression; both then reset Placement.
    static void OnAdRevenueMaxEvent(const std::string& adUnitId, const sdk::MaxAdInfo& adInfo);
    static void OnAdRevenueAdmobEvent(const sdk::AdValue& adValue, const AdmobImpressionData& data);

    static void LevelTimerStart();
    static void LevelTimerEnd();
    static void LevelTimerStartPerLvl();
    static void LevelTimerEndPerLvl();

    // Puts every field back to its initial value (a fresh run in tests).
    static void ResetForTests();
};
