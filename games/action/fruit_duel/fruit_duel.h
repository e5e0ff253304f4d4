// Fruit duel: a timed 2D reaction duel; tap to swing the red sword at the fruit before the computer's blue one.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioSource;
class Canvas;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace fruit_duel {

class FruitDuelController;

// One per template: the countdown, the play clock, the score and the end.
class FruitDuelManager : public engine::Behaviour {
public:
    engine::Ref<FruitDuelController> _fruitDuelController;
    bool isBattleTime = false;
    bool isPlayervsPlayer = false;
    int score = 0;
    int bestScore = 0;
    engine::Ref<engine::Text> scoretxt;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> FadePanel;
    engine::Ref<engine::AudioSource> WhistleSound, FruitCuttingSound, HurdleHittingSound, ClickSound,
        SwingSound;  // a strike that meets nothing
    bool isTimerDone = false;
    std::vector<float> game_timer;
    engine::Ref<engine::GameObject> hint;  // the "tap below the line" card, shown until the battle starts

    // Over the stored "Fruit_Duel_Score"; reading refreshes bestScore.
    int BestScore();
    // Over the stored "KNIFE_DUEL_LVL": the index into game_timer. A stored value outside the list reads as 0.
    int LvlNo() const;

    void Start() override;
    void Update() override;

    void Timer();
    engine::Routine CountDownFunc();
    engine::Routine LvlEnd();
    void UpdatePointsTableFunc();
    void PlayFruitCuttinSound();
    void PlayHurdleHittingSound();
    void PlayClickSound();
    void PlaySwingSound();
    void AddBluePoint();
    void ShowInterstitialAd() {}

private:
    bool ended_ = false;
};

// The main camera's short jolt when a sword strikes a hurdle.
class My_Shaker : public engine::Behaviour {
public:
    void Jelly_shake();

private:
    // Where the camera stood before the first of overlapping shakes; the last one to end puts it back.
    engine::Vector3 home_{};
    int running_ = 0;
};

// One per template: the swords, the item changer and the computer.
class FruitDuelController : public engine::Behaviour {
public:
    engine::Ref<FruitDuelManager> _fruitDuelManager;
    engine::Ref<engine::GameObject> CenterPartitionLine;
    engine::Ref<engine::GameObject> RedSword, BlueSword;
    engine::Ref<engine::GameObject> FruitOrHurdle, FruitBack;
    engine::Ref<engine::GameObject> FruitFrontDefaultPos, FruitFrontRightPos, FruitFrontLeftPos;
    std::vector<engine::SpritePtr> FruitFrontSprites, FruitBackSprites, HurdleSprites;
    std::vector<engine::Color> FruitParticleColors;
    engine::Ref<engine::ParticleSystem> FruitHitParticle, RedHurdleHitParticles, BlueHurdleHitParticles;
    engine::Ref<My_Shaker> shaker;
    bool isCoroutineTime = true;
    bool isCoroutinePause = false;
    bool isEnableRedController = false, isEnableBlueController = false;
    bool isHurdle = false;
    bool isHitable = false;
    bool isRedHitted = false, isBlueHitted = false;
    float BotHitTimeGap = 0;
    float BotFruitMissProbability = 0, BotHurdleHitProbability = 0;
    float fruitChangeTimeGap = 1.5f;
    float elapsed = 0;
    int fruitHurdleRand = 0, fruitRand = 0, hurdleRand = 0;

    void Start() override;
    void Update() override;

    void StartGame();
    engine::Routine SpawnFruitOrHurdle();
    void RandomizeFruitOrHurdle();
    void HandleTouchInput();
    bool IsPointerOverUIObject(const engine::Touch& touch) const;
    engine::Routine HitRedSword();
    engine::Routine HitBlueSword();
    engine::Routine BotController();
    void SetLevelDifficultyFunc();

    // What a strike did, for tests and the two sides' shared steps.
    int botStrikes = 0;

private:
    struct Side;
    engine::Routine Strike(const Side& s);
    void ShowFruit(int index);
    void ShowHurdle(int index);
};

}  // namespace fruit_duel
