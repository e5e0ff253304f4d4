// Template "Level23": six hungry animals above, their foods below; feed each one its own.
#include "levels/level23/level23.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

GameObject* BuildLevel23(Transform* parent) {
    GameObject* root = GameObject::Create("Level23", parent);
    auto* level = root->AddComponent<Level23>();
    level->GrayColor = Color(0.55f, 0.55f, 0.55f, 1);
    AudioSource* drop = MakeDropSound(root);
    struct Pair {
        const char *animal, *food;
        Vector2 seat{0.75f, -0.65f};  // by the paws; the bear is all face, so its pot sits clear of it, lower down
    };
    const Pair pairs[6] = {{"🐰", "🥕"}, {"🐕", "🦴"}, {"🐒", "🍌"},
                           {"🐈", "🐟"}, {"🐿️", "🌰"}, {"🐻", "🍯", {1.1f, -1.05f}}};
    const int spot[6] = {3, 0, 5, 1, 4, 2};  // the foods in a mixed order
    for (int i = 0; i < 6; ++i) {
        std::string n = std::to_string(i + 1);
        Vector3 at{-3.3f + 3.3f * float(i % 3), 5.6f - 3.4f * float(i / 3), 0.5f};
        GameObject* holder = Make("Holder" + n, root->transform(), at);
        level->SpritesToChangeColor.push_back(AddSprite(holder, Sprites::Emoji(pairs[i].animal, 2.3f), 0));
        holder->AddComponent<BoxCollider2D>()->set_size({1.7f, 1.7f});
        holder->AddComponent<Level23Holder>();
        // The seat: where the food ends up and how big, by the animal's paws.
        GameObject* seat = Make("Seat", holder->transform(), {pairs[i].seat.x, pairs[i].seat.y, -0.1f});
        seat->transform()->set_localScale({0.7f, 0.7f, 1});
        int s = spot[i];
        Vector3 p{-3.3f + 3.3f * float(s % 3), -3.6f - 3.0f * float(s / 3), 0};
        auto* item = MakePiece<Level23DragDrop>("Item" + n, root->transform(), p, Sprites::Emoji(pairs[i].food, 1.5f),
                                                {1.0f, 1.0f}, holder, level, drop);
        level->SpritesToChangeColor.push_back(item->GetComponent<SpriteRenderer>());
    }
    MakeOverlay(nullptr, root, "Feed everyone the right food", -40);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel23(Registry& r) { r.Add("gameLevels/Level23", BuildLevel23); }

}  // namespace levels
