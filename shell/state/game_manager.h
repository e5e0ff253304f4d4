// The process-wide game state and the menu row record.
#pragma once
#include <string>

namespace engine {}

// The one game state of the run, made on first use and kept across scene loads.
class GameManager {
public:
    static GameManager& Instance();
    static GameManager* instance;  // set by Instance()
    // Drops the state (tests start a fresh run).
    static void ResetForTests();

    static bool isEnteredInGame;
    static bool IsNextLvl;

    bool isUIPanelOn = false;
    bool IsLevelCompleted = false;
    bool IsLevelFailed = false;
    bool isReplayLevel = false;
    int CurrentLevelNumber = 0;
    float scrollValue = 1.0f;
    int gameIndex = 0;
    bool IsPlayerVsPlayer = false;
    int DifficultyStatus = 1;
    int noiseValue = 0;
    int AdTimer = 25;

    // Switches over stored settings: read as on for any value but 0, written as 1 or 0.
    bool MusicOn() const;
    void set_MusicOn(bool on);
    bool SoundOn() const;
    void set_SoundOn(bool on);
    bool ViberationOn() const;
    void set_ViberationOn(bool on);
    int NoiseValue();
    void set_NoiseValue(int v);
};

// One row of the menu table.
struct SelLevelData {
    std::string nameLevel;     // template name under "gameLevels/"
    std::string sprLevel;      // menu picture: a sprite catalogue name
    int selIndex = 0;          // slot that this menu position plays
    bool isRewarded = false;   // locked until a rewarded ad unlocks it
    std::string sprNextLevel;  // picture on the Next icon
    bool isTag = false;
    bool isNew = false;
    bool isHot = false;
    std::string title;  // text on the menu tile
    bool isRewardedDone() const;
    void set_isRewardedDone(bool done) const;
};
