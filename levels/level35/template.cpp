// Template "Level35Catcher": a claw swinging over a beach with three crabs on the sand.
#include "levels/level35/level35.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

GameObject* BuildLevel35(Transform* parent) {
    GameObject* root = GameObject::Create("Level35", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();

    // The sand has no collider on purpose of the miss: a ray between the crabs must hit nothing.
    // If it hit the sand, SendRay would return with neither a catch nor a loss, and input would
    // stay off.
    GameObject* sand = Make("Sand", rt, {0, -5.2f, 0.5f});
    AddSprite(sand, Sprites::Shape(SpriteShape::Rect, Color::Hex(0xF3D9A4), {10.8f, 4.0f}), 0);
    GameObject* rail = Make("Rail", rt, {0, 5.0f, 0.5f});
    AddSprite(rail, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x607D8B), {6.0f, 0.4f}), 1);

    // The claw hangs from the rail pointing down (its up is the floor), so the ray and the reach go down.
    GameObject* clawObj = Make("Claw", rt, {0, 4.6f, 0});
    clawObj->transform()->set_localEulerAngles({0, 0, 180});
    auto* claw = clawObj->AddComponent<Level35Catcher>();
    claw->GrayColor = Color(0.5f, 0.5f, 0.5f, 1);
    auto* arm = AddSprite(Make("Arm", clawObj->transform(), {0, 0.5f, 0}),
                          Sprites::Shape(SpriteShape::Rect, Color::Hex(0x90A4AE), {0.3f, 1.4f}), 4);
    auto* head = AddSprite(Make("Head", clawObj->transform(), {0, 1.25f, 0}),
                           Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x455A64), {1.2f, 0.5f}), 5);
    // The finger is 1.0 long and centred 0.5 above its pivot, so its base sits on the pivot and
    // turning the pivot swings it like a hinge. The pivot is returned for Jaws to turn, the sprite
    // for the grey-out.
    auto makeJaw = [&](const char* name, float x, float angle) {
        GameObject* pivot = Make(name, clawObj->transform(), {x, 1.35f, 0});
        pivot->transform()->set_localEulerAngles({0, 0, angle});
        auto* r = AddSprite(Make("Finger", pivot->transform(), {0, 0.5f, 0}),
                            Sprites::Shape(SpriteShape::Capsule, Color::Hex(0x37474F), {0.26f, 1.0f}), 5);
        return std::pair{pivot->transform(), r};
    };
    // Set before makeJaw runs, because the jaws are built in the open pose. A positive angle leans
    // a finger towards the claw's own left, so 25 spreads the left jaw and -8 tips it inwards.
    claw->leftAngleOpen = 25;
    claw->rightAngleOpen = -25;
    claw->leftAngleClose = -8;
    claw->rightAngleClose = 8;
    auto [left, leftSprite] = makeJaw("LeftJaw", -0.45f, claw->leftAngleOpen);
    auto [right, rightSprite] = makeJaw("RightJaw", 0.45f, claw->rightAngleOpen);
    claw->leftPart = left;
    claw->rightPart = right;
    // The tip inherits the claw's rotation, so its position and up give SendRay both the start and
    // the direction of the ray.
    claw->refPoint = Make("Tip", clawObj->transform(), {0, 1.9f, 0})->transform();
    claw->clawSprites = {arm, head, leftSprite, rightSprite};
    // It swings from one side to the other and back, pointing down the whole time.
    clawObj->transform()->set_localEulerAngles({0, 0, 125});
    claw->doAnim = DOLocalRotate(clawObj->transform(), {0, 0, 235}, 1.6f)
                       .SetEase(Ease::InOutSine)
                       .SetLoops(-1, LoopType::Yoyo);

    const Vector3 crabAt[] = {{-3.0f, -4.1f, 0}, {0.2f, -4.6f, 0}, {3.1f, -3.9f, 0}};
    for (int i = 0; i < 3; ++i) {
        GameObject* c = Make("Crab" + std::to_string(i), rt, crabAt[i]);
        AddSprite(c, Sprites::Emoji("🦀", 1.5f), 6);
        c->AddComponent<CircleCollider2D>()->set_radius(0.65f);
        // The length of this list is the number of catches needed to win.
        claw->crabs.push_back(c->AddComponent<Level35Crab>());
        // Odd crabs scuttle left and even ones right, for example 0.2 to -0.1 for the middle one,
        // in 0.9, 1.1 and 1.3 s, so they drift out of step. The tween belongs to the crab's
        // transform, which lets SendRay stop it with DOKill.
        DOLocalMoveX(c->transform(), crabAt[i].x + (i % 2 ? -0.3f : 0.3f), 0.9f + 0.2f * i).SetLoops(-1, LoopType::Yoyo);
    }

    claw->source1 = root->AddComponent<AudioSource>();
    claw->source2 = root->AddComponent<AudioSource>();
    claw->pick = AudioClips::Get("pop_high");
    claw->miss = AudioClips::Get("whoosh");

    MakeOverlay(claw, root, "Tap to drop the claw on a crab", 620);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel35(Registry& r) { r.Add("gameLevels/Level35Catcher", BuildLevel35); }

}  // namespace levels
