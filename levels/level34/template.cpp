// Template "Level34Bottle": a water bottle spinning above a table; drop it so that it lands standing.
#include "levels/level34/level34.h"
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

GameObject* BuildLevel34(Transform* parent) {
    GameObject* root = GameObject::Create("Level34", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();

    GameObject* table = Make("Table", rt, {0, -5.4f, 0.4f});
    AddSprite(table, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {8.0f, 0.9f}), 0);
    // Local to the table: a leg's top is at -1.6 + 1.2 = -0.4, just inside the board's lower edge
    // at -0.45, and order -1 hides the overlap.
    AddSprite(Make("Leg1", table->transform(), {-3.2f, -1.6f, 0.01f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x6D4C41), {0.45f, 2.4f}), -1);
    AddSprite(Make("Leg2", table->transform(), {3.2f, -1.6f, 0.01f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x6D4C41), {0.45f, 2.4f}), -1);
    // Only the board is solid, with its top at -5.4 + 0.45 = -4.95; the legs and the spot are just
    // drawn.
    table->AddComponent<BoxCollider2D>()->set_size({8.0f, 0.9f});
    // Where it should stand.
    AddSprite(Make("Spot", rt, {0, -4.9f, 0.3f}),
              Sprites::Shape(SpriteShape::Circle, Color(0.2f, 0.55f, 1, 0.35f), {2.2f, 0.35f}), 1);

    GameObject* bottle = Make("Bottle", rt, {0, 0.6f, 0});
    // The level component sits on the bottle itself: it turns its own transform, looks up the
    // Rigidbody2D on the same object and takes that body's collision callback.
    auto* level = bottle->AddComponent<Level34Bottle>();
    AddSprite(Make("Body", bottle->transform(), {0, -0.25f, 0}),
              Sprites::Shape(SpriteShape::RoundedRect, Color(0.55f, 0.8f, 1, 0.9f), {1.3f, 2.9f}), 4);
    AddSprite(Make("Water", bottle->transform(), {0, -0.85f, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x1E88E5), {1.1f, 1.5f}), 5);
    AddSprite(Make("Label", bottle->transform(), {0, -0.1f, -0.02f}),
              Sprites::Text("AQUA", Color::white(), Color::Hex(0x00897B), {1.3f, 0.6f}), 6);
    AddSprite(Make("Cap", bottle->transform(), {0, 1.45f, 0}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xE53935), {0.7f, 0.5f}), 4);
    auto* box = bottle->AddComponent<BoxCollider2D>();
    // One box stands for body and cap, from -1.75 to 1.65 around the pivot. Upright, its bottom
    // starts at 0.6 - 1.75 = -1.15, so the bottle falls 3.8 units to the table.
    box->set_size({1.3f, 3.4f});
    box->set_offset({0, -0.05f});
    auto* body = bottle->AddComponent<Rigidbody2D>();
    // Kinematic keeps gravity off while the level spins the transform; the tap switches the body
    // to Dynamic.
    body->set_bodyType(RigidbodyType2D::Kinematic);
    // A settled landing: a bottle that comes down near upright stays up rather than rocking over.
    body->set_angularDrag(4);
    // A full turn takes 360 / 240 = 1.5 s. The range is applied to the angle at the check, not to
    // the angle at the tap.
    level->angle = 240;
    level->range = 20;
    level->source1 = bottle->AddComponent<AudioSource>();
    level->source2 = bottle->AddComponent<AudioSource>();
    level->collide = AudioClips::Get("hit");

    MakeOverlay(level, root, "Tap to drop it: land it standing up", 640);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel34(Registry& r) { r.Add("gameLevels/Level34Bottle", BuildLevel34); }

}  // namespace levels
