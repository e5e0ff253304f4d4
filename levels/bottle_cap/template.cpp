// Template "BottleCapOpener": a fizzy bottle on a table, its crown cap waiting to be pulled off.
#include "levels/bottle_cap/bottle_cap.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween_components.h"
#include "platform/tween/tweens.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// The bottle is drawn at half scale, so the cap's pop (a jump of 17 local units to (4, -9.88)) flies up
// out of sight and lands on the table beside it.
constexpr float kBottleScale = 0.5f;

GameObject* BuildBottleCap(Transform* parent) {
    GameObject* root = GameObject::Create("BottleCapOpener", parent);
    auto* level = root->AddComponent<BottleCapOpener>();
    level->TimeLeft = 20;
    Transform* rt = root->transform();

    // The table top seen from above: the bottle stands at its back, the cap lands near its front edge.
    AddSprite(Make("Table", rt, {0, -6.4f, 0.4f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xBCAAA4), {10.4f, 4.0f}), 0);
    AddSprite(Make("TableEdge", rt, {0, -8.55f, 0.4f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x8D6E63), {10.4f, 0.4f}), 0);

    GameObject* bottle = Make("Bottle", rt, {0, -2.8f, 0.2f});
    Transform* bt = bottle->transform();
    bt->set_localScale({kBottleScale, kBottleScale, 1});
    const Color glass = Color::Hex(0x43A047);
    AddSprite(Make("Body", bt, {0, -1.2f, 0}), Sprites::Shape(SpriteShape::RoundedRect, glass, {5.2f, 6.4f}), 2);
    AddSprite(Make("Shoulder", bt, {0, 2.3f, 0}), Sprites::Shape(SpriteShape::Circle, glass, {5.2f, 3.2f}), 2);
    AddSprite(Make("Neck", bt, {0, 4.8f, 0}), Sprites::Shape(SpriteShape::RoundedRect, glass, {1.8f, 4.0f}), 2);
    AddSprite(Make("Shine", bt, {-1.6f, -0.6f, -0.01f}),
              Sprites::Shape(SpriteShape::Capsule, Color(1, 1, 1, 0.35f), {0.5f, 4.4f}), 3);
    AddSprite(Make("Label", bt, {0, -1.4f, -0.01f}),
              Sprites::Text("FIZZ", Color::Hex(0xC62828), Color::Hex(0xFFF8E1), {5.2f, 2.0f}), 3);

    // The crown cap: a many-pointed star, wiggling while it is pulled.
    GameObject* cap = Make("Cap", bt, {0, 7.0f, -0.02f});
    AddSprite(cap, Sprites::Make({.name = "crown cap", .shape = SpriteShape::Star, .color = Color::Hex(0xE53935),
                                  .size = {2.4f, 2.4f}, .sides = 21, .innerRadius = 0.86f}),
              5);
    AddSprite(Make("Rim", cap->transform(), {0, 0, -0.01f}),
              Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFFCDD2), {1.3f, 1.3f}), 6);
    // Finger-sized: the touch area reaches well past the cap's edge.
    cap->AddComponent<BoxCollider2D>()->set_size({3.6f, 3.2f});
    auto* wiggle = cap->AddComponent<DOTweenAnimation>();
    wiggle->animationType = DOTweenAnimation::AnimationType::ShakeRotation;
    wiggle->endValueV3 = {0, 0, 12};
    wiggle->duration = 0.5f;
    wiggle->vibrato = 12;
    wiggle->loops = -1;
    wiggle->autoPlay = false;
    wiggle->autoKill = false;
    level->capTransform = cap->transform();
    level->capTween = wiggle;

    // A bobbing arrow says which way to pull.
    GameObject* arrow = Make("PullArrow", bt, {3.0f, 7.2f, 0});
    AddSprite(arrow, Sprites::Shape(SpriteShape::Arrow, Color::Hex(0xFFB300), {1.6f, 2.0f}), 7);
    arrow->transform()->set_localEulerAngles({0, 0, 90});
    DOLocalMoveY(arrow->transform(), 8.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);

    auto splash = [&](const std::string& name, Vector3 pos, float size) {
        GameObject* go = Make(name, bt, pos);
        AddSprite(go, Sprites::Emoji("💦", size), 8);
        go->SetActive(false);
        return go;
    };
    level->WaterSplash_1 = splash("WaterSplash_1", {-1.2f, 8.4f, -0.05f}, 2.2f);
    level->WaterSplash_2 = splash("WaterSplash_2", {1.3f, 9.0f, -0.05f}, 2.6f);

    auto sound = [&](const std::string& name, const std::string& clip) {
        auto* s = Make(name, rt, {})->AddComponent<AudioSource>();
        s->set_clip(AudioClips::Get(clip));
        return s;
    };
    level->CapOpenSound = sound("CapOpenSound", "pop_high");
    level->FoamingSound = sound("FoamingSound", "splash");
    MakeOverlay(level, root, "Pull the cap up to open the bottle", 560);
    return root;
}

}  // namespace

MG_STARTUP void RegisterBottleCap(Registry& r) { r.Add("gameLevels/BottleCapOpener", BuildBottleCap); }

}  // namespace levels
