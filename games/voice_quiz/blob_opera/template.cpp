// The blob opera's template "BlobOperaGameController": a stage with four slots, a blob singer per voice on
// each slot (body on a spring bone, eyes, singing mouth, looped voice), slot panels, the voice bar and the
// drag image with its probe, under the toy's own perspective camera.
#include <cmath>

#include "games/voice_quiz/blob_opera/blob_opera.h"
#include "games/voice_quiz/blob_opera/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "shell/mesh_parts.h"
#include "shell/music_voices.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace blob_opera {
namespace {

// Builds the stage as one object tree: BuildBlobOpera sets up the camera, set and canvas, then
// calls BuildSlot for each spot, which calls BuildSinger for each voice. Singers, panels and the
// drag image are made up front and left inactive, so play begins with the sleeping ghosts showing.
// The order of MusicVoices() ties the halves together: a bar button's index is also the singer's
// place in each slot's lists. Slots are laid out in world units and their panels in canvas pixels,
// with kPx converting between the two.
constexpr int kSlots = 4;
// About 264 reference pixels at kPx (roughly 239.8), which leaves the 248-pixel panels a gap of
// some 16 pixels. Widening a panel or narrowing this makes neighbours overlap.
constexpr float kSlotSpacing = 1.1f;
constexpr float kBlobRadius = 0.42f;
// The distance of 11 is repeated as a literal in kPx, so the two must change together. The height
// matters as well: world y 1.75 lies (1.75 - 0.3) * 239.8, about 348 pixels, above the canvas
// centre.
const Vector3 kCamPos{0, 0.3f, -11};
constexpr float kPanelKey = 120;  // a finger
constexpr float kFov = 40;
// Reference pixels per world unit on the slots' plane (z = 0): the view height spans 1920.
const float kPx = 1920 / (2 * 11 * std::tan(kFov / 2 * Mathf::Deg2Rad));

MaterialPtr Mat(Color c) {
    auto m = Material::Create("Standard");
    m->set_color(c);
    return m;
}

// One bool, Move, switches between two looping clips. The track paths start at the singer's root,
// which carries the Animator, so they must match the names "Body" and "Mouth" given in
// BuildSinger.
AnimatorControllerPtr SingerController() {
    // Both states key the body's pose, so the spring bone always wobbles about this frame's animated pose.
    auto pose = [](std::vector<std::pair<float, Vector3>> scale, std::vector<std::pair<float, Vector3>> mouth,
                   float len) {
        // The position is held at 1.2 radii, which is half the resting height, so the blob stands
        // on its slot's origin. Both keys of a held track are equal and the last sits at len, the
        // clip's length.
        return std::vector<AnimationTrack>{
            AnimationTrack::Position("Body",
                                     {{0, {0, kBlobRadius * 1.2f, 0}}, {len, {0, kBlobRadius * 1.2f, 0}}}),
            AnimationTrack::Euler("Body", {{0, {0, 0, 0}}, {len, {0, 0, 0}}}),
            AnimationTrack::Scale("Body", std::move(scale)),
            AnimationTrack::Scale("Body/Mouth", std::move(mouth))};
    };
    // A slow swell from 1.2 to 1.16 high and back. First and last keys match, so the loop restarts
    // without a jump; the mouth stays a thin slit.
    auto idle = std::make_shared<AnimationClip>(
        AnimationClip{.name = "Idle",
                      .length = 2,
                      .loop = true,
                      .tracks = pose({{0, {1, 1.2f, 0.9f}}, {1, {1.03f, 1.16f, 0.9f}}, {2, {1, 1.2f, 0.9f}}},
                                     {{0, {0.16f, 0.05f, 0.05f}}, {2, {0.16f, 0.05f, 0.05f}}}, 2)});
    // One breath a beat of the loops.
    auto sing = std::make_shared<AnimationClip>(AnimationClip{.name = "Sing",
                                                              .length = 1,
                                                              .loop = true,
                                                              .tracks = pose({{0, {1, 1.2f, 0.9f}},
                                                                              {0.25f, {0.92f, 1.34f, 0.9f}},
                                                                              {0.5f, {1.05f, 1.14f, 0.9f}},
                                                                              {0.75f, {0.92f, 1.34f, 0.9f}},
                                                                              {1, {1, 1.2f, 0.9f}}},
                                                                             {{0, {0.16f, 0.1f, 0.05f}},
                                                                              {0.25f, {0.19f, 0.22f, 0.05f}},
                                                                              {0.5f, {0.17f, 0.13f, 0.05f}},
                                                                              {0.75f, {0.19f, 0.22f, 0.05f}},
                                                                              {1, {0.16f, 0.1f, 0.05f}}},
                                                                             1)});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Idle", .clip = idle}, {.name = "Sing", .clip = sing}};
    ctl->defaultState = "Idle";
    ctl->parameters = {{.name = "Move", .type = AnimatorControllerParameterType::Bool}};
    // The two conditions are opposites, so the state follows Move both ways. Without the second, a
    // singer once started would never return to Idle.
    ctl->transitions = {
        {.from = "Idle", .to = "Sing", .conditions = {{"Move", AnimatorConditionMode::If}}},
        {.from = "Sing", .to = "Idle", .conditions = {{"Move", AnimatorConditionMode::IfNot}}}};
    return ctl;
}

// The shapes every singer shares, made once per template.
struct Shapes {
    MeshPtr body = Mesh::Sphere(kBlobRadius, 20, 14);
    // Smaller than a singer: radius 0.336. BuildSlot centres it at 0.315 with a height scale of
    // 0.95, so its underside comes out at about 0.
    MeshPtr ghost = Mesh::Sphere(kBlobRadius * 0.8f, 16, 10);
    MeshPtr eye = Mesh::Sphere(0.085f, 12, 8);
    MeshPtr pupil = Mesh::Sphere(0.045f, 10, 6);
    MeshPtr lid = Mesh::Box({0.11f, 0.02f, 0.02f});
    // Radius 1 makes the scale keys of "Body/Mouth" the mouth's half sizes directly: 0.16 is half
    // its width.
    MeshPtr mouth = Mesh::Sphere(1, 12, 8);
    // Null until BuildBlobOpera fills it, which has to happen before the first BuildSlot, since
    // BuildSinger hands it to each Animator.
    AnimatorControllerPtr ctl;
};

// Eyes looking at the audience, on the body so they wobble with it.
void Eyes(Transform* body, bool asleep, const Shapes& sh) {
    for (float x : {-0.13f, 0.13f}) {
        if (asleep) {
            // A sleeper gets a flat lid in place of eye and pupil, hence the continue.
            MeshPart("Lid", body, sh.lid, {x, 0.18f, -0.39f}, Color::Hex(0x424242));
            continue;
        }
        MeshPart("Eye", body, sh.eye, {x, 0.18f, -0.36f}, Color::white());
        // The camera looks from negative z, so smaller z is nearer the audience. The eye's front
        // is at -0.36 - 0.085 = -0.445 and the pupil's at -0.43 - 0.045 = -0.475, so the pupil
        // shows 0.03 proud of the white.
        MeshPart("Pupil", body, sh.pupil, {x, 0.18f, -0.43f}, Color::Hex(0x1B1B1B));
    }
}

// Returns the singer inactive and fully wired, parented to the slot. Each slot gets its own copy
// for each voice, while meshes and controller come from sh.
GameObject* BuildSinger(Transform* slot, CharacterGroup* group, const MusicVoice& voice, const Shapes& sh) {
    GameObject* go = GameObject::Create(std::string("Singer") + voice.name, slot);
    auto* singer = go->AddComponent<BlobCharacter>();
    singer->characterGroup = group;
    GameObject* body = GameObject::Create("Body", go->transform());
    // Position and scale repeat the first key of Idle, so the body does not jump when the animator
    // takes over.
    body->transform()->set_localPosition({0, kBlobRadius * 1.2f, 0});
    body->transform()->set_localScale({1, 1.2f, 0.9f});
    body->AddComponent<MeshFilter>()->sharedMesh = sh.body;
    auto* skin = body->AddComponent<MeshRenderer>();
    singer->m2 = Mat(voice.color);
    // The second material is the voice's colour moved 30% of the way to white.
    singer->m3 = Mat(Color::Lerp(voice.color, Color::white(), 0.3f));
    skin->set_materials({singer->m2, singer->m3});
    singer->skinnedMeshRenderer = skin;
    Eyes(body->transform(), false, sh);
    MeshPart("Mouth", body->transform(), sh.mouth, {0, -0.02f, -0.39f}, Color::Hex(0x5D1010), {},
             {0.16f, 0.1f, 0.05f});
    // The bone sits on Body, the object the clips pose. Eyes and mouth are its children and move
    // along.
    auto* bone = body->AddComponent<JellyBone>();
    bone->stiffness = 14;
    bone->damping = 0.35f;
    auto* src = go->AddComponent<AudioSource>();
    src->set_clip(AudioClips::Get(voice.clip));
    src->set_loop(true);
    singer->audiosource = src;
    auto* anim = go->AddComponent<Animator>();
    anim->runtimeAnimatorController = sh.ctl;
    singer->animator = anim;
    go->SetActive(false);
    return go;
}

CharacterGroup* BuildSlot(Transform* root, Canvas* canvas, int i, const Shapes& sh) {
    // Centres the row on x = 0: i = 0 gives (0 - 1.5) * 1.1 = -1.65 and i = 3 gives 1.65. The
    // panel reuses this x, scaled by kPx, to stand over its slot.
    const float x = (i - (kSlots - 1) / 2.f) * kSlotSpacing;
    GameObject* go = GameObject::Create("Slot" + std::to_string(i + 1), root);
    go->transform()->set_localPosition({x, 0, 0});
    auto* g = go->AddComponent<CharacterGroup>();
    g->m1 = Mat(Color::Hex(0x9E9E9E));
    MeshPart("Podium", go->transform(), Mesh::Cylinder(0.48f, 0.12f, 24), {0, -0.06f, 0},
             Color::Hex(0xFFD54F));

    // The empty slot: a sleepy grey blob.
    GameObject* idle = GameObject::Create("Idle", go->transform());
    MeshRenderer* ghost = MeshPart("Ghost", idle->transform(), sh.ghost, {0, kBlobRadius * 0.75f, 0},
                                   Color::Hex(0xB0BEC5), {}, {1, 0.95f, 0.9f});
    Eyes(ghost->transform(), true, sh);
    g->idle_Ch = idle;

    for (const MusicVoice& voice : MusicVoices()) {
        GameObject* s = BuildSinger(go->transform(), g, voice, sh);
        // The two lists run in step: entry n of each is the same singer, for voice n of
        // MusicVoices(). Adding to one alone would shift the pairing.
        g->ch.push_back(s);
        g->_ch.push_back(s->GetComponent<BlobCharacter>());
    }
    // The slot's own look for a singer without colours of its own; m1 is the muted grey.
    g->m2 = Mat(Color::Hex(0xFFCC80));
    // Both fields are set from one material, not two copies.
    g->m3 = g->m2;

    GameObject* col = GameObject::Create("Col", go->transform());
    // The same tag goes on the collider of each slot, so it tells a slot from other objects but
    // not which slot it is.
    col->set_tag("P_1");
    auto* box = col->AddComponent<BoxCollider>();
    box->set_center({0, 0.42f, 0});
    // Spans y from 0 to 0.84 and half a unit to each side. With slots 1.1 apart the gap is 0.1,
    // narrower than the probe, which can therefore touch two neighbours at once.
    box->set_size({1.0f, 0.84f, 1.0f});
    box->set_isTrigger(true);
    g->col = col->transform();

    // The panel over the slot: finger-sized controls in two rows (two over one), its lower edge where it was.
    Image* panel = kit::MakeImage("Panel" + std::to_string(i + 1), canvas->transform(),
                                  Box{.pos = {x * kPx, (1.75f - kCamPos.y) * kPx + 80}, .size = {248, 252}},
                                  "panel", Color::black().WithAlpha(0.55f));
    g->_canvas = panel->gameObject()->AddComponent<CanvasGroup>();
    g->sound_spOn = Sprites::Get("emoji:🔊");
    g->sound_spOff = Sprites::Get("emoji:🔇");
    g->music_spOn = Sprites::Get("emoji:🎤");
    g->music_spOff = Sprites::Get("emoji:🌟");
    // The handlers keep the raw pointer g. Slot and panel hang under the same root, so they go
    // together when it is destroyed. Keys of 120 at x = -61 and 61 leave 2 pixels between them and
    // 3 to the panel's sides.
    Button* mute = kit::MakeSpriteButton("Mute" + std::to_string(i + 1), panel->transform(),
                                         Box{.pos = {-61, 63}, .size = {kPanelKey, kPanelKey}}, "emoji:🔊",
                                         [g] { g->Mute(); });
    Button* solo = kit::MakeSpriteButton("Solo" + std::to_string(i + 1), panel->transform(),
                                         Box{.pos = {61, 63}, .size = {kPanelKey, kPanelKey}}, "emoji:🎤",
                                         [g] { g->MuteOtherByMusic(); });
    kit::MakeSpriteButton("Close" + std::to_string(i + 1), panel->transform(),
                          Box{.pos = {0, -63}, .size = {kPanelKey, kPanelKey}}, "emoji:❌",
                          [g] { g->CloseAll(); });
    // These are the images of the buttons themselves, which start on the same sprites as
    // sound_spOn and music_spOn.
    g->soundImg = mute->GetComponent<Image>();
    g->musicImg = solo->GetComponent<Image>();
    panel->gameObject()->SetActive(false);
    return g;
}

GameObject* BuildBlobOpera(Transform* parent) {
    GameObject* root = GameObject::Create("BlobOperaGameController", parent);
    auto* game = root->AddComponent<BlobOperaGameController>();

    GameObject* camGo = GameObject::Create("Main Camera", root->transform());
    camGo->set_tag("MainCamera");
    // A world position, whereas the slots are placed relative to the root. The kPx mapping
    // therefore relies on the root standing at the origin.
    camGo->transform()->set_position(kCamPos);
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = kFov;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 40;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0x2A1B3D);
    game->cam = cam;
    GameObject* sun = GameObject::Create("Sun", root->transform());
    sun->transform()->set_eulerAngles({35, -20, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    // The opera house: a curtain behind, a stage floor in front, footlights.
    MeshPart("Curtain", root->transform(), Mesh::Box({9, 7, 0.1f}), {0, 2.6f, 2}, Color::Hex(0x8E1B2E))
        ->sortingOrder = -50;
    // The floor's top is at -0.37 + 0.25 = -0.12, where the podiums' undersides are. Its front
    // edge is at z = -1, just behind the footlights.
    MeshPart("Stage", root->transform(), Mesh::Box({9, 0.5f, 3}), {0, -0.37f, 0.5f}, Color::Hex(0x6D4C41))
        ->sortingOrder = -40;
    for (int k = 0; k < 7; ++k)
        MeshPart("Footlight", root->transform(), Mesh::Sphere(0.06f, 8, 6),
                 {-1.95f + k * 0.65f, -0.1f, -1.05f}, Color::Hex(0xFFF59D));

    Canvas* canvas = kit::MakeCanvas("OperaCanvas", 5, root->transform());
    kit::MakeText("Title", canvas->transform(),
                  Box{.pos = {0, -250}, .size = {1000, 110}, .anchor = Anchor::Top()}, "Blob Opera", 76,
                  Color::white())
        ->set_raycastTarget(false);
    kit::MakeText("Hint", canvas->transform(),
                  Box{.pos = {0, 690}, .size = {1000, 70}, .anchor = Anchor::Bottom()},
                  "Drag a voice onto a stage spot", 48, Color::Hex(0xFFE082))
        ->set_raycastTarget(false);

    // Needed only while the slots are built.
    Shapes shapes;
    shapes.ctl = SingerController();
    for (int i = 0; i < kSlots; ++i)
        game->ch_group.push_back(BuildSlot(root->transform(), canvas, i, shapes));

    // The drag image on the slots' plane, with its probe.
    GameObject* dragGo = GameObject::Create("SelectedImage", root->transform());
    auto* drag = dragGo->AddComponent<SelectedImage>();
    auto* sr = dragGo->AddComponent<SpriteRenderer>();
    sr->sortingOrder = 40;
    sr->set_enabled(false);
    dragGo->transform()->set_localScale({0.8f, 0.8f, 1});
    drag->spriteRenderer = sr;
    drag->cam = cam;
    GameObject* probeGo = GameObject::Create("Probe", dragGo->transform());
    // Trigger contacts need a rigid body on one side, and the slots' boxes have none. Kinematic
    // and without gravity, the probe stays where its parent, the drag image, carries it.
    auto* probeBody = probeGo->AddComponent<Rigidbody>();
    probeBody->set_isKinematic(true);
    probeBody->set_useGravity(false);
    auto* sphere = probeGo->AddComponent<SphereCollider>();
    sphere->set_radius(0.12f);
    sphere->set_isTrigger(true);
    auto* probe = probeGo->AddComponent<ChildOfSelectionBtn>();
    // Probe and drag image point at each other, so both links must be set.
    probe->_selBtn = drag;
    drag->_selected = probe;
    // Switched off last, after the probe is in place. The renderer is disabled separately, so
    // activating the object does not by itself show a picture.
    dragGo->SetActive(false);

    RectTransform* bar = kit::MakeRect("VoiceBar", canvas->transform(),
                                       Box{.pos = {0, 400}, .size = {1040, 500}, .anchor = Anchor::Bottom()});
    int i = 0;
    for (const MusicVoice& voice : MusicVoices()) {
        // Four to a row: voice 5 gets column 1, row 1, so x = (1 - 1.5) * 250 = -125 and y = -125.
        // Rows past the first share one y, so the bar holds eight voices; a ninth would land on
        // the fifth.
        const int col = i % 4, row = i / 4;
        Button* b = kit::MakeSpriteButton(
            std::string("Voice") + voice.name, bar,
            Box{.pos = {(col - 1.5f) * 250, row == 0 ? 125.f : -125.f}, .size = {220, 220}}, "rounded", {});
        if (Image* img = b->GetComponent<Image>()) img->set_color(voice.color);
        auto* btn = b->gameObject()->AddComponent<BlobSelectionBtns>();
        btn->btn = b;
        // Must equal the voice's place in each slot's ch and _ch, which are filled from the same
        // list.
        btn->index = i;
        btn->isRewarded = voice.isRewarded;
        btn->selSp = Sprites::Get(std::string("emoji:") + voice.emoji);
        btn->selected_img = sr;
        btn->_selImg = drag;
        Image* face = kit::MakeImage("Face", b->transform(), Box{.pos = {0, 18}, .size = {140, 140}},
                                     std::string("emoji:") + voice.emoji);
        // The decorations on the button let touches through, so a press on the face or badge still
        // reaches the button beneath.
        face->set_raycastTarget(false);
        kit::MakeText("Name", b->transform(), Box{.pos = {0, -82}, .size = {210, 50}}, voice.name, 40,
                      Color::white())
            ->set_raycastTarget(false);
        Image* badge =
            kit::MakeImage("AdBadge", b->transform(), Box{.pos = {78, 78}, .size = {84, 84}}, "emoji:🎬");
        badge->set_raycastTarget(false);
        btn->_adImg = badge->gameObject();
        // Made after the face, name and badge, so it draws over them and dims the whole button
        // when switched on.
        Image* marker = kit::MakeImage("OnStage", b->transform(), Box{.pos = {0, 0}, .size = {220, 220}},
                                       "rounded", Color::black().WithAlpha(0.45f));
        marker->set_raycastTarget(false);
        kit::MakeImage("Spot", marker->transform(), Box{.pos = {0, 18}, .size = {110, 110}}, "emoji:🎭")
            ->set_raycastTarget(false);
        btn->lockImg = marker->gameObject();
        marker->gameObject()->SetActive(false);
        ++i;
    }
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/BlobOperaGameController", BuildBlobOpera);
}

}  // namespace blob_opera
