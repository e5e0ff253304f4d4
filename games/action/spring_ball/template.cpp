// The spring ball template "SpringBallController": a spring at the left, the ball, a track of score zones.
#include "games/action/spring_ball/register.h"
#include "games/action/spring_ball/spring_ball.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace spring_ball {
namespace {

// Builds the spring ball scene in code and registers its builder under a level name.
// BuildSpringBall makes one root with the controller on it, hangs the camera, backdrop, play field
// and canvas below, and stores the pieces in the controller's fields as they are made. The
// constants lay everything along one track: the spring at the left, the ball resting against it,
// then the score zones from x = 0 to 30. The ball's starting x comes from the controller's
// restBallX, so it has to be kept in step with the spring constants.
constexpr float kGroundY = -1.0f;  // the track's top
constexpr float kBallRadius = 0.6f;
constexpr float kSpringLeft = -6.404f,
                kSpringLength = 4.194f;  // relaxed, the spring's end touches the ball at -1.61
constexpr float kZoneStart = 0, kZoneWidth = 5;
// One zone per entry, laid left to right: six entries of width 5 fill 0 to 30. The right wall
// stands at 33.5, so a seventh zone (30 to 35) would run through it.
constexpr int kZoneScores[] = {10, 20, 30, 50, 80, 100};

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(),
                Vector2 pivot = {0.5f, 0.5f}) {
    return ShapeSprite("spring_ball_shape", shape, size, c, {.color2 = c2, .pivot = pivot});
}

SpriteRenderer* Draw(GameObject* go, const SpritePtr& s, int order, Color c = Color::white()) {
    return AddSprite(go, s, order, c);
}

// Takes a world position even for a child: the clouds, the grass and the zone parts are given in
// track coordinates, not relative to their parent.
GameObject* At(const std::string& name, Transform* parent, Vector3 p) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_position(p);
    return go;
}

GameObject* BuildSpringBall(Transform* parent) {
    GameObject* root = GameObject::Create("SpringBallController", parent);
    auto* game = root->AddComponent<SpringBallController>();
    Ref<SpringBallController> g(game);

    GameObject* camGo = At("Main Camera", root->transform(), {-1.5f, 1.5f, -10});
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 9.6f;
    cam->backgroundColor = Color::Hex(0x90CAF9);
    game->Camera = cam;
    auto* follow = camGo->AddComponent<CameraFollowSpring>();
    follow->offset = {2.5f, 1.5f, 0};
    follow->ballController = game;

    // Sky and hills behind, moving with nothing: the track scrolls past them as the camera follows.
    GameObject* bg = At("Backdrop", root->transform(), {13, 2, 0});
    Draw(bg, Shape(SpriteShape::Gradient, {50, 24}, Color::Hex(0xC5E1A5), Color::Hex(0x64B5F6)), -10);
    for (int i = 0; i < 6; ++i) {
        GameObject* cloud = At("Cloud", bg->transform(), {-6.0f + i * 7.5f, 6.5f + (i % 2) * 1.5f, 0});
        Draw(cloud, Sprites::Emoji("☁️", 2.4f), -9);
    }
    game->_bg = bg;

    // The round's own objects sit under this one, so switching it off removes track, zones, spring
    // and ball together while camera, backdrop and canvas stay.
    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gamplay = play;

    // The track: a solid ground the ball rolls on, walls at both ends.
    GameObject* ground = At("Ground", play->transform(), {13.5f, kGroundY - 6, 0});
    ground->set_tag("P_4");
    Draw(ground, Shape(SpriteShape::Gradient, {44, 12}, Color::Hex(0x4E342E), Color::Hex(0x795548)), 0);
    ground->AddComponent<BoxCollider2D>()->set_size({44, 12});
    GameObject* grass = At("Grass", ground->transform(), {13.5f, kGroundY - 0.1f, 0});
    Draw(grass, Shape(SpriteShape::Rect, {42, 0.2f}, Color::Hex(0x7CB342)), 1);
    // The left wall is 0.6 thick and centred 0.3 left of kSpringLeft, so its inner face is exactly
    // where the spring begins.
    for (float x : {kSpringLeft - 0.3f, 33.5f}) {
        GameObject* wall = At("Wall", play->transform(), {x, kGroundY + 1.5f, 0});
        Draw(wall, Shape(SpriteShape::Rect, {0.6f, 3}, Color::Hex(0x5D4037)), 2);
        wall->AddComponent<BoxCollider2D>()->set_size({0.6f, 3});
    }

    // Score zones: coloured tiles with their value; the last one the ball entered is the score.
    const Color zoneColors[] = {Color::Hex(0xFFF59D), Color::Hex(0xFFE082), Color::Hex(0xFFCC80),
                                Color::Hex(0xFFAB91), Color::Hex(0xEF9A9A), Color::Hex(0xCE93D8)};
    // zoneColors is read with the same index, so it needs at least as many entries as kZoneScores.
    for (size_t i = 0; i < std::size(kZoneScores); ++i) {
        // Centre of zone i: for i = 3 it is 0 + 5 * 3.5 = 17.5, so that zone spans 15 to 20 and
        // scores 50.
        float cx = kZoneStart + kZoneWidth * ((float)i + 0.5f);
        GameObject* zone =
            At("Zone" + std::to_string(kZoneScores[i]), play->transform(), {cx, kGroundY + 1.5f, 0});
        auto* trigger = zone->AddComponent<BoxCollider2D>();
        // As wide as the zone, so neighbouring triggers meet without a gap. The ball touches the
        // next one before its centre crosses: with radius 0.6 it reaches the border at 5 when its
        // centre is at 4.4.
        trigger->set_size({kZoneWidth, 3});
        trigger->set_isTrigger(true);
        auto* sc = zone->AddComponent<SpringScore>();
        sc->ballController = game;
        sc->score = kZoneScores[i];
        GameObject* tile = At("Tile", zone->transform(), {cx, kGroundY - 0.6f, 0});
        Draw(tile, Shape(SpriteShape::Rect, {kZoneWidth - 0.1f, 1.0f}, zoneColors[i]), 2);
        GameObject* label = At("Value", zone->transform(), {cx, kGroundY + 3.2f, 0});
        Draw(label,
             Sprites::Text(std::to_string(kZoneScores[i]), Color::white(), zoneColors[i].WithAlpha(0.0f),
                           {2.4f, 1.3f}),
             3, Color::Hex(0x4E342E));
        GameObject* flag = At("Flag", zone->transform(), {cx - kZoneWidth * 0.5f + 0.1f, kGroundY + 0.8f, 0});
        Draw(flag, Sprites::Emoji("🚩", 1.2f), 2);
    }

    // The spring: coils from its left end, so its x scale squeezes it against the back wall.
    GameObject* spring = At("Spring", play->transform(), {kSpringLeft, kGroundY + kBallRadius, 0});
    for (int i = 0; i < 7; ++i) {
        GameObject* coil = GameObject::Create("Coil", spring->transform());
        // Local positions start at the spring's origin, so scaling the parent's x draws coils, rod
        // and plate towards the fixed left end. At scale 0.35 that end lies at -6.404 + 0.35 *
        // 4.194 = -4.936, and a ball of radius 0.6 touching it is centred at -4.336, the
        // controller's squeezedBallX.
        coil->transform()->set_localPosition({0.3f + i * (kSpringLength - 0.6f) / 6.0f, 0, 0});
        coil->transform()->set_localRotation(Quaternion::Euler(0, 0, 18));
        Draw(coil, Shape(SpriteShape::Capsule, {0.22f, 1.3f}, Color::Hex(0x9E9E9E)), 3);
    }
    GameObject* rod = GameObject::Create("Rod", spring->transform());
    rod->transform()->set_localPosition({kSpringLength * 0.5f, 0, 0});
    Draw(rod, Shape(SpriteShape::Rect, {kSpringLength, 0.12f}, Color::Hex(0x616161)), 2);
    GameObject* plate = GameObject::Create("Plate", spring->transform());
    plate->transform()->set_localPosition({kSpringLength - 0.1f, 0, 0});
    Draw(plate, Shape(SpriteShape::Capsule, {0.3f, 1.5f}, Color::Hex(0xE53935)), 4);
    game->spring = spring;

    GameObject* ball = At("Ball", play->transform(), {game->restBallX, kGroundY + kBallRadius, 0});
    ball->set_tag("P_1");
    Draw(ball, Sprites::Emoji("⚽", kBallRadius * 2), 5);
    auto* body = ball->AddComponent<Rigidbody2D>();
    // With mass 1 an impulse changes the speed by its own number. The two drags below slow the
    // ball's travel and spin so that it can come to rest in a zone.
    body->set_mass(1);
    body->set_drag(0.9f);
    body->set_angularDrag(1.0f);
    auto* col = ball->AddComponent<CircleCollider2D>();
    col->set_radius(kBallRadius);
    auto* roll = ball->AddComponent<BallMove>();
    roll->controller = game;
    roll->body = body;
    roll->ballmove = ball->AddComponent<AudioSource>();
    roll->ballmove->set_clip(AudioClips::Get("loop_shaker"));
    roll->ballmove->set_loop(true);
    // The loop already plays from here on, but silently, so the rolling sound can be brought in by
    // volume alone.
    roll->ballmove->set_volume(0);
    roll->ballmove->Play();
    game->ball = ball;
    game->rb = body;
    // Set only now because the camera is built before the ball exists.
    follow->target = ball->transform();

    Canvas* canvas = kit::MakeCanvas("SpringCanvas", 5, root->transform());
    game->canvas = {canvas};
    Transform* ct = canvas->transform();
    game->cam_face = MakeLiveCameraPicture(ct, {bg});
    kit::MakeText("ScoreLabel", ct, {.pos = {0, -200}, .size = {500, 80}, .anchor = kit::Anchor::Top()},
                  "SCORE", 56, Color::Hex(0x37474F));
    game->score_txt =
        kit::MakeText("ScoreTxt", ct, {.pos = {0, -310}, .size = {500, 150}, .anchor = kit::Anchor::Top()},
                      "0", 130, Color::Hex(0x263238));
    game->best_txt =
        kit::MakeText("BestTxt", ct, {.pos = {0, -420}, .size = {500, 70}, .anchor = kit::Anchor::Top()},
                      "Best 0", 48, Color::Hex(0x455A64));
    Text* hint = kit::MakeText(
        "TapToStart", ct, {.pos = {0, 380}, .size = {1000, 160}, .anchor = kit::Anchor::Bottom()},
        "Tap to let the spring go!\nThe tighter it is, the further the ball", 50, Color::white());
    // The whole object is kept, not the Text, because the hint is hidden by deactivating it.
    game->tap_to_start = hint->gameObject();
    MakeCameraButton(ct, {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
        if (g) g->CameraChange();
    });

    game->audiosource = root->AddComponent<AudioSource>();
    game->shoot_clip = AudioClips::Get("bounce");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/SpringBallController", BuildSpringBall); }

}  // namespace spring_ball
