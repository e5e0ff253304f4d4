// The four play events and their timers; bodies go to the JSON-body analytics service.
#include "services/events_manager.h"

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "services/am_analytics.h"
#include "shell/state/game_manager.h"

using engine::Debug;

// Keeps one static set of play context, counters and timers and turns it into analytics events.
// The senders read these fields at the moment of the call, so game, category, status and order
// must be set beforehand. A game start opens the per-game counters and timer and a level start
// opens the per-level ones; the finish calls measure the time and send it with the counts. Each
// event ends in SendAppmetricaEvent, which hands its parameters on as JSON.
std::string EventsManager::Placement = "Default";
GameName EventsManager::gameName = GameName::Scream_Chicken;
GameType EventsManager::gameType = GameType::Puzzle;
BadgeType EventsManager::_badgeType = BadgeType::None;
GameCategory EventsManager::gameCategory = GameCategory::Default;
status EventsManager::_status = status::Win;
scene EventsManager::_scene = scene::Idle;
int EventsManager::RewardedCount_perLvl = 0;
int EventsManager::RewardedCount = 0;
int EventsManager::interstitialCount = 0;
int EventsManager::interstitialCount_perLvl = 0;
float EventsManager::_startTime = 0;
float EventsManager::_startTimePerLvl = 0;
float EventsManager::LevelPlayTime = 0;
float EventsManager::LevelPlayTimePerLvl = 0;
int EventsManager::retry_count = 0;
int EventsManager::retry_count_PerLvl = 0;
// Levels count from 1, and SendGameFinished returns to 1 rather than 0.
int EventsManager::level_count = 1;
int EventsManager::order_id = 0;
LevelStartedFrom EventsManager::_lvlStartedFrom = LevelStartedFrom::Default;
bool EventsManager::isGameStarted = false;
std::function<bool()> EventsManager::menuShowing;
bool EventsManager::isLvlBase = false;

namespace {
// Game time: the scaled clock since start, still while the time scale is 0.
float GameTime() { return engine::Time::time(); }

// Whole seconds, truncated toward zero.
long long WholeSeconds(float s) { return static_cast<long long>(std::trunc(s)); }

// EventValue has just two alternatives, so once text is ruled out the whole number must be there.
std::string ValueText(const EventValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return std::to_string(std::get<long long>(v));
}

void LogParameters(const EventParams& params) {
    // No-break spaces around the en dash.
    for (auto& [name, value] : params) Debug::Log("Parameter\u00A0\u2013\u00A0" + name + ": " + ValueText(value));
}

// The log rounds where the events truncate: 59.7 seconds is logged as 60 but sent as a play_time
// of 59.
void LogCompleted(float seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", seconds);
    Debug::Log(std::string("Level completed in ") + buf + " seconds");
}

void Send(const std::string& event, const EventParams& params) {
    LogParameters(params);
    EventsManager::SendProgressionEvents(event, params);
}
}  // namespace

void EventsManager::SendGameStarted() {
    // Two guards must both be down for the event to go out. This one is raised even when the
    // GameManager flag then stops the call, so later calls end here until SendGameFinished clears
    // it.
    if (isGameStarted) return;
    isGameStarted = true;
    if (GameManager::isEnteredInGame) return;
    GameManager::isEnteredInGame = true;
    // Only the per-game counts are zeroed. order_id, gameCategory and _badgeType are left alone
    // because the event below sends what the caller set.
    RewardedCount = 0;
    interstitialCount = 0;
    retry_count = 0;
    LevelTimerStart();
    // order_id travels as text, as level does in the level events, while play times and counts
    // travel as numbers.
    Send("game_started", {
                             {"game", NameOf(gameName)},
                             {"game_type", NameOf(gameType)},
                             {"game_category", NameOf(gameCategory)},
                             {"order_id", std::to_string(order_id)},
                             {"badge_type", NameOf(_badgeType)},
                         });
}

void EventsManager::SendLevelStarted() {
    interstitialCount_perLvl = 0;
    RewardedCount_perLvl = 0;
    LevelTimerStartPerLvl();
    EventParams params = {
        {"level", std::to_string(level_count)},
        {"game", NameOf(gameName)},
        {"game_type", NameOf(gameType)},
        {"game_category", NameOf(gameCategory)},
    };
    LogParameters(params);
    // Stays true through the following levels until SendGameFinished clears it.
    isLvlBase = true;
    SendProgressionEvents("level_started", params);
}

void EventsManager::SendLevelFinished() {
    // Both times are taken, though only the level's is sent. For a game started at 10, a level
    // started at 40 and a finish at 70, play_time is 30 while LevelPlayTime becomes 60.
    LevelTimerEndPerLvl();
    LevelTimerEnd();
    Send("level_finished", {
                               {"level", std::to_string(level_count)},
                               {"game", NameOf(gameName)},
                               {"game_type", NameOf(gameType)},
                               {"game_category", NameOf(gameCategory)},
                               {"status", NameOf(_status)},
                               {"play_time", WholeSeconds(LevelPlayTimePerLvl)},
                               {"rewarded_count", (long long)RewardedCount_perLvl},
                               {"interstitial_count", (long long)interstitialCount_perLvl},
                               {"retry_count", (long long)retry_count_PerLvl},
                           });
}

void EventsManager::SendGameFinished() {
    // Measured afresh, so time spent after the last finished level counts in the game's play_time.
    LevelTimerEnd();
    Send("game_finished", {
                              {"game", NameOf(gameName)},
                              {"game_type", NameOf(gameType)},
                              {"game_category", NameOf(gameCategory)},
                              {"order_id", std::to_string(order_id)},
                              {"status", NameOf(_status)},
                              {"play_time", WholeSeconds(LevelPlayTime)},
                              {"rewarded_count", (long long)RewardedCount},
                              {"interstitial_count", (long long)interstitialCount},
                              {"retry_count", (long long)retry_count},
                              {"badge_type", NameOf(_badgeType)},
                          });
    // The clearing must follow Send, which reads these fields. _status, gameName and gameType keep
    // their values for the next game.
    RewardedCount = 0;
    interstitialCount = 0;
    retry_count = 0;
    LevelPlayTime = 0;
    // Lets the next SendGameStarted past its first guard; the second one,
    // GameManager::isEnteredInGame, is not changed here.
    isGameStarted = false;
    level_count = 1;
    order_id = 0;
    gameCategory = GameCategory::Default;
    isLvlBase = false;
}

void EventsManager::SendProgressionEvents(const std::string& name, const EventParams& parameters) {
    SendAppmetricaEvent(name, parameters);
}

void EventsManager::SendAppmetricaEvent(const std::string& name, const EventParams& parameters) {
    // The parameters become one JSON text, sent under the event's name.
    AMAnalytics::ReportToService(name, AMAnalytics::JsonConverterUtility::ConvertDictionaryToJson(parameters));
}

// Since the timers use game time, a pause that sets the time scale to 0, such as a PlayHold, adds
// nothing to the play times.
void EventsManager::LevelTimerStart() { _startTime = GameTime(); }
void EventsManager::LevelTimerStartPerLvl() { _startTimePerLvl = GameTime(); }
void EventsManager::LevelTimerEnd() {
    // The start mark is kept, so this can be called at each level's end and again at the game's
    // end, giving the total since the start each time.
    LevelPlayTime = GameTime() - _startTime;
    LogCompleted(LevelPlayTime);
}
void EventsManager::LevelTimerEndPerLvl() {
    LevelPlayTimePerLvl = GameTime() - _startTimePerLvl;
    LogCompleted(LevelPlayTimePerLvl);
}

// GameManager::isEnteredInGame lies outside this class and keeps its value, so a test that expects
// game_started must clear it as well.
void EventsManager::ResetForTests() {
    Placement = "Default";
    gameName = GameName::Scream_Chicken;
    gameType = GameType::Puzzle;
    _badgeType = BadgeType::None;
    gameCategory = GameCategory::Default;
    _status = status::Win;
    _scene = scene::Idle;
    RewardedCount_perLvl = RewardedCount = interstitialCount = interstitialCount_perLvl = 0;
    _startTime = _startTimePerLvl = LevelPlayTime = LevelPlayTimePerLvl = 0;
    retry_count = retry_count_PerLvl = 0;
    level_count = 1;
    order_id = 0;
    _lvlStartedFrom = LevelStartedFrom::Default;
    isGameStarted = isLvlBase = false;
}
