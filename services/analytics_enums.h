// The analytics context enumerations and their name texts as the events carry them.
#pragma once
#include <string>

// Analytics name of a mini-game; the order fixes the numbers.
enum class GameName {
    Scream_Chicken, Number_Voice, BrainRot_Battle, Brainrot_Ranking, Brainrot_Shooting, Brainrot_sound,
    Shooting_Challenge, Brainrot_Meme_Test, Who_is_real, Brainrot_Quiz, Draw_Line, Perfect_pitch, Animal_Sounds,
    Shift_car, Basket_Ball, Singing_Choir, Puzzle_Box, Connect_Balls, Blob_Opera, Candy_match, Ping_Ball, Cross_Road,
    Fill_water, Tailor_Master, Pencil_Match, Lips_Stretch, Target, Keyboard, Bottle_target, Candy_Cutting, Target_3D,
    OneLine, Locker, Build_Bridge, Save_the_Ball, Flow_Free, Funny_Face, Chicken_Fly, Vegetable_Cut, Red_Light, Pop_it,
    Squid_Candy_Game, Squid_Candy_Break_Game, Sugarfold, Tooth_Extract, Gun_Simulation, Cucumber_Cut, Dot_Hunt,
    Egg_Hunt, Arrange_it, Drill_machine, Balloon_Pop, Align_and_Slice, Clean_the_Door, Shoe_Spot, Match_it_Up,
    Bomb_Defuse, Toolkit, Oneline_Star, Drop_Zone, Hive_Cutter, Apple_Catch, Fruit_Fun, Body_Puzzle, Pen_Drop,
    Blow_the_Candle, Garbage_Sort, Key_Match, Cut_it_Right, Sweet_Dip, Safe_Parking, Cutting_edge, Parrot_Path,
    Tap_to_save, Bike_Spin, Scoops_of_Fun, Rescue_Dog,
};
inline constexpr int kGameNameCount = 77;

enum class GameType { Puzzle, Casual, Antistress };
enum class GameCategory { Default, Level, Score };
enum class BadgeType { None, New, Hot };
enum class status { Win, Fail, Exit, Next };
enum class scene { Idle, Game };
enum class LevelStartedFrom { Default, Random };

// Name texts; a value outside its table reads as its number, so a bad cast never crashes a report.
std::string NameOf(GameName v);
std::string NameOf(GameType v);
std::string NameOf(GameCategory v);
std::string NameOf(BadgeType v);
std::string NameOf(status v);
std::string NameOf(scene v);
std::string NameOf(LevelStartedFrom v);
