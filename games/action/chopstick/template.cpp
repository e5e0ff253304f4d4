// The chopstick drop template "ChopstickGameController": a table, a hanging chopstick, a stream of glass
// bottles from the pool, the catch counter and the start screen.
#include "games/action/chopstick/chopstick.h"
#include "games/action/chopstick/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/common/pools.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace chopstick {
namespace {

// Assembles the whole level in code: pool, controller, scenery, marker points and canvas, all
// under one root. MakeBottle and MakeChopstick serve as the pool's prefabs, and the controller
// later asks for them by the tags P_1 and P_2, while P_3 marks the mouth that Chopstick tests for.
// BuildChopstickGame fills in the controller's fields, so the timings and distances that decide
// how hard the game is are set here. Sprite orders layer the scene: backdrop, holder and hand,
// chopstick, bottle, then table.
constexpr float kBottleY = -4.6f;

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white()) {
    return ShapeSprite("chopstick_shape", shape, size, c, {.color2 = c2});
}

// Prefab parts pass local = true so that their offsets follow the bottle or chopstick; scenery
// keeps the default and is placed in world space.
GameObject* Sprite(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order,
                   bool local = false) {
    return MakeSpriteObject(name, parent, at, s, order, Color::white(),
                            local ? SpritePlace::Local : SpritePlace::World);
}

// A green glass bottle; its mouth is the trigger a chopstick must fall into.
GameObject* MakeBottle(Transform* parent) {
    GameObject* b = GameObject::Create("Bottle", parent);
    b->set_tag("P_1");
    const Color glass = Color::Hex(0x2E7D32).WithAlpha(0.8f);
    Sprite("Body", b->transform(), {0, 0, 0}, Shape(SpriteShape::RoundedRect, {1.8f, 2.8f}, glass), 6, true);
    Sprite("Shine", b->transform(), {-0.5f, 0.2f, 0},
           Shape(SpriteShape::RoundedRect, {0.22f, 1.8f}, Color::white().WithAlpha(0.35f)), 7, true);
    Sprite("Neck", b->transform(), {0, 1.95f, 0}, Shape(SpriteShape::Rect, {0.8f, 1.3f}, glass), 6, true);
    Sprite("Lip", b->transform(), {0, 2.6f, 0},
           Shape(SpriteShape::RoundedRect, {1.0f, 0.22f}, Color::Hex(0x1B5E20)), 7, true);
    auto* body = b->AddComponent<Rigidbody2D>();
    // Kinematic, so gravity leaves the bottle alone and the slide tween alone moves it.
    body->set_bodyType(RigidbodyType2D::Kinematic);
    auto* bottle = b->AddComponent<Bottle>();
    // Used as seconds for the whole slide: 14.4 units from -7.2 to 7.2 in 5 s is 2.88 units a
    // second.
    bottle->Speed = 5.0f;
    GameObject* mouth = GameObject::Create("Mouth", b->transform());
    mouth->set_tag("P_3");
    // With a height of 0.3 the trigger spans local y 2.4 to 2.7, around the lip at 2.6.
    mouth->transform()->set_localPosition({0, 2.55f, 0});
    auto* col = mouth->AddComponent<BoxCollider2D>();
    col->set_size({0.7f, 0.3f});
    col->set_isTrigger(true);
    // The link back lets a chopstick that touches the mouth add itself to the bottle's list, which
    // Bottle::End needs to release it.
    mouth->AddComponent<BottleChild>()->_bottle = bottle;
    return b;
}

// Draw order 5 puts the stick behind the bottle's 6 and 7, so a caught one shows through the
// translucent glass.
GameObject* MakeChopstick(Transform* parent) {
    GameObject* c = GameObject::Create("Chopstick", parent);
    c->set_tag("P_2");
    Sprite("Stick", c->transform(), {0, 0, 0},
           Shape(SpriteShape::RoundedRect, {0.24f, 3.6f}, Color::Hex(0xD7A15E)), 5, true);
    Sprite("Grip", c->transform(), {0, 1.3f, 0},
           Shape(SpriteShape::Rect, {0.26f, 0.8f}, Color::Hex(0xC62828)), 5, true);
    auto* rb = c->AddComponent<Rigidbody2D>();
    // Without gravity the stick hangs where it is placed; Chopstick::Update switches gravity on at
    // the tap.
    rb->set_gravityScale(0);
    // Keeps the stick upright as it falls, so its lower end is what meets the mouth.
    rb->set_freezeRotation(true);
    auto* col = c->AddComponent<BoxCollider2D>();
    col->set_size({0.2f, 3.6f});
    c->AddComponent<Chopstick>()->rb = rb;
    return c;
}

// The pool entries hold the addresses of these two templates, so they must outlive every pool; at
// namespace scope they do.
const Template kBottle{"Bottle", MakeBottle};
const Template kChopstick{"Chopstick", MakeChopstick};

GameObject* BuildChopstickGame(Transform* parent) {
    GameObject* root = GameObject::Create("ChopstickGameController", parent);
    MakeMainCamera(root->transform(), Color::Hex(0x4E342E));

    // The pool fills when it wakes, so its entries are set while it is still hidden.
    GameObject* poolGo = GameObject::Create("Pool", root->transform());
    poolGo->SetActive(false);
    auto* pools = poolGo->AddComponent<ObjectsPooling>();
    // Three bottles just cover the stream: one is out for 5 s and a new one leaves every 1.7 s, so
    // the first is back before the fourth is due at 5.1 s. A longer slide or a shorter wait needs
    // a larger count.
    pools->_pool = {{.pool_Obj = &kBottle, .pool_count = 3, .tag = "P_1"},
                    {.pool_Obj = &kChopstick, .pool_count = 3, .tag = "P_2"}};
    poolGo->SetActive(true);

    auto* game = root->AddComponent<ChopstickGameController>();
    // The camera button's callback keeps this reference and tests it before use.
    Ref<ChopstickGameController> g(game);
    game->game_time = 40;
    game->bottleSpawnTime = 1.7f;
    Transform* rt = root->transform();
    GameObject* bg =
        Sprite("Backdrop", rt, {0, 0, 0},
               Shape(SpriteShape::Gradient, {11, 19.4f}, Color::Hex(0xFFE0B2), Color::Hex(0xFFAB91)), -10);
    game->_bg = bg;
    Sprite("Table", rt, {0, kBottleY - 4.0f, 0}, Shape(SpriteShape::Rect, {11, 5}, Color::Hex(0x8D6E63)), 8);
    // The edge lies at y -6.1, level with the table's top (-8.6 plus half of 5). The bottle's body
    // ends at -4.6 - 1.4 = -6.0, so it appears to stand there.
    Sprite("TableEdge", rt, {0, kBottleY - 1.5f, 0},
           Shape(SpriteShape::Rect, {11, 0.25f}, Color::Hex(0x5D4037)), 9);
    Sprite("Holder", rt, {0, 4.55f, 0}, Shape(SpriteShape::RoundedRect, {1.4f, 0.4f}, Color::Hex(0x37474F)),
           4);
    Sprite("Hand", rt, {0, 5.0f, 0}, Sprites::Emoji("🤏", 1.0f), 4);

    auto point = [&](const std::string& name, Vector3 at) {
        GameObject* go = GameObject::Create(name, rt);
        go->transform()->set_position(at);
        return go->transform();
    };
    // The stick's centre: its top reaches 4.4, just inside the holder, and its lower end is at
    // 0.8. The mouth trigger's top is at -4.6 + 2.7 = -1.9, which leaves a fall of 2.7 units.
    game->_chopstickTransformEnd = point("ChopstickEnd", {0, 2.6f, 0});
    // Both ends lie outside the backdrop, whose half width is 5.5, so bottles appear and vanish
    // beyond its edges.
    game->start_bottle_pos = point("BottleStart", {-7.2f, kBottleY, 0});
    game->end_bottle_pos = point("BottleEnd", {7.2f, kBottleY, 0});

    Canvas* canvas = kit::MakeCanvas("ChopstickCanvas", 5, rt);
    game->canvas = {canvas};
    Transform* ct = canvas->transform();
    game->cam_face = MakeLiveCameraPicture(ct, {bg});
    Image* badge =
        kit::MakeImage("CountBadge", ct, {.pos = {0, -330}, .size = {420, 150}, .anchor = kit::Anchor::Top()},
                       "panel", Color(0, 0, 0, 0.45f));
    badge->set_raycastTarget(false);
    kit::MakeImage("Icon", badge->transform(), {.pos = {-120, 0}, .size = {110, 110}}, "emoji:🥢")
        ->set_raycastTarget(false);
    game->dropCountTxt =
        kit::MakeText("DropCount", badge->transform(), {.pos = {60, 0}, .size = {260, 140}}, "0/10", 90);

    Image* start = kit::MakePanel("StartScreen", ct, Color(0, 0, 0, 0.45f), false);
    kit::MakeText("Title", start->transform(), {.pos = {0, 420}, .size = {1000, 130}}, "Chopstick Drop", 96);
    kit::MakeText("Hint", start->transform(), {.pos = {0, -80}, .size = {960, 300}},
                  "Tap to drop the chopstick\ninto a passing bottle.\nCatch 10 before time runs out!", 58,
                  Color::Hex(0xFFF59D));
    kit::MakeText("TapToStart", start->transform(), {.pos = {0, -420}, .size = {900, 120}}, "Tap to start",
                  72);
    // The screen has no tap handler of its own: the controller's Update hides it on the first
    // touch, and chopsticks refuse to drop while it is active.
    game->start_Screen = start->gameObject();

    game->camera_btn = MakeCameraButton(
        ct, {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
            if (g) g->CameraChange();
        });

    game->audiosource = root->AddComponent<AudioSource>();
    game->drop = AudioClips::Get("whoosh");
    game->inbottle = AudioClips::Get("pop_high");
    return root;
}

}  // namespace

// Passes the builder itself, so no objects are created at registration.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/ChopstickGameController", BuildChopstickGame);
}

}  // namespace chopstick
