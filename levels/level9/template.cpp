// Template "Level9": a boy crying in bed, an alarm clock ringing on the bedside table.
#include "levels/level9/level9.h"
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

// Builds the bedroom and fills in the fields that the level script uses when it starts and when
// the clock is tapped. Boy and clock each have two looks stacked in the same place, one active and
// one inactive, so the tap changes the scene just by toggling them. The endless tweens sit on the
// crying and ringing looks, which leaves the calm ones still. The sound sources and clips have to
// be set before the level starts, because its start plays the alarm and the crying at once.
GameObject* BuildLevel9(Transform* parent) {
    GameObject* root = GameObject::Create("Level9", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level9Manager>();
    Transform* rt = root->transform();

    // The bed on the left, the bedside table on the right (camera size 10: 11.25 units across).
    GameObject* bed = Make("Bed", rt, {-1.6f, -3.2f, 0.4f});
    AddSprite(bed, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {7.0f, 2.2f}), 0);
    // The slightly negative z keeps the blanket in front of the bed, and its order of 2 puts it
    // over the pillow's 1.
    AddSprite(Make("Blanket", bed->transform(), {0.8f, 0.9f, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x64B5F6), {5.4f, 1.4f}), 2);
    AddSprite(Make("Pillow", bed->transform(), {-2.5f, 1.3f, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xFAFAFA), {1.8f, 1.0f}), 1);

    GameObject* crying = Make("boyCrying", rt, {-4.0f, -1.1f, 0});
    AddSprite(crying, Sprites::Emoji("😭", 2.2f), 3);
    // The target is absolute: from -1.1 to -0.95 is a bob of 0.15, a quarter of a second each way,
    // without end.
    DOLocalMoveY(crying->transform(), -0.95f, 0.25f).SetLoops(-1, LoopType::Yoyo);
    level->boyCrying = crying;
    // Same position as the crying boy, so the swap does not make him jump.
    GameObject* sleeping = Make("boySleeping", rt, {-4.0f, -1.1f, 0});
    AddSprite(sleeping, Sprites::Emoji("😴", 2.2f), 3);
    AddSprite(Make("Zzz", sleeping->transform(), {1.3f, 1.3f, 0}), Sprites::Emoji("💤", 1.2f), 4);
    sleeping->SetActive(false);
    level->boySleeping = sleeping;

    GameObject* table = Make("BedsideTable", rt, {3.6f, -3.0f, 0.4f});
    AddSprite(table, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x6D4C41), {2.6f, 2.8f}), 0);

    // The clock: a finger-sized collider; the ringing look shakes.
    GameObject* clock = Make("Clock", rt, {3.6f, -0.6f, 0});
    // The collider sits on the parent of both looks. Switching alarmOn off therefore leaves
    // clockCol in place.
    auto* box = clock->AddComponent<CircleCollider2D>();
    box->set_radius(1.1f);
    level->clockCol = box;
    GameObject* on = Make("alarmOn", clock->transform(), {0, 0, 0});
    GameObject* ringing = Make("Ringing", on->transform(), {0, 0, 0});
    AddSprite(ringing, Sprites::Emoji("⏰", 2.2f), 5);
    // Starting at -10 makes the shake even, from -10 to 10. From an unrotated start it would swing
    // to one side only.
    ringing->transform()->set_localEulerAngles({0, 0, -10});
    DOLocalRotate(ringing->transform(), {0, 0, 10}, 0.07f).SetLoops(-1, LoopType::Yoyo);
    level->alarmOn = on;
    GameObject* off = Make("alarmOff", clock->transform(), {0, 0, 0});
    AddSprite(off, Sprites::Emoji("⏰", 2.2f), 5);
    off->SetActive(false);
    level->alarmOff = off;

    // Two sources, since the alarm and the crying loop at the same time. The snore later takes
    // over the first one.
    level->source1 = Make("source1", rt, {})->AddComponent<AudioSource>();
    level->source2 = Make("source2", rt, {})->AddComponent<AudioSource>();
    level->alarm = AudioClips::Get("alarm");
    level->cry = AudioClips::Get("cry");
    level->sleeping = AudioClips::Get("snore");
    // Passing the level also stores the canvas in its CanvasOverlay.
    MakeOverlay(level, root, "Make him stop crying", -700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel9(Registry& r) { r.Add("gameLevels/Level9Manager", BuildLevel9); }

}  // namespace levels
