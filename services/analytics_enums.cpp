// Name tables of the analytics enumerations.
#include "services/analytics_enums.h"

#include <array>
#include <string_view>

namespace {
// Turns the analytics enum values into the texts that events carry. Each NameOf overload passes
// one table to Lookup, which uses the enum's number as the index. The tables are therefore
// positional: an entry has to stand where its enumerator stands, or events carry a wrong name
// without a compile error. For example, GameName::Basket_Ball is 14 and reads the fifteenth entry.
constexpr std::array<std::string_view, kGameNameCount> kGameNames = {
    "Scream_Chicken", "Number_Voice", "BrainRot_Battle", "Brainrot_Ranking", "Brainrot_Shooting", "Brainrot_sound",
    "Shooting_Challenge", "Brainrot_Meme_Test", "Who_is_real", "Brainrot_Quiz", "Draw_Line", "Perfect_pitch",
    "Animal_Sounds", "Shift_car", "Basket_Ball", "Singing_Choir", "Puzzle_Box", "Connect_Balls", "Blob_Opera",
    "Candy_match", "Ping_Ball", "Cross_Road", "Fill_water", "Tailor_Master", "Pencil_Match", "Lips_Stretch", "Target",
    "Keyboard", "Bottle_target", "Candy_Cutting", "Target_3D", "OneLine", "Locker", "Build_Bridge", "Save_the_Ball",
    "Flow_Free", "Funny_Face", "Chicken_Fly", "Vegetable_Cut", "Red_Light", "Pop_it", "Squid_Candy_Game",
    "Squid_Candy_Break_Game", "Sugarfold", "Tooth_Extract", "Gun_Simulation", "Cucumber_Cut", "Dot_Hunt", "Egg_Hunt",
    "Arrange_it", "Drill_machine", "Balloon_Pop", "Align_and_Slice", "Clean_the_Door", "Shoe_Spot", "Match_it_Up",
    "Bomb_Defuse", "Toolkit", "Oneline_Star", "Drop_Zone", "Hive_Cutter", "Apple_Catch", "Fruit_Fun", "Body_Puzzle",
    "Pen_Drop", "Blow_the_Candle", "Garbage_Sort", "Key_Match", "Cut_it_Right", "Sweet_Dip", "Safe_Parking",
    "Cutting_edge", "Parrot_Path", "Tap_to_save", "Bike_Spin", "Scoops_of_Fun", "Rescue_Dog",
};
constexpr std::array<std::string_view, 3> kGameTypes = {"Puzzle", "Casual", "Antistress"};
constexpr std::array<std::string_view, 3> kCategories = {"Default", "Level", "Score"};
constexpr std::array<std::string_view, 3> kBadges = {"None", "New", "Hot"};
constexpr std::array<std::string_view, 4> kStatus = {"Win", "Fail", "Exit", "Next"};
constexpr std::array<std::string_view, 2> kScenes = {"Idle", "Game"};
constexpr std::array<std::string_view, 2> kStartedFrom = {"Default", "Random"};

// The enum type and the table length are both deduced from the arguments, so the range check uses
// the size of the table passed in.
template <typename E, size_t N>
std::string Lookup(const std::array<std::string_view, N>& table, E v) {
    auto i = static_cast<int>(v);
    // Compared as int, so a negative value is caught as well as one past the end: 200 lies beyond
    // the 77 game names and comes back as the text 200.
    if (i < 0 || i >= static_cast<int>(N)) return std::to_string(i);
    return std::string(table[i]);
}
}  // namespace

std::string NameOf(GameName v) { return Lookup(kGameNames, v); }
std::string NameOf(GameType v) { return Lookup(kGameTypes, v); }
std::string NameOf(GameCategory v) { return Lookup(kCategories, v); }
std::string NameOf(BadgeType v) { return Lookup(kBadges, v); }
std::string NameOf(status v) { return Lookup(kStatus, v); }
std::string NameOf(scene v) { return Lookup(kScenes, v); }
std::string NameOf(LevelStartedFrom v) { return Lookup(kStartedFrom, v); }
