// The flying chicken template "FlyChickenManager": the chicken, the endless farm path, the follow camera and the screens.
#include <string>

#include "games/voice_quiz/flying_chicken/flying_chicken.h"
#include "games/voice_quiz/flying_chicken/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/camera_change.h"
#include "shell/common/camera_background.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"
#include "shell/voice_gauge.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace flying_chicken {
namespace {

// Builds the whole scene of the game in code: the track, the chicken, the camera and the screens.
// BuildFlyChicken creates the root and its controller, then the first track piece, the chicken,
// the follow camera and finally the UI. Each step stores pointers to what it made in the public
// fields of FlyChickenManager, FlyChickenMovement and ForEndlessPath, through which those
// behaviours reach their parts at run time. The chicken must exist before the camera and the UI,
// as both point at it. BuildPiece serves twice, for the first stretch and as the template for the
// later ones.
constexpr float kPieceLength = 12;
constexpr float kGroundTop = -0.06f;  // just under the standing chicken, so it rests without touching
// Sorting order of the ground; the dirt track takes the next value up, so the two keep a fixed
// order although they nearly touch.
constexpr int kFarOrder = -3000;

const Color kSky = Color::Hex(0x8ED6FF);
const Color kInk = Color::Hex(0x3E2723);
const Color kWhite = Color::Hex(0xFAFAFA);
const Color kBeak = Color::Hex(0xFFA000);
const Color kComb = Color::Hex(0xE53935);

// Forwards to MeshPart with the colour moved ahead of the rotation and scale, so the many parts
// that need neither can leave both out.
MeshRenderer* Part(const std::string& name, Transform* parent, MeshPtr mesh, Vector3 pos, Color c, Vector3 euler = {},
                   Vector3 scale = {1, 1, 1}) {
    return MeshPart(name, parent, std::move(mesh), pos, c, euler, scale);
}

// One stretch of farm track: the dirt path over grass, fences, a field object on each side, the "Wall" trigger
// that asks for the next stretch and a marker where it goes.
GameObject* BuildPiece(Transform* parent) {
    // The piece's origin is its near edge: everything lies between z = 0 and 12, so a piece put at
    // the previous one's marker joins it without a gap or an overlap.
    GameObject* piece = GameObject::Create("PathPiece", parent);
    Transform* pt = piece->transform();
    // This must stay the first child, because the path finds the joining point by position among
    // the children and not by name.
    GameObject* marker = GameObject::Create("Next", pt);  // first child: where the next piece starts
    marker->transform()->set_localPosition({0, 0, kPieceLength});

    // The box is centred on its position, so the centre sits half its 0.3 height below the top:
    // -0.06 - 0.15 = -0.21.
    MeshRenderer* ground = Part("Ground", pt, Mesh::Box({30, 0.3f, kPieceLength}), {0, kGroundTop - 0.15f, kPieceLength / 2},
                                Color::Hex(0x7CB342));
    ground->sortingOrder = kFarOrder;
    ground->gameObject()->set_tag("Path");
    // This collider is solid, unlike the two triggers below, and is what holds the chicken up once
    // its body is no longer kinematic.
    ground->gameObject()->AddComponent<BoxCollider>()->set_size({30, 0.3f, kPieceLength});
    Part("Track", pt, Mesh::Box({2.2f, 0.02f, kPieceLength}), {0, kGroundTop + 0.01f, kPieceLength / 2}, Color::Hex(0xC8A165))
        ->sortingOrder = kFarOrder + 1;
    // The egg's ground: a thin trigger on the path's top.
    GameObject* eggGround = GameObject::Create("EggGround", pt);
    eggGround->set_tag("Path");
    // The centre is at -0.055 and the box 0.03 high, so it spans -0.07 to -0.04. That is 0.02
    // above the solid ground, so a falling chicken meets the trigger before it comes to rest,
    // while one standing at height 0 touches neither.
    eggGround->transform()->set_localPosition({0, kGroundTop + 0.005f, kPieceLength / 2});
    auto* eggBox = eggGround->AddComponent<BoxCollider>();
    eggBox->set_size({30, 0.03f, kPieceLength});
    eggBox->set_isTrigger(true);

    for (float side : {-1.f, 1.f}) {
        // Posts stand at 0.5, 3, 5.5, 8 and 10.5. The next piece's first post comes at 12.5, so
        // the gap across a joint is 2 instead of 2.5.
        for (float z = 0.5f; z < kPieceLength; z += 2.5f)
            Part("FencePost", pt, Mesh::Box({0.1f, 0.7f, 0.1f}), {side * 1.6f, kGroundTop + 0.35f, z}, Color::Hex(0x8D6E63));
        Part("FenceRail", pt, Mesh::Box({0.06f, 0.08f, kPieceLength}), {side * 1.6f, kGroundTop + 0.5f, kPieceLength / 2},
             Color::Hex(0xA1887F));
    }
    // A hay bale and a tree on one side, a barn or a windmill on the other: the farm the chicken flies over.
    Part("Hay", pt, Mesh::Cylinder(0.45f, 0.8f, 14), {-2.8f, kGroundTop + 0.45f, 3}, Color::Hex(0xFBC02D), {0, 0, 90});
    Part("Trunk", pt, Mesh::Cylinder(0.15f, 1.4f, 8), {3.4f, kGroundTop + 0.7f, 2}, Color::Hex(0x6D4C41));
    Part("Crown", pt, Mesh::Sphere(0.9f, 12, 8), {3.4f, kGroundTop + 2.0f, 2}, Color::Hex(0x388E3C));
    Part("Barn", pt, Mesh::Box({2.2f, 1.6f, 2.4f}), {-4.6f, kGroundTop + 0.8f, 8}, Color::Hex(0xC62828));
    Part("BarnRoof", pt, Mesh::Box({2.4f, 0.25f, 2.6f}), {-4.6f, kGroundTop + 1.7f, 8}, Color::Hex(0xECEFF1));
    // The barn's wall facing the track is at x = -4.6 + 1.1 = -3.5. The door's outer face is at
    // -3.455, just proud of the wall, so the two surfaces don't coincide.
    Part("BarnDoor", pt, Mesh::Box({0.05f, 1.0f, 0.9f}), {-3.48f, kGroundTop + 0.5f, 8}, kWhite);
    Part("Bush", pt, Mesh::Sphere(0.5f, 10, 8), {2.6f, kGroundTop + 0.3f, 9}, Color::Hex(0x558B2F));

    GameObject* next = GameObject::Create("NextTrigger", pt);
    next->set_tag("Wall");
    // Centred at height 3 and 6 high, the trigger reaches from 0 to 6, so the chicken can't pass
    // over it at its flying height. Halfway along the piece, it fires with 6 units of this piece
    // still ahead.
    next->transform()->set_localPosition({0, 3, kPieceLength / 2});
    auto* trig = next->AddComponent<BoxCollider>();
    trig->set_size({4, 6, 0.4f});
    trig->set_isTrigger(true);
    return piece;
}

// Two looping states switched by one Bool parameter, "Fly", which shares its name with a state;
// the conditions refer to the parameter.
std::shared_ptr<AnimatorController> WingController() {
    auto flap = std::make_shared<AnimationClip>();
    flap->name = "Fly";
    flap->loop = true;
    flap->length = 0.3f;
    // Track paths start at the object holding the Animator, so they must match the "Wings",
    // "WingL" and "WingR" names given in BuildChicken. The sides have opposite signs to beat as
    // mirror images, and the first and last keys are equal so the loop has no jump.
    flap->tracks = {AnimationTrack::Euler("Wings/WingL", {{0, {0, 0, -20}}, {0.15f, {0, 0, 55}}, {0.3f, {0, 0, -20}}}),
                    AnimationTrack::Euler("Wings/WingR", {{0, {0, 0, 20}}, {0.15f, {0, 0, -55}}, {0.3f, {0, 0, 20}}})};
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    idle->loop = true;
    idle->length = 1;
    // The constant zero keys are needed: they bring the wings back level after a flap instead of
    // leaving them at the angle where it stopped.
    idle->tracks = {AnimationTrack::Euler("Wings/WingL", {{0, {0, 0, 0}}, {1, {0, 0, 0}}}),
                    AnimationTrack::Euler("Wings/WingR", {{0, {0, 0, 0}}, {1, {0, 0, 0}}})};
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "Chicken";
    ctl->states = {AnimatorState{.name = "Idle", .clip = idle}, AnimatorState{.name = "Fly", .clip = flap}};
    ctl->defaultState = "Idle";
    ctl->parameters = {AnimatorParameter{.name = "Fly", .type = AnimatorControllerParameterType::Bool}};
    ctl->transitions = {
        AnimatorTransition{.from = "Idle", .to = "Fly", .conditions = {{"Fly", AnimatorConditionMode::If}}},
        AnimatorTransition{.from = "Fly", .to = "Idle", .conditions = {{"Fly", AnimatorConditionMode::IfNot}}},
    };
    return ctl;
}

// Fills the chicken's own references. The path and the virtual camera are set later by
// BuildFlyChicken, and the gauge, play screen, start card and error card by BuildUi, so the
// returned component is not complete yet.
FlyChickenMovement* BuildChicken(Transform* parent) {
    GameObject* go = GameObject::Create("Chicken", parent);
    auto* c = go->AddComponent<FlyChickenMovement>();
    // The object gets a second AudioSource below for the cry. Each is kept in its own field, since
    // a lookup by type couldn't tell them apart.
    c->mic.audioSRC = go->AddComponent<AudioSource>();
    // It sits on the same object as the collider and body, so it receives the chicken's own
    // trigger contacts.
    go->AddComponent<ForEgg>()->FlyChickenManager = c;

    // Body, head, beak, comb, eyes, tail and legs, facing +z.
    GameObject* body = GameObject::Create("Kukar", go->transform());
    Transform* bt = body->transform();
    Part("Body", bt, Mesh::Sphere(0.32f, 16, 12), {0, 0.42f, 0}, kWhite, {}, {1, 0.9f, 1.2f});
    Part("Tail", bt, Mesh::Sphere(0.16f, 10, 8), {0, 0.62f, -0.36f}, kWhite, {-30, 0, 0}, {0.8f, 1.3f, 0.6f});
    Part("Head", bt, Mesh::Sphere(0.18f, 14, 10), {0, 0.82f, 0.28f}, kWhite);
    Part("Beak", bt, Mesh::Cone(0.06f, 0.14f, 10), {0, 0.8f, 0.47f}, kBeak, {90, 0, 0});
    Part("Comb", bt, Mesh::Sphere(0.07f, 8, 6), {0, 1.0f, 0.3f}, kComb, {}, {0.6f, 1.2f, 1.4f});
    Part("Wattle", bt, Mesh::Sphere(0.045f, 8, 6), {0, 0.7f, 0.44f}, kComb);
    for (float side : {-1.f, 1.f}) {
        Part("Eye", bt, Mesh::Sphere(0.03f, 8, 6), {side * 0.12f, 0.86f, 0.41f}, Color::Hex(0x212121));
        Part("Leg", bt, Mesh::Cylinder(0.025f, 0.2f, 6), {side * 0.1f, 0.1f, 0.02f}, kBeak);
        // The foot is 0.02 thick and centred at 0.01, which puts the sole at exactly 0, the height
        // of the chicken's origin and of its collider's underside.
        Part("Foot", bt, Mesh::Box({0.1f, 0.02f, 0.14f}), {side * 0.1f, 0.01f, 0.06f}, kBeak);
    }
    c->kukar = bt;
    // The wings are kept apart from the body so that they can be hidden at the drop while the body
    // stays visible.
    GameObject* wings = GameObject::Create("Wings", go->transform());
    for (float side : {-1.f, 1.f}) {
        GameObject* wing = GameObject::Create(side < 0 ? "WingL" : "WingR", wings->transform());
        // The wing object is the shoulder joint, and the feathers hang 0.16 further out, so
        // turning it swings the wing instead of spinning it about its middle.
        wing->transform()->set_localPosition({side * 0.3f, 0.5f, 0});
        Part("Feathers", wing->transform(), Mesh::Sphere(0.2f, 10, 8), {side * 0.16f, 0, -0.02f}, Color::Hex(0xEEEEEE), {},
             {1.2f, 0.35f, 1.3f});
    }
    c->wings = wings;
    auto* anim = go->AddComponent<Animator>();
    anim->runtimeAnimatorController = WingController();
    c->animator = anim;

    // What the drop leaves: a burst of feathers, a dust ring and the egg.
    GameObject* feathers = GameObject::Create("Feathers", go->transform());
    feathers->transform()->set_localPosition({0, 0.5f, 0});
    auto* ps = feathers->AddComponent<ParticleSystem>();
    ps->main.duration = 1;
    ps->main.loop = false;
    ps->main.startLifetime = MinMax(0.8f, 1.4f);
    ps->main.startSpeed = MinMax(1, 2.5f);
    ps->main.startSize = MinMax(0.12f, 0.22f);
    ps->main.gravityModifier = 0.15f;
    // World space leaves the feathers where they burst out; in local space they would be dragged
    // along with the moving chicken.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // No steady stream: all 18 feathers come from the single burst at time 0.
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, 18}});
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.2f;
    ps->sprite = Sprites::Get("emoji:🪶");
    ps->sortingOrder = 20;
    feathers->SetActive(false);
    c->feather = feathers;
    GameObject* ring = Part("Dust", go->transform(), Mesh::Torus(0.55f, 0.05f, 24, 4), {0, 0.02f, 0}, Color::Hex(0xD7CCC8))
                           ->gameObject();
    ring->SetActive(false);
    c->circle = ring;
    GameObject* egg = Part("Egg", go->transform(), Mesh::Sphere(0.13f, 14, 10), {0.05f, 0.13f, -0.45f}, Color::Hex(0xFFF3E0), {},
                           {0.8f, 1.05f, 0.8f})
                          ->gameObject();
    egg->SetActive(false);
    c->egg = egg;
    auto* cry = go->AddComponent<AudioSource>();
    cry->set_clip(AudioClips::Get("cry"));
    cry->playOnAwake = false;
    c->chickenDie = cry;

    auto* box = go->AddComponent<BoxCollider>();
    // Centre 0.5 and height 1 put the underside at 0, which is 0.06 above the solid ground, so the
    // waiting chicken makes no contact that could pass for a landing.
    box->set_center({0, 0.5f, 0});
    box->set_size({0.6f, 1.0f, 0.8f});
    auto* rb = go->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the body stays put until the game moves it; the drop ends the
    // kinematic state and hands it to physics.
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    c->rb = rb;
    return c;
}

void BuildUi(Transform* rt, FlyChickenManager* m, FlyChickenMovement* chicken) {
    Canvas* canvas = kit::MakeCanvas("FlyChickenUi", -5, rt);
    Canvas::ForceUpdateCanvases();
    Transform* ct = canvas->transform();
    // The button callbacks outlive this function, so they copy these refs and test them before
    // each use instead of keeping the raw parameters.
    Ref<FlyChickenManager> h = m;
    Ref<FlyChickenMovement> ch = chicken;

    Image* play = kit::MakePanel("GamePlay", ct, Color::clear(), false);
    play->set_raycastTarget(false);
    Image* clock = kit::MakeImage("TimeCard", play->transform(), Box{.pos = {0, -260}, .size = {420, 130}, .anchor = Anchor::Top()},
                                  "panel", Color::black().WithAlpha(0.4f));
    clock->set_raycastTarget(false);
    m->timeText = kit::MakeText("TimeTxt", clock->transform(), Box{.size = {400, 120}}, "0.0 s", 80, Color::white());
    chicken->s = MakeLevelGauge("Gauge", play->transform(), Box{.pos = {0, 230}, .size = {900, 70}, .anchor = Anchor::Bottom()},
                                Color::Hex(0xFF7043), 1);
    // The take-off line on the gauge.
    Image* line = kit::MakeImage("TakeOff", chicken->s->transform(), Box{.pos = {-450 + 900 * kTakeOff, 0}, .size = {12, 100}},
                                 "panel", kInk);
    line->set_raycastTarget(false);
    kit::MakeText("TakeOffLabel", chicken->s->transform(), Box{.pos = {-450 + 900 * kTakeOff, 85}, .size = {520, 70}},
                  "🐔 fly above this", 40, kInk)
        ->set_raycastTarget(false);
    play->gameObject()->SetActive(false);
    chicken->gameplay = play->gameObject();

    // The start card: the game's prompt, the two ways it is told, and the play button.
    Image* start = kit::MakeCard("TapTo", ct, Box{.pos = {0, 200}, .size = {980, 900}});
    kit::MakeText("Title", start->transform(), Box{.pos = {0, 340}, .size = {940, 110}}, "Flying Chicken", 84, kInk);
    kit::MakeImage("Hen", start->transform(), Box{.pos = {0, 170}, .size = {190, 190}}, "emoji:🐔");
    kit::MakeButton("TapMode", start->transform(), Box{.pos = {-220, 0}, .size = {380, 120}}, "👆 Tap", [h] {
        if (h) h->SelectioOfController(0);
    }, Color::Hex(0x1E88E5), 52);
    kit::MakeButton("SpeakMode", start->transform(), Box{.pos = {220, 0}, .size = {380, 120}}, "🎤 Speak", [h] {
        if (h) h->SelectioOfController(1);
    }, Color::Hex(0xE53935), 52);
    // Both prompts occupy the same spot, as do both play buttons below, so one of each pair has to
    // be hidden.
    auto prompt = [&](const std::string& name, const std::string& text) {
        Text* t = kit::MakeText(name, start->transform(), Box{.pos = {0, -150}, .size = {920, 150}}, text, 40, Color::Hex(0x546E7A));
        return t->gameObject();
    };
    m->tap = prompt("TapPrompt", "Tap to start, then keep shouting:\nit flies while it hears you");
    m->speak = prompt("SpeakPrompt", "Make noise to take off, keep it up!\nStop, and it drops and lays an egg");
    auto playButton = [&](const std::string& name, const std::string& label) {
        Button* b = kit::MakeButton(name, start->transform(), Box{.pos = {0, -340}, .size = {700, 150}}, label, [h, ch] {
            // The order matters: taptoBtn decides whether the round may start and shows it in
            // tapToPlay. Without the microphone permission that stays false, so StartMoving is
            // skipped and the card stays up for another try.
            if (ch) ch->taptoBtn();
            if (h && ch && ch->tapToPlay) h->StartMoving();
        }, Color::Hex(0x43A047), 60);
        return b->gameObject();
    };
    m->taptoplay = playButton("TapToPlay", "▶ Tap to play");
    m->speaktoplay = playButton("SpeakToPlay", "🎤 Speak to play");
    // Selects the speaking version as the default. It has to come after the four assignments
    // above, since it shows and hides those objects.
    m->SelectioOfController(1);
    chicken->tapto = start->gameObject();

    // The card hangs on the canvas, not on the start card. It spans -500 to -300 while the start
    // card ends at -250, so the play button stays free for the next tap.
    Image* err = kit::MakeCard("Error", ct, Box{.pos = {0, -400}, .size = {900, 200}}, Color::Hex(0xFFEBEE));
    err->set_raycastTarget(false);
    kit::MakeText("Message", err->transform(), Box{.size = {860, 180}},
                  "The microphone is off.\nAllow it in the settings, then tap again.", 44, Color::Hex(0xC62828));
    err->gameObject()->SetActive(false);
    chicken->error = err->gameObject();

    MakeCameraButton(ct, Box{.pos = {-110, 500}, .size = {150, 150}, .anchor = Anchor::BottomRight()}, [h] {
        if (h) h->onCameraFor();
    });
}

GameObject* BuildFlyChicken(Transform* parent) {
    GameObject* root = GameObject::Create("FlyChickenManager", parent);
    Transform* rt = root->transform();
    auto* m = root->AddComponent<FlyChickenManager>();

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.05f;
    m->_skybox = Material::Create("Skybox");
    m->_skybox->SetColor("_Tint", kSky);
    m->cameraToggle.picture = MakeCameraPictureBehind(rt, kSky);

    GameObject* path = GameObject::Create("Path", rt);
    GameObject* first = BuildPiece(path->transform());
    // Starting at -4 puts ground behind the chicken as well as under it. The piece then ends at 8
    // and its trigger is centred at 2, ahead of the chicken at 0, so nothing is triggered before
    // it moves.
    first->transform()->set_localPosition({0, 0, -4});
    auto* endless = path->AddComponent<ForEndlessPath>();
    endless->path = Template{"FlyChickenPath", BuildPiece};
    // The hand-built piece counts as the last one, so the first append continues from its marker.
    endless->clone = first->transform();

    FlyChickenMovement* chicken = BuildChicken(rt);
    chicken->endlessPath = endless;

    // The camera trails the chicken from behind and above, looking a little ahead of it.
    GameObject* camGo = GameObject::Create("ChickenCamera", rt);
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 55;
    cam->farClipPlane = 80;
    cam->clearFlags = CameraClearFlags::Depth;  // the sky camera behind it paints the sky or the live picture
    camGo->AddComponent<CameraBrain>()->defaultBlend = CameraBlend{CameraBlendStyle::Cut, 0};
    m->cam = cam;
    // As a child of the chicken, the aim point moves with it and needs no update of its own.
    GameObject* ahead = GameObject::Create("LookAhead", chicken->transform());
    ahead->transform()->set_localPosition({0, 0.6f, 2.5f});
    GameObject* vcamGo = GameObject::Create("FollowCam", rt);
    auto* vcam = vcamGo->AddComponent<VirtualCamera>();
    // Both targets are cleared at the drop, which leaves the camera where it is while the chicken
    // falls out of the picture's centre.
    vcam->follow = chicken->transform();
    vcam->lookAt = ahead->transform();
    vcam->followOffset = {1.0f, 2.4f, -4.6f};
    vcam->followDamping = 0.25f;
    vcam->fieldOfView = 55;
    chicken->_cam = vcam;

    BuildUi(rt, m, chicken);
    return root;
}

}  // namespace

// Passes on only the builder function under its name; the scene's objects are created when that
// builder is called.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/FlyChickenManager", BuildFlyChicken); }

}  // namespace flying_chicken
