// The scream chicken template "GeneratePlatforms": the side view, the platform templates, the chickens and the HUD.
#include <functional>
#include <string>
#include <vector>

#include "games/voice_quiz/scream_chicken/register.h"
#include "games/voice_quiz/scream_chicken/scream_chicken.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace scream_chicken {
namespace {

// The side view: platform tops at kTopY, the chicken standing at kChickenX.
constexpr float kTopY = -2.f;
// Collider depth. PlatformBody hangs it below the root, so a platform placed at kTopY is solid
// from y -2 down to -3.4.
constexpr float kThick = 1.4f;
constexpr float kChickenX = -2.2f;
constexpr float kChickenSize = 1.3f;
// Sorting orders, low drawn first. The code below also adds small offsets, such as kBackOrder + 2
// for the hills or kChickenOrder + 5 for the score, so leave gaps when changing one.
constexpr int kBackOrder = -20, kPlatformOrder = 0, kEnemyOrder = 2, kChickenOrder = 10;

const Color kInk = Color::Hex(0x3E2723);
const Color kGrass = Color::Hex(0x7CB342);
const Color kSoil = Color::Hex(0x8D6E63), kSoilDark = Color::Hex(0x5D4037);

struct ChickenDef {
    const char* emoji;
    const char* name;
};
// The chick (index 2) has the high voice; the others share the hen's.
constexpr ChickenDef kChickens[] = {{"🐔", "Hen"}, {"🐓", "Rooster"}, {"🐤", "Chick"}, {"🦃", "Turkey"}};

// A platform: its width and what stands on it.
struct PlatformDef {
    // In world units from the left end. A platform with an enemy must be wider than kEnemyFromEnd,
    // or the enemy would stand left of the platform's start.
    float width;
    const char* enemy = nullptr;  // emoji of an enemy in the middle, or none
    const char* deco = nullptr;   // a harmless plant at the left end
};
// The first five have no enemies: the early levels draw only from them.
const PlatformDef kPlatforms[] = {
    {3.5f, nullptr, "🌼"}, {4.5f, nullptr, nullptr}, {5.5f, nullptr, "🌷"}, {3.0f, nullptr, nullptr},
    {6.0f, nullptr, "🍄"}, {7.5f, "🌵", nullptr},    {8.0f, "🦔", "🌼"},    {7.0f, "🦀", nullptr},
};
constexpr float kFinishWidth = 7;
// From the enemy's centre to the platform's right end. The widths 7.5, 8 and 7 put the enemy at x
// 4.5, 5 and 4.
constexpr float kEnemyFromEnd = 3;

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white()) {
    return ShapeSprite("scream_chicken_shape", shape, size, c, {.color2 = c2});
}

GameObject* At(const std::string& name, Transform* parent, Vector3 local) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(local);
    return go;
}

SpriteRenderer* Draw(GameObject* go, const SpritePtr& s, int order) { return AddSprite(go, s, order); }

// The block under a platform top: grass over soil, its collider on the root so the first touch renames it.
GameObject* PlatformBody(Transform* parent, const std::string& name, float width) {
    // The root is the left end of the walking surface: x grows along the platform and y 0 is its
    // top. The parts are placed from there, so placing a platform means moving just the root.
    GameObject* root = GameObject::Create(name, parent);
    auto* info = root->AddComponent<PlatformInfoHolder>();
    info->startPoint = At("StartPoint", root->transform(), {0, 0, 0})->transform();
    info->endPoint = At("EndPoint", root->transform(), {width, 0, 0})->transform();
    auto* box = root->AddComponent<BoxCollider2D>();
    box->set_size({width, kThick});
    // Moves the box so that its top edge is at y 0 and its left edge at x 0. For width 5.5 the
    // centre is (2.75, -0.7). Without the offset the box would be centred on the root and the
    // chicken would stand about 0.7 above the drawn grass.
    box->set_offset({width / 2, -kThick / 2});
    Draw(At("Soil", root->transform(), {width / 2, -kThick / 2 - 0.1f, 0}),
         Shape(SpriteShape::RoundedRect, {width, kThick + 0.2f}, kSoil), kPlatformOrder);
    Draw(At("Stones", root->transform(), {width / 2, -kThick * 0.7f, 0}),
         Shape(SpriteShape::Rect, {width - 0.4f, 0.12f}, kSoilDark), kPlatformOrder + 1);
    Draw(At("Grass", root->transform(), {width / 2, -0.15f, 0}),
         Shape(SpriteShape::RoundedRect, {width + 0.1f, 0.35f}, kGrass), kPlatformOrder + 1);
    return root;
}

GameObject* BuildPlatform(Transform* parent, const PlatformDef& d) {
    GameObject* root = PlatformBody(parent, "Platform", d.width);
    if (d.deco) Draw(At("Plant", root->transform(), {0.5f, 0.35f, 0}), Sprites::Emoji(d.deco, 0.7f), kEnemyOrder);
    if (d.enemy) {
        // Small enough to hop over; far enough in that a jump over the gap before lands short of it, and
        // far enough from the end that a jump over it lands on this platform.
        GameObject* e = At("Enemy", root->transform(), {d.width - kEnemyFromEnd, 0.4f, 0});
        Draw(e, Sprites::Emoji(d.enemy, 0.9f), kEnemyOrder);
        // A trigger reports the touch without pushing back. At 0.6 by 0.7 it is smaller than the
        // 0.9 picture, so brushing the edge of the emoji is not a hit. It spans y 0.05 to 0.75,
        // within reach of a chicken walking on the platform.
        auto* trigger = e->AddComponent<BoxCollider2D>();
        trigger->set_size({0.6f, 0.7f});
        trigger->set_isTrigger(true);
    }
    return root;
}

GameObject* BuildFinish(Transform* parent) {
    GameObject* root = PlatformBody(parent, "Finish", kFinishWidth);
    // A tall trigger: the chicken can't jump past it.
    GameObject* flag = At("flag", root->transform(), {kFinishWidth / 2, 0, 0});
    auto* trigger = flag->AddComponent<BoxCollider2D>();
    trigger->set_size({0.6f, 14});
    // Lifts the 14-unit box by half its height so that it starts at the platform top. With the top
    // at kTopY it reaches y 12, above the camera's upper edge at 10.
    trigger->set_offset({0, 7});
    trigger->set_isTrigger(true);
    Draw(At("Pole", flag->transform(), {0, 1.4f, 0}), Shape(SpriteShape::Rect, {0.12f, 2.8f}, Color::Hex(0x616161)),
         kEnemyOrder);
    Draw(At("Cloth", flag->transform(), {0.6f, 2.4f, 0}), Sprites::Emoji("🏁", 1.2f), kEnemyOrder + 1);
    Draw(At("Sign", root->transform(), {kFinishWidth / 2 + 2, 0.6f, 0}),
         Sprites::Text("GOAL", Color::white(), Color::Hex(0xE53935), {1.6f, 0.7f}), kEnemyOrder);
    return root;
}

AudioSource* Sound(GameObject* on, const char* clip, float pitch = 1) {
    auto* s = on->AddComponent<AudioSource>();
    s->set_clip(AudioClips::Get(clip));
    s->set_pitch(pitch);
    return s;
}

ParticleSystem* Puff(Transform* parent) {
    GameObject* go = At("JumpPuff", parent, {0, -kChickenSize / 2, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.3f;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 0.4f;
    ps->main.startSpeed = 2;
    ps->main.startSize = 0.2f;
    ps->main.startColor = Color::Hex(0xFFF9C4);
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, 14}});
    ps->shape.shapeType = ParticleSystemShapeType::Circle;
    ps->shape.radius = 0.3f;
    ps->sortingOrder = kChickenOrder + 1;
    return ps;
}

// The chicken's poses: a waddle while walking, a lean in the air, upside down when caught.
std::shared_ptr<AnimatorController> ChickenPoses() {
    auto clip = [](const char* name, AnimationTrack track) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->tracks = {std::move(track)};
        return c;
    };
    // The last key equals the first, so looping every 0.3 seconds shows no jump: -8 degrees, 8 at
    // 0.15, back to -8. The tracks turn the child "Body", so that name must match the child made
    // in BuildChicken.
    auto walk = clip("Walk", AnimationTrack::Euler("Body", {{0.f, Vector3{0, 0, -8}}, {0.15f, Vector3{0, 0, 8}},
                                                            {0.3f, Vector3{0, 0, -8}}}));
    walk->loop = true;
    auto idle = clip("Idle", AnimationTrack::Euler("Body", {{0.f, Vector3{0, 0, 0}}}));
    auto jump = clip("Jump", AnimationTrack::Euler("Body", {{0.f, Vector3{0, 0, 15}}}));
    auto dead = clip("Dead", AnimationTrack::Euler("Body", {{0.f, Vector3{0, 0, 0}}, {0.4f, Vector3{0, 0, 180}}}));
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "Chicken";
    ctl->states = {AnimatorState{.name = "Idle", .clip = idle}, AnimatorState{.name = "Walk", .clip = walk},
                   AnimatorState{.name = "Jump", .clip = jump}, AnimatorState{.name = "Dead", .clip = dead}};
    ctl->defaultState = "Idle";
    using M = AnimatorConditionMode;
    // Grounded starts at 1 because the transition from Idle to Jump fires when it is not set:
    // starting at 0, the chicken would take the jump pose before its first ground check.
    ctl->parameters = {{.name = "Movement"}, {.name = "Grounded", .defaultValue = 1},
                       {.name = "YVelocity", .type = AnimatorControllerParameterType::Float}, {.name = "Dead"}};
    // Dead is reached from any state and has no way out, so a caught chicken stays upside down.
    // Jump returns to Idle, not to Walk; a chicken that lands while Movement is set passes through
    // Idle and goes on to Walk.
    ctl->transitions = {
        {.from = "Any", .to = "Dead", .conditions = {{.parameter = "Dead"}}},
        {.from = "Idle", .to = "Jump", .conditions = {{.parameter = "Grounded", .mode = M::IfNot}}},
        {.from = "Walk", .to = "Jump", .conditions = {{.parameter = "Grounded", .mode = M::IfNot}}},
        {.from = "Jump", .to = "Idle", .conditions = {{.parameter = "Grounded"}}},
        {.from = "Idle", .to = "Walk", .conditions = {{.parameter = "Movement"}}},
        {.from = "Walk", .to = "Idle", .conditions = {{.parameter = "Movement", .mode = M::IfNot}}},
    };
    return ctl;
}

// The chickens share one starting spot. The index i is common to kChickens, game->ch and
// game->selection_ch, so the three must keep the same order.
GameObject* BuildChicken(Transform* parent, int i, GeneratePlatforms* game) {
    GameObject* go = At(std::string("Chicken") + std::to_string(i), parent, {kChickenX, kTopY + kChickenSize / 2, 0});
    // The picture on a child, so the poses turn it while the body keeps upright.
    auto* sr = Draw(At("Body", go->transform(), {0, 0, 0}), Sprites::Emoji(kChickens[i].emoji, kChickenSize), kChickenOrder);
    sr->flipX = true;  // the emoji look left; the chicken walks right
    go->AddComponent<Animator>()->runtimeAnimatorController = ChickenPoses();
    auto* body = go->AddComponent<Rigidbody2D>();
    body->set_mass(0.25f);
    body->set_freezeRotation(true);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->set_size({kChickenSize * 0.7f, kChickenSize * 0.9f});
    auto* check = go->AddComponent<ChickenGroundCheck>();
    check->platformGenerator = game;
    check->JumpCompleteParticles = Puff(go->transform());
    check->JumpCompleteSound = Sound(go, "tap");
    // Switched off once complete: the chickens are built on one spot, and if active together their
    // bodies would push one another apart.
    go->SetActive(false);
    return go;
}

// The choice panel slides down out of sight when play starts.
std::shared_ptr<AnimatorController> SlideDown(Vector3 from) {
    // The clip starts from the position given by the caller and moves the panel 1200 units down in
    // 0.35 seconds, more than its height of 900. The second track switches it off at the same
    // moment, so its buttons take no more presses.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "selection";
    clip->tracks = {AnimationTrack::Position("", {{0.f, from}, {0.35f, from - Vector3{0, 1200, 0}}}),
                    AnimationTrack::Active("", {{0.f, true}, {0.35f, false}})};
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "ChickenChoice";
    // The controller has no transitions, so the panel rests in Idle until code plays "selection"
    // by its name.
    ctl->states = {AnimatorState{.name = "Idle"}, AnimatorState{.name = "selection", .clip = clip}};
    ctl->defaultState = "Idle";
    return ctl;
}

// Two copies of a row of pictures side by side, for the scrolling layers.
template <typename Row>
Row* MakeRow(Transform* parent, const std::string& name, float y, float width,
             const std::function<void(Transform*)>& fill) {
    // The copies lie one width apart, so shifting the row by a width puts copy B exactly where
    // copy A was. For an even seam, width must equal the spacing times the number of pictures fill
    // draws: 3 clouds at 4.0 make 12, 4 hills at 3.2 make 12.8. Change one and the other must
    // follow.
    GameObject* go = At(name, parent, {0, y, 0});
    auto* row = go->AddComponent<Row>();
    row->width = width;
    for (int k = 0; k < 2; ++k) {
        GameObject* copy = At(name + (k ? "B" : "A"), go->transform(), {width * (float)k, 0, 0});
        fill(copy->transform());
        (k ? row->copyB : row->copyA) = copy->transform();
    }
    return row;
}

void Scenery(Transform* parent, GeneratePlatforms* game, GameObject*& backdrop) {
    // The scenery hangs below this one object, so hiding it hides sky, sun, clouds and hills
    // together; the caller gets it through the reference parameter. Its y of 2 matches the main
    // camera, and its z of 5 puts it behind the playing field at 0.
    backdrop = At("Backdrop", parent, {0, 2, 5});
    Transform* bt = backdrop->transform();
    Draw(backdrop, Shape(SpriteShape::Gradient, {12, 20}, Color::Hex(0xC5E1A5), Color::Hex(0x4FC3F7)), kBackOrder);
    GameObject* sun = At("Sun", bt, {2.8f, 5.5f, 0});
    Draw(sun, Sprites::Emoji("☀️", 2.0f), kBackOrder + 1);
    sun->AddComponent<RotateObjects>()->speed = 12;
    auto* clouds = MakeRow<TextureScrollier>(bt, "Clouds", 4.2f, 12, [](Transform* t) {
        for (int i = 0; i < 3; ++i)
            Draw(At("Cloud", t, {-4.5f + 4.0f * (float)i, (float)(i % 2) * 1.6f, 0}), Sprites::Emoji("☁️", 1.8f),
                 kBackOrder + 1);
    });
    clouds->speed = 0.02f;
    // Hills at -4.8, -1.6, 1.6 and 4.8, then 8.0 in the next copy. Circles 4.5 wide at a spacing
    // of 3.2 overlap into an unbroken ridge.
    auto* hills = MakeRow<ParallaxBG>(bt, "Hills", -6.2f, 12.8f, [](Transform* t) {
        for (int i = 0; i < 4; ++i)
            Draw(At("Hill", t, {-4.8f + 3.2f * (float)i, (float)(i % 2) * 0.4f, 0}),
                 Shape(SpriteShape::Circle, {4.5f, 4.5f}, Color::Hex(0xAED581)), kBackOrder + 2);
    });
    hills->platformGenerator = game;
    hills->multiplier = 0.03f;
}

GameObject* BuildScreamChicken(Transform* parent) {
    GameObject* root = GameObject::Create("GeneratePlatforms", parent);
    Transform* rt = root->transform();
    auto* game = root->AddComponent<GeneratePlatforms>();
    // The buttons capture this Ref, not the bare pointer, and test it on each press, so a press
    // after the game component is destroyed does nothing.
    Ref<GeneratePlatforms> g = game;
    game->speed = 2.4f;  // under the 2.485 a release stops at, so a lifted finger stops the walk at once
    game->maxDistanceBetweenTwoPlatforms = 1.4f;
    // The lower of two loudness thresholds: the jump one is 125 times as high, so a voice that
    // reaches it has passed this one too. Keep that order when tuning.
    game->moveAtLoudness = 0.0008f;
    game->jumpAtLoudness = 0.1f;
    game->chickenJumpHeight = 10;

    // The sky camera paints the sky colour or the live picture; the side view draws over it.
    GameObject* skyGo = At("SkyCamera", rt, {0, 0, -10});
    auto* sky = skyGo->AddComponent<Camera>();
    // Lower depth draws first, so the sky is already there when the main camera draws.
    sky->depth = -1;
    sky->cullingMask = 0;
    sky->backgroundColor = Color::Hex(0x81D4FA);
    GameObject* camGo = At("Main Camera", rt, {0, 2, -10});
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the visible height: around y 2 the view runs from -6 to 10. The score at 7.4 lies
    // inside it, the fall area below it.
    cam->orthographicSize = 8;
    // Clears depth but keeps the colour, so what the sky camera painted stays visible wherever the
    // side view draws nothing.
    cam->clearFlags = CameraClearFlags::Depth;
    game->cam = cam;
    Canvas* pictureCanvas = kit::MakeCanvas("CameraPictureCanvas", -10, rt);
    pictureCanvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    pictureCanvas->set_worldCamera(sky);

    GameObject* backdrop = nullptr;
    Scenery(rt, game, backdrop);
    game->cameraToggle.picture = MakeLiveCameraPicture(pictureCanvas->transform(), {backdrop});
    game->cameraToggle.backdrops = {backdrop};

    game->generatonEndPointLeft = At("GenerationPointLeft", rt, {-11, kTopY, 0})->transform();
    game->generatonEndPointRight = At("GenerationPointRight", rt, {11, kTopY, 0})->transform();
    // The definition is captured by value; the emoji pointers in it point to string literals,
    // which last for the whole run. Nothing is built here, just a function to build it later. The
    // entries keep the order of kPlatforms, on which the rule about the first five rests.
    for (const PlatformDef& d : kPlatforms)
        game->platforms.push_back(Template{"Platform", [d](Transform* p) { return BuildPlatform(p, d); }});
    game->platformWin = Template{"Finish", [](Transform* p) { return BuildFinish(p); }};
    // The first platform runs from off the left edge to well past the chicken: time to find the voice.
    GameObject* first = PlatformBody(rt, "FirstPlatform", 8);
    // Runs from x -6.2 to 1.8. The chicken at -2.2 has 4 units behind it and 4 ahead.
    first->transform()->set_position({kChickenX - 4, kTopY, 0});
    game->lastGeneratedPlatform = first->GetComponent<PlatformInfoHolder>();

    // The trigger spans y -9 to -7 and the view ends at -6, so a falling chicken is almost out of
    // sight when it touches it.
    GameObject* fall = At("GameOver_Area", rt, {0, kTopY - 6, 0});
    auto* fallBox = fall->AddComponent<BoxCollider2D>();
    fallBox->set_size({40, 2});
    fallBox->set_isTrigger(true);

    for (int i = 0; i < (int)std::size(kChickens); ++i) game->ch.push_back(BuildChicken(rt, i, game));

    GameObject* scoreGo = At("ScoreTxt", rt, {0, 7.4f, 0});
    auto* scoreTxt = scoreGo->AddComponent<TextMesh>();
    scoreTxt->text = "0";
    scoreTxt->characterSize = 0.22f;
    scoreTxt->fontSize = 80;
    scoreTxt->anchor = TextAnchor::MiddleCenter;
    scoreTxt->alignment = TextAlignment::Center;
    scoreTxt->color = Color::white();
    scoreTxt->sortingOrder = kChickenOrder + 5;
    game->ScoreTxt = scoreTxt;

    game->mic.audioSRC = root->AddComponent<AudioSource>();
    GameObject* sounds = At("Sounds", rt, {0, 0, 0});
    game->JumpSound = {Sound(sounds, "jump"), Sound(sounds, "jump", 1.4f)};
    game->DieSound = {Sound(sounds, "lose"), Sound(sounds, "lose", 1.3f)};
    game->chicksPlay = {Sound(sounds, "pop_low"), Sound(sounds, "pop_high")};

    // Screen widgets, under the shell's canvas so its home button stays on top.
    Canvas* canvas = kit::MakeCanvas("ChickenCanvas", -5, rt);
    // Lays the new canvas out at once. The choice panel's position is read further down in this
    // same call, before a normal layout pass would have run.
    Canvas::ForceUpdateCanvases();
    Transform* ct = canvas->transform();

    Image* levelBg = kit::MakeImage("LevelBg", ct, Box{.pos = {0, -170}, .size = {360, 100}, .anchor = Anchor::Top()},
                                    "panel", Color::black().WithAlpha(0.3f));
    levelBg->set_raycastTarget(false);
    game->levelText = kit::MakeText("LevelText", levelBg->transform(), Box{.size = {340, 90}}, "Level 1", 60);

    // The prompt after the choice: the voice line in voice mode, the finger line in touch mode.
    Image* prompt = kit::MakeImage("SpeakToPlay", ct, Box{.pos = {0, -480}, .size = {940, 150}, .anchor = Anchor::Top()},
                                   "panel", Color::black().WithAlpha(0.4f));
    prompt->set_raycastTarget(false);
    game->SpeakToPlay = prompt->gameObject();
    // Mind the field names: tapTo_txt holds the voice line and speakTo_txt the touch line.
    game->tapTo_txt = kit::MakeText("VoicePrompt", prompt->transform(), Box{.size = {900, 140}},
                                    "🎤 Speak to walk, shout to jump!", 54)
                          ->gameObject();
    game->speakTo_txt = kit::MakeText("TouchPrompt", prompt->transform(), Box{.size = {900, 140}},
                                      "👆 Hold the screen to walk and hop", 54)
                            ->gameObject();
    game->tapTo_txt->SetActive(false);
    game->speakTo_txt->SetActive(false);
    prompt->gameObject()->SetActive(false);  // shown with its line once a control is chosen

    // 520 by 200 has the same 2.6 to 1 shape as the word sprites in remarks_sp, so the words are
    // not stretched.
    Image* remark = kit::MakeImage("Remark", ct, Box{.pos = {0, 260}, .size = {520, 200}}, "", Color::white());
    remark->set_raycastTarget(false);
    remark->gameObject()->SetActive(false);
    game->remarks_img = remark;
    const std::pair<const char*, Color> praise[] = {{"Nice!", Color::Hex(0xFB8C00)}, {"Wow!", Color::Hex(0x8E24AA)},
                                                    {"Great!", Color::Hex(0x43A047)}, {"Cool!", Color::Hex(0x1E88E5)}};
    for (auto& [word, c] : praise) game->remarks_sp.push_back(Sprites::Text(word, Color::white(), c, {2.6f, 1}));

    // The chicken choice: browse, unlock by an ad, then pick voice or touch.
    Image* choice = kit::MakeImage("Selection", ct, Box{.pos = {0, 520}, .size = {1000, 900}, .anchor = Anchor::Bottom()},
                                   "panel", Color::Hex(0xFFF6E0));
    kit::MakeText("Title", choice->transform(), Box{.pos = {0, 370}, .size = {940, 110}}, "Pick your chicken", 76, kInk);
    // The pictures lie on top of one another and just the first starts visible. A picture's index
    // in selection_ch equals that of its chicken in game->ch.
    for (int i = 0; i < (int)std::size(kChickens); ++i) {
        Image* pic = kit::MakeImage(std::string("Pick") + kChickens[i].name, choice->transform(),
                                    Box{.pos = {0, 130}, .size = {260, 260}},  // within twice the emoji bitmap
                                    std::string("emoji:") + kChickens[i].emoji);
        pic->set_raycastTarget(false);
        kit::MakeText("Name", pic->transform(), Box{.pos = {0, -185}, .size = {400, 70}}, kChickens[i].name, 52, kInk);
        pic->gameObject()->SetActive(i == 0);
        game->selection_ch.push_back(pic->gameObject());
    }
    kit::MakeButton("PrevChicken", choice->transform(), Box{.pos = {-360, 130}, .size = {170, 170}}, "◀",
                    [g] {
                        if (g) g->Prev();
                    },
                    Color::Hex(0xFFB300), 80);
    kit::MakeButton("NextChicken", choice->transform(), Box{.pos = {360, 130}, .size = {170, 170}}, "▶",
                    [g] {
                        if (g) g->Next();
                    },
                    Color::Hex(0xFFB300), 80);
    // At 330 it is larger than the 260 picture in the same place, and it is made later, so it
    // covers the chicken while letting it show faintly. It calls Selection() without an argument;
    // the buttons below pass 1 for voice and 0 for touch.
    Button* unlock = kit::MakeButton("UnlockChicken", choice->transform(), Box{.pos = {0, 130}, .size = {330, 330}},
                                     "🎬\nUnlock", [g] {
                                         if (g) g->Selection();
                                     },
                                     Color::Hex(0x1E88E5).WithAlpha(0.85f), 60);
    unlock->gameObject()->SetActive(false);
    game->ad = unlock->gameObject();
    kit::MakeButton("VoiceBtn", choice->transform(), Box{.pos = {-235, -190}, .size = {430, 170}}, "🎤 Voice",
                    [g] {
                        if (g) g->Selection(1);
                    },
                    Color::Hex(0xE53935), 64);
    kit::MakeButton("TouchBtn", choice->transform(), Box{.pos = {235, -190}, .size = {430, 170}}, "👆 Touch",
                    [g] {
                        if (g) g->Selection(0);
                    },
                    Color::Hex(0x43A047), 64);
    game->howToPlayBox = kit::MakeText("HowToPlay", choice->transform(), Box{.pos = {0, -340}, .size = {940, 110}},
                                       "Jump the gaps and reach the 🏁 flag!", 46, kInk)
                             ->gameObject();
    auto* anim = choice->gameObject()->AddComponent<Animator>();
    // The slide starts from the panel's present position, so this must come after the panel is
    // placed.
    anim->runtimeAnimatorController = SlideDown(choice->transform()->localPosition());
    game->selectionPanel = anim;

    Image* err = kit::MakeCard("Error", ct, Box{.pos = {0, 1140}, .size = {900, 230}, .anchor = Anchor::Bottom()},
                               Color::Hex(0xFFEBEE));
    err->set_raycastTarget(false);
    kit::MakeText("Message", err->transform(), Box{.size = {860, 210}},
                  "The microphone is off.\nAllow it in the settings, or play by touch.", 46, Color::Hex(0xC62828));
    err->gameObject()->SetActive(false);
    game->error = err->gameObject();

    Image* camBack = kit::MakeImage("CameraBtn", ct, Box{.pos = {-100, -320}, .size = {150, 150}, .anchor = Anchor::TopRight()},
                                    "circle", Color::white().WithAlpha(0.9f));
    auto* camButton = camBack->gameObject()->AddComponent<Button>();
    camButton->set_targetGraphic(camBack);
    camButton->onClick.AddListener([g] {
        if (g) g->CameraChange();
    });
    kit::MakeImage("Icon", camBack->transform(), Box{.size = {95, 95}}, "emoji:📷")->set_raycastTarget(false);
    return root;
}

}  // namespace

// The key is the name by which the level is requested, so it must match what the callers ask for.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/GeneratePlatforms", BuildScreamChicken); }

}  // namespace scream_chicken
