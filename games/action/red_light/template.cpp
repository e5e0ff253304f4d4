// Red light green light's template "RedGreenLightManager": the sand field, obstacles, runners, the doll and the light board.
#include <string>

#include "games/action/red_light/red_light.h"
#include "games/action/red_light/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/sprite_parts.h"

using namespace engine;

namespace red_light {
namespace {

// The field, in world units (the camera shows 11.25 x 20): runners start at the bottom and run up.
constexpr float kViewWidth = 11.25f;
// The player starts exactly here. BuildRunners sets the odd-indexed bots 0.3 lower, and the camera
// begins 3.5 above, at y -16.
constexpr float kStartY = -19.5f;
constexpr float kFinishY = 5.5f;  // a bot past it walks on to y 6.97
constexpr float kDollY = 10.2f;
// The wall boxes are 1.0 wide and centred at kEdgeX + 0.5 = 5.7, so their inner faces lie at x
// ±5.2. Half the view is 5.625, which leaves a strip of about 0.43 of each wall on screen.
constexpr float kEdgeX = 5.2f;  // the walls on both sides are dead zones
const float kObstacleRows[] = {-14, -8.5f, -3, 2};
// Index i ties kBotX, kBotHidden and the speeds in BuildRunners together, and the loop there runs
// to a fixed 8, so the three arrays must keep eight entries. The gap between -1.05 and 1.05 leaves
// the middle lane to the player at x 0.
const float kBotX[] = {-4.1f, -3.1f, -2.1f, -1.05f, 1.05f, 2.1f, 3.1f, 4.1f};
// True at indexes 0, 2, 3, 5 and 7, so Bot2, Bot5 and Bot7 start on the field and the other five
// wait in inactiveBots.
const bool kBotHidden[] = {true, false, true, true, false, true, false, true};
// Measured from the camera, not from the field. The plate is 1.3 wide, so its right edge is at
// 4.7, inside the view's half width of 5.625.
constexpr float kBoardX = 4.05f, kBoardY = 5.6f;  // the traffic light, right of the view under the top bar
const Color kSuit = Color::Hex(0x2E8B57);
const Color kSkin = Color::Hex(0xF1C27D);

// The callers give c2 for the gradients and thickness for the outline frame; the other shapes keep
// the defaults.
SpritePtr Shape(SpriteShape shape, Color c, Vector2 size, Color c2 = Color::white(), float thickness = 0.1f) {
    return ShapeSprite("", shape, size, c, {.color2 = c2, .thickness = thickness});
}

// Position and angle are local to the parent. The renderer is returned so that a caller can tint
// it or reach its game object for more components. Sorting orders run from -60 for the sand lanes
// to 62 for the lit lamps, so a new piece has to be fitted into that range.
SpriteRenderer* Piece(const std::string& name, Transform* parent, SpritePtr sprite, Vector3 pos, int order,
                      float angle = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    go->transform()->set_localEulerAngles({0, 0, angle});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}

// Builds a controller with a single looping state. One name serves the clip, the state and
// defaultState, which must agree for the state to be found. For a smooth loop the tracks should
// end on the value they began with, at a time equal to length, as both callers do.
AnimatorControllerPtr Looping(const std::string& name, std::vector<AnimationTrack> tracks, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->loop = true;
    clip->length = length;
    clip->tracks = std::move(tracks);
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = name;
    ctrl->states = {AnimatorState{.name = name, .clip = clip}};
    ctrl->defaultState = name;
    return ctrl;
}

// A full-width stripe across the field, kept at the view's width.
GameObject* Stripe(const std::string& name, Transform* parent, float y, SpritePtr sprite, int order) {
    SpriteRenderer* r = Piece(name, parent, std::move(sprite), {0, y, 0}, order);
    r->gameObject()->AddComponent<WidthScaler>()->widthOfSprite = kViewWidth;
    return r->gameObject();
}

// Sorting orders here stay between -60 and -40, under the obstacles at 2 and the runners from 3
// up. The seven lanes are 2 high and 4 apart, centred from y -17.5 to 6.5, so the camera's
// background colour shows between them as the darker sand.
void BuildField(Transform* root) {
    GameObject* field = GameObject::Create("Field", root);
    Transform* ft = field->transform();
    // Lanes of lighter sand, the start line and the finish line.
    for (int i = 0; i < 7; ++i)
        Stripe("Lane", ft, kStartY + 2 + i * 4, Shape(SpriteShape::Rect, Color::Hex(0xF2D49B), {kViewWidth, 2}), -60);
    // The line is at y -18.6. The front of the player's box starts at -19.5 + 0.55 = -18.95, so
    // the player begins just behind it.
    Stripe("StartLine", ft, kStartY + 0.9f, Shape(SpriteShape::Rect, Color::white(), {kViewWidth, 0.12f}), -55);
    GameObject* finish = Stripe("FinishLine", ft, kFinishY,
                                Shape(SpriteShape::Rect, Color::Hex(0xD32F2F), {kViewWidth, 0.3f}), -55);
    // A trigger reports the touch without stopping the runner, who has to be able to pass over the
    // line.
    auto* line = finish->AddComponent<BoxCollider2D>();
    line->set_size({kViewWidth, 0.3f});
    line->set_isTrigger(true);
    finish->AddComponent<RedGreenLightWinTrigger>();
    // Beyond the line: the doll's stage, a tree, and a wall across the end.
    Stripe("EndWall", ft, kDollY + 2.6f, Shape(SpriteShape::Gradient, Color::Hex(0xF48FB1), {kViewWidth, 5}, Color::Hex(0xF8BBD0)), -58);
    Piece("Tree", ft, Sprites::Emoji("🌳", 2.8f), {-3.3f, kDollY + 1.2f, 0}, -40);
    Piece("Stage", ft, Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {3.4f, 0.7f}), {0, kDollY - 1.9f, 0}, -41);

    // The side walls kill on touch.
    for (float side : {-1.f, 1.f}) {
        GameObject* wall = GameObject::Create(side < 0 ? "DeadZoneLeft" : "DeadZoneRight", ft);
        // With a height of 40 and a centre at -7 the wall reaches from y -27 to 13, from below the
        // starting row to beyond the doll, so there is no way round its ends.
        wall->transform()->set_localPosition({side * (kEdgeX + 0.5f), -7, 0});
        auto* box = wall->AddComponent<BoxCollider2D>();
        box->set_size({1.0f, 40});
        box->set_isTrigger(true);
        wall->AddComponent<RedGreenLightDeadTrigger>();
        // Ten blocks, 2 high and 4 apart, alternate between amber and near black. Multiplying by
        // -side shifts them towards the field on both walls, into the strip that the view shows.
        for (int i = 0; i < 10; ++i)
            Piece("Hazard", wall->transform(), Shape(SpriteShape::Rect, i % 2 ? Color::Hex(0x212121) : Color::Hex(0xFFC107),
                                                     {0.55f, 2}),
                  {-side * 0.2f, -18 + i * 4.f, 0}, -50);
        // At -side * 0.5 the wire lies on the inner face of the box, at x ±5.2, so the red line
        // marks where the deadly area begins.
        Piece("Wire", wall->transform(), Shape(SpriteShape::Rect, Color::Hex(0xD50000), {0.12f, 40}), {-side * 0.5f, 0, 0}, -49);
    }
}

// The obstacle places: a row each, with the alternatives the game picks one of.
void BuildObstacles(Transform* root, RedGreenLightManager* game) {
    const char* kinds[][2] = {{"🪨", "🛢️"}, {"📦", "🚧"}, {"🛢️", "🪨"}, {"🚧", "📦"}};
    int row = 0;
    // Each row becomes one entry of obstacles1, in the order of kObstacleRows. The modulo lets the
    // emoji pairs repeat if more rows are added.
    for (float y : kObstacleRows) {
        GameObject* place = GameObject::Create("ObstaclePlace", root);
        place->transform()->set_localPosition({0, y, 0});
        ObstacleCollection c;
        for (const char* emoji : kinds[row % 4]) {
            SpriteRenderer* r = Piece("Obstacle", place->transform(), Sprites::Emoji(emoji, 1.2f), {}, 2);
            GameObject* go = r->gameObject();
            auto* circle = go->AddComponent<CircleCollider2D>();
            // The circle is a little smaller than the emoji, 1.0 across against 1.2, so a runner
            // can brush the picture's edge without being blocked.
            circle->set_radius(0.5f);
            auto* anti = go->AddComponent<AntiScale>();
            anti->scaleRef = place->transform();
            // Both alternatives stand on the same spot, so they start inactive; with both switched
            // on they would overlap.
            go->SetActive(false);
            c.objects.push_back(go);
        }
        // push_back stores a copy of c, so the collection has to be filled before this line;
        // objects added to c afterwards would not reach the game.
        game->obstacles1.push_back(c);
        ++row;
    }
}

// What BuildRunner hands back so that the player and the bots can attach their own component to
// the same body. The component goes on root, animator sits on the living figure, and dead is the
// hidden shot figure.
struct Figure {
    GameObject* root;
    Animator* animator;
    GameObject* dead;
};

// A runner in a tracksuit: the living figure (legs and arms swung by its run animation) and the shot one.
Figure BuildRunner(const std::string& name, Transform* parent, Vector3 pos, Color suit, const std::string& number) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    auto* box = go->AddComponent<BoxCollider2D>();
    // The box covers y -0.55 to 0.55 round the root, while the drawing runs from about -0.79 at
    // the shoes to 0.92 at the hair, so feet and head overlap obstacles a little before the body
    // is stopped.
    box->set_size({0.7f, 1.1f});
    auto* rb = go->AddComponent<Rigidbody2D>();
    // Y is the way up the field here, so gravity would drag the runners back to the start.
    // Rotation is frozen because a bump against an obstacle would otherwise spin the figure, and
    // the high drag quickly brakes leftover speed.
    rb->set_gravityScale(0);
    rb->set_freezeRotation(true);
    rb->set_drag(10);

    GameObject* alive = GameObject::Create("Alive", go->transform());
    Transform* at = alive->transform();
    SpritePtr leg = Shape(SpriteShape::Capsule, suit * 0.8f, {0.2f, 0.6f});
    SpritePtr arm = Shape(SpriteShape::Capsule, suit, {0.16f, 0.5f});
    // The pivot sits at the hip and the leg hangs 0.25 below it, so turning the pivot swings the
    // leg from its top instead of spinning it about its middle. The arms below are built the same
    // way from the shoulder.
    for (auto [n, x] : {std::pair{"LegL", -0.14f}, std::pair{"LegR", 0.14f}}) {
        GameObject* pivot = GameObject::Create(n, at);
        pivot->transform()->set_localPosition({x, -0.2f, 0});
        Piece("Leg", pivot->transform(), leg, {0, -0.25f, 0}, 4);
        Piece("Shoe", pivot->transform(), Shape(SpriteShape::Circle, Color::white(), {0.2f, 0.14f}), {0, -0.52f, 0}, 4);
    }
    for (auto [n, x] : {std::pair{"ArmL", -0.33f}, std::pair{"ArmR", 0.33f}}) {
        GameObject* pivot = GameObject::Create(n, at);
        pivot->transform()->set_localPosition({x, 0.3f, 0});
        Piece("Arm", pivot->transform(), arm, {0, -0.2f, 0}, 5);
    }
    Piece("Body", at, Shape(SpriteShape::RoundedRect, suit, {0.58f, 0.7f}), {0, 0.15f, 0}, 6);
    Piece("Number", at, Sprites::Text(number, Color::white(), Color::clear(), {0.5f, 0.25f}), {0, 0.18f, 0}, 7);
    Piece("Head", at, Shape(SpriteShape::Circle, kSkin, {0.42f, 0.42f}), {0, 0.68f, 0}, 7);
    Piece("Hair", at, Shape(SpriteShape::Circle, Color::Hex(0x3E2723), {0.42f, 0.2f}), {0, 0.82f, 0}, 8);
    // The tracks find their targets by name among the children of Alive, so LegL, LegR, ArmL, ArmR
    // and Body must keep those names. Left and right limbs swing in opposition, and an arm goes
    // against the leg on its side: at time 0 LegL is at 28 and ArmL at -30. The body rises by 0.05
    // at 0.1 and 0.3 seconds, once per step.
    auto* anim = alive->AddComponent<Animator>();
    anim->runtimeAnimatorController =
        Looping("Run",
                {AnimationTrack::Euler("LegL", {{0, {0, 0, 28}}, {0.2f, {0, 0, -28}}, {0.4f, {0, 0, 28}}}),
                 AnimationTrack::Euler("LegR", {{0, {0, 0, -28}}, {0.2f, {0, 0, 28}}, {0.4f, {0, 0, -28}}}),
                 AnimationTrack::Euler("ArmL", {{0, {0, 0, -30}}, {0.2f, {0, 0, 30}}, {0.4f, {0, 0, -30}}}),
                 AnimationTrack::Euler("ArmR", {{0, {0, 0, 30}}, {0.2f, {0, 0, -30}}, {0.4f, {0, 0, 30}}}),
                 AnimationTrack::Position("Body", {{0, {0, 0.15f, 0}}, {0.1f, {0, 0.2f, 0}}, {0.2f, {0, 0.15f, 0}},
                                                   {0.3f, {0, 0.2f, 0}}, {0.4f, {0, 0.15f, 0}}})},
                0.4f);
    // Built with the animation off, so the runner stands still at first; the pointer leaves
    // through Figure for the player or bot to hold.
    anim->set_enabled(false);

    // Shot: the figure lies on its side in a pool of red.
    GameObject* dead = GameObject::Create("Dead", go->transform());
    Transform* dt = dead->transform();
    Piece("Blood", dt, Shape(SpriteShape::Circle, Color::Hex(0xB71C1C), {1.3f, 0.8f}), {0.1f, -0.2f, 0}, 3);
    Piece("Body", dt, Shape(SpriteShape::RoundedRect, suit, {0.58f, 0.7f}), {0, -0.15f, 0}, 4, 90);
    Piece("Head", dt, Shape(SpriteShape::Circle, kSkin, {0.42f, 0.42f}), {-0.55f, -0.15f, 0}, 5);
    Piece("Legs", dt, Shape(SpriteShape::Capsule, suit * 0.8f, {0.2f, 0.6f}), {0.6f, -0.2f, 0}, 4, 90);
    dead->SetActive(false);
    return {go, anim, dead};
}

// Puts two marker points 0.6 ahead of the bot's centre, just past the front of its box at 0.55 and
// near its sides at ±0.35. They are children of the bot and so move along with it.
void Sensors(RedGreenLightBot* b) {
    for (auto [n, x] : {std::pair{"Left", -0.32f}, std::pair{"Right", 0.32f}}) {
        GameObject* s = GameObject::Create(n, b->transform());
        s->transform()->set_localPosition({x, 0.6f, 0});
        (x < 0 ? b->left : b->right) = s->transform();
    }
}

void BuildRunners(Transform* root, RedGreenLightManager* game) {
    GameObject* runners = GameObject::Create("Runners", root);
    Transform* rt = runners->transform();
    Figure you = BuildRunner("Player", rt, {0, kStartY, 0}, Color::Hex(0x00897B), "456");
    auto* player = you.root->AddComponent<RedGreenLightPlayer>();
    player->manager = game;
    player->animator = you.animator;
    player->dead = you.dead;
    // Hung on the living figure and not on the root, so the marker disappears whenever that figure
    // is hidden.
    Piece("YouMarker", you.animator->transform(), Sprites::Emoji("🔻", 0.45f), {0, 1.2f, 0}, 9);
    game->player1 = player;

    const float speeds[] = {2.0f, 2.3f, 1.9f, 2.2f, 2.1f, 2.4f, 2.0f, 2.25f};
    for (int i = 0; i < 8; ++i) {
        // Odd indexes stand 0.3 further back, which staggers the row. The chest numbers run 100,
        // 137, 174 up to 359, so none repeats the player's 456.
        Figure f = BuildRunner("Bot" + std::to_string(i + 1), rt, {kBotX[i], kStartY - 0.3f * (i % 2), 0}, kSuit,
                               std::to_string(100 + 37 * i));
        auto* b = f.root->AddComponent<RedGreenLightBot>();
        b->manager = game;
        b->animator = f.animator;
        b->dead = f.dead;
        b->col = f.root->GetComponent<Collider2D>();
        b->speed = speeds[i];
        // The true argument includes inactive children. Without it the pieces of the dead figure,
        // which BuildRunner has already switched off, would be left out of the list.
        for (SpriteRenderer* s : f.root->GetComponentsInChildren<SpriteRenderer>(true)) b->sp.push_back(s);
        Sensors(b);
        game->bot.push_back(b);
        // A hidden bot is fully wired and stands in both lists, bot and inactiveBots, so code that
        // walks bot also meets runners that are not on the field.
        if (kBotHidden[i]) {
            f.root->SetActive(false);
            game->inactiveBots.push_back(b);
        }
    }
}

// The doll: its back while the light is green; its face, eyes glowing, while it aims.
void BuildHitman(Transform* root, RedGreenLightManager* game, GameObject* board) {
    GameObject* go = GameObject::Create("Hitman", root);
    go->transform()->set_localPosition({0, kDollY, 0});
    auto* h = go->AddComponent<RedGreenLightHitman>();
    h->manager = game;
    h->greenTimer = 3;
    h->redTimer = 2.5f;
    game->hitman = h;

    // Both figures get the same dress, shirt and legs in the same places, so swapping one for the
    // other seems to change just the head.
    auto body = [&](const std::string& name) {
        GameObject* fig = GameObject::Create(name, go->transform());
        Transform* t = fig->transform();
        Piece("Dress", t, Shape(SpriteShape::Triangle, Color::Hex(0xFF8F00), {2.0f, 2.2f}), {0, -0.5f, 0}, 3);
        Piece("Shirt", t, Shape(SpriteShape::RoundedRect, Color::Hex(0xFFEB3B), {1.1f, 0.7f}), {0, 0.35f, 0}, 4);
        for (float x : {-0.35f, 0.35f})
            Piece("Leg", t, Shape(SpriteShape::Capsule, kSkin, {0.22f, 0.7f}), {x, -1.8f, 0}, 2);
        return fig;
    };
    GameObject* off = body("HitmanOff");
    Piece("HairBack", off->transform(), Shape(SpriteShape::Circle, Color::Hex(0x212121), {1.3f, 1.3f}), {0, 1.2f, 0}, 5);
    for (float x : {-0.7f, 0.7f})
        Piece("Bun", off->transform(), Shape(SpriteShape::Circle, Color::Hex(0x212121), {0.5f, 0.5f}), {x, 1.45f, 0}, 5);
    h->hitmanOff = off;

    GameObject* on = body("HitmanOn");
    Transform* ot = on->transform();
    Piece("Face", ot, Shape(SpriteShape::Circle, kSkin, {1.3f, 1.3f}), {0, 1.2f, 0}, 5);
    Piece("Fringe", ot, Shape(SpriteShape::Capsule, Color::Hex(0x212121), {1.3f, 0.45f}), {0, 1.72f, 0}, 6);
    for (float x : {-0.7f, 0.7f})
        Piece("Bun", ot, Shape(SpriteShape::Circle, Color::Hex(0x212121), {0.5f, 0.5f}), {x, 1.45f, 0}, 5);
    // The eyes share a node at the centre of the face so that one Scale track moves them together.
    // At the peak of 1.35 an eye's offset grows from 0.26 to 0.351, so the eyes spread as well as
    // swell.
    GameObject* eyes = GameObject::Create("Eyes", ot);
    eyes->transform()->set_localPosition({0, 1.2f, 0});
    for (float x : {-0.26f, 0.26f}) {
        Piece("Glow", eyes->transform(), Shape(SpriteShape::RadialGradient, Color::Hex(0xFF1744), {0.5f, 0.5f},
                                               Color::Hex(0xFF1744).WithAlpha(0)),
              {x, 0, 0}, 6);
        Piece("Eye", eyes->transform(), Shape(SpriteShape::Circle, Color::Hex(0x212121), {0.2f, 0.24f}), {x, 0, 0}, 7);
    }
    Piece("Mouth", ot, Shape(SpriteShape::Capsule, Color::Hex(0xC62828), {0.3f, 0.08f}), {0, 0.85f, 0}, 7);
    auto* aim = on->AddComponent<Animator>();
    aim->runtimeAnimatorController =
        Looping("Aim", {AnimationTrack::Scale("Eyes", {{0, {1, 1, 1}}, {0.3f, {1.35f, 1.35f, 1}}, {0.6f, {1, 1, 1}}})}, 0.6f);
    aim->set_enabled(false);
    // The doll starts with its back turned: HitmanOff stays active and this figure is hidden.
    on->SetActive(false);
    h->hitmanOn = on;

    // The lights sit on a traffic light that travels with the camera, so they read wherever the runner is.
    Transform* bt = board->transform();
    // One white sprite serves the dark and the lit lamps, and the renderer's colour tints it. A
    // lit lamp has the same position as its dark one but order 62 instead of 61, so activating it
    // covers the dark lamp and hiding it uncovers it again.
    SpritePtr lamp = Shape(SpriteShape::Circle, Color::white(), {0.95f, 0.95f});
    Piece("RedOff", bt, lamp, {0, 0.6f, 0}, 61)->color = Color::Hex(0x5D1A1A);
    Piece("GreenOff", bt, lamp, {0, -0.6f, 0}, 61)->color = Color::Hex(0x1B4D2E);
    GameObject* green = GameObject::Create("GreenLight", bt);
    Piece("Lamp", green->transform(), lamp, {0, -0.6f, 0}, 62)->color = Color::Hex(0x00E676);
    Piece("Label", green->transform(), Sprites::Text("GO", Color::white(), Color::Hex(0x00C853), {1.3f, 0.6f}),
          {0, -1.85f, 0}, 62);
    green->SetActive(false);
    h->greenLight = green;
    // Mirrors the green group. The two labels share one spot below the plate, so the groups are
    // meant to show one at a time, and both start hidden. The frame's offset of -kBoardX, -kBoardY
    // cancels the board's own offset and centres it on the view.
    GameObject* red = GameObject::Create("RedLight", bt);
    Piece("Lamp", red->transform(), lamp, {0, 0.6f, 0}, 62)->color = Color::Hex(0xFF1744);
    Piece("Label", red->transform(), Sprites::Text("STOP", Color::white(), Color::Hex(0xD50000), {1.3f, 0.6f}),
          {0, -1.85f, 0}, 62);
    // A red frame round the whole view while the doll looks.
    Piece("Frame", red->transform(), Shape(SpriteShape::Outline, Color::Hex(0xFF1744).WithAlpha(0.55f), {kViewWidth, 20}, Color::white(), 0.03f),
          {-kBoardX, -kBoardY, 0}, 59);
    red->SetActive(false);
    h->redLight = red;
}

// Gives the sound its own child object, so music and effects each have a separate source.
AudioSource* Source(GameObject* host, const std::string& name) {
    GameObject* go = GameObject::Create(name, host->transform());
    return go->AddComponent<AudioSource>();
}

GameObject* BuildRedGreenLight(Transform* parent) {
    GameObject* root = GameObject::Create("RedGreenLight", parent);
    auto* game = root->AddComponent<RedGreenLightManager>();
    game->lvls = {1, 2, 3, 4, 5};

    GameObject* camGo = GameObject::Create("GameCamera", root->transform());
    // The 3.5 matches the size of follow->offsetY below, with the opposite sign; change the two
    // together.
    camGo->transform()->set_localPosition({0, kStartY + 3.5f, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the view's height, so the camera shows 20 units; at 9:16 that is 20 * 9 / 16 = 11.25
    // across, which is kViewWidth.
    cam->orthographicSize = 10;
    cam->depth = 1;  // over the scene's camera
    cam->backgroundColor = Color::Hex(0xE6B872);
    auto* follow = camGo->AddComponent<RedGreenLightCamera>();
    follow->smoothTime = 0.3f;
    follow->offsetY = -3.5f;
    follow->distanceMax = 0.5f;
    GameObject* board = GameObject::Create("TrafficLight", camGo->transform());
    // The z of 10 cancels the camera's -10, so the board lies in the same plane as the field.
    board->transform()->set_localPosition({kBoardX, kBoardY, 10});
    Piece("Plate", board->transform(), Shape(SpriteShape::RoundedRect, Color::Hex(0x263238), {1.3f, 2.5f}), {}, 60);

    Transform* rt = root->transform();
    BuildField(rt);
    BuildObstacles(rt, game);
    BuildRunners(rt, game);
    BuildHitman(rt, game, board);
    // Has to follow BuildRunners, which sets player1. In the same way BuildHitman needs the board
    // to exist before it can hang the lamps on it.
    follow->player1 = game->player1->transform();

    game->music = Source(root, "Music");
    game->source = Source(root, "Effects");
    game->bgm = AudioClips::Get("music_game");
    game->bullet = AudioClips::Get("shoot");
    game->blink = AudioClips::Get("tick");
    game->turn = AudioClips::Get("whoosh");
    game->win = AudioClips::Get("win");
    return root;
}

}  // namespace

// The builder itself is handed over, not a finished object. The key has to match the name by which
// the template is requested.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/RedGreenLightManager", BuildRedGreenLight);
}

}  // namespace red_light
