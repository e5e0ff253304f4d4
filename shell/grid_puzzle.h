// What the grid path puzzles share on the engine: the cell, the touch reader, the board choice and the
// completion sequence of the puzzle's own panel.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "shell/grid_path_rules.h"

namespace engine {
class AudioSource;
class AudioClip;
class Text;
class Animator;
}  // namespace engine

// One cell of a board.
class BoardBlock : public engine::Behaviour {
public:
    grid_path::GridCell position;
    bool isFill = false;
    bool isTaken = false;
    engine::Color color = engine::Color::white();
    int pairIndex = -1;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // endpoint dot
    engine::Ref<engine::SpriteRenderer> blockBg;         // tint while on a stored path
    int BlockPairindex = 0;

    virtual void SetFill();
    virtual void InPathBlock(engine::Color c);
    virtual void RemovedFromPathblocks();
    virtual void Pop();
    void CheckOut() {}

    // Takes the rules' view of the cell: flags, and the tint in `tint` or none.
    void Mirror(const grid_path::BlockState& s, engine::Color tint);

protected:
    virtual void HideTint();
    void PopTransform(engine::Transform* t, float scale, float time);
};

// The line of one pair.
class LineControl : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white();
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Gradient gradient;

    void SetLineGradient();
    virtual void SetColor(engine::Color c);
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

// Reads the first touch and finds the cell under it.
class TouchRaySingle : public engine::Behaviour {
public:
    engine::Ref<BoardBlock> boardBlock;
    engine::Ref<engine::Camera> mainCam;
    int touch1ID = 0;
    engine::Vector2 startPos1, currentPos1;
    std::function<void()> OnPlayer1Down, OnPlayer1Up;
    std::vector<engine::Ref<engine::GameObject>> objectsToCheck;
    bool player1Input = false, isUpOutside = false;

    void Start() override;
    void Update() override;
    void OnDisable() override { UnBindAllEvents(); }
    void CheckTouchEnd(int id);
    void UnBindAllEvents();
    bool AreObjectsOn() const;

protected:
    // No finger on the screen.
    virtual void OnNoTouch() {}
    // A touch the reader acted on: began on a cell, the stroke's finger moving over a cell, or its lift.
    virtual void OnTouchRead(engine::TouchPhase, engine::Vector3 /*rayOrigin*/, bool /*overCell*/) {}

private:
    BoardBlock* CellUnder(engine::Vector2 screen, engine::Vector3& origin, engine::Vector2& hit) const;
};

// What the grid puzzles' managers share: the boards, the placed one, the label, the completion panel and the
// family-A sounds.
class GridPuzzleManager : public engine::Behaviour {
public:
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

    void PlayOneShotClip(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool interrupt);
    void PlayClick() { PlayOneShotClip(click); }
    void PlayConnect() { PlayClip(connect, true); }
    void PlayDisconnect() { PlayClip(disconnect, true); }
    void PlayComplete() { PlayClip(complete, true); }
    bool IsAudioAllowed() const { return true; }
    void CheckBest() {}

protected:
    // Registers this manager in `inst` unless another live one is there, in which case its object goes.
    template <class M>
    bool RegisterOnce(engine::Ref<M>& inst, M* self) {
        if (inst && inst.get() != self) {
            duplicate_ = true;
            Destroy(gameObject());
            return false;
        }
        inst = self;
        OnMessage("PlayComplete", [this] { PlayComplete(); });
        return true;
    }
    bool duplicate_ = false;
};

// The board to play: entry `won` while boards remain; past the last, the remembered board once after a
// restart, else a random one, which is remembered.
int ChooseBoard(int won, int n, bool& isReplay, int& takeLevel);

// The win sequence of a puzzle's own panel: a half second more when the pacing timer is off, the panel up
// with the game paused, `swap` a second later, the panel closing, and the pause lifted 2.4 s in.
engine::Routine PuzzleCompleteSequence(engine::Ref<engine::GameObject> puzzleComp, std::function<void()> onShown,
                                       std::function<void()> swap);

// The shell's camera off and the shell's canvas without a render camera, for a puzzle with its own camera.
void TakeOverShellCamera(const char* who);

// ---- template helpers ----
// A plain shape sprite of that world size, made once.
engine::SpritePtr GridShape(engine::SpriteShape shape, float size);
engine::SpriteRenderer* AddGridSprite(engine::GameObject* go, engine::SpritePtr s, engine::Color c, int order);
// World size of one cell of a board of that many columns.
float GridCellSize(int cols);
// The puzzle's own orthographic camera, tagged main.
engine::Camera* MakeGridCamera(engine::Transform* parent, engine::Color background);
// One template per board, named prefix + "/Board" + number; `build(i, parent)` builds board i. The templates
// live for the whole run.
std::vector<const engine::Template*> MakeBoardTemplates(
    const std::string& prefix, size_t count, std::function<engine::GameObject*(size_t, engine::Transform*)> build);
// A game's own main camera that clears only depth, over a sky camera with the hidden live camera picture
// (the camera toggle's picture, returned in `picture`). Made before the game's controller, which takes the
// main camera when it wakes.
engine::Camera* MakeCameraOverPicture(engine::Transform* parent, engine::Color sky, engine::GameObject*& picture);
// A plain coloured rectangle behind everything (sorting order -10), centred at `at`.
engine::GameObject* MakeWorldBackdrop(engine::Transform* parent, engine::Color colour, engine::Vector3 at,
                                      engine::Vector2 size);
// The hidden "PUZZLE COMPLETE!" panel on the given canvas.
engine::GameObject* MakePuzzleCompletePanel(engine::Transform* canvas);
