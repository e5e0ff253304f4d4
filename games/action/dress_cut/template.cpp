// The dress cut template "DressCutManager": five garments on a customer, each with its band and scissors,
// the game's own camera and the countdown.
#include "games/action/dress_cut/dress_cut.h"
#include "games/action/dress_cut/register.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween_components.h"
#include "platform/ui/ui.h"
#include "shell/common/sprite_cutter.h"
#include "shell/fail_timer.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace dress_cut {
namespace {

constexpr float kKnifeX = 5.0f;
constexpr float kSkirtPpu = 40;  // about 80 screen pixels a unit: twice the picture's size at most

struct Garment {
    SpriteShape skirt;        // the shape of the skirt, the part that is cut
    Vector2 skirtSize;
    Color cloth, trim;
    float bandY, bandHeight;  // the band's middle and height, world units
    float sweepSeconds;       // one way, bottom to top
    Color backTop, backBottom;
};

// Each dress is shortened at its own height, and the scissors sweep faster dress by dress.
const Garment kGarments[] = {
    {SpriteShape::Triangle, {9.0f, 10.5f}, Color::Hex(0x1E88E5), Color::Hex(0x81D4FA), -1.9f, 1.3f, 1.3f,
     Color::Hex(0xF8BBD0), Color::Hex(0xFCE4EC)},
    {SpriteShape::RoundedRect, {4.6f, 8.6f}, Color::Hex(0xE53935), Color::Hex(0xFFCDD2), -0.6f, 1.2f, 1.15f,
     Color::Hex(0xBBDEFB), Color::Hex(0xE3F2FD)},
    {SpriteShape::Triangle, {8.0f, 10.5f}, Color::Hex(0x8E24AA), Color::Hex(0xE1BEE7), -1.5f, 1.1f, 1.0f,
     Color::Hex(0xC8E6C9), Color::Hex(0xE8F5E9)},
    {SpriteShape::RoundedRect, {5.4f, 8.6f}, Color::Hex(0x00897B), Color::Hex(0xB2DFDB), -1.4f, 1.0f, 0.9f,
     Color::Hex(0xFFE0B2), Color::Hex(0xFFF3E0)},
    {SpriteShape::Triangle, {9.5f, 10.5f}, Color::Hex(0xF4511E), Color::Hex(0xFFE082), 0.4f, 0.9f, 0.8f,
     Color::Hex(0xD1C4E9), Color::Hex(0xEDE7F6)},
};

// ppu 0: the catalogue's own resolution.
SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(), float ppu = 0) {
    return ShapeSprite("dress_cut_shape", shape, size, c, {.color2 = c2, .pixelsPerUnit = ppu});
}

SpriteRenderer* Picture(const std::string& name, Transform* parent, SpritePtr sprite, Vector3 pos, int order) {
    return MakeSpriteObject(name, parent, pos, sprite, order)->GetComponent<SpriteRenderer>();
}

// The scissors open and close while they cut.
AnimatorControllerPtr SnipController() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Snip";
    clip->loop = true;
    clip->tracks.push_back(AnimationTrack::Scale("Picture", {{0, {1, 1, 1}}, {0.1f, {1, 0.8f, 1}}, {0.2f, {1, 1, 1}}}));
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "Scissors";
    ctl->states.push_back({"Snip", clip, 1});
    ctl->defaultState = "Snip";
    return ctl;
}

GameObject* BuildLevel(Transform* parent, const Garment& g, int index) {
    GameObject* level = GameObject::Create(Str("Level", index + 1), parent);
    auto* cut = level->AddComponent<DressCut>();
    Transform* lt = level->transform();
    Picture("Backdrop", lt, Shape(SpriteShape::Gradient, {14, 24.5f}, g.backBottom, g.backTop), {0, 0, 0}, -10);
    Picture("Rail", lt, Shape(SpriteShape::RoundedRect, {9, 0.35f}, Color::Hex(0x8D6E63)), {0, 8.2f, 0}, -2);

    // The customer: her face above the garment; the result faces cover it.
    Picture("Face", lt, Sprites::Emoji("🙂", 3.2f), {0, 7.9f, 0}, 4);
    const char* faces[] = {"😣", "😍"};
    for (const char* f : faces) {
        SpriteRenderer* r = Picture(Str("Face", f), lt, Sprites::Emoji(f, 3.2f), {0, 7.9f, 0}, 5);
        r->gameObject()->SetActive(false);
        cut->faceExp.push_back(r->gameObject());
    }

    // The dress: the bodice stays, the skirt is the picture the cut goes through; its pieces go to two
    // objects of their own. The skirt's top sits under the bodice at y 4.6.
    const float skirtY = 4.6f - g.skirtSize.y / 2;
    Picture("Bodice", lt, Shape(SpriteShape::RoundedRect, {2.6f, 2.4f}, g.cloth), {0, 5.2f, 0}, 3);
    Picture("Belt", lt, Shape(SpriteShape::RoundedRect, {2.8f, 0.45f}, g.trim), {0, 4.1f, 0}, 4);
    // The skirt's picture is kept small (a flat colour loses nothing): the cut copies every pixel of it.
    SpriteRenderer* garment =
        Picture("Skirt", lt, Shape(g.skirt, g.skirtSize, g.cloth, Color::white(), kSkirtPpu), {0, skirtY, 0}, 2);
    auto* cutter = garment->gameObject()->AddComponent<SpriteCutter>();
    cutter->spriteRenderer = garment;
    cutter->slice1 = Picture("LowerPiece", lt, nullptr, {0, skirtY, 0}, 2)->gameObject();
    cutter->slice2 = Picture("UpperPiece", lt, nullptr, {0, skirtY, 0}, 2)->gameObject();
    cut->cutter = cutter;

    // The band with its two edges marked.
    GameObject* band = GameObject::Create("BlueArea", lt);
    band->transform()->set_localPosition({0, g.bandY, 0});
    Picture("Fill", band->transform(), Shape(SpriteShape::Rect, {10, g.bandHeight}, Color(0.13f, 0.55f, 1, 0.35f)),
            {}, 3);
    for (float side : {-1.f, 1.f}) {
        SpriteRenderer* edge = Picture(side > 0 ? "Upper" : "Lower", band->transform(),
                                       Shape(SpriteShape::Rect, {10, 0.09f}, Color::Hex(0x1565C0)),
                                       {0, side * g.bandHeight / 2, 0}, 3);
        (side > 0 ? cut->uperRange : cut->lowerRange) = edge->transform();
    }
    cut->BlueArea = band;

    // The scissors, blades pointing at the garment, swept up and down beside it.
    GameObject* knife = GameObject::Create("Scissors", lt);
    const float low = -3.6f, high = 3.6f;  // inside every skirt, so every cut cuts
    knife->transform()->set_localPosition({kKnifeX, low, 0});
    SpriteRenderer* pic = Picture("Picture", knife->transform(), Sprites::Emoji("✂️", 2.6f), {}, 6);
    pic->flipX = true;
    pic->transform()->set_localEulerAngles({0, 0, -90});  // blades to the left
    auto* sweep = knife->AddComponent<DOTweenAnimation>();
    sweep->animationType = DOTweenAnimation::AnimationType::LocalMove;
    sweep->endValueV3 = {kKnifeX, high, 0};
    sweep->duration = g.sweepSeconds;
    sweep->easeType = Ease::InOutSine;
    sweep->loops = -1;
    sweep->loopType = LoopType::Yoyo;
    cut->knife = knife->transform();
    cut->knifeSweep = sweep;
    cutter->slicePointTransform = knife->transform();  // the cut runs at the scissors' height
    auto* snip = knife->AddComponent<Animator>();
    snip->runtimeAnimatorController = SnipController();
    snip->set_enabled(false);
    cut->siscor = snip;

    cut->source1 = level->AddComponent<AudioSource>();
    cut->source2 = level->AddComponent<AudioSource>();
    cut->honeyDrop = AudioClips::Get("pop");
    cut->slash = AudioClips::Get("cut");
    cut->siscorSource = AudioClips::Get("loop_shaker");
    return level;
}

GameObject* BuildDressCut(Transform* parent) {
    GameObject* root = GameObject::Create("DressCutManager", parent);
    GameObject* camGo = GameObject::Create("DressCutCamera", root->transform());
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 12;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0xFCE4EC);

    auto* timer = root->AddComponent<FailTimer>();
    timer->timerEnd = 15;

    Canvas* canvas = kit::MakeCanvas("DressCutCanvas", 5, root->transform());
    kit::MakeText("Hint", canvas->transform(), {.pos = {0, 260}, .size = {1000, 140}, .anchor = kit::Anchor::Bottom()},
                  "Tap to cut inside the blue band!", 50, Color::Hex(0x4A148C));

    auto* game = root->AddComponent<DressCutManager>();
    game->in_game_cam = cam;
    game->_canvas = canvas;
    int i = 0;
    for (const Garment& g : kGarments) game->levels.push_back(BuildLevel(root->transform(), g, i++));
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/DressCutManager", BuildDressCut); }

}  // namespace dress_cut
