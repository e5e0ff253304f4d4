// The squid candy break template "SquidDestructionGameController": four sugar candies (circle, triangle,
// star, heart) painted from their outlines, each ring cut into pieces, the needle and the candy row.
#include <cmath>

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
#include "shell/common/pools.h"

using namespace engine;

namespace squid_candy {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPpu = 88;       // the camera's pixels per unit on a 1920-point screen
constexpr float kInner = 2.55f;  // radius of the whole middle disk around the shape
constexpr float kOuter = 4.5f;   // radius of the plate
const Vector3 kRest{0, 1.6f, 0};

enum class ShapeKind { Circle, Triangle, Star, Heart };
struct CandyLook {
    const char* name;
    ShapeKind shape;
    int pieces;
    const char* emoji;  // the face of its button
};
constexpr CandyLook kCandies[] = {
    {"Circle", ShapeKind::Circle, 8, "⚪"},
    {"Triangle", ShapeKind::Triangle, 10, "🔺"},
    {"Star", ShapeKind::Star, 12, "⭐"},
    {"Heart", ShapeKind::Heart, 14, "❤️"},
};

std::vector<Vector2> Outline(ShapeKind k) {
    std::vector<Vector2> pts;
    switch (k) {
        case ShapeKind::Circle:
            for (int i = 0; i < 32; ++i) {
                float a = 2 * kPi * (float)i / 32;
                pts.push_back({1.6f * std::cos(a), 1.6f * std::sin(a)});
            }
            break;
        case ShapeKind::Triangle:
            for (int i = 0; i < 3; ++i) {
                float a = kPi / 2 + 2 * kPi * (float)i / 3;
                pts.push_back({2.2f * std::cos(a), 2.2f * std::sin(a) - 0.2f});
            }
            break;
        case ShapeKind::Star:
            for (int i = 0; i < 10; ++i) {
                float a = kPi / 2 + kPi * (float)i / 5, r = i % 2 ? 0.95f : 2.2f;
                pts.push_back({r * std::cos(a), r * std::sin(a)});
            }
            break;
        case ShapeKind::Heart:
            for (int i = 0; i < 40; ++i) {
                float t = 2 * kPi * (float)i / 40, s = std::sin(t);
                float x = 16 * s * s * s;
                float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                pts.push_back({x * 0.125f, y * 0.125f + 0.35f});
            }
            break;
    }
    return pts;
}

bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float EdgeDistance(const std::vector<Vector2>& poly, Vector2 p) {
    float best = 1e9f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 a = poly[j], ab = poly[i] - poly[j];
        float t = std::clamp(Vector2::Dot(p - a, ab) / std::max(1e-6f, Vector2::Dot(ab, ab)), 0.f, 1.f);
        best = std::min(best, (p - (a + ab * t)).magnitude());
    }
    return best;
}

// Sugar with a fine grain, a little darker towards the rim.
Color Sugar(Vector2 p, float shade) {
    uint32_t h = ((uint32_t)(int)(p.x * 97.f) * 73856093u) ^ ((uint32_t)(int)(p.y * 89.f) * 19349663u);
    float grain = (float)(h % 1000) / 1000.f * 0.06f - 0.03f;
    float r = p.magnitude() / kOuter;
    float k = shade + grain - 0.1f * r * r;
    Color base = Color::Hex(0xEDAE49);
    return {std::clamp(base.r * k, 0.f, 1.f), std::clamp(base.g * k, 0.f, 1.f), std::clamp(base.b * k, 0.f, 1.f), 1};
}

// A sprite over the plate's frame: the pixels where colour returns something opaque, inside the box.
SpritePtr Paint(const std::string& name, Vector2 lo, Vector2 hi, std::function<Color(Vector2)> colour) {
    const int w = std::max(1, (int)std::ceil((hi.x - lo.x) * kPpu)), h = std::max(1, (int)std::ceil((hi.y - lo.y) * kPpu));
    const Vector2 pivot{-lo.x / (hi.x - lo.x), -lo.y / (hi.y - lo.y)};
    return Sprite::Lazy(name, w, h, kPpu, pivot, [lo, colour, w, h](Texture& t) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.SetPixel(x, y, colour({lo.x + ((float)x + 0.5f) / kPpu, lo.y + ((float)y + 0.5f) / kPpu}));
    });
}

float Angle(Vector2 p) {
    float a = std::atan2(p.y, p.x);
    return a < 0 ? a + 2 * kPi : a;
}

SpriteRenderer* Renderer(GameObject* go, const SpritePtr& s, int order) {
    auto* sr = go->AddComponent<SpriteRenderer>(s);
    sr->sortingOrder = order;
    return sr;
}

GameObject* BuildCandy(Transform* parent, int index) {
    const CandyLook& look = kCandies[index];
    const std::string id = std::string("squid_") + look.name;
    GameObject* root = GameObject::Create(std::string("Candy") + look.name, parent);
    auto* current = root->AddComponent<CurrentCandy>();
    GameObject* body = GameObject::Create("Visual", root->transform());
    current->candy_transform = body->transform();

    const std::vector<Vector2> outline = Outline(look.shape);
    GameObject* plate = GameObject::Create("Plate", body->transform());
    Renderer(plate, Paint(id + "_plate", {-kInner, -kInner}, {kInner, kInner}, [](Vector2 p) {
                 return p.magnitude() <= kInner - 0.03f ? Sugar(p, 1.0f) : Color::clear();
             }),
             1);

    // The stamped shape: a deeper colour with the pressed line round it.
    GameObject* shape = GameObject::Create("Shape", body->transform());
    shape->set_tag("P_2");
    Renderer(shape, Paint(id + "_shape", {-2.4f, -2.4f}, {2.4f, 2.4f}, [outline](Vector2 p) {
                 if (!Inside(outline, p)) return Color::clear();
                 return EdgeDistance(outline, p) < 0.09f ? Color::Hex(0x8A5A1E) : Sugar(p, 0.9f);
             }),
             2);
    auto* shapeCol = shape->AddComponent<PolygonCollider2D>();
    shapeCol->set_isTrigger(true);
    // A fan of triangles from the middle: each path convex, the whole shape covered.
    shapeCol->set_pathCount((int)outline.size());
    for (size_t i = 0; i < outline.size(); ++i)
        shapeCol->SetPath((int)i, {{0, 0}, outline[i], outline[(i + 1) % outline.size()]});

    const int n = look.pieces;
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
                     float a = Angle(p) - mid;
                     while (a > kPi) a -= 2 * kPi;
                     while (a < -kPi) a += 2 * kPi;
                     const float half = (a1 - a0) / 2;
                     // A thin crack on each side of the piece.
                     if (std::abs(a) > half || r * std::sin(half - std::abs(a)) < 0.035f) return Color::clear();
                     return Sugar(p, r > kOuter - 0.18f ? 0.86f : 1.0f);
                 }),
                 1);
        auto* col = piece->AddComponent<PolygonCollider2D>();
        col->set_isTrigger(true);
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
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = MinMax{0.5f};
    ps->main.startSpeed = MinMax{2.5f};
    ps->main.startSize = MinMax{0.22f};
    ps->main.startColor = MinMaxColor{Color::Hex(0xD99536)};
    ps->main.gravityModifier = 1.5f;
    ps->emission.rateOverTime = MinMax{0};
    ps->emission.SetBursts({ParticleBurst{.time = 0, .count = 14}});
    ps->shape.radius = 0.2f;
    ps->sortingOrder = 20;
    go->AddComponent<CandyCrumbs>()->burst = ps;
    go->SetActive(false);
    return go;
}
const Template kCrumbs{"SquidCrumbs", BuildCrumbs};

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(), float radius = 0.2f) {
    SpriteDef d;
    d.name = "squid_shape";
    d.shape = shape;
    d.size = size;
    d.color = c;
    d.color2 = c2;
    d.radius = radius;
    return Sprites::Make(d);
}

GameObject* Part(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order, float angle = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    if (angle != 0) go->transform()->set_localEulerAngles({0, 0, angle});
    Renderer(go, s, order);
    return go;
}

// The needle: a steel shaft with its point at the object's origin and a red handle, held by a grab area
// that follows the finger.
NeedleDrag2* BuildNeedle(Transform* parent, Vector3 rest, Vector3 offset) {
    GameObject* holder = GameObject::Create("NeedleHolder", parent);
    holder->transform()->set_position(rest);
    auto* grab = holder->AddComponent<CircleCollider2D>();
    grab->set_radius(1.3f);
    grab->set_isTrigger(true);

    GameObject* needle = GameObject::Create("Needle", holder->transform());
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
    GameObject* camGo = GameObject::Create("Main Camera", root->transform());
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 10.95f;
    cam->backgroundColor = Color::Hex(0x00897B);

    auto* crumbs = root->AddComponent<ObjectsPooling>();
    crumbs->_pool.push_back(::pool{&kCrumbs, 4, "P_6"});

    auto* game = root->AddComponent<SquidDestructionGameController>();
    GameObject* bg = Part("Backdrop", root->transform(), {0, 0, 0},
                          Shape(SpriteShape::Gradient, {10.7f, 19}, Color::Hex(0x00695C), Color::Hex(0x26A69A)), -10);
    game->bg = bg;
    // The tray under the candy; a drag over it moves the needle.
    GameObject* tray = Part("Tray", root->transform(), kRest,
                            Shape(SpriteShape::Circle, {10.2f, 10.2f}, Color::Hex(0x004D40)), -2);
    auto* trayCol = tray->AddComponent<BoxCollider2D>();
    trayCol->set_size({12.3f, 14.0f});
    trayCol->set_isTrigger(true);
    tray->transform()->set_localPosition(kRest + Vector3{0, -0.6f, 0});

    GameObject* spawn = GameObject::Create("SpawnPoint", root->transform());
    spawn->transform()->set_position(kRest + Vector3{0, 14, 0});
    GameObject* mid = GameObject::Create("MidPoint", root->transform());
    mid->transform()->set_position(kRest);
    game->SpawnPOint = spawn->transform();
    game->spanwMidPOint = mid->transform();
    for (const Template& t : kCandyTemplates) game->Candies.push_back(&t);

    game->camerashake = camGo->AddComponent<CamerShake1>();
    game->audiosource = root->AddComponent<AudioSource>();
    game->breakSfx = AudioClips::Get("pop_high");
    game->completeSfx = AudioClips::Get("correct");
    game->wrongSfx = AudioClips::Get("wrong");

    game->needle = BuildNeedle(root->transform(), {3.9f, -5.0f, 0}, {0, 1.5f, 0});

    Canvas* canvas = kit::MakeCanvas("SquidCanvas", 5, root->transform());
    game->canvas = canvas;
    kit::MakeText("Hint", canvas->transform(), {.pos = {0, -230}, .size = {1000, 130}, .anchor = kit::Anchor::Top()},
                  "Break off the candy round the shape.\nDon't touch the shape!", 44, Color::white());
    const float w = 210, gap = 30;
    const float x0 = -(w + gap) * (float)(std::size(kCandies) - 1) / 2;
    for (int i = 0; i < (int)std::size(kCandies); ++i) {
        const float x = x0 + (w + gap) * (float)i;
        Button* b = kit::MakeButton(std::string("Candy") + std::to_string(i), canvas->transform(),
                                    {.pos = {x, 190}, .size = {w, w}, .anchor = kit::Anchor::Bottom()}, "",
                                    [game, i] { game->SelectTheCandy(i); }, Color::Hex(0xFFE0B2));
        Image* face = kit::MakeImage("Face", b->transform(), {.pos = {0, 0}, .size = {130, 130}},
                                     Sprites::Emoji(kCandies[i].emoji, 1.3f), Color::white());
        face->set_raycastTarget(false);
        Image* mark = kit::MakeImage("Outline", b->transform(), {.pos = {0, 0}, .size = {w + 24, w + 24}},
                                     Shape(SpriteShape::Ring, {2.34f, 2.34f}, Color::Hex(0xFFEB3B)), Color::white());
        mark->set_raycastTarget(false);
        Image* lock = kit::MakeImage("Lock", b->transform(),
                                     {.pos = {-6, -6}, .size = {110, 64}, .anchor = kit::Anchor::TopRight(), .pivot = {1, 1}},
                                     Shape(SpriteShape::RoundedRect, {1.1f, 0.64f}, Color::Hex(0x263238), Color::white(), 0.4f),
                                     Color::white());
        lock->set_raycastTarget(false);
        kit::MakeText("LockText", lock->transform(), kit::Full(), "▶ AD", 32, Color::white());
        game->selection.push_back(b->gameObject());
        game->outlines.push_back(mark->gameObject());
        game->locks.push_back(lock->gameObject());
    }
    return root;
}

}  // namespace

void register_templates(Registry& r) { r.Add("gameLevels/SquidDestructionGameController", BuildBreak); }

}  // namespace squid_candy
