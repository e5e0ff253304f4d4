// The voice runner's templates: three tracks of gates, the runner with its own camera, the track choice and the HUD.
#include <string>
#include <vector>

#include "games/voice_quiz/voice_runner/register.h"
#include "games/voice_quiz/voice_runner/voice_runner.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "shell/camera_change.h"
#include "shell/common/camera_background.h"
#include "shell/ui_kit.h"
#include "platform/ui/ui.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace voice_runner {
namespace {

// The variant chosen at registration. Animal and Meme share the swinging gates and the
// AnimalChanger runner and differ in how the pictures are held; Number uses glass walls, CountMove
// and eight bands instead of five.
enum class Kind { Animal, Meme, Number };

// A picture's place in its table is the band number VoiceBand returns, so the same index serves
// the gates, the runner and the loudness bar. Reordering a table changes how loud each picture is.
struct Picture {
    const char* emoji;
    const char* title;
};
// Quiet to loud, so a bigger voice makes a bigger animal.
constexpr Picture kAnimals[5] = {{"🐱", "Meow"}, {"🐶", "Woof"}, {"🐮", "Moo"}, {"🦁", "Roar"}, {"🐘", "Toot"}};
// Ordered by band like the animals: entry 0 answers to the quietest voice and entry 4 to the
// loudest. The titles appear on the gates.
constexpr Picture kMemes[5] = {{"🦈", "Tralalero"}, {"🐊", "Bombardiro"}, {"🪵", "Tung Tung"}, {"☕", "Cappuccina"},
                               {"🍌", "Bananini"}};
// Entry n colours the number n + 1. The walls, the runner and the bar all read this table, so a
// number keeps one colour wherever the player meets it.
const Color kNumberColours[8] = {Color::Hex(0x43A047), Color::Hex(0x1E88E5), Color::Hex(0xF4511E), Color::Hex(0x8E24AA),
                                 Color::Hex(0xFDD835), Color::Hex(0x00ACC1), Color::Hex(0xD81B60), Color::Hex(0x6D4C41)};
const Color kInk = Color::Hex(0x263238);
const Color kSky = Color::Hex(0x8FD3FF);

// A track: its look and how many gates stand on it.
struct TrackDef {
    // Becomes the name of the track's root object.
    std::string name;
    std::string emoji;
    std::string title;
    // The three counts add up to 5 + 6 + 7 = 18, and the gate orders in BuildVoiceRunner hold one
    // entry for each gate. Changing a count means changing those rows as well.
    int gates = 5;
    Color floorA, floorB, rail, door;
};
// The order matters: entry 0 is the free default track, while entries 1 and 2 become lvls[0] and
// lvls[1] of the hub.
const TrackDef kTracks[3] = {
    {.name = "DefaultLvl", .emoji = "🌳", .title = "Meadow", .gates = 5, .floorA = Color::Hex(0x9CCC65),
     .floorB = Color::Hex(0x8BC34A), .rail = Color::Hex(0x795548), .door = Color::Hex(0xFFB74D)},
    {.name = "Lvl1", .emoji = "🏜️", .title = "Desert", .gates = 6, .floorA = Color::Hex(0xFFE082),
     .floorB = Color::Hex(0xFFD54F), .rail = Color::Hex(0xA1887F), .door = Color::Hex(0x4FC3F7)},
    {.name = "Lvl2", .emoji = "❄️", .title = "Snow", .gates = 7, .floorA = Color::Hex(0xE3F2FD),
     .floorB = Color::Hex(0xBBDEFB), .rail = Color::Hex(0x5C6BC0), .door = Color::Hex(0xEF5350)},
};
constexpr float kFirstGate = 10;  // room to find the voice before the first gate
// Gate i stands at kFirstGate + 9 * i, so a five-gate track has its gates at 10, 19, 28, 37 and
// 46.
constexpr float kGateGap = 9;
constexpr float kTrackWidth = 4;
constexpr float kGateDepth = 0.6f;  // well under the push-back, so a rejected runner leaves the trigger
constexpr float kRunnerPicture = 1.2f;  // about 270 px behind the runner: within twice the emoji bitmap

// Draw order, far to near. The painter sorts by order before depth, and a big face sorts badly by its
// middle alone, so each gate gets its own slot: farther gates first, the runner last.
constexpr int kSkyOrder = -3100, kGroundOrder = -3000, kTreeOrder = -2500, kFloorOrder = -2000, kShadowOrder = -1900,
              kRunnerOrder = 100;
// Gate 0 gets -1000, gate 1 gets -1010 and so on, keeping farther gates behind nearer ones. The
// step of 10 leaves room for the pictures, which draw at the gate's order plus one. Even the
// finish of a seven-gate track, at -1070, stays above the shadow and floor.
int GateOrder(int i) { return -1000 - 10 * i; }

// The tile's background is the given colour, and its size is one by one, so the caller's scale
// decides how large it looks.
SpritePtr NumberTile(int n, Color c) { return Sprites::Text(std::to_string(n), Color::white(), c, {1, 1}); }

// Position and size are local to the parent; the size is applied as the cube's scale. Parents here
// are left unscaled, so the numbers read as world units.
GameObject* Block(const std::string& name, Transform* parent, Vector3 pos, Vector3 size, Color c, int order) {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube, name, parent);
    go->transform()->set_localPosition(pos);
    go->transform()->set_localScale(size);
    auto* mr = go->GetComponent<MeshRenderer>();
    mr->material()->set_color(c);
    mr->sortingOrder = order;
    return go;
}

// Places a flat picture with its parent's facing; nothing here turns it towards the camera. The
// renderer is returned so the caller can keep it, hide its object or, as for the shadow, lay it
// flat. The sprite may be null when it is chosen later.
SpriteRenderer* Billboard(const std::string& name, Transform* parent, Vector3 pos, SpritePtr sprite, float scale,
                          int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    go->transform()->set_localScale({scale, scale, 1});
    auto* sr = go->AddComponent<SpriteRenderer>(std::move(sprite));
    sr->sortingOrder = order;
    return sr;
}

// The tag goes on the object that carries the collider, because VoiceRunner::OnTriggerEnter
// compares the tag of the very collider it touched.
void Trigger(GameObject* go, const std::string& tag, Vector3 centre) {
    go->set_tag(tag);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_center(centre);
    // The box is 3.6 wide on a track of 4, which keeps it inside the posts, and the runner walks
    // down the middle.
    box->set_size({kTrackWidth - 0.4f, 3.0f, kGateDepth});
    box->set_isTrigger(true);
}

// The uprights are 3.4 high and centred at 1.7, so they stand on the floor at height 0 and the
// lintel lies across their tops.
void Posts(Transform* parent, float z, Color c, int order) {
    Block("PostL", parent, {-kTrackWidth / 2, 1.7f, z}, {0.3f, 3.4f, 0.3f}, c, order);
    Block("PostR", parent, {kTrackWidth / 2, 1.7f, z}, {0.3f, 3.4f, 0.3f}, c, order);
    Block("Lintel", parent, {0, 3.4f, z}, {kTrackWidth + 0.3f, 0.3f, 0.3f}, c, order);
}

// A door hung from the lintel; it swings up and away when the right picture comes.
GateManager* Gate(Transform* parent, int i, float z, Kind kind, const TrackDef& t) {
    // The frame hangs on the track and not on the gate object, so it stays upright when
    // GateManager turns the gate.
    Posts(parent, z, t.rail, GateOrder(i));
    GameObject* go = GameObject::Create("Gate" + std::to_string(i), parent);
    // The gate's origin is the hinge, just under the lintel. The door hangs below it, centred at
    // 3.25 - 1.55 = 1.7 and 3 high, so it covers heights 0.2 to 3.2 and swings from its top edge.
    go->transform()->set_localPosition({0, 3.25f, z});
    auto* g = go->AddComponent<GateManager>();
    Block("Door", go->transform(), {0, -1.55f, 0}, {kTrackWidth - 0.35f, 3.0f, 0.2f}, t.door, GateOrder(i));
    GameObject* trig = GameObject::Create("Trigger", go->transform());
    // The collider sits on a child of the gate, so AnimalChanger::OnWall has to look for the
    // GateManager among its parents.
    Trigger(trig, "Wall", {0, -1.55f, 0});
    if (kind == Kind::Animal) {
        // The sprite is null for now; GateManager::SetTheSprite fills it from animalsp once the
        // hub has given the gate its index. The picture stands 0.2 in front of the door's centre,
        // clear of the door's face at 0.1, and draws one order later.
        g->_sp = Billboard("Picture", go->transform(), {0, -1.5f, -0.2f}, nullptr, 2.0f, GateOrder(i) + 1);
        for (const Picture& p : kAnimals) g->animalsp.push_back(Sprites::Get(std::string("emoji:") + p.emoji));
    } else {
        // Tells SetTheSprite to switch whole objects on and off instead of swapping one sprite,
        // since each character here brings its own title.
        g->isBrainRoot = true;
        for (int k = 0; k < 5; ++k) {
            SpriteRenderer* c = Billboard("Character" + std::to_string(k), go->transform(), {0, -1.25f, -0.2f},
                                          Sprites::Get(std::string("emoji:") + kMemes[k].emoji), 1.7f,
                                          GateOrder(i) + 1);
            SpriteRenderer* name = Billboard("Title" + std::to_string(k), go->transform(), {0, -2.5f, -0.2f},
                                             Sprites::Text(kMemes[k].title, Color::white(), kInk, {3.2f, 0.6f}), 1.f,
                                             GateOrder(i) + 1);
            // Just the first character and its title show until SetTheSprite picks the pair for
            // the gate's index.
            c->gameObject()->SetActive(k == 0);
            name->gameObject()->SetActive(k == 0);
            // Both lists are filled in step, because SetTheSprite uses one index for the character
            // and its title.
            g->ch.push_back(c->gameObject());
            g->title.push_back(name->gameObject());
        }
    }
    return g;
}

// A glass wall with the number it asks for; the right loudness walks straight through.
CountWalls* NumberWall(Transform* parent, int i, float z, const TrackDef& t) {
    Posts(parent, z, t.rail, GateOrder(i));
    GameObject* go = GameObject::Create("Wall" + std::to_string(i), parent);
    // The origin lies on the floor and not at a hinge, since a number wall does not swing.
    go->transform()->set_localPosition({0, 0, z});
    Trigger(go, "Wall", {0, 1.55f, 0});
    auto* w = go->AddComponent<CountWalls>();
    // Less than half opaque, so the track behind the wall can still be seen through it.
    Block("Glass", go->transform(), {0, 1.6f, 0}, {kTrackWidth - 0.35f, 3.1f, 0.1f}, t.door.WithAlpha(0.45f), GateOrder(i));
    for (int n = 0; n < 8; ++n) {
        // Tile n shows the number n + 1. CountWalls::index counts from 0 like the voice bands, so
        // a wall showing 3 holds index 2 and opens for band 2.
        SpriteRenderer* tile = Billboard("Number" + std::to_string(n + 1), go->transform(), {0, 1.7f, -0.15f},
                                         NumberTile(n + 1, kNumberColours[n]), 1.6f, GateOrder(i) + 1);
        // Number 1 shows until CountWalls::Show switches to the tile chosen for this wall.
        tile->gameObject()->SetActive(n == 0);
        w->countWalls.push_back(tile->gameObject());
    }
    return w;
}

// One track: floor tiles, rails, its gates or walls and the finish with its "End" trigger.
GameObject* Track(Transform* parent, const TrackDef& t, Kind kind, std::vector<Ref<GateManager>>& gates) {
    GameObject* root = GameObject::Create(t.name, parent);
    Transform* rt = root->transform();
    // The finish stands 8 beyond the last gate. With five gates that is 10 + 9 * 4 + 8 = 54, with
    // seven it is 72.
    const float end = kFirstGate + kGateGap * (float)(t.gates - 1) + 8;
    const float tile = 3;
    int n = 0;
    // Tiles run from 4 behind the start to at least 6 beyond the finish, and the last one may
    // reach a little farther. For a finish at 54 the last tile starts at 59 and ends at 62. The
    // count n alternates the two floor colours.
    for (float z = -4; z < end + 6; z += tile, ++n)
        Block("Floor", rt, {0, -0.1f, z + tile / 2}, {kTrackWidth, 0.2f, tile}, n % 2 ? t.floorA : t.floorB, kFloorOrder);
    // Covers the stretch from -4 to end + 6. A block is placed by its middle, hence length / 2 -
    // 4: with the finish at 54 the length is 64, the middle 28 and the rail reaches from -4 to 60.
    const float length = end + 10;
    Block("RailL", rt, {-kTrackWidth / 2 - 0.15f, 0.25f, length / 2 - 4}, {0.3f, 0.5f, length}, t.rail, kFloorOrder);
    Block("RailR", rt, {kTrackWidth / 2 + 0.15f, 0.25f, length / 2 - 4}, {0.3f, 0.5f, length}, t.rail, kFloorOrder);

    // Walls are collected per track because each number track picks its own order. The gates go
    // into the caller's list instead, as the hub deals out pictures over all tracks together.
    std::vector<Ref<CountWalls>> walls;
    for (int i = 0; i < t.gates; ++i) {
        float z = kFirstGate + kGateGap * (float)i;
        // Gates must be appended from near to far, since their place in the shared list selects
        // their entry in the hub's gate orders.
        if (kind == Kind::Number) walls.push_back(NumberWall(rt, i, z, t));
        else gates.push_back(Gate(rt, i, z, kind, t));
    }
    if (kind == Kind::Number) {
        // Sits on the track's own root, with just that track's walls to number.
        auto* setup = root->AddComponent<CountLvlManager>();
        setup->_countwalls = walls;
        // Three orders per track; any of them may come up.
        for (int g = 0; g < 3; ++g) {
            RandomGroup r;
            // Steps of 3 modulo 8 repeat only after eight gates, so no number comes twice on a
            // track of at most seven. With five gates, g = 0 gives 5, 0, 3, 6, 1, which the player
            // sees as 6, 1, 4, 7, 2; g = 1 starts at 2 instead.
            for (int i = 0; i < t.gates; ++i) r.index.push_back((i * 3 + g * 5 + t.gates) % 8);
            setup->_rand.push_back(r);
        }
    }

    // One slot past the last gate, so the finish draws behind every gate of its track. With five
    // gates it is -1050.
    const int endOrder = GateOrder(t.gates);
    Posts(rt, end, Color::Hex(0x212121), endOrder);
    // Hangs over the finish lintel, 0.2 nearer to the runner and one order later, so the beam does
    // not cover the text.
    Billboard("Banner", rt, {0, 3.4f, end - 0.2f}, Sprites::Text("FINISH", Color::white(), Color::Hex(0x212121), {3.6f, 0.5f}),
              1.f, endOrder + 1);
    Billboard("FlagL", rt, {-kTrackWidth / 2, 4.0f, end - 0.2f}, Sprites::Get("emoji:🏁"), 0.9f, endOrder + 1);
    Billboard("FlagR", rt, {kTrackWidth / 2, 4.0f, end - 0.2f}, Sprites::Get("emoji:🏁"), 0.9f, endOrder + 1);
    GameObject* finish = GameObject::Create("End", rt);
    finish->transform()->set_localPosition({0, 0, end});
    // The tag "End" leads the runner to Finish instead of the wall check.
    Trigger(finish, "End", {0, 1.5f, 0});
    return root;
}

// Grass, hills, trees and clouds around the tracks: what the live camera picture replaces.
GameObject* Scenery(Transform* parent) {
    // One root for all of the surroundings, so the hub can hand the whole set to the camera
    // toggle. Track floors and gates are not part of it.
    GameObject* env = GameObject::Create("Environment", parent);
    Transform* et = env->transform();
    // The top of the ground is at -0.2, level with the underside of the floor tiles, so the two do
    // not overlap. It reaches from -15 to 135, well past the longest track.
    Block("Ground", et, {0, -0.3f, 60}, {80, 0.2f, 150}, Color::Hex(0x66BB6A), kGroundOrder);
    // Sixteen pictures on each side, 6.5 apart, with the right row set 3 farther along. The last
    // left one stands at 95.5, beyond the finish of the seven-gate track at 72.
    for (int i = 0; i < 16; ++i) {
        float z = -2 + 6.5f * (float)i;
        const char* left = i % 3 == 0 ? "🌲" : "🌳";
        const char* right = i % 4 == 1 ? "🌻" : "🌳";
        // The two sides are staggered against each other: for an even i the left picture is near,
        // at -4.2, and the right one far, at 5.7; for an odd i it is the other way round.
        Billboard("Tree", et, {-4.2f - (float)(i % 2) * 1.5f, 1.2f, z}, Sprites::Get(std::string("emoji:") + left), 2.6f,
                  kTreeOrder);
        Billboard("Tree", et, {4.2f + (float)((i + 1) % 2) * 1.5f, 1.2f, z + 3}, Sprites::Get(std::string("emoji:") + right),
                  2.4f, kTreeOrder);
    }
    // The clouds stand in the world at depth 70 and do not travel with the runner. Their order is
    // the lowest here, so the rest of the scene draws over them.
    for (int i = 0; i < 6; ++i)
        Billboard("Cloud", et, {-14 + 6.f * (float)i, 11 + (float)(i % 2) * 2, 70}, Sprites::Get("emoji:☁️"), 5, kSkyOrder);
    return env;
}

// The runner: a picture that walks on its own, a camera over its shoulder and the finish sparkle.
VoiceRunner* Runner(Transform* parent, Kind kind, Camera*& cam, GameObject*& particles) {
    // The root of everything that travels: the pictures, shadow, camera and sparkle are its
    // children and follow when VoiceRunner::Update moves it. The camera and the sparkle also go
    // back to the caller, as the hub needs both.
    GameObject* go = GameObject::Create("Runner", parent);
    auto* src = go->AddComponent<AudioSource>();
    VoiceRunner* runner = nullptr;
    if (kind == Kind::Number) {
        auto* m = go->AddComponent<CountMove>();
        // The tile for silence. CountMove::Display shows it when the band is -1, and it is the one
        // visible before the first frame of running.
        SpriteRenderer* zero = Billboard("Zero", go->transform(), {0, 0.85f, 0}, NumberTile(0, Color::Hex(0x9E9E9E)), 1.3f, kRunnerOrder);
        m->zeroObj = zero->gameObject();
        for (int n = 0; n < 8; ++n) {
            SpriteRenderer* t = Billboard("Count" + std::to_string(n + 1), go->transform(), {0, 0.85f, 0},
                                          NumberTile(n + 1, kNumberColours[n]), 1.3f, kRunnerOrder);
            // All eight tiles stand in the same place, so Display must leave at most one of them
            // on.
            t->gameObject()->SetActive(false);
            m->CountObj.push_back(t->gameObject());
        }
        runner = m;
    } else {
        auto* a = go->AddComponent<AnimalChanger>();
        // Stands for a voice too quiet for any band, and is the first thing the player sees on the
        // runner.
        a->questionmark = Sprites::Get("emoji:❓");
        if (kind == Kind::Animal) {
            a->sp = Billboard("Picture", go->transform(), {0, 0.85f, 0}, a->questionmark, kRunnerPicture, kRunnerOrder);
            for (const Picture& p : kAnimals) a->animalsprite.push_back(Sprites::Get(std::string("emoji:") + p.emoji));
        } else {
            // Makes Display switch between ready-made objects, where the animal variant swaps the
            // sprite of a single renderer.
            a->isBrainRot = true;
            a->default_obj = Billboard("Default", go->transform(), {0, 0.85f, 0}, a->questionmark, kRunnerPicture, kRunnerOrder)
                            ->gameObject();
            for (int k = 0; k < 5; ++k) {
                SpriteRenderer* c = Billboard("Meme" + std::to_string(k), go->transform(), {0, 0.85f, 0},
                                              Sprites::Get(std::string("emoji:") + kMemes[k].emoji), kRunnerPicture, kRunnerOrder);
                c->gameObject()->SetActive(false);
                // Pushed in the order of kMemes, because Display compares the position in this
                // list with the voice band.
                a->default_obj2.push_back(c->gameObject());
            }
        }
        runner = a;
    }
    runner->mic.audioSRC = src;
    // Lifted 0.02 off the floor and turned flat below. Its order lies between the floor and the
    // gates, so it paints over the tiles but under any door.
    auto* shadow = Billboard("Shadow", go->transform(), {0, 0.02f, 0}, Sprites::Get("circle"), 1.2f, kShadowOrder);
    shadow->color = Color::black().WithAlpha(0.25f);
    shadow->transform()->set_localEulerAngles({90, 0, 0});
    auto* box = go->AddComponent<BoxCollider>();
    // The middle is half the height of 1.6, so the box stands on the floor like the runner.
    box->set_center({0, 0.8f, 0});
    box->set_size({0.8f, 1.6f, 0.8f});
    auto* body = go->AddComponent<Rigidbody>();
    // The runner is moved through its transform, by Update and by the push-back tween, so physics
    // must neither push it nor pull it down.
    body->set_isKinematic(true);
    body->set_useGravity(false);

    GameObject* camGo = GameObject::Create("RunnerCamera", go->transform());
    camGo->set_tag("MainCamera");
    // Being a child of the runner, the camera follows without any code. From 4.2 up, a tilt of 22
    // degrees meets the floor about 10.4 ahead of the camera, which is some 3.8 in front of the
    // runner.
    camGo->transform()->set_localPosition({0, 4.2f, -6.6f});
    camGo->transform()->set_localEulerAngles({22, 0, 0});
    cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 60;
    cam->farClipPlane = 150;
    cam->clearFlags = CameraClearFlags::Depth;  // the sky camera behind it paints the sky or the live picture

    particles = GameObject::Create("Particles", go->transform());
    particles->transform()->set_localPosition({0, 1.5f, 1.0f});
    auto* ps = particles->AddComponent<ParticleSystem>();
    ps->main.duration = 1.5f;
    ps->main.loop = false;
    ps->main.startLifetime = 1.4f;
    ps->main.startSpeed = 5;
    ps->main.startSize = 0.25f;
    ps->main.startColor = Color::Hex(0xFFD54F);
    ps->main.gravityModifier = 0.5f;
    // Nothing streams out over time; the whole effect is the single burst of 80 at time 0.
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, 80}});
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.3f;
    ps->sortingOrder = kRunnerOrder + 1;
    // Off until VoiceRunner::Finish switches it on, which is what sets off the burst.
    particles->SetActive(false);
    return runner;
}

// Builds the animator for the track choice. It rests in "Idle", which has no clip, and the hub
// plays "Out" by that exact name.
std::shared_ptr<AnimatorController> SlideOut() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Out";
    // The empty path means the animated object itself. It shrinks to nothing in 0.3 seconds and is
    // switched off at the same moment, so the closed panel no longer takes taps.
    clip->tracks = {AnimationTrack::Scale("", {{0.f, Vector3{1, 1, 1}}, {0.3f, Vector3{0, 0, 0}}}),
                    AnimationTrack::Active("", {{0.f, true}, {0.3f, false}})};
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "Selection";
    ctl->states = {AnimatorState{.name = "Idle"}, AnimatorState{.name = "Out", .clip = clip}};
    ctl->defaultState = "Idle";
    return ctl;
}

// Builds the bar and returns its slider. The slider is more than a display: VoiceRunner::Update
// keeps the smoothed loudness in its value and reads it back on the next frame.
Slider* LoudnessBar(Transform* parent, Kind kind) {
    Image* track = kit::MakeImage("LoudnessBar", parent, Box{.pos = {0, 210}, .size = {940, 70}, .anchor = Anchor::Bottom()},
                                  "panel", Color::white().WithAlpha(0.85f));
    track->set_raycastTarget(false);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = kit::MakeRect("FillArea", track->transform(), Box{.size = {-16, -16}, .anchor = Anchor::Stretch()});
    Image* fill = kit::MakeImage("Fill", fillArea, Box{.size = {0, 0}, .anchor = Anchor::Stretch()}, "panel",
                                 Color::Hex(0xFF7043));
    fill->set_raycastTarget(false);
    slider->set_fillRect(static_cast<RectTransform*>(fill->transform()));
    // A touch must not move the bar, because its value decides which gates open.
    slider->set_interactable(false);
    slider->set_minValue(0);
    slider->set_maxValue(kSliderMax);
    slider->SetValueWithoutNotify(0);
    // Each band's picture over its stretch of the bar, so the player sees how loud to be.
    const int bands = kind == Kind::Number ? 8 : 5;
    // Holds the upper limit of each band, in the same tables that VoiceBand reads, so the pictures
    // cannot drift from the real limits.
    const float* bounds = kind == Kind::Number ? kNumberBands : kAnimalBands;
    // The first band begins where silence ends, not at the left end of the bar.
    float lo = kSilence;
    for (int b = 0; b < bands; ++b) {
        // The middle of the band as a fraction of the full bar.
        float mid = (lo + bounds[b]) / 2 / kSliderMax;
        lo = bounds[b];
        std::string sprite = kind == Kind::Animal ? std::string("emoji:") + kAnimals[b].emoji
                             : kind == Kind::Meme ? std::string("emoji:") + kMemes[b].emoji
                                                  : "";
        // The bar is 940 wide with its middle at 0, so it starts at -470. A band centred at a
        // quarter of the range lands at -470 + 235 = -235. The eight number icons are narrower
        // than the five pictures to fit side by side.
        Image* icon = kit::MakeImage("Band" + std::to_string(b), track->transform(),
                                     Box{.pos = {-470 + 940 * mid, 95}, .size = {bands == 8 ? 84.f : 120.f, 110}}, sprite);
        if (kind == Kind::Number) {
            // Numbers have no emoji, so their icon is the same coloured tile that the walls and
            // the runner use.
            icon->set_sprite(NumberTile(b + 1, kNumberColours[b]));
        }
        icon->set_preserveAspect(true);
        icon->set_raycastTarget(false);
    }
    kit::MakeText("Quiet", track->transform(), Box{.pos = {-500, 0}, .size = {80, 80}}, "🔈", 50, kInk);
    kit::MakeText("Loud", track->transform(), Box{.pos = {500, 0}, .size = {80, 80}}, "🔊", 50, kInk);
    return slider;
}

GameObject* BuildVoiceRunner(Transform* parent, const std::string& name, Kind kind) {
    GameObject* root = GameObject::Create(name, parent);
    Transform* rt = root->transform();
    auto* hub = root->AddComponent<AnimalVoiceController>();
    // These two flags are how the hub knows its variant later on; a Meme game has both set.
    // StartTheGame picks the runner by the first, and the reported game name depends on both.
    hub->isAnimalGame = kind != Kind::Number;
    hub->isBrainrotGame = kind == Kind::Meme;
    // The button callbacks hold this reference and test it before use, since a tap may come when
    // the hub is already gone.
    Ref<AnimalVoiceController> h = hub;

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.1f;

    hub->camerShow_texture = MakeCameraPictureBehind(rt, kSky);
    hub->otherEnv = Scenery(rt);

    // Filled across all three tracks, and left empty for the number game, which is how the hub's
    // Start knows there is nothing to deal out.
    std::vector<Ref<GateManager>> gates;
    for (int i = 0; i < 3; ++i) {
        GameObject* track = Track(rt, kTracks[i], kind, gates);
        if (i == 0) hub->defaultLvl = track;
        else {
            // All three tracks occupy the same place, so just one may be active. The others wait
            // until SelectionOnReward swaps one in.
            track->SetActive(false);
            hub->lvls.push_back(track);
        }
    }
    hub->gateManegr = gates;
    // Each row has 18 entries from 0 to 4, one picture per gate. Gates 0 to 4 are the meadow's, 5
    // to 10 the desert's and 11 to 17 the snow's: in the first row the desert's first gate reads
    // entry 5, which is 1, the dog or the crocodile.
    if (kind != Kind::Number) {
        // Orders over every gate of every track, the default track's first.
        hub->_randomGroup = {{{0, 2, 1, 4, 3, 1, 3, 0, 4, 2, 1, 2, 4, 1, 3, 0, 2, 4}},
                             {{1, 3, 0, 2, 4, 2, 0, 4, 1, 3, 2, 4, 0, 3, 1, 2, 0, 3}},
                             {{2, 0, 3, 1, 4, 0, 4, 2, 3, 1, 3, 1, 4, 0, 2, 4, 1, 0}}};
    }

    Camera* cam = nullptr;
    GameObject* particles = nullptr;
    VoiceRunner* runner = Runner(rt, kind, cam, particles);
    hub->cam = cam;
    hub->particles = particles;
    // The cast is right because Runner builds a CountMove exactly when the kind is Number and an
    // AnimalChanger otherwise. The other field stays unset.
    if (kind == Kind::Number) hub->_counMove = static_cast<CountMove*>(runner);
    else hub->changer = static_cast<AnimalChanger*>(runner);

    // Screen widgets, under the shell's canvas so its home button stays on top.
    Canvas* canvas = kit::MakeCanvas("VoiceCanvas", -5, rt);
    Canvas::ForceUpdateCanvases();
    Transform* ct = canvas->transform();

    Image* play = kit::MakePanel("GamePlay", ct, Color::clear());
    play->set_raycastTarget(false);
    runner->gamePlaySlider = LoudnessBar(play->transform(), kind);
    const char* hint = kind == Kind::Number ? "Quiet 1  …  loud 8"
                       : kind == Kind::Meme ? "Quiet 🦈  …  loud 🍌"
                                            : "Quiet 🐱  …  loud 🐘";
    Image* hintBg = kit::MakeImage("HintBg", play->transform(), Box{.pos = {0, -250}, .size = {900, 110}, .anchor = Anchor::Top()},
                                   "panel", Color::black().WithAlpha(0.35f));
    hintBg->set_raycastTarget(false);
    kit::MakeText("Hint", hintBg->transform(), Box{.size = {880, 100}}, hint, 52, Color::white());
    // The bar and the hint stay hidden until StartTheGame, and Finish hides them again.
    play->gameObject()->SetActive(false);
    hub->gamePlay = play->gameObject();

    // The track choice: the meadow is free, the others come with a rewarded ad.
    Image* choice = kit::MakeImage("Selection", ct, Box{.pos = {0, 430}, .size = {1020, 760}, .anchor = Anchor::Bottom()},
                                   "panel", Color::Hex(0xFFF6E0));
    kit::MakeText("Title", choice->transform(), Box{.pos = {0, 300}, .size = {960, 110}}, "Pick a track", 80, kInk);
    for (int i = 0; i < 3; ++i) {
        const TrackDef& t = kTracks[i];
        float x = -330 + 330 * (float)i;
        std::string label = t.emoji + "\n" + t.title + (i == 0 ? "\n▶ Play" : "\n🎬 Ad");
        Color colour = i == 0 ? Color::Hex(0x43A047) : Color::Hex(0x1E88E5);
        std::function<void()> click;
        if (i == 0)
            click = [h] {
                // The default track is already active, so the free choice just closes the panel
                // and brings up the start area.
                if (!h) return;
                if (h->selection) h->selection->Play("Out");
                if (h->tapToPlay) h->tapToPlay->SetActive(true);
            };
        else
            click = [h, i] {
                // The hub's list leaves out the default track, so button 1 asks for entry 0 and
                // button 2 for entry 1.
                if (h) h->Selectionlvl(i - 1);
            };
        Button* b = kit::MakeButton(i == 0 ? "DefaultTrack" : "Track" + std::to_string(i), choice->transform(),
                                    Box{.pos = {x, -60}, .size = {300, 480}}, label, click, colour, 54);
        (void)b;
    }
    // The animator must sit on the panel itself, because the clip's tracks address their own
    // object.
    auto* anim = choice->gameObject()->AddComponent<Animator>();
    anim->runtimeAnimatorController = SlideOut();
    hub->selection = anim;

    // Tap anywhere below the top bar to start; the microphone note sits inside it.
    Image* tapArea = kit::MakeImage("TapToPlay", ct, Box{.pos = {0, -130}, .size = {1080, 1660}}, "", Color::clear());
    auto* tapButton = tapArea->gameObject()->AddComponent<Button>();
    tapButton->set_targetGraphic(tapArea);
    tapButton->onClick.AddListener([h] {
        if (h) h->StartTheGame();
    });
    Image* tapCard = kit::MakeImage("Prompt", tapArea->transform(), Box{.pos = {0, 60}, .size = {760, 300}}, "panel",
                                    Color::black().WithAlpha(0.45f));
    tapCard->set_raycastTarget(false);
    kit::MakeText("Label", tapCard->transform(), Box{.pos = {0, 50}, .size = {720, 120}}, "🎤 Tap to play", 84, Color::white());
    kit::MakeText("Sub", tapCard->transform(), Box{.pos = {0, -70}, .size = {720, 90}}, "Use your voice to open the gates",
                  44, Color::white());
    Image* err = kit::MakeCard("Error", tapArea->transform(), Box{.pos = {0, -260}, .size = {860, 240}}, Color::Hex(0xFFEBEE));
    err->set_raycastTarget(false);
    kit::MakeText("Message", err->transform(), Box{.size = {820, 220}},
                  "The microphone is off.\nAllow it in the settings, then tap again.", 46, Color::Hex(0xC62828));
    // Shown by StartTheGame when the microphone is not allowed. As a child of the start area it
    // vanishes with it once a later tap succeeds.
    err->gameObject()->SetActive(false);
    hub->error = err->gameObject();
    // Hidden until a track is chosen, so the game cannot be started from behind the track choice.
    tapArea->gameObject()->SetActive(false);
    hub->tapToPlay = tapArea->gameObject();

    // Above the track choice, so it covers none of its cards.
    Image* camBack = kit::MakeImage("CameraBtn", ct, Box{.pos = {-100, 900}, .size = {150, 150}, .anchor = Anchor::BottomRight()},
                                    "circle", Color::white().WithAlpha(0.9f));
    // Hangs on the canvas and not on the play panel, so the camera picture can be toggled before,
    // during and after a run.
    auto* camButton = camBack->gameObject()->AddComponent<Button>();
    camButton->set_targetGraphic(camBack);
    camButton->onClick.AddListener([h] {
        if (h) h->ShowMobileCam();
    });
    kit::MakeImage("Icon", camBack->transform(), Box{.size = {95, 95}}, "emoji:📷")->set_raycastTarget(false);
    return root;
}

}  // namespace

// The three templates share one builder and differ only in the root's name and the kind. The
// builder returns the new root, placed under the parent it is given.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/AnimalVoice", [](Transform* p) { return BuildVoiceRunner(p, "AnimalVoice", Kind::Animal); });
    r.Add("gameLevels/BrainrotVoice", [](Transform* p) { return BuildVoiceRunner(p, "BrainrotVoice", Kind::Meme); });
    r.Add("gameLevels/NumberVoice", [](Transform* p) { return BuildVoiceRunner(p, "NumberVoice", Kind::Number); });
}

}  // namespace voice_runner
