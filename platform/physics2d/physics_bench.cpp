// Frame cost of 500 bodies falling into a pile, in 2D and in 3D.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics3d.h"

using namespace engine;

namespace {

// Both scene builders and the items count in StepBodies use this, so the reported items per second
// are body-steps per second. At 500 bodies the 2D grid is 25 columns by 20 rows and the 3D one is
// 10 by 10 by 5 layers.
constexpr int kBodies = 500;
constexpr int kStepsPerScene = 200;  // rebuild before the pile falls asleep

std::unique_ptr<Context> Scene2D() {
    auto ctx = std::make_unique<Context>();
    ctx->registry().AddScene(0, "Splash", [] {});
    ctx->LoadSceneNow(0);
    auto* ground = GameObject::Create("ground");
    ground->AddComponent<BoxCollider2D>()->set_size({60, 1});
    for (int i = 0; i < kBodies; ++i) {
        auto* g = GameObject::Create("body");
        // Integer division picks the row and the remainder the column: body 27 is column 2 of row
        // 1, at x = 2 * 1.2 - 15 = -12.6 and y = 2 + 1.2 = 3.2.
        g->transform()->set_position({(i % 25) * 1.2f - 15, 2 + (i / 25) * 1.2f, 0});
        if (i % 2) g->AddComponent<CircleCollider2D>();
        else g->AddComponent<BoxCollider2D>();
        g->AddComponent<Rigidbody2D>();
    }
    return ctx;
}

std::unique_ptr<Context> Scene3D() {
    auto ctx = std::make_unique<Context>();
    ctx->registry().AddScene(0, "Splash", [] {});
    ctx->LoadSceneNow(0);
    auto* ground = GameObject::Create("ground");
    ground->AddComponent<BoxCollider>()->set_size({60, 1, 60});
    for (int i = 0; i < kBodies; ++i) {
        auto* g = GameObject::Create("body");
        // Body 123 is layer 1, x column 3, z column 2, so it starts at (-2.4, 3.2, -3.6).
        g->transform()->set_position({(i % 10) * 1.2f - 6, 2 + (i / 100) * 1.2f, ((i / 10) % 10) * 1.2f - 6});
        if (i % 2) g->AddComponent<SphereCollider>();
        else g->AddComponent<BoxCollider>();
        g->AddComponent<Rigidbody>();
    }
    return ctx;
}

template <auto Make>
void StepBodies(benchmark::State& state) {
    std::unique_ptr<Context> ctx = Make();
    int steps = 0;
    for (auto _ : state) {
        // The test compares before it increments, so frames 1 to 200 run on one scene and the next
        // iteration rebuilds.
        if (steps++ == kStepsPerScene) {
            state.PauseTiming();
            // The old context is destroyed first. Assigning straight from Make() would build the
            // new one while the old still lived.
            ctx.reset();
            ctx = Make();
            // The Frame call below is already the new scene's first, hence 1 and not 0.
            steps = 1;
            state.ResumeTiming();
        }
        ctx->Frame(0.02f);  // one fixed step per frame
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}

void Physics2D_500Bodies(benchmark::State& s) { StepBodies<Scene2D>(s); }
void Physics3D_500Bodies(benchmark::State& s) { StepBodies<Scene3D>(s); }
BENCHMARK(Physics2D_500Bodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(Physics3D_500Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
