// The bottle shooting template "BottleTargetGameController": four shelf layouts of black and red bottles,
// the roaming crosshair, five bullet icons, the score and the camera button.
#include "games/action/bottle_shooting/bottle_shooting.h"
#include "games/action/bottle_shooting/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/common/shakes.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace bottle_shooting {
namespace {

// Shared by the sprite, its trigger box and the shelf height, so the three stay matched when the
// size changes.
const Vector2 kBottle{0.62f, 1.5f};
// Heights of the bottle centres from the top shelf down; row r of a layout stands at entry r.
const float kShelfY[] = {2.4f, 0.0f, -2.4f};

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white()) {
    return ShapeSprite("bottle_shape", shape, size, c, {.color2 = c2});
}

// The position is in world space even under a moved parent, which is why the crosshair's parts
// below repeat the crosshair's own position and not an offset of zero.
GameObject* Sprite(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order) {
    return MakeSpriteObject(name, parent, at, s, order, Color::white(), SpritePlace::World);
}

// One layout: a row of bottles per shelf ('B' black, 'R' red, '.' a gap), each a trigger tagged "Target"
// and a direct child of the layout so that the start can shuffle them.
GameObject* Layout(Transform* parent, int n, const std::vector<std::string>& rows,
                   BottleTargetGameController* g, const SpritePtr& broken) {
    GameObject* lay = GameObject::Create("Layout" + std::to_string(n + 1), parent);
    const SpritePtr black = Shape(SpriteShape::Capsule, kBottle, Color::Hex(0x212121));
    const SpritePtr red = Shape(SpriteShape::Capsule, kBottle, Color::Hex(0xE53935));
    // The second limit keeps r inside the three entries of kShelfY; further rows would be ignored.
    for (size_t r = 0; r < rows.size() && r < 3; ++r) {
        const std::string& row = rows[r];
        for (size_t i = 0; i < row.size(); ++i) {
            // A gap makes no object but still takes up its column, so "B.B" leaves the middle
            // open.
            if (row[i] == '.') continue;
            // Centres the row on x = 0 with 1.25 between columns. "B.B" gives -1.25 and 1.25,
            // "BRRB" gives -1.875, -0.625, 0.625 and 1.875, and a row of five reaches 2.5, still
            // on the 7.0 wide plank.
            float x = ((float)i - (float)(row.size() - 1) / 2) * 1.25f;
            // Any character other than 'B' and '.' becomes a red bottle, so a typing slip in a
            // layout does not show as an error.
            const bool isBlack = row[i] == 'B';
            GameObject* b = Sprite("Bottle", lay->transform(), {x, kShelfY[r], 0}, isBlack ? black : red, 5);
            b->set_tag("Target");
            auto* box = b->AddComponent<BoxCollider2D>();
            box->set_size(kBottle);
            // As a trigger the bottle reports the overlap with the crosshair without blocking it.
            box->set_isTrigger(true);
            auto* bt = b->AddComponent<Bottles>();
            bt->bottleType = isBlack ? BottleType::BLACK : BottleType::RED;
            bt->bottle_sr = b->GetComponent<SpriteRenderer>();
            // One broken sprite is shared by the bottles of all layouts.
            bt->breakBottle_sp = broken;
            bt->_bottleTargetGame = g;
            bt->col = box;
        }
    }
    // Layouts are built hidden, and the controller shows the one the stored index picks.
    lay->SetActive(false);
    return lay;
}

AnimatorControllerPtr RoamController() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Roam";
    // The last key at 8.6 s repeats the first position, so the loop closes without a jump. The
    // first sweep covers 5.8 units in 1.6 s, about 3.6 per second, which leaves roughly 0.17 s
    // over a bottle 0.62 wide. Shorter times make aiming harder.
    clip->loop = true;
    // Across each shelf in turn and back up, slow enough to aim at a bottle.
    clip->tracks = {AnimationTrack::Position("", {{0, {-2.9f, 2.4f, 0}},
                                                  {1.6f, {2.9f, 2.2f, 0}},
                                                  {2.4f, {2.6f, 0.1f, 0}},
                                                  {4.0f, {-2.9f, -0.1f, 0}},
                                                  {4.8f, {-2.6f, -2.4f, 0}},
                                                  {6.4f, {2.9f, -2.2f, 0}},
                                                  {7.6f, {0.0f, 0.4f, 0}},
                                                  {8.6f, {-2.9f, 2.4f, 0}}})};
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = "Crosshair";
    ctrl->states = {AnimatorState{.name = "Roam", .clip = clip}};
    // Has to match the name of a state in the list above.
    ctrl->defaultState = "Roam";
    return ctrl;
}

// Builds the whole scene under one root and wires it into the controller. The controller is added
// early because every bottle takes a pointer to it, and the backdrop comes before the camera
// picture that refers to it. Draw orders run from the backdrop at -10 through planks 2, bottles 5
// and the marker 30 to the crosshair at 40 and 41.
GameObject* BuildBottles(Transform* parent) {
    GameObject* root = GameObject::Create("BottleTargetGameController", parent);
    Transform* rt = root->transform();
    MakeMainCamera(rt, Color::Hex(0x4E342E), 6.5f);

    auto* game = root->AddComponent<BottleTargetGameController>();
    // Captured by the camera button's callback, which tests it before use in case the controller
    // has gone by then.
    Ref<BottleTargetGameController> g(game);

    GameObject* bg =
        Sprite("Backdrop", rt, {0, 0, 0},
               Shape(SpriteShape::Gradient, {7.6f, 13.2f}, Color::Hex(0xFFE0B2), Color::Hex(0xA1887F)), -10);

    const SpritePtr broken =
        Shape(SpriteShape::Star, {0.9f, 0.7f}, Color::Hex(0x616161), Color::Hex(0x9E9E9E));
    GameObject* shelves = GameObject::Create("Layouts", rt);
    Transform* st = shelves->transform();
    // The three shelves stand in every layout; a layout sets bottles on them.
    const SpritePtr plank = Shape(SpriteShape::RoundedRect, {7.0f, 0.3f}, Color::Hex(0x6D4C41));
    // The plank is 0.3 thick, so lowering its centre by half a bottle and 0.15 puts its top right
    // under the bottles: for y = 2.4 the centre is 1.5 and the top 1.65.
    for (float y : kShelfY) Sprite("Shelf", st, {0, y - kBottle.y / 2 - 0.15f, 0}, plank, 2);
    game->bottles = {Layout(st, 0, {".R.", "B.B", ".B."}, game, broken),
                     Layout(st, 1, {"RBR", "BRRB", "RBR"}, game, broken),
                     Layout(st, 2, {"BRRB", "RBRR", "RRBRB"}, game, broken),
                     Layout(st, 3, {"RBRBR", "BRRRB", "RRBRR"}, game, broken)};

    GameObject* marker = Sprite("Points", rt, {0, 0.41f, 0}, Sprites::Emoji("💥", 0.8f), 30);
    marker->SetActive(false);
    game->point_transform = marker;

    GameObject* cross = GameObject::Create("Crosshair", rt);
    // Equal to the first key of the roam clip, so the crosshair does not jump when the animation
    // begins.
    cross->transform()->set_position({-2.9f, 2.4f, 0});
    Sprite("Ring", cross->transform(), {-2.9f, 2.4f, 0},
           Shape(SpriteShape::Ring, {0.9f, 0.9f}, Color::Hex(0xFF1744), Color::Hex(0xFF1744)), 40);
    Sprite("Cross", cross->transform(), {-2.9f, 2.4f, 0},
           Shape(SpriteShape::Cross, {0.6f, 0.6f}, Color::Hex(0xFF1744), Color::Hex(0xFF1744)), 41);
    auto* body = cross->AddComponent<Rigidbody2D>();
    // Kinematic, so the animation moves the crosshair and gravity does not. The bottles have no
    // body of their own, so this one takes part in the trigger contacts.
    body->set_bodyType(RigidbodyType2D::Kinematic);
    auto* cc = cross->AddComponent<CircleCollider2D>();
    // Much smaller than the 0.9 ring, so the centre of the crosshair decides the hit. Neighbouring
    // bottles are 1.25 - 0.62 = 0.63 apart and this circle is 0.1 wide, so it cannot touch two at
    // once.
    cc->set_radius(0.05f);
    cc->set_isTrigger(true);
    game->_bottleTarget = cross->AddComponent<BottleTarget>();
    auto* anim = cross->AddComponent<Animator>();
    anim->runtimeAnimatorController = RoamController();
    game->target_anim = anim;

    Canvas* canvas = kit::MakeCanvas("BottleCanvas", 5, rt);
    game->_gameCanvas = canvas;
    Transform* ct = canvas->transform();
    game->cameraToggle.picture = MakeLiveCameraPicture(ct, {bg});
    game->cameraToggle.backdrops = {bg};
    GameObject* ui = kit::MakeRect("GameplayUi", ct, kit::Full())->gameObject();
    game->gameplay_Ui = ui;
    // Icons stand at x = -240, -120, 0, 120 and 240. They are appended from left to right, and
    // that order is the index by which bullets are spent.
    for (int i = 0; i < BottleTargetGameController::kBullets; ++i) {
        Image* b = kit::MakeImage(
            "Bullet" + std::to_string(i + 1), ui->transform(),
            {.pos = {(float)(i - 2) * 120, -230}, .size = {100, 100}, .anchor = kit::Anchor::Top()},
            "emoji:🔸");
        // Keeps the icon from catching a tap that is meant as a shot.
        b->set_raycastTarget(false);
        game->bullets.emplace_back(b->gameObject());
    }
    game->scoretxt = kit::MakeText("Score", ui->transform(),
                                   {.pos = {0, -360}, .size = {600, 130}, .anchor = kit::Anchor::Top()}, "0",
                                   90, Color::Hex(0xFFEE58));

    // The camera button sits on its own canvas, outside GameplayUi, so hiding the gameplay
    // elements does not hide the button with them.
    Canvas* camCanvas = kit::MakeCanvas("BottleCameraCanvas", 6, rt);
    game->cam_canvas = camCanvas;
    MakeCameraButton(camCanvas->transform(),
                     {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
                         if (g) g->ShowMobileCam();
                     });

    game->_cameraShake = root->AddComponent<CameraShake>();
    game->audiosource = root->AddComponent<AudioSource>();
    game->glassbreak_clip = AudioClips::Get("glass");
    game->bullet_clip = AudioClips::Get("shoot");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/BottleTargetGameController", BuildBottles);
}

}  // namespace bottle_shooting
