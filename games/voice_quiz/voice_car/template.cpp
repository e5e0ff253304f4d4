// The voice car template "CarShapeController": a snowy road of gates and bars, the car, its follow camera and the screens.
#include <string>

#include "games/voice_quiz/voice_car/register.h"
#include "games/voice_quiz/voice_car/voice_car.h"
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

namespace voice_car {
namespace {

// The car at full size, its origin on the road under its middle; the road runs along +z.
constexpr float kCarWidth = 1.6f, kCarHeight = 1.1f, kCarLength = 2.6f;
// Gates, bars and triggers are all cut to this width, so nothing leaves a way round at the side.
constexpr float kRoadWidth = 4.4f;
// Puts the five hurdles at z 14, 27, 40, 53 and 66.
constexpr float kFirstHurdle = 14, kHurdleGap = 13;
// Very low sorting orders draw the scenery first, then the road, and leave the car and hurdles on
// top. Scenery uses offsets up to 12, far short of the road's value.
constexpr int kFarOrder = -3000, kRoadOrder = -2000;
// This one list drives the hurdles on the road, the hint cards and the controller's hurdleType.
// Entry i must mean the same hurdle in all three, so add or reorder hurdles here and nowhere else.
const HurdleType kHurdles[] = {HurdleType::Shrink, HurdleType::Expand, HurdleType::Shrink, HurdleType::Expand,
                               HurdleType::Expand};

const Color kSky = Color::Hex(0xB3E5FC);
const Color kInk = Color::Hex(0x263238);
const Color kSnow = Color::Hex(0xF5F9FC);
const Color kStone = Color::Hex(0x7E57C2);

float HurdleZ(int i) { return kFirstHurdle + kHurdleGap * (float)i; }

void Trigger(GameObject* go, const char* tag, Vector3 size) {
    go->set_tag(tag);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(true);
}

// A narrow gate (two pillars with a thin car's gap between them) or a low bar (a beam a flat car slips under).
void Hurdle(Transform* road, int i, HurdleType type) {
    GameObject* go = GameObject::Create("Hurdle" + std::to_string(i), road);
    go->transform()->set_localPosition({0, 0, HurdleZ(i)});
    Transform* ht = go->transform();
    if (type == HurdleType::Shrink) {
        // The gap is kFit times the full car's width and the pillars share what is left. With a
        // kFit of 0.5, say, the gap would be 0.8 and each pillar 1.8 wide, its centre 1.3 from the
        // middle and its outer face on the road's edge at 2.2.
        const float gap = kCarWidth * kFit;
        const float pillar = (kRoadWidth - gap) / 2;
        for (float side : {-1.f, 1.f})
            MeshPart("Pillar", ht, Mesh::Box({pillar, 2.6f, 0.8f}), {side * (gap / 2 + pillar / 2), 1.3f, 0}, kStone);
        MeshPart("Top", ht, Mesh::Box({kRoadWidth, 0.3f, 0.8f}), {0, 2.75f, 0}, kStone);
    } else {
        // The height left free under the bar. The bar is 0.6 high and centred 0.3 above this, so
        // its underside is exactly here; the posts end level with its top.
        const float clear = kCarHeight * kFit;
        for (float side : {-1.f, 1.f})
            MeshPart("Post", ht, Mesh::Box({0.3f, clear + 0.6f, 0.3f}), {side * (kRoadWidth / 2 - 0.15f), (clear + 0.6f) / 2, 0},
                     Color::Hex(0xE65100));
        MeshPart("Bar", ht, Mesh::Box({kRoadWidth, 0.6f, 0.5f}), {0, clear + 0.3f, 0}, Color::Hex(0xFF9800));
        // Stripes are 0.02 higher and deeper than the bar, so they stand 0.01 proud of it and the
        // faces don't flicker against each other.
        for (float x : {-1.4f, 0.f, 1.4f})
            MeshPart("Stripe", ht, Mesh::Box({0.5f, 0.62f, 0.52f}), {x, clear + 0.3f, 0}, Color::white());
    }
    GameObject* trig = GameObject::Create("Trigger", ht);
    // The trigger ends 0.05 before the hurdle's near face, or further for a bar, so contact comes
    // before the car is in the opening. For the first hurdle it begins at z 13.25, which a nose
    // 1.3 ahead of the car's origin reaches with the origin at 11.95.
    trig->transform()->set_localPosition({0, 1.2f, -0.6f});
    Trigger(trig, "wall", {kRoadWidth, 2.4f, 0.3f});
}

GameObject* Road(Transform* parent, float end) {
    GameObject* road = GameObject::Create("Road", parent);
    Transform* rt = road->transform();
    // Runs from 10 behind the start to 10 past the finish line. Being 0.1 thick and centred at
    // -0.05, its surface is at height 0, which the car and hurdles stand on.
    MeshPart("Asphalt", rt, Mesh::Box({kRoadWidth, 0.1f, end + 20}), {0, -0.05f, end / 2}, Color::Hex(0x546E7A))->sortingOrder =
        kRoadOrder;
    for (float z = -4; z < end + 8; z += 4)
        MeshPart("Dash", rt, Mesh::Box({0.15f, 0.01f, 1.6f}), {0, 0.005f, z}, Color::white())->sortingOrder = kRoadOrder + 1;
    for (int i = 0; i < (int)std::size(kHurdles); ++i) Hurdle(rt, i, kHurdles[i]);
    // The finish: a chequered arch and its "Final" trigger.
    for (float side : {-1.f, 1.f})
        MeshPart("FinishPost", rt, Mesh::Box({0.3f, 3.4f, 0.3f}), {side * (kRoadWidth / 2 + 0.2f), 1.7f, end}, Color::Hex(0x212121));
    // Eight plates of 0.55 fill the road's width, the first centred at -1.925. The extra 0.05
    // makes neighbours overlap so no slit shows between them.
    for (int k = 0; k < 8; ++k)
        MeshPart("Check", rt, Mesh::Box({kRoadWidth / 8 + 0.05f, 0.5f, 0.2f}), {-kRoadWidth / 2 + kRoadWidth / 16 + k * kRoadWidth / 8, 3.2f, end},
                 k % 2 ? Color::white() : Color::Hex(0x212121));
    GameObject* fin = GameObject::Create("Final", rt);
    // Set half a unit past the arch, so the car's nose is already through it when the finish is
    // reported.
    fin->transform()->set_localPosition({0, 1.2f, end + 0.5f});
    Trigger(fin, "Final", {kRoadWidth, 2.4f, 0.4f});
    return road;
}

// Snowy hills and pines beside the road: what the live camera picture replaces.
GameObject* Scenery(Transform* parent, float end) {
    GameObject* env = GameObject::Create("Environment", parent);
    Transform* et = env->transform();
    // Its top is at -0.07, a little under the asphalt's surface, so the snow doesn't show through
    // the road.
    MeshPart("Snowfield", et, Mesh::Box({60, 0.1f, end + 40}), {0, -0.12f, end / 2}, kSnow)->sortingOrder = kFarOrder;
    for (int i = 0; i < 14; ++i) {
        float z = -4 + 7.5f * (float)i;
        for (float side : {-1.f, 1.f}) {
            // Trees stand 3.6, 4.9 or 6.2 from the middle. The right side is one step ahead, so
            // for i = 0 the left tree is at -3.6 and the right one at 4.9, and the rows don't
            // mirror each other. At a radius of 0.8 the nearest pine stops at 2.8, clear of the
            // road's edge at 2.2.
            float x = side * (3.6f + (float)((i + (side > 0)) % 3) * 1.3f);
            MeshPart("Trunk", et, Mesh::Cylinder(0.12f, 0.6f, 8), {x, 0.3f, z}, Color::Hex(0x5D4037))->sortingOrder = kFarOrder + 10;
            MeshPart("Pine", et, Mesh::Cone(0.8f, 2.2f, 10), {x, 0.6f, z}, Color::Hex(0x2E7D32))->sortingOrder = kFarOrder + 11;
            MeshPart("PineSnow", et, Mesh::Cone(0.42f, 0.9f, 10), {x, 1.95f, z}, kSnow)->sortingOrder = kFarOrder + 12;
        }
    }
    return env;
}

GameObject* Snowfall(Transform* parent) {
    GameObject* go = GameObject::Create("Snow", parent);
    go->transform()->set_localPosition({0, 7, 6});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = true;
    ps->main.startLifetime = MinMax(3, 4);
    ps->main.startSpeed = MinMax(0.5f, 1.2f);
    ps->main.startSize = MinMax(0.05f, 0.12f);
    ps->main.startColor = Color::white();
    ps->main.gravityModifier = 0.05f;
    // At 40 a second and a life of 3 to 4 seconds, about 140 flakes are in the air once it has
    // settled.
    ps->emission.rateOverTime = 40;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.scale = {14, 0.5f, 16};
    ps->sortingOrder = 40;
    return go;
}

std::shared_ptr<AnimatorController> TyreSpin() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Spin";
    clip->loop = true;
    clip->length = 0.4f;
    // The empty path aims the track at the animator's own object. A full turn takes 0.4 s, so 2.5
    // turns a second, and 360 meets 0 without a jump. Keys at each quarter keep the speed even,
    // and z stays at 90 because the tyre rests on its side that way.
    clip->tracks = {AnimationTrack::Euler("", {{0, {0, 0, 90}}, {0.1f, {90, 0, 90}}, {0.2f, {180, 0, 90}}, {0.3f, {270, 0, 90}},
                                               {0.4f, {360, 0, 90}}})};
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "Tyre";
    ctl->states = {AnimatorState{.name = "Spin", .clip = clip}};
    ctl->defaultState = "Spin";
    return ctl;
}

// The car: a body in the colour the voice shades, a cabin, lights and four spinning tyres.
Transform* BuildCar(Transform* parent, CarShapeController* c) {
    GameObject* go = GameObject::Create("Car", parent);
    auto* car = go->AddComponent<Car>();
    // One material is shared by body and bonnet and kept in _colormt, so a single colour change
    // repaints both. Giving either part its own material would leave it behind.
    auto body = Material::Create("Standard");
    body->set_color(c->_startColor);
    c->_colormt = body;
    MeshRenderer* shell = MeshPart("Body", go->transform(), Mesh::Box({kCarWidth, 0.5f, kCarLength}), {0, 0.45f, 0}, c->_startColor);
    shell->set_sharedMaterial(body);
    MeshRenderer* bonnet = MeshPart("Bonnet", go->transform(), Mesh::Box({kCarWidth * 0.96f, 0.1f, 0.9f}), {0, 0.74f, 0.75f}, c->_startColor);
    bonnet->set_sharedMaterial(body);
    MeshPart("Cabin", go->transform(), Mesh::Box({kCarWidth * 0.82f, 0.42f, 1.2f}), {0, 0.9f, -0.25f}, Color::Hex(0xB3E5FC).WithAlpha(0.9f));
    MeshPart("Roof", go->transform(), Mesh::Box({kCarWidth * 0.84f, 0.06f, 1.1f}), {0, 1.12f, -0.25f}, Color::Hex(0xECEFF1));
    for (float side : {-1.f, 1.f}) {
        MeshPart("Light", go->transform(), Mesh::Box({0.28f, 0.14f, 0.04f}), {side * 0.55f, 0.5f, -kCarLength / 2 - 0.01f}, Color::Hex(0xE53935));
        for (float z : {-0.85f, 0.85f}) {
            GameObject* tyre = GameObject::Create("Tyre", go->transform());
            // The height equals the tyre's radius of 0.3, so it just touches the road. At x 0.75
            // with a width of 0.28 it shows 0.09 outside the body.
            tyre->transform()->set_localPosition({side * (kCarWidth / 2 - 0.05f), 0.3f, z});
            tyre->transform()->set_localEulerAngles({0, 0, 90});
            MeshPart("Rubber", tyre->transform(), Mesh::Cylinder(0.3f, 0.28f, 14), {}, Color::Hex(0x212121));
            // A flat bar rather than a disc, and slightly longer than the tyre is wide, so it
            // shows at the sides and makes the turning visible on a plain black cylinder.
            MeshPart("Hub", tyre->transform(), Mesh::Box({0.32f, 0.3f, 0.12f}), {}, Color::Hex(0xB0BEC5));
            auto* anim = tyre->AddComponent<Animator>();
            anim->runtimeAnimatorController = TyreSpin();
            // The wheels stand still at first; the controller has the animators in _tyresAnim to
            // switch them on.
            anim->set_enabled(false);
            c->_tyresAnim.push_back(anim);
        }
    }
    // Sits on the car's root, so scaling the car thin or flat scales the collider along with the
    // picture. The raised centre makes it start at the road and not half below it.
    auto* box = go->AddComponent<BoxCollider>();
    box->set_center({0, kCarHeight / 2, 0});
    box->set_size({kCarWidth, kCarHeight, kCarLength});
    auto* rb = go->AddComponent<Rigidbody>();
    // The car is moved by script, not by forces, but still needs a body for its trigger contacts.
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    (void)car;
    return go->transform();
}

// A hint card at the top for one hurdle.
GameObject* Hint(Transform* parent, int i, HurdleType t) {
    bool thin = t == HurdleType::Shrink;
    Image* card = kit::MakeImage("Hint" + std::to_string(i), parent, Box{.pos = {0, -270}, .size = {900, 150}, .anchor = Anchor::Top()},
                                 "panel", (thin ? Color::Hex(0x7E57C2) : Color::Hex(0xF57C00)).WithAlpha(0.9f));
    card->set_raycastTarget(false);
    kit::MakeText("Arrow", card->transform(), Box{.pos = {-360, 0}, .size = {140, 140}}, thin ? "↔" : "↕", 100, Color::white())
        ->set_raycastTarget(false);
    kit::MakeText("Text", card->transform(), Box{.pos = {70, 0}, .size = {700, 140}},
                  thin ? "Narrow gate: talk, go thin!" : "Low bar: shout, go flat!", 50, Color::white())
        ->set_raycastTarget(false);
    // Hidden at first, with its place in the controller's arrow list matching the hurdle's index.
    card->gameObject()->SetActive(false);
    return card->gameObject();
}

void BuildUi(Transform* rt, CarShapeController* c, Car* car) {
    Canvas* canvas = kit::MakeCanvas("VoiceCarUi", -5, rt);
    // Settles the canvas layout now, before anything is built on it, rather than at the next
    // frame.
    Canvas::ForceUpdateCanvases();
    Transform* ct = canvas->transform();
    // The buttons hold this reference and test it when pressed, so a press after the controller is
    // gone does nothing.
    Ref<CarShapeController> h = c;

    for (int i = 0; i < (int)std::size(kHurdles); ++i) c->arrow.push_back(Hint(ct, i, kHurdles[i]));

    Slider* gauge = MakeLevelGauge("VoiceGauge", ct, Box{.pos = {0, 230}, .size = {900, 70}, .anchor = Anchor::Bottom()},
                                   Color::Hex(0x26A69A), kSliderMax);
    // Where thin turns into flat, and what each half of the gauge does.
    kit::MakeImage("Split", gauge->transform(), Box{.size = {10, 100}}, "panel", kInk)->set_raycastTarget(false);
    kit::MakeText("Thin", gauge->transform(), Box{.pos = {-225, 85}, .size = {430, 70}}, "↔ thin", 44, kInk)->set_raycastTarget(false);
    kit::MakeText("Flat", gauge->transform(), Box{.pos = {225, 85}, .size = {430, 70}}, "↕ flat", 44, kInk)->set_raycastTarget(false);
    gauge->gameObject()->SetActive(false);
    c->gamePlay_slider = gauge;

    Image* start = kit::MakeCard("TapToPlayCard", ct, Box{.pos = {0, 250}, .size = {980, 820}});
    kit::MakeText("Title", start->transform(), Box{.pos = {0, 300}, .size = {940, 110}}, "Voice Car", 84, kInk);
    kit::MakeImage("CarIcon", start->transform(), Box{.pos = {0, 150}, .size = {170, 170}}, "emoji:🚗");
    kit::MakeText("How", start->transform(), Box{.pos = {0, -40}, .size = {920, 200}},
                  "Talk and the car goes thin.\nShout and it goes flat.\nFit every gate and bar!", 46, Color::Hex(0x546E7A));
    kit::MakeButton("TapToPlay", start->transform(), Box{.pos = {0, -280}, .size = {640, 160}}, "▶ Tap to play", [h] {
        if (h) h->GameStart();
    }, Color::Hex(0x43A047), 64);
    c->tapToPlay = start->gameObject();

    // Placed below the start card, which ends at -160 while this begins at -260, so the start
    // button stays free for another try while the message shows.
    Image* err = kit::MakeCard("Error", ct, Box{.pos = {0, -360}, .size = {900, 200}}, Color::Hex(0xFFEBEE));
    err->set_raycastTarget(false);
    kit::MakeText("Message", err->transform(), Box{.size = {860, 180}},
                  "The microphone is off.\nAllow it in the settings, then tap again.", 44, Color::Hex(0xC62828));
    err->gameObject()->SetActive(false);
    c->error = err->gameObject();

    car->cambtn = MakeCameraButton(ct, Box{.pos = {-110, 480}, .size = {150, 150}, .anchor = Anchor::BottomRight()}, [h] {
        if (h) h->ChangeTheCam();
    });
}

GameObject* BuildVoiceCar(Transform* parent) {
    GameObject* root = GameObject::Create("CarShapeController", parent);
    Transform* rt = root->transform();
    // The controller faces back down the road: the car drives against its forward.
    GameObject* ctlGo = GameObject::Create("Controller", rt);
    ctlGo->transform()->set_localEulerAngles({0, 180, 0});
    auto* c = ctlGo->AddComponent<CarShapeController>();
    c->mic.audioSRC = ctlGo->AddComponent<AudioSource>();
    // Must be set before BuildCar, which reads _startColor for the body's material.
    c->_startColor = Color::Hex(0x1E88E5);
    c->_endColor = Color::Hex(0xE53935);
    c->hurdleType.assign(std::begin(kHurdles), std::end(kHurdles));

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    // The index after the last hurdle gives 14 + 13 * 5 = 79, so the finish is at z 81 and moves
    // by itself when hurdles are added.
    const float end = HurdleZ((int)std::size(kHurdles)) + 2;
    c->cameraToggle.picture = MakeCameraPictureBehind(rt, kSky);
    // These are switched off when the live picture takes over. The road isn't among them, so it
    // stays in view either way.
    c->cameraToggle.backdrops = {Scenery(rt, end), Snowfall(rt)};
    Road(rt, end);

    Transform* carT = BuildCar(rt, c);
    c->car_transform = carT;
    Car* car = carT->GetComponent<Car>();

    GameObject* fx = GameObject::Create("EndFx", rt);
    fx->transform()->set_localPosition({0, 2.5f, end + 1});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.duration = 1.5f;
    ps->main.loop = false;
    ps->main.startLifetime = MinMax(1, 1.6f);
    ps->main.startSpeed = MinMax(3, 6);
    ps->main.startSize = MinMax(0.12f, 0.25f);
    ps->main.startColor = MinMaxColor(Color::Hex(0xFFEB3B), Color::Hex(0xFF4081));
    ps->main.gravityModifier = 0.6f;
    ps->emission.rateOverTime = 0;
    // With a rate of 0, the whole effect is this single burst of 90 at time 0. The object stays
    // inactive until the finish, and activating it is what sets the burst off.
    ps->emission.SetBursts({ParticleBurst{0, 90}});
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.4f;
    ps->sortingOrder = 50;
    fx->SetActive(false);
    c->end_ps = fx;

    GameObject* camGo = GameObject::Create("CarCamera", rt);
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 55;
    // From the start the camera is 7.5 behind the car, so the arch at z 81 is 88.5 away and just
    // in range. A longer road needs a larger value for the finish to be seen from there.
    cam->farClipPlane = 90;
    cam->clearFlags = CameraClearFlags::Depth;  // the sky camera behind it paints the sky or the live picture
    camGo->AddComponent<CameraBrain>()->defaultBlend = CameraBlend{CameraBlendStyle::Cut, 0};
    c->cam = cam;
    auto* view = GameObject::Create("FollowCam", rt)->AddComponent<VirtualCamera>();
    view->follow = carT;
    // With the look point 5 ahead on the road, the camera looks down 3 over a distance of 12.5,
    // about 13.5 degrees.
    view->followOffset = {0, 3.0f, -7.5f};
    // Same angle as the camera itself, so the view doesn't change size when this one takes
    // control.
    view->fieldOfView = 55;
    // A point on the road ahead of the car (its z scale is always 1), so the car sits low on the screen.
    GameObject* ahead = GameObject::Create("LookAhead", carT);
    ahead->transform()->set_localPosition({0, 0, 5});
    view->lookAt = ahead->transform();

    // Comes after the car is built, since the camera button is stored in the Car component.
    BuildUi(rt, c, car);
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/CarShapeController", BuildVoiceCar); }

}  // namespace voice_car
