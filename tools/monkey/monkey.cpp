// The robustness run: every menu entry started through the menu, played with seeded random gestures, one line
// each.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/registry.h"
#include "services/services_settings.h"
#include "tools/monkey/frame_clock.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider_pointer.h"
#include "platform/render/render_system.h"
#include "platform/sdk/sdk.h"
#include "platform/store/prefs.h"
#include "shell/levels_manager.h"
#include "shell/register.h"
#include "shell/selection_menu.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr float kSanitizerSlowdown = 4;  // the sanitizer's own cost, not the game's
#else
constexpr float kSanitizerSlowdown = 1;
#endif

struct Options {
    float seconds = 20;
    unsigned long long seed = 1;
    // In a sanitizer build this default becomes 200 ms; a value given with --max-frame-ms is taken
    // as it stands, without the factor.
    float maxFrameMs = 50 * kSanitizerSlowdown;
    // Names collected from repeated --entry options; an empty list means the whole menu is played.
    std::vector<std::string> only;
    bool verbose = false;
};

const char kUsage[] =
    "usage: monkey [--seconds S] [--seed N] [--max-frame-ms MS] [--entry NAME]... [--verbose]\n"
    "Starts every menu entry headless through the menu, plays it for S seconds (default 20) with seeded\n"
    "random taps, drags and holds, presses the result panels' buttons, and prints one line per entry.\n"
    "An entry fails on a crash, a sanitizer report, a logged error or exception, or a frame over MS ms\n"
    "of the process's CPU time (50; four times that in a sanitizer build).\n";

// The number must fill the whole argument: "12x" stops at the x and an empty argument consumes
// nothing, so both are refused.
bool ParseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == 0 && end != s;
}

bool Parse(int argc, char** argv, Options& o, std::string& err) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Reads the argument after the option and steps i past it only on success. A failure sets
        // err, and the callers rely on that to tell a missing number from one out of range.
        auto value = [&](double& v) {
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], v)) {
                err = a + " needs a number";
                return false;
            }
            ++i;
            return true;
        };
        double v = 0;
        if (a == "--seconds") {
            // If value() failed, err already holds its message and is kept; a number out of range
            // leaves err empty and gets the range message. The comma expression assigns err and
            // then returns false.
            if (!value(v) || v <= 0 || v > 3600)
                return err = err.empty() ? "--seconds must be in (0, 3600]" : err, false;
            o.seconds = (float)v;
        } else if (a == "--seed") {
            if (!value(v) || v < 0) return err = err.empty() ? "--seed must be a whole number" : err, false;
            o.seed = (unsigned long long)v;
        } else if (a == "--max-frame-ms") {
            if (!value(v) || v <= 0)
                return err = err.empty() ? "--max-frame-ms must be positive" : err, false;
            o.maxFrameMs = (float)v;
        } else if (a == "--entry") {
            if (i + 1 >= argc) return err = "--entry needs a name", false;
            o.only.push_back(argv[++i]);
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            err = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// What one entry's run found.
struct Result {
    std::string problem;  // empty: passed
    // A press on a result panel adds to both gestures and results; entries counts the starts
    // through the menu, so one run that goes home and comes back counts 2.
    int gestures = 0, results = 0, entries = 0;
    double worstMs = 0, bootMs = 0;
    std::string worstWhere;
};

class Run {
  public:
    // The options are kept by reference and must outlive the run.
    Run(const Options& o, const std::string& name, int position, unsigned long long seed)
        : opt_(o), name_(name), position_(position), rng_(seed) {}

    // The log sink goes in before Boot, so errors logged while booting fail the entry too. It
    // captures this, so it has to be removed before the Run object dies. The loops in Boot and
    // Play stop once r_.problem is set, which makes the first problem end the run and stay as its
    // verdict.
    Result Go() {
        sink_ = Debug::AddSink([this](const LogLine& l) {
            if (l.level < LogLevel::Error) return;
            if (r_.problem.empty())
                r_.problem = std::string(l.level == LogLevel::Exception ? "exception: " : "error: ") + l.text;
        });
        Debug::SetEcho(opt_.verbose);
        Boot();
        if (r_.problem.empty()) Play();
        Debug::RemoveSink(sink_);
        return r_;
    }

  private:
    InputSystem& input() { return ctx_.GetSystem<InputSystem>(); }

    // Steps the game by a fixed 1/60 s however long the frame really took, so clock_ is simulated
    // time. Boot frames only feed bootMs. Later ones compete for worstMs and are held to the
    // budget, where a frame of exactly maxFrameMs still passes.
    void Frame(const char* where) {
        clock_ += 1.f / 60;
        double ms = monkey::CpuMsOf([&] { ctx_.Frame(1.f / 60); });
        if (booting_) {
            r_.bootMs = std::max(r_.bootMs, ms);
            return;
        }
        if (ms > r_.worstMs) {
            r_.worstMs = ms;
            r_.worstWhere = where;
        }
        if (ms > opt_.maxFrameMs && r_.problem.empty()) {
            char b[96];
            std::snprintf(b, sizeof b, "slow frame: %.1f ms (%s)", ms, where);
            r_.problem = b;
        }
    }
    // Seconds are rounded to the nearest frame: 0.3 gives 18 frames, and anything under half a
    // frame gives none. A problem or a quit request cuts the wait short.
    void Wait(float seconds, const char* where) {
        for (int i = 0, n = (int)(seconds * 60 + 0.5f); i < n && r_.problem.empty() && !ctx_.quitRequested();
             ++i)
            Frame(where);
    }
    // Input calls only queue a gesture here; the frames play it out. The cap of 600 frames, 10
    // simulated seconds, keeps a gesture that never finishes from hanging the run, and reaching it
    // is not counted as a problem.
    void FinishGestures(const char* where) {
        for (int i = 0; i < 600 && input().gesturesPending() && r_.problem.empty(); ++i) Frame(where);
    }

    void Boot() {
        // The stand-in ad network serves ads to any named unit: the locked entries' rewarded ads need one.
        ServicesSettings& ads = ServicesSettings::current();
        if (ads.maxSdkKey.empty()) ads.maxSdkKey = "monkey";
        if (ads.maxRewardedUnit.empty()) ads.maxRewardedUnit = "monkey-rewarded";
        RegisterAll(ctx_.registry());
        // The game's own random source is seeded from the run's generator, so one seed governs
        // both the gestures and the game's draws from that source.
        ctx_.random().Seed(rng_());
        ctx_.GetSystem<InputSystem>();
        ctx_.GetSystem<ColliderPointerSystem>();
        ctx_.GetSystem<RenderSystem>();
        Urls::Install(false);
        // Checked before the first scene loads, so a menu row without a template fails by name
        // instead of failing later as a tile that never starts.
        if (!ctx_.registry().Find("gameLevels/" + name_)) {
            r_.problem = "no template gameLevels/" + name_;
            return;
        }
        ctx_.LoadSceneNow(0);
        // The splash gets at most 600 frames, 10 simulated seconds, to bring up the menu.
        for (int i = 0; i < 600 && r_.problem.empty() && !MenuShowing(); ++i) Frame("boot");
        if (r_.problem.empty() && !MenuShowing()) r_.problem = "the splash never opened the menu";
        Wait(0.3f, "boot");  // the menu scene's first frames start all its objects
        // From here frames count toward the worst time and the budget, so this has to stay after
        // the last boot wait.
        booting_ = false;
    }

    // True only when the selection screen is really visible and no loading screen covers it, since
    // a tap made under the loading screen would not be a fair try at the tile.
    static bool MenuShowing() {
        LevelsManager* lm = LevelsManager::instance.get();
        return lm && lm->SelectionScreen && lm->SelectionScreen->activeInHierarchy() &&
               LevelSelection::insatnce && !lm->loadingShown();
    }
    // The entry counts as started when the levels manager has taken its name, the selection screen
    // has been switched off and loading is over. All three are needed: the name alone could match
    // while the menu or the loading screen is still up.
    bool Placed() const {
        LevelsManager* lm = LevelsManager::instance.get();
        return lm && lm->takeName == name_ && lm->SelectionScreen && !lm->SelectionScreen->activeSelf() &&
               !lm->loadingShown();
    }

    // Takes the midpoint of two opposite corners and converts it to screen pixels. An overlay
    // canvas, or no canvas at all, is converted with a null camera; other render modes use the
    // canvas's own camera. Returns false, leaving out untouched, when the object has no
    // RectTransform.
    static bool Centre(GameObject* go, Vector2& out) {
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        if (!rt) return false;
        Vector3 c[4];
        rt->GetWorldCorners(c);
        Canvas* canvas = go->GetComponentInParent<Canvas>();
        const Camera* cam = canvas && canvas->renderMode() != RenderMode::ScreenSpaceOverlay
                                ? canvas->worldCamera()
                                : nullptr;
        out = RectTransformUtility::WorldToScreenPoint(cam, (c[0] + c[2]) * 0.5f);
        return true;
    }

    // A locked entry shows a test ad first: watch it to the end of its countdown and close it, as a player
    // who wants the reward would. False when no ad is on screen.
    bool WatchAd() {
        GameObject* ad = GameObject::Find("SdkTestAd");
        if (!ad) return false;
        Transform* count = ad->transform()->Find("Countdown");
        Text* left = count ? count->GetComponent<Text>() : nullptr;
        // Waits at most 1800 frames, 30 simulated seconds, for the countdown to read 0. Without a
        // countdown text the loop is skipped and the close button is tried at once.
        for (int i = 0; i < 1800 && r_.problem.empty() && left && left->text() != "0"; ++i) Frame("ad");
        Transform* close = ad->transform()->Find("AdClose");
        Vector2 q;
        if (close && Centre(close->gameObject(), q)) {
            input().Tap(q);
            ++r_.gestures;
            FinishGestures("ad close");
        }
        return true;
    }

    // Scrolls the menu until the entry's tile is in view and taps it, as a player would.
    bool EnterThroughMenu() {
        Wait(0.3f, "menu");  // the menu fills its tiles over a few frames
        LevelSelection* sel = LevelSelection::insatnce.get();
        // position_ is the entry's row in the full menu table, and the tiles are taken to be in
        // that same order.
        if (!sel || position_ >= (int)sel->btns.size() || !sel->btns[position_]) {
            r_.problem = "the menu has no tile at position " + std::to_string(position_);
            return false;
        }
        Ref<SelectionButton> tile = sel->btns[position_];
        UIManager* ui = UIManager::instance.get();
        Scrollbar* bar = ui ? ui->Scrollbar.get() : nullptr;
        // The scrollbar's parent is taken as the visible window of the menu. Its corners replace
        // the default bounds of the whole 1080 x 1920 screen.
        auto* view = bar ? dynamic_cast<RectTransform*>(bar->transform()->parent()) : nullptr;
        Vector2 lo{0, 0}, hi{1080, 1920};
        if (view) {
            Vector3 c[4];
            view->GetWorldCorners(c);
            lo = RectTransformUtility::WorldToScreenPoint(nullptr, c[0]);
            hi = RectTransformUtility::WorldToScreenPoint(nullptr, c[2]);
        }
        Vector2 p;
        // Also refreshes p, the point the tap below uses, so it must run again after each scroll.
        // The 120 pixel margin at the top and bottom keeps a tile that is cut off at the edge from
        // counting: with the default bounds, y must lie between 120 and 1800.
        auto inView = [&] {
            return tile && Centre(tile->gameObject(), p) && p.y > lo.y + 120 && p.y < hi.y - 120 &&
                   p.x > lo.x && p.x < hi.x;
        };
        // Sweeps the bar from 1 down to 0 in 40 steps, with a frame after each so the tiles can
        // move before the next test. A tile already in view is left where it is.
        for (int step = 0; step <= 40 && bar && !inView(); ++step) {
            bar->set_value(1 - step / 40.f);
            Frame("menu scroll");
        }
        if (!inView()) {
            r_.problem = "the tile of " + name_ + " never came into view";
            return false;
        }
        // Locked entries take a rewarded ad first: tap again until the entry is placed.
        for (int attempt = 0; attempt < 8 && r_.problem.empty(); ++attempt) {
            // Taps only while the menu is up and the tile is in view. An attempt that finds an ad
            // or a loading screen instead just runs its frames, so it doesn't send a stray tap.
            if (MenuShowing() && inView()) {
                input().Tap(p);
                ++r_.gestures;
                FinishGestures("menu tap");
            }
            // Each attempt gives the entry 240 frames, 4 simulated seconds, to start. Frames spent
            // inside WatchAd come on top of these, so a long ad doesn't use up the attempt.
            for (int i = 0; i < 240 && r_.problem.empty() && !Placed(); ++i) {
                WatchAd();
                Frame("entering");
            }
            if (Placed()) {
                ++r_.entries;
                return true;
            }
            // The stand-in ad network loads and closes its ads in real time, which headless frames outrun.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // Each way of returning false leaves r_.problem set, which lets Play simply return when
        // this fails.
        if (r_.problem.empty()) r_.problem = "tapping its tile never started " + name_;
        return false;
    }

    // The button named name inside the result panel on screen, when one shows and it is pressable.
    static bool PanelButton(const std::string& name, Vector2& out) {
        // Looks through the panels in a fixed order and passes over a hidden panel, a missing
        // button or one that can't be pressed. False means there is nothing to tap under that name
        // right now, which is no failure.
        UIManager* ui = UIManager::instance.get();
        if (!ui) return false;
        for (GameObject* panel :
             {ui->LevelCompletePanel.get(), ui->lvlCompleteByScore.get(), ui->LevelFailPanel.get()}) {
            if (!panel || !panel->activeInHierarchy()) continue;
            Transform* t = panel->transform()->Find(name);
            if (!t || !t->gameObject()->activeInHierarchy()) continue;
            auto* b = t->gameObject()->GetComponent<Button>();
            if (b && b->IsInteractable() && Centre(t->gameObject(), out)) return true;
        }
        return false;
    }

    Vector2 RandomPoint() {
        // Keeps 20 pixels clear of the edges of the 1080 x 1920 screen.
        std::uniform_real_distribution<float> x(20, 1060), y(20, 1900);
        return {x(rng_), y(rng_)};
    }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    // Half the gestures are taps, three in ten drags and two in ten holds: a draw of 0.65 makes a
    // drag, 0.9 a hold. The gesture is played to its end and followed by a pause of up to 0.3 s
    // before control goes back to Play, which then looks again at which screen is up.
    void Gesture() {
        float kind = Uniform(0, 1);
        if (kind < 0.5f)
            input().Tap(RandomPoint());
        else if (kind < 0.8f)
            input().Drag(RandomPoint(), RandomPoint(), Uniform(0.1f, 0.6f));
        else
            input().Hold(RandomPoint(), Uniform(0.2f, 1.0f));
        ++r_.gestures;
        FinishGestures("gesture");
        Wait(Uniform(0, 0.3f), "between gestures");
    }

    void Play() {
        if (!EnterThroughMenu()) return;
        // Counted from the first successful start, so booting and the first way through the menu
        // don't eat into the play time. Later trips through the menu do.
        const float end = clock_ + opt_.seconds;
        // When the current result panel was first seen, in simulated time; -1 while none is being
        // timed.
        float panelSince = -1;
        while (clock_ < end && r_.problem.empty() && !ctx_.quitRequested()) {
            UIManager* ui = UIManager::instance.get();
            std::string panel = ui ? ui->panelShown() : "none";
            bool result = panel == "win" || panel == "win_score" || panel == "fail";
            if (result) {
                if (panelSince < 0) panelSince = clock_;
                // Give the panel's entrance a moment, then press one of its buttons.
                if (clock_ - panelSince > 0.6f) {
                    static const char* kButtons[] = {"Next", "Replay", "Home"};
                    Vector2 p;
                    // The three names are equally likely. If the one drawn isn't on the panel or
                    // can't be pressed, one frame passes and the next round draws again.
                    const char* pick = kButtons[std::uniform_int_distribution<int>(0, 2)(rng_)];
                    if (PanelButton(pick, p)) {
                        input().Tap(p);
                        ++r_.results;
                        ++r_.gestures;
                        FinishGestures(pick);
                        // Restarts the timing, so a panel that is still up after the press gets
                        // another 0.6 s before the next one.
                        panelSince = -1;
                        Wait(0.2f, pick);
                        continue;
                    }
                }
                Frame("result panel");
                continue;
            }
            panelSince = -1;
            if (MenuShowing()) {
                // Home, or a game's own way out: back into the same entry.
                if (!EnterThroughMenu()) return;
                continue;
            }
            // No gestures while loading: frames run until the screen is gone, and they still count
            // toward the play time and the frame budget.
            if (LevelsManager::instance && LevelsManager::instance->loadingShown()) {
                Frame("loading");
                continue;
            }
            Gesture();
        }
    }

    const Options& opt_;
    std::string name_;
    int position_;
    std::mt19937_64 rng_;
    Context ctx_;
    Result r_;
    bool booting_ =
        true;  // the one-time load (clip synthesis, first scene build) is not held to the frame budget
    // Simulated seconds since the run began, advanced by Frame alone.
    float clock_ = 0;
    int sink_ = 0;
};

// One entry in a child process, so a crash or a sanitizer abort fails that entry alone.
int RunChild(const Options& o, const std::string& name, int position, std::string& line) {
    // Returns 0 for a pass and 1 for anything else, with the text for the entry's line in line.
    // The child sends its report through the pipe and its verdict as the exit code; the parent
    // puts the two together.
    int fds[2];
    if (pipe(fds) != 0) {
        line = "can't make a pipe";
        return 1;
    }
    // Text still buffered at the fork would exist in both processes and be printed a second time
    // when the child exits.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        line = "can't fork";
        return 1;
    }
    if (pid == 0) {
        close(fds[0]);
        // A hung entry ends here rather than holding up the whole run.
        alarm((unsigned)(120 + o.seconds * 10));
        // Each entry gets a fresh directory for its saved data, so progress from one can't change
        // how another plays. mkdtemp rewrites the X's in place, which is why the name is copied
        // into a writable buffer with a closing zero.
        std::string dir = (std::filesystem::temp_directory_path() / ("monkey-XXXXXX")).string();
        std::vector<char> buf(dir.begin(), dir.end());
        buf.push_back(0);
        // No report is written on this path, so the parent sees exit code 3 and an empty pipe.
        if (!mkdtemp(buf.data())) _exit(3);
        dir = buf.data();
        Application::set_persistentDataPath(dir);
        Prefs::Open(dir);
        // A returning player: the age and rate-us questions are answered, so they don't hold every entry.
        Prefs::SetInt("AgePanel", 1);
        Prefs::SetInt("RateUs", 1);
        // Declared outside the block so the result outlives the Run. The Run and its Context are
        // destroyed at the closing brace, before the SDK and the preferences are shut down and the
        // directory is deleted.
        Result r;
        {
            // Each row gets its own random sequence: seed 1 at position 2 gives 1000005. The
            // position is the one in the full table, so playing a single entry with --entry
            // repeats the seed it had in a full run.
            Run run(o, name, position, o.seed * 1000003ULL + (unsigned long long)position);
            r = run.Go();
        }
        sdk::Shutdown();
        Prefs::Close();
        // With an error code the removal doesn't throw, so a directory that can't be deleted
        // doesn't change the verdict.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        char msg[256];
        std::snprintf(msg, sizeof msg,
                      "%d gestures, %d result presses, %d starts, worst frame %.1f ms (%s), boot %.0f ms",
                      r.gestures, r.results, r.entries, r.worstMs, r.worstWhere.c_str(), r.bootMs);
        std::string out = r.problem.empty() ? msg : r.problem + "; " + msg;
        // Log text may hold line breaks; the report has to stay one line per entry.
        for (char& c : out)
            if (c == '\n') c = ' ';
        if (write(fds[1], out.data(), out.size()) < 0) {
        }
        close(fds[1]);
        // exit, not _exit: the leak checker runs at exit and its report fails the entry too.
        std::exit(r.problem.empty() ? 0 : 1);
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string got;
    char buf[512];
    // Reads to the end before waiting for the child. Waiting first could block both sides if the
    // report ever filled the pipe.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, (size_t)n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal fails even if its report had already arrived; the report is then
    // added after the reason.
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        line = sig == SIGALRM ? "timed out" : std::string("crashed: ") + strsignal(sig);
        if (!got.empty()) line += "; " + got;
        return 1;
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    line = got.empty() ? "ended without a report (exit " + std::to_string(code) + ")" : got;
    // The child itself exits with 0 or 1 once it has reported, so another code comes from
    // elsewhere, such as a sanitizer ending the process.
    if (code != 0 && code != 1) line = "exit " + std::to_string(code) + " (sanitizer report?); " + line;
    return code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string err;
    // Looked for ahead of Parse, which doesn't know the option, so help is shown even when other
    // arguments are wrong.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::printf("%s", kUsage);
            return 0;
        }
    if (!Parse(argc, argv, o, err)) {
        std::fprintf(stderr, "monkey: %s\n%s", err.c_str(), kUsage);
        return 2;
    }
    std::vector<SelLevelData> table;
    {
        // A Context is alive while the table is built and gone before the first fork; each child
        // makes its own.
        Context listing;
        table = BuildMenuTable();
    }
    if (table.empty()) {
        std::fprintf(stderr, "monkey: the menu table is empty\n");
        return 1;
    }
    int failed = 0, ran = 0, passed = 0;
    // An unknown name counts as failed but not as run. With one unknown and one passing entry the
    // summary reads "1 of 1 entries passed" and the exit code is still 1.
    for (const std::string& want : o.only) {
        bool found = false;
        for (auto& row : table) found |= row.nameLevel == want;
        if (!found) {
            std::printf("FAIL %-24s not a menu entry\n", want.c_str());
            ++failed;
        }
    }
    for (size_t pos = 0; pos < table.size(); ++pos) {
        const std::string& name = table[pos].nameLevel;
        // Entries run in menu order whatever the order of the --entry options, and pos stays the
        // row in the full table, which the child needs to find the tile.
        if (!o.only.empty() && std::find(o.only.begin(), o.only.end(), name) == o.only.end()) continue;
        std::string line;
        int rc = RunChild(o, name, (int)pos, line);
        ++ran;
        failed += rc != 0;
        passed += rc == 0;
        std::printf("%s %-24s %s\n", rc == 0 ? "ok  " : "FAIL", name.c_str(), line.c_str());
        std::fflush(stdout);
    }
    std::printf("%d of %d entries passed (%g s each, seed %llu, frame budget %g ms)\n", passed, ran,
                o.seconds, o.seed, o.maxFrameMs);
    return failed ? 1 : 0;
}
