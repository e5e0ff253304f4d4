// Template "Level48GameController": three dot grids (3 x 3, 4 x 4, 5 x 5) with crosses to go round, each with a
// start dot and a flagged end dot that one stroke through every other dot joins.
#include "levels/level48/level48.h"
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

// Builds the level's objects from a small table: a root with the countdown, the controller and the
// sound source, and under it one inactive grid for each layout. Cells are column and row, counted
// from the top left, and the crosses, start and end are named in the same terms. BuildGrid gives
// each cell a dot with its own collider and hands the dots, the stroke's line and the two end dots
// to the grid component. The sprites are made once and shared by the three grids.
struct Layout {
    int cols, rows;
    std::vector<Level48Dot::Cell> crosses;
    Level48Dot::Cell start, end;
};
// Each has a stroke through every dot from its start to its end.
const Layout kLayouts[3] = {
    {3, 3, {{1, 1}}, {0, 0}, {0, 1}},
    {4, 4, {{1, 0}, {1, 1}}, {0, 0}, {0, 3}},
    {5, 5, {{1, 0}, {1, 1}, {1, 3}}, {0, 0}, {0, 3}},
};

struct DotSprites {
    SpritePtr dot, cross, selected, start;
};

// The selected and start circles are larger than the plain dot, 1.15 and 1.25 against 1, so a
// dot's state shows in its size as well as its colour.
DotSprites MakeDotSprites() {
    auto circle = [](const char* name, uint32_t rgb, float size) {
        SpriteDef d{.name = name, .shape = SpriteShape::Circle, .color = Color::Hex(rgb), .size = {size, size}};
        return Sprites::Make(d);
    };
    SpriteDef cross{.name = "level48_cross", .shape = SpriteShape::Cross, .color = Color::Hex(0xE53935), .size = {1.0f, 1.0f},
                    .thickness = 0.25f, .angle = 45};
    return {circle("level48_dot", 0x90A4AE, 1.0f), Sprites::Make(cross), circle("level48_selected", 0x43A047, 1.15f),
            circle("level48_start", 0x1E88E5, 1.25f)};
}

bool Same(Level48Dot::Cell a, Level48Dot::Cell b) { return a.x == b.x && a.y == b.y; }

GameObject* BuildGrid(Level48GameController* level, Transform* root, int index, const DotSprites& s, AudioSource* src) {
    const Layout& lay = kLayouts[index];
    GameObject* go = Make("Grid" + std::to_string(index + 1), root, {});
    auto* grid = go->AddComponent<Level48Grid>();
    grid->GrayColor = Color(0.55f, 0.55f, 0.55f, 1);
    grid->source1 = src;
    grid->connect = AudioClips::Get("pop_high");
    auto* line = Make("Stroke", go->transform(), {0, 0, 0.2f})->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.35f;
    line->set_startColor(Color::Hex(0x66BB6A));
    line->set_endColor(Color::Hex(0x66BB6A));
    line->numCapVertices = line->numCornerVertices = 4;
    // Above the background but under the dots at order 2 and the flag at 3, so the stroke seems to
    // pass behind them.
    line->sortingOrder = 1;
    grid->lineRenderer = line;
    // The wider grids sit closer: five columns at 2.1 span 8.4 units. Colliders are 1.7 across, so
    // the step must stay above that or neighbours would overlap.
    float step = lay.cols <= 3 ? 2.6f : 2.1f;
    for (int y = 0; y < lay.rows; ++y) {
        for (int x = 0; x < lay.cols; ++x) {
            // Centres the grid on x = 0 and counts rows downwards. With four columns and rows, x
            // runs from -3.15 to 3.15, and row 0 lies at -0.2 + 3.15 = 2.95.
            Vector3 at{(float(x) - float(lay.cols - 1) / 2) * step, -0.2f + (float(lay.rows - 1) / 2 - float(y)) * step, 0};
            GameObject* d = Make("Dot" + std::to_string(x) + "_" + std::to_string(y), go->transform(), at);
            AddSprite(d, s.dot, 2);
            d->AddComponent<CircleCollider2D>()->set_radius(0.85f);
            auto* dot = d->AddComponent<Level48Dot>();
            dot->position = {x, y};
            dot->dot = s.dot;
            dot->cross = s.cross;
            dot->selected = s.selected;
            dot->start = s.start;
            // The or keeps an earlier match when a later cross in the list differs.
            for (auto c : lay.crosses) dot->isCross = dot->isCross || Same(c, {x, y});
            if (Same(lay.start, {x, y})) {
                dot->isStart = true;
                grid->start = dot;
            }
            if (Same(lay.end, {x, y})) {
                dot->isStart = true;
                grid->end = dot;
                AddSprite(Make("Flag", d->transform(), {0.35f, 0.45f, -0.01f}), Sprites::Emoji("🏁", 0.9f), 3);
            }
            // Stored row by row, so a cell's index is y * cols + x. Crosses are in the list too:
            // the first grid holds 9 entries though its stroke takes 8.
            grid->dots.push_back(dot);
        }
    }
    go->SetActive(false);
    return go;
}

GameObject* BuildLevel48(Transform* parent) {
    GameObject* root = GameObject::Create("Level48GameController", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level48GameController>();
    auto* src = root->AddComponent<AudioSource>();
    DotSprites s = MakeDotSprites();
    // The place in lvls is the stage number, so the order of the layouts is the order of play. The
    // count here must match the table's size.
    for (int i = 0; i < 3; ++i) level->lvls.push_back(BuildGrid(level, root->transform(), i, s, src));
    MakeOverlay(nullptr, root, "From the blue dot to the flag through every dot", 700);
    return root;
}

}  // namespace

// The level is looked up by this name, so a change here has to be made wherever it is asked for.
MG_STARTUP void RegisterLevel48(Registry& r) { r.Add("gameLevels/Level48GameController", BuildLevel48); }

}  // namespace levels
