// The puzzle box's template "PuzzleBlockGameController": a 4 x 4 box, three block sets that fill it, the lid
// that closes it, the backdrop with the live camera picture behind it and the camera button.
#include <algorithm>

#include "games/puzzle/puzzle_box/puzzle_box.h"
#include "games/puzzle/puzzle_box/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/grid_puzzle.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace puzzle_box {

// Builds the puzzle box scene: camera and backdrop, box with its lid, a 4 x 4 grid of cells, one
// hidden layout per block set, and the canvas. CellCentre is the shared geometry: cells are placed
// with it, and blocks are shaped from it around their own centre, so a block that lands on its
// cells fits them. BuildBox stores cells, layouts and lid animator in the controller, which later
// activates one layout and triggers the lid. The lid's clip calls back into CapAnim by event name.
const std::vector<BlockSet>& BlockSets() {
    // Each set covers the 4 x 4 box exactly once (the test checks it); (col, row), row 0 at the top.
    static const std::vector<BlockSet> sets = {
        {{{0, 3}, {1, 3}, {2, 3}, {3, 3}},
         {{0, 0}, {1, 0}, {0, 1}, {0, 2}},
         {{1, 1}, {2, 1}, {1, 2}, {2, 2}},
         {{2, 0}, {3, 0}, {3, 1}, {3, 2}}},
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}},
         {{3, 0}, {3, 1}, {3, 2}},
         {{2, 3}, {3, 3}},
         {{0, 1}, {0, 2}, {0, 3}, {1, 3}},
         {{1, 1}, {1, 2}, {2, 2}}},
        {{{1, 0}, {2, 0}, {3, 0}, {3, 1}},
         {{0, 0}, {0, 1}, {1, 1}},
         {{3, 2}, {3, 3}},
         {{2, 1}, {1, 2}, {2, 2}, {2, 3}},
         {{0, 2}, {0, 3}, {1, 3}}},
    };
    return sets;
}

// Rows count downwards while y grows upwards, hence the flipped sign: cell (0,0) is at {-1.65,
// 5.25} and cell (3,3) at {1.65, 1.95}.
Vector3 CellCentre(Cell c) { return {(c.col - 1.5f) * kCell, kBoxY + (1.5f - c.row) * kCell, 0}; }

namespace {

const uint32_t kBlockColours[] = {0xEF5350, 0x42A5F5, 0x66BB6A, 0xFFCA28, 0xAB47BC};

// The midpoint of the block's bounds, not the average of its cells. DragPuzzle::Land aims for the
// same midpoint, so changing one without the other would land blocks beside their cells.
Vector3 Centre(const std::vector<Cell>& cells) {
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (Cell c : cells) {
        Vector3 p = CellCentre(c);
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x), miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    return {(minx + maxx) / 2, (miny + maxy) / 2, 0};
}

Vector2 Extent(const std::vector<Cell>& cells) {
    // Start values outside the 0 to 3 range, so the first cell replaces them. Cells (2,0), (3,0),
    // (3,1), (3,2) give 2 by 3 cells, 2.2 x 3.3 units.
    int c0 = 9, c1 = -9, r0 = 9, r1 = -9;
    for (Cell c : cells) c0 = std::min(c0, c.col), c1 = std::max(c1, c.col), r0 = std::min(r0, c.row), r1 = std::max(r1, c.row);
    return {(c1 - c0 + 1) * kCell, (r1 - r0 + 1) * kCell};
}

// Makes one child per cell, and nothing else may be added under the block, since DragPuzzle counts
// its children to know how many cells it needs.
GameObject* BuildBlock(const std::vector<Cell>& cells, int k, Transform* parent, Vector3 rest) {
    GameObject* go = GameObject::Create("Block" + std::to_string(k + 1), parent);
    go->transform()->set_position(rest);
    auto* drag = go->AddComponent<DragPuzzle>();
    Vector3 centre = Centre(cells);
    Color colour = Color::Hex(kBlockColours[k % 5]);
    for (Cell c : cells) {
        GameObject* part = GameObject::Create("Part", go->transform());
        // Subtracting the centre makes the offsets independent of where the block rests in the
        // tray.
        part->transform()->set_localPosition(CellCentre(c) - centre);
        auto* sr = AddGridSprite(part, GridShape(SpriteShape::RoundedRect, kCell * 0.94f), colour, 2);
        if (!drag->sp_rend) drag->sp_rend = sr;
        auto* box = part->AddComponent<BoxCollider2D>();
        // Part triggers are 0.77 wide and cell triggers 0.99, with cells 1.1 apart. A part less
        // than 0.22 off centre on each axis therefore touches only its own cell.
        box->set_size({kCell * 0.7f, kCell * 0.7f});
        box->set_isTrigger(true);
        part->AddComponent<DragCollision>()->_dragPuzzle = drag;
    }
    return go;
}

// Blocks laid out in rows under the box, in set order.
GameObject* BuildSet(const BlockSet& set, int index, Transform* parent) {
    GameObject* lvl = GameObject::Create("Layout" + std::to_string(index + 1), parent);
    const float left = -4.9f, right = 4.9f, gap = 0.35f;
    float x = left, y = kTrayTop, rowH = 0;
    for (size_t k = 0; k < set.size(); ++k) {
        Vector2 e = Extent(set[k]);
        // Starts a new row when the block would pass the right edge. In the first set the widths
        // 4.4, 2.2 and 2.2 fit, the fourth block would reach 7.15, so it moves down by the tallest
        // height, 3.3, plus the gap to y -3.05.
        if (x + e.x > right) {
            x = left;
            y -= rowH + gap;
            rowH = 0;
        }
        // x and y mark the block's top left corner, while BuildBlock wants its centre.
        BuildBlock(set[k], int(k), lvl->transform(), {x + e.x / 2, y - e.y / 2, 0});
        x += e.x + gap;
        rowH = std::max(rowH, e.y);
    }
    // Every layout starts hidden; the controller's SetTheBlocks turns on the stored one.
    lvl->SetActive(false);
    return lvl;
}

std::shared_ptr<AnimatorController> LidController() {
    auto close = std::make_shared<AnimationClip>();
    close->name = "Close";
    // The track finds its target by the child name "Lid" under the animated object. The lid falls
    // from 14 to 0 in half a second, then squashes briefly.
    close->tracks = {AnimationTrack::Position("Lid", {{0.f, Vector3{0, 14, 0}}, {0.5f, Vector3{0, 0, 0}}}),
                     AnimationTrack::Scale("Lid", {{0.5f, Vector3{1, 1, 1}}, {0.6f, Vector3{1.08f, 0.92f, 1}},
                                                   {0.75f, Vector3{1, 1, 1}}})};
    // The sound falls on the moment of landing and EnableShield on the clip's end; it is the event
    // that leads to the win panel, so without it the level would never show its result.
    close->events = {{0.5f, "JumpSound"}, {0.75f, "EnableShield"}};
    auto ctl = std::make_shared<AnimatorController>();
    // Idle has no clip, so the lid stays where it was built until "move" is set.
    ctl->states = {{"Idle", nullptr}, {"Close", close}};
    ctl->defaultState = "Idle";
    ctl->parameters = {{"move", AnimatorControllerParameterType::Bool}};
    ctl->transitions = {{"Idle", "Close", {{"move", AnimatorConditionMode::If}}}};
    return ctl;
}

GameObject* BuildBox(Transform* parent) {
    GameObject* root = GameObject::Create("PuzzleBlockGameController", parent);
    GameObject* picture = nullptr;
    // The picture object comes back through the last argument and is kept for the camera button.
    MakeCameraOverPicture(root->transform(), Color::Hex(0xD7CCC8), picture);
    auto* game = root->AddComponent<PuzzleBlockGameController>();
    game->cam_img = picture;
    game->size = 9.6f;
    game->audioSource = root->AddComponent<AudioSource>();
    game->pickSfx = AudioClips::Get("pop_high");
    game->DropSfx = AudioClips::Get("tap");

    game->bg = MakeWorldBackdrop(root->transform(), Color::Hex(0xBCAAA4), {0, 0, 2}, {12, 20});

    // The box itself stays when the play objects go; its lid drops on it at the win.
    const float side = 4 * kCell;
    GameObject* box = GameObject::Create("Box", root->transform());
    box->transform()->set_position({0, kBoxY, 0.5f});
    AddGridSprite(box, GridShape(SpriteShape::RoundedRect, side + 0.7f), Color::Hex(0x8D6E63), -3);
    GameObject* inside = GameObject::Create("Inside", box->transform());
    AddGridSprite(inside, GridShape(SpriteShape::RoundedRect, side + 0.15f), Color::Hex(0x4E342E), -2);
    GameObject* cap = GameObject::Create("Cap", box->transform());
    auto* capAnim = cap->AddComponent<CapAnim>();
    capAnim->jumpSound = cap->AddComponent<AudioSource>();
    capAnim->jumpSound->set_clip(AudioClips::Get("bounce"));
    // The dark inside of the box is what EnableShield hides when the sparkle appears.
    capAnim->shield = inside;
    GameObject* lid = GameObject::Create("Lid", cap->transform());
    // Matches the clip's first key, so the lid does not jump when the fall begins.
    lid->transform()->set_localPosition({0, 14, 0});
    // Order 8 covers landed blocks at 3, and the lid is 5.3 wide against the box's 5.1, so it
    // closes over the edge.
    AddGridSprite(lid, GridShape(SpriteShape::RoundedRect, side + 0.9f), Color::Hex(0xA1887F), 8);
    GameObject* ribbon = GameObject::Create("Ribbon", lid->transform());
    ribbon->AddComponent<SpriteRenderer>(Sprites::Emoji("🎀", 2.0f))->sortingOrder = 9;
    GameObject* shine = GameObject::Create("Shine", cap->transform());
    shine->transform()->set_localPosition({0, 0, 0});
    shine->AddComponent<SpriteRenderer>(Sprites::Emoji("✨", 2.0f))->sortingOrder = 10;
    shine->transform()->set_localScale({2, 2, 1});
    shine->SetActive(false);
    capAnim->animShield = shine;
    auto* anim = cap->AddComponent<Animator>();
    anim->runtimeAnimatorController = LidController();
    game->cap_anim = anim;

    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gameplay = play;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            GameObject* cell = GameObject::Create("Cell " + std::to_string(c) + "_" + std::to_string(r), play->transform());
            // The block parts ignore any collider without this tag.
            cell->set_tag("BodyParts");
            // Slightly behind the blocks at z 0; Land sets z back to 0 for the same reason.
            cell->transform()->set_position(CellCentre({c, r}) + Vector3{0, 0, 0.2f});
            AddGridSprite(cell, GridShape(SpriteShape::RoundedRect, kCell * 0.9f), Color::Hex(0x6D4C41), -1);
            auto* rc = cell->AddComponent<ReceiveCollider>();
            auto* col = cell->AddComponent<BoxCollider2D>();
            col->set_size({kCell * 0.9f, kCell * 0.9f});
            col->set_isTrigger(true);
            rc->col = col;
            game->receiverCollider.push_back(rc);
        }
    // Added in set order, so a stored index picks the same entry in lvls and in BlockSets().
    for (size_t k = 0; k < BlockSets().size(); ++k) game->lvls.push_back(BuildSet(BlockSets()[k], int(k), play->transform()));

    Canvas* canvas = kit::MakeCanvas("PuzzleBoxCanvas", 5, root->transform());
    game->canvas = canvas;
    Transform* ct = canvas->transform();
    kit::MakeText("Goal", ct, {.pos = {0, -250}, .size = {1000, 100}, .anchor = kit::Anchor::Top()},
                  "Fill the box with every block", 58, Color::Hex(0x3E2723));
    // The button may outlive the controller, so its callback tests a Ref instead of holding a raw
    // pointer.
    Ref<PuzzleBlockGameController> ref(game);
    kit::MakeButton("CameraBtn", ct, {.pos = {420, 230}, .size = {170, 150}, .anchor = kit::Anchor::Bottom()}, "📷",
                    [ref] { if (ref) ref->CameraChange(); }, Color::Hex(0x6D4C41), 80);
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/PuzzleBlockGameController", BuildBox); }

}  // namespace puzzle_box
