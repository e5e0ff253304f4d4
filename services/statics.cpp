// Progression events named "Level" and the number.
#include "services/statics.h"

#include "platform/sdk/analytics.h"

namespace {
// Builds one event name per level number and sends it with a start, complete or fail status, so a
// level's three outcomes share a key: level 7 gives "Level7" under each status.
std::string Progression(int level) { return "Level" + std::to_string(level); }
}  // namespace

void Statics::GA_LevelStartEvent(int Level) {
    sdk::GameAnalytics::AddProgressionEvent(sdk::ProgressionStatus::Start, Progression(Level));
}
void Statics::GA_LevelCompleteEvent(int Level) {
    sdk::GameAnalytics::AddProgressionEvent(sdk::ProgressionStatus::Complete, Progression(Level));
}
void Statics::GA_LevelFailedEvent(int Level) {
    sdk::GameAnalytics::AddProgressionEvent(sdk::ProgressionStatus::Fail, Progression(Level));
}
