// Template "Level51Duck": a bird walking along a fence laying eggs, a nest sliding along the grass below.
#include <string>

#include "levels/level51/level51.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds one egg whenever the duck's egg template is instantiated. It knows nothing of the level,
// so the caller has to set the egg's nest afterwards.
GameObject* BuildEgg(Transform* parent) {
    GameObject* e = GameObject::Create("Egg", parent);
    AddSprite(e, Sprites::Emoji("🥚", 0.8f), 6);
    // This collider is solid, but the nest's mouth and the ground are triggers, so the egg passes
    // through them and is reported instead of coming to rest.
    e->AddComponent<CircleCollider2D>()->set_radius(0.3f);
    e->AddComponent<Rigidbody2D>()->set_gravityScale(0.9f);
    e->AddComponent<Level51Egg>();
    return e;
}

// The legs swing while the bird walks.
std::shared_ptr<AnimatorController> Waddle() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Walk";
    clip->loop = true;
    // The legs swing in opposite phase between 18 and -18 degrees. The last key of each track
    // equals its first, so the half-second loop has no jump. The track names must match the pivots
    // made by makeLeg, or the legs stay still.
    clip->tracks = {
        AnimationTrack::Euler("RightLeg", {{0.f, {0, 0, 18}}, {0.25f, {0, 0, -18}}, {0.5f, {0, 0, 18}}}),
        AnimationTrack::Euler("LeftLeg", {{0.f, {0, 0, -18}}, {0.25f, {0, 0, 18}}, {0.5f, {0, 0, -18}}}),
    };
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "Duck";
    ctl->states = {AnimatorState{.name = "Walk", .clip = clip}};
    // This must be the name of a state in the list above, as it is looked up by that text.
    ctl->defaultState = "Walk";
    return ctl;
}

GameObject* BuildLevel51(Transform* parent) {
    GameObject* root = GameObject::Create("Level51", parent);
    Transform* rt = root->transform();

    // The fence the bird walks on and the grass the nest slides on.
    AddSprite(Make("Fence", rt, {0, 4.1f, 0.5f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0xA1887F), {11, 0.35f}), 1);
    for (int i = 0; i < 6; ++i)
        AddSprite(Make("Post" + std::to_string(i), rt, {-4.5f + 1.8f * i, 3.3f, 0.5f}),
                  Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {0.3f, 1.9f}), 0);
    GameObject* ground = Make("Ground", rt, {0, -9.0f, 0.4f});
    AddSprite(ground, Sprites::Shape(SpriteShape::Rect, Color::Hex(0x7CB342), {11.5f, 2.0f}), 2);
    auto* gb = ground->AddComponent<BoxCollider2D>();
    // Wider than the 11.5 of the drawn grass, so an egg falling near the side still meets the
    // ground.
    gb->set_size({16, 1.2f});
    gb->set_isTrigger(true);
    ground->AddComponent<Level51Trigger>();

    GameObject* nestObj = Make("Nest", rt, {0, -6.6f, 0});
    auto* nest = nestObj->AddComponent<Level51Nest>();
    nest->xRange = 4.2f;
    // One entry per stage. The duck's pictures, leg colours, timer and _time run in the same
    // order, so a new stage needs an entry in each of them.
    nest->totalApples = {5, 7, 9};
    // Nine pictures cover the largest stage total. They fill a row of five, then a row of four:
    // number 6 lies at x = -0.6 + 0.3 = -0.3 and y = 0.25 + 0.22 = 0.47. All start hidden.
    for (int i = 0; i < 9; ++i) {
        float x = -0.6f + 0.3f * float(i % 5), y = 0.25f + 0.22f * float(i / 5);
        GameObject* img = Make("InNest" + std::to_string(i), nestObj->transform(), {x, y, 0.05f});
        AddSprite(img, Sprites::Emoji("🥚", 0.5f), 4);
        img->SetActive(false);
        nest->eggImgs.push_back(img);
    }
    // Order 5 puts the nest in front of the eggs lying in it, at 4, and behind the falling ones,
    // at 6.
    AddSprite(nestObj, Sprites::Emoji("🪹", 2.3f), 5);
    auto* mouth = nestObj->AddComponent<BoxCollider2D>();
    // With the offset below, the mouth covers 0.15 to 0.65 above the nest's origin, so only the
    // upper part of the picture catches.
    mouth->set_size({1.7f, 0.5f});
    mouth->set_offset({0, 0.4f});
    mouth->set_isTrigger(true);
    nest->source1 = root->AddComponent<AudioSource>();
    nest->source2 = root->AddComponent<AudioSource>();
    nest->pop1 = AudioClips::Get("pop_high");
    nest->pop2 = AudioClips::Get("pop_low");
    nest->hit = AudioClips::Get("hit");

    auto* tm = MakeLabel("EggText", rt, {0, 1.6f, 0}, "", 60, Color::Hex(0x37474F), 8, 0.13f);
    nest->text = tm;

    // The bird: body and legs get their pictures per stage; it walks left first, then to and fro.
    GameObject* duckObj = Make("Duck", rt, {0, 5.45f, 0});
    auto* duck = duckObj->AddComponent<Level51Duck>();
    duck->xRange = 3.6f;
    duck->speed = 2.6f;
    duck->main_sp = {Sprites::Emoji("🦆", 2.0f), Sprites::Emoji("🐔", 2.0f), Sprites::Emoji("🦢", 2.0f)};
    // In the order of main_sp: orange legs for the first bird, yellow for the second, dark grey
    // for the third.
    const unsigned legColour[] = {0xFB8C00, 0xFDD835, 0x424242};
    for (unsigned c : legColour) {
        duck->rightLeg_sp.push_back(Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(c), {0.16f, 0.5f}));
        duck->leftLeg_sp.push_back(Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(c), {0.16f, 0.5f}));
    }
    duck->timer = {{1.4f, 2.2f}, {1.1f, 1.8f}, {0.9f, 1.4f}};
    duck->_time = {20, 20, 22};
    // The pictures face right; the bird walks left first.
    duck->main_spr = AddSprite(duckObj, duck->main_sp[0], 5);
    // The bird later turns by the sign of its x scale, which mirrors the legs and the egg point
    // too; this flip stays underneath that.
    duck->main_spr->flipX = true;
    // The pivot sits at the hip and the foot hangs 0.2 below it, so turning the pivot swings the
    // foot. The foot's renderer is returned because its picture depends on the stage.
    auto makeLeg = [&](const char* name, float x) {
        GameObject* pivot = Make(name, duckObj->transform(), {x, -0.6f, 0.05f});
        return AddSprite(Make("Foot", pivot->transform(), {0, -0.2f, 0}), duck->rightLeg_sp[0], 4);
    };
    duck->rightLeg_spr = makeLeg("RightLeg", 0.25f);
    duck->leftLeg_spr = makeLeg("LeftLeg", -0.2f);
    // As a child of the bird this point moves and mirrors with it, so eggs leave from the same
    // side of the body in either direction.
    duck->eggPoint = Make("EggPoint", duckObj->transform(), {0.4f, -0.7f, 0})->transform();
    duck->egg = Template{"Egg", BuildEgg};
    auto* anim = duckObj->AddComponent<Animator>();
    anim->runtimeAnimatorController = Waddle();
    duck->animator = anim;
    // The two need each other, so they can be linked only once both have been made.
    duck->nest = nest;
    nest->duck = duck;

    MakeOverlay(duck, root, "Slide the nest: catch the eggs", -420);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel51(Registry& r) { r.Add("gameLevels/Level51Duck", BuildLevel51); }

}  // namespace levels
