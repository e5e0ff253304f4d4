// Frame cost of every registered template, boot time to the menu and memory at the menu (null back ends).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/registry.h"
#include "games/puzzle/merge/merge.h"
#include "games/puzzle/trace_outline/outline_surface.h"
#include "games/puzzle/trace_outline/trace_outline.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/render/render_system.h"
#include "platform/sdk/sdk.h"
#include "platform/store/prefs.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
constexpr float kFrame = 1.f / 60;
constexpr int kWarmUpFrames = 120;  // 2 s of game time before a template's frames are timed
constexpr int kBootFrameLimit = 60 * 30;

// One run of the game as the program starts it: a fresh context with every layer registered.
// Process-wide game state is dropped first, so each run begins like a new start of the program.
class Run {
public:
    Run() {
        sdk::ResetAll();
        GameManager::ResetForTests();
        MenuTable().clear();
        ctx_ = std::make_unique<Context>();
        RegisterAll(ctx_->registry());
        ctx_->random().Seed(1);
    }
    ~Run() {
        sdk::Shutdown();  // SDK threads stop before the context goes
        ctx_.reset();
    }
    Context& ctx() { return *ctx_; }

private:
    std::unique_ptr<Context> ctx_;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long ResidentBytes() {
    std::ifstream f("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(f >> size >> resident)) return -1;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Boot {
    bool ok = false;
    int frames = 0;
    double totalMs = 0;  // LoadSceneNow(0) and every frame until the menu shows
    double workMs = 0;   // the same without the frames that only wait for the splash bar
};

// Boots from the splash (scene 0) until scene 1 shows the menu.
Boot BootToMenu(Context& ctx) {
    Boot b;
    auto t0 = Clock::now();
    ctx.LoadSceneNow(0);
    b.totalMs = b.workMs = Ms(Clock::now() - t0);
    while (!MenuShowing() && b.frames < kBootFrameLimit) {
        auto f0 = Clock::now();
        ctx.Frame(kFrame);
        double ms = Ms(Clock::now() - f0);
        ++b.frames;
        b.totalMs += ms;
        // a frame after the first that ends still on the splash did nothing but fill the bar
        bool waiting = b.frames > 1 && ctx.activeScene() && ctx.activeScene()->buildIndex() == 0;
        if (!waiting) b.workMs += ms;
    }
    b.ok = MenuShowing();
    return b;
}

void MemoryAtMenu(benchmark::State& st) {
    long before = ResidentBytes();
    for (auto _ : st) {
        Run run;
        if (!BootToMenu(run.ctx()).ok) {
            st.SkipWithError("the menu never showed");
            return;
        }
        long rss = ResidentBytes();
        st.counters["rss_MB"] = rss / (1024.0 * 1024.0);
        st.counters["rss_before_boot_MB"] = before / (1024.0 * 1024.0);
        st.counters["objects"] = (double)run.ctx().objectCount();
    }
}

void BootTimeToMenu(benchmark::State& st) {
    double frames = 0, work = 0;
    for (auto _ : st) {
        Run run;
        Boot b = BootToMenu(run.ctx());
        if (!b.ok) {
            st.SkipWithError("the menu never showed");
            return;
        }
        st.SetIterationTime(b.totalMs / 1000);
        frames += b.frames;
        work += b.workMs;
    }
    st.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    st.counters["cpu_excl_splash_ms"] = benchmark::Counter(work, benchmark::Counter::kAvgIterations);
}

void TemplateFrame(benchmark::State& st, const std::string& name) {
    Run run;
    std::string err;
    if (!StartEntry(run.ctx(), name, err)) {
        st.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) run.ctx().Frame(kFrame);
    int errors = Debug::errorCount();
    for (auto _ : st) run.ctx().Frame(kFrame);
    st.counters["objects"] = (double)run.ctx().objectCount();
    if (Debug::errorCount() > errors) st.counters["errors"] = Debug::errorCount() - errors;
}

// One frame of a measured loop, by name, for instruction counts of just these frames
// (valgrind --tool=callgrind --toggle-collect=*MeasuredFrame*).
[[gnu::noinline]] void MeasuredFrame(Context& ctx) { ctx.Frame(kFrame); }

// A template's frame after 2 s of play with the drawing pass run into the null painter: what a frame costs on the
// engine's side before the back end rasterises (3D meshes projected, culled, lit and sorted; sprites batched).
void DrawFrame(benchmark::State& st, const std::string& name) {
    Run run;
    std::string err;
    if (!StartEntry(run.ctx(), name, err)) {
        st.SkipWithError(err.c_str());
        return;
    }
    Render().paintWithNullBackend = true;
    for (int i = 0; i < kWarmUpFrames; ++i) run.ctx().Frame(kFrame);
    int errors = Debug::errorCount();
    for (auto _ : st) MeasuredFrame(run.ctx());
    st.counters["triangles"] = (double)Render().painter().stats().triangles;
    st.counters["drawCalls"] = (double)Render().painter().stats().drawCalls;
    if (Debug::errorCount() > errors) st.counters["errors"] = Debug::errorCount() - errors;
}

// A menu frame painted by the software renderer at 1080x1920, as headless shots and the contact sheet paint it,
// after 5 s at the menu.
void SoftwareMenuFrame(benchmark::State& st) {
    Run run;
    if (!BootToMenu(run.ctx()).ok) {
        st.SkipWithError("the menu never showed");
        return;
    }
    if (!Render().UseSdlHeadless()) {
        st.SkipWithError("no software renderer");
        return;
    }
    Render().paintEveryFrame = false;  // the 5 s only run; painting starts with a frame that fills the caches
    for (int i = 0; i < 5 * 60; ++i) run.ctx().Frame(kFrame);
    Render().paintEveryFrame = true;
    run.ctx().Frame(kFrame);
    for (auto _ : st) MeasuredFrame(run.ctx());
    st.counters["triangles"] = (double)Render().painter().stats().triangles;
    st.counters["drawCalls"] = (double)Render().painter().stats().drawCalls;
}

// The merge game with 60 pieces resting in its jar and a held piece: the frame a long sitting comes to.
// The pieces are kept from merging so that the board stays full while it is measured.
void MergeBoardFrame(benchmark::State& st) {
    Run run;
    std::string err;
    if (!StartEntry(run.ctx(), "GameManager_Sugarfold", err)) {
        st.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) run.ctx().Frame(kFrame);
    auto* game = Sugarfold::GameManager_Sugarfold::instance.get();
    if (!game) {
        st.SkipWithError("no merge controller");
        return;
    }
    constexpr int kPieces = 60;
    for (int i = 0; i < kPieces; ++i) {
        int type = i % 3;
        Vector3 at{-3.2f + 0.8f * (i % 9), -4.5f + 0.85f * (i / 9), 0};
        GameObject* go = Instantiate(*game->fruits.at((size_t)type).prefab, at, Quaternion::identity());
        auto* f = go->GetComponent<Fruit>();
        f->bActive = false;
        f->Release();
    }
    for (int i = 0; i < 60 * 4; ++i) run.ctx().Frame(kFrame);  // the pile settles
    int errors = Debug::errorCount();
    for (auto _ : st) run.ctx().Frame(kFrame);
    st.counters["pieces"] = (double)game->DroppedFruits().size();
    st.counters["objects"] = (double)run.ctx().objectCount();
    if (Debug::errorCount() > errors) st.counters["errors"] = Debug::errorCount() - errors;
}

// One drawing frame of the trace game's painting surface at the template's size: the pen sampled and one
// brush stamped into the mask; withSurface adds what the software back end then does to show it (the
// picture composed through the changed mask).
void TraceOutlineStamp(benchmark::State& st, bool withSurface) {
    Run run;
    std::string err;
    if (!StartEntry(run.ctx(), "LineAroundManager", err)) {
        st.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) run.ctx().Frame(kFrame);
    OutLineSetup* setup = nullptr;
    for (OutLineSetup* s : FindObjectsOfType<OutLineSetup>())
        if (s->gameObject()->activeInHierarchy()) setup = s;
    DrawLineScratchCard* card = setup && setup->cratchCardManager ? setup->cratchCardManager->Card.get() : nullptr;
    if (!card || !card->cardInput || !card->RenderTexture || !setup->SplineAnimate || !setup->SplineAnimate->Container) {
        st.SkipWithError("the trace game's painting surface is not set up");
        return;
    }
    SplineContainer* path = setup->SplineAnimate->Container.get();
    Transform* pen = card->ToolTip->transform();
    int step = 0;
    for (auto _ : st) {
        pen->set_position(path->EvaluateWorld((step++ % 240) / 240.f));
        card->IsScratching = false;
        card->cardInput->isStartPosition = true;
        card->cardInput->TryScratch({});
        card->cardInput->Scratch();
        if (withSurface) benchmark::DoNotOptimize(MaterialTexture(*card->ScratchSurface, nullptr));
    }
    st.counters["mask_px"] = (double)card->RenderTexture->width() * card->RenderTexture->height();
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string dir = (fs::temp_directory_path() / "template-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::perror("template_bench: no temporary data directory");
        return 1;
    }
    Application::set_persistentDataPath(dir);
    Prefs::Open(dir);
    // A returning player without ads: no question or ad panel replaces the game being measured.
    Prefs::SetInt("RateUs", 1);
    Prefs::SetInt("AgePanel", 1);
    Prefs::SetInt("NoAds", 1);
    Urls::Install(false);
    // a game's info lines would otherwise be timed as terminal output; errors still show
    Debug::SetEchoLevel(LogLevel::Error);

    // memory first: later runs leave freed pages with the process
    benchmark::RegisterBenchmark("MemoryAtMenu", MemoryAtMenu)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BootToMenu", BootTimeToMenu)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SoftwareMenuFrame", SoftwareMenuFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MergeBoard60", MergeBoardFrame)->Unit(benchmark::kMicrosecond);
    std::vector<std::string> names;
    {
        Run run;
        names = ScreenNames(run.ctx().registry());
    }
    for (const std::string& n : names)
        benchmark::RegisterBenchmark(("Frame/" + n).c_str(), TemplateFrame, n)->Unit(benchmark::kMicrosecond);

    for (const char* n : {"BasketBall", "FreeFlow"})
        benchmark::RegisterBenchmark((std::string("DrawFrame/") + n).c_str(), DrawFrame, n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TraceOutline/Stamp", TraceOutlineStamp, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TraceOutline/StampAndSoftwareSurface", TraceOutlineStamp, true)
        ->Unit(benchmark::kMicrosecond);

    int errorsBefore = Debug::errorCount();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sdk::Shutdown();
    Prefs::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (Debug::errorCount() > errorsBefore)
        std::fprintf(stderr, "template_bench: %d errors were logged while measuring\n",
                     Debug::errorCount() - errorsBefore);
    return 0;
}
