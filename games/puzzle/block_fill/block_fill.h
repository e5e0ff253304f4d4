// The one-stroke fill puzzle: the manager, its boards with their cells and line, and the touch reader with
// the finger circle. Touch reading, cells, board choice and the completion panel are the grid puzzles'.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "games/puzzle/block_fill/fill_rules.h"
#include "platform/core/engine.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"
#include "shell/grid_puzzle.h"

namespace engine {
class AudioSource;
class AudioClip;
class Text;
class Animator;
class ParticleSystem;
class BoxCollider2D;
}  // namespace engine

class FreeFlowManagerFill;

// One cell of a fill board.
class BoardBlockFill : public BoardBlock {
public:
    bool isColor = false;
    engine::Ref<engine::GameObject> startPoint, endPoint, tap, goldBox, confetti;
    std::shared_ptr<engine::AudioClip> clipToPlay;
    std::vector<engine::Ref<engine::ParticleSystem>> ps;
    bool isDone = false;
    engine::Ref<engine::BoxCollider2D> col;

    void SetFill() override;
    void InPathBlock(engine::Color c) override;
    void Pop() override;
    void PopGb(engine::GameObject* go);
    void Restart();

protected:
    void HideTint() override;

private:
    engine::Tween pulse_;
};

using BlockPairFill = BlockPair;

// The fill board's line: its colours come from the board, so a colour is only kept.
class LineControllFill : public LineControl {
public:
    void SetColor(engine::Color c) override { color = c; }
};

// The touch reader, with the manager's finger circle following the finger.
class TouchRaySingleFill : public TouchRaySingle {
public:
    engine::Ref<class BoardFill> boardFill;
    engine::Color col = engine::Color::white();

protected:
    void OnNoTouch() override;
    void OnTouchRead(engine::TouchPhase phase, engine::Vector3 rayOrigin, bool overCell) override;
};

// One fill board.
class BoardFill : public engine::Behaviour {
public:
    engine::Ref<TouchRaySingleFill> input;
    std::vector<engine::Ref<BoardBlockFill>> boardBlockFill;  // the start cell first
    std::vector<BlockPairFill> filledPairs;                   // one pair: the start cell
    BlockPairFill activePair;
    int activePairIndex = -1;
    engine::Ref<BoardBlockFill> startBlock, lastBlock, veryNextBlock;
    engine::Ref<LineControl> line;
    std::vector<engine::Ref<BoardBlockFill>> lineBlocks;
    std::vector<engine::Ref<BoardBlockFill>> boardForHint;
    bool isUpdating = true;
    bool completedLine = false;
    int returnLineIndex = -1, returnCount = 0;
    int currentFlow = 0;
    int selAudio = 0;
    bool isStart = false;
    int index = 0, lastIndex = 0;
    bool firstCheckWrong = false;
    engine::Ref<engine::GameObject> _tutorial;
    engine::Ref<FreeFlowManagerFill> manager;

    void Start() override;
    void Update() override;
    void OnDown();
    void OnUp();
    void GetHint();
    void CompletedLine();
    void callInter() {}
    void DecreaseOnRemoveLines();

    const block_fill::FillRules& rules() const { return rules_; }
    // True while the board takes a hint: not won, no panel up.
    bool Playing() const;
    bool hintRunning() const { return hintRunning_; }

private:
    int IndexOf(const BoardBlock* b) const;
    BoardBlockFill* BlockAt(int i) const;
    void Sync();
    void AddSoundClips(BoardBlockFill* cell);
    engine::Routine PopIn();
    engine::Routine FirstRemoveWrongPath();
    engine::Routine GetHintDelay();
    engine::Routine BlocksCompletionEffect();
    engine::Color ThemeLine() const;
    block_fill::FillRules rules_;
    std::vector<engine::Vector3> points_;
    bool hintRunning_ = false;  // a hint is stripping or adding cells
};

class FreeFlowManagerFill : public GridPuzzleManager {
public:
    static engine::Ref<FreeFlowManagerFill> inst;
    static bool isBloclreplay;
    static int takeblocklevel;

    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    engine::Ref<engine::Text> hintText;
    engine::Ref<engine::GameObject> hintTextGb, adIconHint;
    std::vector<engine::Color> blockColor, lineandotherColor, touchFingerColor;
    int selectColor = 0;
    engine::Ref<engine::GameObject> touchFingerCircle;
    engine::Ref<engine::GameObject> blockfillParent;
    engine::Ref<engine::GameObject> tutorial;
    int hint = 0;
    std::string BlockFillBestKey = "BlockFillBest", BlockFillLevelKey = "BlockFillLevel";

    static int FreeFlowLevel();
    static void set_FreeFlowLevel(int v);
    int GetFreeFlowBest() const;
    void SetFreeFlowBest(int moves);

    void Awake() override;
    void Start() override;

    void TakeHint();
    void skipWatchReward();
    void skipAfterReward();
    void Restart();
    void LoadLevel();
    void startNewGame();
    void awakenewGame();
    void OnComplete();
    void LevelCompletePanel();

    void playTone(const std::shared_ptr<engine::AudioClip>& clip);
    void LevelStart(int) { FreeFlowLevel(); }
    void LevelComplete(int);
    void LevelFail(int) { FreeFlowLevel(); }

    BoardFill* board() const;
    engine::Color Theme(const std::vector<engine::Color>& colours) const;
    void RefreshHintCounter();

private:
    bool winStarted_ = false;
};
