// Template "Level20": a plank on two trestles, a saw sweeping along it and the blue mark in its middle.
#include "levels/level20/level20.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/common/pools.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// The plank in the group's own units; the group is drawn 1.8 times larger.
constexpr float kPlankW = 4.4f, kPlankH = 1.0f, kGroupScale = 1.8f;

SpritePtr PlankSprite() {
    // 440 by 100 pixels at 100 per unit make the plank 4.4 by 1.0 units. The centred pivot puts
    // its ends at -2.2 and 2.2, from which CutFraction counts.
    return Sprite::Lazy("level20_plank", int(kPlankW * 100), int(kPlankH * 100), 100, {0.5f, 0.5f}, [](Texture& t) {
        const Color wood = Color::Hex(0xD7A86E), grain = Color::Hex(0xB9824A), edge = Color::Hex(0x8D5A2B);
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                bool border = y < 4 || y >= t.height() - 4 || x < 4 || x >= t.width() - 4;
                // Grain lines repeat every 23 rows and step down one row at each 37-pixel strip,
                // starting over after three: strip 0 has row 23, strip 1 row 22, strip 2 row 21.
                // The border wins where they meet.
                bool line = (y + (x / 37) % 3) % 23 == 0;
                t.SetPixel(x, y, border ? edge : line ? grain : wood);
            }
    });
}

GameObject* BuildLevel20(Transform* parent) {
    GameObject* root = GameObject::Create("Level20", parent);
    auto* level = root->AddComponent<Level20>();
    Transform* rt = root->transform();

    GameObject* group = Make("Workbench", rt, {0, -0.5f, 0});
    // Everything on the bench is a child of this group, so sizes and tween targets are in plank
    // units; on screen the plank is 4.4 * 1.8 = 7.92 wide.
    group->transform()->set_localScale({kGroupScale, kGroupScale, 1});
    Transform* gt = group->transform();
    for (float x : {-1.5f, 1.5f})
        AddSprite(Make("Trestle", gt, {x, -1.0f, 0.2f}),
                  Sprites::Shape(SpriteShape::Rect, Color::Hex(0x6D4C41), {0.25f, 1.6f}), 0);

    GameObject* plank = Make("Plank", gt, {0, 0, 0});
    level->spriteRenderer = AddSprite(plank, PlankSprite(), 2);
    // The slices have no picture until SliceSprite hands them one. They share the plank's parent,
    // which RepositionSlices relies on for its local targets, and its sorting order, so they take
    // its place among the layers.
    for (int i = 1; i <= 2; ++i) {
        GameObject* s = Make("Slice" + std::to_string(i), gt, {0, 0, 0});
        AddSprite(s, nullptr, 2);
        (i == 1 ? level->slice1 : level->slice2) = s;
    }
    level->slicePointTransform = Make("SlicePoint", gt, {0, 0, 0})->transform();
    // At the plank's middle, x = 0 gives the fraction 0.5 and column 220 of 440, an exact half.
    GameObject* center = Make("CenterPos", gt, {0, 0, 0});
    level->CenterPos = center;

    // The mark: a blue band across the plank's middle, a trigger the saw's blade touches.
    GameObject* mark = Make("BlueRectangle", gt, {0, 0, -0.05f});
    AddSprite(mark, Sprites::Shape(SpriteShape::Rect, Color(0.12f, 0.53f, 0.9f, 0.75f), {0.22f, kPlankH}), 3);
    auto* mb = mark->AddComponent<BoxCollider2D>();
    // Together with the 0.08 wide blade, this width lets the saw count as on the mark while its x
    // is within (0.22 + 0.08) / 2 = 0.15 of the middle.
    mb->set_size({0.22f, kPlankH});
    mb->set_isTrigger(true);
    mark->AddComponent<BlueRectangle>();

    // The saw rides on a carrier that sweeps along the plank; the saw's picture strokes up and down when sawing.
    GameObject* carrier = Make("SawCarrier", gt, {-2.0f, 0.9f, -0.1f});
    auto* sweep = carrier->AddComponent<DOTweenAnimation>();
    sweep->animationType = DOTweenAnimation::AnimationType::LocalMove;
    // The target repeats the carrier's y and z, so just x changes. The sweep turns 0.2 short of
    // each plank end, which keeps a tapped cut between about 4.5 and 95.5 per cent.
    sweep->endValueV3 = {2.0f, 0.9f, -0.1f};
    sweep->duration = 2.0f;
    // Slow at the ends and fastest halfway, just where the mark lies. Each pass takes 2 s, and the
    // sweep goes back and forth until CutWood kills it.
    sweep->easeType = Ease::InOutSine;
    sweep->loops = -1;
    sweep->loopType = LoopType::Yoyo;
    // Carrier, saw and picture are separate objects so that the sweep and the stroke each move a
    // transform of their own and can be stopped apart.
    GameObject* saw = Make("Saw", carrier->transform(), {0, 0, 0});
    auto* sl = saw->AddComponent<SawLevel20>();
    sl->level20 = level;
    sl->BlueRectangle = mark;
    auto* blade = saw->AddComponent<BoxCollider2D>();
    blade->set_size({0.08f, 0.6f});
    // The blade hangs below the saw: with the carrier at 0.9 it spans 0.05 to 0.65 in height and
    // so overlaps the mark, which reaches up to 0.5.
    blade->set_offset({0, -0.55f});
    blade->set_isTrigger(true);
    // The body lets the trigger contact be reported; being kinematic, it follows the tween and is
    // not pulled down by gravity.
    saw->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    GameObject* picture = Make("SawPicture", saw->transform(), {0.35f, 0.05f, 0});
    AddSprite(picture, Sprites::Emoji("🪚", 1.1f), 6)->flipX = true;
    AddSprite(Make("Blade", saw->transform(), {0, -0.45f, 0}),
              Sprites::Shape(SpriteShape::Triangle, Color::Hex(0x455A64), {0.28f, 0.4f}), 7)
        ->transform()->set_localEulerAngles({0, 0, 180});
    auto* stroke = picture->AddComponent<DOTweenAnimation>();
    stroke->animationType = DOTweenAnimation::AnimationType::LocalMove;
    // The same x as the picture's start, so the stroke is a straight 0.3 down and back.
    stroke->endValueV3 = {0.35f, -0.25f, 0};
    stroke->duration = 0.12f;
    stroke->loops = -1;
    stroke->loopType = LoopType::Yoyo;
    // The stroke waits for StartSawAnimationFunc, 0.8 s after the tap.
    stroke->autoPlay = false;
    level->Saw = saw;
    level->SawAnimator = stroke;

    // This place is provisional: CutWood moves the dust to the slice point before it plays.
    GameObject* dust = Make("SawParticle", gt, {0, -0.2f, -0.2f});
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMax{0.7f};
    ps->main.startSpeed = MinMax{2.5f};
    ps->main.startSize = MinMax{0.12f};
    ps->main.gravityModifier = 1;
    ps->main.startColor = MinMaxColor{Color::Hex(0xE8C79A)};
    ps->emission.rateOverTime = MinMax{60};
    ps->shape.radius = 0.1f;
    ps->sortingOrder = 8;
    level->SawParticle = ps;

    auto* sound = root->AddComponent<AudioSource>();
    sound->set_clip(AudioClips::Get("loop_shaker"));
    // Looped because the sawing has a set length of its own; StopSawAnimationFunc ends the sound.
    sound->set_loop(true);
    level->SawSound = sound;
    MakeOverlay(level, root, "Tap when the saw is on the blue line", 560);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel20(Registry& r) { r.Add("gameLevels/Level20", BuildLevel20); }

}  // namespace levels
