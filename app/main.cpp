// The mini-games program: a window, or headless with fixed frames, scripts and shots.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/options.h"
#include "app/registry.h"
#include "app/script.h"
#include "app/state.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_sdl.h"
#include "platform/audio/microphone.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider_pointer.h"
#include "platform/render/render_system.h"
#include "platform/sdk/firebase.h"
#include "platform/sdk/panels/screen_panels.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk/ump.h"
#include "services/services_settings.h"
#include <nlohmann/json.hpp>
#include "platform/store/prefs.h"
#include "platform/ui/kit.h"
#include "shell/levels_manager.h"
#include "shell/register.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define MG_LEAK_CHECK 1
#else
#define MG_LEAK_CHECK 0
#endif

using namespace engine;

namespace {
KeyCode KeyFromWindow(int k) {
    if (k >= 'a' && k <= 'z') return (KeyCode)((int)KeyCode::A + (k - 'a'));
    if (k >= '0' && k <= '9') return (KeyCode)((int)KeyCode::Alpha0 + (k - '0'));
    switch (k) {
        case WindowKey::Backspace: return KeyCode::Backspace;
        case WindowKey::Tab: return KeyCode::Tab;
        case WindowKey::Return: return KeyCode::Return;
        case WindowKey::Escape: return KeyCode::Escape;
        case WindowKey::Space: return KeyCode::Space;
        case WindowKey::Delete: return KeyCode::Delete;
        case WindowKey::Up: return KeyCode::UpArrow;
        case WindowKey::Down: return KeyCode::DownArrow;
        case WindowKey::Left: return KeyCode::LeftArrow;
        case WindowKey::Right: return KeyCode::RightArrow;
        case WindowKey::Home: return KeyCode::Home;
        case WindowKey::End: return KeyCode::End;
        case WindowKey::LeftShift: return KeyCode::LeftShift;
        case WindowKey::RightShift: return KeyCode::RightShift;
        case WindowKey::LeftControl: return KeyCode::LeftControl;
        case WindowKey::RightControl: return KeyCode::RightControl;
        default: return KeyCode::None;
    }
}

// The consent strings live in the platform's own preferences file, apart from the game's settings.
class PrefsConsentStorage : public sdk::ConsentStorage {
public:
    explicit PrefsConsentStorage(const std::string& dir) : store_(dir, "platform_prefs.db") {}
    std::string GetString(const std::string& k, const std::string& d) override { return store_.GetString(k, d); }
    void SetString(const std::string& k, const std::string& v) override {
        store_.SetString(k, v);
        store_.Save();
    }
    int GetInt(const std::string& k, int d) override { return store_.GetInt(k, d); }
    void SetInt(const std::string& k, int v) override {
        store_.SetInt(k, v);
        store_.Save();
    }
    void Delete(const std::string& k) override {
        store_.DeleteKey(k);
        store_.Save();
    }

private:
    PrefsStore store_;
};

// The game's configuration (store and privacy pages, ad units): the copy shipped beside the program, then
// game_config.json in the data directory, whose keys replace the shipped ones. A page given as a plain
// file name is a page shipped beside that configuration, opened in the system browser.
void LoadGameConfig(const std::filesystem::path& file, bool required) {
    std::ifstream f(file);
    if (!f) {
        if (required) Debug::LogWarning("no shipped " + file.string() + "; ads and the privacy page are off");
        return;
    }
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    if (!j.is_object()) {
        Debug::LogError(file.string() + " is not a JSON object; its settings are not used");
        return;
    }
    auto& s = ServicesSettings::current();
    auto str = [&](const char* key, std::string& out) {
        if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
    };
    auto page = [&](const char* key, std::string& out) {
        str(key, out);
        if (out.empty() || out.find("://") != std::string::npos) return;
        std::error_code ec;
        auto abs = std::filesystem::absolute(file.parent_path() / out, ec);
        out = "file://" + abs.lexically_normal().string();
    };
    page("storePageUrl", s.storePageUrl);
    page("privacyPolicyUrl", s.privacyPolicyUrl);
    str("maxSdkKey", s.maxSdkKey);
    str("maxInterstitialUnit", s.maxInterstitialUnit);
    str("maxRewardedUnit", s.maxRewardedUnit);
    str("maxBannerUnit", s.maxBannerUnit);
    str("maxMrecUnit", s.maxMrecUnit);
    str("admobBannerUnit", s.admobBannerUnit);
    str("admobInterstitialUnit", s.admobInterstitialUnit);
    str("admobRewardedUnit", s.admobRewardedUnit);
    str("admobAppOpenUnit", s.admobAppOpenUnit);
    str("admobMrecUnit", s.admobMrecUnit);
    str("admobTestBannerUnit", s.admobTestBannerUnit);
    str("admobTestInterstitialUnit", s.admobTestInterstitialUnit);
    str("admobTestRewardedUnit", s.admobTestRewardedUnit);
    str("admobTestMrecUnit", s.admobTestMrecUnit);
    if (j.contains("admobUseTestUnits") && j["admobUseTestUnits"].is_boolean())
        s.admobUseTestUnits = j["admobUseTestUnits"].get<bool>();
}

// The files shipped with the program: data/ beside it, else the source tree's copy (a build run in place).
std::filesystem::path ShippedDataDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::exists(exe.parent_path() / "data" / "game_config.json", ec))
        return exe.parent_path() / "data";
    return MG_SHIPPED_DATA_DIR;
}

bool NeedsShots(const AppOptions& o, const std::vector<ScriptCommand>& s) {
    if (!o.shot.empty() || o.shotEvery > 0) return true;
    for (auto& c : s)
        if (c.verb == "shot") return true;
    return false;
}
int Run(int argc, char** argv) {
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
    if (!opt.script.empty() && !ReadScriptFile(opt.script, script, err)) {
        std::fprintf(stderr, "mini-games: %s\n", err.c_str());
        return 2;
    }
    std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Application::set_persistentDataPath(dataDir);
    Prefs::Open(dataDir);
    if (opt.seed) ctx.random().Seed(*opt.seed);
    if (opt.deviceMemory) Device::Override({.systemMemorySize = *opt.deviceMemory});
    if (opt.offline) {
        Device::SetOnline(false);
        sdk::SetNetworkOnline(false);
    }
    if (opt.simulateLowMemory) Device::SimulateLowMemoryAfter(5);
    // Headless runs keep the synthetic picture so they stay the same on every machine.
    const bool realCamera = opt.camera.empty() ? !opt.headless : opt.camera == "auto";
    WebCamTexture::SetSource(realCamera ? CameraSource::Auto : CameraSource::Synthetic);
    for (auto& [k, v] : opt.remote) sdk::RemoteConfig::SetOverride(k, v);
    LoadGameConfig(ShippedDataDir() / "game_config.json", true);
    LoadGameConfig(std::filesystem::path(dataDir) / "game_config.json", false);
    {
        std::vector<std::string> allowed, pages;
        for (auto* u : {&ServicesSettings::current().storePageUrl, &ServicesSettings::current().privacyPolicyUrl})
            if (u->rfind("file://", 0) == 0) pages.push_back(u->substr(7));  // a page beside a configuration file
            else if (!u->empty()) allowed.push_back(*u);
        Urls::Allow(allowed);
        for (auto& p : pages) Urls::AllowPage(p);
    }
    sdk::Ump::SetStorage(std::make_shared<PrefsConsentStorage>(dataDir));

    InputSystem& input = ctx.GetSystem<InputSystem>();
    ctx.GetSystem<ColliderPointerSystem>();
    RenderSystem& render = ctx.GetSystem<RenderSystem>();
    bool window = !opt.headless;
    if (window) {
        SetAudioBackendFactory(MakeSdlAudioBackend);
        if (!render.UseSdlWindow(540, 960, "Mini Games")) {
            std::fprintf(stderr,
                         "mini-games: no window could be opened (no display?). Run headless, for example:\n"
                         "  mini-games --headless --frames 600 --shot menu.png\n");
            return 1;
        }
        Urls::Install(true);
        render.SetWindowCallbacks(WindowCallbacks{
            .OnPointer = [&input](int id, int phase, Vector2 p) { input.FeedPointer(id, (PointerAction)phase, p); },
            .OnKey = [&input](int key, bool down) { input.FeedKey(KeyFromWindow(key), down); },
            .OnText = [&input](const std::string& utf8) { input.FeedText(utf8); },
        });
    } else {
        Urls::Install(false);
        if (NeedsShots(opt, script) && !render.UseSdlHeadless()) {
            std::fprintf(stderr, "mini-games: the headless renderer could not start\n");
            return 1;
        }
    }

    // Fixed frames: the SDKs' delays count the same frames, so a run says the same on every machine.
    if (!window || !script.empty()) sdk::UseGameClock();

    // Test ads and the consent form on screen, where a player (or a script's button command) can close them.
    if (window || !script.empty()) sdk::panels::InstallScreenPanels();

    if (!opt.game.empty()) {
        if (!StartEntry(ctx, opt.game, err)) {
            std::fprintf(stderr, "mini-games: %s\n", err.c_str());
            return 2;
        }
    } else {
        ctx.LoadSceneNow(0);
    }

    // Headless, the software painter only paints the frames that are written: the last frame of each script
    // command, every K-th for --shot-every, the last one for --shot.
    bool paintSome = !window && NeedsShots(opt, script);
    if (paintSome) render.paintEveryFrame = false;
    long frames = 0, paintedFrame = -1;
    bool shotFailed = false;  // a frame of --shot-every could not be written: the run ends as a failure
    auto frame = [&](float dt, bool keep = false) {
        bool last = opt.frames >= 0 && frames + 1 == opt.frames;
        if (paintSome && (keep || last || (opt.shotEvery > 0 && (frames + 1) % opt.shotEvery == 0))) {
            render.PaintNextFrame();
            paintedFrame = frames + 1;
        }
        ctx.Frame(dt);
        ++frames;
        if (opt.shotEvery > 0 && frames % opt.shotEvery == 0 && !shotFailed) {
            std::filesystem::create_directories(opt.shotDir, ec);
            char name[64];
            std::snprintf(name, sizeof name, "/frame_%06ld.png", frames);
            if (!render.SaveShot(opt.shotDir + name)) {
                std::fprintf(stderr, "mini-games: could not write %s%s%s\n", (opt.shotDir + name).c_str(),
                             ec ? ": " : "", ec ? ec.message().c_str() : "");
                shotFailed = true;
            }
        }
    };
    // A shot of a frame that was not painted (the run quit early): paint what it shows now.
    auto saveShot = [&](const std::string& file) {
        if (paintSome && paintedFrame != frames) {
            render.RenderFrame(render.painter());
            paintedFrame = frames;
        }
        return render.SaveShot(file);
    };
    auto done = [&] { return ctx.quitRequested() || shotFailed || (opt.frames >= 0 && frames >= opt.frames); };

    int rc = 0;
    if (!script.empty()) {
        ScriptHost host;
        host.wait = [&](float s) {
            for (long long i = 0, n = ScriptFrames(s); i < n && !ctx.quitRequested() && !shotFailed; ++i)
                frame(1.f / 60, i == n - 1);
        };
        host.tap = [&](Vector2 p) { input.Tap(p); };
        host.drag = [&](Vector2 a, Vector2 b, float s) { input.Drag(a, b, s); };
        host.hold = [&](Vector2 p, float s) { input.Hold(p, s); };
        host.button = [&](const std::string& n, std::string& e) {
            Vector2 p;
            if (!engine::kit::FindButtonToTap(n, p, e)) return false;
            input.Tap(p);
            return true;
        };
        host.mic = [](float level) { FakeMicrophone::SetLevel(level); };
        host.shot = [&](const std::string& file, std::string& e) {
            if (!saveShot(file)) {
                e = "could not write " + file;
                return false;
            }
            return true;
        };
        host.state = [&] { return StateJson(ctx, Debug::errorCount()); };
        host.prefs = [] { return PrefsJson(); };
        host.events = [] { return EventsLines(); };
        host.print = [](const std::string& s) {
            std::printf("%s\n", s.c_str());
            std::fflush(stdout);
        };
        if (!RunScript(script, host, err)) {
            std::fprintf(stderr, "mini-games: %s: %s\n", opt.script.c_str(), err.c_str());
            rc = 1;
        }
    }
    if (rc == 0 && window && !script.empty() && opt.frames < 0) {
        // a windowed script run ends with the script
    } else if (rc == 0 && window) {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        while (!done()) {
            auto now = clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            frame(dt);
            render.ShowFrame();  // before the wait, not after it
            int fps = Application::targetFrameRate();
            if (fps <= 0 || fps > 240) fps = 60;
            auto budget = std::chrono::duration<float>(1.f / fps);
            auto spent = clock::now() - now;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    } else if (rc == 0) {
        while (!done() && (opt.frames >= 0 || script.empty())) {
            if (opt.frames < 0) {
                std::fprintf(stderr, "mini-games: headless runs need --frames N or a script\n");
                rc = 2;
                break;
            }
            frame(1.f / 60);
        }
    }
    if (shotFailed) rc = 1;
    if (rc == 0 && !opt.shot.empty() && !saveShot(opt.shot)) {
        std::fprintf(stderr, "mini-games: could not write %s\n", opt.shot.c_str());
        rc = 1;
    }
    sdk::Shutdown();
    if (!Prefs::Close() && rc == 0) {
        std::fprintf(stderr, "mini-games: some settings could not be saved (see the error above)\n");
        rc = 1;
    }
    return rc;
}
}  // namespace

int main(int argc, char** argv) {
    int rc = Run(argc, argv);
    // The settings files are closed on every way out of the run, as the statics' teardown did. Ending here
    // skips that teardown and the libraries', which would only page in a piece of each of the few dozen
    // libraries (megabytes of resident memory) to undo what the exit undoes anyway.
    sdk::Ump::SetStorage(nullptr);
    Prefs::Close();
    std::fflush(nullptr);
#if MG_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::_Exit(rc);
}
