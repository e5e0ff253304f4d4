// Red light green light: steer a runner up the field with the joystick; whoever moves while the hitman aims is shot.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Canvas;
class Collider2D;
class RectTransform;
class SpriteRenderer;
}  // namespace engine
class Joystick;

namespace red_light {

enum class PlayMode { Players, Bot };
enum class Player { Player1, Player2, Bot };
enum class Difficulty { Easy, Medium, Hard };

struct ObstacleCollection {
    std::vector<engine::Ref<engine::GameObject>> objects;  // the alternatives for one obstacle place
};

class RedGreenLightHitman;
class RedGreenLightBot;
class RedGreenLightPlayer;

// One per template: the start, the level's extra bots and the end.
class RedGreenLightManager : public engine::Behaviour {
public:
    static engine::Ref<RedGreenLightManager> inst;

    PlayMode mode = PlayMode::Bot;
    std::vector<int> lvls;
    engine::Ref<RedGreenLightHitman> hitman;
    engine::Ref<Joystick> input1;
    engine::Ref<RedGreenLightPlayer> player1;
    std::vector<engine::Ref<RedGreenLightBot>> bot;
    std::vector<engine::Ref<RedGreenLightBot>> inactiveBots;
    std::vector<ObstacleCollection> obstacles1;
    engine::Ref<engine::AudioSource> music, source;
    std::shared_ptr<engine::AudioClip> bgm, bullet, blink, turn, win;

    // Over the stored "RED_GREEN_LVL": the level, an index into lvls; a stored value outside the list reads as 0.
    int LvlGR_Index() const;
    // Over the stored "COMPLETE_RESET".
    bool isCompleteReset() const;
    void set_isCompleteReset(bool v);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetSettings();
    void SetGameMode();
    void SetObstacles();
    void StartBot();
    void CheckWinStatus();
    void Player1Win();
    void RedPanel();
    void CheckThatAllDead();
    static bool PercentChance(int percent);

    void PlayOneShotClip(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool interrupt);
    void PlayBGM();
    void StopBGM();
    void PlayBullet() { PlayOneShotClip(bullet); }
    void PlayTurn() { PlayOneShotClip(turn); }
    void PlayBlink() { PlayOneShotClip(blink); }
    void PlayWin() { PlayClip(win, true); }
    void GoHome();
    bool IsAudioAllowed() const { return true; }

private:
    void RevealBots();
    bool winReported_ = false;
};

// The watcher: green while it looks away, then blinking, red and aiming.
class RedGreenLightHitman : public engine::Behaviour {
public:
    engine::Ref<RedGreenLightManager> manager;
    engine::Ref<engine::GameObject> hitmanOff, hitmanOn;
    engine::Ref<engine::GameObject> greenLight, redLight;
    float greenTimer = 3, redTimer = 2.5f;
    bool isActive = false;
    bool isAiming = false;
    bool isChanging = false;
    float time = 0;

    void Start() override;
    void Update() override;
    void StartHitman();
    void HitmanOn();
    void HitmanOff();
    engine::Routine ChangingToRed();
    void Disable();

private:
    engine::Animator* OnAnimator() const;
    void EachBot(void (RedGreenLightBot::*step)());
};

class RedGreenLightBot : public engine::Behaviour {
public:
    engine::Ref<engine::Collider2D> col;
    std::vector<engine::Ref<engine::SpriteRenderer>> sp;
    Difficulty difficulty = Difficulty::Medium;
    engine::Ref<RedGreenLightManager> manager;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> dead;
    engine::Ref<engine::Transform> right, left;
    float speed = 2.2f;
    bool isActive = false;
    bool isMoving = false;
    bool isDead = false;
    engine::Vector2 moveDirection{};
    bool isReachedWinLine = false;

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void StartMoving();
    void StopMoving();
    void AllowMove();
    void StopMove();
    void SetDirection();
    void Moving();
    void Death();
    void MoveOutFinishLine();
};

class RedGreenLightPlayer : public engine::Behaviour {
public:
    engine::Ref<RedGreenLightManager> manager;
    Player player = Player::Player1;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> dead;
    engine::Ref<Joystick> joystick;
    float speed = 2.6f;
    bool isDead = false;
    bool won = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void Death();
    void Win();
    engine::Routine Winning();
    void ShowLevelFail();

private:
    bool JoystickVisible() const;
};

// Follows the runner up the field, only when it gets further ahead than ever before.
class RedGreenLightCamera : public engine::Behaviour {
public:
    float smoothTime = 0.3f;
    float offsetY = -3.5f;
    float distanceMax = 0.5f;
    engine::Ref<engine::Transform> player1;
    engine::Vector3 refVector{};
    engine::Vector3 targetPos{};

    void LateUpdate() override;
};

// On each obstacle: undoes the x scale of a stretched parent and stands left or right of the middle lane.
class AntiScale : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> scaleRef;
    float scale = 1;

    void Start() override;
    void RevertScale();
    void PlaceX();
    // A uniform x in [lo, hi] outside (-1, 1); the end further from the middle when no such x exists.
    static float DrawOutsideMiddle(float lo, float hi);
};

class RectTransformSizeAdjust : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Canvas> canvas;
    float sizeFactor = 0.5f;

    void Start() override;
    void SetSizeX();
};

class RedGreenLightDeadTrigger : public engine::Behaviour {};
class RedGreenLightWinTrigger : public engine::Behaviour {};

// On a sprite stretched to the visible width.
class WidthScaler : public engine::Behaviour {
public:
    float widthOfSprite = 1;

    void Awake() override;
    void Start() override;
};

}  // namespace red_light
