// The screen side of the menu-and-play scene: result panels, home, the Next icon and the shared widgets.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace engine {
// Holds the widgets of the play scene and the state that carries a level to its result and back
// home. Games call the Show methods, which start private coroutines that open the panels after a
// delay, so panelShown can still say "none" just after such a call. The widget references may be
// empty, and the code tests them before use.
class AudioSource;
class Image;
class Text;
class RectTransform;
class Scrollbar;
class ParticleSystem;
}  // namespace engine
class LevelsManager;

class UIManager : public engine::Behaviour {
public:
    // Empty until the first manager's Awake has run, so callers test it before use.
    static engine::Ref<UIManager> instance;

    engine::Ref<engine::GameObject> LevelCompletePanel;
    engine::Ref<engine::GameObject> HandOrThumb;
    std::vector<engine::Ref<engine::ParticleSystem>> Fx_Fireworks;
    engine::Ref<engine::ParticleSystem> Fx_Heart;
    engine::Ref<engine::GameObject> LevelFailPanel;
    engine::Ref<engine::GameObject> Emoji;
    // The fail panel picks one of these at random for Emoji; with an empty list the picture stays
    // as it is.
    std::vector<engine::SpritePtr> EmojiSprites;
    engine::Ref<engine::RectTransform> canvas, canvas1;
    engine::Ref<engine::GameObject> lvlCompleteByScore;
    engine::Ref<engine::Text> score_txt, bestscore_txt;
    engine::Ref<engine::GameObject> ScoreTrophy;  // the scored-win panel's picture, scaled in like HandOrThumb
    engine::Ref<engine::Text> ScoreHeading;
    engine::Ref<engine::GameObject> LevelSelectionPanel;
    engine::Ref<engine::GameObject> UIPanel;
    engine::Ref<engine::GameObject> Joystick;
    engine::Ref<engine::AudioSource> WinSound, LoseSound, WrongSound;
    engine::Ref<engine::Text> TimerTxt;
    engine::Ref<engine::Image> nextLvlBtn;
    // Both are indexed by the row in levelAssign. Entry j of the second holds the sprite of the
    // row that row j's selIndex names, or null.
    std::vector<engine::SpritePtr> _nextLvlSp, arrangedNextLvlSp;
    engine::Ref<engine::Text> PercentageTxt_1, PercentageTxt_2;
    engine::Ref<engine::Scrollbar> Scrollbar;
    engine::Ref<engine::GameObject> BestScore;
    engine::Ref<LevelsManager> levelsManager;
    engine::Ref<engine::GameObject> _precaution;
    // Set by a fail; BackBtnFunc then reports "NoThanks" and clears it.
    bool isLevelBaseCheck = false;
    bool isEndSound = false;
    bool islvlFinished = false;
    bool isDoneForBigB = false;
    // A second of the local day, as LocalSecondsOfDay counts it; timeDiff is measured from here.
    int startSeconds = 0;
    int timeDiff = 0, currentSeconds = 0;

    void Awake() override;
    void Start() override;

    void ShowLevelCompletePanel();
    void ShowLevelCompletePanel_ByScore(int score, int bestscore);
    void ShowLevelFailPanel();
    void PlayWrongSound();
    void ActivateJoystick();
    void CameraPanel();
    void BackBtnFunc();
    void ShowBestScore();
    void EnableBestScore();
    void CloseLevelSelectionFunc();
    void InActiveFireWorks();
    void OnBackButtonPressed();
    void ArrangedLvlAccordingToFireBase();
    void _EnableNextBtn();

    // Own takes the sprite at the next row's own index, Arranged the one reached through that
    // row's selIndex.
    enum class NextIconTable { Own, Arranged };
    void ShowNextIcon(NextIconTable table);

    // What the result panels show, for the script state and tests.
    std::string panelShown() const;  // "win" | "win_score" | "fail" | "loading" | "none"

private:
    void WinSteps(bool byScore, int score, int best);
    engine::Routine WinRoutine(bool byScore, int score, int best);
    engine::Routine FailRoutine();
    engine::Routine UnloadLater();
};

// Seconds of the local day on the engine's wall clock.
int LocalSecondsOfDay();
