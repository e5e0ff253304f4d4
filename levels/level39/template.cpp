// Template "Level39": three car parks seen from above, each with the car at the bottom, its free space at the top and
// barriers to drive round.
#include "levels/level39/level39.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/sprite_parts.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr int kGroundLayer = 8;

struct Wall {
    Vector2 from, to;  // x range at a height
};
struct Park {
    Vector2 car, space;
    std::vector<Wall> walls;
    std::vector<Vector2> parked;  // the other cars beside the space
};
// The asphalt: its top stays clear of the title under the top bar. A barrier that meets a side ends at its edge.
constexpr Vector2 kGroundSize{11.4f, 16.4f};
constexpr float kGroundY = -0.9f;
constexpr float kSide = kGroundSize.x / 2;
const Park kParks[3] = {
    {{0, -7.2f}, {0, 5.4f}, {{{-1.4f, 0}, {kSide, 0}}}, {{-2.6f, 5.4f}, {2.6f, 5.4f}}},
    {{-3.8f, -7.2f}, {3.9f, 5.4f}, {{{-kSide, 0}, {1.4f, 0}}}, {{1.3f, 5.4f}, {-1.3f, 5.4f}}},
    {{3.8f, -7.2f}, {-3.9f, 5.4f}, {{{-kSide, -2.6f}, {1.8f, -2.6f}}, {{-1.8f, 2.6f}, {kSide, 2.6f}}}, {{-1.3f, 5.4f}}},
};

SpritePtr Shape(const char* name, SpriteShape s, uint32_t rgb, Vector2 size, float radius = 0.2f, float a = 1) {
    return ShapeSprite(name, s, size, Color::Hex(rgb, a), {.radius = radius});
}

// A car from above, nose down at no turn: the driving turns it by the angle less 270 degrees.
GameObject* MakeCarPicture(Transform* parent, const std::string& name, Vector2 at, uint32_t body) {
    GameObject* go = Make(name, parent, {at.x, at.y, 0});
    AddSprite(go, Shape("l39_body", SpriteShape::RoundedRect, body, {1.3f, 2.2f}, 0.3f), 3);
    AddSprite(Make("Windscreen", go->transform(), {0, -0.35f, -0.01f}),
              Shape("l39_glass", SpriteShape::RoundedRect, 0x263238, {1.0f, 0.45f}, 0.3f), 4);
    AddSprite(Make("Roof", go->transform(), {0, 0.25f, -0.01f}),
              Shape("l39_roof", SpriteShape::RoundedRect, 0xFFFFFF, {0.9f, 0.7f}, 0.3f, 0.35f), 4);
    return go;
}

void BuildPark(Level39* level, Transform* root, int index, const Park& park) {
    GameObject* lvl = Make("Park" + std::to_string(index + 1), root, {});
    Transform* lt = lvl->transform();
    // The asphalt the path may be drawn on.
    GameObject* ground = Make("Ground", lt, {0, kGroundY, 1});
    ground->set_layer(kGroundLayer);
    AddSprite(ground, Shape("l39_asphalt", SpriteShape::RoundedRect, 0x607D8B, kGroundSize, 0.04f), -5);
    auto* gc = ground->AddComponent<BoxCollider2D>();
    gc->set_size(kGroundSize);
    gc->set_isTrigger(true);

    // The free space, its painted lines and the zone the car must end in.
    GameObject* space = Make("Space", lt, {park.space.x, park.space.y, 0.8f});
    AddSprite(space, Shape("l39_bay", SpriteShape::Outline, 0xFFFFFF, {2.2f, 3.0f}, 0.05f), -4);
    AddSprite(Make("P", space->transform(), {0, 0, -0.01f}), Sprites::Text("P", Color::Hex(0xFFFFFF, 0.5f), Color::clear(), {1.2f, 1.2f}), -3);
    auto* zone = space->AddComponent<BoxCollider2D>();
    zone->set_size({1.0f, 1.2f});
    zone->set_isTrigger(true);

    auto obstacle = [&](GameObject* go, Vector2 size) {
        go->set_tag(Level39::kObstacleTag);
        go->AddComponent<BoxCollider2D>()->set_size(size);
    };
    for (size_t w = 0; w < park.walls.size(); ++w) {
        const Wall& wall = park.walls[w];
        float len = wall.to.x - wall.from.x;
        GameObject* go = Make("Barrier" + std::to_string(w + 1), lt, {(wall.from.x + wall.to.x) / 2, wall.from.y, 0.5f});
        AddSprite(go, Shape("l39_barrier", SpriteShape::RoundedRect, 0xFF7043, {len, 0.7f}, 0.4f), 1);
        for (float x = wall.from.x + 0.6f; x < wall.to.x - 0.3f; x += 1.6f)
            AddSprite(Make("Cone", lt, {x, wall.from.y + 0.1f, 0.4f}), Sprites::Emoji("🚧", 0.9f), 2);
        obstacle(go, {len, 0.7f});
    }
    for (size_t k = 0; k < park.parked.size(); ++k) {
        GameObject* other = MakeCarPicture(lt, "Parked" + std::to_string(k + 1), park.parked[k], k % 2 ? 0x42A5F5 : 0xFFCA28);
        other->transform()->set_localEulerAngles({0, 0, 180});
        obstacle(other, {1.3f, 2.2f});
    }

    GameObject* car = MakeCarPicture(lt, "Car", park.car, 0xE53935);
    car->transform()->set_localEulerAngles({0, 0, 180});  // nose up the car park
    car->AddComponent<BoxCollider2D>()->set_size({1.1f, 2.0f});
    auto* body = car->AddComponent<Rigidbody2D>();
    body->set_gravityScale(0);
    body->set_constraints(RigidbodyConstraints2D::FreezeRotation);
    auto* f = car->AddComponent<CarFollowerLevel39>();
    f->level39 = level;
    f->parkingArea = zone;
    f->CarSound = car->AddComponent<AudioSource>();
    f->CarSound->set_clip(AudioClips::Get("loop_bass"));
    f->CarSound->set_loop(true);
    f->CarHitSound = car->AddComponent<AudioSource>();
    f->CarHitSound->set_clip(AudioClips::Get("hit"));
    GameObject* arrow = Make("Arrow", lt, {park.car.x + 0.9f, park.car.y - 1.0f, -0.5f});
    AddSprite(arrow, Sprites::Emoji("👆", 1.3f), 6);
    f->arrow = arrow;
    lvl->SetActive(false);
    level->lvls.push_back({car->transform(), lvl});
}

GameObject* BuildLevel39(Transform* parent) {
    GameObject* root = GameObject::Create("Level39", parent);
    auto* level = root->AddComponent<Level39>();
    level->layer = 1 << kGroundLayer;
    auto* line = Make("Path", root->transform(), {0, 0, 0.2f})->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.3f;
    line->set_startColor(Color::Hex(0xFFF176));
    line->set_endColor(Color::Hex(0xFFF176));
    line->numCapVertices = line->numCornerVertices = 4;
    line->sortingOrder = 0;
    level->lineRenderer = line;
    for (int i = 0; i < 3; ++i) BuildPark(level, root->transform(), i, kParks[i]);
    MakeOverlay(nullptr, root, "Draw a path to the P", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel39(Registry& r) { r.Add("gameLevels/Level39", BuildLevel39); }

}  // namespace levels
