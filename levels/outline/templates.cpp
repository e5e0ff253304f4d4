// Templates "Level26" (tree ornaments), "PcSortingGame" (a desk's computer), "Level37" (nesting dolls by size),
// "Level43" (a tool board) and "Level49" (keys by shape and turn).
#include "levels/templates.h"

#include "levels/outline/outline_kit.h"
#include "levels/outline/outline_levels.h"
#include "platform/render/renderers.h"
#include "shell/sprite_parts.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds five drag-and-drop levels in which each emoji piece has a translucent outline to land on.
// A builder creates the root and its level component, sets the scenery, then hands a table of
// these specs to Lay, which makes one outline and one piece per entry. The level pointer goes into
// every piece, so the component has to exist before Lay runs. Three of the builders then pass the
// returned pieces to SetBounds with a common box; the other two drop the list.
struct Spec {
    const char* emoji;
    float size;
    Vector2 outline;
    Vector2 piece;
    float turn = 0;         // of the outline; the piece turns onto it
    float pieceTurn = 0;
    float keepTop = 1;      // below 1: only the emoji's upper part (see EmojiTop)
};

const Color kDark(0.1f, 0.1f, 0.15f, 0.45f);

// Level and Piece are the concrete classes, so one loop serves all five levels. Entry i becomes
// the outline and the piece numbered i + 1, and element i of the result is the piece of specs[i],
// an order BuildLevel37 relies on. The pieces share the one drop sound made on the root.
template <typename Level, typename Piece>
std::vector<OutlinePiece*> Lay(Level* level, GameObject* root, const std::vector<Spec>& specs, float boxFrac = 0.8f,
                               Color tint = kDark) {
    AudioSource* drop = MakeDropSound(root);
    std::vector<OutlinePiece*> pieces;
    for (size_t i = 0; i < specs.size(); ++i) {
        const Spec& s = specs[i];
        std::string n = std::to_string(i + 1);
        // The box is smaller than the picture, and its height follows the cut made by keepTop. A
        // size of 1.5 at the default 0.8 gives 1.2 by 1.2; the computer's screen, 2.7 with keepTop
        // 0.795, gives 2.16 by about 1.72.
        Vector2 box{s.size * boxFrac, s.size * s.keepTop * boxFrac};
        auto picture = [&] { return s.keepTop < 1 ? EmojiTop(s.emoji, s.size, s.keepTop) : Sprites::Emoji(s.emoji, s.size); };
        // The outline has to be made first, because the piece is handed it below. It lies at z 0.5
        // and the piece at z 0.
        GameObject* outline = MakeOutline("Outline" + n, root->transform(), {s.outline.x, s.outline.y, 0.5f},
                                          picture(), box, false, tint);
        outline->transform()->set_localEulerAngles({0, 0, s.turn});
        auto* p = MakePiece<Piece>("Piece" + n, root->transform(), {s.piece.x, s.piece.y, 0}, picture(), box, outline,
                                   level, drop);
        p->transform()->set_localEulerAngles({0, 0, s.pieceTurn});
        pieces.push_back(p);
    }
    return pieces;
}

GameObject* Backdrop(GameObject* root, const std::string& name, Vector3 pos, Vector2 size, Color c) {
    GameObject* go = Make(name, root->transform(), pos);
    SpriteDef d{.name = "outline_backdrop", .shape = SpriteShape::RoundedRect, .color = c, .size = size, .radius = 0.08f};
    AddSprite(go, Sprites::Make(d), -1);
    return go;
}

// Lower left corner, then width and height: x runs from -4.8 to 4.8 and y from -8.8 to 7.6.
// Outlines and starting places of the levels that use it must lie inside; the highest is the
// star's, at y 7.2.
const Rect kDragBox{-4.8f, -8.8f, 9.6f, 16.4f};

// A shape sprite drawn at the screen's own resolution, so a big one stays smooth.
SpritePtr Shape(const std::string& name, SpriteShape shape, Color c, Vector2 size) {
    return ShapeSprite(name, shape, size, c);
}

// A fir of three tiers with a trunk, a few baubles and no star of its own (the star is the player's to place).
void Tree(GameObject* root, Vector3 at) {
    // The parts hang from this object, so their coordinates count from the given point.
    // BuildLevel26 passes x and y of 0, which lets its outlines use the same coordinates as the
    // tiers.
    GameObject* tree = Make("Tree", root->transform(), at);
    const Color trunk = Color::Hex(0x795548), dark = Color::Hex(0x2E7D32), light = Color::Hex(0x43A047);
    // The trunk spans y -1.85 to -0.35 and the lowest tier ends at -0.6, so its top is tucked
    // behind the tier, which has the higher sorting order.
    AddSprite(Make("Trunk", tree->transform(), {0, -1.1f, 0}), Shape("tree_trunk", SpriteShape::Rect, trunk, {1.3f, 1.5f}),
              -4);
    // A triangle fills the top three quarters of its box and 0.87 of its width.
    struct Tier {
        float apex, base, width;
        Color c;
    };
    const Tier tiers[3] = {{3.4f, -0.6f, 9.0f, dark}, {5.2f, 1.2f, 7.2f, light}, {6.7f, 3.9f, 5.0f, dark}};
    for (int i = 0; i < 3; ++i) {
        const Tier& t = tiers[i];
        // Turns the visible height into the box height. The lowest tier runs from -0.6 to 3.4,
        // which is 4.0 high, so its box is 5.33 high and centred at 0.73; the box reaches down to
        // -1.93, but its empty bottom quarter puts the visible edge back at -0.6.
        float h = (t.apex - t.base) / 0.75f;
        AddSprite(Make("Tier" + std::to_string(i + 1), tree->transform(), {0, t.apex - h / 2, 0}),
                  Shape("tree_tier" + std::to_string(i + 1), SpriteShape::Triangle, t.c, {t.width / 0.866f, h}), -3);
    }
    const struct {
        float x, y;
        uint32_t hex;
    } baubles[] = {{0.3f, 5.6f, 0xE53935}, {-0.5f, 3.4f, 0xFDD835}, {0.8f, 2.8f, 0x1E88E5},
                   {-3.0f, 0.4f, 0xE53935}, {0.2f, 0.7f, 0xFDD835}, {3.1f, 0.5f, 0x8E24AA}};
    for (const auto& b : baubles)
        AddSprite(Make("Bauble", tree->transform(), {b.x, b.y, 0}),
                  Shape("tree_bauble", SpriteShape::Circle, Color::Hex(b.hex), {0.45f, 0.45f}), -2);
}

GameObject* BuildLevel26(Transform* parent) {
    GameObject* root = GameObject::Create("Level26", parent);
    auto* level = root->AddComponent<Level26>();
    Tree(root, {0, 0, 1});
    // The outlines lie on the green tiers, so this table passes a translucent white in place of
    // the dark default tint.
    auto pieces = Lay<Level26, ChristmisDragDrop>(level, root,
        {{"⭐", 1.5f, {0, 7.2f}, {-3.2f, -4.4f}},  {"🔔", 1.4f, {-1.3f, 4.8f}, {0, -4.4f}},
         {"🍭", 1.4f, {1.4f, 4.4f}, {3.2f, -4.4f}}, {"🎀", 1.4f, {-2.0f, 2.1f}, {-3.2f, -7.1f}},
         {"🧦", 1.4f, {2.0f, 1.9f}, {0, -7.1f}},    {"🎁", 1.6f, {3.0f, -1.4f}, {3.2f, -7.1f}}},
        0.8f, Color(1, 1, 1, 0.55f));
    SetBounds(root->transform(), kDragBox, pieces);
    MakeOverlay(level, root, "Decorate the tree", -250);
    return root;
}

GameObject* BuildPcSorting(Transform* parent) {
    GameObject* root = GameObject::Create("PcSortingGame", parent);
    auto* level = root->AddComponent<PcSortingGame>();
    // The desk and the wall overlap between y 0.4 and 0.5 and share a sorting order, so only z, 1
    // against 1.1, tells them apart.
    Backdrop(root, "Desk", {0, 0.2f, 1}, {10.4f, 0.6f}, Color::Hex(0x8D6E63));
    Backdrop(root, "Wall", {0, 3.9f, 1.1f}, {10.4f, 7.0f}, Color::Hex(0xE3F2FD));
    // The computer's emoji draws a keyboard under the screen; the keyboard is a piece of its own, so the
    // screen keeps only its upper part.
    Spec screen{"🖥️", 2.7f, {0, 3.2f}, {-3.0f, -3.6f}};
    // Set by name because turn and pieceTurn come before it in the struct and keep their zero
    // defaults.
    screen.keepTop = 0.795f;
    auto pieces = Lay<PcSortingGame, PcSortingDragAndDrop>(level, root,
        {screen,                                     {"⌨️", 2.2f, {-0.2f, 1.1f}, {2.6f, -3.8f}},
         {"🖱️", 1.2f, {2.4f, 1.0f}, {-3.4f, -7.0f}}, {"🖨️", 2.0f, {-3.6f, 1.6f}, {-0.6f, -6.8f}},
         {"🔊", 1.5f, {3.8f, 1.4f}, {2.0f, -6.9f}},  {"📷", 1.3f, {0, 5.6f}, {4.1f, -6.9f}}});
    SetBounds(root->transform(), kDragBox, pieces);
    MakeOverlay(level, root, "Set up the computer", -80);
    return root;
}

GameObject* BuildLevel37(Transform* parent) {
    GameObject* root = GameObject::Create("Level37", parent);
    auto* level = root->AddComponent<Level37>();
    Backdrop(root, "Shelf", {0, 1.9f, 1}, {10.4f, 0.35f}, Color::Hex(0x795548));
    const float sizes[5] = {1.3f, 1.6f, 1.9f, 2.2f, 2.5f};
    const float outlineX[5] = {-4.3f, -2.75f, -0.95f, 1.15f, 3.55f};
    const float slotX[5] = {-4.2f, -2.1f, 0, 2.1f, 4.2f};
    std::vector<Spec> specs;
    for (int i = 0; i < 5; ++i)
        specs.push_back({"🪆", sizes[i], {outlineX[i], 2.05f + sizes[i] / 2}, {slotX[i], -4.5f}});
    // The size table rises, so the pieces come back from smallest to largest. Adding half the size
    // to 2.05 in the outline's height puts every doll's foot at 2.05, just under the shelf's top
    // edge at 2.075: the smallest is centred at 2.7, the largest at 3.3.
    auto pieces = Lay<Level37, Level37DragDrop>(level, root, specs, 0.7f);
    for (int i = 0; i < 5; ++i) {
        // The two lists run in parallel: entry i of objs starts at the place marked by entry i of
        // objs_transform. The markers are separate objects, so they keep the places when the
        // pieces move.
        level->objs.push_back(pieces[(size_t)i]->gameObject());
        level->objs_transform.push_back(Make("Slot" + std::to_string(i + 1), root->transform(), {slotX[i], -4.5f, 0})->transform());
    }
    SetBounds(root->transform(), kDragBox, pieces);
    return root;
}

GameObject* BuildLevel43(Transform* parent) {
    GameObject* root = GameObject::Create("Level43", parent);
    auto* level = root->AddComponent<Level43>();
    Backdrop(root, "Board", {0, 3.7f, 1}, {10.2f, 8.2f}, Color::Hex(0xD7B98E));
    // The fifth value turns only the outline; the tools themselves start upright, as pieceTurn
    // stays 0.
    Lay<Level43, DragDropLevel43>(level, root,
        {{"🔨", 1.9f, {-3.0f, 6.1f}, {-3.6f, -3.0f}, 30}, {"🪛", 1.9f, {0, 6.1f}, {-1.2f, -3.0f}, -45},
         {"🔧", 1.9f, {3.0f, 6.1f}, {1.2f, -3.0f}, 20},   {"🪚", 1.9f, {-3.0f, 3.5f}, {3.6f, -3.0f}, -15},
         {"✂️", 1.9f, {0, 3.5f}, {-2.4f, -6.2f}, 60},     {"📏", 1.9f, {3.0f, 3.5f}, {0, -6.2f}, -30},
         {"🪓", 1.9f, {0, 1.0f}, {2.4f, -6.2f}, 10}});
    MakeOverlay(level, root, "Hang each tool in its place", -130);
    return root;
}

GameObject* BuildLevel49(Transform* parent) {
    GameObject* root = GameObject::Create("Level49", parent);
    auto* level = root->AddComponent<Level49>();
    Backdrop(root, "KeyBoard", {0, 4.6f, 1}, {10.4f, 6.6f}, Color::Hex(0xCFD8DC));
    std::vector<Spec> specs;
    for (int i = 0; i < 15; ++i) {
        // Eight turns of the modern key and seven of the old one: every outline has one key that fits.
        const char* e = i < 8 ? "🔑" : "🗝️";
        // Keys 0 and 8 both get turn 0, but they differ in emoji, so no two entries agree in both.
        float turn = float((i % 8) * 45);
        // 7 and 15 have no common factor, so the fifteen keys land in fifteen different slots. Key
        // 0 goes to slot 4, key 1 to slot 11 and key 2 to slot 3.
        int slot = (i * 7 + 4) % 15;  // a steady mix on the table
        // Both grids have five columns and three rows. Key 7 has its outline in column 2, row 1,
        // at (0, 4.7), and lies in slot 8, column 3, row 1, at (2, -4.3).
        Vector2 out{-4.0f + 2.0f * float(i % 5), 6.8f - 2.1f * float(i / 5)};
        Vector2 at{-4.0f + 2.0f * float(slot % 5), -1.8f - 2.5f * float(slot / 5)};
        // The turn is given twice, so a key already lies at its outline's angle and the player
        // matches it by eye.
        specs.push_back({e, 1.5f, out, at, turn, turn});
    }
    Lay<Level49, Level49DragDrop>(level, root, specs, 0.75f);
    return root;
}

}  // namespace

// The last part of each key is the name its builder gives the root object.
MG_STARTUP void RegisterOutlineLevels(Registry& r) {
    r.Add("gameLevels/Level26", BuildLevel26);
    r.Add("gameLevels/PcSortingGame", BuildPcSorting);
    r.Add("gameLevels/Level37", BuildLevel37);
    r.Add("gameLevels/Level43", BuildLevel43);
    r.Add("gameLevels/Level49", BuildLevel49);
}

}  // namespace levels
