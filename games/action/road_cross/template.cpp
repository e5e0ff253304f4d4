// The road crossing template "CrossChickenGameController": three layouts of lanes, a railway and a swinging
// hammer, five pooled car models, the chicken with its walk, death and happy animations, and the hold buttons.
#include <cmath>

#include "games/action/road_cross/register.h"
#include "games/action/road_cross/road_cross.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/burst.h"
#include "shell/common/camera_background.h"
#include "shell/common/pools.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace road_cross {
namespace {

// The chicken walks along +x from kStartX to the goal at kGoalX; lanes run along z.
constexpr float kStartX = -6.6f;
// This is the centre of the goal's trigger. The trigger is 0.4 deep and the chicken 0.6 wide, so
// they first touch with the chicken at 6.6 - 0.2 - 0.3 = 6.1.
constexpr float kGoalX = 6.6f;
// Neighbouring lanes in kLayouts are spaced 2.2 apart so their asphalt meets without a gap; a new
// width needs new lane positions there.
constexpr float kLaneHalf = 1.1f;  // a lane is 2.2 wide
constexpr float kRoadEnd = 10.f;   // cars appear and leave this far from the path (off screen)
// Ground strips run 4 units past the spawn points, so cars appear and leave on asphalt.
constexpr float kWorldHalfZ = 14.f;

const Color kGrass = Color::Hex(0x7CB342);
const Color kAsphalt = Color::Hex(0x455A64);
const Color kMark = Color::Hex(0xFFF8E1);

// The slabs lie almost in one plane, so the draw order, not their height, settles what covers
// what: grass -100, lanes and ballast -99, yard -98, dashes and sleepers -97, rails -96. Note that
// size.y is the extent along z.
MeshRenderer* Flat(const std::string& name, Transform* parent, Vector3 centre, Vector2 size, Color c, int order) {
    MeshRenderer* mr = MeshPart(name, parent, Mesh::Box({size.x, 0.02f, size.y}), centre, c);
    mr->sortingOrder = order;
    return mr;
}

// An unseen box that reports contact without blocking. The position is set in world space, and the
// collider is returned so that the caller can add a component to its object.
BoxCollider* Trigger(const std::string& name, Transform* parent, Vector3 pos, Vector3 size, const std::string& tag) {
    GameObject* go = GameObject::Create(name, parent);
    go->set_tag(tag);
    go->transform()->set_position(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(true);
    return box;
}

// ---- cars ----

struct CarLook {
    // The tag also serves as the car's object name and must equal its entry name in kCarTemplates.
    const char* tag;
    Color body, cabin;
    // For a low car, height is that of the body slab; for a boxy one it is the cargo box standing
    // on a fixed 0.35 chassis.
    float length, height;
    bool boxy;  // a van or truck: the cabin is the whole back
};
// Positions matter: kCarTemplates and Lane pick a look by its index here, and Lane's modulo 5
// assumes this length.
const CarLook kCars[] = {
    {"CAR_01", Color::Hex(0xE53935), Color::Hex(0xFFCDD2), 1.7f, 0.45f, false},
    {"CAR_02", Color::Hex(0xFDD835), Color::Hex(0xFFF9C4), 1.7f, 0.45f, false},
    {"CAR_03", Color::Hex(0x1E88E5), Color::Hex(0xBBDEFB), 1.9f, 0.85f, true},
    {"CAR_04", Color::Hex(0x43A047), Color::Hex(0xC8E6C9), 1.8f, 0.5f, false},
    {"CAR_05", Color::Hex(0xFB8C00), Color::Hex(0xECEFF1), 2.4f, 1.0f, true},
};

// A car faces its +z: body, cabin or box, windows, four wheels, lights; one painted mesh per look, shared.
MeshPtr CarMesh(const CarLook& look) {
    // BuildCar's collider repeats this 0.95 width, so the two have to change together.
    float w = 0.95f, l = look.length;
    const Color glass = Color::Hex(0x263238);
    std::vector<PaintedPart> parts;
    parts.push_back({Mesh::Box({w, look.boxy ? 0.35f : look.height, l}), {0, 0.4f, 0}, look.body});
    if (look.boxy) {
        // Half the height is added to 0.55, so the box's underside stays at 0.55 for either truck
        // height, just inside the chassis top at 0.575. With height 1.0 it reaches from 0.55 to
        // 1.55.
        parts.push_back({Mesh::Box({w, look.height, l * 0.68f}), {0, 0.55f + look.height / 2, -l * 0.16f}, look.cabin});
        parts.push_back({Mesh::Box({w, 0.5f, l * 0.28f}), {0, 0.8f, l * 0.35f}, look.body});
        parts.push_back({Mesh::Box({w * 0.8f, 0.26f, 0.02f}), {0, 0.88f, l * 0.49f}, glass});
    } else {
        parts.push_back({Mesh::Box({w * 0.85f, 0.36f, l * 0.5f}), {0, 0.8f, -l * 0.05f}, look.cabin});
        // The cabin's front face lies at -0.05 + 0.25 = 0.2 of the length; the extra 0.01 keeps
        // the glass from lying in the same plane and flickering.
        parts.push_back({Mesh::Box({w * 0.75f, 0.26f, 0.02f}), {0, 0.8f, l * 0.2f + 0.01f}, glass});
    }
    // The cylinder stands along y, so the parts below turn it 90 degrees about z to make an axle
    // along x. Its centre height equals its radius, which puts the wheel on the ground.
    MeshPtr wheel = Mesh::Cylinder(0.2f, 0.16f, 10);
    for (float x : {-w / 2, w / 2})
        for (float z : {-l * 0.32f, l * 0.32f}) parts.push_back({wheel, {x, 0.2f, z}, Color::Hex(0x212121), {0, 0, 90}});
    MeshPtr lamp = Mesh::Box({0.18f, 0.1f, 0.02f});
    for (float x : {-w * 0.3f, w * 0.3f}) parts.push_back({lamp, {x, 0.45f, l / 2 + 0.01f}, Color::Hex(0xFFF59D)});
    return PaintedMesh(parts);
}

// The first call builds the meshes for the whole table and keeps them for the rest of the run, so
// starting cars and pooled cars share them. An index outside the table throws.
const MeshPtr& SharedCarMesh(int look) {
    static std::vector<MeshPtr> meshes;
    if (meshes.empty())
        for (const CarLook& c : kCars) meshes.push_back(CarMesh(c));
    return meshes.at((size_t)look);
}

GameObject* BuildCar(Transform* parent, int look) {
    const CarLook& c = kCars[look];
    // The tint is white because the colours are already painted into the mesh.
    MeshRenderer* mr = MeshPart(c.tag, parent, SharedCarMesh(look), {}, Color::white());
    GameObject* car = mr->gameObject();
    car->set_tag(c.tag);
    auto* box = car->AddComponent<BoxCollider>();
    // The box covers heights 0.1 to 1.0, the same band as the chicken's collider. A taller truck
    // needs no taller box, since the chicken does not reach above it.
    box->set_center({0, 0.55f, 0});
    box->set_size({0.95f, 0.9f, c.length});
    box->set_isTrigger(true);
    // A new Vehicle has ismove false and speed 0, so it stands still until whoever puts it on a
    // lane fills in speed, direction, spawner and exit tag.
    car->AddComponent<Vehicle>();
    return car;
}

// Each builder's number must be the position of the same tag in kCars, or a pooled car would come
// out with another look's mesh and tag.
const Template kCarTemplates[] = {
    {"CAR_01", [](Transform* p) { return BuildCar(p, 0); }},
    {"CAR_02", [](Transform* p) { return BuildCar(p, 1); }},
    {"CAR_03", [](Transform* p) { return BuildCar(p, 2); }},
    {"CAR_04", [](Transform* p) { return BuildCar(p, 3); }},
    {"CAR_05", [](Transform* p) { return BuildCar(p, 4); }},
};

// ---- the chicken ----

AnimatorControllerPtr ChickenController() {
    // Tracks find their parts by path below the Animator's object, so "Body", "Body/WingL", "LegL"
    // and "Stars" must match the names given in BuildChicken. A looping clip ends on its first
    // pose to avoid a jump.
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    idle->loop = true;
    idle->length = 1.0f;
    idle->tracks = {AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.5f, {0, -0.03f, 0}}, {1.0f, {0, 0, 0}}})};

    auto walk = std::make_shared<AnimationClip>();
    walk->name = "Walk";
    walk->loop = true;
    // One cycle is two steps: the legs swing in opposition and the body rises twice, at 0.1 and
    // 0.3 s.
    walk->length = 0.4f;
    walk->tracks = {
        AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.1f, {0, 0.06f, 0}}, {0.2f, {0, 0, 0}},
                                          {0.3f, {0, 0.06f, 0}}, {0.4f, {0, 0, 0}}}),
        AnimationTrack::Euler("Body", {{0, {0, 0, -6}}, {0.2f, {0, 0, 6}}, {0.4f, {0, 0, -6}}}),
        AnimationTrack::Euler("LegL", {{0, {35, 0, 0}}, {0.2f, {-35, 0, 0}}, {0.4f, {35, 0, 0}}}),
        AnimationTrack::Euler("LegR", {{0, {-35, 0, 0}}, {0.2f, {35, 0, 0}}, {0.4f, {-35, 0, 0}}}),
    };
    // Each event falls midway through a swing, between 35 and -35 degrees. It is matched by name
    // to StepEvent of AnimationEventForCrossRoad, which sits on the same object as the Animator.
    walk->events = {AnimationEvent{.time = 0.1f, .functionName = "StepEvent"},
                    AnimationEvent{.time = 0.3f, .functionName = "StepEvent"}};

    auto dead = std::make_shared<AnimationClip>();
    dead->name = "Dead";
    // This clip is not set to loop, unlike the other three, so the flattened pose and the stars
    // stay once it has run.
    dead->length = 0.25f;
    dead->tracks = {
        AnimationTrack::Scale("Body", {{0, {1, 1, 1}}, {0.12f, {1.5f, 0.5f, 1.5f}}, {0.25f, {1.6f, 0.22f, 1.6f}}}),
        AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.25f, {0, -0.35f, 0}}}),
        AnimationTrack::Scale("LegL", {{0, {1, 1, 1}}, {0.25f, {1, 0.2f, 1}}}),
        AnimationTrack::Scale("LegR", {{0, {1, 1, 1}}, {0.25f, {1, 0.2f, 1}}}),
        AnimationTrack::Active("Stars", {{0, false}, {0.2f, true}}),
    };

    auto happy = std::make_shared<AnimationClip>();
    happy->name = "Happy";
    happy->loop = true;
    happy->length = 0.5f;
    // Legs are siblings of Body and must be lifted by their own tracks, which therefore hold full
    // positions: 0.3 is the hip's rest height and 0.8 adds the body's 0.5 jump. Wings ride along
    // as children of Body and need only rotation, mirrored in sign.
    happy->tracks = {
        AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.25f, {0, 0.5f, 0}}, {0.5f, {0, 0, 0}}}),
        AnimationTrack::Position("LegL", {{0, {-0.1f, 0.3f, 0}}, {0.25f, {-0.1f, 0.8f, 0}}, {0.5f, {-0.1f, 0.3f, 0}}}),
        AnimationTrack::Position("LegR", {{0, {0.1f, 0.3f, 0}}, {0.25f, {0.1f, 0.8f, 0}}, {0.5f, {0.1f, 0.3f, 0}}}),
        AnimationTrack::Euler("Body/WingL", {{0, {0, 0, 0}}, {0.125f, {0, 0, 60}}, {0.25f, {0, 0, 0}},
                                             {0.375f, {0, 0, 60}}, {0.5f, {0, 0, 0}}}),
        AnimationTrack::Euler("Body/WingR", {{0, {0, 0, 0}}, {0.125f, {0, 0, -60}}, {0.25f, {0, 0, 0}},
                                             {0.375f, {0, 0, -60}}, {0.5f, {0, 0, 0}}}),
    };

    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = "Chicken";
    ctrl->states = {AnimatorState{.name = "Idle", .clip = idle}, AnimatorState{.name = "Walk", .clip = walk},
                    AnimatorState{.name = "Dead", .clip = dead}, AnimatorState{.name = "Happy", .clip = happy}};
    ctrl->defaultState = "Idle";
    // Walk is a Bool because it follows a held button and switches both ways. Dead and Happy are
    // Triggers, fired once for an ending.
    ctrl->parameters = {AnimatorParameter{.name = "Walk", .type = AnimatorControllerParameterType::Bool},
                        AnimatorParameter{.name = "Dead", .type = AnimatorControllerParameterType::Trigger},
                        AnimatorParameter{.name = "Happy", .type = AnimatorControllerParameterType::Trigger}};
    // "Any" lets an ending cut in from Idle or Walk alike. No transition leads from Dead or Happy
    // back to those two, so the Walk flag cannot end the final pose.
    ctrl->transitions = {
        AnimatorTransition{.from = "Idle", .to = "Walk", .conditions = {{"Walk", AnimatorConditionMode::If}},
                           .duration = 0.05f},
        AnimatorTransition{.from = "Walk", .to = "Idle", .conditions = {{"Walk", AnimatorConditionMode::IfNot}},
                           .duration = 0.1f},
        AnimatorTransition{.from = "Any", .to = "Dead", .conditions = {{"Dead", AnimatorConditionMode::If}}},
        AnimatorTransition{.from = "Any", .to = "Happy", .conditions = {{"Happy", AnimatorConditionMode::If}},
                           .duration = 0.1f},
    };
    return ctrl;
}

// The chicken faces its model's +z: a round white body, head with comb and beak, wings, orange legs.
Chicken* BuildChicken(Transform* parent) {
    GameObject* go = GameObject::Create("Chicken", parent);
    go->set_tag("Player");
    go->transform()->set_position({kStartX, 0, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    // Being kinematic and free of gravity, the chicken moves only where code puts it and is not
    // pushed by contacts.
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    // The collider sits on the root, not on the model, so turning the model to face its way does
    // not turn the hit box.
    auto* box = go->AddComponent<BoxCollider>();
    box->set_center({0, 0.55f, 0});
    box->set_size({0.6f, 0.9f, 0.6f});
    auto* chicken = go->AddComponent<Chicken>();
    chicken->rb = rb;

    // The root carries position and physics while this child takes the facing turn, so movement
    // stays along world x whichever way the chicken looks.
    GameObject* model = GameObject::Create("Model", go->transform());
    Transform* mt = model->transform();
    chicken->child_trasform = mt;
    // Body keeps its origin at the model's feet, so its position tracks are plain offsets from
    // zero. The legs stay outside it and keep their place when the torso bobs or rolls.
    GameObject* body = GameObject::Create("Body", mt);
    Transform* bt = body->transform();
    const Color white = Color::Hex(0xFAFAFA), red = Color::Hex(0xE53935), orange = Color::Hex(0xFF9800);
    MeshPart("Torso", bt, Mesh::Sphere(0.36f, 16, 12), {0, 0.62f, -0.02f}, white, {}, {0.9f, 0.85f, 1.1f});
    MeshPart("Tail", bt, Mesh::Sphere(0.16f, 10, 8), {0, 0.8f, -0.36f}, white, {-30, 0, 0}, {0.8f, 1.3f, 0.7f});
    MeshPart("Head", bt, Mesh::Sphere(0.22f, 16, 12), {0, 1.05f, 0.18f}, white);
    MeshPart("Comb", bt, Mesh::Sphere(0.09f, 10, 8), {0, 1.28f, 0.16f}, red, {}, {0.6f, 1.0f, 1.4f});
    // The cone points up by default; 90 degrees about x turns its tip forward to +z.
    MeshPart("Beak", bt, Mesh::Cone(0.07f, 0.16f, 10), {0, 1.04f, 0.4f}, orange, {90, 0, 0});
    MeshPart("Wattle", bt, Mesh::Sphere(0.05f, 8, 6), {0, 0.94f, 0.36f}, red, {}, {0.8f, 1.3f, 0.8f});
    for (float x : {-0.1f, 0.1f}) MeshPart("Eye", bt, Mesh::Sphere(0.035f, 8, 6), {x, 1.1f, 0.37f}, Color::Hex(0x212121));
    for (auto [name, x] : {std::pair{"WingL", -0.32f}, std::pair{"WingR", 0.32f}}) {
        GameObject* wing = GameObject::Create(name, bt);
        // The empty parent is the shoulder. The feathers hang 0.08 below it, so a turn about z
        // flaps the wing rather than spinning it in place.
        wing->transform()->set_localPosition({x, 0.72f, -0.02f});
        MeshPart("Feathers", wing->transform(), Mesh::Sphere(0.2f, 10, 8), {0, -0.08f, 0}, Color::Hex(0xEEEEEE), {},
                 {0.35f, 0.8f, 1.1f});
    }
    // Dizzy stars over a flattened chicken.
    GameObject* stars = GameObject::Create("Stars", mt);
    for (int i = 0; i < 3; ++i) {
        // 2.1 radians is about 120 degrees, which spreads three stars evenly round the circle;
        // another count needs another step.
        float a = 2.1f * (float)i;
        MeshPart("Star", stars->transform(), Mesh::Sphere(0.07f, 8, 6), {0.3f * std::cos(a), 0.45f, 0.3f * std::sin(a)},
                 Color::Hex(0xFFEB3B));
    }
    // The Dead clip's Active track switches the stars on at 0.2 s, so they must start hidden.
    stars->SetActive(false);
    for (auto [name, x] : {std::pair{"LegL", -0.1f}, std::pair{"LegR", 0.1f}}) {
        GameObject* leg = GameObject::Create(name, mt);
        // The pivot is the hip at 0.3. The shin is 0.3 long and centred 0.15 below it, so it just
        // reaches the ground and swings from its top.
        leg->transform()->set_localPosition({x, 0.3f, 0});
        MeshPart("Shin", leg->transform(), Mesh::Cylinder(0.035f, 0.3f, 8), {0, -0.15f, 0}, orange);
        MeshPart("Foot", leg->transform(), Mesh::Box({0.14f, 0.03f, 0.18f}), {0, -0.29f, 0.05f}, orange);
    }
    // The Animator belongs on the model because clip paths begin there, and the footstep receiver
    // added below has to share its object to get the clip's events.
    auto* anim = model->AddComponent<Animator>();
    anim->runtimeAnimatorController = ChickenController();
    chicken->_anim = anim;
    model->AddComponent<AnimationEventForCrossRoad>();
    return chicken;
}

// ---- layouts ----

struct LaneDef {
    float x;
    float speed;
    bool towardPlus;  // cars run toward +z
    int cars;         // cars on the lane at start, evenly spread
};
// The train and the hammer need flags of their own because x = 0 is a real position, and the one
// that both layouts use.
struct LayoutDef {
    const char* name;
    std::vector<LaneDef> lanes;
    float trainX = 0;
    bool train = false;
    float hammerX = 0;
    bool hammer = false;
};
// The order here is the order of play and the meaning of the stored index. Values are positional,
// so HammerTime has to spell out 0 and false for the train before it can set its hammer.
const LayoutDef kLayouts[] = {
    {"CountryRoad", {{-4.4f, 3.2f, false, 2}, {-2.2f, 3.8f, true, 2}, {1.2f, 4.2f, false, 2}, {3.4f, 3.6f, true, 2}}},
    {"RailCrossing", {{-4.4f, 3.8f, true, 2}, {-2.2f, 4.4f, false, 2}, {2.2f, 4.0f, true, 2}, {4.4f, 4.8f, false, 2}},
     0.0f, true},
    {"HammerTime", {{-4.4f, 4.4f, false, 2}, {-2.2f, 3.8f, true, 3}, {2.2f, 4.6f, false, 2}, {4.4f, 5.0f, true, 2}},
     0, false, 0.0f, true},
};

void Lane(Transform* lt, const LaneDef& d, int n) {
    Flat(Str("Lane", n), lt, {d.x, 0.01f, 0}, {2 * kLaneHalf, 2 * kWorldHalfZ}, kAsphalt, -99);
    // The lane's dashes, along its edge towards the next lane.
    static const MeshPtr dashes = [] {
        // The static mesh is built for the first lane and shared by the later ones. Dashes start
        // at z = -13 and step by 2.5 up to 12, eleven in all.
        std::vector<PaintedPart> parts;
        MeshPtr dash = Mesh::Box({0.08f, 0.02f, 1.1f});
        for (float z = -kWorldHalfZ + 1; z < kWorldHalfZ; z += 2.5f) parts.push_back({dash, {0, 0, z}, kMark});
        return PaintedMesh(parts);
    }();
    MeshPart("Dashes", lt, dashes, {d.x + kLaneHalf - 0.05f, 0.025f, 0}, Color::white())->sortingOrder = -97;
    float dir = d.towardPlus ? 1.f : -1.f;
    GameObject* sp = GameObject::Create(Str("Spawner", n), lt);
    // The spawner stands at the upstream end: z = -10 for a lane running toward +z, and +10 for
    // the other way.
    sp->transform()->set_position({d.x, 0, -dir * kRoadEnd});
    sp->transform()->set_rotation(Quaternion::LookRotation({0, 0, dir}));
    auto* spawner = sp->AddComponent<SpawnVehicle>();
    spawner->speed = d.speed;
    // The tag names the far end only. The longest car, 2.4, set down at z = -10 reaches back to
    // -11.2 and already overlaps the near trigger, which begins at -11, so the two ends need
    // different tags.
    spawner->hit_tag = d.towardPlus ? "P_2" : "P_1";
    spawner->isReverse = !d.towardPlus;
    // The lane's first cars, spread along it and already driving.
    for (int i = 0; i < d.cars; ++i) {
        // Stepping by 2 modulo 5 gives up to five cars on a lane different looks. Lane 1 with
        // three cars gets looks 1, 3 and 0.
        GameObject* car = BuildCar(lt, (n + 2 * i) % 5);
        // Each car takes the middle of an equal share of the 20 units: two cars stand at -5 and 5,
        // three at about -6.7, 0 and 6.7. Multiplying by dir mirrors this for lanes running toward
        // -z.
        float along = -kRoadEnd + (2 * kRoadEnd) * ((float)i + 0.5f) / (float)d.cars;
        car->transform()->set_position({d.x, 0, dir * along});
        car->transform()->set_rotation(sp->transform()->rotation());
        // These cars do not come through the spawner, so they are given its settings by hand. The
        // link to the spawner is what lets a leaving car call for the next one.
        Vehicle* v = car->GetComponent<Vehicle>();
        v->speed = d.speed;
        v->ismove = true;
        v->_spawnVehicle = spawner;
        v->taghit = spawner->hit_tag;
        v->isReverse = spawner->isReverse;
    }
}

void Railway(Transform* lt, float x) {
    // The bed is as wide as a lane, so at x = 0 it exactly fills the space between the lanes at
    // -2.2 and 2.2.
    Flat("Ballast", lt, {x, 0.01f, 0}, {2.2f, 2 * kWorldHalfZ}, Color::Hex(0x8D6E63), -99);
    std::vector<PaintedPart> sleepers;
    MeshPtr sleeper = Mesh::Box({1.8f, 0.06f, 0.25f});
    for (float z = -kWorldHalfZ; z < kWorldHalfZ; z += 0.8f) sleepers.push_back({sleeper, {0, 0, z}, Color::Hex(0x5D4037)});
    MeshPart("Sleepers", lt, PaintedMesh(sleepers), {x, 0.04f, 0}, Color::white())->sortingOrder = -97;
    for (float dx : {-0.5f, 0.5f})
        MeshPart("Rail", lt, Mesh::Box({0.08f, 0.08f, 2 * kWorldHalfZ}), {x + dx, 0.1f, 0}, Color::Hex(0xB0BEC5))
            ->sortingOrder = -96;
    // A crossing sign beside the path, on each side of the track.
    for (float dx : {-0.95f, 0.95f}) {
        MeshPart("Post", lt, Mesh::Cylinder(0.06f, 1.6f, 8), {x + dx, 0.8f, -1.6f}, Color::Hex(0xECEFF1));
        // Two boards tilted 40 degrees in opposite directions form the cross.
        for (float tilt : {40.f, -40.f})
            MeshPart("Sign", lt, Mesh::Box({0.05f, 0.14f, 0.8f}), {x + dx, 1.45f, -1.6f}, Color::Hex(0xD32F2F), {tilt, 0, 0});
    }

    GameObject* start = GameObject::Create("TrainStart", lt);
    // A run goes from z = -32 to the track end near 34, both well beyond the 14 units of drawn
    // ground, so the jump back to the start happens off the strip.
    start->transform()->set_position({x, 0, -32});
    start->transform()->set_rotation(Quaternion::identity());
    Trigger("TrackEnd", lt, {x, 0.5f, 34}, {2, 1, 1}, "END_POINT");

    GameObject* train = GameObject::Create("Train", lt);
    train->set_tag("CAR_06");
    train->transform()->set_position({x, 0, -60});  // waits out of sight for its first run
    Transform* tt = train->transform();
    const Color loco = Color::Hex(0x6A1B9A), carriage = Color::Hex(0x8E24AA);
    constexpr float kCar = 4.2f;
    std::vector<PaintedPart> parts;
    MeshPtr window = Mesh::Box({0.02f, 0.4f, 0.7f});
    // The origin is the middle of the locomotive, and the carriages trail behind it at z = -4.5
    // and -9.
    for (int i = 0; i < 3; ++i) {
        float z = -(kCar + 0.3f) * (float)i;
        parts.push_back({Mesh::Box({1.3f, 1.3f, kCar}), {0, 0.95f, z}, i == 0 ? loco : carriage});
        parts.push_back({Mesh::Box({1.4f, 0.12f, kCar}), {0, 1.65f, z}, Color::Hex(0x4A148C)});
        for (float wz : {-1.2f, 0.f, 1.2f})
            for (float wx : {-0.66f, 0.66f}) parts.push_back({window, {wx, 1.15f, z + wz}, Color::Hex(0xE1F5FE)});
    }
    parts.push_back({Mesh::Sphere(0.15f, 8, 6), {0, 1.2f, kCar / 2 + 0.02f}, Color::Hex(0xFFF59D)});
    MeshPart("Carriages", tt, PaintedMesh(parts), {}, Color::white());
    auto* box = train->AddComponent<BoxCollider>();
    // Three cars and two 0.3 gaps make 13.2. With the nose at 2.1 the box centre falls at -4.5, so
    // one collider covers the train from 2.1 back to -11.1, gaps included.
    float len = 3 * kCar + 0.6f;
    box->set_center({0, 0.95f, kCar / 2 - len / 2});
    box->set_size({1.3f, 1.3f, len});
    box->set_isTrigger(true);
    auto* t = train->AddComponent<Train>();
    t->startPos = start->transform();
    t->speed = 16;
    t->_audiosource = train->AddComponent<AudioSource>();
    t->whistle_Clip = AudioClips::Get("whistle");
}

void Hammer(Transform* lt, float x) {
    // A beam over the path with a mallet swinging across it, side to side.
    for (float z : {-1.8f, 1.8f})
        MeshPart("Pillar", lt, Mesh::Box({0.3f, 3.2f, 0.3f}), {x, 1.6f, z}, Color::Hex(0x795548));
    MeshPart("Beam", lt, Mesh::Box({0.35f, 0.3f, 3.9f}), {x, 3.3f, 0}, Color::Hex(0x6D4C41));
    GameObject* pivot = GameObject::Create("HammerPivot", lt);
    // The height decides when the mallet can hit. Hanging straight down, the head's box spans 0.4
    // to 1.1 and meets the chicken; at 70 degrees its centre is about 2.4 high and 2.3 to the
    // side, clear of the path.
    pivot->transform()->set_position({x, 3.2f, 0});
    pivot->transform()->set_localEulerAngles({-70, 0, 0});
    MeshPart("Handle", pivot->transform(), Mesh::Cylinder(0.06f, 2.2f, 8), {0, -1.1f, 0}, Color::Hex(0xBCAAA4));
    GameObject* head = GameObject::Create("HammerHead", pivot->transform());
    head->set_tag("Hammer");
    head->transform()->set_localPosition({0, -2.45f, 0});
    // Turned 90 degrees about x, the mallet's long axis lies along the swing, which is why the
    // collider has its 1.0 on z.
    MeshPart("Head", head->transform(), Mesh::Cylinder(0.35f, 1.0f, 14), {}, Color::Hex(0x607D8B), {90, 0, 0});
    auto* box = head->AddComponent<BoxCollider>();
    box->set_size({0.7f, 0.7f, 1.0f});
    box->set_isTrigger(true);
    // The tween starts from the -70 set above, so both angles must change together to keep the
    // swing even. One pass takes 1.1 s, there and back 2.2 s, and the easing slows it at both ends
    // like a pendulum.
    DOLocalRotate(pivot->transform(), {70, 0, 0}, 1.1f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

GameObject* BuildLayout(Transform* root, const LayoutDef& d) {
    GameObject* lvl = GameObject::Create(d.name, root);
    Transform* lt = lvl->transform();
    Flat("Grass", lt, {0, 0, 0}, {40, 2 * kWorldHalfZ}, kGrass, -100);
    // The running number names the lanes and spawners and also shifts the choice of car looks from
    // lane to lane.
    int n = 0;
    for (const LaneDef& lane : d.lanes) Lane(lt, lane, n++);
    if (d.train) Railway(lt, d.trainX);
    if (d.hammer) Hammer(lt, d.hammerX);
    // Where the lanes end: cars heading -z leave at P_1, those heading +z at P_2.
    Trigger("LaneEndMinus", lt, {0, 0.5f, -kRoadEnd - 1.5f}, {26, 1, 1}, "P_1");
    // One trigger 26 wide serves every lane of the layout. It starts at z = 11, one unit past the
    // spawn line of the oncoming lanes.
    Trigger("LaneEndPlus", lt, {0, 0.5f, kRoadEnd + 1.5f}, {26, 1, 1}, "P_2");
    // Trees and bushes along the verges.
    static const MeshPtr tree = PaintedMesh({{Mesh::Cylinder(0.12f, 0.6f, 8), {0, 0.3f, 0}, Color::Hex(0x6D4C41)},
                                             {Mesh::Sphere(0.5f, 10, 8), {0, 0.9f, 0}, Color::Hex(0x2E7D32)}});
    // The z values leave the strip around 0 free, where the chicken starts.
    for (float z : {-4.5f, -2.6f, 2.8f, 4.6f}) MeshPart("Tree", lt, tree, {kStartX - 0.4f, 0, z}, Color::white());
    // Layouts are built hidden, so their cars and triggers stay out of play until the controller
    // shows the chosen one.
    lvl->SetActive(false);
    return lvl;
}

// The goal: a coop with a flag; the trigger sits in front of its door.
GameObject* BuildGoal(Transform* root) {
    // The goal hangs under the root, not under a layout, so the three layouts share one.
    GameObject* goal = GameObject::Create("Goal", root);
    Transform* gt = goal->transform();
    Flat("Yard", gt, {kGoalX + 0.8f, 0.02f, 0}, {2.6f, 3.2f}, Color::Hex(0xFFE082), -98);
    MeshPart("Coop", gt, Mesh::Box({1.4f, 1.2f, 1.8f}), {kGoalX + 1.6f, 0.6f, 0}, Color::Hex(0xD84315));
    MeshPart("Roof", gt, Mesh::Box({1.6f, 0.15f, 2.0f}), {kGoalX + 1.6f, 1.3f, 0}, Color::Hex(0x5D4037), {0, 0, -10});
    MeshPart("Door", gt, Mesh::Box({0.02f, 0.6f, 0.5f}), {kGoalX + 0.89f, 0.35f, 0}, Color::Hex(0x3E2723));
    MeshPart("FlagPole", gt, Mesh::Cylinder(0.04f, 1.8f, 8), {kGoalX + 0.3f, 0.9f, 1.2f}, Color::Hex(0xECEFF1));
    MeshPart("Flag", gt, Mesh::Box({0.02f, 0.45f, 0.7f}), {kGoalX + 0.3f, 1.55f, 0.85f}, Color::Hex(0xFFEB3B));
    // It is 3 units deep along z but thin along x, so arrival is noticed at the yard's front and
    // not at the coop.
    BoxCollider* trig = Trigger("EndPoint", gt, {kGoalX, 0.5f, 0}, {0.4f, 1, 3}, "END_POINT");
    auto* end = trig->gameObject()->AddComponent<End>();
    const Color colors[][2] = {{Color::Hex(0xFF4081), Color::Hex(0xFFEB3B)}, {Color::Hex(0x40C4FF), Color::Hex(0x69F0AE)}};
    for (int i = 0; i < 2; ++i) {
        GameObject* fx = GameObject::Create(Str("Confetti", i), gt);
        fx->transform()->set_position({kGoalX + 0.2f, 1.5f, i == 0 ? -1.0f : 1.0f});
        ParticleSystem* ps = AddBurst(fx, BurstDef{.color = colors[i][0], .count = 40, .speed = 5, .size = 0.18f,
                                                    .lifetime = 1.4f, .radius = 0.3f, .order = 40, .playOnAwake = true});
        ps->main.startColor = MinMaxColor(colors[i][0], colors[i][1]);
        ps->main.gravityModifier = 0.8f;
        // The burst plays on awake, so it has to be hidden here; switching the object on at
        // arrival is what sets it off.
        fx->SetActive(false);
        end->confetti.emplace_back(fx);
    }
    return goal;
}

// The hold buttons at the bottom, the hint over them and the camera button.
void BuildControls(Transform* root, CrossChickenGameController* game) {
    Canvas* canvas = kit::MakeCanvas("CrossUi", 10, root);
    // The whole canvas is the gameplay object, so hiding it at an ending takes the hold buttons,
    // the hint and the camera button away together.
    game->gameplay = canvas->gameObject();
    Transform* ct = canvas->transform();
    auto hold = [&](const char* name, const char* label, float x, bool isLeft) {
        // The click action is empty because a click comes only on release; ButtonEvent works from
        // press and release instead.
        Button* b = kit::MakeButton(name, ct, Box{.pos = {x, 300}, .size = {270, 250}, .anchor = Anchor::Bottom()}, label,
                                    [] {}, isLeft ? Color::Hex(0x43A047) : Color::Hex(0x546E7A), 150);
        b->gameObject()->AddComponent<ButtonEvent>()->isLeft = isLeft;
    };
    hold("BackBtn", "▼", -300, false);
    // The walk button is the "left" one: MoveLeft sets the direction to 1, toward the goal along
    // +x.
    hold("WalkBtn", "▲", 300, true);
    kit::MakeText("HintTxt", ct, Box{.pos = {0, 300}, .size = {300, 200}, .anchor = Anchor::Bottom()},
                  "Hold ▲\nto walk", 46)
        ->set_raycastTarget(false);

    // The camera window has its own canvas, one order higher, so it lies over the controls and
    // stays when the gameplay canvas is hidden.
    Canvas* camCanvas = kit::MakeCanvas("CrossCameraUi", 11, root);
    Transform* cct = camCanvas->transform();
    game->_camFace = MakeLiveCameraWindow(cct, Box{.pos = {40, -280}, .size = {300, 400}, .anchor = Anchor::TopLeft(),
                                                   .pivot = {0, 1}});
    // The button keeps a Ref and tests it on each press, so a press after the controller is gone
    // does nothing.
    Ref<CrossChickenGameController> g(game);
    MakeCameraButton(ct, Box{.pos = {-110, -280}, .size = {150, 150}, .anchor = Anchor::TopRight()}, [g] {
        if (g) g->CameraChange();
    });
}

GameObject* BuildCrossRoad(Transform* parent) {
    GameObject* root = GameObject::Create("CrossChickenGameController", parent);
    Transform* rt = root->transform();
    auto* game = root->AddComponent<CrossChickenGameController>();

    GameObject* camGo = GameObject::Create("CrossCamera", rt);
    // Steep and narrow, so the whole walk fits the portrait screen above the buttons.
    const Vector3 eye{-17.4f, 23, 0};
    camGo->transform()->set_position(eye);
    // LookRotation takes a direction, hence the subtraction. Looking along +x from behind the
    // start makes the walk run up the screen, in line with the arrows on the buttons.
    camGo->transform()->set_rotation(Quaternion::LookRotation(Vector3{-2.0f, 0, 0} - eye));
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 34;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 80;
    // Matching the grass hides the edge where the ground ends.
    cam->backgroundColor = kGrass;
    game->cam = cam;

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({55, 30, 0});
    sun->AddComponent<Light>()->intensity = 0.95f;

    // The pool fills when it wakes, so its entries are set while it is still hidden.
    GameObject* poolGo = GameObject::Create("CarPool", rt);
    poolGo->SetActive(false);
    auto* pools = poolGo->AddComponent<ObjectsPooling>();
    // The pool keeps the address of each template, which holds because kCarTemplates is static.
    // Entries are tagged with the car's name.
    for (const Template& t : kCarTemplates) pools->_pool.push_back({.pool_Obj = &t, .pool_count = 1, .tag = t.name});
    poolGo->SetActive(true);

    // The position in lvls is the layout index, so this loop must keep the order of kLayouts.
    for (const LayoutDef& d : kLayouts) game->lvls.emplace_back(BuildLayout(rt, d));
    BuildGoal(rt);
    game->_chicken = BuildChicken(rt);
    BuildControls(rt, game);

    game->_audiosource = root->AddComponent<AudioSource>();
    game->_deathClip = AudioClips::Get("hit");
    game->_successClip = AudioClips::Get("cheer");
    game->_stepClip = AudioClips::Get("tap");
    GameObject* music = GameObject::Create("BgMusic", rt);
    // Hidden first, so that playOnAwake does not start the music before the clip and volume are
    // set; activating the object later is what starts it.
    music->SetActive(false);
    auto* src = music->AddComponent<AudioSource>();
    src->set_clip(AudioClips::Get("music_game"));
    src->set_loop(true);
    src->playOnAwake = true;
    src->set_volume(0.35f);
    game->_bgMusic = src;
    return root;
}

}  // namespace

// The last part of this path is the name by which the template is placed and must stay the same as
// callers use.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/CrossChickenGameController", BuildCrossRoad);
}

}  // namespace road_cross
