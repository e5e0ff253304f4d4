// Template "Level5Manager": three figures to draw in lines between their points: a star, a house and a bow tie.
#include <cmath>

#include "levels/level5/level5.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Makes the three figures from plain data. A Figure lists points and joins them by index, and
// BuildFigure turns that into point objects, faint guides, hidden coloured lines and the segment
// records the manager searches. Each figure adds one entry to lvls and one to _lineGroup, which
// keeps the two lists in step, and the order of the calls in BuildLevel5 is the order of the
// stages. The root also carries the countdown, the sound source and the band that follows the
// finger.
struct Figure {
    std::vector<Vector2> points;
    std::vector<std::pair<int, int>> segments;
    uint32_t colour;
};

// Five points on a circle of radius 4.6 around (0, 0.4), anticlockwise from the top: k = 0 is at
// 90 degrees, so (0, 5).
Figure Star() {
    Figure f{{}, {}, 0xFFB300};
    for (int k = 0; k < 5; ++k) {
        float a = (90 + 72 * float(k)) * 3.14159265f / 180;
        f.points.push_back({4.6f * std::cos(a), 0.4f + 4.6f * std::sin(a)});
    }
    // Joining each point to the next but one gives 0-2, 1-3, 2-4, 3-0 and 4-1, a single closed
    // path.
    for (int k = 0; k < 5; ++k) f.segments.push_back({k, (k + 2) % 5});
    return f;
}
// The two bottom corners, points 0 and 1, have three lines each and the others an even number, so
// a single stroke must start at one of them and end at the other.
Figure House() {
    return {{{-3.2f, -3.6f}, {3.2f, -3.6f}, {3.2f, 2.0f}, {-3.2f, 2.0f}, {0, 5.6f}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}, {3, 4}, {2, 4}},
            0xE53935};
}
// The middle point has four lines and the outer ones two, so one stroke can start at any point and
// come back to it.
Figure BowTie() {
    return {{{-4.4f, 3.6f}, {-4.4f, -3.2f}, {0, 0.2f}, {4.4f, 3.6f}, {4.4f, -3.2f}},
            {{0, 1}, {0, 2}, {1, 2}, {3, 4}, {3, 2}, {4, 2}},
            0x8E24AA};
}

// A stripe from a to b.
GameObject* Stripe(const std::string& name, Transform* parent, Vector2 a, Vector2 b, float width, Color c, int order,
                   float z) {
    Vector2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    GameObject* go = Make(name, parent, {(a.x + b.x) / 2, (a.y + b.y) / 2, z});
    // The factor turns radians into degrees; atan2 also copes with upright stripes, where d.x is
    // 0.
    go->transform()->set_localEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f});
    // The extra width puts the middle of each round cap on its end point: 7.68 long and 0.45 wide
    // makes 8.13, or 0.225 past each end.
    SpriteDef s{.name = name, .shape = SpriteShape::Capsule, .color = c, .size = {len + width, width}};
    AddSprite(go, Sprites::Make(s), order);
    return go;
}

void BuildFigure(Level5Manager* level, Transform* root, int index, Figure f) {
    // Scaled before anything is placed, so points and stripes agree. The star's top moves from 5
    // to 6. The figure is passed by value, so the caller's data keeps its size.
    for (auto& p : f.points) p = p * 1.2f;
    GameObject* lvl = Make("Figure" + std::to_string(index + 1), root, {});
    std::vector<Level5Point*> pts;
    SpriteDef dot{.name = "level5_point", .shape = SpriteShape::Circle, .color = Color::Hex(0x37474F), .size = {1.1f, 1.1f}};
    SpriteDef glow{.name = "level5_glow", .shape = SpriteShape::Circle, .color = Color::Hex(f.colour), .size = {1.6f, 1.6f}};
    for (size_t i = 0; i < f.points.size(); ++i) {
        Vector2 p = f.points[i];
        GameObject* go = Make("Point" + std::to_string(i + 1), lvl->transform(), {p.x, p.y, 0});
        AddSprite(go, Sprites::Make(dot), 4);
        go->AddComponent<CircleCollider2D>()->set_radius(0.55f);
        GameObject* part = Make("Part", go->transform(), {0, 0, 0.01f});
        // Wider than the dot, 1.6 against 1.1, and one order below it, so it shows as a ring once
        // ActivePart turns it on.
        AddSprite(part, Sprites::Make(glow), 3);
        part->SetActive(false);
        auto* pt = go->AddComponent<Level5Point>();
        pt->part = part;
        pts.push_back(pt);
    }
    LineGroup group;
    for (size_t s = 0; s < f.segments.size(); ++s) {
        auto [a, b] = f.segments[s];
        std::string n = std::to_string(s + 1);
        // The guide stays visible at order 0, and the finished line covers it at order 1; the band
        // at 2 and the points at 3 and 4 lie above.
        Stripe("Guide" + n, lvl->transform(), f.points[(size_t)a], f.points[(size_t)b], 0.18f, Color(0.2f, 0.25f, 0.3f, 0.25f), 0, 0.5f);
        GameObject* line = Stripe("Line" + n, lvl->transform(), f.points[(size_t)a], f.points[(size_t)b], 0.45f,
                                  Color::Hex(f.colour), 1, 0.4f);
        line->SetActive(false);
        group.linePoints.push_back({{pts[(size_t)a], pts[(size_t)b]}, line, false});
        // The manager looks only at the targets of the point the drag left, so both ends need the
        // link or the line could be drawn one way only.
        pts[(size_t)a]->targets.push_back(pts[(size_t)b]);
        pts[(size_t)b]->targets.push_back(pts[(size_t)a]);
    }
    // OnLevelStart turns on the figure of the current stage.
    lvl->SetActive(false);
    level->lvls.push_back(lvl);
    level->_lineGroup.push_back(std::move(group));
}

GameObject* BuildLevel5(Transform* parent) {
    GameObject* root = GameObject::Create("Level5Manager", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level5Manager>();
    level->source = root->AddComponent<AudioSource>();
    level->connect = AudioClips::Get("pop_high");
    auto* band = Make("Band", root->transform(), {0, 0, 0.3f})->AddComponent<LineRenderer>();
    band->startWidth = band->endWidth = 0.3f;
    band->set_startColor(Color::Hex(0x607D8B));
    band->set_endColor(Color::Hex(0x607D8B));
    band->numCapVertices = 4;
    band->sortingOrder = 2;
    level->drawLine = band;
    BuildFigure(level, root->transform(), 0, Star());
    BuildFigure(level, root->transform(), 1, House());
    BuildFigure(level, root->transform(), 2, BowTie());
    MakeOverlay(nullptr, root, "Draw every line, point to point", 700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel5(Registry& r) { r.Add("gameLevels/Level5Manager", BuildLevel5); }

}  // namespace levels
