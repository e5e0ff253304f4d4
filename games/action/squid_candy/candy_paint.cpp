// The shared drawing of the squid candy templates: shapes, painted sugar, parts, the camera and the candy row.
#include "games/action/squid_candy/candy_paint.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
#include "shell/sprite_parts.h"

using namespace engine;

namespace squid_candy {

// Holds the drawing and layout helpers that the candy templates share. Outline gives a shape as
// points around the plate's centre, and Inside and EdgeDistance test one position against such a
// list, joining its last point to its first. Paint turns a function from position to colour into a
// sprite, with Sugar and Angle as building blocks for such functions. The remaining helpers put
// sprites, the camera and the UI under a given parent, and no state is kept between calls.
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
                // The raw curve reaches 16 in x, so the half width becomes 2. Its y is 5 at the
                // notch (t = 0) and -17 at the bottom (t = pi), which become 0.975 and -1.775.
                pts.push_back({x * 0.125f, y * 0.125f + 0.35f});
            }
            break;
    }
    return pts;
}

// Even-odd test: counts the edges crossed by a ray from p towards +x, and an odd count means
// inside. j trails i and starts at the last point, which closes the outline. An empty list gives
// false.
bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        // The first half holds only when the edge's ends lie on different sides of p's height, so
        // level edges are skipped and b.y - a.y is not zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float EdgeDistance(const std::vector<Vector2>& poly, Vector2 p) {
    float best = 1e9f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 a = poly[j], ab = poly[i] - poly[j];
        // Where p falls along the edge, held to its ends. For the edge (0, 0) to (2, 0) and p =
        // (3, 1), t is 6 / 4, clamped to 1, so the distance is measured to (2, 0). The floor on
        // the divisor covers two equal neighbouring points.
        float t = std::clamp(Vector2::Dot(p - a, ab) / std::max(1e-6f, Vector2::Dot(ab, ab)), 0.f, 1.f);
        best = std::min(best, (p - (a + ab * t)).magnitude());
    }
    return best;
}

// Sugar with a fine grain, a little darker towards the rim.
Color Sugar(Vector2 p, float shade) {
    // A hash of the position, so the same point gets the same grain every time. The cast goes
    // through int because p can be negative, and a negative float has no defined conversion to
    // unsigned.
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
    // Puts (0, 0) of the painting frame on the object's origin, so pieces of different sizes line
    // up without offsets. It may lie outside 0 to 1: a box from 1 to 3 gives -0.5. hi must exceed
    // lo on both axes.
    const Vector2 pivot{-lo.x / (hi.x - lo.x), -lo.y / (hi.y - lo.y)};
    return Sprite::Lazy(name, w, h, kPpu, pivot, [lo, colour, w, h](Texture& t) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.SetPixel(x, y, colour({lo.x + ((float)x + 0.5f) / kPpu, lo.y + ((float)y + 0.5f) / kPpu}));
    });
}

// atan2 is negative below the x axis, so a full turn is added there: (0, -1) goes from -pi/2 to 3
// pi/2.
float Angle(Vector2 p) {
    float a = std::atan2(p.y, p.x);
    return a < 0 ? a + 2 * kPi : a;
}

SpriteRenderer* Renderer(GameObject* go, const SpritePtr& s, int order) { return AddSprite(go, s, order); }

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2, float radius) {
    return ShapeSprite("squid_shape", shape, size, c, {.color2 = c2, .radius = radius});
}

GameObject* Part(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order, float angle) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    if (angle != 0) go->transform()->set_localEulerAngles({0, 0, angle});
    Renderer(go, s, order);
    return go;
}

GameObject* MakeCameraAndBackdrop(Transform* root, GameObject** backdrop) {
    GameObject* camGo = GameObject::Create("Main Camera", root);
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 10.95f;
    cam->backgroundColor = Color::Hex(0x00897B);
    *backdrop = Part("Backdrop", root, {0, 0, 0},
                     Shape(SpriteShape::Gradient, {10.7f, 19}, Color::Hex(0x00695C), Color::Hex(0x26A69A)), -10);
    return camGo;
}

Canvas* MakeHintCanvas(const std::string& name, Transform* root, const std::string& hint) {
    Canvas* canvas = kit::MakeCanvas(name, 5, root);
    kit::MakeText("Hint", canvas->transform(),
                  {.pos = {0, -230}, .size = {1000, 130}, .anchor = kit::Anchor::Top()}, hint, 44,
                  Color::white());
    return canvas;
}

CandyRow BuildCandyRow(Canvas* canvas, const std::vector<CandyLook>& looks, std::function<void(int)> tap) {
    CandyRow row;
    const float w = 210, gap = 30;
    // Centres the row: four looks give -240 * 3 / 2 = -360, so the buttons sit at -360, -120, 120
    // and 360.
    const float x0 = -(w + gap) * (float)(looks.size() - 1) / 2;
    for (int i = 0; i < (int)looks.size(); ++i) {
        const float x = x0 + (w + gap) * (float)i;
        Button* b = kit::MakeButton(std::string("Candy") + std::to_string(i), canvas->transform(),
                                    {.pos = {x, 190}, .size = {w, w}, .anchor = kit::Anchor::Bottom()}, "",
                                    [tap, i] { tap(i); }, Color::Hex(0xFFE0B2));
        Image* face = kit::MakeImage("Face", b->transform(), {.pos = {0, 0}, .size = {130, 130}},
                                     Sprites::Emoji(looks[(size_t)i].emoji, 1.3f), Color::white());
        // The picture lies over the button and would otherwise catch the tap meant for it.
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
        // The three lists share the index passed to tap. Marks and locks are all left as created,
        // so the caller chooses which ones show.
        row.buttons.push_back(b->gameObject());
        row.marks.push_back(mark->gameObject());
        row.locks.push_back(lock->gameObject());
    }
    return row;
}

}  // namespace squid_candy
