// The candy-merge game: piece types, themes, stored settings, the controller, the pieces and the loss line.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/sprite.h"

namespace engine {
class Camera;
class Canvas;
class Text;
class Image;
class Button;
class SpriteRenderer;
}  // namespace engine

class Fruit;
class Warning;
class DeadZone;
class CustomFruitPopup;

namespace Sugarfold {

class Compliment;
class AudioCaller;

enum class FruitType {
    Blueberry, Lemon, Tomato, Orange, Apple, Kiwi, Pomegranate, Melon, Coconut, Pineapple, WaterMelon
};
constexpr int kFruitTypeCount = 11;
const char* FruitTypeName(FruitType t);

enum class Theme { Candy = 0, Ball = 1, Donut = 2 };
constexpr int kThemeCount = 3;
const char* ThemeName(Theme t);

struct Static {
    static Theme theme;  // the current theme for the whole run
    // The theme the player chose and stored; the stored value when it names a theme, else Candy.
    static Theme StoredTheme();
};

struct FruitData {
    FruitType type = FruitType::Blueberry;
    engine::SpritePtr sprite;
    std::vector<engine::SpritePtr> pieces;  // the halves a knife leaves
    engine::Color color = engine::Color::white();  // its break particles
};

class ObjectDataSO {
public:
    std::vector<FruitData> fruits, balls, donuts;
    // The first entry of that type in the current theme's list; the list's first entry when none has it.
    FruitData GetFruitData(FruitType fruitType) const;
};

// The sub-game's own stored settings (1 = on); separate from the shell's switches.
class Preferences {
public:
    static int Knives();
    static void set_Knives(int v);
    static int Shuffles();
    static void set_Shuffles(int v);
    static int LevelUps();
    static void set_LevelUps(int v);
    static int RainbowBalls();
    static void set_RainbowBalls(int v);
    static int MusicState();
    static void set_MusicState(int v);
    static int SoundState();
    static void set_SoundState(int v);
    static int VibrateState();
    static void set_VibrateState(int v);
    static int ThemeSelected();
    static void set_ThemeSelected(int v);
    static int GetThemeUnlock(int index);
    static void SetThemeUnlock(int index);
};

struct Strings {
    static constexpr size_t charCapacity = 128;
    static std::string Build(const std::vector<std::string>& strings);
    static std::string BuildWithSpaces(const std::vector<std::string>& strings);
};

// A piece template with the values the aim and the boosters read without making a copy.
struct FruitPrefab {
    const engine::Template* prefab = nullptr;
    FruitType MyType = FruitType::Blueberry;
    float raduis = 0.5f;
};

class GameManager_Sugarfold : public engine::Behaviour {
public:
    static engine::Ref<GameManager_Sugarfold> instance;

    // Set on the template.
    std::vector<FruitPrefab> fruits;  // indexed by type
    ObjectDataSO* objectData = nullptr;
    engine::Ref<engine::Transform> AimLine;
    float YSpawnPosition = 5.6f;
    float TimeBetweenSpawnes = 0.8f;
    float fruitInitialGravity = 3;
    engine::Ref<engine::Collider2D> clickCollider;
    engine::Ref<engine::Image> NextFruitUI;
    std::vector<engine::SpritePtr> fruitsUI, ballsUI, donutsUI;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Canvas> canvas;
    const engine::Template* knife = nullptr;
    const engine::Template* rainBall = nullptr;
    engine::Ref<engine::Button> knifeBtn, RainbowBtn;
    engine::Ref<engine::GameObject> knifeAdBlocker, shuffleAdBlocker, levelUpAdBlocker, rainBallAdBlocker;
    engine::Ref<engine::GameObject> bottomBarBlocker;
    engine::Ref<engine::GameObject> InfoPanel, fruitChain, ballChain, donutChain;
    std::vector<engine::Ref<engine::GameObject>> infoFruits, infoBalls, infoDonuts;
    engine::Ref<engine::Image> SoundBtn, MusicBtn;
    engine::SpritePtr soundOn, soundOff, musicOn, musicOff;
    engine::Ref<Compliment> compliment;
    engine::Ref<CustomFruitPopup> fruitPopup;
    engine::Ref<AudioCaller> audioCaller;
    engine::Ref<Warning> warning;
    engine::Ref<DeadZone> deadZone;
    engine::Ref<engine::GameObject> continuePanel;
    engine::Ref<engine::Camera> gameCamera;  // the game's own camera; the shell's goes off

    // State.
    int Score = 0;
    int currentFriutIndex = 0, NextFuitIndex = 0;
    engine::Ref<Fruit> currentFruit;
    engine::Vector3 SpawnLoc{};
    float lastSpawnTime = 0;
    bool clicked = false;
    bool isKnife = false, isKnifeDropped = false;
    engine::Ref<engine::GameObject> currentKnife;
    bool isRainBall = false, isRainBallDropped = false;
    engine::Ref<engine::GameObject> currentRainBall;
    bool IsGameOver = false, callLoseOnce = false;
    engine::Ref<engine::Camera> maincamera;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetAimLineAndCurentFruit(engine::Vector2 NewLoc);
    void SpawnFruit(engine::Vector3 SpawnLoc);
    void NextFruitUpdate();
    void MergeFruit(Fruit* F1, Fruit* F2);
    void SetScore(int ScoreIncrement);
    void CheckForBigFruit(Fruit* fruit);
    void CustomFruitSpawn(int index);
    void ContinuePanel(bool state);

    void GiveKnife();
    void GiveRainbowBall();
    void ReshuffleAllFruits();
    void LevelUpFruits(int count);
    void KnifeReward();
    void ShuffleReward();
    void LevelUpReward();
    void RainbowBallReward();
    void ReplayLevelBtn();
    void BackPressed();
    void ShowSettingsPanel();
    void HideSettingsPanel();
    void SoundButton();
    void MusicButton();
    void FruitInfoPressed();
    void CloseInfoFruits();
    void ContinuePressed();
    void CheckSettings();
    // The end of play after the loss: the pacing countdown stops so that no panel comes over the fail panel.
    void OnLost();

    // Fisher-Yates in place.
    template <typename T>
    static void Reshuffle(std::vector<T>& a) {
        for (int i = 0; i < (int)a.size(); ++i) {
            int j = engine::Random::Range(i, (int)a.size());
            std::swap(a[(size_t)i], a[(size_t)j]);
        }
    }

    // The points SetScore(n) adds: 1 + 2 + ... + n.
    static int Triangle(int n) { return n * (n + 1) / 2; }
    // The dropped pieces: every piece in the scene but the held one.
    std::vector<Fruit*> DroppedFruits() const;

private:
    Fruit* MakeFruit(int index, engine::Vector3 at);
    void TestCover(const engine::Ref<engine::GameObject>& cover, int stock);
    void TestCovers();
    void DropHeld();
    void KnifeGiven();
    void RainbowBallGiven();
    bool BeginBooster(int stock, const engine::Ref<engine::Button>& button, bool& active, bool& dropped);
    engine::Ref<engine::GameObject> PlaceBooster(const engine::Template* what, const char* missing,
                                                 const engine::Ref<engine::GameObject>& adBlocker);
    void SetClickCollider(bool on);
};

}  // namespace Sugarfold

class Fruit : public engine::Behaviour {
public:
    static constexpr int kHeldLayer = 7;  // held and just dropped: the loss line ignores it
    Sugarfold::FruitType MyType = Sugarfold::FruitType::Blueberry;
    bool bActive = true;
    float raduis = 0.5f;
    engine::Ref<engine::Rigidbody2D> MyRigidbody2D;
    engine::Ref<engine::CircleCollider2D> MyCollider;
    engine::Ref<Sugarfold::GameManager_Sugarfold> MyGM;
    engine::Ref<engine::SpriteRenderer> ballSprite;
    Sugarfold::ObjectDataSO* objectData = nullptr;
    engine::Vector3 templateScale{1, 1, 1};

    Fruit();
    void Awake() override;
    void Start() override;
    void OnCollisionEnter2D(engine::Collision2D& col) override;
    void Initialize();
    void Release();
};

class DeadZone : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<Sugarfold::GameManager_Sugarfold> manager;
    // The layers whose pieces count; a piece still on the held layer (just dropped) does not.
    engine::LayerMask pieceLayers = 1 << 0;
    void Start() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void ActiveSprite(bool state);
};

class Warning : public engine::Behaviour {
public:
    engine::Ref<DeadZone> deadZone;
    engine::ContactFilter2D contactFilter, destroyContactFilter;
    engine::Ref<engine::Collider2D> collider;
    std::vector<engine::Collider2D*> cols;
    void Start() override;
    void Update() override;
    void DestroyAllFruits();
};
