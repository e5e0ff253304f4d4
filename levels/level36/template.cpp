// Template "Level36Trigger": four spoons of four sizes on the table and a mug to put them in, smallest first.
#include "levels/level36/level36.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// The spoon picture leans; its child turns it upright, so that the spoon's own zero rotation stands it in the mug.
constexpr float kUpright = -45;

GameObject* BuildLevel36(Transform* parent) {
    GameObject* root = GameObject::Create("Level36Trigger", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();

    SpriteDef table{.name = "level36_table", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xD7CCC8),
                    .size = {10.4f, 8.6f}, .radius = 0.06f};
    // Its top edge stays below the line of help.
    AddSprite(Make("Table", rt, {0, 2.4f, 2}), Sprites::Make(table), -3);

    // The mug: its back behind the spoons, its front over their handles.
    GameObject* holder = Make("Holder", rt, {0, -4.6f, 0.5f});
    SpriteDef back{.name = "level36_mug_back", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0x00897B),
                   .size = {3.4f, 0.9f}, .radius = 0.5f};
    SpriteDef front{.name = "level36_mug", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0x26A69A),
                    .size = {3.4f, 3.4f}, .radius = 0.14f};
    SpriteDef handle{.name = "level36_handle", .shape = SpriteShape::Ring, .color = Color::Hex(0x26A69A),
                     .size = {1.6f, 1.9f}, .thickness = 0.18f};
    AddSprite(Make("Back", holder->transform(), {0, -0.4f, 0.1f}), Sprites::Make(back), 0);
    AddSprite(Make("Front", holder->transform(), {0, -2.1f, -0.2f}), Sprites::Make(front), 10);
    AddSprite(Make("Handle", holder->transform(), {1.9f, -2.0f, -0.1f}), Sprites::Make(handle), 9);
    auto* mouth = holder->AddComponent<BoxCollider2D>();
    mouth->set_size({3.0f, 1.4f});
    mouth->set_isTrigger(true);
    auto* level = holder->AddComponent<Level36Trigger>();
    level->source1 = holder->AddComponent<AudioSource>();
    level->source2 = holder->AddComponent<AudioSource>();
    level->pick = AudioClips::Get("tap");
    level->attach = AudioClips::Get("glass");

    // Smallest to biggest is the order; they lie in a mixed order and turn on the table. The biggest stays
    // within twice the emoji bitmap, past which it blurs.
    const float sizes[4] = {1.4f, 1.8f, 2.2f, 2.6f};
    const Vector3 at[4] = {{2.6f, 0.6f, 0}, {-2.6f, 4.8f, 0}, {2.4f, 4.6f, 0}, {-2.4f, 0.4f, 0}};
    const float turns[4] = {70, -30, 150, 20};
    for (int i = 0; i < 4; ++i) {
        GameObject* go = Make("Spoon" + std::to_string(i + 1), rt, at[i]);
        go->transform()->set_localEulerAngles({0, 0, turns[i]});
        GameObject* pic = Make("Picture", go->transform(), {0, 0, 0});
        pic->transform()->set_localEulerAngles({0, 0, kUpright});
        AddSprite(pic, Sprites::Emoji("🥄", sizes[i]), 5 - i);
        auto* c = go->AddComponent<BoxCollider2D>();
        c->set_size({std::max(1.2f, sizes[i] * 0.4f), sizes[i] * 0.95f});
        auto* s = go->AddComponent<Level36Spoon>();
        s->trigger = level;
        level->spoons.push_back(s);
    }
    MakeOverlay(nullptr, root, "Smallest spoon first", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel36(Registry& r) { r.Add("gameLevels/Level36Trigger", BuildLevel36); }

}  // namespace levels
