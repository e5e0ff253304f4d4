// Templates "Level26" (tree ornaments), "PcSortingGame" (a desk's computer), "Level37" (nesting dolls by size),
// "Level43" (a tool board) and "Level49" (keys by shape and turn).
#include "levels/outline/outline_kit.h"
#include "levels/outline/outline_levels.h"
#include "levels/templates.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

struct Spec {
    const char* emoji;
    float size;
    Vector2 outline;
    Vector2 piece;
    float turn = 0;         // of the outline; the piece turns onto it
    float pieceTurn = 0;
};

const Color kDark(0.1f, 0.1f, 0.15f, 0.45f);

template <typename Level, typename Piece>
std::vector<OutlinePiece*> Lay(Level* level, GameObject* root, const std::vector<Spec>& specs, float boxFrac = 0.8f,
                               Color tint = kDark) {
    AudioSource* drop = MakeDropSound(root);
    std::vector<OutlinePiece*> pieces;
    for (size_t i = 0; i < specs.size(); ++i) {
        const Spec& s = specs[i];
        std::string n = std::to_string(i + 1);
        Vector2 box{s.size * boxFrac, s.size * boxFrac};
        GameObject* outline = MakeOutline("Outline" + n, root->transform(), {s.outline.x, s.outline.y, 0.5f},
                                          Sprites::Emoji(s.emoji, s.size), box, false, tint);
        outline->transform()->set_localEulerAngles({0, 0, s.turn});
        auto* p = MakePiece<Piece>("Piece" + n, root->transform(), {s.piece.x, s.piece.y, 0}, Sprites::Emoji(s.emoji, s.size),
                                   box, outline, level, drop);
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

const Rect kDragBox{-4.8f, -8.8f, 9.6f, 16.4f};

GameObject* BuildLevel26(Transform* parent) {
    GameObject* root = GameObject::Create("Level26", parent);
    auto* level = root->AddComponent<Level26>();
    AddSprite(Make("Tree", root->transform(), {0, 3.0f, 1}), Sprites::Emoji("🎄", 9.5f), -1);
    auto pieces = Lay<Level26, ChristmisDragDrop>(level, root,
        {{"⭐", 1.5f, {0, 7.2f}, {-3.2f, -4.4f}},  {"🔔", 1.4f, {-1.3f, 4.8f}, {0, -4.4f}},
         {"🍭", 1.4f, {1.4f, 4.4f}, {3.2f, -4.4f}}, {"🎀", 1.4f, {-2.0f, 2.1f}, {-3.2f, -7.1f}},
         {"🧦", 1.4f, {2.0f, 1.9f}, {0, -7.1f}},    {"🎁", 1.6f, {2.9f, -1.0f}, {3.2f, -7.1f}}},
        0.8f, Color(1, 1, 1, 0.55f));
    SetBounds(root->transform(), kDragBox, pieces);
    MakeOverlay(level, root, "Decorate the tree", -230);
    return root;
}

GameObject* BuildPcSorting(Transform* parent) {
    GameObject* root = GameObject::Create("PcSortingGame", parent);
    auto* level = root->AddComponent<PcSortingGame>();
    Backdrop(root, "Desk", {0, 0.2f, 1}, {10.4f, 0.6f}, Color::Hex(0x8D6E63));
    Backdrop(root, "Wall", {0, 3.9f, 1.1f}, {10.4f, 7.0f}, Color::Hex(0xE3F2FD));
    auto pieces = Lay<PcSortingGame, PcSortingDragAndDrop>(level, root,
        {{"🖥️", 3.0f, {0, 3.2f}, {-3.0f, -3.8f}},  {"⌨️", 2.2f, {-0.2f, 1.1f}, {2.6f, -3.8f}},
         {"🖱️", 1.2f, {2.4f, 1.0f}, {-3.4f, -7.0f}}, {"🖨️", 2.0f, {-3.6f, 1.6f}, {-0.6f, -6.8f}},
         {"🔊", 1.5f, {3.8f, 1.4f}, {2.0f, -6.9f}},  {"📷", 1.3f, {0, 5.6f}, {4.1f, -6.9f}}});
    SetBounds(root->transform(), kDragBox, pieces);
    MakeOverlay(level, root, "Set up the computer", -230);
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
    auto pieces = Lay<Level37, Level37DragDrop>(level, root, specs, 0.7f);
    for (int i = 0; i < 5; ++i) {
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
    Lay<Level43, DragDropLevel43>(level, root,
        {{"🔨", 1.9f, {-3.0f, 6.1f}, {-3.6f, -3.0f}, 30}, {"🪛", 1.9f, {0, 6.1f}, {-1.2f, -3.0f}, -45},
         {"🔧", 1.9f, {3.0f, 6.1f}, {1.2f, -3.0f}, 20},   {"🪚", 1.9f, {-3.0f, 3.5f}, {3.6f, -3.0f}, -15},
         {"✂️", 1.9f, {0, 3.5f}, {-2.4f, -6.2f}, 60},     {"📏", 1.9f, {3.0f, 3.5f}, {0, -6.2f}, -30},
         {"🪓", 1.9f, {0, 1.0f}, {2.4f, -6.2f}, 10}});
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
        float turn = float((i % 8) * 45);
        int slot = (i * 7 + 4) % 15;  // a steady mix on the table
        Vector2 out{-4.0f + 2.0f * float(i % 5), 6.8f - 2.1f * float(i / 5)};
        Vector2 at{-4.0f + 2.0f * float(slot % 5), -1.8f - 2.5f * float(slot / 5)};
        specs.push_back({e, 1.5f, out, at, turn, turn});
    }
    Lay<Level49, Level49DragDrop>(level, root, specs, 0.75f);
    return root;
}

}  // namespace

void RegisterOutlineLevels(Registry& r) {
    r.Add("gameLevels/Level26", BuildLevel26);
    r.Add("gameLevels/PcSortingGame", BuildPcSorting);
    r.Add("gameLevels/Level37", BuildLevel37);
    r.Add("gameLevels/Level43", BuildLevel43);
    r.Add("gameLevels/Level49", BuildLevel49);
}

}  // namespace levels
