// Template "Level58Manager": three round tracks with two, three and four bikes parked on them; each bike started
// rides its track round and round.
#include <cmath>

#include "levels/level58/level58.h"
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

// Builds the level's object tree from a table of tracks. For every entry, a hidden stage group
// gets a ring and, per starting angle, an idle looping route and a parked bike wired to the
// manager, that route and its joining pose. Stages are appended in table order, so a stage index
// picks the same entry in kTracks and in the manager's _bikes. The builder is registered under the
// level's template name.
struct Track {
    float radius;
    std::vector<float> starts;  // degrees round the track where each bike joins it
};
// The number of angles is the number of bikes, spaced evenly: 180, 120 and 90 degrees apart. A
// fourth track would also need the loop in BuildLevel58 and the wrap of the stored index to
// follow.
const Track kTracks[3] = {{3.2f, {90, 270}}, {3.6f, {90, 210, 330}}, {3.9f, {45, 135, 225, 315}}};
const uint32_t kHelmets[4] = {0xE53935, 0x1E88E5, 0xFDD835, 0x8E24AA};
constexpr float kLap = 5;   // seconds a lap
constexpr float kY = 0.3f;  // the tracks' centre
constexpr float kDeg = 3.14159265f / 180;

// Degrees run counterclockwise from the right: on radius 3.2, 90 gives the top of the track, (0,
// 3.5).
Vector3 OnTrack(float r, float deg) { return {r * std::cos(deg * kDeg), kY + r * std::sin(deg * kDeg), 0}; }

// The bike is drawn facing up, handlebars ahead of the helmet, so a turn of 0 means riding towards
// +y. Bars and helmet are children and turn with it.
GameObject* MakeBikePicture(Transform* parent, const std::string& name, Vector3 at, uint32_t helmet) {
    GameObject* go = Make(name, parent, at);
    SpriteDef body{.name = "l58_body", .shape = SpriteShape::Capsule, .color = Color::Hex(0x37474F), .size = {0.55f, 1.5f}};
    SpriteDef bars{.name = "l58_bars", .shape = SpriteShape::Capsule, .color = Color::Hex(0x90A4AE), .size = {1.1f, 0.2f}};
    AddSprite(go, Sprites::Make(body), 3);
    AddSprite(Make("Bars", go->transform(), {0, 0.45f, -0.01f}), Sprites::Make(bars), 4);
    AddSprite(Make("Helmet", go->transform(), {0, 0.05f, -0.02f}),
              Sprites::Shape(SpriteShape::Circle, Color::Hex(helmet), {0.6f, 0.6f}), 5);
    return go;
}

void BuildStage(Level58Manager* level, Transform* root, int index, const Track& track) {
    GameObject* group = Make("Stage" + std::to_string(index + 1), root, {});
    // The band is 1.4 wide with the riding line in its middle. For radius 3.2 the ring measures
    // 7.8 across and the thickness is 1.4 / 7.8, about 0.18 of that.
    SpriteDef ring{.name = "l58_track", .shape = SpriteShape::Ring, .color = Color::Hex(0x8D6E63),
                   .size = {track.radius * 2 + 1.4f, track.radius * 2 + 1.4f}, .thickness = 1.4f / (track.radius * 2 + 1.4f)};
    AddSprite(Make("Track", group->transform(), {0, kY, 1}), Sprites::Make(ring), -5);
    Bikes stage;
    stage.bike_group = group;
    for (size_t i = 0; i < track.starts.size(); ++i) {
        float a = track.starts[i];
        Vector3 start = OnTrack(track.radius, a);
        // Riding clockwise: the bike's up points along the track, round from its start.
        Vector3 startRot{0, 0, a - 180};
        // The route: one lap from the start, clockwise.
        GameObject* route = Make("Route" + std::to_string(i + 1), group->transform(), start);
        auto* path = route->AddComponent<DOTweenPath>();
        // 24 steps of 15 degrees make the full 360, so the last point falls on the start and the
        // endless loop repeats without a jump.
        for (int k = 1; k <= 24; ++k) path->wps.push_back(OnTrack(track.radius, a - 15.f * float(k)));
        path->pathType = PathType::CatmullRom;
        path->duration = kLap;
        path->easeType = Ease::Linear;
        path->loops = -1;
        // The route waits for its bike to be started, and its tween is kept rather than discarded.
        path->autoPlay = false;
        path->autoKill = false;
        // Parked just off the track, turned aside: a tap snaps it on.
        Vector3 parked = OnTrack(track.radius + 0.7f, a);
        GameObject* go = MakeBikePicture(group->transform(), "Bike" + std::to_string(i + 1), parked, kHelmets[i % 4]);
        // This is 30 degrees off the riding heading of a - 180.
        go->transform()->set_localEulerAngles({0, 0, a - 150});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->set_size({1.3f, 1.8f});
        // A trigger reports the overlap of two bikes without pushing them apart.
        box->set_isTrigger(true);
        auto* bike = go->AddComponent<Level58Bike>();
        bike->manager = level;
        bike->path = path;
        bike->startPos = start;
        // For a start at 90 the turn is -90: up points right, which is clockwise at the top of the
        // track.
        bike->startRot = startRot;
        stage.bikes.push_back(bike);
    }
    group->SetActive(false);
    // The list takes a copy of the stage, so the bikes must already be in it.
    level->_bikes.push_back(stage);
}

GameObject* BuildLevel58(Transform* parent) {
    GameObject* root = GameObject::Create("Level58Manager", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level58Manager>();
    level->GrayColor = Color(0.55f, 0.55f, 0.55f, 1);
    level->source1 = root->AddComponent<AudioSource>();
    level->source2 = root->AddComponent<AudioSource>();
    level->source3 = root->AddComponent<AudioSource>();
    level->riding = AudioClips::Get("loop_bass");
    level->crash = AudioClips::Get("explosion");
    for (int i = 0; i < 3; ++i) BuildStage(level, root->transform(), i, kTracks[i]);
    MakeOverlay(nullptr, root, "Start them all, no crash", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel58(Registry& r) { r.Add("gameLevels/Level58Manager", BuildLevel58); }

}  // namespace levels
