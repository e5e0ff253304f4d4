// The table of every numbered trick level: countdown, stage key, start report and camera size.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics_enums.h"

namespace levels {

enum class CountdownKind {
    Own,          // a float TimeLeft the level counts down itself
    OwnTemplate,  // the same, with its length set on the template
    OwnPerStage,  // one length per stage, picked by the stage key
    FailTimer,    // the shell's countdown component with the level's fail step hooked in
    None,         // no countdown shown
};

struct StartReport {
    GameName name;
    GameType type;
    GameCategory category;
};

struct LevelRow {
    std::string level;                 // "10", or the name of a level without a number
    std::vector<std::string> classes;  // the first one carries the countdown hook or the start report
    CountdownKind countdown = CountdownKind::Own;
    float seconds = 30;                // length of an own countdown (template levels may change it)
    std::string stageKey;              // stored key of the layout or stage; empty: none
    std::optional<StartReport> report;
    float cameraSize = 0;              // orthographic size given to the main camera at start; 0 leaves it
    std::string note;                  // a deviation the level itself handles

    const std::string& mainClass() const { return classes.front(); }
};

// All fifty-four rows, in the menu-independent order of their numbers.
const std::vector<LevelRow>& LevelTable();
// The row whose first class is mainClass; null when there is none.
const LevelRow* FindLevel(std::string_view mainClass);

}  // namespace levels
