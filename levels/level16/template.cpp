// Template "Level16": a wooden board with five bolt places, a drill sliding above it; three stages of 1, 2 and
// 3 bolts.
#include "levels/level16/level16.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr float kSurface = -2.5f;  // the board's top
constexpr float kSlideY = 3.0f;    // the drill's height while it slides

ParticleSystem* Chips(GameObject* go, Color c, int order) {
    auto* ps = go->AddComponent<ParticleSystem>();
    // The chips wait for the Play call that the drill's tweens make on contact.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMax{0.5f};
    ps->main.startSpeed = MinMax{4.0f};
    ps->main.startSize = MinMax{0.25f};
    ps->main.gravityModifier = 1;
    ps->main.startColor = MinMaxColor{c};
    // At 40 a second with a life of 0.5 s, about 20 chips are in the air at once.
    ps->emission.rateOverTime = MinMax{40};
    ps->shape.radius = 0.2f;
    ps->sortingOrder = order;
    return ps;
}

GameObject* BuildLevel16(Transform* parent) {
    GameObject* root = GameObject::Create("Level16", parent);
    auto* level = root->AddComponent<Level16>();
    // Both lists are read with the same stage index, so they need the same length.
    level->stageTimes = {20, 25, 30};
    level->bolt_index = {1, 2, 3};
    level->disableColor = Color(0.5f, 0.5f, 0.5f, 1);
    Transform* rt = root->transform();
    // Drawn at 1.45 times so that it fills the wider view of this level's camera.
    rt->set_localScale({1.45f, 1.45f, 1});

    // The board is 3.2 high, so a centre 1.6 below kSurface puts its top edge exactly on kSurface.
    GameObject* board = Make("Board", rt, {0, kSurface - 1.6f, 0.3f});
    // What goes into ObjsToDisable is what a loss turns grey.
    level->ObjsToDisable.push_back(
        AddSprite(board, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xC68B59), {10.0f, 3.2f}), 5));
    for (int i = 0; i < 3; ++i)
        level->ObjsToDisable.push_back(AddSprite(Make("Grain", board->transform(), {0, 0.9f - 0.9f * i, -0.01f}),
                                                 Sprites::Shape(SpriteShape::Rect, Color::Hex(0xA86F43), {9.0f, 0.08f}), 6));

    SpritePtr ring = Sprites::Shape(SpriteShape::Circle, Color(0.2f, 0.55f, 1, 0.5f), {1.1f, 0.45f});
    SpritePtr screw = Sprites::Emoji("🔩", 1.3f);
    for (int i = 0; i < 5; ++i) {
        // Gives x = -3.2, -1.6, 0, 1.6 and 3.2, all inside the slide's range of -3.9 to 3.9, so
        // the drill passes over every place.
        float x = -3.2f + 1.6f * i;
        GameObject* place = Make("BoltPlace" + std::to_string(i + 1), rt, {x, kSurface, 0});
        // The drill's trigger callbacks ignore colliders without this tag.
        place->set_tag("P_6");
        auto* bolt = place->AddComponent<Bolt>();
        // Tall enough to reach the sliding drill's tip.
        auto* col = place->AddComponent<BoxCollider2D>();
        // Together with the tip's width of 0.4, a tap counts within 0.4 + 0.2 = 0.6 either side of
        // the place. Neighbours are 1.6 apart, more than the 1.2 this covers, so the tip never
        // touches two places at once.
        col->set_size({0.8f, 5.2f});
        col->set_offset({0, 2.6f});
        col->set_isTrigger(true);
        bolt->col = col;
        bolt->sp = AddSprite(Make("Marker", place->transform(), {0, 0, -0.02f}), ring, 7);
        // This has to be the place itself: its local x is in the slide's space, while a child's x
        // would be 0.
        bolt->bolt_transform = place->transform();
        GameObject* obj = Make("Screw", place->transform(), {0, 0.75f, 0.1f});
        obj->transform()->set_localEulerAngles({0, 0, -45});  // the emoji lies diagonal: head up
        // Order 4 is below the board's 5, so the board hides the screw as it sinks.
        level->ObjsToDisable.push_back(AddSprite(obj, screw, 4));
        bolt->bolt_Obj = obj;
        bolt->ps = Chips(Make("Sparks", place->transform(), {0, 0.2f, -0.1f}), Color::Hex(0xFFD54F), 9);
        // Places start hidden, and SpawnBolt shows the ones it draws.
        place->SetActive(false);
        level->bolt_group.push_back(bolt);
    }

    GameObject* minPos = Make("MinPos", rt, {-3.9f, kSlideY, 0});
    GameObject* maxPos = Make("MaxPos", rt, {3.9f, kSlideY, 0});
    // A separate object from the drill, because DrillCorrect moves it over the bolt and later
    // reads its height to lift the drill back.
    GameObject* midPos = Make("MidPos", rt, {0, kSlideY, 0});
    GameObject* drill = Make("DrillMachine", rt, {0, kSlideY, -0.2f});
    auto* dr = drill->AddComponent<DrillLevel16>();
    dr->min_pos = minPos->transform();
    dr->max_pos = maxPos->transform();
    dr->mid_pos = midPos->transform();
    dr->level16 = level;
    // One pass over the 7.8 between the ends takes 7.8 / 3.2, about 2.4 s.
    dr->speed = 3.2f;
    // The bit's tip sits 1.5 below the drill's origin.
    level->ObjsToDisable.push_back(AddSprite(Make("Body", drill->transform(), {0, 0.75f, 0}),
                                             Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xFBC02D), {1.5f, 1.7f}), 10));
    AddSprite(Make("Grip", drill->transform(), {0.55f, 0.5f, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x424242), {0.45f, 1.2f}), 11);
    AddSprite(Make("Chuck", drill->transform(), {0, -0.25f, 0}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x616161), {0.6f, 0.4f}), 10);
    AddSprite(Make("Bit", drill->transform(), {0, -0.9f, 0}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x9E9E9E), {0.16f, 1.2f}), 9);
    auto* tip = drill->AddComponent<BoxCollider2D>();
    tip->set_size({0.4f, 0.6f});
    // The box covers -1.5 to -0.9 below the origin. With the drill at 3 that is 1.5 to 2.1, inside
    // the places' triggers, which reach from -2.5 to 2.7.
    tip->set_offset({0, -1.2f});
    tip->set_isTrigger(true);
    // Kinematic, since Movement and the tweens set the position themselves and gravity must not
    // pull the drill down.
    drill->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    level->DrillMachine = dr;
    level->DrillParticle = Chips(Make("DrillParticle", rt, {0, kSurface, -0.3f}), Color::Hex(0x8D6E63), 9);
    // It follows the drill.
    level->DrillParticle->transform()->SetParent(drill->transform(), false);
    // Set after the new parent, because SetParent with false keeps the old local values, which
    // would leave the chips 2.5 below the drill instead of at its tip.
    level->DrillParticle->transform()->set_localPosition({0, -1.5f, -0.1f});

    auto* sound = root->AddComponent<AudioSource>();
    sound->set_clip(AudioClips::Get("loop_shaker"));
    // The clip loops, so it sounds until the tweens' callbacks call Stop.
    sound->set_loop(true);
    level->DrillSound = sound;
    MakeOverlay(level, root, "Tap when the drill is over a bolt", -800);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel16(Registry& r) { r.Add("gameLevels/Level16", BuildLevel16); }

}  // namespace levels
