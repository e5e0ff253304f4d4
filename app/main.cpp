// The mini-games program: a window, or headless with fixed frames, scripts and shots.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "app/registry.h"
#include "app/script.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/store/prefs.h"

using namespace engine;

int main(int argc, char** argv) {
    AppOptions opt;
    std::string err;
    if (!ParseOptions(argc, argv, opt, err)) {
        std::fprintf(stderr, "mini-games: %s\n%s", err.c_str(), UsageText().c_str());
        return 2;
    }
    if (opt.help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    Context ctx;
    RegisterAll(ctx.registry());
    if (opt.list) {
        for (auto& n : ListedNames(ctx.registry())) std::printf("%s\n", n.c_str());
        return 0;
    }
    std::vector<ScriptCommand> script;
    if (!opt.script.empty()) {
        std::ifstream f(opt.script);
        if (!f) {
            std::fprintf(stderr, "mini-games: can't read script %s\n", opt.script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        if (!ParseScript(ss.str(), script, err)) {
            std::fprintf(stderr, "mini-games: %s: %s\n", opt.script.c_str(), err.c_str());
            return 2;
        }
    }
    std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Application::set_persistentDataPath(dataDir);
    Prefs::Open(dataDir);
    if (opt.seed) ctx.random().Seed(*opt.seed);
    ctx.GetSystem<InputSystem>();
    ctx.LoadSceneNow(0);
    long frames = 0;
    auto frame = [&] {
        ctx.Frame(1.f / 60);
        ++frames;
    };
    int rc = 0;
    if (!script.empty()) {
        ScriptHost host;
        host.wait = [&](float s) {
            int n = (int)(s * 60 + 0.5f);
            for (int i = 0; i < n && !ctx.quitRequested(); ++i) frame();
        };
        host.tap = [&](Vector2 p) { ctx.GetSystem<InputSystem>().Tap(p); };
        host.drag = [&](Vector2 a, Vector2 b, float s) { ctx.GetSystem<InputSystem>().Drag(a, b, s); };
        host.hold = [&](Vector2 p, float s) { ctx.GetSystem<InputSystem>().Hold(p, s); };
        host.button = [&](const std::string& n, std::string& e) {
            e = "no active button named " + n;
            return false;
        };
        host.mic = [](float) {};
        host.shot = [](const std::string&, std::string& e) {
            e = "shots need the drawing back end";
            return false;
        };
        host.state = [&] { return std::string("{}"); };
        host.prefs = [] { return std::string("{}"); };
        host.events = [] { return std::string(); };
        host.print = [](const std::string& s) { std::printf("%s\n", s.c_str()); std::fflush(stdout); };
        if (!RunScript(script, host, err)) {
            std::fprintf(stderr, "mini-games: %s: %s\n", opt.script.c_str(), err.c_str());
            rc = 1;
        }
    }
    while (rc == 0 && !ctx.quitRequested() && (opt.frames < 0 || frames < opt.frames)) {
        if (!opt.headless && opt.frames < 0 && script.empty()) {
            std::fprintf(stderr, "mini-games: the window is not available yet; run with --headless --frames N\n");
            break;
        }
        frame();
    }
    Prefs::Close();
    return rc;
}
