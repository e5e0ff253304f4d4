// The hammer and nail template "HammerAndNailController": a plank, the nail and its bent shapes, the swinging
// hammer and its own camera.
#include "games/action/hammer_nail/hammer_nail.h"
#include "games/action/hammer_nail/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace hammer_nail {
namespace {

// Builds the whole scene of the game in code and registers it under its path. BuildHammerAndNail
// creates the controller, fills in its references and stores BuildNail as the template from which
// the controller makes its nails. The measurements depend on one another: arm length, pivot
// height, pitch and trigger size together decide which strikes touch the nail. Change one of them
// and the others need checking, along with the angles used in the controller.
constexpr float kArm = 2.6f;

Matrix4x4 At(Vector3 p) {
    return Matrix4x4::TRS(p, Quaternion::identity(), {1, 1, 1});
}  // from the hammer's pivot to its head
const Color kSteel = Color::Hex(0xB0BEC5), kWood = Color::Hex(0xA1887F);


// The nail standing with its head at local y 0.5; a perfect hit drives it down to yPos.
GameObject* BuildNail(Transform* parent) {
    GameObject* nail = GameObject::Create("Nail", parent);
    auto* n = nail->AddComponent<Nails>();
    MeshPtr shaft = Mesh::Cylinder(0.05f, 1.0f, 12);
    MeshPtr head = Mesh::Cylinder(0.16f, 0.06f, 16);
    // Shaft and head become one mesh with one renderer, so switching off rend hides the complete
    // straight nail.
    MeshPtr whole = Mesh::Combine({{shaft, At({0, 0, 0})}, {head, At({0, 0.5f, 0})}});
    n->rend = MeshPart("Straight", nail->transform(), whole, {}, kSteel);
    // The nail starts at y 0.5 and ends at -0.42, which brings the centre of its head from 1.0 to
    // 0.08, just above the plank's top at y 0.
    n->yPos = -0.42f;
    // The bent shapes: the top half bent over to one side or the other, or folded.
    struct Bend {
        float angle, yPos;
    };
    for (Bend b : {Bend{55, -0.1f}, Bend{-60, -0.12f}, Bend{85, -0.2f}}) {
        GameObject* bent = GameObject::Create("Bent", nail->transform());
        MeshPart("Lower", bent->transform(), Mesh::Cylinder(0.05f, 0.5f, 12), {0, -0.25f, 0}, kSteel);
        // The knee sits at the nail's middle, where the lower half ends, so turning it tilts only
        // the upper half and the two stay joined.
        GameObject* knee = GameObject::Create("Knee", bent->transform());
        knee->transform()->set_localEulerAngles({0, 0, b.angle});
        MeshPart("Upper", knee->transform(),
             Mesh::Combine({{Mesh::Cylinder(0.05f, 0.5f, 12), At({0, 0.25f, 0})},
                            {Mesh::Cylinder(0.16f, 0.06f, 16), At({0, 0.5f, 0})}}),
             {}, Color::Hex(0x90A4AE));
        // Bent shapes wait switched off; a strike off the middle switches one on.
        bent->SetActive(false);
        n->otherNails.push_back({b.yPos, bent});
    }
    auto* trigger = nail->AddComponent<BoxCollider>();
    // This width limits which strikes count. Half of it, 0.18, plus half the hammer head's 0.34 is
    // 0.35, which on an arm of 2.6 is reached at about 8 degrees of yaw. So a tap from 5.7 to
    // about 8 degrees bends the nail, and a wider one passes beside it, leaving the same nail
    // standing.
    trigger->set_size({0.36f, 0.3f, 0.36f});
    trigger->set_center({0, 0.45f, 0});
    trigger->set_isTrigger(true);
    return nail;
}

GameObject* BuildHammerAndNail(Transform* parent) {
    GameObject* root = GameObject::Create("HammerAndNailController", parent);
    auto* game = root->AddComponent<HammerAndNailController>();
    Ref<HammerAndNailController> g(game);

    GameObject* camGo = GameObject::Create("HammerCamera", root->transform());
    camGo->transform()->set_position({0, 5.4f, -3.3f});
    camGo->transform()->set_eulerAngles({54, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 46;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 40;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0xFFECB3);
    game->cam_02 = cam;
    GameObject* sun = GameObject::Create("Sun", root->transform());
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.95f;

    MeshPart("Plank", root->transform(), Mesh::Box({4, 0.4f, 2.4f}), {0, -0.2f, 0.4f}, Color::Hex(0xBCAAA4));
    MeshPart("Bench", root->transform(), Mesh::Box({14, 0.6f, 10}), {0, -0.7f, 3}, Color::Hex(0x6D4C41));
    GameObject* spot = GameObject::Create("NailSpot", root->transform());
    // Half the nail's length above the plank's top, so the tip of a new nail just touches the
    // wood.
    spot->transform()->set_position({0, 0.5f, 0});
    game->nail_transfrom = spot->transform();
    game->nailObj = Template{"Nail", BuildNail};

    // The hammer: pivot behind the nail, the handle reaching forward, the head over the nail.
    GameObject* hammer = GameObject::Create("Hammer", root->transform());
    // The pivot lies kArm behind the nail and the head kArm in front of the pivot, so at yaw 0 a
    // level hammer ends right over the nail.
    hammer->transform()->set_position({0, 1.3f, kArm});
    // Start keeps this pitch of 18 as the resting one. It holds the head about 0.76 above the
    // pivot, near y 2.06; a strike to -3 brings it to about 1.11, where its lower side, near 0.94,
    // dips into the nail's trigger, whose top is at 1.10.
    hammer->transform()->set_eulerAngles({18, -20, 0});
    MeshPart("Handle", hammer->transform(), Mesh::Cylinder(0.07f, kArm, 12), {0, 0, -kArm * 0.5f}, kWood,
         {90, 0, 0});
    // The quarter turn lays the box's long side along the handle, leaving 0.34 across the swing.
    MeshRenderer* head = MeshPart("Head", hammer->transform(), Mesh::Box({0.5f, 0.34f, 0.34f}),
                              {0, -0.05f, -kArm}, Color::Hex(0x455A64), {0, 90, 0});
    // Nails reacts only to this tag, and it must sit on the object that carries the collider.
    head->gameObject()->set_tag("Hammer");
    auto* hc = head->gameObject()->AddComponent<BoxCollider>();
    hc->set_size({0.5f, 0.34f, 0.34f});
    auto* hb = head->gameObject()->AddComponent<Rigidbody>();
    // Kinematic, so the head follows the hammer's rotation instead of falling or being pushed.
    hb->set_isKinematic(true);
    game->hammer_transform = hammer->transform();
    game->isRot = true;

    Canvas* canvas = kit::MakeCanvas("HammerCanvas", 5, root->transform());
    game->_canvas = canvas;
    Transform* ct = canvas->transform();
    game->camerShow_texture = MakeLiveCameraPicture(ct, {});
    GameObject* ui = kit::MakeRect("GameplayUi", ct, kit::Full())->gameObject();
    game->gameplay_Ui = ui;
    kit::MakeText("Title", ui->transform(),
                  {.pos = {0, 300}, .size = {1000, 110}, .anchor = kit::Anchor::Bottom()},
                  "Tap when the hammer is right over the nail!", 46, Color::white());
    // The count hangs on the canvas and not on GameplayUi, so it survives when the win hides that
    // group and can still show 10/10.
    game->nail_txt =
        kit::MakeText("NailTxt", ct, {.pos = {0, -230}, .size = {500, 120}, .anchor = kit::Anchor::Top()},
                      "0/10", 96, Color::white());
    MakeCameraButton(ui->transform(),
                     {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
                         if (g) g->ShowMobileCam();
                     });

    game->audioSource = root->AddComponent<AudioSource>();
    // The order matters: the controller plays entry 0 for a strike off the middle and entry 1 for
    // a perfect one.
    game->clip = {AudioClips::Get("hit"), AudioClips::Get("coin")};
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/HammerAndNailController", BuildHammerAndNail);
}

}  // namespace hammer_nail
