// The vegetable chop template "ToMakeLoopForVegeies": a board, six vegetables of slices, the knife on the
// camera rig.
#include <cmath>

#include "games/action/veg_chop/register.h"
#include "games/action/veg_chop/veg_chop.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace veg_chop {
namespace {

// Builds the chopping level: a root that holds a template of the set, and the set itself with
// board, vegetables, camera rig and knife. MakeVegetable turns a row of kKinds into slices and
// works out the rig stops that the manager later steps through. The knife hangs on the rig, so
// moving the rig along z lines up the next cut while the knife itself just goes down and up.
// Heights are measured from the board's top at 0, which the slices, the knife and the board all
// rely on.
constexpr float kBoardTop = 0;
// Index 0 lies around z = 3.5 and index 5 around 14.5, both on the board, which runs from 0.5 to
// 16.5. The longest vegetables are 1.8, so a spacing of 2.2 leaves at least 0.4 between
// neighbours.
constexpr float kFirstZ = 3.5f, kSpacing = 2.2f;  // vegetable v lies around z = kFirstZ + v * kSpacing


struct Kind {
    const char* name;
    Color skin, flesh;
    int slices;
    float radius, thickness;
    float taper;  // the last slice's radius as a share of the first
    // Slices left over for the final drop instead of being cut singly: Carrot has 9 slices and 2
    // here, so it takes 7 chops.
    int compInt;
};
const Kind kKinds[] = {
    {"Carrot", Color::Hex(0xF57C00), Color::Hex(0xFFA726), 9, 0.26f, 0.2f, 0.45f, 2},
    {"Cucumber", Color::Hex(0x2E7D32), Color::Hex(0xC5E1A5), 10, 0.3f, 0.18f, 0.95f, 2},
    {"Eggplant", Color::Hex(0x4A148C), Color::Hex(0xFFF9C4), 8, 0.4f, 0.22f, 0.7f, 2},
    {"Zucchini", Color::Hex(0x33691E), Color::Hex(0xF0F4C3), 9, 0.32f, 0.2f, 0.9f, 1},
    {"Radish", Color::Hex(0xD81B60), Color::Hex(0xFFFFFF), 6, 0.36f, 0.2f, 0.6f, 1},
    {"Corn", Color::Hex(0xFBC02D), Color::Hex(0xFFF59D), 9, 0.3f, 0.2f, 0.8f, 2},
};

// A vegetable lying along z: slices of a cylinder, each a kinematic body until it is cut.
AllVegies MakeVegetable(Transform* set, const Kind& k, int index) {
    AllVegies v;
    v.Name = k.name;
    GameObject* veg = GameObject::Create(k.name, set);
    veg->AddComponent<Vege>();
    const float length = k.slices * k.thickness;
    // Carrot is 9 * 0.2 = 1.8 long, so it starts at 3.5 - 0.9 = 2.6.
    const float z0 = kFirstZ + index * kSpacing - length * 0.5f;  // the end the knife starts at
    v.intialPos = {0, kBoardTop, z0};
    veg->transform()->set_localPosition({3.5f, kBoardTop, z0});  // comes in from the right
    for (int i = 0; i < k.slices; ++i) {
        // Runs from 0 at the first slice to 1 at the last; a single slice gets 0, which avoids
        // dividing by zero. Carrot's radius shrinks from 0.26 to 0.26 * 0.45 = 0.117.
        float t = k.slices > 1 ? (float)i / (float)(k.slices - 1) : 0;
        float r = k.radius * (1 + (k.taper - 1) * t);
        GameObject* piece = GameObject::Create("Piece" + std::to_string(i + 1), veg->transform());
        // Raising the centre by the slice's own radius rests slices of different sizes on the same
        // board top.
        piece->transform()->set_localPosition({0, r, (i + 0.5f) * k.thickness});
        // Skin and cut face: a slightly wider skin cylinder around the flesh.
        MeshPart("Skin", piece->transform(), Mesh::Cylinder(r, k.thickness * 0.98f, 18), {}, k.skin, {90, 0, 0});
        // Narrower than the skin but slightly longer, so the flesh shows at both ends with the
        // skin as a rim.
        MeshPart("Flesh", piece->transform(), Mesh::Cylinder(r * 0.82f, k.thickness, 18), {}, k.flesh,
             {90, 0, 0});
        auto* body = piece->AddComponent<Rigidbody>();
        // Holds the slice in place against gravity and pushes until PieceVege releases it.
        body->set_isKinematic(true);
        body->set_mass(1.0f);
        auto* col = piece->AddComponent<BoxCollider>();
        col->set_size({r * 1.8f, r * 1.8f, k.thickness * 0.95f});
        v.vegePieces.emplace_back(piece);
    }
    v.compInt = k.compInt;
    v.knifeYpos = 1.1f;
    v.knifeTransform = {0, v.knifeYpos, 0};
    // The rig stops at each cut: one slice further along per cut.
    for (int c = 0; c <= k.slices; ++c) v.zPos.push_back(z0 + (c + 1) * k.thickness);
    v.camZpos = z0 + k.thickness;
    v.vege = veg;
    return v;
}

GameObject* BuildSet(Transform* parent) {
    GameObject* set = GameObject::Create("ChoppingSet", parent);
    auto* m = set->AddComponent<VegetablesCutManager>();
    // The board and a table under it.
    GameObject* board = MeshPart("Board", set->transform(), Mesh::Box({3.2f, 0.3f, 16}),
                             {0, kBoardTop - 0.15f, 8.5f}, Color::Hex(0xD7A86E))
                            ->gameObject();
    board->AddComponent<BoxCollider>()->set_size({3.2f, 0.3f, 16});
    GameObject* table = MeshPart("Table", set->transform(), Mesh::Box({12, 0.4f, 24}), {0, kBoardTop - 0.5f, 8},
                             Color::Hex(0x8D6E63))
                            ->gameObject();
    table->AddComponent<BoxCollider>()->set_size({12, 0.4f, 24});
    for (size_t i = 0; i < std::size(kKinds); ++i)
        m->allVegies.push_back(MakeVegetable(set->transform(), kKinds[i], (int)i));

    // The rig carries the camera and the knife along the board.
    GameObject* rig = GameObject::Create("CameraRig", set->transform());
    // The vegetables must exist by now: the rig starts at the first one's camZpos, which is 2.8
    // for Carrot.
    rig->transform()->set_localPosition({0, 0, m->allVegies[0].camZpos});
    m->cam = rig;
    GameObject* camGo = GameObject::Create("Camera", rig->transform());
    camGo->set_tag("MainCamera");
    camGo->transform()->set_localPosition({1.9f, 2.3f, -2.1f});
    camGo->transform()->set_localEulerAngles({36, -38, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 50;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 40;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0xB3E5FC);
    GameObject* sun = GameObject::Create("Sun", set->transform());
    sun->transform()->set_eulerAngles({55, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.95f;

    GameObject* knife = GameObject::Create("Knife", rig->transform());
    // Same height as the knifeYpos given to the vegetables, to which the knife returns after a
    // chop.
    knife->transform()->set_localPosition({0, 1.1f, 0});
    // The blade's lower side is at the knife's own y = 0, so lowering the knife to 0 brings it
    // down to the board's top.
    MeshPart("Blade", knife->transform(), Mesh::Box({1.3f, 0.5f, 0.03f}), {-0.1f, 0.25f, 0},
         Color::Hex(0xCFD8DC));
    MeshPart("Edge", knife->transform(), Mesh::Box({1.3f, 0.05f, 0.035f}), {-0.1f, 0.02f, 0},
         Color::Hex(0xFAFAFA));
    MeshPart("Handle", knife->transform(), Mesh::Capsule(0.09f, 0.8f, 12), {0.9f, 0.42f, 0}, Color::Hex(0x3E2723),
         {0, 0, 90});
    auto* sweep = knife->AddComponent<BoxCollider>();
    sweep->set_size({1.5f, 0.55f, 0.1f});
    sweep->set_center({0.2f, 0.28f, 0});
    // Off during the chops, so the blade does not shove slices; PieceVege switches it on for the
    // closing sweep.
    sweep->set_enabled(false);
    auto* kb = knife->AddComponent<Rigidbody>();
    kb->set_isKinematic(true);
    knife->AddComponent<KnifeAnimEvent>()->vegies = m;
    m->Knife = knife;
    m->co = sweep;

    auto* cut = set->AddComponent<AudioSource>();
    cut->set_clip(AudioClips::Get("cut"));
    m->cutSource = cut;
    GameObject* open = GameObject::Create("OpenSound", set->transform());
    m->boxOPen = open->AddComponent<AudioSource>();
    m->boxOPen->set_clip(AudioClips::Get("whoosh"));
    return set;
}

GameObject* BuildLoop(Transform* parent) {
    GameObject* root = GameObject::Create("ToMakeLoopForVegeies", parent);
    auto* loop = root->AddComponent<ToMakeLoopForVegeies>();
    // The loop keeps the recipe rather than a set, so StartNewGame can build a fresh one for each
    // round while this root and its canvas stay.
    loop->Veg = Template{"ChoppingSet", BuildSet};
    Canvas* canvas = kit::MakeCanvas("ChopCanvas", 5, root->transform());
    kit::MakeText("Hint", canvas->transform(),
                  {.pos = {0, 300}, .size = {1000, 100}, .anchor = kit::Anchor::Bottom()}, "Tap to chop!", 72,
                  Color::Hex(0x5D4037));
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/ToMakeLoopForVegeies", BuildLoop); }

}  // namespace veg_chop
