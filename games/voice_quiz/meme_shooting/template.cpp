// The shooting gallery's template "BrainRotShootingController": a painted range behind the world (or the live
// camera), eight walking meme characters, the crosshair, the gun and the hit marks.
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
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace meme_shooting {
namespace {

constexpr float kRowY = 0.5f;     // the crosshair and the walkers' row, in world units
constexpr float kWalkX = 4.2f;    // how far out the walk turns
constexpr float kCountdown = 30;  // seconds for the whole gallery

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

SpriteRenderer* AddSprite(GameObject* go, const SpritePtr& sp, int order) {
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = sp;
    r->sortingOrder = order;
    return r;
}

// There and back along the row; each turn sends the event that mirrors the picture.
std::shared_ptr<AnimatorController> WalkController(bool rightToLeft, float lap) {
    float from = rightToLeft ? kWalkX : -kWalkX;
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = rightToLeft ? "Front" : "Back",
        .length = lap,
        .loop = true,
        .tracks = {AnimationTrack::Position(
            "", {{0, {from, kRowY, 0}}, {lap / 2, {-from, kRowY, 0}}, {lap, {from, kRowY, 0}}})},
        .events = {{.time = 0.01f, .functionName = "OnFront"}, {.time = lap / 2, .functionName = "OnBack"}},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = clip->name, .clip = clip}};
    return ctl;
}

GameObject* BuildGallery(Transform* parent) {
    GameObject* root = GameObject::Create("BrainRotShootingController", parent);
    auto* game = root->AddComponent<BrainRotShootingController>();
    Ref<BrainRotShootingController> g = game;
    game->_camerShake = root->AddComponent<CameraShake>();
    game->TimeLeft = kCountdown;

    // The range is painted by a camera behind the world, so the live picture can take its place.
    GameObject* skyGo = GameObject::Create("RangeCamera", root->transform());
    auto* sky = skyGo->AddComponent<Camera>();
    sky->depth = -1;
    sky->cullingMask = 0;
    sky->backgroundColor = Color::Hex(0x3E2723);
    Canvas* back = kit::MakeCanvas("RangeCanvas", 0, root->transform());
    back->set_renderMode(RenderMode::ScreenSpaceCamera);
    back->set_worldCamera(sky);
    Image* bg = kit::MakePanel("Backdrop", back->transform(), Color::Hex(0x4FC3F7), false);
    kit::MakeImage("Grass", bg->transform(), Box{.pos = {0, 330}, .size = {1080, 660}, .anchor = Anchor::Bottom()},
                   "panel", Color::Hex(0x7CB342))
        ->set_raycastTarget(false);
    kit::MakeImage("Counter", bg->transform(), Box{.pos = {0, 110}, .size = {1080, 220}, .anchor = Anchor::Bottom()},
                   "panel", Color::Hex(0x8D6E63))
        ->set_raycastTarget(false);
    for (auto [emoji, x, y] : {std::tuple{"emoji:🎪", -380.f, -430.f}, {"emoji:🎈", 410.f, 170.f}, {"emoji:☁️", -330.f, 450.f}})
        kit::MakeImage("Deco", bg->transform(), Box{.pos = {x, y}, .size = {170, 170}}, emoji,
                       Color::white().WithAlpha(0.6f))
            ->set_raycastTarget(false);
    game->bg = bg->gameObject();
    game->_webcam = MakeLiveCameraPicture(back->transform(), bg->gameObject());

    // The world: walkers, crosshair and gun.
    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gameplay = play;
    int i = 0;
    for (const Walker& w : kWalkers) {
        GameObject* go = GameObject::Create("Character" + std::to_string(i + 1), play->transform());
        go->set_tag("P_1");
        go->transform()->set_localPosition({w.rightToLeft ? kWalkX : -kWalkX, kRowY, 0});
        AddSprite(go, Sprites::Emoji(Sprites::EmojiFor(w.sprite), 3.4f), 10);
        go->AddComponent<BoxCollider2D>()->set_size({2.2f, 2.2f});
        auto* walker = go->AddComponent<Ch_BrainRot>();
        walker->R_to_L = w.rightToLeft;
        auto* anim = go->AddComponent<Animator>();
        anim->runtimeAnimatorController = WalkController(w.rightToLeft, w.lap);
        walker->anim = anim;
        auto* voice = go->AddComponent<AudioSource>();
        voice->set_clip(AudioClips::Get(i % 2 ? "loop_arp" : "loop_melody"));
        voice->set_volume(0.5f);
        walker->loopSound = voice;
        go->SetActive(false);
        game->ch.push_back(go);
        ++i;
    }
    GameObject* sight = GameObject::Create("Crosshair", play->transform());
    sight->transform()->set_localPosition({0, kRowY, -0.5f});
    SpriteDef ring{.name = "meme_shooting_sight", .shape = SpriteShape::Ring, .color = Color::Hex(0xE53935),
                   .size = {1.5f, 1.5f}, .thickness = 0.12f};
    AddSprite(sight, Sprites::Make(ring), 20);
    GameObject* dot = GameObject::Create("Dot", sight->transform());
    AddSprite(dot, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xE53935), {0.25f, 0.25f}), 21);
    auto* trigger = sight->AddComponent<CircleCollider2D>();
    trigger->set_radius(0.45f);
    trigger->set_isTrigger(true);
    game->_p = sight->AddComponent<Pointer>();

    GameObject* gun = GameObject::Create("Gun", play->transform());
    gun->transform()->set_localPosition({2.6f, -6.4f, 0});
    gun->transform()->set_localScale({0.63761f, 0.63761f, 0.63761f});
    AddSprite(gun, Sprites::Emoji(Sprites::EmojiFor("water_gun"), 4.0f), 15);
    game->shooting_anim = gun->transform();

    // The screen: hit marks, camera button, overlay.
    Canvas* hud = kit::MakeCanvas("HudCanvas", 5, root->transform());
    hud->set_renderMode(RenderMode::ScreenSpaceCamera);
    game->_canvas = {hud};
    Transform* ht = hud->transform();
    const int n = (int)std::size(kWalkers);
    for (int k = 0; k < n; ++k) {
        Box box{.pos = {(k - (n - 1) / 2.f) * 118.f, -280}, .size = {104, 104}, .anchor = Anchor::Top()};
        Image* slot = kit::MakeImage("Mark" + std::to_string(k + 1), ht, box, "circle", Color::white().WithAlpha(0.75f));
        slot->set_raycastTarget(false);
        kit::MakeImage("Face", slot->transform(), Box{.size = {80, 80}}, std::string("emoji:") + Sprites::EmojiFor(kWalkers[k].sprite),
                       Color::white().WithAlpha(0.55f))
            ->set_raycastTarget(false);
        Image* mark = kit::MakeImage("Tick", slot->transform(), Box{.pos = {28, -28}, .size = {64, 64}}, "emoji:✅");
        mark->set_raycastTarget(false);
        mark->gameObject()->SetActive(false);
        game->tick.push_back(mark->gameObject());
    }
    game->cameraBtn = MakeCameraButton(ht, Box{.pos = {-110, -440}, .size = {150, 150}, .anchor = Anchor::TopRight()},
                                       [g] { if (g) g->ChangeTheCam(); });
    kit::MakeText("Hint", ht, Box{.pos = {-170, 330}, .size = {660, 90}, .anchor = Anchor::Bottom()},
                  "Tap when it's in the sight", 42, Color::white());
    // Not a tap target: the first tap has to reach the game, which ignores taps on widgets.
    Image* overlay = kit::MakePanel("TapToPlay", ht, Color::black().WithAlpha(0.5f), false);
    Image* card = kit::MakeImage("Prompt", overlay->transform(), Box{.pos = {0, -300}, .size = {820, 300}}, "panel",
                                 Color::black().WithAlpha(0.45f));
    card->set_raycastTarget(false);
    kit::MakeText("Label", card->transform(), Box{.pos = {0, 50}, .size = {780, 120}}, "Tap to play", 92, Color::white());
    kit::MakeText("Sub", card->transform(), Box{.pos = {0, -75}, .size = {780, 90}}, "Hit every meme before time runs out",
                  42, Color::white());
    game->tapToPlay = overlay->gameObject();

    game->audiosource = GameObject::Create("Sounds", root->transform())->AddComponent<AudioSource>();
    game->fireClip = AudioClips::Get("shoot");
    game->newSpwanClip = AudioClips::Get("pop_high");
    return root;
}

}  // namespace

void register_templates(Registry& r) { r.Add("gameLevels/BrainRotShootingController", BuildGallery); }

}  // namespace meme_shooting
