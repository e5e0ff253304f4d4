// Template "Level44": a nail standing in a plank, a hammer raised beside it, the blows still needed above.
#include "levels/level44/level44.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "shell/common/shakes.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr float kPlankTop = -2.0f;

GameObject* BuildLevel44(Transform* parent) {
    GameObject* root = GameObject::Create("Level44", parent);
    auto* level = root->AddComponent<Level44>();
    Transform* rt = root->transform();
    // The whole play field takes the taps.
    auto* field = root->AddComponent<BoxCollider2D>();
    field->set_size({10.8f, 15.5f});
    field->set_isTrigger(true);

    // The plank shakes on every blow; the nail sinks behind its face.
    GameObject* plank = Make("Plank", rt, {0, kPlankTop - 1.5f, 0.2f});
    AddSprite(plank, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xA1887F), {8.0f, 3.0f}), 5);
    AddSprite(Make("Grain", plank->transform(), {0, 0.7f, -0.01f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x8D6E63), {7.2f, 0.12f}), 6);
    level->shaker = plank->AddComponent<ShakerScript>();

    // The shank, 2.4 long, 0.3 already in the wood: forty steps of 0.04925 leave the head on the plank.
    GameObject* nail = Make("Nail", rt, {0, kPlankTop + 0.9f, 0.3f});
    AddSprite(nail, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x9E9E9E), {0.26f, 2.4f}), 3);
    GameObject* home = Make("NailHome", nail->transform(), {0, 1.2f, -0.2f});
    AddSprite(home, Sprites::Shape(SpriteShape::Capsule, Color::Hex(0x616161), {1.0f, 0.22f}), 7);
    home->SetActive(false);
    AddSprite(Make("Head", nail->transform(), {0, 1.2f, -0.1f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x757575), {0.9f, 0.2f}), 4);
    level->Nail = nail;

    // The hammer turns about the end of its handle; at 0 degrees its head lies on the nail's head.
    // The picture lies on its side: handle to the right, the striking face down.
    // The picture was laid out at 3.2 wide; drawn at 2.6 (within twice the emoji bitmap, past which it blurs)
    // it shrinks about the handle's end, and the hammer moves so that the head still meets the nail's.
    constexpr float kShrink = 2.6f / 3.2f;
    const Vector3 headFromPivot{-2.64f, -1.34f, 0};  // the nail's head seen from the laid-out pivot, at 0 degrees
    GameObject* hammer = Make("Hammer", rt, Vector3{2.64f, kPlankTop + 3.44f, 0} + headFromPivot * (1 - kShrink));
    GameObject* picture = Make("Picture", hammer->transform(), Vector3{-1.755f, -0.28f, 0} * kShrink);
    picture->transform()->set_localEulerAngles({0, 0, 55});
    AddSprite(picture, Sprites::Emoji("🔨", 3.2f * kShrink), 9);
    hammer->transform()->set_localEulerAngles({0, 0, -34.62f});
    level->Hammer = hammer;

    GameObject* sparks = Make("HammerParticle", rt, {0, kPlankTop + 2.2f, -0.3f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = MinMax{0.35f};
    ps->main.startSpeed = MinMax{3.5f};
    ps->main.startSize = MinMax{0.18f};
    ps->main.gravityModifier = 1;
    ps->main.startColor = MinMaxColor{Color::Hex(0xFFD54F)};
    ps->emission.rateOverTime = MinMax{60};
    ps->shape.radius = 0.2f;
    ps->sortingOrder = 10;
    level->HammerParticle = ps;

    auto* tm = MakeLabel("NailCounterTxt", rt, {0, 4.6f, 0}, "Nailed it: 40", 80, Color::Hex(0x3E2723), 8);
    level->NailCounterTxt = tm;

    auto* blow = Make("HammerSound", rt, {})->AddComponent<AudioSource>();
    blow->set_clip(AudioClips::Get("hit"));
    level->HammerSound = blow;
    MakeOverlay(level, root, "Tap fast: 40 blows drive the nail in", -700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel44(Registry& r) { r.Add("gameLevels/Level44", BuildLevel44); }

}  // namespace levels
