// Grid board generator: random Hamiltonian path by backbite moves, cut into pair paths or trimmed into a
// fill board, checked.
#include "tools/pair_path_gen/generator.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>

namespace pair_path_gen {
namespace {

// mt19937_64 and a plain modulo draw: the same boards on every standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : gen_(seed) {}
    // A draw from 0 to n - 1; n must be at least 1, since the modulo has no meaning for 0.
    int Below(int n) { return int(gen_() % uint64_t(n)); }

private:
    std::mt19937_64 gen_;
};

struct Grid {
    // Cells are numbered row by row: in a grid 4 wide, cell 6 is column 2, row 1.
    int cols, rows;
    int cells() const { return cols * rows; }
    // The edge tests keep a step from wrapping into the next row. The order left, right, up, down
    // matters too: random draws index into this list, so another order would give other boards for
    // the same seed.
    std::vector<int> Neighbours(int id) const {
        int c = id % cols, r = id / cols;
        std::vector<int> out;
        if (c > 0) out.push_back(id - 1);
        if (c < cols - 1) out.push_back(id + 1);
        if (r > 0) out.push_back(id - cols);
        if (r < rows - 1) out.push_back(id + cols);
        return out;
    }
    // Compares columns and rows rather than ids: in a grid 4 wide, cells 3 and 4 follow each other
    // by number but lie at opposite ends of two rows.
    bool Adjacent(int a, int b) const {
        int dc = std::abs(a % cols - b % cols), dr = std::abs(a / cols - b / cols);
        return dc + dr == 1;
    }
};

// A path through every cell: start from a serpentine and shake it with backbite moves.
std::vector<int> RandomHamiltonianPath(const Grid& g, Rng& rng) {
    // Odd rows run backwards so that each row starts beside the end of the one before: a 3 x 3
    // grid gives 0 1 2 5 4 3 6 7 8.
    std::vector<int> path;
    for (int r = 0; r < g.rows; ++r)
        for (int k = 0; k < g.cols; ++k) path.push_back(r * g.cols + (r % 2 ? g.cols - 1 - k : k));
    const int n = int(path.size());
    // The inverse of path: pos[cell] is the cell's index on it. After a change only the part from
    // the first moved index has to be written again.
    std::vector<int> pos(static_cast<size_t>(n));
    auto reindex = [&](int from) {
        for (int i = from; i < n; ++i) pos[size_t(path[size_t(i)])] = i;
    };
    reindex(0);
    const int moves = g.cells() * 400;
    for (int m = 0; m < moves; ++m) {
        // The move below works on the back of the path, so turning the path round half the time
        // lets both ends wander.
        if (rng.Below(2)) {
            std::reverse(path.begin(), path.end());
            reindex(0);
        }
        int end = path.back();
        // The end's predecessor is left out because joining the end to it would change nothing.
        // This needs a path of at least two cells.
        int before = path[size_t(n - 2)];
        std::vector<int> options;
        for (int w : g.Neighbours(end))
            if (w != before) options.push_back(w);
        // Happens in a grid one cell wide, where the end has no other neighbour.
        if (options.empty()) continue;
        int i = pos[size_t(options[size_t(rng.Below(int(options.size())))])];
        // Joins the end to the chosen neighbour and reverses all that followed that neighbour, so
        // the path still visits each cell once. From 0 1 2 5 4 3 6 7 8, the end 8 may choose 5;
        // the tail 4 3 6 7 8 turns round and gives 0 1 2 5 8 7 6 3 4, with 4 as the new end.
        std::reverse(path.begin() + i + 1, path.end());
        reindex(i + 1);
    }
    return path;
}

// The generated file's head up to the opening of the board list, and its tail.
void OpenSource(std::ostringstream& o, const std::string& what, const std::string& command, const std::string& header,
                const std::string& ns, const std::string& type, const std::string& fn) {
    // Leaves the function and the board list open; CloseSource must follow the boards to close
    // them.
    o << "// Shipped " << what << " with their solutions; made by tools/pair_path_gen " << command
      << ", not edited by hand.\n";
    o << "#include \"" << header << "\"\n\n";
    o << "namespace " << ns << " {\n\n";
    o << "const std::vector<" << type << ">& " << fn << "() {\n";
    o << "    static const std::vector<" << type << "> boards = {\n";
}

void WritePaths(std::ostringstream& o, const std::vector<std::vector<pair_path::GridCell>>& paths) {
    for (const auto& p : paths) {
        o << "            {";
        for (size_t i = 0; i < p.size(); ++i) o << (i ? ", " : "") << "{" << p[i].col << ", " << p[i].row << "}";
        o << "},\n";
    }
}

void CloseSource(std::ostringstream& o, const std::string& ns) {
    o << "    };\n";
    o << "    return boards;\n";
    o << "}\n\n";
    o << "}  // namespace " << ns << "\n";
}

}  // namespace

std::vector<SizeStep> DefaultPlan() { return {{4, 2}, {5, 7}, {6, 8}, {7, 8}, {8, 7}}; }

// The same arguments give the same board, as all draws come from one generator seeded here. Each
// attempt carries on with that generator, so a rejected board is followed by a different one.
// Throws after 10000 failed attempts.
pair_path::BoardSpec MakeBoard(int cols, int rows, int pairs, uint64_t seed) {
    Grid g{cols, rows};
    // Each pair needs three cells: a 5 x 5 grid takes up to 8 pairs, and 9 would need 27 cells.
    if (pairs * 3 > g.cells() || pairs < 1) throw std::invalid_argument("too many pairs for the grid");
    Rng rng(seed);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::vector<int> path = RandomHamiltonianPath(g, rng);
        // Lengths: three cells each, the rest handed out one at a time.
        std::vector<int> len(size_t(pairs), 3);
        // The lengths add up to the cell count, so the cuts below use the whole path: 5 pairs on
        // 25 cells start with 15 and share out the other 10.
        for (int left = g.cells() - 3 * pairs; left > 0; --left) ++len[size_t(rng.Below(pairs))];
        pair_path::BoardSpec b{cols, rows, {}};
        bool dull = false;
        size_t at = 0;
        for (int p = 0; p < pairs && !dull; ++p) {
            std::vector<pair_path::GridCell> cells;
            for (int k = 0; k < len[size_t(p)]; ++k, ++at) {
                int id = path[at];
                cells.push_back({id % cols, id / cols});
            }
            // Endpoints side by side make a pair that joins itself.
            int a = path[at - size_t(len[size_t(p)])], z = path[at - 1];
            // Four cells bent round a 2 x 2 square are such a case. One of them rejects the whole
            // attempt.
            if (g.Adjacent(a, z)) dull = true;
            b.paths.push_back(std::move(cells));
        }
        if (dull) continue;
        if (!pair_path::CheckSolution(b).empty()) continue;
        return b;
    }
    throw std::runtime_error("no board found");
}

std::vector<pair_path::BoardSpec> MakeBoards(const std::vector<SizeStep>& plan, uint64_t seed) {
    std::vector<pair_path::BoardSpec> out;
    Rng rng(seed);
    for (const auto& step : plan) {
        for (int k = 0; k < step.count; ++k) {
            // About one pair per grid side, sometimes one more.
            int pairs = step.size - 1 + rng.Below(2) + (step.size >= 7 ? 1 : 0);
            // The seed depends on the board's place in the whole list: seed 1 gives 1000020, then
            // 1007939. Adding a board early in the plan therefore changes the boards after it.
            uint64_t boardSeed = seed * 1000003ULL + out.size() * 7919ULL + 17;
            out.push_back(MakeBoard(step.size, step.size, pairs, boardSeed));
        }
    }
    return out;
}

std::string WriteSource(const std::vector<pair_path::BoardSpec>& boards, uint64_t seed) {
    std::ostringstream o;
    // The seed is only written into the heading, so the caller must pass the one the boards were
    // made with.
    OpenSource(o, "pair-path boards", "--seed " + std::to_string(seed), "games/puzzle/pair_path/board_spec.h",
               "pair_path", "BoardSpec", "ShippedBoards");
    for (const auto& b : boards) {
        o << "        {" << b.cols << ", " << b.rows << ", {\n";
        WritePaths(o, b.paths);
        o << "        }},\n";
    }
    CloseSource(o, "pair_path");
    return o.str();
}

std::vector<FillStep> DefaultFillPlan() {
    return {{3, 3, 2, 0}, {3, 4, 2, 0}, {4, 4, 3, 1}, {4, 5, 3, 2}, {5, 5, 4, 3},
            {5, 6, 4, 4}, {6, 6, 4, 5}, {6, 7, 4, 6}, {7, 7, 4, 7}, {7, 8, 4, 8}};
}

block_fill::FillBoardSpec MakeFillBoard(int cols, int rows, int holes, uint64_t seed) {
    Grid g{cols, rows};
    // At least four cells must remain: a 3 x 3 grid allows up to 5 holes.
    if (holes < 0 || g.cells() - holes < 4) throw std::invalid_argument("too many holes for the grid");
    Rng rng(seed);
    std::vector<int> path = RandomHamiltonianPath(g, rng);
    // Holes come off both ends of the path, so what is left is still one path.
    int head = holes ? rng.Below(holes + 1) : 0;
    // The two cuts add up to holes: with 3 holes and 1 taken from the head, 2 come off the tail,
    // and a 20-cell path keeps indices 1 to 17.
    int tail = holes - head;
    block_fill::FillBoardSpec b{cols, rows, {}};
    for (size_t i = size_t(head); i + size_t(tail) < path.size(); ++i)
        b.path.push_back({path[i] % cols, path[i] / cols});
    // Unlike MakeBoard there is no second attempt; a board that fails the check stops the
    // generation.
    if (!block_fill::CheckFillBoard(b).empty()) throw std::runtime_error("unsound fill board");
    return b;
}

std::vector<block_fill::FillBoardSpec> MakeFillBoards(const std::vector<FillStep>& plan, uint64_t seed) {
    std::vector<block_fill::FillBoardSpec> out;
    Rng rng(seed);
    for (const auto& step : plan) {
        for (int k = 0; k < step.count; ++k) {
            // A step without holes takes no draw, so it leaves the hole counts of later steps as
            // they are.
            int holes = step.maxHoles ? rng.Below(step.maxHoles + 1) : 0;
            uint64_t boardSeed = seed * 1000003ULL + out.size() * 7919ULL + 29;
            out.push_back(MakeFillBoard(step.cols, step.rows, holes, boardSeed));
        }
    }
    return out;
}

std::string WriteFillSource(const std::vector<block_fill::FillBoardSpec>& boards, uint64_t seed) {
    std::ostringstream o;
    OpenSource(o, "one-stroke fill boards", "--fill --seed " + std::to_string(seed),
               "games/puzzle/block_fill/fill_board.h", "block_fill", "FillBoardSpec", "ShippedFillBoards");
    for (const auto& b : boards) {
        o << "        {" << b.cols << ", " << b.rows << ", {";
        for (size_t i = 0; i < b.path.size(); ++i) {
            // Ten cells to a line, starting with a line break before the first.
            if (i % 10 == 0) o << "\n            ";
            else o << " ";
            o << "{" << b.path[i].col << ", " << b.path[i].row << "},";
        }
        o << "\n        }},\n";
    }
    CloseSource(o, "block_fill");
    return o.str();
}

std::vector<DotStep> DefaultDotPlan() {
    return {{3, 3, 2, 3, 3}, {3, 4, 3, 3, 3}, {4, 4, 3, 4, 2}, {4, 5, 4, 4, 2}, {5, 5, 4, 3, 2}, {5, 6, 5, 3, 2}};
}

std::vector<dot_connect::DotBoardSpec> MakeDotBoards(const std::vector<DotStep>& plan, uint64_t seed) {
    std::vector<dot_connect::DotBoardSpec> out;
    for (const auto& step : plan) {
        for (int k = 0; k < step.count; ++k) {
            uint64_t boardSeed = seed * 1000003ULL + out.size() * 7919ULL + 41;
            // The paths come from MakeBoard, so they cover the grid and no pair has its ends side
            // by side.
            pair_path::BoardSpec b = MakeBoard(step.cols, step.rows, step.pairs, boardSeed);
            // The move limit is one move per pair plus the step's spare ones: 4 pairs with 2 spare
            // allow 6.
            dot_connect::DotBoardSpec d{b.cols, b.rows, step.pairs + step.spareMoves, b.paths};
            if (!dot_connect::CheckDotBoard(d).empty()) throw std::runtime_error("unsound dot board");
            out.push_back(std::move(d));
        }
    }
    return out;
}

std::string WriteDotSource(const std::vector<dot_connect::DotBoardSpec>& boards, uint64_t seed) {
    std::ostringstream o;
    OpenSource(o, "dot-connect boards", "--dots --seed " + std::to_string(seed),
               "games/puzzle/dot_connect/dot_board.h", "dot_connect", "DotBoardSpec", "ShippedDotBoards");
    for (const auto& b : boards) {
        o << "        {" << b.cols << ", " << b.rows << ", " << b.moves << ", {\n";
        WritePaths(o, b.paths);
        o << "        }},\n";
    }
    CloseSource(o, "dot_connect");
    return o.str();
}

}  // namespace pair_path_gen
