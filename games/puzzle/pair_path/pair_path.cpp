// The pair-path grid puzzle: cells, lines, the touch reader, boards and the manager.
#include "games/puzzle/pair_path/pair_path.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"

using namespace engine;

// ---- Board ----

int Board::IndexOf(const BoardBlock* b) const {
    // Null gives -1, the same answer as a block that is not on this board, so a touch on nothing
    // and a touch on a foreign cell look alike to the rules.
    if (!b) return -1;
    for (size_t i = 0; i < boardBlocks.size(); ++i)
        if (boardBlocks[i].get() == b) return int(i);
    return -1;
}

// The reverse of IndexOf. An index outside the list, such as -1, gives null, which lets Sync turn
// "no cell" into an empty reference.
BoardBlock* Board::BlockAt(int i) const {
    return i >= 0 && i < int(boardBlocks.size()) ? boardBlocks[size_t(i)].get() : nullptr;
}

void Board::Start() {
    manager = FreeFlowManager::inst;
    std::vector<pair_path::GridCell> cells;
    // A null slot still takes a place in the list, at (-1000, -1000), because the rules name a
    // cell by its index and that index must match boardBlocks. Skipping it would shift all later
    // cells by one.
    for (auto& b : boardBlocks) cells.push_back(b ? b->position : pair_path::GridCell{-1000, -1000});
    std::vector<std::pair<int, int>> pairs;
    for (auto& p : filledPairs) {
        int a = IndexOf(p.blocks[0]), z = IndexOf(p.blocks[1]);
        if (a < 0 || z < 0) {
            Debug::Log("Board " + gameObject()->name() + ": a pair's endpoint is not one of its cells; pair skipped");
            continue;
        }
        pairs.emplace_back(a, z);
    }
    rules_ = pair_path::BoardRules(cells, pairs);
    for (auto& p : filledPairs) {
        if (p.line) p.line->SetColor(p.color);
        for (auto& e : p.blocks) {
            if (!e) continue;
            e->color = p.color;
            e->SetFill();
        }
    }
    // The callbacks stored in the rules hold a Ref and test it when they run, so one that fires
    // after the board is destroyed does nothing.
    Ref<Board> self(this);
    rules_.events.pop = [self](int i) {
        if (self && self->BlockAt(i)) self->BlockAt(i)->Pop();
    };
    // Wraps a manager method as a plain callback. The manager field is read when the event fires,
    // not when it is bound, so an empty one turns the event into a no-op.
    auto toManager = [self](void (FreeFlowManager::*fn)()) {
        return [self, fn] {
            if (self && self->manager) (self->manager.get()->*fn)();
        };
    };
    rules_.events.click = toManager(&FreeFlowManager::PlayClick);
    rules_.events.connect = toManager(&FreeFlowManager::PlayConnect);
    rules_.events.disconnect = toManager(&FreeFlowManager::PlayDisconnect);
    rules_.events.complete = toManager(&FreeFlowManager::OnComplete);
    if (input) {
        input->UnBindAllEvents();
        input->OnPlayer1Down = [self] { if (self) self->OnDown(); };
        input->OnPlayer1Up = [self] { if (self) self->OnUp(); };
    } else {
        Debug::Log("Board " + gameObject()->name() + " has no touch reader");
    }
    HideTimerText();
    // Shows the rules' starting state before the first touch. The other Sync calls each follow a
    // call into the rules.
    Sync();
}

// False without a manager, so Update then leaves the stroke alone, while OnDown and OnUp hold back
// just for a manager that has completed.
bool Board::Playing() const {
    return FreeFlowManager::inst && !FreeFlowManager::inst->isCompleted;
}

void Board::OnDown() {
    if (manager && manager->isCompleted) return;
    rules_.OnDown(IndexOf(input ? input->boardBlock.get() : nullptr));
    Sync();
}

void Board::OnUp() {
    // When the last pair joins with the finger still down, the lift comes after the win and is
    // dropped here.
    if (manager && manager->isCompleted) return;
    rules_.OnUp();
    Sync();
}

void Board::Update() {
    // The stroke grows by polling: each frame passes on the cell the reader holds at that moment,
    // even if it is the same as last frame. A frame with no cell under the finger leaves the
    // stroke as it is.
    if (!Playing() || !rules_.isUpdating || !input || !input->boardBlock) return;
    rules_.Extend(IndexOf(input->boardBlock));
    Sync();
}

void Board::DestroyCompletedLine(int ind) {
    rules_.DestroyCompletedLine(ind);
    Sync();
}

// Copies one way, from rules_ to the public fields and the visible objects. Setting a mirrored
// field such as currentFlow by hand does not reach the rules and is overwritten at the next Sync.
void Board::Sync() {
    const auto& r = rules_;
    for (size_t i = 0; i < boardBlocks.size() && i < r.boardBlocks.size(); ++i) {
        BoardBlock* b = boardBlocks[i].get();
        if (!b) continue;
        grid_path::BlockState st = r.boardBlocks[i];
        // A background needs a pair to take its colour from. With 5 pairs, a bgPair of -1 or 5
        // makes this false, so the background is mirrored as hidden, with white as a filler.
        bool tinted = st.bgShown && st.bgPair >= 0 && st.bgPair < int(filledPairs.size());
        st.bgShown = tinted;
        b->Mirror(st, tinted ? filledPairs[size_t(st.bgPair)].color : Color::white());
    }
    auto refs = [this](const std::vector<int>& ids) {
        std::vector<Ref<BoardBlock>> out;
        for (int i : ids) out.push_back(BlockAt(i));
        return out;
    };
    for (size_t p = 0; p < filledPairs.size() && p < r.filledPairs.size(); ++p) {
        BlockPair& bp = filledPairs[p];
        const auto& s = r.filledPairs[p];
        bp.pathBlocks = refs(s.pathBlocks);
        bp.isCompleted = s.isCompleted;
        if (!bp.line) continue;
        std::vector<Vector3> pts;
        for (int i : s.line)
            if (BlockAt(i)) pts.push_back(BlockAt(i)->transform()->position());
        // A failed redraw leaves the line as it was.
        try {
            // Sync runs each frame during a stroke, so a line is redrawn just when its points
            // differ from those it already has.
            if (!bp.line->lineRenderer || bp.line->lineRenderer->positions != pts) bp.line->GiveLinePoints(pts);
        } catch (const std::exception&) {
        }
    }
    activePairIndex = r.activePairIndex;
    // activePair is a copy, so it is taken after the loop above has refreshed the pairs. With an
    // index of -1 the previous pair and line stay in place.
    if (activePairIndex >= 0 && activePairIndex < int(filledPairs.size())) {
        activePair = filledPairs[size_t(activePairIndex)];
        line = activePair.line;
    }
    startBlock = BlockAt(r.startBlock);
    targetBlock = BlockAt(r.targetBlock);
    lastBlock = BlockAt(r.lastBlock);
    lineBlocks = refs(r.lineBlocks);
    isUpdating = r.isUpdating;
    completedLine = r.completedLine;
    returnLineIndex = r.returnLineIndex;
    returnCount = r.returnCount;
    currentFlow = r.currentFlow;
}

// ---- FreeFlowManager ----

Ref<FreeFlowManager> FreeFlowManager::inst;
// Static, like istakeLevel, so that both outlive the manager when Restart reloads the scene.
bool FreeFlowManager::isReplay = false;
int FreeFlowManager::istakeLevel = 0;

int FreeFlowManager::FreeFlowLevel() { return Prefs::GetInt("FreeFlowLevel", 0); }
void FreeFlowManager::set_FreeFlowLevel(int v) { Prefs::SetInt("FreeFlowLevel", v); }
int FreeFlowManager::GetFreeFlowBest() const { return Prefs::GetInt("FreeFlowBest", 0); }
void FreeFlowManager::SetFreeFlowBest(int moves) { Prefs::SetInt("FreeFlowBest", moves); }

void FreeFlowManager::Awake() { RegisterOnce(inst, this); }

void FreeFlowManager::Start() {
    // A second manager stops here, before it can load a board, take the camera or report a start.
    if (duplicate_) return;
    LoadLevel();
    TakeOverShellCamera("FreeFlowManager");
    ReportGameStart(GameCategory::Level, GameName::Flow_Free, GameType::Puzzle);
}

void FreeFlowManager::Restart() {
    isReplay = true;
    // Without this the reload would show the menu and the replay flag would never be read.
    GameManager::Instance().isReplayLevel = true;
    Scene* s = SceneManager::GetActiveScene();
    SceneManager::LoadScene(s ? s->buildIndex() : 1);
}

void FreeFlowManager::LoadLevel() {
    int n = int(levels.size());
    if (n == 0) {
        Debug::Log("FreeFlowManager: no boards to play");
        return;
    }
    int L = FreeFlowLevel();
    // A stored count of 5 gives board index 5 and the label "LEVEL 6". Once the count passes the
    // last board, a random index is picked and kept in istakeLevel, which a replay uses to show
    // the same board again.
    int idx = ChooseBoard(L, n, isReplay, istakeLevel);
    levelIndex = idx;
    if (!levels[size_t(idx)]) {
        Debug::Log("FreeFlowManager: board " + std::to_string(idx) + " is missing");
        return;
    }
    currentLevel = Instantiate(*levels[size_t(idx)]);
    if (levelText) levelText->set_text("LEVEL " + std::to_string(L + 1));
}

void FreeFlowManager::OnComplete() {
    Debug::Log("Completed!!!");
    // The flag makes a repeated event harmless: no second panel is started. It also makes the
    // board ignore touches until LevelCompletePanel clears it.
    if (isCompleted) return;
    isCompleted = true;
    StartCoroutine(delayForPanel());
}

Routine FreeFlowManager::delayForPanel() {
    return PuzzleCompleteSequence(puzzleComp, nullptr, [self = Ref<FreeFlowManager>(this)] {
        if (self) self->LevelCompletePanel();
    });
}

void FreeFlowManager::LevelCompletePanel() {
    Invoke("PlayComplete", 0);
    // The count must rise before LoadLevel reads it: from 0 it becomes 1, so board index 1 loads
    // as "LEVEL 2". isCompleted is cleared last, which keeps touches blocked until the swap is
    // done.
    NextLevelPressed();
    if (currentLevel) Destroy(currentLevel.get());
    LoadLevel();
    isCompleted = false;
}

// The count has no upper limit here; growing past the number of boards is what leads LoadLevel to
// random ones.
void FreeFlowManager::NextLevelPressed() { set_FreeFlowLevel(FreeFlowLevel() + 1); }
