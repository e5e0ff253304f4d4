// Template "Level6": a dog on a shelf beside a bomb, a flame climbing the fuse, an extinguisher aimed across it.
#include <cmath>

#include "levels/level6/level6.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr float kFuseX = -0.8f;
constexpr float kFlameStartY = -3.0f;
// The spray peaks where it crosses the fuse, at the height the flame passes about four seconds in.
constexpr Vector2 kNozzle{3.3f, -2.2f};
constexpr Vector2 kCrossing{kFuseX, 0.9f};

GameObject* BuildLevel6(Transform* parent) {
    GameObject* root = GameObject::Create("Level6", parent);
    Transform* rt = root->transform();
    auto* level = root->AddComponent<Level6>();
    level->disableColor = Color(0.45f, 0.45f, 0.45f, 1);

    auto* ground = MakeSolidBox("Ground", rt, {0, -6.55f, 0.5f}, {10.8f, 6.1f}, 0x8BC34A, 0);
    auto* wall = MakeSolidBox("Wall", rt, {-5.0f, 0.3f, 0.5f}, {0.8f, 7.6f}, 0xA1887F, 1);
    auto* shelf = MakeSolidBox("Shelf", rt, {-3.0f, 4.0f, 0.4f}, {3.4f, 0.4f}, 0x795548, 2);

    GameObject* dog = Make("RescueDog", rt, {-3.6f, 5.0f, 0});
    auto* dogSprite = AddSprite(dog, Sprites::Emoji("🐶", 1.7f), 5);
    DOLocalMoveY(dog->transform(), 5.15f, 0.35f).SetLoops(-1, LoopType::Yoyo);
    level->RescueDog = dog;
    auto* bomb = AddSprite(Make("Bomb", rt, {-2.0f, 4.8f, 0}), Sprites::Emoji("💣", 1.4f), 5);

    // The fuse: from the bomb over the shelf's end and down to the ground, where the flame was lit.
    auto* fuseTop = AddSprite(Make("FuseTop", rt, {(kFuseX - 1.5f) / 2, 4.55f, 0.2f}),
                              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x5D4037), {kFuseX + 1.5f + 0.1f, 0.1f}), 3);
    auto* fuse = AddSprite(Make("Fuse", rt, {kFuseX, (4.55f + kFlameStartY) / 2, 0.2f}),
                           Sprites::Shape(SpriteShape::Rect, Color::Hex(0x5D4037), {0.1f, 4.55f - kFlameStartY}), 3);

    GameObject* flame = Make("FireRope", rt, {kFuseX, kFlameStartY, 0});
    AddSprite(flame, Sprites::Emoji("🔥", 1.0f), 6);
    flame->AddComponent<CircleCollider2D>()->set_radius(0.25f);
    flame->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    level->FireRope = flame;
    level->ropeTopY = 3.11f;
    level->burnSeconds = 10;

    auto* extinguisher = AddSprite(Make("Extinguisher", rt, {4.0f, -2.6f, 0}), Sprites::Emoji("🧯", 1.8f), 5);

    // The spray: thrown so that its peak is the crossing point; the dotted path shows where it goes.
    const float g = 9.81f, dt = 0.02f;
    float t = std::sqrt(2 * (kCrossing.y - kNozzle.y) / g);
    Vector2 v0{(kCrossing.x - kNozzle.x) / t, g * t};
    GameObject* water = Make("WaterSplash", rt, {kNozzle.x, kNozzle.y, -0.1f});
    AddSprite(water, Sprites::Emoji("💧", 0.7f), 7);
    auto* drop = water->AddComponent<CircleCollider2D>();
    drop->set_radius(0.22f);
    drop->set_isTrigger(true);
    auto* body = water->AddComponent<Rigidbody2D>();
    body->set_velocity(v0);
    auto* splash = water->AddComponent<Water_Level6>();
    splash->level6 = level;
    splash->fire = flame;
    water->SetActive(false);
    level->WaterSplash = water;

    Vector2 p = kNozzle, v = v0;
    for (int step = 0, dot = 0; v.y > -2 && dot < 12; ++step) {
        v.y -= g * dt;
        p = p + v * dt;
        if (step % 4 == 3)
            AddSprite(Make("Aim" + std::to_string(dot++), rt, {p.x, p.y, 0.3f}),
                      Sprites::Shape(SpriteShape::Circle, Color(0.2f, 0.55f, 0.95f, 0.55f), {0.16f, 0.16f}), 2);
    }

    level->ObjsToDisable = {dogSprite, bomb, fuse, fuseTop, shelf, wall, ground, extinguisher};
    level->FireExtinguisherSound = root->AddComponent<AudioSource>();
    level->FireExtinguisherSound->set_clip(AudioClips::Get("splash"));
    level->BombSound = root->AddComponent<AudioSource>();
    level->BombSound->set_clip(AudioClips::Get("explosion"));

    MakeOverlay(level, root, "Tap to spray the flame before it reaches the bomb", 700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel6(Registry& r) { r.Add("gameLevels/Level6", BuildLevel6); }

}  // namespace levels
