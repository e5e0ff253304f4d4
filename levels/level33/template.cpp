// Template "Level33Manager": a ball on an upper track over a lower one, four glasses on the way, one of them
// raised and lowered on a string, and the goal at the lower track's end.
#include <string>

#include "levels/level33/level33.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr float kUpperTop = -0.5f, kLowerTop = -5.0f;
constexpr Vector2 kGlassSize{0.6f, 0.9f};
// How high the string lifts its glass: the ball then rolls under it.
constexpr float kLift = 1.3f;

Level33Glass* MakeGlass(const std::string& name, Transform* parent, Vector3 pos, Level33Manager* manager) {
    GameObject* go = Make(name, parent, pos);
    AddSprite(go, Sprites::Emoji("🥛", 1.0f), 6);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->set_size(kGlassSize);
    box->set_isTrigger(true);
    go->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    auto* glass = go->AddComponent<Level33Glass>();
    glass->manager = manager;
    // The shards lie where it stood, shown when it breaks.
    const float shardX[] = {-0.3f, 0.05f, 0.35f};
    for (int i = 0; i < 3; ++i) {
        GameObject* s = Make("Shard" + std::to_string(i), go->transform(), {shardX[i], -0.35f, -0.05f});
        AddSprite(s, Sprites::Shape(SpriteShape::Triangle, Color(0.55f, 0.75f, 0.95f, 1), {0.3f, 0.24f}), 7);
        s->transform()->set_localEulerAngles({0, 0, 40.f * i - 30});
        s->SetActive(false);
        glass->pieces.push_back(s);
    }
    manager->glasses.push_back(glass);
    return glass;
}

GameObject* BuildLevel33(Transform* parent) {
    GameObject* root = GameObject::Create("Level33", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();
    GameObject* managerObj = Make("Level33Manager", rt, {});
    auto* manager = managerObj->AddComponent<Level33Manager>();
    manager->rollLimit = 15;

    // The tracks and the walls that turn the ball at each end.
    MakeSolidBox("UpperTrack", rt, {1.2f, kUpperTop - 0.25f, 0.3f}, {8.4f, 0.5f}, 0x6D4C41, 2);
    MakeSolidBox("LowerTrack", rt, {0, kLowerTop - 0.25f, 0.3f}, {10.8f, 0.5f}, 0x6D4C41, 2);
    MakeSolidBox("LeftWall", rt, {-5.2f, kLowerTop + 3.0f, 0.3f}, {0.4f, 6.0f}, 0x8D6E63, 2);
    MakeSolidBox("RightWall", rt, {5.2f, kLowerTop + 1.0f, 0.3f}, {0.4f, 2.0f}, 0x8D6E63, 2);

    GameObject* goal = Make("Goal", rt, {4.3f, kLowerTop + 0.5f, 0});
    AddSprite(goal, Sprites::Emoji("🥅", 1.6f), 4);
    auto* goalBox = goal->AddComponent<BoxCollider2D>();
    goalBox->set_size({0.8f, 0.8f});
    goalBox->set_isTrigger(true);

    float standY = kGlassSize.y / 2;
    MakeGlass("GlassUpper", rt, {-1.2f, kUpperTop + standY, 0}, manager);
    MakeGlass("GlassLowerLeft", rt, {-2.0f, kLowerTop + standY, 0}, manager);
    MakeGlass("GlassLowerRight", rt, {1.5f, kLowerTop + standY, 0}, manager);
    // The glass on a string: it rests on the track, rises, waits above the ball's path and comes down again.
    GameObject* hanger = Make("Hanger", rt, {2.8f, kUpperTop + standY, 0});
    MakeGlass("GlassOnString", hanger->transform(), {}, manager);
    AddSprite(Make("String", hanger->transform(), {0, 5.4f, 0.1f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x9E9E9E), {0.05f, 10.0f}), 3);
    float down = kUpperTop + standY;
    DOTween::Sequence()
        .AppendInterval(1.1f)
        .Append(DOLocalMoveY(hanger->transform(), down + kLift, 0.35f).SetEase(Ease::InOutSine))
        .AppendInterval(1.7f)
        .Append(DOLocalMoveY(hanger->transform(), down, 0.35f).SetEase(Ease::InOutSine))
        .SetLoops(-1)
        .SetTarget(hanger->transform());

    GameObject* ballObj = Make("Ball", rt, {4.4f, kUpperTop + 0.4f, 0});
    AddSprite(ballObj, Sprites::Emoji("🎱", 0.86f), 8);
    ballObj->AddComponent<CircleCollider2D>()->set_radius(0.4f);
    auto* body = ballObj->AddComponent<Rigidbody2D>();
    body->set_mass(1);
    body->set_drag(0.75f);
    auto* ball = ballObj->AddComponent<Level33Ball>();
    ball->manager = manager;
    ball->force = 4;
    ball->yPoint = (kUpperTop + kLowerTop) / 2;
    ball->targetTrigger = goal;
    ball->allowInput = true;
    manager->ball = ball;

    manager->source1 = root->AddComponent<AudioSource>();
    manager->source2 = root->AddComponent<AudioSource>();
    manager->tap = AudioClips::Get("tap");
    manager->breakGlass = AudioClips::Get("glass");
    manager->rolling = AudioClips::Get("loop_shaker");

    // Below the lower track: the string runs up through the space above the tracks to the top edge.
    MakeOverlay(manager, root, "Tap the ball: it must break every glass", -700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel33(Registry& r) { r.Add("gameLevels/Level33Manager", BuildLevel33); }

}  // namespace levels
