// Frame cost of a screen of 200 widgets (images, fills, texts and buttons) with the null back end.
#include <benchmark/benchmark.h>

#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

// Makes 50 cells of four widgets each, which gives the 200 in the benchmark names; the grid object
// itself is not in that count.
void BuildScreen(Transform* root) {
    auto* grid = CreateWidget("grid", root, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {200, 90};
    g->spacing = {10, 10};
    for (int i = 0; i < 50; ++i) {
        // Four widgets per cell: a button face, its label, a fill bar and an icon.
        GameObject* cell = CreateWidget("cell" + std::to_string(i), grid->transform());
        auto* face = cell->AddComponent<Image>();
        face->set_color(Color::Hex(0x3BA55C));
        cell->AddComponent<Button>()->onClick.AddListener([] {});
        auto* label = CreateWidget("label", cell->transform(), {.sizeDelta = {180, 40}})->AddComponent<Text>();
        label->set_text("Level " + std::to_string(i));
        label->set_fontSize(30);
        label->set_alignment(TextAnchor::MiddleCenter);
        auto* bar = CreateWidget("bar", cell->transform(),
                                 {.sizeDelta = {180, 10}, .anchoredPosition = {0, -35}})->AddComponent<Image>();
        bar->set_type(Image::Type::Filled);
        bar->set_fillMethod(Image::FillMethod::Radial360);
        // Fills run through 0, 0.1 and so on up to 0.9 and repeat every ten cells: cell 17 gets
        // 0.7, while cells 0, 10, 20, 30 and 40 are empty.
        bar->set_fillAmount((i % 10) / 10.f);
        CreateWidget("icon", cell->transform(), {.sizeDelta = {30, 30}, .anchoredPosition = {80, 30}})
            ->AddComponent<Image>();
    }
}

void BM_Frame200Widgets(benchmark::State& state) {
    Context ctx;
    ctx.MakeCurrent();
    ctx.GetSystem<InputSystem>();
    ctx.GetSystem<RenderSystem>().drawScene = false;
    ctx.GetSystem<RenderSystem>().paintWithNullBackend = true;
    Canvas* canvas = CreateCanvas({});
    BuildScreen(canvas->transform());
    // The first frame runs outside the timed loop, so first-time layout and setup do not count
    // towards the steady frame cost.
    ctx.Frame(1.f / 60);
    for (auto _ : state) ctx.Frame(1.f / 60);
    state.counters["widgets"] = 200;
}
BENCHMARK(BM_Frame200Widgets)->Unit(benchmark::kMicrosecond);

void BM_Frame200WidgetsWithTouch(benchmark::State& state) {
    Context ctx;
    ctx.MakeCurrent();
    auto& in = ctx.GetSystem<InputSystem>();
    ctx.GetSystem<RenderSystem>().drawScene = false;
    ctx.GetSystem<RenderSystem>().paintWithNullBackend = true;
    Canvas* canvas = CreateCanvas({});
    BuildScreen(canvas->transform());
    // The pointer goes down once and is not lifted, so every timed frame handles a held, moving
    // touch.
    in.FeedPointer(0, PointerAction::Down, {500, 1500});
    ctx.Frame(1.f / 60);
    float x = 500;
    for (auto _ : state) {
        // Sweeps the finger 7 points per frame. From 500 it reaches 906 after 58 steps, then
        // restarts at 100, so it keeps crossing cells however many iterations run.
        x = x > 900 ? 100 : x + 7;
        in.FeedPointer(0, PointerAction::Move, {x, 1500});
        ctx.Frame(1.f / 60);
    }
}
BENCHMARK(BM_Frame200WidgetsWithTouch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
