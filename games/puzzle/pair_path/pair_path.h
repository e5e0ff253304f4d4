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

// The line of one pair.
class LineControl : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white();
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Gradient gradient;

    void SetLineGradient();
    void SetColor(engine::Color c);
    void GiveLinePoints(const std::vector<engine::Vector3>& points);
    void RemoveLinePoints();
};

// One coloured pair of a board.
struct BlockPair {
    std::array<engine::Ref<BoardBlock>, 2> blocks;
    engine::Ref<LineControl> line;
    engine::Color color = engine::Color::white();
    std::vector<engine::Ref<BoardBlock>> pathBlocks;
    bool isCompleted = false;
};

// One board: its cells, pairs and the stroke being drawn.
class Board : public engine::Behaviour {
public:
    engine::Ref<TouchRaySingle> input;
    std::vector<engine::Ref<BoardBlock>> boardBlocks;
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

    const pair_path::BoardRules& rules() const { return rules_; }

private:
    int IndexOf(const BoardBlock* b) const;
    BoardBlock* BlockAt(int i) const;
    void Sync();  // mirrors the rules into the cells, pairs and lines
    bool Playing() const;
    pair_path::BoardRules rules_;
};

class FreeFlowManager : public engine::Behaviour {
public:
    static engine::Ref<FreeFlowManager> inst;
    static bool isReplay;
    static int istakeLevel;

    bool isCompleted = false;
    std::vector<const engine::Template*> levels;
    engine::Ref<engine::GameObject> currentLevel;
    int levelIndex = 0;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::AudioSource> sound;
    std::shared_ptr<engine::AudioClip> click, connect, disconnect, complete;
    engine::Ref<engine::GameObject> puzzleComp;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> levelTypeImage;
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

    void PlayOneShotClip(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool interrupt);
    void PlayClick() { PlayOneShotClip(click); }
    void PlayConnect() { PlayClip(connect, true); }
    void PlayDisconnect() { PlayClip(disconnect, true); }
    void PlayComplete() { PlayClip(complete, true); }
    bool IsAudioAllowed() const { return true; }
    void LevelStart(int) {}
    void LevelComplete(int) {}
    void LevelFail(int) {}
    void CheckBest() {}

private:
    engine::Routine delayForPanel();
    bool duplicate_ = false;
};
