// The squid candy break template "SquidDestructionGameController": four sugar candies (circle, triangle,
// star, heart) painted from their outlines, each ring cut into pieces, the needle and the candy row.
#include <cmath>

#include "games/action/squid_candy/candy_paint.h"
#include "games/action/squid_candy/register.h"
#include "games/action/squid_candy/squid_candy.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "shell/burst.h"
#include "shell/common/pools.h"

using namespace engine;

namespace squid_candy {
namespace {

// Builds the candy breaking game: a root with the controller, camera, tray, needle and candy row,
// plus separate builders for the four candies and the crumbs. BuildBreak makes no candy itself; it
// gives the controller pointers to the candy templates and lists the crumbs in a pool. BuildCandy
// turns one kCandies entry into a plate, a shape trigger and a ring of pieces, and records the
// piece count in CurrentCandy. The needle's Tip carries the body and trigger that meet those
// colliders.
constexpr float kInner = 2.55f;  // radius of the whole middle disk around the shape
const Vector3 kRest{0, 1.6f, 0};

// kCandyTemplates follows the same order through the index fixed in BuildCandy0 to BuildCandy3, so
// a new candy needs an entry here, a wrapper and a template at the same position.
const std::vector<CandyLook> kCandies = {
    {"Circle", ShapeKind::Circle, 8, "⚪"},
    {"Triangle", ShapeKind::Triangle, 10, "🔺"},
    {"Star", ShapeKind::Star, 12, "⭐"},
    {"Heart", ShapeKind::Heart, 14, "❤️"},
};

// index is used without a check and must be 0 to 3. All art and colliders hang under Visual, so
// moving candy_transform carries the whole candy.
GameObject* BuildCandy(Transform* parent, int index) {
    const CandyLook& look = kCandies[(size_t)index];
    const std::string id = std::string("squid_") + look.name;
    GameObject* root = GameObject::Create(std::string("Candy") + look.name, parent);
    auto* current = root->AddComponent<CurrentCandy>();
    GameObject* body = GameObject::Create("Visual", root->transform());
    current->candy_transform = body->transform();

    const std::vector<Vector2> outline = Outline(look.shape);
    GameObject* plate = GameObject::Create("Plate", body->transform());
    // The disk is painted out to kInner - 0.03 = 2.52 and the pieces start at kInner + 0.03 =
    // 2.58, which leaves a 0.06 crack between plate and ring.
    Renderer(plate, Paint(id + "_plate", {-kInner, -kInner}, {kInner, kInner}, [](Vector2 p) {
                 return p.magnitude() <= kInner - 0.03f ? Sugar(p, 1.0f) : Color::clear();
             }),
             1);

    // The stamped shape: a deeper colour with the pressed line round it.
    GameObject* shape = GameObject::Create("Shape", body->transform());
    shape->set_tag("P_2");
    // Nothing is painted outside this box, so it has to contain every outline; the largest
    // coordinate is 2.2, at the star's top tip.
    Renderer(shape, Paint(id + "_shape", {-2.4f, -2.4f}, {2.4f, 2.4f}, [outline](Vector2 p) {
                 if (!Inside(outline, p)) return Color::clear();
                 return EdgeDistance(outline, p) < 0.09f ? Color::Hex(0x8A5A1E) : Sugar(p, 0.9f);
             }),
             2);
    auto* shapeCol = shape->AddComponent<PolygonCollider2D>();
    shapeCol->set_isTrigger(true);
    // A fan of triangles from the middle: each path convex, the whole shape covered.
    shapeCol->set_pathCount((int)outline.size());
    // The modulo closes the fan: for the triangle, i = 2 gives the path origin, point 2, point 0.
    for (size_t i = 0; i < outline.size(); ++i)
        shapeCol->SetPath((int)i, {{0, 0}, outline[i], outline[(i + 1) % outline.size()]});

    const int n = look.pieces;
    // The half step in phase centres the last piece on the top. With 8 pieces the step is 45
    // degrees: piece 0 runs from 112.5 to 157.5, and piece 7 from 427.5 to 472.5, whose middle,
    // 450, is 90 after a full turn.
    const float step = 2 * kPi / (float)n, phase = kPi / 2 + step / 2;
    for (int k = 0; k < n; ++k) {
        const float a0 = phase + step * (float)k, a1 = a0 + step;
        GameObject* piece = GameObject::Create("Piece" + std::to_string(k), body->transform());
        piece->set_tag("P_1");
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (int s = 0; s <= 8; ++s)
            for (float r : {kInner, kOuter}) {
                float a = a0 + (a1 - a0) * (float)s / 8;
                Vector2 p{r * std::cos(a), r * std::sin(a)};
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        const float mid = (a0 + a1) / 2;
        Renderer(piece, Paint(id + "_piece" + std::to_string(k), lo, hi, [a0, a1, mid](Vector2 p) {
                     const float r = p.magnitude();
                     if (r < kInner + 0.03f || r > kOuter) return Color::clear();
                     // Angle returns 0 to 2 pi, but mid grows past that for the last pieces, so
                     // the difference is wrapped into -pi to pi. For piece 7 of 8, mid is 450
                     // degrees; a pixel at 90 gives -360, which wraps to 0.
                     float a = Angle(p) - mid;
                     while (a > kPi) a -= 2 * kPi;
                     while (a < -kPi) a += 2 * kPi;
                     // r * sin(half - |a|) below is the pixel's distance from the nearer side
                     // line. Clearing it under 0.035 in both neighbours makes a crack 0.07 wide.
                     const float half = (a1 - a0) / 2;
                     // A thin crack on each side of the piece.
                     if (std::abs(a) > half || r * std::sin(half - std::abs(a)) < 0.035f) return Color::clear();
                     return Sugar(p, r > kOuter - 0.18f ? 0.86f : 1.0f);
                 }),
                 1);
        auto* col = piece->AddComponent<PolygonCollider2D>();
        col->set_isTrigger(true);
        // The inner arc makes a whole wedge concave, so it is cut into four quads that are each
        // convex. They span the full a0 to a1, so unlike the art the colliders have no cracks
        // between them.
        constexpr int kSeg = 4;
        col->set_pathCount(kSeg);
        for (int s = 0; s < kSeg; ++s) {
            const float b0 = a0 + step * (float)s / kSeg, b1 = a0 + step * (float)(s + 1) / kSeg;
            auto at = [](float r, float a) { return Vector2{r * std::cos(a), r * std::sin(a)}; };
            col->SetPath(s, {at(kInner, b0), at(kOuter, b0), at(kOuter, b1), at(kInner, b1)});
        }
    }
    current->totalParts = n;
    return root;
}

GameObject* BuildCandy0(Transform* p) { return BuildCandy(p, 0); }
GameObject* BuildCandy1(Transform* p) { return BuildCandy(p, 1); }
GameObject* BuildCandy2(Transform* p) { return BuildCandy(p, 2); }
GameObject* BuildCandy3(Transform* p) { return BuildCandy(p, 3); }
const Template kCandyTemplates[] = {{"SquidCandyCircle", BuildCandy0},
                                    {"SquidCandyTriangle", BuildCandy1},
                                    {"SquidCandyStar", BuildCandy2},
                                    {"SquidCandyHeart", BuildCandy3}};

GameObject* BuildCrumbs(Transform* parent) {
    GameObject* go = GameObject::Create("Crumbs", parent);
    go->set_tag("P_6");
    go->AddComponent<CandyCrumbs>()->burst = AddBurst(go, {.color = Color::Hex(0xD99536),
                                                           .count = 14,
                                                           .speed = 2.5f,
                                                           .size = 0.22f,
                                                           .lifetime = 0.5f,
                                                           .radius = 0.2f,
                                                           .duration = 0.1f,
                                                           .order = 20,
                                                           .gravity = 1.5f,
                                                           .shrink = false});
    // Returned inactive, so no crumbs show until a copy is activated. The P_6 tag is repeated in
    // the pool entry in BuildBreak; change both together.
    go->SetActive(false);
    return go;
}
const Template kCrumbs{"SquidCrumbs", BuildCrumbs};

// The needle: a steel shaft with its point at the object's origin and a red handle, held by a grab area
// that follows the finger.
NeedleDrag2* BuildNeedle(Transform* parent, Vector3 rest, Vector3 offset) {
    GameObject* holder = GameObject::Create("NeedleHolder", parent);
    holder->transform()->set_position(rest);
    auto* grab = holder->AddComponent<CircleCollider2D>();
    grab->set_radius(1.3f);
    grab->set_isTrigger(true);

    GameObject* needle = GameObject::Create("Needle", holder->transform());
    // The needle's origin lies above the grab circle by offset, clear of the finger: holder at
    // (3.9, -5), point at (3.9, -3.5).
    needle->transform()->set_position(rest + offset);
    GameObject* art = GameObject::Create("Art", needle->transform());
    art->transform()->set_localEulerAngles({0, 0, -18});
    Part("Shaft", art->transform(), {0, 1.6f, 0}, Shape(SpriteShape::Rect, {0.14f, 3.2f}, Color::Hex(0xCFD8DC)), 30);
    Part("Point", art->transform(), {0, 0.05f, 0}, Shape(SpriteShape::Triangle, {0.14f, 0.3f}, Color::Hex(0xCFD8DC)), 30,
         180);
    Part("Handle", art->transform(), {0, 3.5f, 0}, Shape(SpriteShape::Capsule, {0.5f, 1.4f}, Color::Hex(0xE53935)), 31);
    auto* drag = needle->AddComponent<NeedleDrag2>();
    drag->needleParent = holder->transform();
    drag->offset = offset;

    GameObject* tip = GameObject::Create("Tip", needle->transform());
    // Trigger events need a body on one of the two colliders; the candy parts have none, so the
    // tip brings it. Kinematic keeps gravity and contacts from pulling it off the needle.
    auto* body = tip->AddComponent<Rigidbody2D>();
    body->set_bodyType(RigidbodyType2D::Kinematic);
    auto* c = tip->AddComponent<CircleCollider2D>();
    c->set_radius(0.12f);
    c->set_isTrigger(true);
    tip->AddComponent<CircleTouch>();
    return drag;
}

GameObject* BuildBreak(Transform* parent) {
    GameObject* root = GameObject::Create("SquidDestructionGameController", parent);
    GameObject* bg = nullptr;
    GameObject* camGo = MakeCameraAndBackdrop(root->transform(), &bg);

    auto* crumbs = root->AddComponent<ObjectsPooling>();
    crumbs->_pool.push_back(::pool{&kCrumbs, 4, "P_6"});

    auto* game = root->AddComponent<SquidDestructionGameController>();
    game->bg = bg;
    // The tray under the candy; a drag over it moves the needle.
    GameObject* tray = Part("Tray", root->transform(), kRest,
                            Shape(SpriteShape::Circle, {10.2f, 10.2f}, Color::Hex(0x004D40)), -2);
    auto* trayCol = tray->AddComponent<BoxCollider2D>();
    trayCol->set_size({12.3f, 14.0f});
    trayCol->set_isTrigger(true);
    // Moves the tray 0.6 below where Part placed it, to y = 1, so its box spans y from -6 to 8 and
    // takes in the needle's holder at y = -5.
    tray->transform()->set_localPosition(kRest + Vector3{0, -0.6f, 0});

    MakeSpawnPoints(game, root->transform(), kRest);
    // Taken by reference because the controller keeps the addresses: these are elements of the
    // static array, while a loop copy would be gone after each pass.
    for (const Template& t : kCandyTemplates) game->Candies.push_back(&t);

    game->camerashake = camGo->AddComponent<CamerShake1>();
    game->audiosource = root->AddComponent<AudioSource>();
    game->breakSfx = AudioClips::Get("pop_high");
    game->completeSfx = AudioClips::Get("correct");
    game->wrongSfx = AudioClips::Get("wrong");

    game->needle = BuildNeedle(root->transform(), {3.9f, -5.0f, 0}, {0, 1.5f, 0});

    MakeCandyScreen(game, root->transform(), "SquidCanvas",
                    "Break off the candy round the shape.\nDon't touch the shape!", kCandies);
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    // The candies and crumbs are not added here because BuildBreak passes them on as template
    // pointers.
    r.Add("gameLevels/SquidDestructionGameController", BuildBreak);
    register_needle_templates(r);
}

}  // namespace squid_candy
