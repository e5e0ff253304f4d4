// The rules of one pair-path board.
#include "games/puzzle/pair_path/board_rules.h"

#include <algorithm>
#include <cstdlib>

namespace pair_path {

// Turns a finger's touch, drag and lift over cell indices into paths that join pairs of endpoints.
// OnDown picks the active pair and seeds lineBlocks, and Extend then grows or shortens that
// working stroke once per frame. The stroke becomes the pair's pathBlocks when it reaches the
// target, returns to its start or is lifted, and each such store ends in a completion check.
// activePairIndex, lastBlock, isUpdating and completedLine carry the stroke between calls, so the
// expected order is OnDown, Extend, OnUp.
BoardRules::BoardRules(const BoardSpec& spec) {
    for (int r = 0; r < spec.rows; ++r)
        for (int c = 0; c < spec.cols; ++c) boardBlocks.push_back(BlockState{.position = {c, r}});
    for (const auto& p : spec.paths) {
        // A path needs two ends to form a pair. Skipped paths get no entry, so an index into
        // filledPairs can differ from the index into spec.paths.
        if (p.size() < 2) continue;
        PairState ps;
        ps.blocks[0] = CellAt(p.front());
        ps.blocks[1] = CellAt(p.back());
        filledPairs.push_back(ps);
    }
    for (auto& p : filledPairs)
        for (int e : p.blocks)
            if (e >= 0) boardBlocks[size_t(e)].isFill = true;
}

BoardRules::BoardRules(std::vector<GridCell> cells, std::vector<std::pair<int, int>> pairs) {
    for (auto c : cells) boardBlocks.push_back(BlockState{.position = c});
    for (auto [a, b] : pairs) {
        PairState ps;
        ps.blocks[0] = a;
        ps.blocks[1] = b;
        filledPairs.push_back(ps);
        // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
        // throws too.
        boardBlocks.at(size_t(a)).isFill = true;
        boardBlocks.at(size_t(b)).isFill = true;
    }
}

// Makes the first pair holding this endpoint active and its other end the target. With no match
// activePairIndex stays untouched, which is why OnDown sets it to -1 first to detect a miss.
void BoardRules::FindPair(int endpoint) {
    for (size_t p = 0; p < filledPairs.size(); ++p) {
        const auto& pair = filledPairs[p];
        if (pair.blocks[0] != endpoint && pair.blocks[1] != endpoint) continue;
        activePairIndex = int(p);
        targetBlock = pair.blocks[0] == endpoint ? pair.blocks[1] : pair.blocks[0];
        if (events.pop) {
            events.pop(pair.blocks[0]);
            events.pop(pair.blocks[1]);
        }
        return;
    }
}

void BoardRules::OnDown(int cell) {
    if (cell < 0 || cell >= int(boardBlocks.size())) return;
    const BlockState& x = boardBlocks[size_t(cell)];
    if (x.isFill) {
        int before = activePairIndex;
        activePairIndex = -1;
        FindPair(cell);
        if (activePairIndex < 0) {  // an endpoint of no pair: nothing to draw
            activePairIndex = before;
            return;
        }
        isUpdating = true;
        lineBlocks = {cell};
        lastBlock = startBlock = cell;
        // Only the joined flag drops here; the old pathBlocks stay until a join or StoreLine
        // replaces them.
        filledPairs[size_t(activePairIndex)].isCompleted = false;
        Redraw();
        Fire(events.click);
        strokeActive = true;
        return;
    }
    if (!x.isTaken) return;
    int a = x.pairIndex;
    if (a < 0 || a >= int(filledPairs.size()) || filledPairs[size_t(a)].pathBlocks.empty()) return;
    activePairIndex = a;
    lineBlocks = filledPairs[size_t(a)].pathBlocks;
    startBlock = lineBlocks.front();
    // A stored path may begin at either endpoint, so the target is worked out again from its first
    // cell: a path begun at blocks[1] must end at blocks[0].
    FindPair(startBlock);
    SearchLine(cell);
    if (returnLineIndex >= 0) {
        CutBack(size_t(returnLineIndex));
        lastBlock = cell;
    } else {
        lastBlock = lineBlocks.back();
    }
    filledPairs[size_t(activePairIndex)].isCompleted = false;
    Redraw();
    Fire(events.click);
    isUpdating = true;
    strokeActive = true;
}

void BoardRules::RefreshTints() {
    for (size_t p = 0; p < filledPairs.size(); ++p) {
        const auto& path = filledPairs[p].pathBlocks;
        if (path.size() > 1)
            for (int c : path) Tint(c, int(p));
        else if (path.size() == 1)
            Free(path.front());
    }
    for (size_t i = 0; i < boardBlocks.size(); ++i)
        if (!boardBlocks[i].isTaken && !boardBlocks[i].isFill) Free(int(i));
}

void BoardRules::Extend(int x) {
    if (!isUpdating || x < 0 || x >= int(boardBlocks.size())) return;
    RefreshTints();
    if (lineBlocks.empty() || activePairIndex < 0) return;
    // Back on the starting endpoint: the pair's path is wiped.
    if (x == lineBlocks.front()) {
        lineBlocks = {x};
        lastBlock = x;
        StoreLine();
        return;
    }
    if (!IsValidStep(lastBlock, x)) return;
    PairState& active = filledPairs[size_t(activePairIndex)];
    // Tested before the isFill check below, because the target is itself an endpoint and would be
    // rejected there.
    if (x == targetBlock) {
        lineBlocks.push_back(x);
        lastBlock = x;
        Redraw();
        // Later frames of this touch are ignored once the pair is joined, and completedLine tells
        // OnUp that the path is already stored.
        isUpdating = false;
        completedLine = true;
        active.isCompleted = true;
        active.pathBlocks = lineBlocks;
        for (int c : active.pathBlocks) Tint(c, activePairIndex);
        Fire(events.connect);
        CheckCompletion();
        return;
    }
    if (boardBlocks[size_t(x)].isFill) return;
    SearchLine(x);
    if (returnLineIndex >= 0) {
        if (x == lastBlock) {
            Redraw();
            return;
        }
        // Dragged back over the line: shorten it; the cell under the finger is added again next frame.
        CutBack(size_t(returnLineIndex));
        lastBlock = x;
        return;
    }
    const BlockState& b = boardBlocks[size_t(x)];
    if (b.isTaken && b.pairIndex >= 0 && b.pairIndex < int(filledPairs.size())) {
        const auto& other = filledPairs[size_t(b.pairIndex)].pathBlocks;
        // Another pair is cut only if its stored path really holds the cell; otherwise just the
        // cell's mark is released.
        if (b.pairIndex != activePairIndex && std::find(other.begin(), other.end(), x) != other.end())
            CutPath(b.pairIndex, x);
        else
            Free(x);
    }
    lineBlocks.push_back(x);
    lastBlock = x;
    Redraw();
}

void BoardRules::OnUp() {
    if (!strokeActive) {
        // No stroke began (off every cell or on a free cell): nothing is stored; only an empty board wins.
        CheckCompletion();
        return;
    }
    strokeActive = false;
    if (completedLine) {
        completedLine = false;
    } else {
        StoreLine();
    }
    for (auto& p : filledPairs)
        if (p.isCompleted && p.pathBlocks.size() <= 1) p.isCompleted = false;
    isUpdating = false;
}

void BoardRules::StoreLine() {
    if (activePairIndex < 0) return;
    PairState& p = filledPairs[size_t(activePairIndex)];
    // Old cells are freed before the new ones are tinted, so cells in both paths end up tinted.
    // Going from {0, 1, 2} to {0, 1} leaves only 2 free.
    for (int c : p.pathBlocks) Free(c);
    p.pathBlocks = lineBlocks;
    for (int c : p.pathBlocks) Tint(c, activePairIndex);
    Redraw();
    CheckCompletion();
}

void BoardRules::Redraw() {
    if (activePairIndex < 0) return;
    filledPairs[size_t(activePairIndex)].line = lineBlocks;
    MarkLine(activePairIndex);
}

void BoardRules::CutPath(int pair, int cell) {
    PairState& p = filledPairs[size_t(pair)];
    p.isCompleted = false;
    auto it = std::find(p.pathBlocks.begin(), p.pathBlocks.end(), cell);
    // The crossed cell goes too: cutting {0, 1, 2, 3, 4} at 2 gives keep = 2, frees 2, 3 and 4 and
    // leaves {0, 1}.
    size_t keep = size_t(it - p.pathBlocks.begin());
    for (size_t i = keep; i < p.pathBlocks.size(); ++i) Free(p.pathBlocks[i]);
    p.pathBlocks.resize(keep);
    if (p.line.size() > keep) p.line.resize(keep);
    Fire(events.disconnect);
    CheckCompletion();
}

// Also accepts a half-drawn path; the pair and its endpoints remain, ready to be drawn again.
void BoardRules::DestroyCompletedLine(int ind) {
    if (ind < 0 || ind >= int(filledPairs.size())) return;
    PairState& p = filledPairs[size_t(ind)];
    for (int c : p.pathBlocks) Free(c);
    p.pathBlocks.clear();
    p.line.clear();
    p.isCompleted = false;
    Fire(events.disconnect);
    CheckCompletion();
}

bool BoardRules::IsAllJoined() const {
    for (const auto& p : filledPairs)
        if (!p.isCompleted) return false;
    return true;
}

void BoardRules::CheckCompletion() {
    currentFlow = 0;
    for (const auto& p : filledPairs) currentFlow += p.isCompleted ? 1 : 0;
    // With no pairs this is 0 == 0, so an empty board counts as complete.
    if (currentFlow == int(filledPairs.size())) Fire(events.complete);
}

}  // namespace pair_path
