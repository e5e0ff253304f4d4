// The candy slicer template "CandyBreakGameController": a table with five candy bars of slices, the slicer with
// its stroke, a bowl the slices drop into, the candy buttons with their locks and the game's camera.
#include <cmath>

#include "games/action/candy_slicer/candy_slicer.h"
#include "games/action/candy_slicer/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace candy_slicer {
namespace {

// The bar lies along z on the table, its end slice over the edge at z 0..2, under the slicer's blade.
constexpr float kSlice = 2;  // thickness of a slice
constexpr float kSliceMass = 3000;
constexpr float kBladeUp = 5.2f, kBladeDown = 1.4f;

struct CandyLook {
    const char* name;
    const char* emoji;
    int slices;
    bool roll;           // round, lying along z; else a bar
    Color a, b;          // the body and its decoration (a second colour every other slice for stripes)
    bool stripes;
    float width, height; // of a bar; a roll's diameter is width
};
const CandyLook kLooks[] = {
    {"ChocolateBar", "🍫", 6, false, Color::Hex(0x6D4C41), Color::Hex(0x4E342E), false, 3.2f, 1.4f},
    {"StrawberryRoll", "🍓", 5, true, Color::Hex(0xF06292), Color::Hex(0xFFF8E1), false, 2.8f, 2.8f},
    {"MintStick", "🍬", 7, true, Color::Hex(0x66BB6A), Color::Hex(0xF1F8E9), true, 2.2f, 2.2f},
    {"CaramelFudge", "🍮", 5, false, Color::Hex(0xFFA726), Color::Hex(0xE65100), false, 3.0f, 1.8f},
    {"RainbowCake", "🌈", 6, false, Color::Hex(0xE53935), Color::Hex(0xFFF3E0), true, 3.0f, 2.0f},
};
const Color kRainbow[] = {Color::Hex(0xE53935), Color::Hex(0xFB8C00), Color::Hex(0xFDD835),
                          Color::Hex(0x43A047), Color::Hex(0x1E88E5), Color::Hex(0x8E24AA)};

// One slice's painted mesh, centred on the slice.
MeshPtr SliceMesh(const CandyLook& c, int i) {
    Color body = c.stripes ? (std::string(c.name) == "RainbowCake" ? kRainbow[i % 6] : (i % 2 ? c.b : c.a)) : c.a;
    float t = kSlice - 0.06f;  // a hair thinner, so the cuts show
    if (c.roll) {
        float r = c.width / 2;
        std::vector<PaintedPart> parts{{Mesh::Cylinder(r, t, 20), {0, r, 0}, body, {90, 0, 0}}};
        // A roll shows its cream swirl on both faces.
        if (!c.stripes) parts.push_back({Mesh::Cylinder(r * 0.45f, t + 0.04f, 16), {0, r, 0}, c.b, {90, 0, 0}});
        return PaintedMesh(parts);
    }
    std::vector<PaintedPart> parts{{Mesh::Box({c.width, c.height, t}), {0, c.height / 2, 0}, body}};
    if (!c.stripes) {
        // Raised squares on top, as on a chocolate bar.
        MeshPtr square = Mesh::Box({c.width / 2 - 0.2f, 0.16f, t - 0.4f});
        for (float x : {-c.width / 4, c.width / 4}) parts.push_back({square, {x, c.height + 0.06f, 0}, c.b});
    } else {
        parts.push_back({Mesh::Box({c.width + 0.02f, 0.25f, t + 0.02f}), {0, c.height * 0.55f, 0}, c.b});
    }
    return PaintedMesh(parts);
}

// The meshes of every look's slices, built once and shared by all copies.
const MeshPtr& SharedSliceMesh(int look, int slice) {
    static std::vector<std::vector<MeshPtr>> meshes;
    if (meshes.empty())
        for (const CandyLook& c : kLooks) {
            meshes.emplace_back();
            for (int i = 0; i < c.slices; ++i) meshes.back().push_back(SliceMesh(c, i));
        }
    return meshes.at((size_t)look).at((size_t)slice);
}

GameObject* BuildCandy(Transform* parent, int look) {
    const CandyLook& c = kLooks[look];
    GameObject* candy = GameObject::Create(c.name, parent);
    auto* bar = candy->AddComponent<CandyObj>();
    float height = c.roll ? c.width : c.height;
    std::shared_ptr<AudioClip> hit = AudioClips::Get("pop_low");
    for (int i = 0; i < c.slices; ++i) {
        // The end slice (the last one) lies over the table's edge at z 0..2.
        float z = kSlice / 2 - kSlice * (float)(c.slices - 1 - i);
        MeshRenderer* mr = MeshPart(Str("Slice", i + 1), candy->transform(), SharedSliceMesh(look, i), {0, 0, z},
                                    Color::white());
        GameObject* s = mr->gameObject();
        s->set_tag("Candy");
        auto* box = s->AddComponent<BoxCollider>();
        box->set_center({0, height / 2, 0});
        box->set_size({c.width, height, kSlice - 0.06f});
        auto* rb = s->AddComponent<Rigidbody>();
        rb->set_mass(kSliceMass);
        rb->set_isKinematic(true);
        rb->set_collisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        auto* d = s->AddComponent<CandyDestruction>();
        d->rb = rb;
        d->audiosource = s->AddComponent<AudioSource>();
        d->hitClip = hit;
        bar->Candy_des.emplace_back(d);
    }
    // The wrapper at the back end: twisted paper that rides along and slides out with the spent bar.
    float back = kSlice / 2 - kSlice * (float)c.slices;
    Color paper = look == 0 ? Color::Hex(0xC62828) : Color::Hex(0xECEFF1);
    MeshPart("Wrapper", candy->transform(), Mesh::Box({c.width + 0.1f, height + 0.1f, 1.2f}), {0, height / 2, back + 0.4f},
             paper);
    MeshPart("Twist", candy->transform(), Mesh::Cone(height * 0.45f, 1.0f, 12), {0, height / 2, back - 0.6f}, paper,
             {-90, 0, 0});
    return candy;
}

AnimatorControllerPtr SlicerController() {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    idle->length = 0.1f;
    idle->tracks = {AnimationTrack::Position("Blade", {{0, {0, kBladeUp, 0}}, {0.1f, {0, kBladeUp, 0}}})};
    auto press = std::make_shared<AnimationClip>();
    press->name = "Press";
    press->length = 0.32f;
    press->tracks = {AnimationTrack::Position(
        "Blade", {{0, {0, kBladeUp, 0}}, {0.1f, {0, kBladeDown, 0}}, {0.14f, {0, kBladeDown, 0}}, {0.32f, {0, kBladeUp, 0}}})};
    press->events = {AnimationEvent{.time = 0.1f, .functionName = "BreakTheCandy"}};
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = "Slicer";
    ctrl->states = {AnimatorState{.name = "Idle", .clip = idle}, AnimatorState{.name = "Press", .clip = press}};
    ctrl->defaultState = "Idle";
    ctrl->parameters = {AnimatorParameter{.name = "Ispress", .type = AnimatorControllerParameterType::Trigger}};
    ctrl->transitions = {
        AnimatorTransition{.from = "Idle", .to = "Press", .conditions = {{"Ispress", AnimatorConditionMode::If}}},
        AnimatorTransition{.from = "Press", .to = "Idle", .hasExitTime = true, .exitTime = 1},
    };
    return ctrl;
}

// The slicer: two posts, a crossbar and the blade on its guide, pressing down at the table's edge.
Animator* BuildSlicer(Transform* root) {
    GameObject* slicer = GameObject::Create("Slicer", root);
    Transform* st = slicer->transform();
    const Color steel = Color::Hex(0xB0BEC5), frame = Color::Hex(0x37474F);
    // The column stands off the table on the side away from the camera, so it never hides the candy.
    MeshPart("Column", st, Mesh::Box({0.7f, 9.5f, 0.9f}), {-4.6f, 4.75f - 7, 0}, frame)->sortingOrder = -3;
    MeshPart("Column", st, Mesh::Box({0.7f, 7.5f, 0.9f}), {-4.6f, 5.0f, 0}, frame)->sortingOrder = -3;
    MeshPart("Arm", st, Mesh::Box({5.0f, 0.6f, 0.9f}), {-2.3f, 8.6f, 0}, frame);
    GameObject* blade = GameObject::Create("Blade", st);
    blade->transform()->set_localPosition({0, kBladeUp, 0});
    Transform* bt = blade->transform();
    MeshPart("Steel", bt, Mesh::Box({4.6f, 2.4f, 0.12f}), {0, 0.6f, 0}, steel);
    MeshPart("Edge", bt, Mesh::Box({4.6f, 0.25f, 0.06f}), {0, -0.7f, 0}, Color::Hex(0xECEFF1));
    MeshPart("Grip", bt, Mesh::Box({4.8f, 0.6f, 0.5f}), {0, 2.0f, 0}, Color::Hex(0xD32F2F));
    MeshPart("Rod", bt, Mesh::Cylinder(0.12f, 4, 10), {0, 4.2f, 0}, steel);
    auto* anim = slicer->AddComponent<Animator>();
    anim->runtimeAnimatorController = SlicerController();
    slicer->AddComponent<Scrapper>();
    return anim;
}

void BuildKitchen(Transform* root) {
    GameObject* k = GameObject::Create("Kitchen", root);
    Transform* kt = k->transform();
    MeshRenderer* tableMr = MeshPart("Table", kt, Mesh::Box({8, 1, 24}), {0, -0.5f, -12}, Color::Hex(0xA1887F));
    tableMr->sortingOrder = -6;
    GameObject* table = tableMr->gameObject();
    table->set_tag("P_1");
    table->AddComponent<BoxCollider>()->set_size({8, 1, 24});
    MeshPart("Board", kt, Mesh::Box({6, 0.1f, 22}), {0, 0.02f, -11}, Color::Hex(0xFFE0B2))->sortingOrder = -5;
    // The bowl under the edge: a floor that counts as a hit surface and low walls that keep the slices in.
    const Color bowl = Color::Hex(0x4FC3F7);
    GameObject* floor = MeshPart("BowlFloor", kt, Mesh::Box({7, 1, 5}), {0, -6.5f, 2.2f}, bowl)->gameObject();
    floor->set_tag("P_1");
    floor->AddComponent<BoxCollider>()->set_size({7, 1, 5});
    auto wall = [&](Vector3 pos, Vector3 size) {
        GameObject* w = MeshPart("BowlWall", kt, Mesh::Box(size), pos, Color::Hex(0x29B6F6))->gameObject();
        w->set_tag("P_1");
        w->AddComponent<BoxCollider>()->set_size(size);
    };
    wall({-3.7f, -5.3f, 2.2f}, {0.4f, 2.0f, 5});
    wall({3.7f, -5.3f, 2.2f}, {0.4f, 2.0f, 5});
    wall({0, -5.3f, 4.9f}, {7.8f, 2.0f, 0.4f});
    wall({0, -5.3f, -0.5f}, {7.8f, 2.0f, 0.4f});
    MeshPart("Counter", kt, Mesh::Box({40, 1, 40}), {0, -7.5f, -5}, Color::Hex(0x8D6E63))->sortingOrder = -10;
}

// The candy buttons along the bottom: a card, the candy's picture and its lock badge (child 0) over it.
void BuildButtons(Transform* root, CandyBreakGameController* game) {
    Canvas* canvas = kit::MakeCanvas("CandyUi", 10, root);
    Transform* ct = canvas->transform();
    Ref<CandyBreakGameController> g(game);
    constexpr float kW = 190, kGap = 14;
    const int n = (int)std::size(kLooks);
    for (int i = 0; i < n; ++i) {
        float x = ((float)i - (float)(n - 1) / 2) * (kW + kGap);
        Box box{.pos = {x, 300}, .size = {kW, kW}, .anchor = Anchor::Bottom()};
        kit::MakeImage(Str("Card", i), ct, box, "panel", Color::white().WithAlpha(0.9f))->set_raycastTarget(false);
        Box face = box;
        face.size = {kW * 0.72f, kW * 0.72f};
        Button* b = kit::MakeSpriteButton(Str("Candy", i), ct, face, Str("emoji:", kLooks[i].emoji), [g, i] {
            if (g) g->Selection(i);
        });
        Image* lock = kit::MakeImage("Lock", b->transform(), Box{.size = {kW, kW}}, "panel", Color::black().WithAlpha(0.5f));
        lock->set_raycastTarget(false);
        kit::MakeImage("Padlock", lock->transform(), Box{.pos = {0, 0}, .size = {90, 90}}, "emoji:🔒")->set_raycastTarget(false);
        kit::MakeImage("Film", lock->transform(), Box{.pos = {48, -48}, .size = {64, 64}}, "emoji:🎬")->set_raycastTarget(false);
        game->selBtn.emplace_back(b->gameObject());
    }
    Image* hint = kit::MakeImage("Hint", ct, Box{.pos = {0, -260}, .size = {560, 110}, .anchor = Anchor::Top()}, "panel",
                                 Color::black().WithAlpha(0.35f));
    hint->set_raycastTarget(false);
    kit::MakeText("HintTxt", hint->transform(), Box{.size = {540, 100}}, "Tap to slice!", 60)->set_raycastTarget(false);
}

GameObject* BuildCandySlicer(Transform* parent) {
    GameObject* root = GameObject::Create("CandyBreakGameController", parent);
    Transform* rt = root->transform();
    auto* game = root->AddComponent<CandyBreakGameController>();

    GameObject* camGo = GameObject::Create("CandyCamera", rt);
    const Vector3 eye{11, 8, 15};
    camGo->transform()->set_position(eye);
    camGo->transform()->set_rotation(Quaternion::LookRotation(Vector3{0, -1.2f, -3} - eye));
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 56;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 90;
    cam->backgroundColor = Color::Hex(0xFFF3E0);
    game->cam2 = cam;

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({50, -35, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    BuildKitchen(rt);
    game->scrapper_anim = BuildSlicer(rt);
    auto point = [&](const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name, rt);
        go->transform()->set_position(at);
        return go->transform();
    };
    game->startPoint = point("StartPoint", {0, 0.07f, 0});
    game->spawnPoint = point("SpawnPoint", {0, 0.07f, -16});
    for (int i = 0; i < (int)std::size(kLooks); ++i)
        game->candies.push_back(Template{kLooks[i].name, [i](Transform* p) { return BuildCandy(p, i); }});
    BuildButtons(rt, game);

    game->audiosource = root->AddComponent<AudioSource>();
    game->scrapperClip = AudioClips::Get("cut");
    game->moveCandyClip = AudioClips::Get("whoosh");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/CandyBreakGameController", BuildCandySlicer);
}

}  // namespace candy_slicer
