// The target range template "TargetGameController": four ringed boards, a horizontal and a vertical sweep
// line, the crosshair, the hole mark and five score slots.
#include "games/action/target_range/register.h"
#include "games/action/target_range/target_range.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/common/shakes.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace target_range {
namespace {

// Builds the target range's object tree in code and registers it under a template name. BuildRange
// creates the scene objects and stores references to them in the controller's public fields, which
// the running game works from. Board makes the nested trigger discs whose tag and Score the
// cursor's Trigger and the controller read. kBoard is the common centre of discs, sweep lines and
// cursor, so they have to move together.
const Vector3 kBoard{0, 0.4f, 0};
// One slot per shot: the controller counts a board as done when index reaches the number of slots,
// so this also sets the shots per board.
constexpr int kShots = 5;

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(), float thickness = 0.1f) {
    return ShapeSprite("range_shape", shape, size, c, {.color2 = c2, .thickness = thickness});
}

SpritePtr Label(const std::string& text, Vector2 size, Color c) {
    return TextSprite("range_label", text, size, c);
}

// Places are given in world space, so a child of an object already at kBoard still gets kBoard in
// its position.
GameObject* Sprite(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order) {
    return MakeSpriteObject(name, parent, at, s, order, Color::white(), SpritePlace::World);
}

// Weighted brightness picks readable digits: white gives 1.0 and gets the dark ink, while 0x212121
// gives about 0.13 and gets white.
bool Light(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f; }

// Describes a full disc, not a band: smaller discs lie on top of larger ones and score more.
struct Ring {
    float radius;
    int score;
};
// Ordered from the outside in; Board relies on this for the drawing order 3 + i, the matching
// colour and the band's inner edge at i + 1.
const Ring kRings[] = {{4.5f, 2}, {3.65f, 4}, {2.8f, 6}, {1.95f, 8}, {1.0f, 10}};

// One board: nested ring discs, each a trigger tagged "Target"; the inner one drawn on top.
GameObject* Board(Transform* parent, int n, const Color (&colors)[5], Color ink, const std::string& hint) {
    GameObject* b = GameObject::Create("Board" + std::to_string(n + 1), parent);
    Sprite("Stand", b->transform(), kBoard + Vector3{0, -5.2f, 0},
           Shape(SpriteShape::RoundedRect, {1.1f, 1.6f}, Color::Hex(0x6D4C41)), 1);
    Sprite("Rim", b->transform(), kBoard, Shape(SpriteShape::Circle, {9.4f, 9.4f}, Color::Hex(0x3E2723)), 2);
    for (int i = 0; i < 5; ++i) {
        const Ring& r = kRings[i];
        GameObject* ring = Sprite("Ring" + std::to_string(r.score), b->transform(), kBoard,
                                  Shape(SpriteShape::Circle, {2 * r.radius, 2 * r.radius}, colors[i]), 3 + i);
        ring->set_tag("Target");
        auto* col = ring->AddComponent<CircleCollider2D>();
        col->set_radius(r.radius);
        col->set_isTrigger(true);
        ring->AddComponent<Target>()->Score = r.score;
        // The ring's points, written in its band.
        float inner = i + 1 < 5 ? kRings[i + 1].radius : 0;
        // Middle of the visible band: the outermost ring gives (4.5 + 3.65) / 2 = 4.075 above the
        // centre, and the innermost disc has its number at the centre.
        float y = i + 1 < 5 ? (r.radius + inner) / 2 : 0;
        Sprite("Points", ring->transform(), kBoard + Vector3{0, y, 0},
               Label(std::to_string(r.score), {0.8f, 0.55f}, Light(colors[i]) ? ink : Color::white()), 20);
    }
    Sprite("Hint", b->transform(), {0, -7.3f, 0}, Label(hint, {8.5f, 0.8f}, Color::white()), 20);
    // Boards start hidden; SpawnNewLvl shows one at a time.
    b->SetActive(false);
    return b;
}

Transform* Point(const std::string& name, Transform* parent, Vector3 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_position(at);
    return go->transform();
}

GameObject* BuildRange(Transform* parent) {
    GameObject* root = GameObject::Create("TargetGameController", parent);
    MakeMainCamera(root->transform(), Color::Hex(0x33691E));

    auto* game = root->AddComponent<TargetGameController>();
    Ref<TargetGameController> g(game);
    game->speed = 5.5f;

    GameObject* bg =
        Sprite("Backdrop", root->transform(), {0, 0, 0},
               Shape(SpriteShape::Gradient, {11, 19.4f}, Color::Hex(0x558B2F), Color::Hex(0x81D4FA)), -10);
    game->bg = bg;

    const Color classic[5] = {Color::white(), Color::Hex(0x212121), Color::Hex(0x1E88E5),
                              Color::Hex(0xE53935), Color::Hex(0xFDD835)};
    const Color sunset[5] = {Color::Hex(0xFFF3E0), Color::Hex(0xFFB74D), Color::Hex(0xFB8C00),
                             Color::Hex(0xD84315), Color::Hex(0x4E342E)};
    const Color ocean[5] = {Color::Hex(0xE0F7FA), Color::Hex(0x80DEEA), Color::Hex(0x26C6DA),
                            Color::Hex(0x00838F), Color::Hex(0xD81B60)};
    const Color candy[5] = {Color::Hex(0xFCE4EC), Color::Hex(0xF48FB1), Color::Hex(0xAB47BC),
                            Color::Hex(0x5E35B1), Color::Hex(0x00C853)};
    Transform* rt = root->transform();
    game->lvl = {Board(rt, 0, classic, Color::Hex(0x212121), "Tap to shoot!"),
                 Board(rt, 1, sunset, Color::Hex(0x4E342E), "Tap to shoot!"),
                 Board(rt, 2, ocean, Color::Hex(0x004D40), "Tap to aim, tap again to shoot!"),
                 Board(rt, 3, candy, Color::Hex(0x4A148C), "Tap to aim, tap again to shoot!")};

    // Line 0 runs across the board, line 1 up and down it; both rest in the bull.
    GameObject* lines = GameObject::Create("SweepLines", rt);
    Transform* lt = lines->transform();
    // AllPos takes mid, max, min in that order. The ends lie 4.6 from the centre, just past the
    // 4.5 outer ring, so a line is 9.2 long and one crossing at speed 5.5 takes about 1.7 s.
    game->allpos = {{Point("Mid0", lt, kBoard), Point("Max0", lt, kBoard + Vector3{4.6f, 0, 0}),
                     Point("Min0", lt, kBoard + Vector3{-4.6f, 0, 0})},
                    {Point("Mid1", lt, kBoard), Point("Max1", lt, kBoard + Vector3{0, 4.6f, 0}),
                     Point("Min1", lt, kBoard + Vector3{0, -4.6f, 0})}};

    // The cursor shares its parent with the line points because Update writes their interpolated
    // local positions straight into the cursor's local position.
    GameObject* cursor =
        Sprite("TargetCursor", lt, kBoard,
               Shape(SpriteShape::Ring, {1.1f, 1.1f}, Color::Hex(0xFF1744), Color::Hex(0xFF1744), 0.12f), 40);
    Sprite("Cross", cursor->transform(), kBoard,
           Shape(SpriteShape::Cross, {0.7f, 0.7f}, Color::Hex(0xFF1744), Color::Hex(0xFF1744), 0.05f), 41);
    auto* body = cursor->AddComponent<Rigidbody2D>();
    body->set_bodyType(RigidbodyType2D::Kinematic);
    auto* cc = cursor->AddComponent<CircleCollider2D>();
    // So small a collider makes ring entries and exits happen nearly where the cursor's centre
    // crosses an edge, in line with the point query in RingLeft.
    cc->set_radius(0.04f);
    cc->set_isTrigger(true);
    cursor->AddComponent<Trigger>();
    game->target_Cursor = cursor;

    // Order 30 puts a hole over the ring numbers at 20 and under the cursor at 40; the wider edge
    // at 29 shows only around the dark disc.
    game->holeMark = Template{
        "HoleMark", [](Transform* p) {
            GameObject* h = GameObject::Create("HoleMark", p);
            h->AddComponent<SpriteRenderer>(Shape(SpriteShape::Circle, {0.42f, 0.42f}, Color::Hex(0x111111)))
                ->sortingOrder = 30;
            GameObject* edge = GameObject::Create("Edge", h->transform());
            edge->AddComponent<SpriteRenderer>(Shape(SpriteShape::Ring, {0.55f, 0.55f}, Color::Hex(0x8D6E63),
                                                     Color::Hex(0x8D6E63), 0.2f))
                ->sortingOrder = 29;
            return h;
        }};

    Canvas* canvas = kit::MakeCanvas("RangeCanvas", 5, rt);
    game->canvas = canvas;
    Transform* ct = canvas->transform();
    game->camImg = MakeLiveCameraPicture(ct, {bg});
    for (int i = 0; i < kShots; ++i) {
        // Slots sit 170 apart, x from -340 to 340, which leaves 20 between boxes 150 wide. The 2
        // is the middle index of five slots and has to change with kShots.
        Vector2 at{(float)(i - 2) * 170, -300};
        Image* slot = kit::MakeImage("Slot" + std::to_string(i + 1), ct,
                                     {.pos = at, .size = {150, 150}, .anchor = kit::Anchor::Top()}, "panel",
                                     Color(0, 0, 0, 0.45f));
        // Keeps the slot from catching pointer hits, so a tap on it can still be a shot.
        slot->set_raycastTarget(false);
        game->_score.emplace_back(
            kit::MakeText("Score", slot->transform(), {.size = {150, 150}}, "?", 80, Color::Hex(0xFFEE58)));
    }
    game->totalScoretxt = kit::MakeText(
        "TotalScore", ct, {.pos = {0, 240}, .size = {1000, 130}, .anchor = kit::Anchor::Bottom()}, "", 90);

    Canvas* camCanvas = kit::MakeCanvas("RangeCameraCanvas", 6, rt);
    game->canvas_cam = camCanvas;
    MakeCameraButton(camCanvas->transform(),
                     {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
                         if (g) g->CameraChange();
                     });

    game->_cameraShake = root->AddComponent<CameraShake>();
    game->audioSource = root->AddComponent<AudioSource>();
    game->bulletClip = AudioClips::Get("shoot");
    game->tap = AudioClips::Get("tap");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/TargetGameController", BuildRange); }

}  // namespace target_range
