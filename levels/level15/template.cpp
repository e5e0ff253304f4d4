// Template "Level15": a silver spoon with a strawberry in its bowl, high above a tiled kitchen floor.
#include "levels/level15/level15.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

BoxCollider2D* AddBox(GameObject* go, Vector2 size, Vector2 offset) {
    auto* b = go->AddComponent<BoxCollider2D>();
    b->set_size(size);
    b->set_offset(offset);
    return b;
}

GameObject* BuildLevel15(Transform* parent) {
    GameObject* root = GameObject::Create("Level15", parent);
    Transform* rt = root->transform();
    auto* level = root->AddComponent<Level15>();

    // The floor breaks the strawberry.
    GameObject* floor = Make("Floor", rt, {0, -8.4f, 0.5f});
    AddSprite(floor, Sprites::Shape(SpriteShape::Rect, Color::Hex(0xA1887F), {10.8f, 2.6f}), 0);
    for (int i = 0; i < 6; ++i)
        AddSprite(Make("Tile" + std::to_string(i), floor->transform(), {-4.5f + 1.8f * i, 0.9f, -0.05f}),
                  Sprites::Shape(SpriteShape::Rect, Color::Hex(0x8D6E63), {1.7f, 0.12f}), 1);
    AddBox(floor, {14, 2.4f}, {0, 0})->set_isTrigger(true);

    // The spoon: handle to the left, the bowl to the right with a lip at each end. Its colliders sit on the
    // object that carries the drag, so a press anywhere on it takes it.
    GameObject* spoon = Make("Spoon", rt, {-0.4f, -1.5f, 0});
    AddSprite(Make("Handle", spoon->transform(), {-1.7f, -0.1f, 0}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xB0BEC5), {3.6f, 0.42f}), 3);
    AddSprite(Make("Bowl", spoon->transform(), {1.25f, -0.25f, 0}),
              Sprites::Shape(SpriteShape::Circle, Color::Hex(0xCFD8DC), {3.0f, 1.25f}), 4);
    AddSprite(Make("BowlShade", spoon->transform(), {1.25f, -0.1f, -0.01f}),
              Sprites::Shape(SpriteShape::Circle, Color::Hex(0x90A4AE), {2.4f, 0.6f}), 5);
    AddBox(spoon, {3.4f, 0.4f}, {-1.7f, -0.1f});
    AddBox(spoon, {2.5f, 0.3f}, {1.25f, -0.45f});
    AddBox(spoon, {0.25f, 0.7f}, {-0.05f, -0.15f});
    AddBox(spoon, {0.25f, 0.7f}, {2.55f, -0.15f});
    // A finger-sized grip over the whole spoon; it takes presses only.
    AddBox(spoon, {6.4f, 1.5f}, {-0.5f, -0.2f})->set_isTrigger(true);
    auto* spoonBody = spoon->AddComponent<Rigidbody2D>();
    spoonBody->set_gravityScale(0);
    spoonBody->set_mass(40);
    spoonBody->set_constraints(RigidbodyConstraints2D::FreezeAll);
    auto* drag = spoon->AddComponent<SpoonDragLevel15>();
    drag->rb = spoonBody;
    level->Spoon = spoon;

    GameObject* berry = Make("Strawbery", rt, {0.85f, -0.9f, 0});
    AddSprite(berry, Sprites::Emoji("🍓", 1.1f), 6);
    berry->AddComponent<CircleCollider2D>()->set_radius(0.45f);
    auto* berryBody = berry->AddComponent<Rigidbody2D>();
    berryBody->set_mass(0.3f);
    auto* sb = berry->AddComponent<StrawberyLevel15>();
    sb->level15 = level;
    sb->targetHitObj = floor;
    level->Strawbery = berry;

    GameObject* broken = Make("BrokenStrawbery", rt, {0, -7.3f, 0});
    AddSprite(Make("Splat", broken->transform(), {0, -0.25f, 0}),
              Sprites::Shape(SpriteShape::Circle, Color::Hex(0xC62828), {1.8f, 0.5f}), 6);
    GameObject* bit = Make("Bit", broken->transform(), {0.15f, 0.05f, -0.01f});
    bit->transform()->set_localEulerAngles({0, 0, 100});
    AddSprite(bit, Sprites::Emoji("🍓", 0.8f), 7);
    broken->SetActive(false);
    level->BrokenStrawbery = broken;

    level->BreakSound = root->AddComponent<AudioSource>();
    level->BreakSound->set_clip(AudioClips::Get("splash"));

    MakeOverlay(level, root, "Keep the strawberry on the spoon until time is up", 520);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel15(Registry& r) { r.Add("gameLevels/Level15", BuildLevel15); }

}  // namespace levels
