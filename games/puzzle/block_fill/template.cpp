// The one-stroke fill puzzle's template "FreeFlowManagerFill" and one board template per shipped board.
#include "games/puzzle/block_fill/block_fill.h"
#include "games/puzzle/block_fill/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace block_fill {
namespace {

// Used as a world position in BuildBoard, so the board's height does not shift with the parent it
// is built under.
constexpr float kBoardY = -0.6f;
const Color kEmptyCell = Color::Hex(0x343A6E);
const Color kGold = Color::Hex(0xFFD54F);

// Seven themes: coloured cell, line and markers, finger circle.
struct Theme {
    // BuildFill spreads each theme over three lists. The finger circle has no value of its own
    // here: it takes the cell colour at 0.45 alpha.
    uint32_t cell, line;
};
const Theme kThemes[] = {
    {0xFFB74D, 0xE65100}, {0x81C784, 0x1B5E20}, {0x64B5F6, 0x0D47A1}, {0xF06292, 0x880E4F},
    {0xBA68C8, 0x4A148C}, {0x4DD0E1, 0x006064}, {0xFFF176, 0xF57F17},
};

// Builds a one-shot puff: nothing flows over time, and a single burst at time 0 releases all the
// particles. Speed varies between half and full, size between 60% and full; the confetti's 3.0 and
// 0.16 thus give speeds of 1.5 to 3.0 and sizes of 0.096 to 0.16.
ParticleSystem* AddBurst(GameObject* go, int count, float speed, float size, float lifetime, int order) {
    auto* p = go->AddComponent<ParticleSystem>();
    p->main.loop = false;
    p->main.duration = lifetime;
    p->main.startLifetime = MinMax(lifetime);
    p->main.startSpeed = MinMax(speed * 0.5f, speed);
    p->main.startSize = MinMax(size * 0.6f, size);
    p->main.maxParticles = count;
    // In world space, released particles keep their own course when the cell under them moves or
    // changes scale.
    p->main.simulationSpace = ParticleSystemSimulationSpace::World;
    p->emission.rateOverTime = MinMax(0);
    p->emission.SetBursts({{0, count}});
    p->shape.shapeType = ParticleSystemShapeType::Circle;
    p->shape.radius = 0.1f;
    p->sizeOverLifetime.enabled = true;
    p->sortingOrder = order;
    return p;
}

// The position is local and centred on the parent, so the part follows the cell's place and its
// pop-in scale.
GameObject* Child(const char* name, Transform* parent, float z = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition({0, 0, z});
    return go;
}

// Stacks a cell's parts by sorting order: base 0, coloured square 1, tap mark 2, dot 4, gold box
// 5, start and end markers 6, bursts 7. Order 3 is left free for the line that BuildBoard makes.
// Sizes are fractions of the cell side s, so a board with other cell sizes keeps its proportions.
BoardBlockFill* BuildCell(const FillBoardSpec& spec, GridCell c, float s, Transform* parent, bool isStart) {
    GameObject* cell = GameObject::Create("Cell " + std::to_string(c.col) + "_" + std::to_string(c.row), parent);
    // Centres the grid on the board root, with row 0 at the bottom. With 5 columns, column 0 lies
    // at -2s and column 4 at 2s; with 4 columns they run from -1.5s to 1.5s.
    cell->transform()->set_localPosition({(c.col - (spec.cols - 1) * 0.5f) * s, (c.row - (spec.rows - 1) * 0.5f) * s, 0});
    // Cells pop in from nothing when the board starts.
    cell->transform()->set_localScale({0, 0, 0});
    AddGridSprite(cell, GridShape(SpriteShape::RoundedRect, s * 0.92f), kEmptyCell, 0);
    auto* box = cell->AddComponent<BoxCollider2D>();
    // The collider fills the whole cell while the picture covers only 0.92 of it, so a finger
    // sliding across the visible gap between two cells is still over one of them.
    box->set_size({s, s});
    auto* b = cell->AddComponent<BoardBlockFill>();
    b->position = c;
    b->col = box;

    GameObject* bg = Child("Bg", cell->transform());
    b->blockBg = AddGridSprite(bg, GridShape(SpriteShape::RoundedRect, s * 0.92f), Color::white(), 1);
    bg->SetActive(false);
    GameObject* tap = Child("Tap", cell->transform());
    AddGridSprite(tap, GridShape(SpriteShape::Circle, s * 0.22f), Color(1, 1, 1, 0.45f), 2);
    tap->SetActive(false);
    b->tap = tap;
    GameObject* dot = Child("Dot", cell->transform());
    // spriteRenderer is the dot's renderer, not that of the cell's base square, whose renderer is
    // not kept in the block at all.
    b->spriteRenderer = AddGridSprite(dot, GridShape(SpriteShape::Circle, s * 0.5f), Color::white(), 4);
    dot->SetActive(false);

    GameObject* gold = Child("GoldBox", cell->transform());
    AddGridSprite(gold, GridShape(SpriteShape::RoundedRect, s * 0.92f), kGold, 5);
    gold->SetActive(false);
    b->goldBox = gold;
    GameObject* confetti = Child("Confetti", cell->transform());
    auto* cp = AddBurst(confetti, 8, 3.0f, 0.16f, 0.6f, 7);
    cp->main.startColor = MinMaxColor(Color::Hex(0xFFEB3B), Color::Hex(0xFF4081));
    cp->main.gravityModifier = 0.6f;
    confetti->SetActive(false);
    b->confetti = confetti;
    GameObject* sparkle = Child("Sparkle", cell->transform());
    // Only the sparkle goes into ps. The confetti is held as an object in its own field, so code
    // that walks ps does not reach it.
    b->ps.push_back(AddBurst(sparkle, 5, 1.6f, 0.12f, 0.35f, 7));
    sparkle->SetActive(false);

    // Only the start cell gets this marker; on other cells startPoint keeps its default, so a
    // reader has to test it first.
    if (isStart) {
        GameObject* sp = Child("StartPoint", cell->transform());
        AddGridSprite(sp, GridShape(SpriteShape::Ring, s * 0.8f), Color::white(), 6);
        sp->transform()->set_localScale({0, 0, 0});
        sp->SetActive(false);
        b->startPoint = sp;
    }
    GameObject* ep = Child("EndPoint", cell->transform());
    AddGridSprite(ep, GridShape(SpriteShape::Star, s * 0.6f), Color::white(), 6);
    // Like the start marker, this one is both inactive and scaled to zero, so showing it takes two
    // steps: activating it and scaling it up.
    ep->transform()->set_localScale({0, 0, 0});
    ep->SetActive(false);
    b->endPoint = ep;
    return b;
}

// Builds one board in the order FillRules asks for, start cell first. The path must hold at least
// one cell, because its front is read without a check. The index counts from 0 but the name from
// 1, so index 0 becomes "BoardFill1".
GameObject* BuildBoard(const FillBoardSpec& spec, int index, Transform* parent) {
    // Only the column count sets the cell size here; the number of rows plays no part.
    const float s = GridCellSize(spec.cols);
    GameObject* root = GameObject::Create("BoardFill" + std::to_string(index + 1), parent);
    root->transform()->set_position({0, kBoardY, 0});
    auto* input = root->AddComponent<TouchRaySingleFill>();
    auto* board = root->AddComponent<BoardFill>();
    board->input = input;

    // The start cell first, then the rest in grid order, so the pop-in gives nothing away.
    std::vector<GridCell> order{spec.path.front()};
    // Goes from the top row down and skips cells that are not on the path, which leaves holes in
    // the board. For a 2 by 2 path starting at column 0, row 0, the order is (0,0), (0,1), (1,1),
    // (1,0).
    for (int r = spec.rows - 1; r >= 0; --r)
        for (int c = 0; c < spec.cols; ++c)
            if (!(GridCell{c, r} == spec.path.front()) &&
                std::find(spec.path.begin(), spec.path.end(), GridCell{c, r}) != spec.path.end())
                order.push_back({c, r});
    for (size_t i = 0; i < order.size(); ++i) {
        BoardBlockFill* b = BuildCell(spec, order[i], s, root->transform(), i == 0);
        board->boardBlockFill.push_back(b);
    }
    board->startBlock = board->boardBlockFill.front();
    // The outer loop follows the path, so the hints come out in solution order although the cells
    // are stored in grid order. In the 2 by 2 case, the path (0,0), (1,0), (1,1), (0,1) picks
    // cells 0, 3, 2, 1.
    for (GridCell c : spec.path)
        for (auto& b : board->boardBlockFill)
            if (b->position == c) board->boardForHint.push_back(b);

    GameObject* lineGo = GameObject::Create("Line", root->transform());
    auto* lr = lineGo->AddComponent<LineRenderer>();
    lr->startWidth = lr->endWidth = s * 0.26f;
    lr->numCapVertices = 6;
    lr->numCornerVertices = 4;
    // Above the coloured squares and tap marks, below the dots and markers.
    lr->sortingOrder = 3;
    auto* lc = lineGo->AddComponent<LineControllFill>();
    lc->lineRenderer = lr;
    BlockPairFill pair;
    // A pair has two ends, but this board starts from a single dot, so both entries hold the start
    // cell.
    pair.blocks = {board->startBlock, board->startBlock};
    pair.line = lc;
    board->filledPairs.push_back(pair);
    return root;
}

// Builds the manager first, then the camera, finger circle and canvas, storing in the manager the
// parts it has to reach later.
GameObject* BuildFill(Transform* parent) {
    GameObject* root = GameObject::Create("FreeFlowManagerFill", parent);
    auto* mgr = root->AddComponent<FreeFlowManagerFill>();
    mgr->sound = root->AddComponent<AudioSource>();
    mgr->connect = AudioClips::Get("correct");
    mgr->complete = AudioClips::Get("win");
    mgr->click = AudioClips::Get("click");
    mgr->disconnect = AudioClips::Get("pop_low");
    // Pushed from low to high, so a higher index in clips is a higher note.
    for (const char* n : {"note_C5", "note_D5", "note_E5", "note_G5", "note_A5"}) mgr->clips.push_back(AudioClips::Get(n));
    // The three colour lists run in parallel: one index must pick the same theme in each, so they
    // are filled together.
    for (const Theme& t : kThemes) {
        mgr->blockColor.push_back(Color::Hex(t.cell));
        mgr->lineandotherColor.push_back(Color::Hex(t.line));
        Color f = Color::Hex(t.cell);
        mgr->touchFingerColor.push_back(Color(f.r, f.g, f.b, 0.45f));
    }
    mgr->levels = BoardTemplates();

    MakeGridCamera(root->transform(), Color::Hex(0x1B1F3B));
    mgr->blockfillParent = GameObject::Create("Boards", root->transform());

    GameObject* circle = GameObject::Create("FingerCircle", root->transform());
    // Order 9 keeps the circle above every part of a cell, whose highest order is 7.
    AddGridSprite(circle, GridShape(SpriteShape::Circle, 1.5f), Color(1, 1, 1, 0.4f), 9);
    circle->SetActive(false);
    mgr->touchFingerCircle = circle;

    Canvas* canvas = kit::MakeCanvas("FillCanvas", 5, root->transform());
    Transform* ct = canvas->transform();
    mgr->levelText = kit::MakeText("LevelText", ct, {.pos = {0, -260}, .size = {900, 130}, .anchor = kit::Anchor::Top()},
                                   "LEVEL 1", 84);
    kit::MakeText("Goal", ct, {.pos = {0, -380}, .size = {980, 90}, .anchor = kit::Anchor::Top()},
                  "Fill every square with one line", 48, Color::Hex(0xB0B8E8), false);

    // The button handlers hold this Ref and test it, so a press that arrives after the manager is
    // gone does nothing.
    Ref<FreeFlowManagerFill> ref(mgr);
    const Color buttonColour = Color::Hex(0x3949AB);
    Button* hint = kit::MakeButton("HintBtn", ct, {.pos = {-340, 240}, .size = {280, 170}, .anchor = kit::Anchor::Bottom()},
                                   "💡", [ref] { if (ref) ref->TakeHint(); }, buttonColour, 90);
    Transform* ht = hint->transform();
    Image* badge = kit::MakeImage("HintCount", ht, {.pos = {110, 60}, .size = {90, 90}},
                                  Sprites::Shape(SpriteShape::Circle, Color::white(), {1, 1}), Color::Hex(0xE53935));
    mgr->hintText = kit::MakeText("HintText", badge->transform(), {.size = {90, 90}}, "2", 54);
    // The kept object is the red circle, parent of the number, so hiding it hides both.
    mgr->hintTextGb = badge->gameObject();
    Image* ad = kit::MakeImage("HintAd", ht, {.pos = {110, 60}, .size = {96, 96}},
                               Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {1, 1}), Color::Hex(0xFB8C00));
    kit::MakeText("AdText", ad->transform(), {.size = {96, 96}}, "AD", 40);
    // The AD badge sits at the same spot as the count badge, so only one of the two should be
    // active; the count shows first.
    ad->gameObject()->SetActive(false);
    mgr->adIconHint = ad->gameObject();

    kit::MakeButton("RestartBtn", ct, {.pos = {0, 240}, .size = {340, 170}, .anchor = kit::Anchor::Bottom()}, "🔄",
                    [ref] { if (ref) ref->Restart(); }, buttonColour, 90);
    Button* skip = kit::MakeButton("SkipBtn", ct, {.pos = {340, 240}, .size = {280, 170}, .anchor = kit::Anchor::Bottom()},
                                   "⏭️", [ref] { if (ref) ref->skipWatchReward(); }, buttonColour, 90);
    Image* skipAd = kit::MakeImage("SkipAd", skip->transform(), {.pos = {110, 60}, .size = {96, 96}},
                                   Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {1, 1}),
                                   Color::Hex(0xFB8C00));
    kit::MakeText("AdText", skipAd->transform(), {.size = {96, 96}}, "AD", 40);

    // First run: how to play, gone at the first press.
    Image* tut = kit::MakePanel("Tutorial", ct, {0, 0, 0, 0.5f}, false);
    kit::MakeCard("Card", tut->transform(), {.pos = {0, 560}, .size = {900, 330}}, Color::Hex(0xFFF6E0));
    kit::MakeText("Hand", tut->transform(), {.pos = {-330, 560}, .size = {180, 180}}, "👆", 120);
    kit::MakeText("HowTo", tut->transform(), {.pos = {90, 560}, .size = {640, 300}},
                  "Start at the dot and slide through every square", 50, Color::Hex(0x37474F));
    tut->gameObject()->SetActive(false);
    mgr->tutorial = tut->gameObject();

    mgr->puzzleComp = MakePuzzleCompletePanel(ct);
    return root;
}

}  // namespace

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid and each call gives the same templates.
const std::vector<const Template*>& BoardTemplates() {
    static const std::vector<const Template*> list =
        MakeBoardTemplates("FreeFlowManagerFill", ShippedFillBoards().size(), [](size_t i, Transform* parent) {
            return BuildBoard(ShippedFillBoards()[i], int(i), parent);
        });
    return list;
}

// Registers the builder function under this path; the tree itself is not built here.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/FreeFlowManagerFill", BuildFill); }

}  // namespace block_fill
