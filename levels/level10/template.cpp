// Template "Level10": pairs of shoes below, their shadows above; 3, 4 and then 8 pairs, the last shuffled.
#include "levels/level10/level10.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

const char* const kShoes[8] = {"👟", "👞", "👠", "👢", "🥾", "🩴", "🥿", "👡"};
constexpr float kShoeSize = 1.5f;
constexpr float kShadowScale = 0.65f;  // the placed shoe shrinks to its shadow

Vector3 Cell(int i, float top, float rowStep) { return {-3.0f + 2.0f * float(i % 4), top - rowStep * float(i / 4), 0}; }

// One sub-level: pairs * 2 shadows in the upper half and the shoes in the lower half in a mixed order.
GameObject* BuildSubLevel(Level10* level, GameObject* root, int index, int pairs, AudioSource* drop) {
    GameObject* sub = Make("Level" + std::to_string(index + 1), root->transform(), {});
    int n = pairs * 2;
    float shadowStep = n > 8 ? 1.3f : 1.6f, shoeStep = n > 8 ? 1.5f : 1.8f;
    int rows = (n + 3) / 4;
    float shadowTop = 3.3f + float(rows - 1) * shadowStep / 2, shoeTop = -3.9f + float(rows - 1) * shoeStep / 2;
    // A fixed mix for the small sub-levels; the big one is shuffled at start.
    std::vector<int> spot(n);
    for (int i = 0; i < n; ++i) spot[i] = (i * 5 + 3) % n;
    for (int i = 0; i < n; ++i) {
        int kind = i / 2;
        bool right = i % 2 == 1;
        SpritePtr shoe = Sprites::Emoji(kShoes[kind], kShoeSize);
        SpritePtr small = Sprites::Emoji(kShoes[kind], kShoeSize * kShadowScale);
        GameObject* shadow = MakeOutline("Shadow" + std::to_string(i + 1), sub->transform(),
                                         Cell(i, shadowTop, shadowStep) + Vector3{0, 0, 0.5f}, small, {0.8f, 0.7f}, right);
        Vector3 at = Cell(spot[i], shoeTop, shoeStep);
        auto* p = MakePiece<ShoesDragLevel10>("Shoe" + std::to_string(i + 1), sub->transform(), at, shoe, {1.2f, 1.0f},
                                              shadow, level, drop, right);
        if (index >= 2) {
            level->box.push_back(p->gameObject());
            level->box_transform.push_back(Make("Slot" + std::to_string(i + 1), sub->transform(), at)->transform());
        }
    }
    sub->SetActive(false);
    return sub;
}

GameObject* BuildLevel10(Transform* parent) {
    GameObject* root = GameObject::Create("Level10", parent);
    auto* level = root->AddComponent<Level10>();
    AudioSource* drop = MakeDropSound(root);
    GameObject* shelf = Make("Shelf", root->transform(), {0, 3.3f, 1});
    SpriteDef def{.name = "level10_shelf", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xD7CCC8),
                  .size = {8.0f, 5.6f}, .radius = 0.08f};
    AddSprite(shelf, Sprites::Make(def), -1);
    const int pairs[3] = {3, 4, 8};
    for (int i = 0; i < 3; ++i) level->lvls.push_back(BuildSubLevel(level, root, i, pairs[i], drop));
    MakeOverlay(level, root, "Put every shoe on its shadow", 0);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel10(Registry& r) { r.Add("gameLevels/Level10", BuildLevel10); }

}  // namespace levels
