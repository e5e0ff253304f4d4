// contact-sheet: every registered template's screen after a few seconds, headless, in one PNG grid.
// Each template plays in a child process of its own, so one game's state, crash or hang spoils only its tile.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/registry.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/render/render_system.h"
#include "platform/sdk/sdk.h"
#include "platform/store/prefs.h"
#include "tools/contact-sheet/sheet.h"

// Turns the registered templates into one PNG by running the same program in two roles. Without
// --one, MakeSheet lists the names, starts children from its own executable and gathers an exit
// status, a log and a thumbnail file from them; with --one, PlayOne plays a single template and
// writes that thumbnail. The roles meet in a small binary format, kMagic and three int32 values
// followed by four bytes per pixel, so PlayOne and ReadThumb have to change together. Exit code 2
// stands for bad arguments or a template that can't be started, 1 for other failures.
extern char** environ;

using namespace engine;
namespace fs = std::filesystem;

namespace {
// A thumbnail file starts with these four bytes, and ReadThumb refuses a file that doesn't.
constexpr char kMagic[4] = {'M', 'G', 'T', 'H'};

struct Options {
    float seconds = 3;
    std::string out = "sheet.png";
    // Zero means not given; MakeSheet then goes by the processor count.
    int jobs = 0;
    // child mode: one template into one thumbnail file
    std::string one, thumb, dataDir;
};

const char* kUsage =
    "usage: contact-sheet [--seconds S] [--out FILE.png] [--jobs N]\n"
    "  Plays every registered template headless for S game seconds (default 3) and writes\n"
    "  their screens as one grid of thumbnails, each named under its picture (default sheet.png).\n"
    "  --jobs N   templates played at once (default: the processor count, at most 8)\n";

// Returns false for a request for help as well as for a mistake. The caller tells them apart by
// err, which is empty only for help.
bool ParseArgs(int argc, char** argv, Options& o, std::string& err) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                err = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seconds = std::strtof(v.c_str(), &end);
            // Text after the number, as in "3s", leaves *end non-zero. Writing !(o.seconds > 0)
            // instead of o.seconds <= 0 also turns away NaN, which strtof accepts and which fails
            // every comparison.
            if (end == v.c_str() || *end || !(o.seconds > 0) || o.seconds > 600) {
                err = "--seconds needs a number of seconds above 0 and at most 600, not " + v;
                return false;
            }
        } else if (a == "--out") {
            if (!value(o.out)) return false;
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // A number too large for long comes back from strtol as LONG_MAX, so the upper limit
            // catches it too.
            if (end == v.c_str() || *end || n < 1 || n > 64) {
                err = "--jobs needs a whole number from 1 to 64, not " + v;
                return false;
            }
            o.jobs = (int)n;
        } else if (a == "--one") {
            if (!value(o.one)) return false;
        } else if (a == "--thumb") {
            if (!value(o.thumb)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--help" || a == "-h") {
            err.clear();
            return false;
        } else {
            err = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// ---- child: play one template and write its thumbnail ----

int PlayOne(const Options& o) {
    if (o.thumb.empty() || o.dataDir.empty()) {
        std::fprintf(stderr, "contact-sheet: --one needs --thumb and --data-dir\n");
        return 2;
    }
    // Locals are destroyed in reverse order, so ctx has to be declared before closer to outlive
    // it.
    Context ctx;
    // SDK threads stop and settings close before the context goes, on every way out
    struct Closer {
        ~Closer() {
            sdk::Shutdown();
            Prefs::Close();
        }
    } closer;
    // The SDK stand-ins answer on the game's clock, as in the headless program: a thumbnail must not depend
    // on how busy the machine was.
    sdk::UseGameClock();
    RegisterAll(ctx.registry());
    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    Application::set_persistentDataPath(o.dataDir);
    Prefs::Open(o.dataDir);
    // A returning player without ads: no question or ad panel covers the game's own screen.
    Prefs::SetInt("RateUs", 1);
    Prefs::SetInt("AgePanel", 1);
    Prefs::SetInt("NoAds", 1);
    // A fixed seed gives the game the same random sequence on each run, so that sheets can be
    // compared.
    ctx.random().Seed(1);
    Urls::Install(false);
    RenderSystem& render = ctx.GetSystem<RenderSystem>();
    if (!render.UseSdlHeadless()) {
        std::fprintf(stderr, "contact-sheet: the headless renderer could not start\n");
        return 1;
    }
    render.paintEveryFrame = false;  // the software renderer is slow: paint only the frame we keep
    std::string err;
    if (!StartEntry(ctx, o.one, err)) {
        std::fprintf(stderr, "contact-sheet: %s\n", err.c_str());
        return 2;
    }
    // Three seconds make 180 frames. A tiny value such as 0.001 rounds to 0, and max raises it to
    // 1 so that there is a frame to keep.
    long frames = std::max(1L, std::lround(o.seconds * 60));
    for (long i = 0; i < frames && !ctx.quitRequested(); ++i) {
        // The request has to come before the Frame call that is to paint.
        if (i == frames - 1) render.PaintNextFrame();
        ctx.Frame(1.f / 60);
    }
    if (ctx.quitRequested()) {  // the game quit before its last frame: paint what it shows now
        render.PaintNextFrame();
        ctx.Frame(1.f / 60);
    }
    Texture frame(1, 1);
    if (!render.ReadLastFrame(frame)) {
        std::fprintf(stderr, "contact-sheet: no frame could be read back\n");
        return 1;
    }
    contact_sheet::Layout layout;
    TexturePtr thumb = contact_sheet::Downscale(frame, layout.thumbWidth, layout.thumbHeight);
    // The error count travels with the picture, so a game that logged errors but played to the end
    // keeps its thumbnail and gets a note beside its name.
    int32_t head[3] = {thumb->width(), thumb->height(), Debug::errorCount()};
    {
        std::ofstream f(o.thumb, std::ios::binary);
        f.write(kMagic, 4);
        f.write((const char*)head, sizeof head);
        f.write((const char*)thumb->pixels().data(), (std::streamsize)thumb->pixels().size());
        if (!f) {
            std::fprintf(stderr, "contact-sheet: could not write %s\n", o.thumb.c_str());
            return 1;
        }
    }
    return 0;
}

// ---- parent: one child per template, then the grid ----

bool ReadThumb(const std::string& path, TexturePtr& out, int& errors) {
    std::ifstream f(path, std::ios::binary);
    char magic[4];
    int32_t head[3];
    if (!f.read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !f.read((char*)head, sizeof head))
        return false;
    // The size is checked before memory is taken for it, so a damaged header can't ask for a huge
    // buffer; the largest accepted picture needs 4096 * 4096 * 4 bytes, which is 64 MiB.
    if (head[0] <= 0 || head[1] <= 0 || head[0] > 4096 || head[1] > 4096) return false;
    std::vector<uint8_t> px((size_t)head[0] * head[1] * 4);
    if (!f.read((char*)px.data(), (std::streamsize)px.size())) return false;
    // The outputs are written only after the whole file has been read, so a failed read leaves the
    // caller's values alone.
    out = Texture::FromPixels(head[0], head[1], std::move(px));
    errors = head[2];
    return true;
}

std::string LogTail(const std::string& path, int lines) {
    std::ifstream f(path);
    std::vector<std::string> all;
    for (std::string l; std::getline(f, l);) all.push_back(l);
    std::string out;
    // With 20 lines in the log and 8 wanted, the loop starts at index 12; a shorter log is
    // returned whole, and a file that can't be opened gives an empty string.
    for (size_t i = all.size() > (size_t)lines ? all.size() - lines : 0; i < all.size(); ++i)
        out += "    " + all[i] + "\n";
    return out;
}

// A child that is still running. The index leads back to its name, its tile and its files in the
// work directory.
struct Job {
    size_t index;
    std::chrono::steady_clock::time_point started;
    // Keeps the timeout from killing the child twice, and lets the result read "timed out" instead
    // of a crash by signal.
    bool killed = false;
};

pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so descriptor 1 is already the log when 2 is
    // made a copy of it, and both streams end up in one file.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> argv;
    // These pointers borrow the strings in args, which outlive the call; posix_spawn needs the
    // null entry added after them to find the end of the list.
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

int MakeSheet(const Options& o) {
    std::vector<std::string> names;
    {
        // This context serves only to read the names and is gone before the first child starts.
        Context ctx;
        RegisterAll(ctx.registry());
        names = ScreenNames(ctx.registry());
    }
    if (names.empty()) {
        std::fprintf(stderr, "contact-sheet: no templates are registered\n");
        return 1;
    }
    std::error_code ec;
    // The link gives the path of the running program itself, so the children start correctly
    // whatever the current directory or argv[0] is.
    std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        std::fprintf(stderr, "contact-sheet: can't find its own program file: %s\n", ec.message().c_str());
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "contact-sheet-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "contact-sheet: can't make a temporary directory: %s\n", std::strerror(errno));
        return 1;
    }
    fs::path work = pattern;

    // hardware_concurrency may return 0 when the count is unknown, which clamp raises to 1; 16
    // processors are limited to 8 jobs.
    int jobs = o.jobs > 0 ? o.jobs : (int)std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // generous: a sanitizer build plays many times slower than real time
    auto timeout = std::chrono::seconds(120 + (long)(o.seconds * 20));
    std::vector<contact_sheet::Tile> tiles(names.size());
    std::map<pid_t, Job> running;
    size_t next = 0;
    int failed = 0;
    char secs[32];
    std::snprintf(secs, sizeof secs, "%g", o.seconds);
    // Files are named by index, so a template's name doesn't have to be a valid file name.
    auto file = [&](size_t i, const char* ext) { return (work / (std::to_string(i) + ext)).string(); };

    // Each pass fills the free slots and then collects at most one finished child. It ends when no
    // name is left to start and no child is left to wait for.
    while (next < names.size() || !running.empty()) {
        while (next < names.size() && (int)running.size() < jobs) {
            size_t i = next++;
            tiles[i].name = names[i];
            pid_t pid = Spawn({self, "--one", names[i], "--seconds", secs, "--thumb", file(i, ".thumb"),
                               "--data-dir", file(i, ".data")},
                              file(i, ".log"));
            if (pid < 0) {
                std::fprintf(stderr, "contact-sheet: %s: could not start a player process\n",
                             names[i].c_str());
                tiles[i].note = "not played";
                ++failed;
                // A child that didn't start takes no slot, so the loop goes straight on to the
                // next name.
                continue;
            }
            running[pid] = Job{i, std::chrono::steady_clock::now()};
        }
        int status = 0;
        // WNOHANG returns at once when no child has finished, which leaves the loop free to check
        // the time limits.
        pid_t done = waitpid(-1, &status, WNOHANG);
        if (done <= 0) {
            auto now = std::chrono::steady_clock::now();
            for (auto& [pid, job] : running)
                if (!job.killed && now - job.started > timeout) {
                    // With the default 3 seconds the limit is 120 + 60 = 180 seconds of real time.
                    // The killed child stays in running until waitpid returns it, and its tile is
                    // filled in then.
                    kill(pid, SIGKILL);
                    job.killed = true;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        auto it = running.find(done);
        if (it == running.end()) continue;
        Job job = it->second;
        running.erase(it);
        contact_sheet::Tile& t = tiles[job.index];
        int errors = 0;
        // The thumbnail is read only after a normal exit with code 0, so a file left by a crashed
        // child isn't used.
        bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                  ReadThumb(file(job.index, ".thumb"), t.picture, errors);
        if (!ok) {
            ++failed;
            // Compose draws a plain box for a tile whose picture is null.
            t.picture = nullptr;
            std::string why = job.killed ? "timed out"
                              : WIFSIGNALED(status)
                                  ? "crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                              : WIFEXITED(status) && WEXITSTATUS(status) != 0
                                  ? "exited with " + std::to_string(WEXITSTATUS(status))
                                  : "wrote no picture";
            t.note = job.killed ? "timed out" : "no picture";
            std::fprintf(stderr, "contact-sheet: %s %s; its log ends:\n%s", t.name.c_str(), why.c_str(),
                         LogTail(file(job.index, ".log"), 8).c_str());
        } else if (errors > 0) {
            t.note = std::to_string(errors) + (errors == 1 ? " error" : " errors");
            std::fprintf(stderr, "contact-sheet: %s logged %s; its log ends:\n%s", t.name.c_str(),
                         t.note.c_str(), LogTail(file(job.index, ".log"), 4).c_str());
        }
    }
    // The logs live in this directory, so it can go only after their tails have been printed. With
    // ec passed in, a failed removal doesn't throw.
    fs::remove_all(work, ec);

    TexturePtr sheet = contact_sheet::Compose(tiles);
    if (!WritePng(*sheet, o.out)) {
        std::fprintf(stderr, "contact-sheet: could not write %s\n", o.out.c_str());
        return 1;
    }
    std::printf("%s: %zu templates, %d without a picture, %dx%d pixels\n", o.out.c_str(), names.size(),
                failed, sheet->width(), sheet->height());
    // The sheet is written even when some templates failed; the exit code still tells a calling
    // script about them.
    return failed ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string err;
    if (!ParseArgs(argc, argv, o, err)) {
        if (err.empty()) {
            std::printf("%s", kUsage);
            return 0;
        }
        std::fprintf(stderr, "contact-sheet: %s\n%s", err.c_str(), kUsage);
        return 2;
    }
    return o.one.empty() ? MakeSheet(o) : PlayOne(o);
}
