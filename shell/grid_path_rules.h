// What the grid path puzzles share, without the engine: grid cells, the edge-neighbour step, and a line of
// cells with its membership search and cut-back.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace grid_path {

struct GridCell {
    int col = 0, row = 0;
    bool operator==(const GridCell&) const = default;
};

inline bool EdgeNeighbours(GridCell a, GridCell b) {
    return std::abs(a.col - b.col) + std::abs(a.row - b.row) == 1;
}

// Empty when the paths are sound on a cols x rows grid: each at least `minLength` cells of edge-neighbour
// steps, no cell used twice, and with `coverAll` every cell used; otherwise what is wrong.
inline std::string CheckPaths(int cols, int rows, const std::vector<std::vector<GridCell>>& paths, size_t minLength,
                              bool coverAll) {
    if (cols <= 0 || rows <= 0) return "empty grid";
    if (paths.empty()) return "no pairs";
    std::vector<int> seen(size_t(cols * rows), 0);
    for (size_t p = 0; p < paths.size(); ++p) {
        const auto& path = paths[p];
        std::string at = "path " + std::to_string(p) + ": ";
        if (path.size() < minLength) return at + "too short";
        for (size_t i = 0; i < path.size(); ++i) {
            GridCell c = path[i];
            if (c.col < 0 || c.row < 0 || c.col >= cols || c.row >= rows) return at + "cell off the grid";
            if (seen[size_t(c.row * cols + c.col)]++) return at + "cell used twice";
            if (i > 0 && !EdgeNeighbours(path[i - 1], c)) return at + "step is not to an edge neighbour";
        }
    }
    if (coverAll)
        for (int v : seen)
            if (v != 1) return "grid not covered";
    return "";
}

struct BlockState {
    GridCell position;
    bool isFill = false;   // an endpoint (a pair's end, or the fill board's start cell)
    bool isTaken = false;  // on a line
    int pairIndex = -1;    // pair whose line holds the cell
    bool bgShown = false;  // tinted (coloured) as part of a stored path
    int bgPair = -1;       // whose colour the tint is
};

// Cells by index and the line being drawn over them.
class PathBoard {
public:
    std::vector<BlockState> boardBlocks;
    std::vector<int> lineBlocks;  // first cell first
    int lastBlock = -1;
    int returnLineIndex = -1, returnCount = 0;

    int CellAt(GridCell c) const {
        for (size_t i = 0; i < boardBlocks.size(); ++i)
            if (boardBlocks[i].position == c) return int(i);
        return -1;
    }
    bool Valid(int cell) const { return cell >= 0 && cell < int(boardBlocks.size()); }

    // The finger's cell is a next step when it is the last cell or one of its four edge neighbours.
    bool IsValidStep(int from, int to) const {
        if (!Valid(from) || !Valid(to)) return false;
        if (from == to) return true;
        GridCell a = boardBlocks[size_t(from)].position, b = boardBlocks[size_t(to)].position;
        return (a.col == b.col && std::abs(a.row - b.row) <= 1) || (a.row == b.row && std::abs(a.col - b.col) == 1);
    }

    // Sets returnLineIndex (-1 when absent) and returnCount (cells from there to the end) for `cell`.
    void SearchLine(int cell) {
        auto it = std::find(lineBlocks.begin(), lineBlocks.end(), cell);
        returnLineIndex = it == lineBlocks.end() ? -1 : int(it - lineBlocks.begin());
        returnCount = returnLineIndex < 0 ? 0 : int(lineBlocks.size()) - returnLineIndex;
    }

    // Frees the line's cells from position `from` on and drops them from the line.
    void CutBack(size_t from) {
        for (size_t i = from; i < lineBlocks.size(); ++i) Free(lineBlocks[i]);
        if (from < lineBlocks.size()) lineBlocks.resize(from);
    }

    // The cell leaves every path: not taken, no pair, no tint.
    void Free(int cell) {
        if (!Valid(cell)) return;
        auto& b = boardBlocks[size_t(cell)];
        b.isTaken = false;
        b.pairIndex = -1;
        b.bgShown = false;
    }

    void Tint(int cell, int pair) {
        if (!Valid(cell)) return;
        auto& b = boardBlocks[size_t(cell)];
        b.bgShown = true;
        b.bgPair = pair;
    }

    // Every line cell is taken by `pair`.
    void MarkLine(int pair) {
        for (int c : lineBlocks) {
            boardBlocks[size_t(c)].isTaken = true;
            boardBlocks[size_t(c)].pairIndex = pair;
        }
    }
};

}  // namespace grid_path
