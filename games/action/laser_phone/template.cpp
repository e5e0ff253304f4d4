// The laser-at-the-phone template "IphoneBlastGameController": the bobbing gun, the phone, the fuse and the
// bomb.
#include "games/action/laser_phone/laser_phone.h"
#include "games/action/laser_phone/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/burst.h"
#include "shell/common/camera_background.h"
#include "shell/common/shakes.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace laser_phone {
namespace {

// The gun's bob is 0.07 in its rig's units; the rig's scale makes that a sweep of three and a half units on
// screen.
constexpr float kRigScale = 50;
constexpr float kBeamLength = 4.6f;  // at x scale 1; it shows at 1.24

// The pivot is the point of the picture that sits on the object's origin and stays put under
// scaling: {0, 0.5} makes the beam run rightwards from its left end, and {0.5, 1} hangs the fuse
// from its top.
SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(),
                Vector2 pivot = {0.5f, 0.5f}) {
    return ShapeSprite("laser_phone_shape", shape, size, c, {.color2 = c2, .pivot = pivot});
}

SpriteRenderer* Draw(GameObject* go, const SpritePtr& s, int order) { return AddSprite(go, s, order); }

// The scale multiplies with that of the parents, which the gun relies on: 50 on the rig times 1/50
// on the picture gives 1 again.
GameObject* Child(const std::string& name, Transform* parent, Vector3 local, float scale = 1) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(local);
    go->transform()->set_localScale({scale, scale, scale});
    return go;
}

// Draw order 12 puts the burst over the exploded bomb's picture, which is at 11.
GameObject* BuildBlast(Transform* parent) {
    GameObject* go = GameObject::Create("BombFx", parent);
    AddBurst(go, {.color = Color::Hex(0xFF7043),
                  .count = 40,
                  .speed = 6.0f,
                  .size = 0.45f,
                  .lifetime = 1.0f,
                  .radius = 0.6f,
                  .duration = 0.5f,
                  .order = 12,
                  .playOnAwake = true});
    return go;
}

// Builds the level under one root and fills the controller's fields on the way. The phone and the
// gun hang under Gameplay, while the desk, bomb, fuse and canvas are children of the root, so
// switching Gameplay off leaves those showing.
GameObject* BuildLaserPhone(Transform* parent) {
    GameObject* root = GameObject::Create("IphoneBlastGameController", parent);
    auto* game = root->AddComponent<IphoneBlastGameController>();
    Ref<IphoneBlastGameController> g(game);

    GameObject* camGo = Child("Main Camera", root->transform(), {0, 0, -10});
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 7.95f;
    cam->backgroundColor = Color::Hex(0x263238);
    game->_camShake = camGo->AddComponent<CamerShake>();

    // Centred at -5.6 and 4.8 high, the desk covers y from -8.0 to -3.2, so its lower edge lies
    // just past the camera's bottom at -7.95.
    GameObject* desk = Child("Desk", root->transform(), {0, -5.6f, 0});
    Draw(desk, Shape(SpriteShape::Gradient, {9.4f, 4.8f}, Color::Hex(0x4E342E), Color::Hex(0x6D4C41)), -5);

    GameObject* play = Child("Gameplay", root->transform(), {0, 0, 0});
    game->gamplay = play;

    // The phone: what the beam must touch.
    GameObject* phone = Child("Phone", play->transform(), {2.7f, -0.6f, 0});
    phone->set_tag("P_1");
    // Emoji here stay within twice their bitmap on screen; larger they blur.
    Draw(phone, Sprites::Emoji("📱", 2.2f), 3);
    // Around the phone's centre this spans x 2.1 to 3.3 and y -1.625 to 0.425. The beam leaves the
    // gun at x -2.0, so at scale 1 its tip reaches 2.6, already inside the box.
    phone->AddComponent<BoxCollider2D>()->set_size({1.2f, 2.05f});
    GameObject* crack = Child("Cracked", phone->transform(), {0.1f, 0.2f, 0});
    Draw(crack, Sprites::Emoji("💥", 1.3f), 4);
    crack->SetActive(false);
    game->hitted_Obj = crack;

    // The gun: its rig scales the bob; the picture and the beam undo that scale.
    GameObject* gunObj = Child("Gun", play->transform(), {-2.9f, -1.5f, 0});
    game->gun_Obj = gunObj;
    // A sibling of the gun, not a child, so this point stays where it is when the gun moves. It
    // lies half a unit to the gun's left at the same height.
    GameObject* rest = Child("GunRest", play->transform(), {-3.4f, -1.5f, 0});
    game->start_pos = rest->transform();
    GameObject* rig = Child("Rig", gunObj->transform(), {0, 0, 0}, kRigScale);
    GameObject* bob = Child("Bob", rig->transform(), {0, 0, 0});
    game->gun = bob->transform();
    GameObject* pic = Child("Picture", bob->transform(), {0, 0, 0}, 1 / kRigScale);
    Draw(pic, Sprites::Emoji("🔫", 2.2f), 5)->flipX = true;
    // Offsets under the rig are multiplied by 50, so they are divided here: 0.9 / 50 = 0.018 comes
    // out as 0.9 on screen. With the bob at zero the beam starts at x -2.0, y -1.22.
    GameObject* beam = Child("Laser", bob->transform(), {0.9f / kRigScale, 0.28f / kRigScale, 0});
    game->laser_transform = beam->transform();
    // The 1/50 sits on this child so that the Laser object above it keeps a plain scale of 1.
    // Stretching that object in x then lengthens picture and trigger together from the gun end.
    GameObject* ray = Child("Ray", beam->transform(), {0, 0, 0}, 1 / kRigScale);
    Draw(ray,
         Shape(SpriteShape::Capsule, {kBeamLength, 0.22f}, Color::Hex(0xFF1744), Color::white(), {0, 0.5f}),
         6);
    // The pale core has the beam's length and pivot but a third of its thickness, and as a child
    // of the ray it stretches along with it.
    GameObject* glow = Child("Glow", ray->transform(), {0, 0, 0});
    Draw(glow,
         Shape(SpriteShape::Capsule, {kBeamLength, 0.07f}, Color::Hex(0xFFEBEE), Color::white(), {0, 0.5f}),
         7);
    // The phone has a collider but no body, so the ray carries the body that trigger contacts
    // need. Kinematic keeps gravity off it and leaves its movement to the transforms above.
    auto* rb = ray->AddComponent<Rigidbody2D>();
    rb->set_bodyType(RigidbodyType2D::Kinematic);
    auto* trigger = ray->AddComponent<BoxCollider2D>();
    trigger->set_size({kBeamLength, 0.25f});
    // A box is centred on its offset, while the picture starts at its left end. Half the length,
    // 2.3, makes the trigger cover 0 to 4.6 like the picture; without it half the box would stick
    // out behind the muzzle.
    trigger->set_offset({kBeamLength * 0.5f, 0});
    trigger->set_isTrigger(true);
    ray->AddComponent<laser>()->gameController = game;
    game->beamCollider = trigger;

    // The bomb and its fuse: the spark climbs the fuse for 20 s.
    GameObject* bombWhole = Child("Bomb", root->transform(), {2.7f, 5.3f, 0});
    Draw(bombWhole, Sprites::Emoji("💣", 2.2f), 3);
    GameObject* bombGone = Child("BombExploded", root->transform(), {2.7f, 5.3f, 0});
    Draw(bombGone, Sprites::Emoji("💥", 2.2f), 11);
    bombGone->SetActive(false);
    // The order matters to whoever indexes the list: the whole bomb is first, the exploded one
    // second. Both stand on the same spot, and just the first is visible at the start.
    game->bomb = {bombWhole, bombGone};
    GameObject* fx = Instantiate(Template{"BombFx", BuildBlast}, root->transform());
    // This position is in world space while the bomb's is local to the root; the two agree when
    // the root stands at the origin.
    fx->transform()->set_position({2.7f, 5.3f, 0});
    fx->SetActive(false);
    game->bombFx = fx;
    GameObject* fuse = Child("Fuse", root->transform(), {2.7f, 1.7f, 0});
    game->rops_Obj = fuse;
    // Placed ropeTop above the fuse's foot and drawn ropeTop long from its top edge down, the rope
    // ends exactly at the foot. Reducing its y scale shortens it from below, the end where the
    // spark starts.
    GameObject* left = Child("Unburnt", fuse->transform(), {0, game->ropeTop, 0});
    Draw(left,
         Shape(SpriteShape::Rect, {0.12f, game->ropeTop}, Color::Hex(0xD7CCC8), Color::white(), {0.5f, 1}),
         2);
    game->ropeLeft = left->transform();
    GameObject* spark = Child("Spark", root->transform(), {0, 0, 0});
    // Passing false keeps the local position of zero, so the spark lands on the foot of the fuse
    // and not at the root's origin.
    spark->transform()->SetParent(fuse->transform(), false);
    Draw(spark, Sprites::Emoji("🔥", 0.9f), 4);
    game->rope_transform = spark->transform();

    Canvas* canvas = kit::MakeCanvas("LaserCanvas", 5, root->transform());
    game->canvas = {canvas};
    Transform* ct = canvas->transform();
    game->cam_face = MakeLiveCameraPicture(ct, {});
    kit::MakeText("HitsLabel", ct, {.pos = {-300, -220}, .size = {300, 70}, .anchor = kit::Anchor::Top()},
                  "HITS", 50, Color(1, 1, 1, 0.8f));
    game->count_txt = kit::MakeText(
        "CountTxt", ct, {.pos = {-300, -320}, .size = {300, 130}, .anchor = kit::Anchor::Top()}, "0", 110);
    kit::MakeText("ScoreLabel", ct, {.pos = {0, -220}, .size = {300, 70}, .anchor = kit::Anchor::Top()},
                  "SCORE", 50, Color(1, 1, 1, 0.8f));
    game->score_txt = kit::MakeText(
        "ScoreTxt", ct, {.pos = {0, -320}, .size = {300, 130}, .anchor = kit::Anchor::Top()}, "0", 110);
    Text* hint = kit::MakeText(
        "TapToStart", ct, {.pos = {0, 330}, .size = {1000, 170}, .anchor = kit::Anchor::Bottom()},
        "Tap to light the fuse,\nthen tap to zap the phone!", 56, Color::Hex(0xFFF59D));
    game->tapToStart = hint->gameObject();
    // The callback holds a Ref and tests it, so a press after the controller is gone does nothing.
    MakeCameraButton(ct, {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
        if (g) g->CameraChange();
    });

    game->audioSource = root->AddComponent<AudioSource>();
    game->laser_clip = AudioClips::Get("laser");
    game->blast_clip = AudioClips::Get("explosion");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/IphoneBlastGameController", BuildLaserPhone);
}

}  // namespace laser_phone
