// The gun toy template "GamePlayManagerScript": five guns drawn from shapes (pistol, rifle, shotgun, burst
// SMG, rocket launcher), each with its shot animation, flame, smoke and casing, the gun row and the fire
// button.
#include "games/action/gun_toy/gun_toy.h"
#include "games/action/gun_toy/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "shell/burst.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"

using namespace engine;

namespace gun_toy {
namespace {

// Builds the whole toy in code, from sprite shapes to wired components. BuildGunToy makes the
// shared objects first (flash, sounds, canvas, counter), then has BuildGun turn each row of kGuns
// into an inactive gun, and last adds the fire button and the gun row. A gun's behaviour comes
// from the flags set for its kind and from its shot clip, whose end event names a handler in
// AnimationEvents. The row number in kGuns ties together a gun, its button, its badge and its
// unlock flag, so these lists must keep the same order.
SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, float radius = 0.2f, Color c2 = Color::white()) {
    return ShapeSprite("gun_shape", shape, size, c, {.color2 = c2, .radius = radius});
}

// The position is local to the parent, and the angle is in degrees around z. A higher order draws
// in front. The renderer is returned because callers need its sprite or its object.
SpriteRenderer* Part(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order,
                     float angle = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    if (angle != 0) go->transform()->set_localEulerAngles({0, 0, angle});
    auto* sr = go->AddComponent<SpriteRenderer>(s);
    sr->sortingOrder = order;
    return sr;
}

// Order 30 puts the particles in front of the gun parts (11 to 13), the casing (18) and the flame
// (20 and 21).
ParticleSystem* Puff(const std::string& name, Transform* parent, Vector3 at, Color c, int count, float speed,
                     float size, float life) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    return AddBurst(go, {.color = c,
                         .count = count,
                         .speed = speed,
                         .size = size,
                         .lifetime = life,
                         .radius = 0.2f,
                         .duration = 0.2f,
                         .order = 30});
}

enum class Kind { Pistol, Rifle, Shotgun, Smg, Rocket };

struct GunLook {
    const char* name;
    Kind kind;
    // Flame, smoke and the missile's exit are all placed from this point, so it has to move when
    // the barrel's size or position in DrawGun changes.
    float muzzleX, muzzleY;  // end of the barrel, in the gun's frame
    // The end event sits at this time and triggers the next shot, so 0.16 s gives about six shots
    // a second and 0.45 s about two.
    float shot;              // length of the shot animation: the repeat rate of held fire
    // Limits burst guns only, as Fire checks Bullets just for them. The SMG's 5 shots of 0.08 s
    // last about 0.4 s, while the pistol's 12 never run out.
    int magazine;
};

// A row's index is also the number in the saved unlock key, such as "Gun3" for the SMG. Adding a
// gun in the middle would hand existing unlocks to its neighbours, so new rows belong at the end.
constexpr GunLook kGuns[] = {
    {"Pistol", Kind::Pistol, 2.1f, 0.45f, 0.16f, 12},  {"Rifle", Kind::Rifle, 4.7f, 0.25f, 0.11f, 30},
    {"Shotgun", Kind::Shotgun, 4.6f, 0.35f, 0.45f, 6}, {"SMG", Kind::Smg, 3.0f, 0.3f, 0.08f, 5},
    {"Rocket", Kind::Rocket, 3.6f, 0.2f, 0.9f, 1},
};

// The gun's parts under "Model", which the shot animation kicks back; returns the body renderer.
SpriteRenderer* DrawGun(Transform* model, Kind k) {
    const Color steel = Color::Hex(0x546E7A), dark = Color::Hex(0x263238), wood = Color::Hex(0x8D6E63),
                olive = Color::Hex(0x558B2F), black = Color::Hex(0x1C1C1C);
    // Draw order within a gun: 11 lies behind the body, 12 is level with it and 13 lies on top.
    // Parts tucked behind the body can overlap it without a visible joint.
    switch (k) {
        case Kind::Pistol: {
            // The body is the barrel here: centred at x 0.1 and 4.0 wide, it ends at 0.1 + 2.0 =
            // 2.1, the pistol's muzzleX, and its y of 0.45 is the muzzleY.
            auto* body = Part("Body", model, {0.1f, 0.45f, 0},
                              Shape(SpriteShape::RoundedRect, {4.0f, 1.0f}, steel), 12);
            Part("Grip", model, {-1.2f, -0.7f, 0}, Shape(SpriteShape::RoundedRect, {1.1f, 2.1f}, dark), 11,
                 -14);
            Part("Trigger", model, {-0.3f, -0.35f, 0}, Shape(SpriteShape::Ring, {0.8f, 0.8f}, dark), 11);
            Part("Sight", model, {1.8f, 1.02f, 0}, Shape(SpriteShape::Rect, {0.2f, 0.2f}, dark), 12);
            return body;
        }
        case Kind::Rifle: {
            auto* body =
                Part("Body", model, {0, 0.2f, 0}, Shape(SpriteShape::RoundedRect, {4.2f, 1.0f}, black), 12);
            // Ends at 3.3 + 1.4 = 4.7, the rifle's muzzleX.
            Part("Barrel", model, {3.3f, 0.25f, 0}, Shape(SpriteShape::Rect, {2.8f, 0.3f}, dark), 11);
            Part("Stock", model, {-3.0f, 0.0f, 0}, Shape(SpriteShape::RoundedRect, {1.9f, 1.1f}, black), 11);
            Part("Magazine", model, {0.7f, -0.8f, 0}, Shape(SpriteShape::RoundedRect, {0.7f, 1.5f}, dark), 11,
                 12);
            Part("Grip", model, {-0.9f, -0.75f, 0}, Shape(SpriteShape::RoundedRect, {0.6f, 1.3f}, black), 11,
                 -15);
            Part("Scope", model, {0.3f, 0.95f, 0}, Shape(SpriteShape::Capsule, {2.0f, 0.45f}, dark), 13);
            return body;
        }
        case Kind::Shotgun: {
            auto* body = Part("Body", model, {0.4f, 0.35f, 0},
                              Shape(SpriteShape::RoundedRect, {2.2f, 0.85f}, steel), 12);
            // Runs from 0.6 to 4.6. The body reaches to 1.5 and covers the barrel's rear end, and
            // the pump at order 13 lies over both.
            Part("Barrel", model, {2.6f, 0.35f, 0}, Shape(SpriteShape::Rect, {4.0f, 0.4f}, dark), 11);
            Part("Pump", model, {2.2f, -0.1f, 0}, Shape(SpriteShape::RoundedRect, {1.6f, 0.55f}, wood), 13);
            Part("Stock", model, {-1.9f, 0.0f, 0}, Shape(SpriteShape::RoundedRect, {2.6f, 0.9f}, wood), 11,
                 8);
            return body;
        }
        case Kind::Smg: {
            auto* body =
                Part("Body", model, {0.3f, 0.3f, 0}, Shape(SpriteShape::RoundedRect, {3.0f, 1.1f}, dark), 12);
            Part("Barrel", model, {2.3f, 0.3f, 0}, Shape(SpriteShape::Rect, {1.4f, 0.35f}, black), 11);
            Part("Magazine", model, {0.6f, -1.2f, 0}, Shape(SpriteShape::RoundedRect, {0.6f, 2.2f}, black),
                 11);
            Part("Grip", model, {-0.8f, -0.7f, 0}, Shape(SpriteShape::RoundedRect, {0.7f, 1.4f}, black), 11,
                 -12);
            // Spans -2.4 to -1.2 and so just meets the body's left edge at 0.3 - 1.5 = -1.2; a
            // shorter stock would leave a gap.
            Part("Stock", model, {-1.8f, 0.2f, 0}, Shape(SpriteShape::Rect, {1.2f, 0.25f}, steel), 11);
            return body;
        }
        case Kind::Rocket: {
            auto* body = Part("Body", model, {0, 0.2f, 0},
                              Shape(SpriteShape::RoundedRect, {6.6f, 1.3f}, olive, 0.35f), 12);
            // The bands are 1.4 high against the body's 1.3, so they stand out 0.05 above and
            // below it.
            Part("Band", model, {-1.2f, 0.2f, 0}, Shape(SpriteShape::Rect, {0.35f, 1.4f}, dark), 13);
            Part("Band", model, {2.0f, 0.2f, 0}, Shape(SpriteShape::Rect, {0.35f, 1.4f}, dark), 13);
            Part("Grip", model, {0.4f, -0.8f, 0}, Shape(SpriteShape::RoundedRect, {0.6f, 1.2f}, dark), 11,
                 -10);
            Part("Sight", model, {0.2f, 1.1f, 0}, Shape(SpriteShape::RoundedRect, {0.9f, 0.5f}, dark), 11);
            return body;
        }
    }
    // Reached only by a kind without a case. BuildGun reads the returned renderer's sprite
    // unchecked, so a new kind needs a case here.
    return nullptr;
}

AnimatorControllerPtr ShotController(const GunLook& g) {
    const bool rocket = g.kind == Kind::Rocket;
    const float t = g.shot;
    const float kick = rocket ? 0.6f : g.kind == Kind::Shotgun ? 0.45f : 0.25f;
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Shot",
        .length = t,
        .tracks = {AnimationTrack::Position(
                       "Model", {{0, {0, 0, 0}}, {t * 0.3f, {-kick, kick * 0.3f, 0}}, {t, {0, 0, 0}}}),
                   AnimationTrack::Euler("Model",
                                         {{0, {0, 0, 0}}, {t * 0.3f, {0, 0, kick * 14}}, {t, {0, 0, 0}}}),
                   AnimationTrack::Active("FireAuto", {{0, true}, {std::min(0.06f, t * 0.5f), false}})},
        .events = {{.time = t, .functionName = rocket ? "offMisile" : "offAnima"}},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Shot", .clip = clip}};
    return ctl;
}

// The casing rises for 0.2 s, drops until 0.45 s while turning one and a half times, and goes off
// at 0.5 s. The clink at 0.42 s comes just before it lands. Since Fire rebinds this animator, held
// pistol fire at 0.16 s a shot restarts the casing before the clink, and only the last one sounds;
// the shotgun at 0.45 s clinks every time.
AnimatorControllerPtr EjectController() {
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Eject",
        .length = 0.5f,
        .tracks = {AnimationTrack::Position(
                       "", {{0, {0, 0, 0}}, {0.2f, {-0.9f, 1.6f, 0}}, {0.45f, {-1.8f, -0.8f, 0}}}),
                   AnimationTrack::Euler("", {{0, {0, 0, 0}}, {0.45f, {0, 0, 540}}}),
                   AnimationTrack::Active("", {{0, true}, {0.5f, false}})},
        .events = {{.time = 0.42f, .functionName = "offeventshell"}},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Eject", .clip = clip}};
    return ctl;
}

GameObject* BuildMissile(Transform* parent) {
    GameObject* go = GameObject::Create("Missile", parent);
    Part("Rocket", go->transform(), {0, 0, 0},
         Shape(SpriteShape::Capsule, {1.6f, 0.55f}, Color::Hex(0xB0BEC5)), 14);
    Part("Tip", go->transform(), {0.75f, 0, 0},
         Shape(SpriteShape::Circle, {0.5f, 0.5f}, Color::Hex(0xE53935)), 15);
    Part("Flame", go->transform(), {-1.0f, 0, 0},
         Shape(SpriteShape::Star, {0.8f, 0.8f}, Color::Hex(0xFFB300)), 13);
    auto* body = go->AddComponent<Rigidbody2D>();
    // Without gravity the push from MissileEnd carries the missile along a straight line.
    body->set_gravityScale(0);
    // Switches the missile off after 5 s if no newer one has replaced it by then.
    go->AddComponent<ObjectDisable>();
    return go;
}
// Lives at namespace scope because the launcher's AnimationEvents keeps a plain pointer to it.
const Template kMissile{"GunMissile", BuildMissile};

GameObject* BuildGun(Transform* parent, const GunLook& look, int index, SoundManager* sound,
                     GameObject* flash, GameUiScripts* ui) {
    GameObject* root = GameObject::Create(std::string("Gun") + std::to_string(index) + look.name, parent);
    root->transform()->set_localPosition({look.kind == Kind::Rifle ? -0.3f : 0.0f, 1.6f, 0});
    // The recoil moves only this child. Flame and missile exit hang under it and follow the
    // barrel, while smoke, blast and casing hang under the root and stay put.
    GameObject* model = GameObject::Create("Model", root->transform());
    SpriteRenderer* body = DrawGun(model->transform(), look.kind);

    const Vector3 muzzle{look.muzzleX, look.muzzleY, 0};
    const bool rocket = look.kind == Kind::Rocket;
    GameObject* flame = GameObject::Create("FireAuto", model->transform());
    // The offset is less than half the star's width, so the flame overlaps the barrel: 0.65 - 0.45
    // = 0.2 for ordinary guns and 1.0 - 0.6 = 0.4 for the rocket.
    flame->transform()->set_localPosition(muzzle + Vector3{rocket ? 0.6f : 0.45f, 0, 0});
    Part("Flame", flame->transform(), {0, 0, 0},
         Shape(SpriteShape::Star, rocket ? Vector2{2.0f, 2.0f} : Vector2{1.3f, 1.3f}, Color::Hex(0xFFC107)),
         20);
    Part("Core", flame->transform(), {0, 0, 0},
         Shape(SpriteShape::Circle, {0.6f, 0.6f}, Color::Hex(0xFFF9C4)), 21);
    // Off until the shot clip's Active track switches it on; EndShot switches it off again.
    flame->SetActive(false);

    auto* gun = root->AddComponent<GunPlayManager>();
    gun->_soundManager = sound;
    gun->WhiteBg = flash;
    gun->Smoke =
        Puff("Smoke", root->transform(), muzzle, Color(0.75f, 0.75f, 0.75f, 0.7f), 10, 1.2f, 0.5f, 0.9f);
    gun->_clipsSou = AudioClips::Get(rocket ? "explosion" : look.kind == Kind::Shotgun ? "hit" : "shoot");
    gun->_reloadclip = AudioClips::Get("click");
    gun->Bullets = look.magazine;
    auto* shape = root->AddComponent<changeBodyScript>();
    shape->Bodyspr = body;
    // One entry in each list, so only variant 0 is in range, which is the default of the static
    // variant numbers.
    shape->bodytochangespr = {body->sprite};
    // This value is copied into the gun's Bullets each time the gun is enabled, so it must agree
    // with the magazine set above, and a change made to Bullets lasts only until the next
    // selection.
    shape->Bullets = {look.magazine};
    shape->_gunPlayManager = gun;
    // The same kind is flagged on both components, under differing names. The gun's flag picks the
    // casing and the missile rules in Fire, the other one picks the row in changeBodyScript.
    switch (look.kind) {
        case Kind::Pistol:
            gun->isHandGun = shape->isHandgun = true;
            break;
        case Kind::Rifle:
            gun->isRiffle = shape->isRiffle = true;
            break;
        case Kind::Shotgun:
            gun->isShot = shape->isShotgun = true;
            break;
        case Kind::Smg:
            gun->isMachine = shape->isMachine = true;
            // isSingle stays false, so offAnima takes the normal path through Continue and the
            // burst can repeat.
            gun->isBurst = true;
            break;
        case Kind::Rocket:
            gun->isMissile = shape->isMissile = true;
            break;
    }

    // The rocket launcher has no casing, and Fire skips the step when none is set. The pistol's
    // must go in handGunshell and the others' in otherGunshell, since Fire chooses between them by
    // the gun's flags.
    if (!rocket) {
        // The casing flies out of the ejection port and clinks when it lands.
        GameObject* casing = GameObject::Create("Shell", root->transform());
        casing->transform()->set_localPosition({look.kind == Kind::Pistol ? 0.3f : 0.6f, 0.7f, 0});
        Part("Brass", casing->transform(), {0, 0, 0},
             Shape(SpriteShape::Capsule, {0.45f, 0.2f}, Color::Hex(0xFFB300)), 18);
        auto* a = casing->AddComponent<Animator>();
        a->runtimeAnimatorController = EjectController();
        a->set_enabled(false);
        casing->AddComponent<ShellSoundOnEvent>()->_soundmanager = sound;
        casing->SetActive(false);
        (look.kind == Kind::Pistol ? gun->handGunshell : gun->otherGunshell) = casing;
    }

    auto* anim = root->AddComponent<Animator>();
    anim->runtimeAnimatorController = ShotController(look);
    // Left enabled, the clip would play as soon as the gun came on screen, with flame and end
    // event but without a call to Fire.
    anim->set_enabled(false);
    gun->gunsAnimator = anim;
    auto* events = root->AddComponent<AnimationEvents>();
    events->gunAnima = anim;
    events->FireAuto = flame;
    events->_gamePlayScript = gun;
    events->WhiteBg = flash;
    events->GameUiScripts = ui;
    if (rocket) {
        // MissileEnd launches a projectile only when isGun, bullet and shellTransform are all set.
        events->isGun = true;
        GameObject* exit = GameObject::Create("ShellTransform", model->transform());
        exit->transform()->set_localPosition(muzzle + Vector3{0.6f, 0, 0});
        events->shellTransform = exit->transform();
        events->bullet = &kMissile;
        events->MissileBlast = Puff("MissileBlast", root->transform(), muzzle + Vector3{0.6f, 0, 0},
                                    Color::Hex(0xFF7043), 28, 5.0f, 0.6f, 0.6f);
    }
    // The gun comes on later through Show, when its fields are wired, so OnEnable can safely
    // publish it in inst and load its magazine.
    root->SetActive(false);
    return root;
}

GameObject* BuildGunToy(Transform* parent) {
    GameObject* root = GameObject::Create("GamePlayManagerScript", parent);
    MakeMainCamera(root->transform(), Color::Hex(0x37474F));

    // The backdrop at -10 and the flash at -5 both lie behind the guns, so the flash brightens the
    // room without washing out the gun.
    Part("Backdrop", root->transform(), {0, 0, 0},
         Shape(SpriteShape::Gradient, {11.5f, 20}, Color::Hex(0x263238), 0.2f, Color::Hex(0x546E7A)), -10);

    // The muzzle flash lights the whole room for the length of a shot.
    SpriteRenderer* flashSr = Part("WhiteBg", root->transform(), {0, 0, 0},
                                   Shape(SpriteShape::Rect, {11.5f, 20}, Color(1, 1, 1, 0.35f)), -5);
    GameObject* flash = flashSr->gameObject();
    // One flash object serves all guns: Fire switches it on, and the end of the shot switches it
    // off.
    flash->SetActive(false);

    auto* sound = root->AddComponent<SoundManager>();
    sound->gunSource = root->AddComponent<AudioSource>();
    // The positions are fixed by the callers: home plays clip 0 and the casing plays clip 2.
    sound->_clips = {AudioClips::Get("click"), AudioClips::Get("tap"), AudioClips::Get("tick")};

    Canvas* canvas = kit::MakeCanvas("GunCanvas", 5, root->transform());
    auto* ui = root->AddComponent<GameUiScripts>();
    ui->_SoudManager = sound;
    ui->can = canvas;
    kit::MakeText("HeldLabel", canvas->transform(),
                  {.pos = {0, -220}, .size = {700, 70}, .anchor = kit::Anchor::Top()}, "Shots while held", 44,
                  Color(1, 1, 1, 0.8f));
    ui->bulletText = kit::MakeText("BulletText", canvas->transform(),
                                   {.pos = {0, -310}, .size = {500, 120}, .anchor = kit::Anchor::Top()}, "0",
                                   100, Color::white());

    auto* game = root->AddComponent<GamePlayManagerScript>();
    for (int i = 0; i < (int)std::size(kGuns); ++i)
        game->allguns.push_back(BuildGun(root->transform(), kGuns[i], i, sound, flash, ui));

    // The click action is empty on purpose, because FireButton, added below, acts on press and
    // release instead.
    Button* fire = kit::MakeButton(
        "FireBtn", canvas->transform(),
        {.pos = {0, 560}, .size = {360, 360}, .anchor = kit::Anchor::Bottom()}, "FIRE", [] {},
        Color::Hex(0xE53935), 84);
    fire->gameObject()->AddComponent<FireButton>()->ui = ui;
    kit::MakeText("FireHint", canvas->transform(),
                  {.pos = {0, 320}, .size = {900, 70}, .anchor = kit::Anchor::Bottom()},
                  "Hold to keep firing", 44, Color(1, 1, 1, 0.8f));

    const float w = 196, gap = 10;
    // Centres the row on x 0. Five buttons at a step of 206 start at -206 * 4 / 2 = -412 and end
    // at 412, 1020 wide in all with the gaps.
    const float x0 = -(w + gap) * (float)(std::size(kGuns) - 1) / 2;
    for (int i = 0; i < (int)std::size(kGuns); ++i) {
        Button* b = kit::MakeButton(
            std::string("Gun") + std::to_string(i), canvas->transform(),
            {.pos = {x0 + (w + gap) * (float)i, 160}, .size = {w, 190}, .anchor = kit::Anchor::Bottom()},
            kGuns[i].name, [game, i] { game->selGun(i); }, Color::Hex(0x607D8B), 34);
        ui->selbtn.push_back(b);
        // Filled in the same loop as selbtn and ads so that an index means the same gun in each
        // list; the size of gunsBtn is also the number of unlock flags set up in Start.
        game->gunsBtn.push_back(b->gameObject());
        // The rewarded-ad badge in the button's corner.
        Image* badge = kit::MakeImage(
            "AdBadge", b->transform(),
            {.pos = {-8, -8}, .size = {96, 56}, .anchor = kit::Anchor::TopRight(), .pivot = {1, 1}},
            Shape(SpriteShape::RoundedRect, {0.96f, 0.56f}, Color::Hex(0xFFC107), 0.4f), Color::white());
        // Keeps the badge image from catching a tap meant for the gun button beneath it.
        badge->set_raycastTarget(false);
        kit::MakeText("AdText", badge->transform(), kit::Full(), "▶ AD", 30, Color::Hex(0x3E2723));
        // Hidden by index through hideLock when its gun is unlocked.
        game->ads.push_back(badge->gameObject());
    }
    return root;
}

}  // namespace

// What is registered is the builder function, so each toy made from the template gets its own
// guns, canvas and counters.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/GamePlayManagerScript", BuildGunToy); }

}  // namespace gun_toy
