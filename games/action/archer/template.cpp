// The archer template "ArcherGameController": the bow with its drawn arrow, a follow camera on the arrow, and
// three layouts of a field where a person with an apple on the head sways, hops or walks behind a passer-by.
#include <cmath>

#include "games/action/archer/archer.h"
#include "games/action/archer/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace archer {
namespace {

// The arrow starts at the origin at apple height and flies along +z.
constexpr float kAim = 1.95f;   // the arrow's height and the apple's centre on a standing person
// Used for the fruit's mesh, its collider and its height on the head. Changing it moves the
// apple's centre away from kAim, which is a separate number.
constexpr float kApple = 0.17f; // the apple's radius
// Shared by the camera's starting place and the follow camera, so the view does not jump when
// following begins.
const Vector3 kCamOffset{0.3f, 0.42f, -2.2f};

const Color kSkin = Color::Hex(0xE0AC69);
const Color kGrass = Color::Hex(0x9CCC65);

// ---- figures ----

struct Person {
    GameObject* root;
    Animator* anim;
};

// A figure facing the archer (-z): legs, shirt, arms, head and hair; with an apple on its head, a trigger each.
Person BuildPerson(Transform* parent, const std::string& name, float z, float scale, Color shirt, bool apple,
                   std::shared_ptr<AnimationClip> move) {
    GameObject* root = GameObject::Create(name, parent);
    // The arrow decides between losing and winning by this tag and the apple's, so both must match
    // the strings in OnTriggerEnter.
    root->set_tag("Target");
    // The clip's keys hold a full position and replace this one once it plays, so the same z has
    // to be given here and to Sway.
    root->transform()->set_localPosition({0, 0, z});
    root->transform()->set_localScale({scale, scale, scale});
    // Built on the first call and shared by later figures. The shirt is a separate part because
    // its colour differs from person to person.
    static const MeshPtr figure = [] {
        MeshPtr leg = Mesh::Capsule(0.09f, 0.85f, 10);
        MeshPtr arm = Mesh::Capsule(0.07f, 0.7f, 10);
        return PaintedMesh({{leg, {-0.12f, 0.45f, 0}, Color::Hex(0x37474F)},
                            {leg, {0.12f, 0.45f, 0}, Color::Hex(0x37474F)},
                            {Mesh::Box({0.2f, 0.08f, 0.3f}), {-0.12f, 0.04f, -0.05f}, Color::Hex(0x3E2723)},
                            {Mesh::Box({0.2f, 0.08f, 0.3f}), {0.12f, 0.04f, -0.05f}, Color::Hex(0x3E2723)},
                            {arm, {-0.33f, 1.2f, 0}, kSkin, {0, 0, -12}},
                            {arm, {0.33f, 1.2f, 0}, kSkin, {0, 0, 12}},
                            {Mesh::Sphere(0.17f, 14, 10), {0, 1.62f, 0}, kSkin},
                            {Mesh::Sphere(0.175f, 14, 10), {0, 1.67f, 0.03f}, Color::Hex(0x4E342E), {}, {1, 0.8f, 1}},
                            {Mesh::Sphere(0.025f, 6, 4), {-0.06f, 1.64f, -0.16f}, Color::Hex(0x212121)},
                            {Mesh::Sphere(0.025f, 6, 4), {0.06f, 1.64f, -0.16f}, Color::Hex(0x212121)}});
    }();
    MeshPart("Figure", root->transform(), figure, {}, Color::white());
    MeshPart("Shirt", root->transform(), Mesh::Capsule(0.24f, 0.75f, 14), {0, 1.2f, 0}, shirt, {}, {1, 1, 0.7f});
    auto* cap = root->AddComponent<CapsuleCollider>();
    // Reaches from the ground to 1.8, while the arrow's box flies between 1.91 and 1.99. A
    // standing person of scale 1 is therefore passed over, but a hop can lift the body into the
    // line, and at scale 1.25 the top is at 2.25.
    cap->set_center({0, 0.9f, 0});
    cap->set_radius(0.28f);
    cap->set_height(1.8f);
    cap->set_isTrigger(true);
    auto* rb = root->AddComponent<Rigidbody>();
    // Kinematic, so the animation moves the figure and gravity does not.
    rb->set_isKinematic(true);
    auto* anim = root->AddComponent<Animator>();
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = name;
    // A single state named after its clip, which is the name to give when calling Play, as in
    // "Walk".
    ctrl->states = {AnimatorState{.name = move->name, .clip = move}};
    anim->runtimeAnimatorController = ctrl;
    auto* person = root->AddComponent<TargetController>();
    person->rb = rb;
    person->target_anim = anim;
    person->target_type = TargetType::TARGET;

    if (apple) {
        // A child of the person, so it rides along with the walk. Its own body lets a hit knock it
        // off without moving the person.
        GameObject* a = GameObject::Create("Apple", root->transform());
        a->set_tag("Apple");
        // The apple's lower edge rests at 1.78, so its centre is at 1.78 + 0.17 = 1.95, the
        // arrow's height.
        a->transform()->set_localPosition({0, 1.78f + kApple, 0});
        static const MeshPtr fruit = PaintedMesh({{Mesh::Sphere(kApple, 16, 12), {}, Color::Hex(0xE53935)},
                                                  {Mesh::Cylinder(0.015f, 0.08f, 6), {0, kApple + 0.03f, 0}, Color::Hex(0x5D4037)},
                                                  {Mesh::Sphere(0.05f, 8, 6), {0.05f, kApple + 0.05f, 0}, Color::Hex(0x43A047),
                                                   {}, {1.4f, 0.4f, 0.8f}}});
        MeshPart("Fruit", a->transform(), fruit, {}, Color::white());
        auto* sphere = a->AddComponent<SphereCollider>();
        sphere->set_radius(kApple);
        sphere->set_isTrigger(true);
        auto* arb = a->AddComponent<Rigidbody>();
        // The knock's impulse is divided by this mass. With a fixed step of 0.02 s the upward part
        // is 1 * 40 * 0.02 = 0.8, which gives 2 units a second.
        arb->set_mass(0.4f);
        arb->set_isKinematic(true);
        auto* fruitTarget = a->AddComponent<TargetController>();
        fruitTarget->rb = arb;
        fruitTarget->target_type = TargetType::APPLE;
    }
    return {root, anim};
}

// A side-to-side walk between -reach and +reach over period seconds, with hops of height at the quarter points.
std::shared_ptr<AnimationClip> Sway(const std::string& name, float z, float reach, float period, float hop = 0,
                                    bool reverse = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->loop = true;
    clip->length = period;
    std::vector<std::pair<float, Vector3>> keys;
    constexpr int kSteps = 16;
    // Seventeen keys, both ends included. The last repeats the place of the first, so the loop
    // closes without a jump.
    for (int i = 0; i <= kSteps; ++i) {
        float u = (float)i / kSteps;
        // The walk starts at -reach, crosses the middle at a quarter of the period and turns at
        // +reach halfway. Reverse swaps the sides, so two figures can move against each other.
        float x = reach * -std::cos(2 * Mathf::PI * u) * (reverse ? -1.f : 1.f);
        // Two hops a cycle, each a quarter long.
        float h = 0;
        // Runs from 0 to 1 twice a cycle, and the hop fills the first half of each run. With a hop
        // of 0.45 and a reach of 0.8, key 2 has u = 0.125 and q = 0.25, giving the full height of
        // 0.45 at x = -0.57; by key 4 the figure is down again at x = 0.
        float q = std::fmod(u * 2, 1.f);
        if (hop > 0 && q < 0.5f) h = hop * std::sin(q * 2 * Mathf::PI);
        keys.push_back({u * period, {x, h, z}});
    }
    clip->tracks = {AnimationTrack::Position("", keys)};
    return clip;
}

// ---- the field ----

void Field(Transform* lt, Color wall) {
    // Fine planes, so no big triangle reaches behind the camera.
    static const MeshPtr ground = Mesh::Plane(10, 12);
    MeshPart("Ground", lt, ground, {0, 0, 30}, kGrass, {}, {8, 1, 9})->sortingOrder = -100;
    // What the knocked apple and the spent arrow land on.
    GameObject* floor = GameObject::Create("Floor", lt);
    // Half the box's height below zero, so its top lies at ground level. In depth it runs from -15
    // to 75, well beyond the 30 units an arrow covers in 3 s.
    floor->transform()->set_localPosition({0, -0.5f, 30});
    floor->AddComponent<BoxCollider>()->set_size({80, 1, 90});
    // Raised by 0.01 and sorted just above the ground, because two surfaces at the same height
    // would flicker.
    MeshPart("Lane", lt, ground, {0, 0.01f, 7.5f}, Color::Hex(0xD7CCC8), {}, {0.4f, 1, 2.1f})->sortingOrder = -99;
    // A low fence behind the target, under the arrow's line; the hills stand past where a missed arrow stops.
    MeshPart("Fence", lt, Mesh::Box({12, 1.1f, 0.2f}), {0, 0.55f, 17}, wall)->sortingOrder = -50;
    // Eleven posts from -5.5 to 5.5. The limit of 6 leaves room for the rounding that builds up in
    // repeated additions of 1.1, so the last post is not lost.
    for (float x = -5.5f; x < 6; x += 1.1f)
        MeshPart("Post", lt, Mesh::Box({0.16f, 1.4f, 0.25f}), {x, 0.7f, 16.9f}, Color::Hex(0x5D4037))->sortingOrder = -49;
    static const MeshPtr hill = Mesh::Sphere(1, 16, 10);
    // The near side is at 55 - 8 = 47 and the top at -4 + 11 = 7. Much of the sphere is sunk in
    // the ground, so only a rounded crest shows.
    MeshPart("Hill", lt, hill, {-12, -4, 55}, Color::Hex(0x7CB342), {}, {22, 11, 8})->sortingOrder = -110;
    MeshPart("Hill", lt, hill, {14, -5, 60}, Color::Hex(0x689F38), {}, {26, 12, 8})->sortingOrder = -111;
    // The cylinders are turned onto their sides. The inner one is 0.02 longer, so its darker ends
    // stand 0.01 out of the bale instead of sharing a surface with it.
    static const MeshPtr bale = PaintedMesh({{Mesh::Cylinder(0.7f, 1.4f, 16), {}, Color::Hex(0xFBC02D), {0, 0, 90}},
                                             {Mesh::Cylinder(0.45f, 1.42f, 14), {}, Color::Hex(0xF9A825), {0, 0, 90}}});
    // The height equals the bale's radius, so it rests on the ground.
    for (float x : {-3.3f, 3.3f}) MeshPart("HayBale", lt, bale, {x, 0.7f, 14.5f}, Color::white());
    static const MeshPtr tree = PaintedMesh({{Mesh::Cylinder(0.2f, 2.2f, 8), {0, 1.1f, 0}, Color::Hex(0x6D4C41)},
                                             {Mesh::Sphere(1.3f, 12, 8), {0, 2.8f, 0}, Color::Hex(0x388E3C)},
                                             {Mesh::Sphere(0.9f, 10, 8), {0.5f, 3.6f, 0.2f}, Color::Hex(0x43A047)}});
    for (Vector3 at : {Vector3{-7, 0, 13}, Vector3{7.5f, 0, 15}, Vector3{-9, 0, 22}, Vector3{9, 0, 23}})
        MeshPart("Tree", lt, tree, at, Color::white());
}

// What sets one layout apart from another: the colours, how far away the person stands, the
// figures for the walk and whether someone crosses in front.
struct LayoutDef {
    const char* name;
    Color wall, shirt;
    float z, reach, period, hop;
    bool passerBy;
};
// The stored number picks a row by its position, so reordering rows changes which layout a saved
// game opens. A new row also lengthens the cycle, as the size of lvls is passed on when a win
// advances the number.
const LayoutDef kLayouts[] = {
    {"Orchard", Color::Hex(0xA1887F), Color::Hex(0x1E88E5), 12, 1.3f, 2.6f, 0, false},
    {"PasserBy", Color::Hex(0x8D6E63), Color::Hex(0x8E24AA), 13, 1.0f, 2.2f, 0, true},
    {"Hopper", Color::Hex(0x795548), Color::Hex(0xF4511E), 12, 0.8f, 3.0f, 0.45f, false},
};

GameObject* BuildLayout(Transform* root, const LayoutDef& d) {
    GameObject* lvl = GameObject::Create(d.name, root);
    Transform* lt = lvl->transform();
    Field(lt, d.wall);
    auto* lvls = lvl->AddComponent<ArcherLvls>();
    // The arrow's box starts with its front at 0.95 and the apple's near side is at 11.83 when z
    // is 12, so the flight takes about 1.1 s. The player has to lead the walk by that much: over
    // 40 percent of a 2.6 s period.
    Person p = BuildPerson(lt, "Person", d.z, 1, d.shirt, true, Sway("Sway", d.z, d.reach, d.period, d.hop));
    // Handed to the layout's component, which gives the figures slightly different speeds in its
    // Start.
    lvls->target_anim.emplace_back(p.anim);
    if (d.passerBy) {
        // Taller than the apple's line, walking the other way in front: a shot through him is lost.
        Person big = BuildPerson(lt, "PasserBy", 8.5f, 1.25f, Color::Hex(0x43A047), false,
                                 Sway("Walk", 8.5f, 1.8f, 1.7f, 0, true));
        lvls->target_anim.emplace_back(big.anim);
    }
    // Built hidden; the controller's Start shows the one whose number is stored.
    lvl->SetActive(false);
    return lvl;
}

// ---- bow and arrow ----

BowString* BuildBow(Transform* root) {
    GameObject* bow = GameObject::Create("Bow", root);
    Transform* bt = bow->transform();
    // At the arrow's height and a little in front of its origin, so the shaft passes through the
    // grip.
    bt->set_position({0, kAim, 0.8f});
    bt->set_localScale({0.8f, 0.8f, 0.8f});
    bt->set_localEulerAngles({0, 0, 28});  // canted, so the upper limb leaves the line of the shot clear
    const Color wood = Color::Hex(0x6D4C41);
    MeshPart("Grip", bt, Mesh::Box({0.07f, 0.22f, 0.07f}), {0, 0, 0}, Color::Hex(0x3E2723));
    // Tilted by 30 degrees, the limb ends near y 0.7 and z -0.29, which is where BowTop is placed.
    // Changing its length or angle means moving the string's ends as well.
    MeshPart("UpperLimb", bt, Mesh::Cylinder(0.03f, 0.75f, 8), {0, 0.38f, -0.1f}, wood, {-30, 0, 0});
    MeshPart("LowerLimb", bt, Mesh::Cylinder(0.03f, 0.75f, 8), {0, -0.38f, -0.1f}, wood, {30, 0, 0});
    GameObject* top = GameObject::Create("BowTop", bt);
    top->transform()->set_localPosition({0, 0.7f, -0.28f});
    GameObject* bottom = GameObject::Create("BowBottom", bt);
    bottom->transform()->set_localPosition({0, -0.7f, -0.28f});
    GameObject* stringGo = GameObject::Create("String", bt);
    auto* line = stringGo->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.012f;
    line->startColor = line->endColor = Color::Hex(0xECEFF1);
    line->sortingOrder = 5;
    // The nock is left empty here, since the arrow does not exist yet; BuildArrow fills it in.
    auto* s = stringGo->AddComponent<BowString>();
    s->line = line;
    s->top = top->transform();
    s->bottom = bottom->transform();
    return s;
}

Transform* BuildArrow(Transform* root, ArcherGameController* game, BowString* bowString) {
    GameObject* arrow = GameObject::Create("Arrow", root);
    arrow->transform()->set_position({0, kAim, 0});
    auto* rb = arrow->AddComponent<Rigidbody>();
    rb->set_mass(0.3f);
    // ArrowController sets the position itself during the flight, so gravity must stay off until
    // the knock after an apple hit.
    rb->set_isKinematic(true);
    auto* box = arrow->AddComponent<BoxCollider>();
    // Covers depths 0.65 to 0.95, around the arrowhead at 0.452 + 0.4 = 0.852 once the arrow is
    // drawn. The box belongs to the root and does not follow the model's draw, so the draw's end
    // value and this centre depend on each other.
    box->set_center({0, 0, 0.8f});
    box->set_size({0.08f, 0.08f, 0.3f});
    box->set_isTrigger(true);
    auto* ac = arrow->AddComponent<ArrowController>();
    ac->body = rb;
    ac->col = box;

    // A separate child, so the draw can slide the visible arrow while the root keeps its starting
    // point for the flight and the camera.
    GameObject* model = GameObject::Create("ArrowModel", arrow->transform());
    model->transform()->set_localPosition({0, 0, 0.85f});  // the draw pulls it back
    static const MeshPtr shaft = [] {
        MeshPtr fletch = Mesh::Box({0.005f, 0.07f, 0.14f});
        return PaintedMesh({{Mesh::Cylinder(0.012f, 0.8f, 8), {}, Color::Hex(0xD7CCC8), {90, 0, 0}},
                            {Mesh::Cone(0.035f, 0.12f, 10), {0, 0, 0.4f}, Color::Hex(0x90A4AE), {90, 0, 0}},
                            {fletch, {0, 0.03f, -0.33f}, Color::Hex(0xE53935)},
                            {fletch, {0.026f, -0.015f, -0.33f}, Color::Hex(0xE53935), {0, 0, 120}},
                            {fletch, {-0.026f, -0.015f, -0.33f}, Color::Hex(0xE53935), {0, 0, -120}}});
    }();
    MeshPart("Shaft", model->transform(), shaft, {}, Color::white());
    GameObject* nock = GameObject::Create("Nock", model->transform());
    // The back end of a shaft 0.8 long. During the draw it goes from depth 0.45 to about 0.05,
    // pulling the string with it.
    nock->transform()->set_localPosition({0, 0, -0.4f});
    bowString->nock = nock->transform();
    // Sits on the root, which stands still until the shot, so the draw leaves no streak. At 10
    // units a second, 0.25 s makes a tail of about 2.5 units.
    auto* trail = arrow->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->startWidth = 0.03f;
    trail->endWidth = 0;
    trail->startColor = Color::white().WithAlpha(0.6f);
    trail->endColor = Color::white().WithAlpha(0);
    // The controller gets both levels: the model for the draw, the root for finding the
    // ArrowController.
    game->arrow_child = model->transform();
    game->arrow_transform = arrow->transform();
    return arrow->transform();
}

void BuildCamera(Transform* root, ArcherGameController* game, Transform* arrow) {
    GameObject* camGo = GameObject::Create("ArcherCamera", root);
    camGo->transform()->set_position(arrow->position() + kCamOffset);
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 45;
    cam->nearClipPlane = 0.05f;
    // Far enough for the hills, whose centres lie at 55 and 60.
    cam->farClipPlane = 120;
    cam->backgroundColor = Color::Hex(0x81D4FA);
    game->in_game_cam = cam;
    // With no blend time the view cuts straight to the follow camera instead of gliding to it.
    camGo->AddComponent<CameraBrain>()->defaultBlend.time = 0;

    // Rides behind the arrow, looking a little ahead of it so the target stays in view.
    GameObject* ahead = GameObject::Create("LookAhead", arrow);
    // As a child of the arrow it keeps 6 units ahead. From 2.2 behind and 0.42 above, the camera
    // then looks down by only about 3 degrees.
    ahead->transform()->set_localPosition({0, 0, 6});
    GameObject* v = GameObject::Create("FollowCam", root);
    auto* vc = v->AddComponent<VirtualCamera>();
    vc->follow = arrow;
    vc->lookAt = ahead->transform();
    vc->followOffset = kCamOffset;
    vc->fieldOfView = 45;
    game->virtual_cam_01 = vc;
}

void BuildUi(Transform* root, ArcherGameController* game) {
    Canvas* canvas = kit::MakeCanvas("ArcherUi", 10, root);
    game->_canvas = canvas;
    Transform* ct = canvas->transform();
    // Holds the hint and the camera button, so the endings hide both in one call. The camera
    // window and the praise hang from the canvas itself and are not hidden with it.
    RectTransform* play = kit::MakeRect("GamePlayUi", ct, kit::Full());
    game->gameplay_Ui = play->gameObject();
    Image* hint = kit::MakeImage("Hint", play, Box{.pos = {0, -260}, .size = {760, 110}, .anchor = Anchor::Top()}, "panel",
                                 Color::black().WithAlpha(0.35f));
    // The controller refuses taps that land on a widget, so the hint must not count as one or
    // tapping it would not shoot.
    hint->set_raycastTarget(false);
    kit::MakeText("HintTxt", hint->transform(), Box{.size = {740, 100}}, "Tap to shoot the apple!", 52)
        ->set_raycastTarget(false);
    // The button keeps a reference it can test, rather than a bare pointer to a controller that
    // may be gone when it is pressed.
    Ref<ArcherGameController> g(game);
    game->camBtn = MakeCameraButton(play, Box{.pos = {-110, -420}, .size = {150, 150}, .anchor = Anchor::TopRight()}, [g] {
        if (g) g->ShowMobileCam();
    });
    game->camerShow_texture =
        MakeLiveCameraWindow(ct, Box{.pos = {40, -380}, .size = {300, 400}, .anchor = Anchor::TopLeft(), .pivot = {0, 1}});
    Text* praise = kit::MakeText("SharpShooter", ct, Box{.pos = {0, 300}, .size = {1000, 220}}, "Sharp Shooter!", 120,
                                 Color::Hex(0xFFD600));
    praise->set_raycastTarget(false);
    // Stays hidden until a win turns it on for 1.5 s.
    praise->gameObject()->SetActive(false);
    game->sharpShooter_txt = praise->gameObject();
}

GameObject* BuildArcher(Transform* parent) {
    GameObject* root = GameObject::Create("ArcherGameController", parent);
    Transform* rt = root->transform();
    auto* game = root->AddComponent<ArcherGameController>();

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({45, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    for (const LayoutDef& d : kLayouts) game->lvls.emplace_back(BuildLayout(rt, d));
    // The bow comes first because the arrow attaches its nock to the returned string, and the
    // camera comes after the arrow because it is placed from the arrow's position.
    Transform* arrow = BuildArrow(rt, game, BuildBow(rt));
    BuildCamera(rt, game, arrow);
    BuildUi(rt, game);

    game->audio_source = root->AddComponent<AudioSource>();
    // The order matters, as the sounds are asked for by number: 1 at the draw, 0 at the release
    // and 3 at an impact. An entry added in front would shift them.
    game->clip = {AudioClips::Get("swoosh"), AudioClips::Get("whoosh"), AudioClips::Get("tick"), AudioClips::Get("hit")};
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/ArcherGameController", BuildArcher); }

}  // namespace archer
