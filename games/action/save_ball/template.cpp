// The save the ball template "ArrowsAndBallController": a lane with three bouncing balls (one more per
// layout), the bow end with its arrows, the target wall and the game's own camera.
#include "games/action/save_ball/register.h"
#include "games/action/save_ball/save_ball.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "shell/common/shakes.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace save_ball {
namespace {

// Builds the whole game scene in code and registers its builder under a template path. The main
// builder creates camera, floor, wall, balls, quiver and canvas, and stores references to them in
// the controller, which finds its parts only through those fields. The arrow has a builder of its
// own, handed over as a template so that the controller can make a fresh one after each shot.
// Tags, trigger flags and kinematic bodies set here are what the flight and hit code relies on.
constexpr float kArrowY = 2.0f;  // the height the arrows fly at
constexpr float kWallZ = 9.0f;

// Position and scale are local to the parent. Each call makes its own material, so recolouring one
// part leaves the others alone. Callers add the colliders they need.
GameObject* Solid(PrimitiveType type, const std::string& name, Transform* parent, Vector3 pos, Vector3 scale, Color c) {
    GameObject* go = CreatePrimitive(type, name, parent);
    go->transform()->set_localPosition(pos);
    go->transform()->set_localScale(scale);
    if (auto* mr = go->GetComponent<MeshRenderer>()) {
        auto mat = Material::Create("Standard");
        mat->set_color(c);
        mr->set_sharedMaterial(mat);
    }
    return go;
}

GameObject* BuildArrow(Transform* parent) {
    GameObject* root = GameObject::Create("Arrow", parent);
    auto* a = root->AddComponent<Arrow>();
    GameObject* shaft = Solid(PrimitiveType::Cylinder, "Shaft", root->transform(), {0, 0, 0}, {0.08f, 1.0f, 0.08f},
                              Color::Hex(0x8D6E63));
    // A quarter turn about x lays the upright cylinder along z, the direction in which the arrow
    // flies.
    shaft->transform()->set_localEulerAngles({90, 0, 0});
    Solid(PrimitiveType::Cube, "Feathers", root->transform(), {0, 0, -0.9f}, {0.02f, 0.3f, 0.4f}, Color::Hex(0xE53935));
    // The tip sits 1.05 ahead of the root, and the arrow's sweep starts from this point.
    GameObject* tip = Solid(PrimitiveType::Sphere, "Tip", root->transform(), {0, 0, 1.05f}, {0.22f, 0.22f, 0.22f},
                            Color::Hex(0x546E7A));
    auto* tc = tip->AddComponent<SphereCollider>();
    // As a trigger the tip notices balls without pushing them; the kinematic body lets it follow
    // the arrow free of gravity.
    tc->set_isTrigger(true);
    tip->AddComponent<Rigidbody>()->set_isKinematic(true);
    // Without this link the sweep would start at the root and pass over balls without reporting
    // them.
    a->tip = tip->AddComponent<arrow>();
    GameObject* burst = Solid(PrimitiveType::Sphere, "Burst", root->transform(), {0, 0, 1.1f}, {0.7f, 0.7f, 0.2f},
                              Color::Hex(0xFFD54F));
    // Hidden until the arrow reaches the wall, which switches it on through particles.
    burst->SetActive(false);
    a->particles = burst;
    a->audiosource = root->AddComponent<AudioSource>();
    a->hit = AudioClips::Get("hit");
    return root;
}

GameObject* BuildSaveTheBall(Transform* parent) {
    GameObject* root = GameObject::Create("ArrowsAndBallController", parent);
    auto* game = root->AddComponent<ArrowsAndBallController>();
    Transform* rt = root->transform();

    GameObject* camGo = GameObject::Create("ArrowCamera", rt);
    camGo->transform()->set_position({0, 7.0f, -13.5f});
    camGo->transform()->set_eulerAngles({20, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 50;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 60;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0xB3E5FC);
    game->cam = cam;
    auto* shake = root->AddComponent<CamerShake>();
    shake->mainCamera = cam;
    // The controller passes this on to an arrow when it is fired, as the arrow's builder has no
    // access to it.
    game->_camShake = shake;
    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.95f;

    // Half of the 0.5 thickness above a centre at -0.25 puts the top surface at y = 0.
    GameObject* floor = Solid(PrimitiveType::Cube, "Floor", rt, {0, -0.25f, -0.6f}, {7, 0.5f, 19}, Color::Hex(0x81C784));
    floor->AddComponent<BoxCollider>();
    GameObject* wall = Solid(PrimitiveType::Cube, "Wall", rt, {0, 2.5f, kWallZ}, {7, 5, 0.3f}, Color::Hex(0xBCAAA4));
    // The arrow recognises the wall by this tag alone. The box reaches from z 8.85 to 9.15 and
    // from y 0 to 5, so a flight at height 2 meets it.
    wall->set_tag("Wall");
    wall->AddComponent<BoxCollider>()->set_isTrigger(true);
    Solid(PrimitiveType::Cylinder, "Target", rt, {0, kArrowY, kWallZ - 0.4f}, {1.6f, 0.05f, 1.6f}, Color::Hex(0xE53935))
        ->transform()
        ->set_localEulerAngles({90, 0, 0});

    // One ball per layout along the lane; each bounces through the arrows' height at its own pace.
    struct Ball {
        float z, startY, force;
        Color color;
    };
    // The order decides when a ball appears: the first is in every layout, the third only from
    // index 2. The start heights keep the line of flight clear: the second ball, centred at 2.8
    // with radius 0.6, ends at 2.2, just above the arrows' 2.
    const Ball kBalls[] = {{1.5f, 4.5f, 19, Color::Hex(0xFF7043)}, {4.5f, 2.8f, 22, Color::Hex(0x42A5F5)},
                           {7.0f, 6.0f, 17, Color::Hex(0xFFEE58)}};
    for (const Ball& b : kBalls) {
        // The controller switches this group on and off, which takes the ball and its behaviour
        // along.
        GameObject* group = GameObject::Create("Balls", rt);
        GameObject* ball = Solid(PrimitiveType::Sphere, "Ball", group->transform(), {0, b.startY, b.z}, {1.2f, 1.2f, 1.2f},
                                 b.color);
        ball->set_tag("Ball");
        ball->AddComponent<SphereCollider>();
        auto* body = ball->AddComponent<Rigidbody>();
        // Holds the ball at its start height until the first shot releases the bodies listed in
        // _rb.
        body->set_isKinematic(true);
        // Only vertical movement is left, so collisions can't knock a ball out of the line of
        // fire.
        body->set_constraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                              RigidbodyConstraints::FreezeRotation);
        auto* bounce = ball->AddComponent<AddVelocityInBalls>();
        bounce->rb = body;
        bounce->upwardForce = b.force;
        // Upward speed caps around the impulse: force 19 gives 17, 19 and 20.5, one of which is
        // picked at each bounce.
        bounce->maxUpwardVelocity = {b.force - 2, b.force, b.force + 1.5f};
        bounce->balltap = ball->AddComponent<AudioSource>();
        bounce->balltap->set_clip(AudioClips::Get("bounce"));
        // Both lists need the ball: _rb to release its body, balls to show it and to count the
        // layouts.
        game->_rb.push_back(body);
        game->balls.push_back(group);
    }
    // One entry per layout, in the order of kBalls: one ball asks for 3 arrows, three balls for 5.
    game->maxCount_lst = {3, 4, 5};

    GameObject* pos = GameObject::Create("ArrowPos", rt);
    // Unrotated, so forward is +z, towards the wall. The tip starts at -4.95 and has 13.8 units to
    // the wall's face, about 0.18 s at speed 75.
    pos->transform()->set_position({0, kArrowY, -6});
    game->arrowPos = pos->transform();
    game->spawnArrow = Template{"Arrow", BuildArrow};
    // The quiver beside the bow: it rises a step with every shot.
    GameObject* quiver = GameObject::Create("ArrowStack", rt);
    // The six spares start at heights -5.5 to -0.5, all under the floor's surface. The first shot
    // lifts the top one to 0.5, and further shots bring up one more each.
    quiver->transform()->set_position({-2.4f, -5.5f, -6});
    for (int i = 0; i < 6; ++i)
        Solid(PrimitiveType::Cylinder, "Spare", quiver->transform(), {0, (float)i, 0}, {0.08f, 0.8f, 0.08f},
              Color::Hex(0x8D6E63))
            ->transform()
            ->set_localEulerAngles({90, 0, 0});
    game->arrowParent = quiver;

    Canvas* canvas = kit::MakeCanvas("ArrowCanvas", 5, rt);
    Transform* ct = canvas->transform();
    game->gamecanvas = canvas->gameObject();
    // The text is a placeholder: Start overwrites it with the count for the current layout.
    game->counttxt = kit::MakeText("CountTxt", ct, {.pos = {0, -230}, .size = {500, 120}, .anchor = kit::Anchor::Top()},
                                   "0/3", 96, Color::Hex(0x0D47A1));
    game->tutorial = kit::MakeText("Tutorial", ct, {.pos = {0, 140}, .size = {1000, 120}, .anchor = kit::Anchor::Bottom()},
                                   "Tap to shoot when no ball is in the way!", 46, Color::Hex(0x0D47A1))
                         ->gameObject();
    game->audiosource = root->AddComponent<AudioSource>();
    game->spawn = AudioClips::Get("whoosh");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/ArrowsAndBallController", BuildSaveTheBall);
}

}  // namespace save_ball
