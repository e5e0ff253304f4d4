// Game state switches over stored settings.
#include "shell/state/game_manager.h"

#include <memory>
#include <string>

#include "platform/store/prefs.h"

using engine::Prefs;

// Holds the run's game state in one object made on demand, while the switches and unlock flags
// live in Prefs and are read afresh on each call. Dropping the object therefore leaves the stored
// settings as they were.
GameManager* GameManager::instance = nullptr;
bool GameManager::isEnteredInGame = false;
bool GameManager::IsNextLvl = false;

namespace {
// Owns the state; instance is just a plain pointer to it, null until Instance() is called.
std::unique_ptr<GameManager>& Holder() {
    static std::unique_ptr<GameManager> h;
    return h;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& h = Holder();
    if (!h) {
        h = std::make_unique<GameManager>();
        instance = h.get();
    }
    return *h;
}
void GameManager::ResetForTests() {
    // References taken from Instance() dangle after this.
    Holder().reset();
    instance = nullptr;
    isEnteredInGame = false;
    IsNextLvl = false;
}

bool GameManager::MusicOn() const { return Prefs::GetInt("MUSIC", 1) != 0; }
void GameManager::set_MusicOn(bool on) { Prefs::SetInt("MUSIC", on ? 1 : 0); }
bool GameManager::SoundOn() const { return Prefs::GetInt("SOUND", 1) != 0; }
void GameManager::set_SoundOn(bool on) { Prefs::SetInt("SOUND", on ? 1 : 0); }
bool GameManager::ViberationOn() const { return Prefs::GetInt("VIBRATIONS", 1) != 0; }
void GameManager::set_ViberationOn(bool on) { Prefs::SetInt("VIBRATIONS", on ? 1 : 0); }
int GameManager::NoiseValue() {
    // Refreshes the noiseValue field, which stays 0 until this or the setter runs.
    noiseValue = Prefs::GetInt("NOISE", 800);
    return noiseValue;
}
void GameManager::set_NoiseValue(int v) {
    Prefs::SetInt("NOISE", v);
    noiseValue = v;
}

// The key ends in the slot, as in "isRewardedDone3", so rows with the same selIndex unlock
// together.
bool SelLevelData::isRewardedDone() const { return Prefs::GetInt("isRewardedDone" + std::to_string(selIndex), 0) != 0; }
void SelLevelData::set_isRewardedDone(bool done) const {
    Prefs::SetInt("isRewardedDone" + std::to_string(selIndex), done ? 1 : 0);
}
