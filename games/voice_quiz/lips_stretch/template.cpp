// The lips stretch template "LipsStretchController": cartoon lips of five lower parts on a pull handle, the
// mouth behind them, rippling rings, the stretch slider with its seven zones, the zone faces and the voices.
#include "games/voice_quiz/lips_stretch/lips_stretch.h"
#include "games/voice_quiz/lips_stretch/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace lips_stretch {
namespace {

// Builds the whole toy in code: register_templates stores BuildLips under the template's name, and
// BuildLips creates the object tree and fills in the references that the controller and the handle
// use. The handle shares materials with the parts that display them, so a value written to the
// upper lip's or the ripple's material reaches LipWobble or RippleBackdrop without a direct call.
// Creation order matters, since the camera must exist before the handle, and the handle before the
// lower parts and the slider. Zones are plain indices 0 to 6, so clips, faces and marks must keep
// the same order and count.
const Color kLipRed = Color::Hex(0xE53950);
constexpr float kLipRootY = -0.6f;

MeshRenderer* LipMesh(const std::string& name, Transform* parent, Vector3 at, float radius, float length) {
    MeshRenderer* mr = MeshPart(name, parent, Mesh::Capsule(radius, length, 16), at, kLipRed, {0, 0, 90});
    // Must come before any read of sharedMaterial(): the wobble here and the handle's references
    // in BuildLips have to hold this same instance, or their values would go to a material nobody
    // draws.
    mr->set_sharedMaterial(mr->material());  // its own "_VtxAmp"
    auto* wobble = mr->gameObject()->AddComponent<LipWobble>();
    wobble->material = mr->sharedMaterial();
    wobble->phase = at.x * 3;
    return mr;
}

// The keys turn around 90 degrees because LipMesh lays the capsule on its side with that angle; a
// track around 0 would stand the lip upright. It swings 6 degrees to 84 and back, and equal first
// and last keys let the loop repeat without a jump.
AnimatorControllerPtr Jiggle() {
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Jiggle",
        .length = 0.5f,
        .loop = true,
        .tracks = {AnimationTrack::Euler("", {{0, {0, 0, 90}}, {0.25f, {0, 0, 84}}, {0.5f, {0, 0, 90}}})}});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Jiggle", .clip = clip}};
    return ctl;
}

GameObject* BuildLips(Transform* parent) {
    GameObject* root = GameObject::Create("LipsStretchController", parent);
    auto* game = root->AddComponent<LipsStretchController>();

    GameObject* camGo = GameObject::Create("LipsCamera", root->transform());
    camGo->transform()->set_position({0, -0.9f, -9});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 50;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 40;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0xF8BBD0);
    game->cam = cam;
    GameObject* sun = GameObject::Create("Sun", root->transform());
    sun->transform()->set_eulerAngles({30, -25, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    // Rings rippling out behind the lips, stronger the further the pull.
    GameObject* ripples = GameObject::Create("Ripples", root->transform());
    // Depth runs away from the camera at z -9: lips near 0, mouth at 0.6, rings at 3. The sorting
    // orders -10 and -20 keep the same layering.
    ripples->transform()->set_localPosition({0, -0.8f, 3});
    auto* ripple = ripples->AddComponent<RippleBackdrop>();
    ripple->material = Material::Create("Ripple");
    ripple->color = Color::white();
    for (int k = 0; k < 4; ++k) {
        MeshRenderer* ring = MeshPart("Ring", ripples->transform(), Mesh::Torus(0.6f, 0.05f, 32, 6), {},
                                      Color::white(), {90, 0, 0});
        // Gives each ring a material of its own, so a change to one ring's look leaves the other
        // three alone.
        ring->set_sharedMaterial(ring->material());
        ring->sortingOrder = -20;
        ripple->rings.push_back(ring->transform());
    }

    // The mouth opening up behind the lips as they stretch.
    MeshRenderer* mouth = MeshPart("Mouth", root->transform(), Mesh::Sphere(1, 20, 14), {0, -1.3f, 0.6f},
                                   Color::Hex(0x6A0F22), {}, {0, 0, 0});
    mouth->sortingOrder = -10;
    // The holder carries the position and keeps scale 1, while the mouth under it keeps its
    // flattened shape. The handle gets the holder as bg, so scaling it multiplies the 1.3, 1.9,
    // 0.4 instead of overwriting them.
    GameObject* mouthScale = GameObject::Create("MouthScale", root->transform());
    mouthScale->transform()->set_localPosition({0, -1.3f, 0.6f});
    mouth->transform()->SetParent(mouthScale->transform(), false);
    // The holder already sits at y -1.3; keeping the mouth's own offset as well would put it at
    // -2.6.
    mouth->transform()->set_localPosition({});
    mouth->transform()->set_localScale({1.3f, 1.9f, 0.4f});

    MeshRenderer* upper = LipMesh("UpperLip", root->transform(), {0, 0.75f, 0}, 0.34f, 2.7f);

    // The pull handle: a grip below the lips; its trigger takes the touch.
    GameObject* handle = GameObject::Create("Handle", root->transform());
    handle->set_tag("P_1");
    MeshPart("Grip", handle->transform(), Mesh::Torus(0.3f, 0.09f, 24, 8), {0, -0.35f, 0},
             Color::Hex(0xFFC107), {90, 0, 0});
    MeshPart("Stick", handle->transform(), Mesh::Cylinder(0.06f, 0.5f, 12), {0, 0.05f, 0},
             Color::Hex(0xFFA000));
    // Much larger than the drawn grip so that a finger finds it easily: the sphere spans y -0.95
    // to 0.55 around the handle. The tests aim at this centre, so move both together.
    auto* handleCol = handle->AddComponent<SphereCollider>();
    handleCol->set_radius(0.75f);
    handleCol->set_center({0, -0.2f, 0});
    auto* drag = handle->AddComponent<DragOnXZ>();
    drag->_camera = cam;
    drag->m = upper->sharedMaterial();
    drag->bg = mouthScale->transform();
    drag->quad_bg = ripple->material;
    game->_drag = drag;

    GameObject* lower = GameObject::Create("LowerLip", root->transform());
    lower->transform()->set_localPosition({0, kLipRootY, 0});
    auto jiggle = Jiggle();
    const int order[] = {2, 1, 3, 0, 4};  // the middle stretches first, then outwards
    std::vector<Lip> parts(5);
    // Parts are built from left to right but handed to the handle in the order above, so an index
    // into drag->lip is a place in the stretch sequence, not a place on screen.
    for (int i = 0; i < 5; ++i) {
        GameObject* part = GameObject::Create("LowerPart" + std::to_string(i + 1), lower->transform());
        // Gives x -0.9, -0.45, 0, 0.45 and 0.9. The spacing is smaller than the length of a part,
        // so neighbours overlap and read as one lip.
        part->transform()->set_localPosition({-0.9f + i * 0.45f, 0.75f, -0.05f});
        MeshRenderer* mesh = LipMesh("Flesh", part->transform(), {}, 0.28f, i == 0 || i == 4 ? 0.8f : 1.0f);
        // The animator sits on the flesh, not on the part that the stretch moves, so the jiggle's
        // rotation and the pull's movement act on different transforms. It starts disabled, which
        // keeps the lips still at rest.
        auto* anim = mesh->gameObject()->AddComponent<Animator>();
        anim->runtimeAnimatorController = jiggle;
        anim->set_enabled(false);
        auto* child = part->AddComponent<ChildLip>();
        child->target = handle->transform();
        parts[(size_t)i] = {.deform_transform = part->transform(),
                            .animator = anim,
                            .material = mesh->sharedMaterial(),
                            .childLip = child};
    }
    for (int i : order) drag->lip.push_back(parts[(size_t)i]);

    // Sounds: three voice sources taken in turn, the grab and the release.
    for (int k = 0; k < 3; ++k) {
        GameObject* v = GameObject::Create("Voice" + std::to_string(k + 1), root->transform());
        auto* s = v->AddComponent<AudioSource>();
        s->set_clip(AudioClips::Get("voice_a_mid"));
        // Looping holds the voice for as long as the pull lasts, so something has to stop it on
        // release.
        s->set_loop(true);
        game->current_audiosource.push_back(s);
    }
    // The position in this list is the zone: 0 at rest plays voice_i_high, 6 at the lowest pull
    // plays voice_u_low.
    for (const char* c : {"voice_i_high", "voice_e_high", "voice_a_high", "voice_a_mid", "voice_o_mid",
                          "voice_o_low", "voice_u_low"})
        game->clip.push_back(AudioClips::Get(c));
    GameObject* grab = GameObject::Create("GrabSound", root->transform());
    game->start_audiosource = grab->AddComponent<AudioSource>();
    game->start_audiosource->set_clip(AudioClips::Get("bubble"));
    GameObject* release = GameObject::Create("ReleaseSound", root->transform());
    game->end_audiosource = release->AddComponent<AudioSource>();
    game->end_audiosource->set_clip(AudioClips::Get("bounce"));

    Canvas* canvas = kit::MakeCanvas("LipsCanvas", 5, root->transform());
    game->canvas.push_back(canvas);
    kit::MakeText("Title", canvas->transform(),
                  Box{.pos = {0, -250}, .size = {1000, 110}, .anchor = Anchor::Top()}, "Lips Stretch", 76,
                  Color::Hex(0x880E4F))
        ->set_raycastTarget(false);

    // The zone faces, one shown at a time.
    const char* faces[] = {"🙂", "😮", "😯", "😲", "😵", "🤪", "😱"};
    // All seven faces share one spot, so two active at once would overlap.
    for (int z = 0; z < 7; ++z) {
        Image* img = kit::MakeImage(std::string("Zone") + std::to_string(z), canvas->transform(),
                                    Box{.pos = {0, -385}, .size = {170, 170}, .anchor = Anchor::Top()},
                                    std::string("emoji:") + faces[z]);
        img->set_raycastTarget(false);
        auto* cs = img->gameObject()->AddComponent<CurrentSounds>();
        cs->sp = img;
        drag->currentSound.push_back(cs);
        if (z != 0) img->gameObject()->SetActive(false);
    }
    // Matches the only face left active above, so the first change knows which picture to hide.
    drag->previousSound = drag->currentSound[0];
    drag->selectedSound = drag->currentSound[0];

    // The slider at the right: seven zone marks and the pointer that shows the pull.
    Image* track = kit::MakeImage("Slider", canvas->transform(), Box{.pos = {440, -120}, .size = {70, 640}},
                                  "rounded", Color::white().WithAlpha(0.7f));
    track->set_raycastTarget(false);
    const Color marks[] = {Color::Hex(0x66BB6A), Color::Hex(0x9CCC65), Color::Hex(0xD4E157),
                           Color::Hex(0xFFEE58), Color::Hex(0xFFA726), Color::Hex(0xFF7043),
                           Color::Hex(0xE53935)};
    // Mark centres in the pointer's units; sliderScale turns them into pixels, so 0.865 becomes
    // 259.5 and -0.625 becomes -187.5. Marks and pointer use the same scale and stay aligned if it
    // changes.
    const float centres[] = {0.865f, 0.625f, 0.375f, 0.125f, -0.125f, -0.375f, -0.625f};
    for (int z = 0; z < 7; ++z) {
        Image* mark = kit::MakeImage("Mark" + std::to_string(z), track->transform(),
                                     Box{.pos = {0, centres[z] * drag->sliderScale}, .size = {56, 56}},
                                     "circle", marks[z]);
        mark->set_raycastTarget(false);
        drag->pos_img.push_back(mark);
    }
    // Starts at 1.1, the initial value of f1, which is 330 pixels above the track's centre. As a
    // child of the track it is shown and hidden with the slider.
    Image* pointer = kit::MakeImage("Pointer", track->transform(),
                                    Box{.pos = {-80, 1.1f * drag->sliderScale}, .size = {90, 90}}, "emoji:👉");
    pointer->set_raycastTarget(false);
    drag->slider_point = pointer->rectTransform();
    drag->slider = track->gameObject();
    track->gameObject()->SetActive(false);

    GameObject* hint = GameObject::Create("Tutorial", canvas->transform());
    // The hint object only groups the text and the hand, so the controller can switch both through
    // one reference.
    hint->AddComponent<RectTransform>();
    kit::MakeText("HintText", hint->transform(), Box{.pos = {0, -110}, .size = {900, 90}},
                  "Pull the handle down!", 60, Color::Hex(0x880E4F))
        ->set_raycastTarget(false);
    kit::MakeImage("HintHand", hint->transform(), Box{.pos = {160, -230}, .size = {150, 150}}, "emoji:👆")
        ->set_raycastTarget(false);
    game->tutorial = hint;
    return root;
}

}  // namespace

// Only the builder is stored here; the objects are created when the template is placed.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/LipsStretchController", BuildLips); }

}  // namespace lips_stretch
