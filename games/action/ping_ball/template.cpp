// Ping-ball's template "PingBallGameController": three table sets, each with a hand, a cup, an aim marker and two views.
#include "games/action/ping_ball/ping_ball.h"
#include "games/action/ping_ball/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace ping_ball {
namespace {

// Metres: the hand near the origin throws along +z over a table whose top is at kTableY.
constexpr float kTableY = 0.76f;
// Along z the table runs from 0.2 to 2.94 with its middle at 1.57, so each cup_at.z must stay
// inside that span.
constexpr float kTableLength = 2.74f, kTableWidth = 1.52f, kTableNear = 0.2f;
constexpr float kBallRadius = 0.03f;
constexpr float kCupTop = 0.1f, kCupBottom = 0.072f, kCupHeight = 0.16f;  // a party cup, roomy for the ball
// 0.76 + 0.16 = 0.92. The cup's origin, the aim plane and the marker share this height, so a
// marker over the cup points exactly at its mouth.
constexpr float kRimY = kTableY + kCupHeight;
constexpr int kAimLayer = 9;  // the invisible plane the marker slides on
const Vector3 kHold{0.22f, 1.32f, -0.2f};  // a right hand, off the camera's line so the arc shows as a curve
const Vector3 kAimView{0, 2.05f, -1.05f};  // high enough that the table's depth reads
const Color kSkin = Color::Hex(0xE0AC69);

// The look and layout in which one set differs from another; everything else is built the same for
// all of them. The y of cup_at is not read, since BuildCup takes the height from kRimY.
struct EnvStyle {
    const char* name;
    Color table, floor, wall, cup;
    Vector3 cup_at;  // x and z on the table
    DragTutorialDirection tutorial;
};
// The order here is the order of play: the sets are pushed into the controller's env list in turn,
// and its static index counts through that list.
const EnvStyle kEnvs[] = {
    {"GameRoom", Color::Hex(0x1E7B4F), Color::Hex(0xB07A4F), Color::Hex(0x355C7D), Color::Hex(0xE53935), {0, 0, 2.35f},
     DragTutorialDirection::VERTICAL},
    {"Garden", Color::Hex(0x1F5FAF), Color::Hex(0x6AB04C), Color::Hex(0x87CEEB), Color::Hex(0xFF7043), {-0.35f, 0, 2.1f},
     DragTutorialDirection::HORIZONTAL},
    {"NightParty", Color::Hex(0x7E3FA0), Color::Hex(0x3B2F4A), Color::Hex(0x1B1B3A), Color::Hex(0xFFD54F), {0.38f, 0, 2.6f},
     DragTutorialDirection::HORIZONTAL},
};

std::shared_ptr<PhysicMaterial> Bouncy(const char* name, float b) {
    return std::make_shared<PhysicMaterial>(PhysicMaterial{.name = name, .bounciness = b});
}

// Makes an unseen collider box. The tag tells the surfaces apart on contact: "P_1" marks the
// losing ones, "P_2" the inside of the cup, and "Untagged" the plain solids. Triggers get no
// bounce material because they report a contact without pushing back.
BoxCollider* Box3(const std::string& name, Transform* parent, Vector3 pos, Vector3 size, const std::string& tag,
                  bool trigger) {
    GameObject* go = GameObject::Create(name, parent);
    go->set_tag(tag);
    go->transform()->set_localPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(trigger);
    if (!trigger) box->set_sharedMaterial(Bouncy(name.c_str(), 0.8f));
    return box;
}

// The sortingOrder values layer the scene from back to front: floor -100, wall -99, legs -70,
// table top -60, lines -59, net -55, and the ball's shadow at -50. A new part needs a value that
// fits into this sequence.
void BuildRoom(Transform* et, const EnvStyle& s) {
    MeshPart("Floor", et, Mesh::Box({8, 0.1f, 10}), {0, -0.05f, 2}, s.floor)->sortingOrder = -100;
    MeshPart("Wall", et, Mesh::Box({8, 5, 0.1f}), {0, 2.5f, 5.5f}, s.wall)->sortingOrder = -99;
    // Anything that lands outside the cup ends the throw: the floor and the table top.
    Box3("FloorSurface", et, {0, 0.02f, 2}, {8, 0.04f, 10}, "P_1", true);
    // Its top is at y 0, and the trigger above fills 0 to 0.04. The pair is needed because the
    // trigger reports the landing while this box makes the ball bounce.
    Box3("FloorSolid", et, {0, -0.05f, 2}, {8, 0.1f, 10}, "Untagged", false);

    GameObject* table = GameObject::Create("Table", et);
    Transform* tt = table->transform();
    // The table's origin sits on the playing surface, so child heights count from there: the top
    // slab is centred at -0.02 and the legs reach down by kTableY to the floor.
    tt->set_localPosition({0, kTableY, kTableNear + kTableLength / 2});
    MeshPart("Top", tt, Mesh::Box({kTableWidth, 0.04f, kTableLength}), {0, -0.02f, 0}, s.table)->sortingOrder = -60;
    // The strip is centred 1 mm up and 2 mm thick, so its upper face stands clear of the table top
    // instead of sharing its plane.
    MeshPart("EdgeLine", tt, Mesh::Box({0.02f, 0.002f, kTableLength}), {0, 0.001f, 0}, Color::white())->sortingOrder = -59;
    for (float x : {-kTableWidth / 2 + 0.01f, kTableWidth / 2 - 0.01f})
        MeshPart("SideLine", tt, Mesh::Box({0.02f, 0.002f, kTableLength}), {x, 0.001f, 0}, Color::white())->sortingOrder = -59;
    // The net gets no Box3, unlike the table top, so it adds no collider here for a throw to be
    // stopped by.
    MeshPart("Net", tt, Mesh::Box({kTableWidth + 0.1f, 0.15f, 0.01f}), {0, 0.075f, 0}, Color::white().WithAlpha(0.7f))
        ->sortingOrder = -55;
    for (float x : {-0.65f, 0.65f})
        for (float z : {-1.2f, 1.2f})
            MeshPart("Leg", tt, Mesh::Box({0.06f, kTableY, 0.06f}), {x, -kTableY / 2, z}, Color::Hex(0x37474F))->sortingOrder =
                -70;
    Box3("TableSolid", tt, {0, -0.02f, 0}, {kTableWidth, 0.04f, kTableLength}, "Untagged", false);
    // This trigger reaches 8 mm above the solid top. A ball of 3 cm radius that touches the solid
    // is already inside it, so no bounce can go unreported.
    Box3("TableSurface", tt, {0, 0.004f, 0}, {kTableWidth, 0.008f, kTableLength}, "P_1", true);
}

// The cup: an open tapered wall, a bottom, colliders round the wall and the win trigger inside.
GameObject* BuildCup(Transform* et, const EnvStyle& s) {
    GameObject* cup = GameObject::Create("Cup", et);
    // The origin is the rim centre and the parts hang below it, which puts the bottom at 0.92 -
    // 0.16 = 0.76, right on the table. The close-up view looks at this origin too, so moving it
    // would shift the aim and the camera along with the cup.
    cup->transform()->set_localPosition({s.cup_at.x, kRimY, s.cup_at.z});
    Transform* ct = cup->transform();
    MeshRenderer* wall = MeshPart("CupWall", ct, OpenTube(kCupTop, kCupBottom, kCupHeight, 24), {}, s.cup);
    // The top is open, so the inner side of the wall is in view as well.
    wall->twoSided = true;
    MeshPart("CupRim", ct, Mesh::Torus(kCupTop, 0.006f, 24, 6), {}, Color::white());
    MeshPart("CupBottom", ct, Mesh::Cylinder(kCupBottom, 0.01f, 24), {0, -kCupHeight + 0.005f, 0}, s.cup * 0.8f);
    // Twelve flat boxes, 30 degrees apart, stand in for the round wall, which leaves the middle
    // hollow for the ball; one solid collider would close the mouth.
    constexpr int kPieces = 12;
    for (int i = 0; i < kPieces; ++i) {
        float a = 2 * Mathf::PI * i / kPieces;
        // The wall tapers but the boxes stand upright, so they use the mean radius, (0.1 + 0.072)
        // / 2 = 0.086.
        float r = (kCupTop + kCupBottom) / 2;
        GameObject* piece = GameObject::Create("CupSide", ct);
        piece->transform()->set_localPosition({std::cos(a) * r, -kCupHeight / 2, std::sin(a) * r});
        // Turns the piece's local z outward, so the 6 mm side of the box is the wall's thickness
        // and its x runs along the ring.
        piece->transform()->set_localRotation(Quaternion::LookRotation({std::cos(a), 0, std::sin(a)}));
        auto* box = piece->AddComponent<BoxCollider>();
        // One twelfth of the ring is about 0.045 long; the extra 0.01 makes neighbours overlap, so
        // no gap opens between them.
        box->set_size({2 * Mathf::PI * r / kPieces + 0.01f, kCupHeight, 0.006f});
        box->set_sharedMaterial(Bouncy("Cup", 0.3f));
    }
    Box3("CupFloor", ct, {0, -kCupHeight + 0.005f, 0}, {0.13f, 0.01f, 0.13f}, "Untagged", false);
    // Tall enough that a ball dropping in fast cannot pass it between two physics steps.
    Box3("CupTrigger", ct, {0, -kCupHeight + 0.065f, 0}, {0.12f, 0.11f, 0.12f}, "P_2", true);
    return cup;
}

// The hand's throw: a dip back, a flick forward and up with the ball let go at the top.
AnimatorControllerPtr HandController() {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    // The first and last keys are equal, so the loop closes without a jump.
    idle->loop = true;
    idle->length = 1.6f;
    idle->tracks = {AnimationTrack::Position("Palm", {{0, {0, 0, 0}}, {0.8f, {0, 0.015f, 0}}, {1.6f, {0, 0, 0}}})};
    auto th = std::make_shared<AnimationClip>();
    th->name = "Throw";
    th->length = 0.6f;
    th->tracks = {
        AnimationTrack::Position("Palm", {{0, {0, 0, 0}}, {0.12f, {0, -0.05f, -0.08f}}, {0.25f, {0, 0.06f, 0.08f}},
                                          {0.6f, {0, 0, 0}}}),
        AnimationTrack::Euler("Palm", {{0, {0, 0, 0}}, {0.12f, {25, 0, 0}}, {0.25f, {-35, 0, 0}}, {0.6f, {0, 0, 0}}}),
    };
    // The event falls on the 0.25 s key, where the palm is highest and furthest forward. Moving
    // that key means moving this time too. The name must match HandAnimationEvent::Shoot.
    th->events = {AnimationEvent{.time = 0.25f, .functionName = "Shoot"}};
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = "Hand";
    ctrl->states = {AnimatorState{.name = "Idle", .clip = idle}, AnimatorState{.name = "Throw", .clip = th}};
    ctrl->defaultState = "Idle";
    // This "Shoot" is the trigger that starts the throw; the event of the same name comes 0.25 s
    // into the clip and lets the ball go.
    ctrl->parameters = {AnimatorParameter{.name = "Shoot", .type = AnimatorControllerParameterType::Trigger}};
    // The single transition leads from Idle to Throw with none back, so setting the trigger again
    // does not replay the throw.
    ctrl->transitions = {AnimatorTransition{.from = "Idle", .to = "Throw", .conditions = {{"Shoot", AnimatorConditionMode::If}}}};
    return ctrl;
}

// The hand seen from behind: forearm, palm and fingers cupped under the ball.
GameObject* BuildHand(Transform* et, Env* e) {
    GameObject* hand = GameObject::Create("Hand", et);
    hand->transform()->set_localPosition(kHold);
    // The palm is a child of its own because the clips write its local position. Keyed on the hand
    // itself, they would overwrite kHold and pull it to the origin.
    GameObject* palm = GameObject::Create("Palm", hand->transform());
    Transform* pt = palm->transform();
    MeshPart("Forearm", pt, Mesh::Capsule(0.035f, 0.32f, 12), {0.02f, -0.125f, -0.2f}, kSkin, {60, 0, 0});
    // The pad's upper face is at -0.0325, just under the ball's lowest point at -0.03, so the ball
    // seems to lie on it without sinking in.
    MeshPart("PalmPad", pt, Mesh::Box({0.09f, 0.025f, 0.1f}), {0, -kBallRadius - 0.015f, -0.02f}, kSkin);
    for (int i = 0; i < 4; ++i)
        MeshPart("Finger", pt, Mesh::Capsule(0.01f, 0.075f, 8), {-0.033f + i * 0.022f, -0.01f, 0.045f}, kSkin, {60, 0, 0});
    MeshPart("Thumb", pt, Mesh::Capsule(0.011f, 0.06f, 8), {-0.055f, -0.012f, -0.005f}, kSkin, {0, 0, -60});
    // Left at the palm's origin, so a ball parented here follows the dip and the flick until it is
    // released.
    GameObject* spawn = GameObject::Create("BallSpawn", pt);
    e->ballSpawn = spawn->transform();
    auto* anim = hand->AddComponent<Animator>();
    anim->runtimeAnimatorController = HandController();
    e->hand_anim = anim;
    // Sits on the same object as the Animator, whose clip event calls Shoot by name.
    hand->AddComponent<HandAnimationEvent>()->env = e;
    return hand;
}

// The ball, made when an environment shows: a white ball with its arc and its contact tick.
GameObject* BuildBall(Transform* parent) {
    GameObject* ball = GameObject::Create("Ball", parent);
    ball->AddComponent<MeshFilter>()->sharedMesh = Mesh::Sphere(kBallRadius, 16, 12);
    auto* mr = ball->AddComponent<MeshRenderer>();
    auto mat = Material::Create("Standard");
    mat->set_color(Color::Hex(0xFFF3E0));
    mr->set_sharedMaterial(mat);
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->set_radius(kBallRadius);
    sphere->set_sharedMaterial(Bouncy("Ball", 0.75f));
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->set_mass(0.05f);
    // Kinematic while in the hand, so gravity does not pull the ball off the palm before the
    // launch.
    rb->set_isKinematic(true);
    // The cup's side boxes are 6 mm thick, which a ball at 6 m/s crosses in a millisecond;
    // continuous detection keeps it from skipping them between two steps.
    rb->set_collisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    auto* td = ball->AddComponent<TrajectoryDrawer>();
    // The ball is its own launch point, so the arc starts wherever the hand holds it.
    td->launchPoint = ball->transform();
    // Metres above the launch point. From a hold at about 1.32 the ball peaks near 2.22, far above
    // the rim at 0.92, so it comes down into the cup from above.
    td->height = 0.9f;
    td->steps = 30;
    GameObject* arc = GameObject::Create("Arc", ball->transform());
    auto* line = arc->AddComponent<LineRenderer>();
    // The line is a child of the ball, yet its points are places in the room; in local space the
    // whole arc would shift along with the hand.
    line->useWorldSpace = true;
    line->startWidth = 0.014f;
    line->endWidth = 0.02f;
    line->startColor = Color::white().WithAlpha(0.9f);
    line->endColor = Color::Hex(0xFFEB3B).WithAlpha(0.9f);
    line->sortingOrder = 50;
    line->set_enabled(false);
    td->lr = line;
    auto* src = ball->AddComponent<AudioSource>();
    src->set_clip(AudioClips::Get("tap"));
    td->audiosource = src;
    td->throwClip = AudioClips::Get("swoosh");
    return ball;
}

// The aim marker on the plane at rim height, starting short of the cup.
DragTheGameObject* BuildMarker(Transform* et, const EnvStyle& s, Camera* cam, GameObject* hint) {
    GameObject* plane = GameObject::Create("AimPlane", et);
    plane->set_layer(kAimLayer);
    plane->transform()->set_localPosition({0, kRimY, 2});
    auto* box = plane->AddComponent<BoxCollider>();
    // Reaches from -3 to 3 in x and from -2 to 6 in z, wider than the clamp bounds below, so a
    // finger somewhat outside them still hits the plane and the marker can slide along the edge.
    box->set_size({6, 0.002f, 8});
    // A trigger, so the ball falls through the plane on its way into the cup instead of bouncing
    // off it at rim height.
    box->set_isTrigger(true);

    GameObject* carrier = GameObject::Create("AimMarker", et);
    // For the Garden set this gives x -0.35 * 0.3 = -0.105 and z 1.0 against the cup's 2.1, so the
    // marker leans toward the cup but a release without a drag falls short.
    carrier->transform()->set_localPosition({s.cup_at.x * 0.3f, kRimY, 1.0f});
    MeshPart("Ring", carrier->transform(), Mesh::Torus(0.07f, 0.008f, 24, 6), {}, Color::Hex(0xFF1744));
    MeshPart("Dot", carrier->transform(), Mesh::Cylinder(0.015f, 0.004f, 12), {}, Color::Hex(0xFF1744));
    GameObject* aim = GameObject::Create("AimPoint", carrier->transform());
    auto* drag = carrier->AddComponent<DragTheGameObject>();
    drag->child_transform = aim->transform();
    drag->cam = cam;
    // The mask holds just the aim plane's layer, so the ray passes the table, the cup and the hand
    // and the marker stays at one height.
    drag->raycastMask = 1 << kAimLayer;
    drag->clamp = true;
    // The y range of 0 to 2 holds the rim height of 0.92, so clamping limits the marker sideways
    // and in depth without lifting or lowering it.
    drag->minBounds = {-1.2f, 0, 0.3f};
    drag->maxBounds = {1.2f, 2, 3.6f};
    drag->_dragTutorial = s.tutorial;
    drag->tutorial_hand = hint;
    return drag;
}

VirtualCamera* View(const std::string& name, Transform* parent, Vector3 pos, Transform* lookAt, float fov) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    auto* v = go->AddComponent<VirtualCamera>();
    v->lookAt = lookAt;
    v->fieldOfView = fov;
    return v;
}

// Builds one complete set under its own root. The controller's brain and in_game_cam must exist
// already, since both are handed on here. The hint is a single object shared by all sets.
GameObject* BuildEnv(Transform* root, const EnvStyle& s, PingBallGameController* game, GameObject* hint) {
    GameObject* envGo = GameObject::Create(s.name, root);
    Transform* et = envGo->transform();
    auto* e = envGo->AddComponent<Env>();
    e->IdragTheTutorail = s.tutorial;
    e->_cBrain = game->brain;
    BuildRoom(et, s);
    GameObject* cup = BuildCup(et, s);
    BuildHand(et, e);
    e->_dragGameObject = BuildMarker(et, s, game->in_game_cam.get(), hint);

    GameObject* shadow = GameObject::Create("BallShadow", et);
    // FollowerBall keeps the height given here. At 3 mm above the table the disc clears the
    // painted lines, whose upper face is at 2 mm.
    shadow->transform()->set_localPosition({kHold.x, kTableY + 0.003f, kHold.z});
    MeshPart("Shadow", shadow->transform(), Mesh::Cylinder(kBallRadius * 1.1f, 0.001f, 16), {}, Color::black().WithAlpha(0.35f))
        ->sortingOrder = -50;
    e->_follower = shadow->AddComponent<FollowerBall>();

    GameObject* look = GameObject::Create("AimLook", et);
    look->transform()->set_localPosition({0, 1.02f, 1.4f});
    // From behind the thrower, over the table.
    e->vCam1 = View("AimView", et, kAimView, look->transform(), 55)->gameObject();
    // Up close, to the right of the cup and in front of it: for the first set that is x 0.42, y
    // 1.30, z 1.85, looking at the middle of the rim.
    e->vCam2 = View("CupView", et, {s.cup_at.x + 0.42f, kRimY + 0.38f, s.cup_at.z - 0.5f}, cup->transform(), 45)->gameObject();
    // A set starts with the aiming view alone; a ball in the cup switches this one on and vCam1
    // off.
    e->vCam2->SetActive(false);
    // Kept as a recipe rather than an object, so a fresh ball can be made under the spawn point
    // when the set is shown.
    e->_ballPrefab = Template{"PingBall", BuildBall};

    // The light belongs to the set, so it goes dark with it and the three suns do not add up.
    GameObject* sun = GameObject::Create("Sun", et);
    sun->transform()->set_eulerAngles({55, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.95f;
    // Every set is built up front and left off; the controller then turns on the one that index
    // names.
    envGo->SetActive(false);
    return envGo;
}

// The order matters: camera and brain first, then the hint, then the sets, because BuildEnv passes
// all three on to its parts.
GameObject* BuildPingBall(Transform* parent) {
    GameObject* root = GameObject::Create("PingBall", parent);
    auto* game = root->AddComponent<PingBallGameController>();

    GameObject* camGo = GameObject::Create("InGameCamera", root->transform());
    // Starts at the aiming view's place, with the same field of view of 55, so the first picture
    // already matches that view closely.
    camGo->transform()->set_position(kAimView);
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 55;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 30;
    cam->backgroundColor = Color::Hex(0x263238);
    game->in_game_cam = cam;
    game->brain = camGo->AddComponent<CameraBrain>();

    Canvas* canvas = kit::MakeCanvas("PingBallUi", 10, root->transform());
    game->_canvas = canvas;
    Image* hint = kit::MakeImage("DragHint", canvas->transform(), Box{.pos = {0, -260}, .size = {760, 150}, .anchor = Anchor::Top()},
                                 "panel", Color::black().WithAlpha(0.45f));
    // The hint and its parts ignore raycasts, so a press that begins on them still counts as a
    // press on the table.
    hint->set_raycastTarget(false);
    Image* finger = kit::MakeImage("Finger", hint->transform(), Box{.pos = {-290, 0}, .size = {110, 110}}, "emoji:👆");
    finger->set_raycastTarget(false);
    finger->set_preserveAspect(true);
    kit::MakeText("HintTxt", hint->transform(), Box{.pos = {60, 0}, .size = {560, 130}}, "Drag to aim, let go to throw", 46,
                  Color::white())
        ->set_raycastTarget(false);
    Image* fade = kit::MakeImage("FadeScreen", canvas->transform(), kit::Full(), "square", Color::Hex(0x101820));
    // The cover fills the screen, so it must let presses through while it fades.
    fade->set_raycastTarget(false);
    fade->gameObject()->AddComponent<FadeCover>();
    // FadeCover works from OnEnable, so the cover stays off until the controller shows it and
    // thereby starts the fade.
    fade->gameObject()->SetActive(false);
    game->fadeScreen = fade->gameObject();

    for (const EnvStyle& s : kEnvs) game->env.push_back(BuildEnv(root->transform(), s, game, hint->gameObject()));
    return root;
}

}  // namespace

// The key is the path under which the shell looks the game up, so renaming it here alone would
// leave the game unfound.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/PingBallGameController", BuildPingBall); }

}  // namespace ping_ball
