// The pair-path puzzle's template "FreeFlow" and one board template per shipped board.
#include "games/puzzle/pair_path/pair_path.h"
#include "games/puzzle/pair_path/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace pair_path {
namespace {

// Pair p takes entry p % 12, so pair 12 would get the first colour again. A board with more than
// 12 pairs would show two pairs in the same colour.
const Color kPalette[] = {
    Color::Hex(0xE53935), Color::Hex(0x1E88E5), Color::Hex(0x43A047), Color::Hex(0xFDD835),
    Color::Hex(0xFB8C00), Color::Hex(0x8E24AA), Color::Hex(0x00ACC1), Color::Hex(0xEC407A),
    Color::Hex(0x8D6E63), Color::Hex(0xC0CA33), Color::Hex(0xECEFF1), Color::Hex(0x00897B),
};
constexpr int kPaletteSize = int(sizeof(kPalette) / sizeof(kPalette[0]));
// Boards sit a little below the centre, leaving the top for the label and the shell's buttons.
constexpr float kBoardY = -0.8f;

// Builds the objects for one board and fills in the fields that Board::Start reads to set up its
// rules. Just the ends of each solution path go into the board; the inner cells are left out.
GameObject* BuildBoard(const BoardSpec& spec, int index, Transform* parent) {
    const float s = GridCellSize(spec.cols);
    GameObject* root = GameObject::Create("Board" + std::to_string(index + 1), parent);
    root->transform()->set_position({0, kBoardY, 0});
    auto* input = root->AddComponent<TouchRaySingle>();
    auto* board = root->AddComponent<Board>();
    board->input = input;

    GameObject* frame = GameObject::Create("Frame", root->transform());
    frame->transform()->set_localPosition({0, 0, 0.1f});
    // The frame is 0.25 units larger than the grid in each direction, a margin of 0.125 per side.
    // A grid 5 columns wide with s = 1 gets a frame 5.25 wide.
    frame->transform()->set_localScale({spec.cols * s + 0.25f, spec.rows * s + 0.25f, 1});
    AddGridSprite(frame, GridShape(SpriteShape::RoundedRect, 1), Color::Hex(0x12152B), -1);

    std::vector<BoardBlock*> byId(size_t(spec.cols * spec.rows), nullptr);
    for (int r = 0; r < spec.rows; ++r) {
        for (int c = 0; c < spec.cols; ++c) {
            GameObject* cell = GameObject::Create("Cell " + std::to_string(c) + "_" + std::to_string(r), root->transform());
            // Centres the grid on the root. With 5 columns, column 0 sits at -2s, column 2 at 0
            // and column 4 at 2s; with 6, the first is at -2.5s. Row 0 has the smallest y.
            cell->transform()->set_localPosition({(c - (spec.cols - 1) * 0.5f) * s, (r - (spec.rows - 1) * 0.5f) * s, 0});
            AddGridSprite(cell, GridShape(SpriteShape::RoundedRect, s * 0.94f), Color::Hex(0x2B3160), 0);
            // The collider fills the whole s by s square although the tile is drawn at 0.94 of it,
            // so neighbouring colliders meet and a finger sliding over the visible gap is still on
            // a cell.
            cell->AddComponent<BoxCollider2D>()->set_size({s, s});
            auto* block = cell->AddComponent<BoardBlock>();
            block->position = {c, r};
            GameObject* bg = GameObject::Create("Bg", cell->transform());
            block->blockBg = AddGridSprite(bg, GridShape(SpriteShape::RoundedRect, s * 0.94f), Color::white(), 1);
            bg->SetActive(false);
            GameObject* dot = GameObject::Create("Dot", cell->transform());
            block->spriteRenderer = AddGridSprite(dot, GridShape(SpriteShape::Circle, s * 0.7f), Color::white(), 3);
            dot->SetActive(false);
            // Cells are added row by row, so a cell's place here equals its slot in byId, r * cols
            // + c. On a board 5 wide, column 2 of row 1 is number 7 in both.
            board->boardBlocks.push_back(block);
            byId[size_t(r * spec.cols + c)] = block;
        }
    }
    for (size_t p = 0; p < spec.paths.size(); ++p) {
        const auto& path = spec.paths[p];
        GameObject* lineGo = GameObject::Create("Line " + std::to_string(p + 1), root->transform());
        auto* lr = lineGo->AddComponent<LineRenderer>();
        lr->startWidth = lr->endWidth = s * 0.34f;
        lr->numCapVertices = 6;
        lr->numCornerVertices = 4;
        lr->sortingOrder = 2;
        auto* lc = lineGo->AddComponent<LineControl>();
        lc->lineRenderer = lr;
        BlockPair bp;
        // The path must have at least one cell, and its ends must lie inside the grid, as neither
        // is tested here. An end at column 3, row 2 of a board 5 wide picks slot 13.
        bp.blocks = {byId[size_t(path.front().row * spec.cols + path.front().col)],
                     byId[size_t(path.back().row * spec.cols + path.back().col)]};
        bp.line = lc;
        bp.color = kPalette[p % kPaletteSize];
        board->filledPairs.push_back(bp);
        board->colors.push_back(bp.color);
    }
    board->maxFlow = int(spec.paths.size());
    return root;
}

// Assembles the manager with its sounds, camera, label, button and panel. No board is placed here;
// the manager creates one from levels in LoadLevel.
GameObject* BuildFreeFlow(Transform* parent) {
    GameObject* root = GameObject::Create("FreeFlow", parent);
    auto* mgr = root->AddComponent<FreeFlowManager>();
    mgr->sound = root->AddComponent<AudioSource>();
    mgr->click = AudioClips::Get("click");
    mgr->connect = AudioClips::Get("pop_high");
    mgr->disconnect = AudioClips::Get("pop_low");
    mgr->complete = AudioClips::Get("win");
    // The order of this list is the playing order, since the stored count is used as an index into
    // it.
    mgr->levels = BoardTemplates();

    MakeGridCamera(root->transform(), Color::Hex(0x1B1F3B));

    Canvas* canvas = kit::MakeCanvas("FreeFlowCanvas", 5, root->transform());
    Transform* ct = canvas->transform();
    // The text is a placeholder that LoadLevel replaces with the stored count plus one.
    mgr->levelText = kit::MakeText("LevelText", ct, {.pos = {0, -260}, .size = {900, 130}, .anchor = kit::Anchor::Top()},
                                   "LEVEL 1", 84);
    FreeFlowManager* m = mgr;
    // The button's handler holds a Ref and tests it, so a press after the manager is destroyed
    // does nothing.
    Ref<FreeFlowManager> ref(m);
    kit::MakeButton("RestartBtn", ct, {.pos = {0, 150}, .size = {420, 150}, .anchor = kit::Anchor::Bottom()},
                    "RESTART", [ref] { if (ref) ref->Restart(); }, Color::Hex(0x3949AB), 64);

    mgr->puzzleComp = MakePuzzleCompletePanel(ct);
    return root;
}

}  // namespace

const std::vector<const Template*>& BoardTemplates() {
    // Built on the first call and then shared, so each manager gets the same template pointers and
    // they stay valid until the program ends.
    static const std::vector<const Template*> list =
        MakeBoardTemplates("FreeFlow", ShippedBoards().size(), [](size_t i, Transform* parent) {
            return BuildBoard(ShippedBoards()[i], int(i), parent);
        });
    return list;
}

// The tests load the puzzle by this exact path, so the two must change together.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/FreeFlow", BuildFreeFlow); }

}  // namespace pair_path
