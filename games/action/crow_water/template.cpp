// The thirsty crow template "CrowWaterGameController": a jar with a narrow neck, its water, stones and the
// crow.
#include "games/action/crow_water/crow_water.h"
#include "games/action/crow_water/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace crow_water {
namespace {

// The jar: a wide body with a neck; a stone wider than the neck stays on the rim.
constexpr float kBottom = -7.2f, kShoulder = -2.2f, kNeckTop = -0.4f;
// The neck opening is 1.4 wide. A stone's circle has radius 0.5 before scaling, so at scale s it
// is s wide: one of scale 0.95 passes with room to spare, one of scale 1.4 or more cannot.
constexpr float kBodyHalf = 2.25f, kNeckHalf = 0.7f;
// The surface stands at kBottom + 2.4 * scale. The start level 0.55 gives 1.32 above the bottom,
// which is y = -5.88.
constexpr float kWaterHeight = 2.4f;  // the water's height at scale 1
constexpr float kStartLevel = 0.55f;

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(), float radius = 0.2f,
                float thickness = 0.1f) {
    return ShapeSprite("crow_water_shape", shape, size, c,
                       {.color2 = c2, .radius = radius, .thickness = thickness});
}

SpriteRenderer* Draw(GameObject* go, const SpritePtr& s, int order, Color c = Color::white()) {
    return AddSprite(go, s, order, c);
}

// Layering is what makes the jar look hollow. Body and neck are drawn at order 2, stones at 5,
// water at 6, the rim at 7, and the edge and sheen at 8, so stones and water lie between the back
// and the front of the glass. Any new part has to fit into this sequence.
GameObject* MakeJar(Transform* parent, const std::string& name, Color glass) {
    GameObject* jar = GameObject::Create(name, parent);
    GameObject* body = GameObject::Create("Body", jar->transform());
    // The pictures are placed in world coordinates, while the wall points further down are local
    // to the jar. The two agree only while the jar sits unscaled at the world origin.
    body->transform()->set_position({0, (kBottom + kShoulder) * 0.5f, 0});
    Draw(body,
         Shape(SpriteShape::RoundedRect, {kBodyHalf * 2 + 0.3f, kShoulder - kBottom + 0.3f}, glass, glass,
               0.25f),
         2);
    Draw(GameObject::Create("Edge", body->transform()),
         Shape(SpriteShape::Outline, {kBodyHalf * 2 + 0.3f, kShoulder - kBottom + 0.3f}, glass.WithAlpha(1),
               glass, 0.25f, 0.04f),
         8);
    GameObject* neck = GameObject::Create("Neck", jar->transform());
    // The neck picture is 2.0 high and centred at -1.2, so it spans -2.2 to -0.2. Its foot
    // overlaps the body, whose top is at -2.05, and leaves no gap.
    neck->transform()->set_position({0, (kShoulder + kNeckTop) * 0.5f + 0.1f, 0});
    Draw(neck, Shape(SpriteShape::Rect, {kNeckHalf * 2 + 0.3f, kNeckTop - kShoulder + 0.2f}, glass), 2);
    GameObject* rim = GameObject::Create("Rim", jar->transform());
    rim->transform()->set_position({0, kNeckTop, 0});
    Draw(rim, Shape(SpriteShape::Capsule, {kNeckHalf * 2 + 0.8f, 0.3f}, glass.WithAlpha(0.9f)), 7);
    // The glass in front of the water and stones: a light sheen.
    GameObject* sheen = GameObject::Create("Sheen", jar->transform());
    sheen->transform()->set_position({-kBodyHalf + 0.5f, (kBottom + kShoulder) * 0.5f, 0});
    Draw(sheen, Shape(SpriteShape::Capsule, {0.25f, 3.2f}, Color(1, 1, 1, 0.35f)), 8);
    auto* walls = jar->AddComponent<EdgeCollider2D>();
    // One open chain of edges runs from the left lip down the neck, round the body and up to the
    // right lip. Nothing joins the two ends, so the mouth stays open and the inside hollow. The
    // shoulders slope down by 0.5, from the neck to the full body width.
    walls->set_points({{-kNeckHalf - 0.4f, kNeckTop},
                       {-kNeckHalf, kNeckTop},
                       {-kNeckHalf, kShoulder},
                       {-kBodyHalf, kShoulder - 0.5f},
                       {-kBodyHalf, kBottom},
                       {kBodyHalf, kBottom},
                       {kBodyHalf, kShoulder - 0.5f},
                       {kNeckHalf, kShoulder},
                       {kNeckHalf, kNeckTop},
                       {kNeckHalf + 0.4f, kNeckTop}});
    return jar;
}

// A stone starts at scale 0.5, so it is 0.5 wide. Its body is kinematic, so gravity leaves it
// hanging in the hand; it cannot fall until the body type is changed.
GameObject* BuildStone(Transform* parent, const std::string& emoji) {
    GameObject* go = GameObject::Create("Stone", parent);
    go->transform()->set_localScale({0.5f, 0.5f, 0.5f});
    Draw(go, Sprites::Emoji(emoji, 1.1f), 5);
    auto* body = go->AddComponent<Rigidbody2D>();
    body->set_bodyType(RigidbodyType2D::Kinematic);
    body->set_mass(2);
    go->AddComponent<CircleCollider2D>()->set_radius(0.5f);
    go->AddComponent<Stone>();
    return go;
}

// Both clips begin and end on the same key, so their loops have no jump. The empty path means the
// tracks drive the animated object itself.
AnimatorControllerPtr CrowController() {
    auto idle = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Idle",
        .length = 1.6f,
        .loop = true,
        .tracks = {AnimationTrack::Euler("", {{0, {0, 0, 0}}, {0.8f, {0, 0, 6}}, {1.6f, {0, 0, 0}}})},
    });
    auto drink = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Drink",
        .length = 0.8f,
        .loop = true,
        .tracks = {AnimationTrack::Euler("", {{0, {0, 0, 25}}, {0.4f, {0, 0, 45}}, {0.8f, {0, 0, 25}}}),
                   AnimationTrack::Position(
                       "", {{0, {1.2f, 0.6f, 0}}, {0.4f, {1.0f, 0.4f, 0}}, {0.8f, {1.2f, 0.6f, 0}}})},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Idle", .clip = idle}, {.name = "Drink", .clip = drink}};
    ctl->parameters = {{.name = "WaterDrink", .type = AnimatorControllerParameterType::Trigger}};
    // This is the only transition. Nothing leads back to Idle, so after the trigger the crow goes
    // on drinking.
    ctl->transitions = {{.from = "Any", .to = "Drink", .conditions = {{.parameter = "WaterDrink"}}}};
    return ctl;
}

struct Layout {
    const char* stone;
    Color glass;
};
// The row number is the layout index shared by stones, crowStone_sp and jars, which are filled
// together in one loop. A new row therefore extends all three, and the order here is the order of
// play.
const Layout kLayouts[] = {
    {"🪨", Color(0.75f, 0.9f, 1.0f, 0.35f)},
    {"🟤", Color(0.6f, 0.95f, 0.7f, 0.35f)},
    {"💎", Color(1.0f, 0.85f, 0.6f, 0.4f)},
};

GameObject* BuildCrowWater(Transform* parent) {
    GameObject* root = GameObject::Create("CrowWaterGameController", parent);
    MakeMainCamera(root->transform(), Color::Hex(0x81D4FA));

    auto* game = root->AddComponent<CrowWaterGameController>();
    game->stoneCount = 3;

    GameObject* bg = GameObject::Create("Backdrop", root->transform());
    Draw(bg, Shape(SpriteShape::Gradient, {11, 19.4f}, Color::Hex(0xFFF3E0), Color::Hex(0x81D4FA)), -10);
    GameObject* ground = GameObject::Create("Ground", bg->transform());
    ground->transform()->set_position({0, -8.6f, 0});
    Draw(ground, Shape(SpriteShape::Rect, {11, 2.9f}, Color::Hex(0x8BC34A)), -9);
    GameObject* sun = GameObject::Create("Sun", bg->transform());
    sun->transform()->set_position({3.4f, 4.0f, 0});
    Draw(sun, Sprites::Emoji("☀️", 2.0f), -8);
    game->_bg = bg;

    GameObject* floor = GameObject::Create("Floor", root->transform());
    // The box is 0.02 thick and centred 0.01 below kBottom, so its top is exactly level with the
    // jar's bottom. At 11 wide it also catches a stone that ends up outside the jar.
    floor->transform()->set_position({0, kBottom - 0.01f, 0});
    floor->AddComponent<BoxCollider2D>()->set_size({11, 0.02f});

    for (size_t i = 0; i < std::size(kLayouts); ++i) {
        const Layout& l = kLayouts[i];
        std::string emoji = l.stone;
        // The emoji is captured by value, because the builder runs later, when the loop's own
        // string is gone.
        game->stones.push_back(Template{"Stone", [emoji](Transform* p) { return BuildStone(p, emoji); }});
        game->crowStone_sp.push_back(Sprites::Emoji(emoji, 1.2f));
        GameObject* jar = MakeJar(root->transform(), "Jar" + std::to_string(i + 1), l.glass);
        // The jars all stand on the same spot, so they start inactive; otherwise their walls would
        // overlap. The one for the current layout has to be switched on before play.
        jar->SetActive(false);
        game->jars.emplace_back(jar);
    }

    // The water: its y scale is the level; its trigger is what a stone splashes into.
    GameObject* water = GameObject::Create("WaterMask", root->transform());
    water->set_tag("Water");
    water->transform()->set_position({0, kBottom, 0});
    water->transform()->set_localScale({1, kStartLevel, 1});
    SpriteDef wd;
    wd.name = "crow_water_water";
    wd.shape = SpriteShape::Gradient;
    wd.size = {kBodyHalf * 2 - 0.05f, kWaterHeight};
    // The pivot is at the bottom edge, so raising the y scale lifts the surface and leaves the
    // base on the jar's floor. A centred pivot would push the water down through the glass as
    // well.
    wd.pivot = {0.5f, 0};
    wd.color = Color::Hex(0x1565C0).WithAlpha(0.8f);
    wd.color2 = Color::Hex(0x4FC3F7).WithAlpha(0.75f);
    Draw(water, Sprites::Make(wd), 6);
    auto* wc = water->AddComponent<BoxCollider2D>();
    wc->set_size({kBodyHalf * 2 - 0.1f, kWaterHeight});
    // The offset of half the height puts the collider's base at the pivot too, so trigger and
    // picture grow together. As a trigger it lets stones sink through instead of resting on the
    // surface.
    wc->set_offset({0, kWaterHeight * 0.5f});
    wc->set_isTrigger(true);
    game->waterMask = water->transform();

    // Where the crow can drink: a dashed line in the jar.
    GameObject* mark = GameObject::Create("DrinkLine", root->transform());
    // With winLevel at 1.732 the line is at -7.2 + 2.4 * 1.732, about -3.04, below the point where
    // the shoulders begin to narrow. It is worked out once here, so changing winLevel later moves
    // the goal but not the line.
    mark->transform()->set_position({0, kBottom + kWaterHeight * game->winLevel, 0});
    for (int i = 0; i < 6; ++i) {
        GameObject* dash = GameObject::Create("Dash", mark->transform());
        // The dash centres run from -1.9 to 1.85. Each is 0.45 wide, so the row stays inside the
        // body's half width of 2.25.
        dash->transform()->set_localPosition({-kBodyHalf + 0.35f + i * 0.75f, 0, 0});
        Draw(dash, Shape(SpriteShape::Capsule, {0.45f, 0.1f}, Color::white().WithAlpha(0.9f)), 7);
    }
    GameObject* drop = GameObject::Create("Drop", mark->transform());
    drop->transform()->set_localPosition({kBodyHalf + 0.55f, 0, 0});
    Draw(drop, Sprites::Emoji("💧", 0.7f), 7);

    // The crow on the jar's shoulder, looking in.
    GameObject* perch = GameObject::Create("Perch", root->transform());
    // The perch carries the world placement, so the crow's clips can use small offsets that hold
    // wherever the perch is put.
    perch->transform()->set_position({0, kShoulder + 0.95f, 0});
    GameObject* crow = GameObject::Create("Crow", perch->transform());
    crow->transform()->set_localPosition({1.75f, 0, 0});
    Draw(crow, Sprites::Emoji("🐦‍⬛", 2.3f), 9)->flipX = true;
    auto* anim = crow->AddComponent<Animator>();
    anim->runtimeAnimatorController = CrowController();
    game->crow_anim = anim;

    // The play field: the stone's place above the neck and what counts the stones.
    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gameplay_obj = play;
    GameObject* holder = GameObject::Create("StoneHolder", play->transform());
    // The holder is centred over the neck, 3.6 above its top, so a stone let go falls straight at
    // the opening.
    holder->transform()->set_position({0, 3.2f, 0});
    game->stoneHolder = holder->transform();

    Canvas* canvas = kit::MakeCanvas("CrowCanvas", 5, root->transform());
    game->canvas = canvas;
    Transform* ct = canvas->transform();
    game->cam_face = MakeLiveCameraPicture(ct, {bg});
    GameObject* hud = kit::MakeRect("Hud", ct, kit::Full())->gameObject();
    (void)hud;
    kit::MakeText("Title", ct, {.pos = {0, -250}, .size = {1000, 110}, .anchor = kit::Anchor::Top()},
                  "Help the crow drink!", 76, Color::Hex(0x37474F));
    kit::MakeText("Hint", ct, {.pos = {0, -350}, .size = {1000, 80}, .anchor = kit::Anchor::Top()},
                  "Hold to grow a stone, let go to drop", 46, Color::Hex(0x546E7A));
    Image* count = kit::MakeImage("CrowCountImg", ct,
                                  {.pos = {-330, -520}, .size = {120, 120}, .anchor = kit::Anchor::Top()});
    count->set_raycastTarget(false);
    game->crowCount_Img = count;
    // "X3" is a placeholder that matches stoneCount. Once play is set up the text reads "X2",
    // since the stone in hand is no longer counted.
    game->stonecounttxt = kit::MakeText(
        "StoneCountTxt", ct, {.pos = {-190, -520}, .size = {170, 120}, .anchor = kit::Anchor::Top()}, "X3",
        76, Color::Hex(0x37474F));
    // The button keeps a Ref rather than the raw pointer, so a press after the controller is
    // destroyed does nothing.
    Ref<CrowWaterGameController> g(game);
    MakeCameraButton(ct, {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
        if (g) g->CameraChange();
    });

    game->audioSource = root->AddComponent<AudioSource>();
    game->DipSfx = AudioClips::Get("splash");
    GameObject* loop = GameObject::Create("GrowSound", root->transform());
    // The growing sound has its own source and object, so it can start and stop without cutting
    // off a splash on the other source.
    game->loopsound = loop->AddComponent<AudioSource>();
    game->loopsound->set_clip(AudioClips::Get("loop_pad"));
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/CrowWaterGameController", BuildCrowWater);
}

}  // namespace crow_water
