// Template "Level29Order": five cones on a counter whose scoops go from smallest to biggest.
#include "levels/level29/level29.h"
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

// Changing this count also means changing the colour table and the spacing in X(), which centres
// exactly five slots.
constexpr int kScoops = 5;
const uint32_t kColours[kScoops] = {0xF48FB1, 0xFFE082, 0xA5D6A7, 0x90CAF9, 0xCE93D8};

// Slots 0, 2 and 4 lie at -4.2, 0 and 4.2. The step of 2.1 leaves 0.2 between the 1.9 wide tap
// boxes, so a tap cannot fall on two scoops.
float X(int slot) { return -4.2f + 2.1f * float(slot); }

GameObject* BuildLevel29(Transform* parent) {
    GameObject* root = GameObject::Create("Level29Order", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level29Order>();
    Transform* rt = root->transform();
    level->source1 = root->AddComponent<AudioSource>();
    level->source2 = root->AddComponent<AudioSource>();
    level->change = AudioClips::Get("whoosh");
    level->tap = AudioClips::Get("tap");

    SpriteDef counter{.name = "level29_counter", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xBCAAA4),
                      .size = {10.6f, 1.0f}, .radius = 0.3f};
    AddSprite(Make("Counter", rt, {0, -1.55f, 1}), Sprites::Make(counter), -2);
    SpriteDef ring{.name = "level29_mark", .shape = SpriteShape::Capsule, .color = Color::Hex(0xFF7043),
                   .size = {1.9f, 0.35f}};
    // The height and depth set here stay for the whole level, because Mark() changes only x.
    // Mark(nullptr) hides the ring when the level starts.
    GameObject* mark = Make("Selected", rt, {0, -1.55f, 0.5f});
    AddSprite(mark, Sprites::Make(ring), -1);
    level->selectionMark = mark->transform();

    // k is both the rank and the size step: diameters run 1.0, 1.22, 1.44, 1.66, 1.88. The pivot
    // near the bottom edge lets every size sit at about the same height in its cone.
    for (int k = 0; k < kScoops; ++k) {
        float size = 1.0f + 0.22f * float(k);
        SpriteDef scoop{.name = "level29_scoop" + std::to_string(k), .shape = SpriteShape::Circle,
                        .color = Color::Hex(kColours[k]), .size = {size, size}, .pivot = {0.5f, 0.1f}};
        level->orders.push_back({k, Sprites::Make(scoop)});
    }
    SpriteDef cone{.name = "level29_cone", .shape = SpriteShape::Triangle, .color = Color::Hex(0xD7A86E),
                   .size = {1.3f, 2.2f}, .angle = 180};
    SpritePtr coneSprite = Sprites::Make(cone);
    for (int s = 0; s < kScoops; ++s) {
        GameObject* go = Make("Ice" + std::to_string(s + 1), rt, {X(s), 0, 0});
        AddSprite(go, coneSprite, 1);
        // Each cone is built with the smallest picture as a start; the orders are dealt over the
        // scoops in OnLevelStart.
        auto* pic = AddSprite(Make("Scoop", go->transform(), {0, 0.55f, -0.01f}), level->orders[0].sprite, 2);
        go->AddComponent<BoxCollider2D>()->set_size({1.9f, 3.8f});
        auto* ice = go->AddComponent<Level29Icecream>();
        ice->order = level;
        ice->index = s;
        ice->picture = pic;
        // icesSorted and posIndex must grow together: posIndex starts as 0 to 4, is shuffled at
        // the start and then indexes icesSorted through at(), which throws on an index out of
        // range.
        level->icesSorted.push_back(ice);
        level->posIndex.push_back(s);
        level->pos.push_back(go->transform());
    }
    MakeOverlay(nullptr, root, "Tap two scoops to swap: smallest to biggest", 420);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel29(Registry& r) { r.Add("gameLevels/Level29Order", BuildLevel29); }

}  // namespace levels
