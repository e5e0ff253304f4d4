// Frame cost of the tween system with 10,000 running tweens.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace engine;

static void BM_TenThousandTweens(benchmark::State& state) {
    Debug::SetEcho(false);
    Context ctx;
    ctx.registry().AddScene(0, "Splash", [] {});
    ctx.LoadSceneNow(0);
    std::vector<Transform*> ts;
    for (int i = 0; i < 10000; ++i) {
        Transform* t = GameObject::Create("t")->transform();
        ts.push_back(t);
        // A mix of the common kinds, looping so every frame does full work.
        switch (i % 4) {
            case 0: DOMove(t, {5, 5, 0}, 2).SetLoops(-1, LoopType::Yoyo); break;
            case 1: DOScale(t, 2.f, 1).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); break;
            case 2: DOLocalRotate(t, {0, 0, 180}, 3).SetLoops(-1, LoopType::Restart); break;
            case 3: DOLocalMoveY(t, 3, 1.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack); break;
        }
    }
    for (auto _ : state) ctx.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandTweens)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
