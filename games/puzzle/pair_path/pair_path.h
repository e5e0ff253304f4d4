// The pair-path grid puzzle: the manager, its boards, their cells, pairs and lines, and the touch reader.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "games/puzzle/pair_path/board_rules.h"
#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/renderers.h"
#include "shell/grid_puzzle.h"

namespace engine {
class AudioSource;
class AudioClip;
class Camera;
class Text;
class Animator;
}  // namespace engine

class FreeFlowManager;

// One board: its cells, pairs and the stroke being drawn.
class Board : public engine::Behaviour {
public:
    // Start binds the down and up handlers to this reader, and Update polls its boardBlock. If it
    // is null, the board is still shown but cannot be drawn on.
    engine::Ref<TouchRaySingle> input;
    // A cell's place in this list is its id in the rules, so the order must stay fixed once Start
    // has run.
    std::vector<engine::Ref<BoardBlock>> boardBlocks;
    // The endpoints, colour and line are set when the board is built; Sync overwrites pathBlocks
    // and isCompleted.
    std::vector<BlockPair> filledPairs;
    std::vector<engine::Color> colors;
    BlockPair activePair;
    int activePairIndex = -1;
    engine::Ref<BoardBlock> startBlock, targetBlock, lastBlock;
    engine::Ref<LineControl> line;
    std::vector<engine::Ref<BoardBlock>> lineBlocks;
    bool isUpdating = true;
    bool completedLine = false;
    int returnLineIndex = -1, returnCount = 0;
    std::vector<engine::Vector3> linePositions, destroyLinePositions;
    std::vector<engine::Ref<BoardBlock>> destroyBlocks;
    int currentFlow = 0;
    int maxFlow = 0;
    engine::Ref<FreeFlowManager> manager;

    void Start() override;
    void Update() override;
    void OnDown();
    void OnUp();
    void DestroyCompletedLine(int ind);

    // Read-only, so that changes to the rules go through this class, which follows them with Sync.
    const pair_path::BoardRules& rules() const { return rules_; }

private:
    int IndexOf(const BoardBlock* b) const;
    BoardBlock* BlockAt(int i) const;
    void Sync();  // mirrors the rules into the cells, pairs and lines
    bool Playing() const;
    // The true state of the stroke and the pairs, built in Start from boardBlocks and filledPairs.
    // Cells or pairs added later do not reach it.
    pair_path::BoardRules rules_;
};

// Keeps the stored progress and swaps boards: a completed board raises OnComplete, and after the
// panel sequence the next one is loaded.
class FreeFlowManager : public GridPuzzleManager {
public:
    static engine::Ref<FreeFlowManager> inst;
    static bool isReplay;
    static int istakeLevel;

    engine::Ref<engine::Text> flowsText, movesText, bestText, pipesText;
    std::string FreeFlowBestKey = "FreeFlowBest", FreeFlowLevelKey = "FreeFlowLevel";

    static int FreeFlowLevel();
    static void set_FreeFlowLevel(int v);
    int GetFreeFlowBest() const;
    void SetFreeFlowBest(int moves);

    void Awake() override;
    void Start() override;

    void Restart();
    void LoadLevel();
    void startNewGame() { LoadLevel(); }
    void OnComplete();
    void LevelCompletePanel();
    void NextLevelPressed();

    // These three do nothing here; a win arrives through OnComplete.
    void LevelStart(int) {}
    void LevelComplete(int) {}
    void LevelFail(int) {}

private:
    engine::Routine delayForPanel();
};
