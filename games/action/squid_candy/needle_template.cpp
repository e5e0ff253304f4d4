// The squid candy needle template "SquidGameController": four candies whose outer pieces run from the
// stamped outline to the rim, sensors along the outline and inside the shape, the needle and the candy row.
#include <cmath>

#include "games/action/squid_candy/candy_paint.h"
#include "games/action/squid_candy/register.h"
#include "games/action/squid_candy/squid_needle.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "shell/burst.h"
#include "shell/common/pools.h"

using namespace engine;

namespace squid_candy {
namespace {

// Builds the needle game and its four candies out of plain objects and hands the builder to the
// registry. BuildNeedleGame sets up the camera, dot pools, controller, tray, end burst, needle and
// candy row, and gives the controller the candy templates. BuildCandy makes one candy from its
// CandyLook: it resamples the shape's outline once and uses the same points for the inner sensors,
// the outer pieces' sensors and the start point. A candy is laid out around its own root, so its
// parts need no knowledge of kRest.
const Vector3 kRest{0, 1.6f, 0};
constexpr float kBand = 0.3f;  // half the width of the outline band that counts as on the line

// The position in this list is the candy's index: BuildCandy looks it up here, the row makes its
// buttons from it, and kNeedleCandyTemplates must keep the same order.
const std::vector<CandyLook> kNeedleCandies = {
    {"Circle", ShapeKind::Circle, 8, "⚪"},
    {"Triangle", ShapeKind::Triangle, 9, "🔺"},
    {"Star", ShapeKind::Star, 10, "⭐"},
    {"Heart", ShapeKind::Heart, 12, "❤️"},
};

// Points along the outline about every step units.
std::vector<Vector2> Resample(const std::vector<Vector2>& poly, float step) {
    std::vector<Vector2> out;
    // How far into the next edge the next point falls, so the spacing runs on round corners. With
    // step 0.45 and a first edge 1.0 long, points fall at 0, 0.45 and 0.9; the next is due at
    // 1.35, which is 0.35 into the second edge.
    float carry = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float len = (b - a).magnitude();
        // A zero-length edge never enters this loop, so the division by len is not reached with
        // zero.
        for (float d = carry; d < len; d += step) out.push_back(a + (b - a) * (d / len));
        // fmod keeps the sign of its first argument: 0 - 1.0 gives -0.1 for step 0.45, and adding
        // one step makes it 0.35. An edge shorter than carry gets no point and just uses up part
        // of the distance.
        carry = std::fmod(carry - len, step);
        if (carry < 0) carry += step;
    }
    return out;
}

GameObject* Sensor(const std::string& name, Transform* parent, Vector2 at, float radius) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition({at.x, at.y, 0});
    auto* c = go->AddComponent<CircleCollider2D>();
    c->set_radius(radius);
    c->set_isTrigger(true);
    return go;
}

// The candy component is made first because the inner shape and each piece keep a pointer to it.
// The sorting orders stack pieces (1), shape (2) and stamped line (3).
GameObject* BuildCandy(Transform* parent, int index) {
    const CandyLook& look = kNeedleCandies[(size_t)index];
    const std::string id = std::string("needle_") + look.name;
    GameObject* root = GameObject::Create(std::string("Candy") + look.name, parent);
    auto* candy = root->AddComponent<Candy>();
    candy->audiosource = root->AddComponent<AudioSource>();
    candy->breakSfx = AudioClips::Get("pop_high");
    candy->congretsFx = AudioClips::Get("correct");
    GameObject* body = GameObject::Create("Visual", root->transform());
    candy->candy_transform = body->transform();
    // A mark 14 units below the candy that the inner shape and the pieces share as their outer
    // target. It hangs on the root, not on Visual, so moving or scaling Visual leaves it in place.
    GameObject* away = GameObject::Create("Outer", root->transform());
    away->transform()->set_localPosition({0, -14, 0});

    const std::vector<Vector2> outline = Outline(look.shape);
    const std::vector<Vector2> along = Resample(outline, 0.45f);

    // The inner shape and its sensors halfway to the middle.
    GameObject* shape = GameObject::Create("Shape", body->transform());
    Renderer(shape, Paint(id + "_shape", {-2.4f, -2.4f}, {2.4f, 2.4f}, [outline](Vector2 p) {
                 return Inside(outline, p) ? Sugar(p, 0.93f) : Color::clear();
             }),
             2);
    auto* inner = shape->AddComponent<CandyInner>();
    inner->_candy = candy;
    inner->outer = away->transform();
    // Every second point, pulled halfway in: 0.9 along the outline becomes 0.45 at half size, so
    // circles of radius 0.25 overlap and leave no gap along a straight edge.
    for (size_t i = 0; i < along.size(); i += 2)
        Sensor("InnerSensor" + std::to_string(i / 2), shape->transform(), along[i] * 0.5f, 0.25f)
            ->AddComponent<CandyInnerPart>();

    // The stamped line; over it the trail is green.
    GameObject* line = GameObject::Create("Outline", body->transform());
    line->set_tag("CandyEdge");
    Renderer(line, Paint(id + "_line", {-2.5f, -2.5f}, {2.5f, 2.5f}, [outline](Vector2 p) {
                 return EdgeDistance(outline, p) < 0.07f ? Color::Hex(0x8A5A1E) : Color::clear();
             }),
             3);
    auto* band = line->AddComponent<PolygonCollider2D>();
    band->set_isTrigger(true);
    band->set_pathCount((int)outline.size());
    // Moves a point along its ray from the middle by d: at distance 2, d = 0.3 scales it by 1.15
    // and d = -0.3 by 0.85. The 0.01 floor avoids dividing by zero in the middle. Outline points
    // have to lie farther than kBand from the middle, or the inward move would carry them past it.
    auto off = [](Vector2 q, float d) { return q * ((q.magnitude() + d) / std::max(0.01f, q.magnitude())); };
    for (size_t i = 0; i < outline.size(); ++i) {
        Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // One four-cornered path per edge, listed round its border so the sides don't cross.
        // Neighbouring paths share the side at their common corner, which closes the band into a
        // ring.
        band->SetPath((int)i, {off(a, -kBand), off(a, kBand), off(b, kBand), off(b, -kBand)});
    }
    candy->outline = line;

    // Outer pieces: sectors from the outline to the rim, each with the sensors of its stretch of outline.
    const int n = look.pieces;
    // The half step puts the last piece's centre straight up. With 8 pieces a step is 45 degrees,
    // so piece 0 spans 112.5 to 157.5 and piece 7 spans 67.5 to 112.5, counted past a full turn.
    const float step = 2 * kPi / (float)n, phase = kPi / 2 + step / 2;
    for (int k = 0; k < n; ++k) {
        const float a0 = phase + step * (float)k, a1 = a0 + step, mid = (a0 + a1) / 2, half = step / 2;
        GameObject* piece = GameObject::Create("Piece" + std::to_string(k), body->transform());
        // The box starts from the middle, as the piece reaches inwards to the outline, and grows
        // over nine samples of its arc on the rim.
        Vector2 lo{0, 0}, hi{0, 0};
        for (int s = 0; s <= 8; ++s) {
            float a = a0 + step * (float)s / 8;
            Vector2 p{kOuter * std::cos(a), kOuter * std::sin(a)};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        Renderer(piece, Paint(id + "_piece" + std::to_string(k), lo, hi, [outline, mid, half](Vector2 p) {
                     const float r = p.magnitude();
                     if (r > kOuter || Inside(outline, p)) return Color::clear();
                     // Angle stays within one turn while mid can exceed it, so the difference is
                     // wrapped to -pi..pi. For piece 7 of 8, mid is 450 degrees; a pixel at 80
                     // gives -370, which wraps to -10 and lies inside the sector.
                     float a = Angle(p) - mid;
                     while (a > kPi) a -= 2 * kPi;
                     while (a < -kPi) a += 2 * kPi;
                     // r * sin(...) is the pixel's distance from the nearer cut. Clearing 0.03 on
                     // each side leaves a visible gap of 0.06 between neighbouring pieces.
                     if (std::abs(a) > half || r * std::sin(half - std::abs(a)) < 0.03f) return Color::clear();
                     return Sugar(p, r > kOuter - 0.18f ? 0.86f : 1.0f);
                 }),
                 1);
        auto* cp = piece->AddComponent<CandyPiece>();
        cp->_candy = candy;
        cp->outer = away->transform();
        int sensors = 0;
        for (const Vector2& q : along) {
            float a = Angle(q) - mid;
            while (a > kPi) a -= 2 * kPi;
            while (a < -kPi) a += 2 * kPi;
            // The same wrapped test as for the pixels, so a piece gets the sensors of the stretch
            // it is drawn along. At radius 0.28 and a spacing of 0.45 the circles overlap.
            if (std::abs(a) > half) continue;
            Sensor("Sensor" + std::to_string(sensors++), piece->transform(), q, 0.28f)->AddComponent<Collide>();
        }
        // A narrow sector can fall between two sample points. Such a piece borrows the first
        // point, so none is left without a Collide.
        if (sensors == 0) Sensor("Sensor0", piece->transform(), along.front(), 0.28f)->AddComponent<Collide>();
    }
    // Counts pieces, not sensors: a piece usually has its own number of sensors, which depends on
    // the outline.
    candy->totalBreakCount = n;

    GameObject* start = GameObject::Create("StartPoint", root->transform());
    Vector2 top = along.front();
    // The highest resampled point; on a tie the first one wins. It can sit slightly below a true
    // corner, since corners are not necessarily sampled.
    for (const Vector2& q : along)
        if (q.y > top.y) top = q;
    start->transform()->set_localPosition({top.x, top.y, 0});
    candy->startPoint = start->transform();
    return root;
}

// A template's builder receives just the parent, so each index needs a function of its own.
GameObject* BuildCandy0(Transform* p) { return BuildCandy(p, 0); }
GameObject* BuildCandy1(Transform* p) { return BuildCandy(p, 1); }
GameObject* BuildCandy2(Transform* p) { return BuildCandy(p, 2); }
GameObject* BuildCandy3(Transform* p) { return BuildCandy(p, 3); }
const Template kNeedleCandyTemplates[] = {{"NeedleCandyCircle", BuildCandy0},
                                          {"NeedleCandyTriangle", BuildCandy1},
                                          {"NeedleCandyStar", BuildCandy2},
                                          {"NeedleCandyHeart", BuildCandy3}};

// Pooled dots start inactive. Order 25 draws them over the candy's 1 to 3 and under the needle's
// 30 and 31. The tag P_2 means a green dot here, while CircleTouch in the break game treats P_2 as
// the shape that must not be touched.
GameObject* BuildDot(Transform* parent, const char* tag, Color c) {
    GameObject* go = GameObject::Create(std::string("Dot") + tag, parent);
    go->set_tag(tag);
    Renderer(go, Shape(SpriteShape::Circle, {0.2f, 0.2f}, c), 25);
    go->SetActive(false);
    return go;
}
GameObject* BuildGreenDot(Transform* p) { return BuildDot(p, "P_2", Color::Hex(0x43A047)); }
GameObject* BuildRedDot(Transform* p) { return BuildDot(p, "P_3", Color::Hex(0xE53935)); }
const Template kGreenDot{"NeedleDotGreen", BuildGreenDot};
const Template kRedDot{"NeedleDotRed", BuildRedDot};

GameObject* BuildNeedleGame(Transform* parent) {
    GameObject* root = GameObject::Create("SquidGameController", parent);
    GameObject* bg = nullptr;
    GameObject* camGo = MakeCameraAndBackdrop(root->transform(), &bg);

    auto* dotsPool = root->AddComponent<ObjectsPooling>();
    // The pool's name for an entry matches the tag of its dots; change both together.
    dotsPool->_pool.push_back(::pool{&kGreenDot, 30, "P_2"});
    dotsPool->_pool.push_back(::pool{&kRedDot, 20, "P_3"});

    auto* game = root->AddComponent<SquidGameController>();
    game->bg = bg;
    game->_cameraShake = camGo->AddComponent<CamerShake1>();
    // Radius 5.1 against the plate's 4.5, which leaves a border of 0.6 round the candy.
    GameObject* tray = Part("Tray", root->transform(), kRest + Vector3{0, -0.6f, 0},
                            Shape(SpriteShape::Circle, {10.2f, 10.2f}, Color::Hex(0x004D40)), -2);
    tray->transform()->set_localPosition(kRest);
    auto* trayCol = tray->AddComponent<BoxCollider2D>();
    trayCol->set_size({12.3f, 14.0f});
    trayCol->set_isTrigger(true);

    MakeSpawnPoints(game, root->transform(), kRest);
    // The controller keeps addresses, which stay valid because the array is static.
    for (const Template& t : kNeedleCandyTemplates) game->Candies.push_back(&t);

    GameObject* fx = GameObject::Create("EndFx", root->transform());
    fx->transform()->set_position(kRest);
    // Played by showing it: the object waits hidden until the end.
    AddBurst(fx, {.color = Color::Hex(0xFFEB3B),
                  .count = 40,
                  .speed = 6.0f,
                  .size = 0.35f,
                  .lifetime = 1.2f,
                  .radius = 1.0f,
                  .duration = 0.2f,
                  .order = 40,
                  .playOnAwake = true,
                  .shrink = false});
    fx->SetActive(false);
    game->endFx = fx;

    // The needle: its origin is the point; the shaft and handle lean away from it.
    GameObject* needle = GameObject::Create("Needle", root->transform());
    GameObject* art = GameObject::Create("Art", needle->transform());
    art->transform()->set_localEulerAngles({0, 0, -18});
    // 3.2 long and centred at 1.6, so its lower end meets the origin that the art tilts around.
    // The handle spans 2.8 to 4.2 and covers the shaft's upper end.
    Part("Shaft", art->transform(), {0, 1.6f, 0}, Shape(SpriteShape::Rect, {0.14f, 3.2f}, Color::Hex(0xCFD8DC)), 30);
    Part("Point", art->transform(), {0, 0.05f, 0}, Shape(SpriteShape::Triangle, {0.14f, 0.3f}, Color::Hex(0xCFD8DC)), 30,
         180);
    Part("Handle", art->transform(), {0, 3.5f, 0}, Shape(SpriteShape::Capsule, {0.5f, 1.4f}, Color::Hex(0xE53935)), 31);
    // A sibling of the tilted art, so the collider stays exactly on the needle's origin.
    GameObject* tip = GameObject::Create("Tip", needle->transform());
    tip->set_tag("Needle");
    // Kinematic, so scripts place the tip and gravity doesn't pull it away.
    tip->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    auto* tipCol = tip->AddComponent<CircleCollider2D>();
    // Small beside the sensors: with a piece sensor of radius 0.28, contact begins when the
    // centres are 0.38 apart.
    tipCol->set_radius(0.1f);
    tipCol->set_isTrigger(true);
    auto* drag = needle->AddComponent<NeedleDrag>();
    drag->_needle = needle->transform();
    drag->_drawTheCircle = tip->AddComponent<DrawTheCircle>();
    drag->dotSpacing = 0.15f;
    drag->bolt_fx = needle->AddComponent<AudioSource>();
    drag->bolt_fx->set_clip(AudioClips::Get("loop_shaker"));
    drag->bolt_fx->set_loop(true);
    game->needle_transform = needle->transform();

    MakeCandyScreen(game, root->transform(), "NeedleCanvas",
                    "Trace the shape's line with the needle.\nStay on the line!", kNeedleCandies);
    return root;
}

}  // namespace

// Passes the function itself; nothing is built until the registry's user asks for this key.
void register_needle_templates(Registry& r) { r.Add("gameLevels/SquidGameController", BuildNeedleGame); }

}  // namespace squid_candy
