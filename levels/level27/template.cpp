// Template "Level27Manager": nine fruits on a table cloth and three plates with blue, orange and red rims.
#include "levels/level27/level27.h"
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

using ColorType = Level27Plate::ColorType;

// Both tables are indexed by the same kind number that is cast to ColorType, so row k of kFruits
// must hold the fruits that belong on the plate with rim k. Reordering one table alone would sort
// fruits onto the wrong rim.
const uint32_t kRims[3] = {0x1E88E5, 0xFB8C00, 0xE53935};
const char* const kFruits[3][3] = {{"🫐", "🍇", "🫐"}, {"🍊", "🥕", "🍑"}, {"🍓", "🍒", "🍎"}};
// The rim is 3.2 across and the dish 2.56, which leaves a coloured ring 0.32 wide. Plate centres
// stand 3.6 apart, so a radius of 1.8 or more would make neighbouring triggers touch.
constexpr float kPlateRadius = 1.6f;

Level27Plate* MakePlate(Level27Manager* level, Transform* root, int kind, Vector3 at) {
    GameObject* go = Make("Plate" + std::to_string(kind + 1), root, at);
    SpriteDef rim{.name = "level27_rim", .shape = SpriteShape::Circle, .color = Color::Hex(kRims[kind]),
                  .size = {kPlateRadius * 2, kPlateRadius * 2}};
    SpriteDef dish{.name = "level27_dish", .shape = SpriteShape::Circle, .color = Color::Hex(0xFAFAFA),
                   .size = {kPlateRadius * 1.6f, kPlateRadius * 1.6f}};
    AddSprite(go, Sprites::Make(rim), 0);
    AddSprite(Make("Dish", go->transform(), {0, 0, -0.01f}), Sprites::Make(dish), 0)->sortingOrder = 0;
    auto* col = go->AddComponent<CircleCollider2D>();
    col->set_radius(kPlateRadius);
    col->set_isTrigger(true);
    auto* plate = go->AddComponent<Level27Plate>();
    plate->manager = level;
    plate->color = ColorType(kind);
    plate->col = col;
    // Local to the plate, in a triangle that stays inside the dish. There is one place for each of
    // the three fruits of a colour.
    const Vector3 places[3] = {{-0.55f, 0.35f, -0.1f}, {0.55f, 0.35f, -0.1f}, {0, -0.55f, -0.1f}};
    for (int i = 0; i < 3; ++i)
        plate->positions.push_back(Make("Place" + std::to_string(i + 1), go->transform(), places[i])->transform());
    return plate;
}

GameObject* BuildLevel27(Transform* parent) {
    GameObject* root = GameObject::Create("Level27Manager", parent);
    auto* level = root->AddComponent<Level27Manager>();
    root->AddComponent<FailTimer>()->timerEnd = 30;
    level->source = root->AddComponent<AudioSource>();
    level->pick = AudioClips::Get("tap");
    level->drop = AudioClips::Get("pop");
    Transform* rt = root->transform();

    SpriteDef cloth{.name = "level27_cloth", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xFFF3E0),
                    .size = {10.4f, 8.0f}, .radius = 0.06f};
    AddSprite(Make("Cloth", rt, {0, 3.0f, 1}), Sprites::Make(cloth), -2);
    const Vector3 platesAt[3] = {{-3.6f, -5.2f, 0.5f}, {0, -5.2f, 0.5f}, {3.6f, -5.2f, 0.5f}};
    const int plateOrder[3] = {2, 0, 1};  // red, blue, orange left to right
    // The list runs left to right, not by kind: plates[0] is kind 2. Find a plate by its color,
    // not by its index. The plates must exist before the fruit loop, which enters each fruit in
    // its plate.
    for (int k = 0; k < 3; ++k) level->plates.push_back(MakePlate(level, rt, plateOrder[k], platesAt[k]));

    // Fruit i lies in grid cell spot[i], cells counted row by row from the top left. The nine
    // values must all differ or two fruits would overlap. Each row gets one fruit of each colour.
    const int spot[9] = {5, 1, 7, 3, 8, 0, 6, 2, 4};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) {
            int i = k * 3 + j, s = spot[i];
            // The middle row is shifted right and the others left, so the grid looks less strict.
            // Fruit 0 has cell 5, column 2 and row 1: x is -3.3 + 6.6 + 0.4 = 3.7 and y is 5.5 -
            // 2.5 = 3.
            Vector3 at{-3.3f + 3.3f * float(s % 3) + (s / 3 == 1 ? 0.4f : -0.3f), 5.5f - 2.5f * float(s / 3), 0};
            GameObject* go = Make("Fruit" + std::to_string(i + 1), rt, at);
            auto* f = go->AddComponent<Level27Fruit>();
            f->manager = level;
            f->color = ColorType(k);
            f->spriteRenderer = AddSprite(go, Sprites::Emoji(kFruits[k][j], 1.5f), 1);
            auto* c = go->AddComponent<BoxCollider2D>();
            c->set_size({1.4f, 1.4f});
            f->col = c;
            level->fruits.push_back(f);
            for (auto& p : level->plates)
                if (p->color == ColorType(k)) p->typeFruits.push_back(f);
        }
    }
    MakeOverlay(nullptr, root, "Fruits onto plates by colour", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel27(Registry& r) { r.Add("gameLevels/Level27Manager", BuildLevel27); }

}  // namespace levels
