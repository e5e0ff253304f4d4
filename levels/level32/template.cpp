// Template "Level32Manager": three parrots whose straight routes to their nests cross in the middle of the sky.
#include <cmath>

#include "levels/level32/level32.h"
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

// Builds the parrot level's sky, routes, nests and parrots, and registers the builder. One Route
// entry drives all that belongs to a parrot: its start, its nest and the colour shared by the
// dashes, the nest's ring and the parrot's mark. The nest becomes the parrot's target, so the
// flight follows the painted line. The dashes also go into the manager's paths, which a loss turns
// gray along with the parrots.
struct Route {
    Vector3 from, to;
    uint32_t colour;
};
// All three routes pass through (0, -0.8), about 6.5 units from each start. Parrots fly at one
// speed, so those sent together meet there; moving an end point changes this timing.
const Route kRoutes[3] = {{{-3.6f, -6.2f, 0}, {3.6f, 4.6f, 0}, 0xEF5350},
                          {{3.6f, -6.2f, 0}, {-3.6f, 4.6f, 0}, 0x42A5F5},
                          {{0, -7.4f, 0}, {0, 5.6f, 0}, 0x66BB6A}};

// A dashed stripe from one point to the other.
void PaintRoute(Level32Manager* level, Transform* root, const Route& r, int i) {
    Vector3 d = r.to - r.from;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Radians to degrees. The first route, (7.2, 10.8), gives about 56, and the second about 124.
    // atan2 also handles the vertical third route, where d.x is 0, and gives 90.
    float turn = std::atan2(d.y, d.x) * 57.29578f;
    SpriteDef dash{.name = "level32_dash", .shape = SpriteShape::Capsule, .color = Color::Hex(r.colour, 0.55f),
                   .size = {0.5f, 0.16f}};
    SpritePtr sprite = Sprites::Make(dash);
    // A route of 12.98 units gives n = 16 and so 15 dashes about 0.81 apart. The loop leaves out k
    // = 0 and k = n, which keeps dashes off the parrot's start and the nest's centre.
    int n = (int)(len / 0.8f);
    for (int k = 1; k < n; ++k) {
        Vector3 p = r.from + d * (float(k) / float(n));
        GameObject* go = Make("Route" + std::to_string(i + 1) + "_" + std::to_string(k), root, {p.x, p.y, 0.5f});
        go->transform()->set_localEulerAngles({0, 0, turn});
        level->paths.push_back(AddSprite(go, sprite, -1));
    }
}

GameObject* BuildLevel32(Transform* parent) {
    GameObject* root = GameObject::Create("Level32Manager", parent);
    // Three flights one after the other take about 13 s, so the careful way fits well within the
    // countdown.
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level32Manager>();
    level->GrayColor = Color(0.55f, 0.55f, 0.55f, 1);
    level->source1 = root->AddComponent<AudioSource>();
    level->source2 = root->AddComponent<AudioSource>();
    level->tap = AudioClips::Get("whistle");
    level->wrongBird = AudioClips::Get("hit");
    Transform* rt = root->transform();

    SpriteDef sky{.name = "level32_sky", .shape = SpriteShape::Gradient, .color = Color::Hex(0x81D4FA),
                  .color2 = Color::Hex(0xE1F5FE), .size = {10.8f, 19.2f}};
    AddSprite(Make("Sky", rt, {0, 0, 2}), Sprites::Make(sky), -10);
    for (int i = 0; i < 3; ++i) {
        const Route& r = kRoutes[i];
        PaintRoute(level, rt, r, i);
        // The parrot flies to this exact position, so it also ends at depth 0.4; 2D contacts do
        // not depend on depth.
        GameObject* nest = Make("Nest" + std::to_string(i + 1), rt, r.to + Vector3{0, 0, 0.4f});
        AddSprite(nest, Sprites::Emoji("🪺", 1.6f), 0);
        AddSprite(Make("Ring", nest->transform(), {0, 0, 0.01f}),
                  Sprites::Shape(SpriteShape::Circle, Color::Hex(r.colour, 0.5f), {2.0f, 2.0f}), -1);
        GameObject* go = Make("Parrot" + std::to_string(i + 1), rt, r.from);
        AddSprite(go, Sprites::Emoji("🦜", 1.6f), 2, Color::white());
        AddSprite(Make("Mark", go->transform(), {0, 0, 0.01f}),
                  Sprites::Shape(SpriteShape::Circle, Color::Hex(r.colour, 0.6f), {1.9f, 1.9f}), 1);
        auto* c = go->AddComponent<CircleCollider2D>();
        // Two parrots touch once their centres are 1.2 apart, less than the 1.6 they are drawn at,
        // so a slight overlap of the pictures is no crash.
        c->set_radius(0.6f);
        c->set_isTrigger(true);
        auto* bird = go->AddComponent<Level32Bird>();
        bird->manager = level;
        bird->target = nest->transform();
        level->birds.push_back(bird);
    }
    MakeOverlay(nullptr, root, "Fly them home, no crashes", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel32(Registry& r) { r.Add("gameLevels/Level32Manager", BuildLevel32); }

}  // namespace levels
