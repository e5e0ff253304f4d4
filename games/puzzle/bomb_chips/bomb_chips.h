// Bomb chips: each side uncovers cards of its own board of nine, over bombs (or items) the other side hid.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/ui/selectable.h"

namespace engine {
class AudioSource;
class AudioClip;
class Camera;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine

// One card: a cover and a face; a press raises OnCardClicked.
class BombChipCard : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> cover, face;
    // Place on its board, 0 to 8, row by row from the top left. Each board numbers its cards from
    // 0 again, so a number alone doesn't say which board a card belongs to.
    int cardIndex = 0;
    float flipDuration = 0.3f;
    // Static, so one listener hears the cards of all boards and has to tell from the pointer whose
    // card was pressed; IsCardOnBoard answers that in play.
    static engine::UnityEvent<BombChipCard*> OnCardClicked;

    engine::SpriteRenderer* FaceRenderer() const;
    void Reveal();
    void Cover();
    void OnMouseDown() override;
};

class BombChipNextBtn : public engine::Behaviour {
  public:
    static engine::UnityEvent<BombChipNextBtn*> OnNextBtnClicked;
    void OnMouseDown() override;
};

namespace bomb_chips {
// How often the computer picks a wanted card. With 6 safe cards of 9, Easy draws from all and hits
// 6/9, about 0.67; Medium steers half the time, 0.5 + 0.5 * 6/9, about 0.83; Hard takes a wanted
// card while one is left.
enum class Difficulty { Easy = 0, Medium = 1, Hard = 2 };

// The computer's pick among its covered cards (places in board order): `wanted` are the cards the difficulty
// steers to, `all` every covered card. range(lo, hi) draws an int in [lo, hi), value() a float in [0, 1).
int ChooseCpuCard(Difficulty d, const std::vector<int>& wanted, const std::vector<int>& all,
                  const std::function<int(int, int)>& range, const std::function<float()>& value);
}  // namespace bomb_chips

class BombChipsManager : public engine::Behaviour {
  public:
    using Difficulty = bomb_chips::Difficulty;
    enum class SetupPhase { Player1Placing = 0, Player2Placing = 1, Gameplay = 2 };

    engine::Ref<engine::Camera> boomChipsCam;
    engine::Color player1CamColor{0.85f, 0.3f, 0.3f, 1}, player2CamColor{0.3f, 0.45f, 0.85f, 1};
    bool isFirstTarget = false;
    bool isPlayerOneTargetSet = false;
    engine::Ref<engine::GameObject> targetForOpponent, boomChipsGamePlay;
    engine::Ref<engine::GameObject> setTargetPlayer1, setTargetPlayer2;
    // Marks needed in the set-up: Next does nothing with fewer, and a further card is refused
    // until a marked one is turned back.
    int revealLimit = 3;
    // Set-up marks in the order they were tapped; turning a card back takes it out. Marks on 7, 1,
    // 5 become player2BombIndices {7, 1, 5}.
    std::vector<engine::Ref<BombChipCard>> revealedCards;
    SetupPhase phase = SetupPhase::Player2Placing;
    // Entry i of a broken list lies over entry i of its whole list, so both must keep the same
    // length and order. They stay empty in kissOrSlapMode.
    std::vector<engine::Ref<engine::GameObject>> player1Hearts, player2Hearst, player1BrokenHeart,
        player2BrokenHeart;
    std::vector<engine::Ref<BombChipCard>> player1BoardCover, player2BoardCover;
    engine::SpritePtr player1Chip, player1Bomb, player2Chip, player2Bomb;
    std::vector<engine::SpritePtr> player1Items, player2Items;
    engine::SpritePtr chosenP1Item, chosenP2Item;
    engine::Ref<engine::GameObject> blackLayerP1, blackLayerP2;
    engine::Template findEffect;
    engine::Ref<engine::GameObject> pointsTablePanel;
    // Places on that side's own board. Player 2's come from the set-up marks, player 1's are drawn
    // at random and must be distinct.
    std::vector<int> player1BombIndices, player2BombIndices;
    bool isPlayerOneTurn = true, gameOver = false, cpuActing = false, turnLocked = false;
    int player1HeartsLost = 0, player2HeartsLost = 0;
    // Cards of both boards mixed, in the order they were uncovered. It also tells which cards are
    // still free to take.
    std::vector<engine::Ref<BombChipCard>> gameplayRevealed;
    Difficulty cpuDifficulty = Difficulty::Easy;
    float cpuTurnDelay = 0.7f, turnSwitchDelay = 0.25f;
    // The member hides the type of the same name inside this class, so methods have to write
    // engine::AudioSource for the type.
    engine::Ref<engine::AudioSource> AudioSource;
    std::shared_ptr<engine::AudioClip> tap, chips, bombExp, cardFlip, click;
    // kissOrSlapMode turns the goal round: the third find on a side's own board wins there, while
    // the third bomb loses otherwise.
    bool isPlayervsPlayer = false, kissOrSlapMode = false;
    engine::Ref<engine::GameObject> CountDownPanel;
    engine::Ref<engine::Image> CountDownImg;
    std::vector<engine::SpritePtr> CountDownSprites;
    // Static, so the counts outlast a manager and keep their values until code resets them. Red is
    // the player, blue the computer.
    static int TotalPointsCounter, RedPoints, BluePoints;
    engine::Ref<engine::Text> RedPointsTxt, BluePointsTxt;
    engine::Ref<engine::AudioSource> WinSound, CountSound, WhistleSound, ClickSound;
    engine::Ref<engine::RectTransform> redTurn, blueTurn;
    float turnPopInTime = 0.35f, turnHoldTime = 0.6f, turnPopOutTime = 0.3f;
    // Stays false through the countdown and the first turn banner; taps on the boards count for
    // nothing until then.
    bool isStart = false;
    engine::Ref<engine::GameObject> nextButton;  // dimmed until three cards are marked

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void HandleCardClicked(BombChipCard* card);
    void HandleNextClicked(BombChipNextBtn* button);
    void HandleGameplayTap(BombChipCard* card);
    engine::Routine CpuMove();
    void MaybeStartCpuTurn();
    void SwitchTurnAfterDelay();
    void OnCountdownComplete();
    void PlayTurnIndicator(std::function<void()> onComplete);
    static void AddRandomBombs(std::vector<int>& list, int count);
    void AssignValue();
    // Places listed in bombIndices get bombSprite and the rest chipSprite. The item mode deals the
    // side's chosen item as bombSprite.
    static void FillBoard(const std::vector<engine::Ref<BombChipCard>>& cards,
                          const std::vector<int>& bombIndices, const engine::SpritePtr& bombSprite,
                          const engine::SpritePtr& chipSprite);
    static bool IsCardOnBoard(const BombChipCard* card, const std::vector<engine::Ref<BombChipCard>>& cards);
    static void BreakHeart(const std::vector<engine::Ref<engine::GameObject>>& hearts,
                           const std::vector<engine::Ref<engine::GameObject>>& brokenHearts, int& lostCount);
    void SpawnFindEffect(BombChipCard* card);
    void UpdateBlackLayers();
    void UpdatePointsTableFunc();
    void SetTargetForBoth();
    void SetLevelDifficultyFunc();
    void PlayOneShotSound(const std::shared_ptr<engine::AudioClip>& clip);
    void BackBtnFunc();
    void redWin();
    void blueWin();
    void PlayWhistleSound();
    void PlayWinSound();
    void PlayClickSound();

    bool setupShowing() const;
    bool countingDown() const { return countingDown_; }

  private:
    engine::Routine CountDown();
    engine::Routine Result(bool red);
    void Unmark();
    void SetCameraColor(const engine::Color& c);
    int cardListener_ = 0, nextListener_ = 0;
    bool countingDown_ = false;
};
