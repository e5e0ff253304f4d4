// Template "Level31": four ice blocks hanging over a narrow pillar in the sea, the water under it as the judge.
#include <string>

#include "levels/level31/level31.h"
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

struct Block {
    const char* name;
    Vector3 pos;
    Vector2 size;
};
// The slab is the only block that sits on the pillar by itself: the side blocks hang past its edges and need the
// slab under them, and the cap bridges the two.
constexpr Block kBlocks[] = {
    {"Slab", {0, -1.9f, 0}, {3.2f, 0.7f}},
    {"RightBlock", {1.15f, 0.1f, 0}, {1.2f, 1.2f}},
    {"LeftBlock", {-1.15f, 0.1f, 0}, {1.2f, 1.2f}},
    {"Cap", {0, 2.2f, 0}, {3.0f, 0.6f}},
};
constexpr float kPillarTop = -3.0f, kPillarHalf = 0.85f;

GameObject* BuildLevel31(Transform* parent) {
    GameObject* root = GameObject::Create("Level31", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();

    // The pillar stands in the sea; the water is the fall zone.
    auto* pillar = MakeSolidBox("Pillar", rt, {0, kPillarTop - 2.6f, 0.3f}, {2 * kPillarHalf, 5.2f}, 0x90A4AE, 2);
    GameObject* sea = Make("Sea", rt, {0, -8.0f, 0});
    AddSprite(sea, Sprites::Shape(SpriteShape::Rect, Color(0.16f, 0.47f, 0.82f, 0.85f), {10.8f, 3.2f}), 4);
    auto* seaBox = sea->AddComponent<BoxCollider2D>();
    seaBox->set_size({10.8f, 3.2f});
    seaBox->set_isTrigger(true);
    auto* judge = sea->AddComponent<Level31Trigger>();
    judge->GrayColor = Color(0.55f, 0.55f, 0.6f, 1);
    AddSprite(Make("Penguin", rt, {3.6f, -5.4f, 0}), Sprites::Emoji("🐧", 1.6f), 5);
    AddSprite(Make("Floe", rt, {3.6f, -6.4f, -0.1f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xFAFAFA), {2.2f, 0.5f}), 5);

    auto* source1 = root->AddComponent<AudioSource>();
    auto* source2 = root->AddComponent<AudioSource>();
    auto ice = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.name = "Ice", .friction = 0.3f, .bounciness = 0});
    for (const Block& b : kBlocks) {
        GameObject* go = Make(b.name, rt, b.pos);
        AddSprite(go, Sprites::Make({.shape = SpriteShape::RoundedRect, .color = Color::Hex(0x81D4FA),
                                     .size = b.size, .radius = 0.12f}),
                  6);
        AddSprite(Make("Shine", go->transform(), {-b.size.x * 0.2f, b.size.y * 0.18f, -0.05f}),
                  Sprites::Shape(SpriteShape::Capsule, Color(1, 1, 1, 0.6f), {b.size.x * 0.35f, 0.12f}), 7);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->set_size(b.size);
        box->set_isTrigger(true);
        box->set_sharedMaterial(ice);
        go->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
        auto* block = go->AddComponent<Level31Ice>();
        block->trigger = judge;
        block->standCol = pillar->GetComponent<Collider2D>();
        block->allowInput = true;
        block->source1 = source1;
        block->source2 = source2;
        block->drop = AudioClips::Get("whoosh");
        block->hit = AudioClips::Get("hit");
        block->hitIce = AudioClips::Get("glass");
        judge->ices.push_back(block);
    }

    MakeOverlay(judge, root, "Tap the ice blocks to stack them on the pillar", 700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel31(Registry& r) { r.Add("gameLevels/Level31Trigger", BuildLevel31); }

}  // namespace levels
