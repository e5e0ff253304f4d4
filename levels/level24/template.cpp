// Template "Level24": a birthday cake with five unlit candles.
#include "levels/level24/level24.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the cake scene and wires its tap logic. The root carries a 30 second countdown and the
// manager, and five candles stand on the cake, each with its own collider, a hidden flame and a
// reference back to the manager. A tap reaches the candle, which shows its flame and tells the
// manager; the manager then walks its candle list and wins once none is unlit.
GameObject* BuildLevel24(Transform* parent) {
    GameObject* root = GameObject::Create("Level24", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level24Manager>();
    Transform* rt = root->transform();

    GameObject* cake = Make("Cake", rt, {0, -3.0f, 0.4f});
    AddSprite(cake, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xF8BBD0), {9.0f, 3.6f}), 0);
    AddSprite(Make("Icing", cake->transform(), {0, 1.5f, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xFFFFFF), {9.2f, 0.8f}), 1);
    AddSprite(Make("Plate", rt, {0, -4.9f, 0.45f}),
              Sprites::Shape(SpriteShape::Capsule, Color::Hex(0xCFD8DC), {10.4f, 0.6f}), 0);

    const uint32_t wax[] = {0x64B5F6, 0xFFD54F, 0x81C784, 0xBA68C8, 0xFF8A65};
    for (int i = 0; i < 5; ++i) {
        // Centres run -3.6, -1.8, 0, 1.8, 3.6, so the row is symmetrical on the 9 wide cake.
        float x = -3.6f + i * 1.8f;
        GameObject* c = Make("Candle_" + std::to_string(i + 1), rt, {x, -0.2f, 0.2f});
        AddSprite(c, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(wax[i]), {0.6f, 2.4f}), 2);
        AddSprite(Make("Wick", c->transform(), {0, 1.35f, -0.01f}),
                  Sprites::Shape(SpriteShape::Rect, Color::Hex(0x424242), {0.08f, 0.35f}), 3);
        // A tall, finger-wide box: the candle and the air above its wick.
        auto* box = c->AddComponent<BoxCollider2D>();
        // At 1.5 wide and 1.8 apart, neighbouring boxes leave a 0.3 gap, so a tap never falls on
        // two candles. With the 0.8 offset the box runs from 1.3 below the candle's centre to 2.9
        // above it, which takes in the flame at 2.0.
        box->set_size({1.5f, 4.2f});
        box->set_offset({0, 0.8f});
        GameObject* flame = Make("light", c->transform(), {0, 2.0f, -0.02f});
        AddSprite(flame, Sprites::Emoji("🔥", 1.1f), 4);
        DOScale(flame->transform(), 1.12f, 0.3f).SetLoops(-1, LoopType::Yoyo);
        // Starts hidden to match isLit being false; the candle's OnMouseDown turns it on.
        flame->SetActive(false);
        auto* candle = c->AddComponent<Level24Candle>();
        candle->manager = level;
        candle->light = flame;
        // The win check reads this list, so a candle left out of it could stay unlit and the level
        // would still be won.
        level->candles.push_back(candle);
    }

    level->source = Make("source", rt, {})->AddComponent<AudioSource>();
    level->tap = AudioClips::Get("tap");
    level->magic = AudioClips::Get("correct");
    MakeOverlay(level, root, "Light every candle", -700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel24(Registry& r) { r.Add("gameLevels/Level24Manager", BuildLevel24); }

}  // namespace levels
