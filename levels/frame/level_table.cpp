// The trick-level table as data; each level's own folder reads its row by its main class name.
#include "levels/frame/level_table.h"

namespace levels {
namespace {

using C = CountdownKind;
using N = GameName;
using T = GameType;
using G = GameCategory;

// Builds the fixed table of trick levels and answers lookups in it by class name. R and Row turn
// each entry of the literal into a LevelRow, Build gathers them, LevelTable keeps the one copy,
// and FindLevel scans that copy. Nothing here applies a countdown, a key or a camera size; the
// rows only hold the values. The table is const once built, so the references and row pointers
// handed out stay valid while the program runs.
StartReport R(N n, T t, G g) { return {n, t, g}; }

// The arguments follow the order of LevelRow's fields. Only the note may be left out; the other
// values replace the struct's defaults, so a 0 for seconds is stored as 0, not 30.
LevelRow Row(std::string level, std::vector<std::string> classes, C countdown, float seconds, std::string stageKey,
             std::optional<StartReport> report, float cameraSize, std::string note = "") {
    LevelRow r;
    r.level = std::move(level);
    // Order matters: mainClass() returns the first name through front(), so the list must not be
    // empty. Row 49 puts Level49DragDrop first, which makes that its main class.
    r.classes = std::move(classes);
    r.countdown = countdown;
    r.seconds = seconds;
    r.stageKey = std::move(stageKey);
    // A {} in the table arrives here as no value, a call to R as a filled report.
    r.report = report;
    r.cameraSize = cameraSize;
    r.note = std::move(note);
    return r;
}

std::vector<LevelRow> Build() {
    // The frame test pins this list at 54 rows, 31 reports, 23 FailTimer countdowns and 14 stage
    // keys, so a change to any of these must be made there too. A stage key does not imply
    // OwnPerStage: row 5 has one beside FailTimer. For OwnTemplate the seconds can differ from the
    // template's: the bottle cap has 30 here, while its template sets TimeLeft to 20.
    std::vector<LevelRow> t = {
        Row("1", {"Level1"}, C::OwnTemplate, 30, "", R(N::Bomb_Defuse, T::Casual, G::Level), 12.89f),
        Row("2", {"Level2"}, C::Own, 30, "", {}, 0),
        Row("3", {"Level3"}, C::Own, 30, "", {}, 0),
        Row("4", {"Level4"}, C::Own, 30, "", {}, 0),
        Row("5", {"Level5Manager"}, C::FailTimer, 30, "LINE_DRAW", R(N::Oneline_Star, T::Casual, G::Level), 12,
         "camera set when it wakes"),
        Row("6", {"Level6"}, C::None, 0, "", R(N::Rescue_Dog, T::Casual, G::Default), 0, "timer text hidden"),
        Row("7", {"Level7"}, C::Own, 30, "LVL_INDEX", R(N::Clean_the_Door, T::Casual, G::Default), 0),
        Row("8", {"Level8Controller", "Level8Button"}, C::FailTimer, 30, "ToyIndex", R(N::Drop_Zone, T::Casual, G::Default), 14),
        Row("9", {"Level9Manager"}, C::FailTimer, 30, "", {}, 10),
        Row("10", {"Level10"}, C::Own, 30, "Lvl10_Index", R(N::Shoe_Spot, T::Puzzle, G::Level), 7.4f),
        Row("memory pairs", {"MemoryMatchController"}, C::Own, 30, "", {}, 0),
        Row("PC sorting", {"PcSortingGame"}, C::Own, 30, "", {}, 0),
        Row("13", {"Level13Boat"}, C::FailTimer, 30, "", R(N::Tap_to_save, T::Casual, G::Default), 10),
        Row("14", {"Level14Manager"}, C::FailTimer, 30, "", R(N::Hive_Cutter, T::Casual, G::Default), 10.9f),
        Row("15", {"Level15"}, C::Own, 30, "", {}, 0, "running out wins"),
        Row("16", {"Level16"}, C::OwnPerStage, 30, "LVL16_INDEX", R(N::Drill_machine, T::Casual, G::Default), 15.17f),
        Row("17", {"Level17Basket"}, C::Own, 15, "", R(N::Apple_Catch, T::Casual, G::Default), 10, "gameTimer"),
        Row("18", {"Level18Manager", "Level18Ice"}, C::FailTimer, 30, "", R(N::Fruit_Fun, T::Casual, G::Level), 10,
         "hooked by each Level18Ice"),
        Row("19", {"Level19Manager"}, C::FailTimer, 30, "Lvl19Index", R(N::Body_Puzzle, T::Puzzle, G::Level), 10),
        Row("20", {"Level20"}, C::Own, 30, "", R(N::Align_and_Slice, T::Casual, G::Default), 0),
        Row("21", {"Level21"}, C::Own, 30, "", {}, 0),
        Row("22", {"Level22Spawner", "Level22Cup"}, C::None, 0, "LEVEL22_PEN", R(N::Pen_Drop, T::Casual, G::Level), 10,
         "timer text hidden"),
        Row("23", {"Level23"}, C::Own, 30, "", {}, 0),
        Row("24", {"Level24Manager"}, C::FailTimer, 30, "", R(N::Blow_the_Candle, T::Casual, G::Default), 10),
        Row("25", {"Level25Manager", "Level25Bin"}, C::FailTimer, 30, "", R(N::Garbage_Sort, T::Puzzle, G::Level), 9,
         "hooked by each Level25Bin"),
        Row("26", {"Level26"}, C::Own, 30, "", R(N::Match_it_Up, T::Puzzle, G::Default), 0),
        Row("27", {"Level27Manager"}, C::FailTimer, 30, "", {}, 10),
        Row("28", {"Level28Order"}, C::FailTimer, 30, "", {}, 0, "hooked when it wakes"),
        Row("29", {"Level29Order"}, C::FailTimer, 30, "", R(N::Scoops_of_Fun, T::Puzzle, G::Level), 0),
        Row("30", {"Level30Manager"}, C::FailTimer, 30, "Lvl30_Index", R(N::Cutting_edge, T::Casual, G::Level), 0),
        Row("31", {"Level31Trigger"}, C::FailTimer, 30, "", {}, 0),
        Row("32", {"Level32Manager"}, C::FailTimer, 30, "", R(N::Parrot_Path, T::Casual, G::Default), 0),
        Row("33", {"Level33Manager", "Level33Ball"}, C::FailTimer, 30, "", {}, 0, "stopped by the first ball tap"),
        Row("34", {"Level34Bottle"}, C::FailTimer, 30, "", {}, 0),
        Row("35", {"Level35Catcher"}, C::FailTimer, 30, "", {}, 0),
        Row("36", {"Level36Trigger"}, C::FailTimer, 30, "", {}, 0),
        Row("37", {"Level37"}, C::Own, 30, "", R(N::Arrange_it, T::Puzzle, G::Level), 0),
        Row("38", {"Level38"}, C::Own, 30, "CUT_IT_RIGHT_INDEX", R(N::Cut_it_Right, T::Casual, G::Level), 0),
        Row("39", {"Level39"}, C::Own, 30, "Lvl39Index", R(N::Safe_Parking, T::Casual, G::Level), 10.5f),
        Row("41", {"Level41Juicer"}, C::FailTimer, 30, "", {}, 0, "\"Tutorial02\": hand shown once"),
        Row("42", {"Level42Cat"}, C::FailTimer, 30, "", {}, 0),
        Row("43", {"Level43"}, C::Own, 30, "", R(N::Toolkit, T::Puzzle, G::Default), 0),
        Row("44", {"Level44"}, C::Own, 30, "", {}, 0),
        Row("47", {"Level47"}, C::Own, 30, "", R(N::Balloon_Pop, T::Casual, G::Level), 8),
        Row("48", {"Level48GameController", "Level48Grid"}, C::FailTimer, 30, "LEVEL48_INDEX",
         R(N::Dot_Hunt, T::Puzzle, G::Level), 0, "hooked by Level48Grid"),
        Row("49", {"Level49DragDrop", "Level49"}, C::Own, 30, "", R(N::Key_Match, T::Puzzle, G::Default), 0,
         "every key reports the start"),
        Row("51", {"Level51Duck", "Level51Nest"}, C::OwnPerStage, 30, "Lvl51Index", R(N::Egg_Hunt, T::Casual, G::Level), 0),
        Row("52", {"Level52"}, C::Own, 30, "", {}, 0),
        Row("58", {"Level58Manager"}, C::FailTimer, 30, "Level58_LVLNO", R(N::Bike_Spin, T::Casual, G::Default), 0),
        Row("59", {"Level59"}, C::Own, 30, "", R(N::Sweet_Dip, T::Casual, G::Default), 0),
        Row("61", {"Level61"}, C::OwnPerStage, 30, "Lvl61Index", R(N::Cucumber_Cut, T::Antistress, G::Level), 0),
        Row("bottle cap", {"BottleCapOpener"}, C::OwnTemplate, 30, "", {}, 0),
        Row("63", {"Level63"}, C::OwnTemplate, 30, "", {}, 0),
        Row("64", {"Level64"}, C::OwnTemplate, 30, "", {}, 0),
    };
    return t;
}

}  // namespace

const std::vector<LevelRow>& LevelTable() {
    // Built on the first call; C++ runs a local static's initialiser once, even when threads race
    // to it. Callers therefore do not depend on the order in which globals are set up.
    static const std::vector<LevelRow> table = Build();
    return table;
}

// Matches any class of a row, not just the first, so Level18Ice finds the row of Level18Manager.
// The comparison is exact, and the upper row wins if two list the same class.
const LevelRow* FindLevel(std::string_view mainClass) {
    for (const auto& row : LevelTable())
        for (const auto& c : row.classes)
            if (c == mainClass) return &row;
    // Reached for a name no row lists, such as Level11, so callers must test for null before
    // reading the row.
    return nullptr;
}

}  // namespace levels
