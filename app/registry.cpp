// Calls every layer's registration, in layer order.
#include "app/registry.h"
#include "app/clip.h"

#include <cstdlib>
#include <set>

#include "services/services.h"
#include "shell/levels_manager.h"
#include "shell/register.h"
#include "shell/state/game_manager.h"
#include "games/action/basketball/register.h"
#include "games/action/bridge_blocks/register.h"
#include "games/action/fruit_duel/register.h"
#include "games/action/ping_ball/register.h"
#include "games/action/red_light/register.h"
#include "games/action/save_ball/register.h"
#include "games/action/crow_water/register.h"
#include "games/action/dress_cut/register.h"
#include "games/action/fruit_cut/register.h"
#include "games/action/funny_face/register.h"
#include "games/action/target_range/register.h"
#include "games/action/chopstick/register.h"
#include "games/action/bottle_shooting/register.h"
#include "games/action/road_cross/register.h"
#include "games/action/candy_slicer/register.h"
#include "games/action/archer/register.h"
#include "games/action/hammer_nail/register.h"
#include "games/action/laser_phone/register.h"
#include "games/action/orbit_circle/register.h"
#include "games/action/spring_ball/register.h"
#include "games/action/teeth/register.h"
#include "games/action/gun_toy/register.h"
#include "games/action/squid_candy/register.h"
#include "games/action/veg_chop/register.h"
#include "games/puzzle/animal_stack/register.h"
#include "games/puzzle/block_fill/register.h"
#include "games/puzzle/candy_path/register.h"
#include "games/puzzle/pencil_stack/register.h"
#include "games/puzzle/pop_it/register.h"
#include "games/puzzle/puzzle_box/register.h"
#include "games/puzzle/dot_connect/register.h"
#include "games/puzzle/bomb_chips/register.h"
#include "games/puzzle/match_bottles/register.h"
#include "games/puzzle/merge/register.h"
#include "games/puzzle/pair_path/register.h"
#include "games/puzzle/trace_outline/register.h"
#include "games/voice_quiz/code_memory/register.h"
#include "games/voice_quiz/food_ranking/register.h"
#include "games/voice_quiz/dance_show/register.h"
#include "games/voice_quiz/singing_choir/register.h"
#include "games/voice_quiz/blob_opera/register.h"
#include "games/voice_quiz/keyboard3d/register.h"
#include "games/voice_quiz/lips_stretch/register.h"
#include "games/voice_quiz/math_quiz/register.h"
#include "games/voice_quiz/meme_quiz/register.h"
#include "games/voice_quiz/meme_shooting/register.h"
#include "games/voice_quiz/voice_runner/register.h"
#include "games/voice_quiz/ball_bounce/register.h"
#include "games/voice_quiz/flying_chicken/register.h"
#include "games/voice_quiz/voice_car/register.h"
#include "games/voice_quiz/scream_chicken/register.h"
#include "levels/register.h"

// Fills the registry that the other functions here look names up in, so it has to run on a context
// before ListedNames, ScreenNames or StartEntry. Run calls it right after creating the context,
// ahead of --list.
MG_STARTUP void RegisterAll(engine::Registry& r) {
    services::register_templates(r);
    shell::register_templates(r);
    levels::register_templates(r);
    // From here on there is one call for each game, each with its own register.h above. A new game
    // needs the include, a call here and a row in BuildMenuTable. A forgotten call still compiles;
    // the registry tests notice it when the menu row is there, and notice a missing row when the
    // call is there.
    pair_path::register_templates(r);
    match_bottles::register_templates(r);
    block_fill::register_templates(r);
    dot_connect::register_templates(r);
    candy_path::register_templates(r);
    puzzle_box::register_templates(r);
    pop_it::register_templates(r);
    pencil_stack::register_templates(r);
    animal_stack::register_templates(r);
    bomb_chips::register_templates(r);
    merge::register_templates(r);
    trace_outline::register_templates(r);
    basketball::register_templates(r);
    fruit_duel::register_templates(r);
    red_light::register_templates(r);
    ping_ball::register_templates(r);
    fruit_cut::register_templates(r);
    crow_water::register_templates(r);
    spring_ball::register_templates(r);
    laser_phone::register_templates(r);
    teeth::register_templates(r);
    gun_toy::register_templates(r);
    squid_candy::register_templates(r);
    veg_chop::register_templates(r);
    orbit_circle::register_templates(r);
    hammer_nail::register_templates(r);
    dress_cut::register_templates(r);
    bridge_blocks::register_templates(r);
    save_ball::register_templates(r);
    funny_face::register_templates(r);
    target_range::register_templates(r);
    chopstick::register_templates(r);
    bottle_shooting::register_templates(r);
    road_cross::register_templates(r);
    candy_slicer::register_templates(r);
    archer::register_templates(r);
    voice_runner::register_templates(r);
    scream_chicken::register_templates(r);
    ball_bounce::register_templates(r);
    flying_chicken::register_templates(r);
    voice_car::register_templates(r);
    math_quiz::register_templates(r);
    code_memory::register_templates(r);
    meme_quiz::register_templates(r);
    food_ranking::register_templates(r);
    dance_show::register_templates(r);
    singing_choir::register_templates(r);
    blob_opera::register_templates(r);
    keyboard3d::register_templates(r);
    lips_stretch::register_templates(r);
    meme_shooting::register_templates(r);
}

// Works in two passes: the menu rows in menu order, then the registered names not listed yet. The
// set holds full paths, which is what keeps the second pass from repeating the first.
std::vector<std::string> ListedNames(const engine::Registry& r) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const SelLevelData& row : BuildMenuTable()) {
        std::string path = "gameLevels/" + row.nameLevel;
        // The lookup comes before the insert, so a row without a template is neither listed nor
        // marked as seen. A second row with the same name fails the insert and is left out.
        if (r.Find(path) && seen.insert(path).second) out.push_back(row.nameLevel);
    }
    for (const std::string& n : r.names()) {
        // A level loses its prefix, so "gameLevels/ShellProbe" is listed as "ShellProbe", the form
        // --game takes. Other names stay whole.
        std::string shortName = n.rfind("gameLevels/", 0) == 0 ? n.substr(11) : n;
        if (seen.insert(n).second) out.push_back(shortName);
    }
    return out;
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the result would be
    // "/mini-games" at the root of the file system.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/mini-games";
    // With HOME=/home/u the result is /home/u/.local/share/mini-games.
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/mini-games";
    // With neither variable the directory is relative, so it depends on where the program was
    // started.
    return ".mini-games";
}

// Keeps the order of ListedNames but only the entries StartEntry would accept. Putting the prefix
// back restores a level's full path, while a template from elsewhere becomes a path that is not
// registered and drops out.
std::vector<std::string> ScreenNames(const engine::Registry& r) {
    std::vector<std::string> out;
    for (const std::string& n : ListedNames(r))
        if (r.Find("gameLevels/" + n)) out.push_back(n);
    return out;
}

// Takes the short name, without "gameLevels/". On an unknown name it returns before any scene is
// loaded, with the reason in err; Run then ends with code 2.
bool StartEntry(engine::Context& ctx, const std::string& name, std::string& err) {
    if (!ctx.registry().Find("gameLevels/" + name)) {
        err = "no template named " + Clip(name) + " (see --list)";
        return false;
    }
    // Must come before the load: LoadSceneNow is given only a scene number, so the chosen entry
    // has to be set beforehand.
    PrepareEntryAsReplay(name);
    // Scene 1 is loaded directly, in place of scene 0, where Run starts when no --game is given.
    ctx.LoadSceneNow(1);
    return true;
}

// False, not an error, while there is no levels manager or it has no selection screen, so it can
// be asked at any point of a run.
bool MenuShowing() {
    LevelsManager* lm = LevelsManager::instance.get();
    // The tests run from left to right, each pointer being checked before it is followed.
    // activeInHierarchy also takes the parents into account, so a screen under a hidden parent
    // does not count as showing.
    return lm && lm->SelectionScreen && lm->SelectionScreen->activeInHierarchy();
}
