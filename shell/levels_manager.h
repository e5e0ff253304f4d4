// The loader of the menu-and-play scene: the menu table, template placement, loading panel, Next and replay.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "shell/state/game_manager.h"

namespace engine {
class AudioSource;
class Image;
class Canvas;
}  // namespace engine

class LevelsManager : public engine::Behaviour {
public:
    static engine::Ref<LevelsManager> instance;

    engine::Ref<engine::GameObject> SelectionScreen;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::Canvas> uiCan;
    engine::Ref<engine::AudioSource> bgSource;
    engine::Ref<engine::Image> fillBar;
    engine::Ref<engine::GameObject> LoadingPanel;
    std::string takeName;
    std::vector<SelLevelData> levelAssign;
    int index = 0;

    void Awake() override;

    void LoadLevel();
    void LoadLevels(const std::string& levelName);
    void NextLevelBtnFunc();
    void SkipLevelFunc();
    void LoadNextLevel();
    void NextLvlPlay();
    void ReplayLevel();
    void ClickSoundFunc() {}
    void _EnableNextBtn();
    // Home with the pacing run out: the loading panel, then the menu.
    void LoadingThenHome();

    int PermissionMic() const;
    void set_PermissionMic(int v);
    int PermissionCam() const;
    void set_PermissionCam(int v);

    // Row lookups that check the index; a bad one logs and returns null.
    const SelLevelData* Row(int i, const char* what) const;
    bool loadingShown() const;

private:
    engine::Routine LoadingSequence(bool thenPlace, bool thenReloadScene, bool thenHome);
    void LoadAfterLevel();
    void BackToMenu(const char* why);
};

// The table every load of scene 1 uses; filled by the menu data and checked at start.
std::vector<SelLevelData>& MenuTable();
// Sets the game state so the next load of scene 1 places this entry at once, as a replay of it would;
// a template outside the menu joins the table at its end.
void PrepareEntryAsReplay(const std::string& name);
