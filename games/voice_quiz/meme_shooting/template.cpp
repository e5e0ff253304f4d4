// The meme shooting templates: "BrainRotShootingController" (eight walking memes past a fixed sight) and
// "BrainRotShootingChallengeGameController" (ten bullets at memes crossing the sight) and
// "BrainRotBattleGameControllewr" (memes sliding down on the shooter), over a painted range.
#include <string>

#include "games/voice_quiz/meme_shooting/meme_shooting.h"
#include "games/voice_quiz/meme_shooting/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/common/camera_background.h"
#include "shell/common/shakes.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace meme_shooting {
namespace {

// Three builder functions assemble whole game scenes in code, and register_templates files each
// one under a path. A builder makes a root with its controller component, paints the range behind
// it, fills a Gameplay branch, lays a screen canvas with the tap-to-play overlay over it, and
// hands the finished parts to the controller through its fields. Motion comes from position, angle
// and scale clips built here, whose timed events name the functions that the components answer
// with. Lists given to a controller follow the order of the tables in this file, so an index means
// the same meme in each of them.
constexpr float kRowY = 0.5f;     // the crosshair and the walkers' row, in world units
constexpr float kWalkX = 4.2f;    // how far out the walk turns
constexpr float kCountdown = 30;  // seconds for the whole gallery

// A row of the table settles the picture, the starting side and the pace. The row's position
// matters too: it becomes the index of the walker in ch and of its mark in tick.
struct Walker {
    const char* sprite;  // catalogue name
    bool rightToLeft;
    float lap;  // seconds for there and back
};
// Slow first, faster later.
const Walker kWalkers[] = {
    {"shark", true, 3.4f},    {"frog", false, 3.2f},   {"monkey", true, 3.0f},  {"crocodile", false, 2.8f},
    {"elephant", true, 2.6f}, {"chicken", false, 2.4f}, {"octopus", true, 2.2f}, {"dinosaur", false, 2.0f},
};

// There and back along the row; each turn sends the event that mirrors the picture.
std::shared_ptr<AnimatorController> WalkController(bool rightToLeft, float lap) {
    // The walk is symmetric about x = 0, where the sight stands. The shark starts at 4.2, reaches
    // -4.2 at 1.7 s and is back at 4.2 at 3.4 s. The first and last keys are equal, so the loop
    // closes without a jump.
    float from = rightToLeft ? kWalkX : -kWalkX;
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = rightToLeft ? "Front" : "Back",
        .length = lap,
        .loop = true,
        .tracks = {AnimationTrack::Position(
            "", {{0, {from, kRowY, 0}}, {lap / 2, {-from, kRowY, 0}}, {lap, {from, kRowY, 0}}})},
        .events = {{.time = 0.01f, .functionName = "OnFront"}, {.time = lap / 2, .functionName = "OnBack"}},
    });
    // One state holding the one clip, so there are no transitions to set up; the state takes the
    // clip's own name, "Front" or "Back".
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = clip->name, .clip = clip}};
    return ctl;
}

// The range, painted by a camera behind the world so that the live camera picture can take its place.
void RangeBackdrop(Transform* root, Ref<GameObject>& bgOut, Ref<GameObject>& liveOut, Color skyColour = Color::Hex(0x4FC3F7)) {
    // The camera and its canvas both hang below the game's root, so they go away together with the
    // game.
    GameObject* skyGo = GameObject::Create("RangeCamera", root);
    auto* sky = skyGo->AddComponent<Camera>();
    sky->depth = -1;
    // A zero mask selects no layers, so this camera doesn't draw the walkers or targets a second
    // time behind the real view.
    sky->cullingMask = 0;
    sky->backgroundColor = Color::Hex(0x3E2723);
    Canvas* back = kit::MakeCanvas("RangeCanvas", 0, root);
    back->set_renderMode(RenderMode::ScreenSpaceCamera);
    back->set_worldCamera(sky);
    // Grass, counter and decorations are all children of this panel, so switching this one object
    // off removes the whole painting.
    Image* bg = kit::MakePanel("Backdrop", back->transform(), skyColour, false);
    // Each strip's y is half its height, which rests its lower edge on the bottom of the screen:
    // grass fills 0 to 660 and the counter 0 to 220. The counter is made later and so covers the
    // lower part of the grass.
    kit::MakeImage("Grass", bg->transform(), Box{.pos = {0, 330}, .size = {1080, 660}, .anchor = Anchor::Bottom()},
                   "panel", Color::Hex(0x7CB342))
        ->set_raycastTarget(false);
    kit::MakeImage("Counter", bg->transform(), Box{.pos = {0, 110}, .size = {1080, 220}, .anchor = Anchor::Bottom()},
                   "panel", Color::Hex(0x8D6E63))
        ->set_raycastTarget(false);
    // The first entry spells out the tuple and fixes the type for the two that follow. Its numbers
    // need the f suffix, or they would be deduced as something other than float.
    for (auto [emoji, x, y] : {std::tuple{"emoji:🎪", -380.f, -430.f}, {"emoji:🎈", 410.f, 170.f}, {"emoji:☁️", -330.f, 450.f}})
        kit::MakeImage("Deco", bg->transform(), Box{.pos = {x, y}, .size = {170, 170}}, emoji,
                       Color::white().WithAlpha(0.6f))
            ->set_raycastTarget(false);
    // The out references are fields of the controller in all three builders, so the controller has
    // to be added to the root before this function is called.
    bgOut = bg->gameObject();
    liveOut = MakeLiveCameraPicture(back->transform(), {bg->gameObject()});
}

// The screen's tap-to-play overlay. Not a tap target: the first tap has to reach the game, which ignores
// taps on widgets.
GameObject* TapToPlay(Transform* hud, const char* sub) {
    // The card and both texts sit below this panel, and this is the object returned, so the
    // controller can hide the whole prompt with one call.
    Image* overlay = kit::MakePanel("TapToPlay", hud, Color::black().WithAlpha(0.5f), false);
    Image* card = kit::MakeImage("Prompt", overlay->transform(), Box{.pos = {0, -300}, .size = {820, 300}}, "panel",
                                 Color::black().WithAlpha(0.45f));
    card->set_raycastTarget(false);
    kit::MakeText("Label", card->transform(), Box{.pos = {0, 50}, .size = {780, 120}}, "Tap to play", 92, Color::white());
    kit::MakeText("Sub", card->transform(), Box{.pos = {0, -75}, .size = {780, 90}}, sub, 42, Color::white());
    return overlay->gameObject();
}

// Unlike the backdrop's canvas, which is tied to its own camera, this one is returned without a
// worldCamera. Keep it above the backdrop, which has order 0, and above the challenge's result
// canvas, which has order 4.
Canvas* HudCanvas(Transform* root) {
    Canvas* hud = kit::MakeCanvas("HudCanvas", 5, root);
    hud->set_renderMode(RenderMode::ScreenSpaceCamera);
    return hud;
}

// Builds the gallery in the order backdrop, world, screen, sounds. All walkers exist from the
// start but are inactive; the controller receives them as a list and no walker is created later by
// this code.
GameObject* BuildGallery(Transform* parent) {
    GameObject* root = GameObject::Create("BrainRotShootingController", parent);
    auto* game = root->AddComponent<BrainRotShootingController>();
    // The camera button's callback keeps this reference instead of the raw pointer and tests it
    // before the call, so a tap that arrives after the controller is gone does nothing.
    Ref<BrainRotShootingController> g = game;
    game->_camerShake = root->AddComponent<CameraShake>();
    game->TimeLeft = kCountdown;

    RangeBackdrop(root->transform(), game->bg, game->_webcam);

    // The world: walkers, crosshair and gun.
    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gameplay = play;
    // Counts from 0 for the choice of sound, while the object names add one and start at
    // "Character1".
    int i = 0;
    for (const Walker& w : kWalkers) {
        GameObject* go = GameObject::Create("Character" + std::to_string(i + 1), play->transform());
        // The challenge's targets carry this same tag, while the battle's bullet carries "P_2".
        // Changing one means checking the code that compares tags.
        go->set_tag("P_1");
        // Equals the first key of the walker's clip, so the picture doesn't jump when the animator
        // takes over the position.
        go->transform()->set_localPosition({w.rightToLeft ? kWalkX : -kWalkX, kRowY, 0});
        // 2.7 units is about 270 px: emoji drawn past twice their bitmap blur.
        AddSprite(go, Sprites::Emoji(Sprites::EmojiFor(w.sprite), 2.7f), 10);
        // Smaller than the 2.7 unit picture by 0.25 on each side, so touching the empty rim of the
        // emoji doesn't count as contact.
        go->AddComponent<BoxCollider2D>()->set_size({2.2f, 2.2f});
        auto* walker = go->AddComponent<Ch_BrainRot>();
        walker->R_to_L = w.rightToLeft;
        auto* anim = go->AddComponent<Animator>();
        anim->runtimeAnimatorController = WalkController(w.rightToLeft, w.lap);
        walker->anim = anim;
        auto* voice = go->AddComponent<AudioSource>();
        // Alternates two loops by even and odd index, so neighbours in the table sound different.
        voice->set_clip(AudioClips::Get(i % 2 ? "loop_arp" : "loop_melody"));
        voice->set_volume(0.5f);
        walker->loopSound = voice;
        go->SetActive(false);
        game->ch.push_back(go);
        ++i;
    }
    // Stands still at the middle of the walk, on the same row; the walkers come to it.
    GameObject* sight = GameObject::Create("Crosshair", play->transform());
    sight->transform()->set_localPosition({0, kRowY, -0.5f});
    SpriteDef ring{.name = "meme_shooting_sight", .shape = SpriteShape::Ring, .color = Color::Hex(0xE53935),
                   .size = {1.5f, 1.5f}, .thickness = 0.12f};
    // Drawing order in the scene: walkers at 10, gun at 15, ring at 20 and dot at 21, so the sight
    // stays visible over whatever passes beneath it.
    AddSprite(sight, Sprites::Make(ring), 20);
    GameObject* dot = GameObject::Create("Dot", sight->transform());
    AddSprite(dot, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xE53935), {0.25f, 0.25f}), 21);
    auto* trigger = sight->AddComponent<CircleCollider2D>();
    // With the walker's half width of 1.1 this gives contact while the walker is within 1.55 of
    // the centre. At an even pace the shark covers 8.4 units in 1.7 s and stays in contact for
    // about 0.63 s; the dinosaur needs 1.0 s and leaves about 0.37 s. A larger radius makes every
    // shot easier.
    trigger->set_radius(0.45f);
    // As a trigger the sight reports overlaps without pushing the walkers off their path.
    trigger->set_isTrigger(true);
    game->_p = sight->AddComponent<Pointer>();

    GameObject* gun = GameObject::Create("Gun", play->transform());
    gun->transform()->set_localPosition({2.6f, -6.4f, 0});
    gun->transform()->set_localScale({0.63761f, 0.63761f, 0.63761f});
    AddSprite(gun, Sprites::Emoji(Sprites::EmojiFor("water_gun"), 4.0f), 15);
    game->shooting_anim = gun->transform();

    // The screen: hit marks, camera button, overlay.
    Canvas* hud = HudCanvas(root->transform());
    game->_canvas = {hud};
    Transform* ht = hud->transform();
    const int n = (int)std::size(kWalkers);
    for (int k = 0; k < n; ++k) {
        // Centres the row whatever the table's length. With eight entries k - 3.5 runs from -3.5
        // to 3.5, so the marks sit from -413 to 413, 118 apart with a gap of 14 between them.
        Box box{.pos = {(k - (n - 1) / 2.f) * 118.f, -280}, .size = {104, 104}, .anchor = Anchor::Top()};
        Image* slot = kit::MakeImage("Mark" + std::to_string(k + 1), ht, box, "circle", Color::white().WithAlpha(0.75f));
        slot->set_raycastTarget(false);
        kit::MakeImage("Face", slot->transform(), Box{.size = {80, 80}}, std::string("emoji:") + Sprites::EmojiFor(kWalkers[k].sprite),
                       Color::white().WithAlpha(0.55f))
            ->set_raycastTarget(false);
        Image* mark = kit::MakeImage("Tick", slot->transform(), Box{.pos = {28, -28}, .size = {64, 64}}, "emoji:✅");
        mark->set_raycastTarget(false);
        mark->gameObject()->SetActive(false);
        // Pushed in table order, like ch, so entry k here belongs to walker k there. Both loops
        // must keep running over the same table.
        game->tick.push_back(mark->gameObject());
    }
    // Lower than in the other two games, where it sits at -280. On the 1080 wide layout the button
    // spans about 355 to 505 from the centre and would cover the last mark, which ends at 465.
    game->cameraBtn = MakeCameraButton(ht, Box{.pos = {-110, -440}, .size = {150, 150}, .anchor = Anchor::TopRight()},
                                       [g] { if (g) g->ChangeTheCam(); });
    kit::MakeText("Hint", ht, Box{.pos = {-170, 330}, .size = {660, 90}, .anchor = Anchor::Bottom()},
                  "Tap when it's in the sight", 42, Color::white());
    game->tapToPlay = TapToPlay(ht, "Hit every meme before time runs out");

    // Kept beside Gameplay and not inside it, so hiding the world doesn't cut off a sound that is
    // still playing.
    game->audiosource = GameObject::Create("Sounds", root->transform())->AddComponent<AudioSource>();
    game->fireClip = AudioClips::Get("shoot");
    game->newSpwanClip = AudioClips::Get("pop_high");
    return root;
}

// ---- the shooting challenge: memes in target rings crossing the sight, ten bullets ----

constexpr float kTargetsRun = 20;  // seconds until the targets' run ends the game

// The height is added to the sight's row. The two circles have radii 1.0 and 0.35 and meet within
// 1.35 of each other, so the rows at 2.2 and -2.2 pass the sight at its place without contact;
// they are there to distract.
struct Mover {
    const char* sprite;
    float height;  // above or below the sight's row: a target in range only on a row close to it
    float period;  // seconds there and back
    bool fromLeft;
};
const Mover kMovers[] = {
    {"alien", 0, 3.0f, true},   {"robot", 2.2f, 2.5f, false}, {"ghost", 0, 3.8f, false},
    {"clown", -2.2f, 2.2f, true}, {"pig", 0, 2.6f, false},      {"cowboy", 0, 4.6f, true},
};

// Sweeps along its row, there and back, until the run ends with its InActive event.
std::shared_ptr<AnimatorController> MoverController(const Mover& m) {
    // Starting side and far side mirror each other, so the midpoint of each sweep lies above,
    // below or on the sight.
    const float side = m.fromLeft ? -4.0f : 4.0f;
    const Vector3 a{side, kRowY + m.height, 0}, b{-side, kRowY + m.height, 0};
    std::vector<std::pair<float, Vector3>> keys;
    bool there = true;
    // One key for each turn, half a period apart. The strict comparison matters: the robot's 1.25
    // s steps land exactly on 20, and the loop stops there so that the closing key isn't added
    // twice.
    for (float t = 0; t < kTargetsRun; t += m.period / 2, there = !there) keys.push_back({t, there ? a : b});
    // Pins the path to the end of the run whatever the period. For the alien the turns fall on 0,
    // 1.5 and so on up to 19.5, and this key gives the last stretch from 19.5 to 20.
    keys.push_back({kTargetsRun, there ? a : b});
    // Not set to loop, unlike the walkers' clip: the run happens once, and the event sits on its
    // very last moment.
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Move",
        .length = kTargetsRun,
        .tracks = {AnimationTrack::Position("", keys)},
        .events = {{.time = kTargetsRun, .functionName = "InActive"}},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Move", .clip = clip}};
    return ctl;
}

// A kick of 0.5 units down and 12 degrees at 0.06 s, then back to rest at 0.2 s. The position keys
// are absolute and repeat the gun's resting place from BuildChallenge, so moving the gun means
// changing both. The closing event names the function that switches the animator off again, ready
// for the next shot.
std::shared_ptr<AnimatorController> GunFireController() {
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Fire",
        .length = 0.2f,
        .tracks = {AnimationTrack::Position("", {{0, {0, -6.4f, 0}}, {0.06f, {0, -6.9f, 0}}, {0.2f, {0, -6.4f, 0}}}),
                   AnimationTrack::Euler("", {{0, {0, 0, 0}}, {0.06f, {0, 0, 12}}, {0.2f, {0, 0, 0}}})},
        .events = {{.time = 0.2f, .functionName = "DisableAnimator"}},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Fire", .clip = clip}};
    return ctl;
}

// Same order as the gallery, with one more canvas for the result. The targets and the gun are
// driven by their own animators, while the controller keeps references to the holder, the cursor,
// the gun's animator and the texts.
GameObject* BuildChallenge(Transform* parent) {
    GameObject* root = GameObject::Create("BrainRotShootingChallengeGameController", parent);
    auto* game = root->AddComponent<BrainRotShootingChallengeGameController>();
    Ref<BrainRotShootingChallengeGameController> g = game;
    game->_cameraShake = root->AddComponent<CameraShake>();
    game->camSize = 10.5f;
    RangeBackdrop(root->transform(), game->bg, game->_webCam);

    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->_gameplay = play;
    GameObject* holder = GameObject::Create("Targets", play->transform());
    game->targets = holder->AddComponent<Animator>();
    SpriteDef ringDef{.name = "meme_shooting_target", .shape = SpriteShape::Ring, .color = Color::white(),
                      .color2 = Color::Hex(0xE53935), .size = {2.4f, 2.4f}, .thickness = 0.16f};
    // Ring and blast sprites are made once before the loop and shared by all the targets.
    SpritePtr ringSprite = Sprites::Make(ringDef);
    SpritePtr boom = Sprites::Emoji(Sprites::EmojiFor("boom"), 2.6f);
    int i = 0;
    for (const Mover& m : kMovers) {
        GameObject* go = GameObject::Create("Target" + std::to_string(++i), holder->transform());
        go->set_tag("P_1");
        auto* target = go->AddComponent<GunTarget>();
        // The meme at 10 lies over its ring at 9 and under its blast at 12, so a hit covers the
        // picture.
        target->spriteRenderer = AddSprite(go, Sprites::Emoji(Sprites::EmojiFor(m.sprite), 2.0f), 10);
        GameObject* ring = GameObject::Create("Ring", go->transform());
        AddSprite(ring, ringSprite, 9);
        auto* col = go->AddComponent<CircleCollider2D>();
        // Matches the 2.0 unit picture and not the ring, whose outer radius is 1.2: grazing the
        // ring's edge is a miss.
        col->set_radius(1.0f);
        target->col = col;
        GameObject* blast = GameObject::Create("Blast", go->transform());
        AddSprite(blast, boom, 12);
        blast->SetActive(false);
        target->blast = blast;
        auto* anim = go->AddComponent<Animator>();
        // No start position is set on the target. The track has an empty path and so moves the
        // object itself, and the key at 0 puts it on its side.
        anim->runtimeAnimatorController = MoverController(m);
        target->anim = anim;
    }
    // While the holder is inactive the animators below it don't run, so the 20 seconds of all the
    // targets begin together when it is shown.
    holder->SetActive(false);  // the first tap shows them

    GameObject* sight = GameObject::Create("Crosshair", play->transform());
    sight->transform()->set_localPosition({0, kRowY, -0.5f});
    // A child of its own, so hiding the cursor leaves the trigger and the GunPointer on the parent
    // working.
    GameObject* cursor = GameObject::Create("Cursor", sight->transform());
    SpriteDef cross{.name = "meme_shooting_cursor", .shape = SpriteShape::Ring, .color = Color::Hex(0xFFEB3B),
                    .size = {1.2f, 1.2f}, .thickness = 0.14f};
    AddSprite(cursor, Sprites::Make(cross), 20);
    GameObject* dot = GameObject::Create("Dot", cursor->transform());
    AddSprite(dot, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFFEB3B), {0.22f, 0.22f}), 21);
    game->cursor = cursor;
    auto* trigger = sight->AddComponent<CircleCollider2D>();
    trigger->set_radius(0.35f);
    trigger->set_isTrigger(true);
    game->_pointer = sight->AddComponent<GunPointer>();

    GameObject* gunGo = GameObject::Create("Gun", play->transform());
    gunGo->transform()->set_localPosition({0, -6.4f, 0});
    AddSprite(gunGo, Sprites::Emoji(Sprites::EmojiFor("pistol"), 2.9f), 15);  // within twice its bitmap
    auto* gun = gunGo->AddComponent<Gun>();
    auto* gunAnim = gunGo->AddComponent<Animator>();
    gunAnim->runtimeAnimatorController = GunFireController();
    // Off at the start, or the gun would kick once as the scene appears. The gun and the
    // controller share this one animator.
    gunAnim->set_enabled(false);
    gun->animator = gunAnim;
    game->anim = gunAnim;

    Canvas* hud = HudCanvas(root->transform());
    game->_canvas = {hud};
    Transform* ht = hud->transform();
    Image* ammo = kit::MakeImage("Bullets", ht, Box{.pos = {0, -280}, .size = {300, 120}, .anchor = Anchor::Top()}, "panel",
                                 Color::black().WithAlpha(0.35f));
    ammo->set_raycastTarget(false);
    kit::MakeImage("Icon", ammo->transform(), Box{.pos = {-80, 0}, .size = {90, 90}}, "emoji:🎯")->set_raycastTarget(false);
    // The starting text is written by hand, as is "Ten bullets" in the overlay below; a different
    // bullet count needs both changed.
    game->bulletCounttxt = kit::MakeText("BulletCount", ammo->transform(), Box{.pos = {50, 0}, .size = {170, 110}}, "X10", 72,
                                         Color::white());
    game->camBtn = MakeCameraButton(ht, Box{.pos = {-110, -280}, .size = {150, 150}, .anchor = Anchor::TopRight()},
                                    [g] { if (g) g->ChangeTheCam(); });
    kit::MakeText("Hint", ht, Box{.pos = {0, -400}, .size = {900, 80}, .anchor = Anchor::Top()},
                  "Hit as many memes as you can!", 44, Color::white());
    game->tapToPlay = TapToPlay(ht, "Ten bullets, moving memes");

    // The result card sits on its own canvas: the screen's last canvas is hidden at the end.
    Canvas* result = kit::MakeCanvas("ResultCanvas", 4, root->transform());
    result->set_renderMode(RenderMode::ScreenSpaceCamera);
    // Replaces the one-entry list set earlier. The order is part of the contract: hud must stay
    // last, so that hiding the last canvas leaves the result on show.
    game->_canvas = {result, hud};
    Image* card = kit::MakeCard("FinalPanel", result->transform(), Box{.pos = {0, 200}, .size = {700, 420}});
    card->set_raycastTarget(false);
    kit::MakeImage("Medal", card->transform(), Box{.pos = {0, 80}, .size = {170, 170}}, "emoji:🏅")->set_raycastTarget(false);
    game->finaltxt = kit::MakeText("FinalTxt", card->transform(), Box{.pos = {0, -105}, .size = {640, 150}}, "", 120,
                                   Color::Hex(0x263238));
    // Inactive and also at scale zero, so that it can grow into view. Activating it alone shows
    // nothing; the scale has to be raised as well.
    card->transform()->set_localScale(Vector3::zero());
    card->gameObject()->SetActive(false);
    game->finalPanel = card->gameObject();

    game->audiosource = GameObject::Create("Sounds", root->transform())->AddComponent<AudioSource>();
    game->fire = AudioClips::Get("shoot");
    game->click = AudioClips::Get("click");
    return root;
}

// ---- the meme battle: three memes slide down on the shooter, a tap fires one bullet ----

struct Enemy {
    const char* sprite;
    float endPos;  // world y where its slide ends: the shooter's line
};
const Enemy kEnemies[] = {{"ogre", -3.2f}, {"alien", -3.2f}, {"dragon", -3.2f}};

// Has the builder signature that Template expects, so the shooter can make a fresh bullet for a
// shot from it. The bullet's box is solid and the enemy's is a trigger, so the two overlap instead
// of bouncing.
GameObject* BuildBullet(Transform* parent) {
    GameObject* go = GameObject::Create("Bullet", parent);
    go->set_tag("P_2");
    AddSprite(go, Sprites::Shape(SpriteShape::Capsule, Color::Hex(0xFFD54F), {0.35f, 0.8f}), 14);
    go->AddComponent<BoxCollider2D>()->set_size({0.35f, 0.8f});
    go->AddComponent<BrainRootBullet>()->maxMove = 11;
    return go;
}

// The shooter squashes to 1.15 by 0.85 and springs back. "Fire" is placed on the deepest squash,
// so the shot comes 0.06 s after the animation starts, and "Reset" on the last moment of the clip.
std::shared_ptr<AnimatorController> ShooterFireController() {
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Fire",
        .length = 0.22f,
        .tracks = {AnimationTrack::Scale("", {{0, {1, 1, 1}}, {0.06f, {1.15f, 0.85f, 1}}, {0.22f, {1, 1, 1}}})},
        .events = {{.time = 0.06f, .functionName = "Fire"}, {.time = 0.22f, .functionName = "Reset"}},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Fire", .clip = clip}};
    return ctl;
}

// The enemy's life bar, in the world above its head.
Image* LifeBar(GameObject* enemy, std::vector<Ref<Canvas>>& canvases) {
    // A child of the enemy, so the bar slides, hides and disappears with it.
    Canvas* c = CreateCanvas({.name = "LifeCanvas", .renderMode = RenderMode::WorldSpace, .sortingOrder = 3},
                             enemy->transform());
    auto* rt = static_cast<RectTransform*>(c->transform());
    rt->set_sizeDelta({260, 44});
    rt->set_localPosition({0, 2.0f, 0});
    // Turns canvas units into world units: 260 by 44 becomes 2.6 by 0.44, as wide as the enemy's
    // collider.
    rt->set_localScale({0.01f, 0.01f, 1});
    kit::MakeImage("Back", rt, kit::Full(), "panel", Color::Hex(0x263238))->set_raycastTarget(false);
    // Leaves a dark rim of 8 units on every side of the 260 by 44 back.
    Image* fill = kit::MakeImage("Life", rt, Box{.size = {244, 28}}, "panel", Color::Hex(0xE53935));
    fill->set_raycastTarget(false);
    // With the filled type the amount cuts the picture instead of resizing it: at 0.5, 122 of the
    // 244 units are shown.
    fill->set_type(Image::Type::Filled);
    fill->set_fillMethod(Image::FillMethod::Horizontal);
    fill->set_fillAmount(1);
    canvases.push_back(c);
    return fill;
}

GameObject* BuildBattle(Transform* parent) {
    GameObject* root = GameObject::Create("BrainRotBattleGameControllewr", parent);
    auto* game = root->AddComponent<BrainRotBattleGameControllewr>();
    Ref<BrainRotBattleGameControllewr> g = game;
    RangeBackdrop(root->transform(), game->bg, game->_webcam, Color::Hex(0x9575CD));

    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gameplay = play;
    // Collects the life bars' canvases first, in enemy order, and the screen's canvas after them.
    // With three enemies entries 0 to 2 are bars and entry 3 is the HUD.
    std::vector<Ref<Canvas>> canvases;
    int i = 0;
    for (const Enemy& e : kEnemies) {
        GameObject* go = GameObject::Create("Enemy" + std::to_string(i + 1), play->transform());
        // All enemies share this start above the shooter and slide 8.8 units to their line at
        // -3.2. They begin inactive.
        go->transform()->set_localPosition({0, 5.6f, 0});
        AddSprite(go, Sprites::Emoji(Sprites::EmojiFor(e.sprite), 2.7f), 10);  // within twice its bitmap
        auto* col = go->AddComponent<BoxCollider2D>();
        col->set_size({2.6f, 2.6f});
        col->set_isTrigger(true);
        auto* enemy = go->AddComponent<Ch_BrainRotBattle>();
        // Lets an enemy name its own slot, both in ch and in the list of crosses.
        enemy->index = i;
        enemy->endPos = e.endPos;
        enemy->life_filler = LifeBar(go, canvases);
        auto* roar = go->AddComponent<AudioSource>();
        roar->set_clip(AudioClips::Get("voice_o_low"));
        enemy->sound = roar;
        go->SetActive(false);
        game->ch.push_back(go);
        ++i;
    }

    GameObject* shooterGo = GameObject::Create("Shooter", play->transform());
    shooterGo->transform()->set_localPosition({0, -6.3f, 0});
    AddSprite(shooterGo, Sprites::Emoji(Sprites::EmojiFor("rocket"), 2.6f), 12);
    auto* shooter = shooterGo->AddComponent<ShooterPoint>();
    GameObject* muzzle = GameObject::Create("SpawnPoint", shooterGo->transform());
    muzzle->transform()->set_localPosition({0, 1.4f, 0});
    shooter->spawnPOint = muzzle->transform();
    // A recipe and not an object: nothing is built until the shooter asks for a bullet, which
    // leaves from the muzzle at world y -4.9.
    shooter->bullet = Template{"Bullet", BuildBullet};
    auto* fire = shooterGo->AddComponent<Animator>();
    fire->runtimeAnimatorController = ShooterFireController();
    // Must start disabled, because running the clip fires the event that shoots.
    fire->set_enabled(false);
    game->fire_anim = fire;

    Canvas* hud = HudCanvas(root->transform());
    canvases.push_back(hud);
    game->_canvas = canvases;
    Transform* ht = hud->transform();
    const int n = (int)std::size(kEnemies);
    for (int k = 0; k < n; ++k) {
        // Same centring as the gallery's marks; three entries land on -150, 0 and 150.
        Box box{.pos = {(k - (n - 1) / 2.f) * 150.f, -280}, .size = {130, 130}, .anchor = Anchor::Top()};
        Image* slot = kit::MakeImage("Foe" + std::to_string(k + 1), ht, box, "circle", Color::white().WithAlpha(0.75f));
        slot->set_raycastTarget(false);
        kit::MakeImage("Face", slot->transform(), Box{.size = {100, 100}},
                       std::string("emoji:") + Sprites::EmojiFor(kEnemies[k].sprite))
            ->set_raycastTarget(false);
        Image* cross = kit::MakeImage("Cross", slot->transform(), Box{.size = {120, 120}}, "emoji:❌");
        cross->set_raycastTarget(false);
        cross->gameObject()->SetActive(false);
        game->_cross_gameObj.push_back(cross->gameObject());
    }
    game->_camBtn = MakeCameraButton(ht, Box{.pos = {-110, -280}, .size = {150, 150}, .anchor = Anchor::TopRight()},
                                     [g] { if (g) g->ChangeTheCam(); });
    kit::MakeText("Hint", ht, Box{.pos = {0, 150}, .size = {900, 80}, .anchor = Anchor::Bottom()},
                  "Stop them before they land!", 48, Color::white());
    game->_tapToPLay = TapToPlay(ht, "Tap to fire at the memes");

    game->audiosource = GameObject::Create("Sounds", root->transform())->AddComponent<AudioSource>();
    game->shootClip = AudioClips::Get("hit");
    game->newSpawnClip = AudioClips::Get("pop_high");
    return root;
}

}  // namespace

// Stores the builders without running them. The paths are matched as text, so the unusual spelling
// in the last one has to stay as it is unless the places that ask for it change too.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/BrainRotShootingController", BuildGallery);
    r.Add("gameLevels/BrainRotShootingChallengeGameController", BuildChallenge);
    r.Add("gameLevels/BrainRotBattleGameControllewr", BuildBattle);
}

}  // namespace meme_shooting
