// Match the bottles: the player swaps bottles of a row to line them up with a hidden row, against the computer.
#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "games/puzzle/match_bottles/bottle_rules.h"
#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioSource;
class AudioClip;
class Camera;
class Text;
class RectTransform;
class Image;
class SpriteRenderer;
}  // namespace engine

class MatchBottleManager : public engine::Behaviour {
public:
    using CpuDifficulty = match_bottles::CpuDifficulty;

    engine::Ref<engine::Transform> BottleRow1, BottleRow2;
    engine::SpritePtr QuestionSprite;
    engine::Ref<engine::Transform> WhiteCover;
    float WhiteCoverTargetY = -0.71f;
    float WhiteCoverDuration = 0.6f;
    int ShuffleCount = 7;
    float ShuffleStepDuration = 0.35f;
    float TapLiftHeight = 0.3f;
    float TapLiftDuration = 0.15f;
    float SwapDuration = 0.25f;
    float CpuMoveDelay = 0.8f;
    float CpuTapDelay = 0.4f;
    CpuDifficulty Difficulty = CpuDifficulty::Easy;
    engine::Color Player1Color{0.95f, 0.36f, 0.36f, 1}, Player2Color{0.3f, 0.62f, 0.92f, 1};
    engine::Ref<engine::Text> Player1CorrectText, Player2CorrectText;
    engine::Ref<engine::Camera> TurnCamera;
    engine::Ref<engine::RectTransform> redTurn, blueTurn;
    float turnPopInTime = 0.35f, turnHoldTime = 0.6f, turnPopOutTime = 0.3f;
    engine::Template MatchParticles;  // the effect copied under each revealed bottle
    engine::Ref<engine::AudioSource> AudioSource;
    std::shared_ptr<engine::AudioClip> bottleMove, bottleTap, bottleMatch, bottleWrong;
    engine::Ref<engine::AudioSource> WinSound, WhistleSound, ClickSound;
    engine::Ref<engine::GameObject> CountDownPanel;
    engine::Ref<engine::Image> CountDownImg;

    // Game state.
    int _currentPlayer = 1;
    int _p1Correct = 0, _p2Correct = 0;
    bool _canTap = false;
    bool _swapping = false;
    engine::Ref<engine::Transform> _selectedBottle;
    std::vector<engine::Ref<engine::Transform>> _tapBottles;
    float _tapBaseY = 0;
    // Each hidden bottle's true sprite; unset until the answer row is hidden.
    std::optional<std::vector<std::pair<engine::Ref<engine::Transform>, engine::SpritePtr>>> _row2OriginalSprites;
    std::vector<engine::Ref<engine::Transform>> _lockedRow1;
    engine::Color _p1OriginalColor{0, 0, 0, 1}, _p2OriginalColor{0, 0, 0, 1};
    engine::Vector3 _p1OriginalScale{1, 1, 1}, _p2OriginalScale{1, 1, 1};
    bool isPlayervsPlayer = false;

    void Start() override;
    void Update() override;

    void HandleBottleTap(engine::Transform* bottle);
    engine::Routine SwapTwoBottlesFunc(engine::Ref<engine::Transform> a, engine::Ref<engine::Transform> b);
    int CheckMatchesFunc();
    bool IsAllRevealed() const;
    engine::Routine CpuTurnFunc();
    bool PickCpuPair(engine::Transform*& a, engine::Transform*& b);
    bool TryFindCorrectingSwap(engine::Transform*& a, engine::Transform*& b);
    void PlayTurnIndicator(std::function<void()> onComplete);
    void AnimateTurnPanel(engine::RectTransform* active, engine::RectTransform* other, std::function<void()> onComplete);
    void ApplyTurnVisuals();
    void PulseCorrectText(int player);
    void UpdateCorrectTexts();
    void redWin();
    void blueWin();
    void PlayOneShotSound(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayWhistleSound();
    void PlayWinSound();
    void PlayClickSound();

    bool IsLocked(const engine::Transform* t) const;
    // The true sprite recorded for an answer-row bottle, null when none.
    engine::SpritePtr TrueSprite(const engine::Transform* answer) const;

private:
    engine::Routine CountDownFunc();
    engine::Routine ShuffleRowFunc(engine::Ref<engine::Transform> row);
    engine::Routine BreakPreMatchesFunc();
    engine::Routine ResultAfter(bool red);
    void BeginTurn();
    void Lift(engine::Transform* t, float y);
    std::vector<match_bottles::Facing> Facings(bool spriteOnly) const;
    match_bottles::Dice dice() const;
};

// A row's children sorted by local x, smallest first; only those drawn by a sprite when spriteOnly.
std::vector<engine::Transform*> SortedBottles(const engine::Transform* row, bool spriteOnly);
// The sprite renderer that draws a bottle (on it or below it).
engine::SpriteRenderer* BottleSprite(const engine::Transform* bottle);
