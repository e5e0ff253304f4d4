// Frame cost of 2,000 sprites with the null back end and with the software renderer at 1080x1920.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

using namespace engine;

namespace {
// Builds a fixed scene, the same on each run, so that timings differ only through the back end and
// the rotation.
void Scene(Context& ctx, bool software, int count, bool rotated) {
    ctx.registry().AddScene(0, "Bench", [] {});
    ctx.LoadSceneNow(0);
    if (software) Render().UseSdlHeadless();
    Render().paintWithNullBackend = true;
    auto* cg = GameObject::Create("Main Camera");
    cg->set_tag("MainCamera");
    cg->transform()->set_position({0, 0, -10});
    cg->AddComponent<Camera>();
    const char* names[] = {"apple", "circle", "square", "star", "banana", "rounded_rect", "knife", "ring"};
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::Create("s");
        // Lays out rows of 40, so 2000 sprites make 50 rows. Sprite 41 lands at x -2.66, y -4.8.
        go->transform()->set_position({(i % 40) * 0.14f - 2.8f, (i / 40) * 0.2f - 5, 0});
        go->transform()->set_localScale({0.4f, 0.4f, 1});
        // Steps of 7 degrees give neighbouring sprites different angles, so few stay aligned with
        // the axes.
        if (rotated) go->transform()->set_eulerAngles({0, 0, (float)(i * 7 % 360)});
        auto* sr = go->AddComponent<SpriteRenderer>(Sprites::Get(names[i % 8]));
        // Five orders against eight images mean that draw order and image do not repeat together
        // until 40 sprites have passed.
        sr->sortingOrder = i % 5;
    }
}

void BM_Sprites(benchmark::State& st, bool software, bool rotated) {
    // The final 0 keeps a driver already set in the environment. This comes before the Context and
    // scene are made, so that SDL start-up can see it.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Context ctx;
    Scene(ctx, software, 2000, rotated);
    ctx.Frame(1.f / 60);  // warm the texture caches
    for (auto _ : st) ctx.Frame(1.f / 60);
    // Read after the timed loop, so gathering the counters adds nothing to the measured time.
    st.counters["triangles"] = (double)Render().painter().stats().triangles;
    st.counters["drawCalls"] = (double)Render().painter().stats().drawCalls;
}
}  // namespace

BENCHMARK_CAPTURE(BM_Sprites, null_backend, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sprites, software_1080x1920, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sprites, software_1080x1920_rotated, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
