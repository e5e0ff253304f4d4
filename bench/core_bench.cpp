// Frame cost of the engine core: behaviours, routines and template instantiation.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

using namespace engine;

namespace {
// Overrides nothing, so its benchmark shows what the engine itself spends on idle behaviours.
struct Empty : Behaviour {};
struct Ticker : Behaviour {
    int n = 0;
    void Update() override { ++n; }
};
struct Looper : Behaviour {
    Routine Loop() {
        // Never finishes, so every routine is still there to be resumed in each timed frame.
        for (;;) co_await NextFrame();
    }
    void Start() override { StartCoroutine(Loop()); }
};

void BM_Frame10kEmptyBehaviours(benchmark::State& st) {
    Context ctx;
    for (int i = 0; i < 10000; ++i) GameObject::Create("b")->AddComponent<Empty>();
    // One untimed frame takes the start-up work, so the loop below measures only steady frames.
    ctx.Frame(1.f / 60);
    for (auto _ : st) ctx.Frame(1.f / 60);
}
BENCHMARK(BM_Frame10kEmptyBehaviours)->Unit(benchmark::kMicrosecond);

void BM_Frame10kUpdatingBehaviours(benchmark::State& st) {
    Context ctx;
    for (int i = 0; i < 10000; ++i) GameObject::Create("b")->AddComponent<Ticker>();
    ctx.Frame(1.f / 60);
    for (auto _ : st) ctx.Frame(1.f / 60);
}
BENCHMARK(BM_Frame10kUpdatingBehaviours)->Unit(benchmark::kMicrosecond);

void BM_Frame1kRoutines(benchmark::State& st) {
    Context ctx;
    for (int i = 0; i < 1000; ++i) GameObject::Create("r")->AddComponent<Looper>();
    // Keeps the launch of the 1000 loops out of the timed frames.
    ctx.Frame(1.f / 60);
    for (auto _ : st) ctx.Frame(1.f / 60);
}
BENCHMARK(BM_Frame1kRoutines)->Unit(benchmark::kMicrosecond);

void BM_Instantiate100ObjectTemplate(benchmark::State& st) {
    Context ctx;
    // The root and its 99 children make 100 objects; only the children carry a component.
    ctx.registry().Add("t", [](Transform* parent) {
        GameObject* root = GameObject::Create("root", parent);
        for (int i = 0; i < 99; ++i) GameObject::Create("child", root->transform())->AddComponent<Empty>();
        return root;
    });
    // Loaded once outside the loop, so the lookup isn't timed.
    const Template* t = ctx.Load("t");
    for (auto _ : st) {
        GameObject* go = ctx.Instantiate(*t);
        // Destruction is timed together with creation; without it, objects would pile up from one
        // iteration to the next.
        DestroyImmediate(go);
    }
}
BENCHMARK(BM_Instantiate100ObjectTemplate)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
