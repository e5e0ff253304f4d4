// The selection menu: a scrolling grid of picture buttons filled from the menu table.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class Image;
class AudioSource;
class Scrollbar;
}  // namespace engine
class LevelsManager;

class SelectionButton : public engine::Behaviour {
public:
    engine::Ref<engine::Image> image;
    // Table row this button starts, taken from the row's selIndex, so it can differ from
    // GameIndex.
    int index = 0;
    engine::Ref<engine::AudioSource> btnSound;
    // Place in LevelSelection::btns; used to find the row's tag and the entry that follows.
    int GameIndex = 0;
    engine::Ref<engine::GameObject> Ad;
    std::string LvlName;
    engine::Ref<engine::GameObject> newIcon, hotIcon;
    bool isRewarded = false, isRewardedDone = false;

    void Awake() override;
    void OnButtonPress();
    void Onreward();
    void _EnableNextBtn_();
};

class LevelSelection : public engine::Behaviour {
public:
    static engine::Ref<LevelSelection> insatnce;
    // Order matters: button i is filled from table row i.
    std::vector<engine::Ref<SelectionButton>> btns;
    engine::Ref<LevelsManager> levelManager;
    engine::Ref<engine::Scrollbar> scrollbar;
    // Stored unlocks by selIndex, read before the buttons are filled. An absent entry counts as
    // locked.
    std::map<int, bool> rewardedCache;
    std::string key;

    void Awake() override;
    void Start() override;
    void CacheRewardedData();
    engine::Routine ArrangeAsync();
};
