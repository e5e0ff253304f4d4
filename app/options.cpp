// Parses the command line.
#include "app/options.h"

#include <charconv>
#include <climits>

#include "app/clip.h"

namespace {
// A whole number in T's range, nothing else on the text: never cut to a narrower type.
template <typename T>
bool ToWhole(const std::string& s, T& v) {
    // from_chars skips no spaces, accepts no '+', ignores the locale and reports a value outside
    // T's range as an error instead of wrapping. For an unsigned T it also refuses a minus sign,
    // so a seed of "-1" fails.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end must be reached too: for "1e3" the call succeeds with 1 but stops at the 'e'.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}
}  // namespace

// Run prints this to stdout for --help and to stderr after a bad option. Nothing ties the text to
// ParseOptions, so a new option has to be added in both places.
std::string UsageText() {
    return "usage: mini-games [options]\n"
           "  --list                 print the registered templates, menu entries first\n"
           "  --game NAME            start a menu entry directly\n"
           "  --headless             no window: fixed 1/60 s frames\n"
           "  --frames N             stop after N frames\n"
           "  --shot FILE.png        write the last frame as PNG (1080x1920)\n"
           "  --shot-every K DIR     write every K-th frame into DIR\n"
           "  --script FILE          run a script of commands (see README)\n"
           "  --device-memory MB     pretend the device has this much memory\n"
           "  --data-dir DIR         where stored settings and analytics files live\n"
           "  --remote KEY=VALUE     a remote configuration value (repeatable)\n"
           "  --seed N               seed of the random source\n"
           "  --offline              no internet\n"
           "  --simulate-low-memory  send a low-memory warning after start\n"
           "  --camera synthetic|auto  the camera feed: a synthetic picture, or the machine's camera where there\n"
           "                         is one (default auto in a window, synthetic headless)\n";
}

// Reads from left to right and writes into o as it goes, so after a failure o holds the options
// before the bad one and should not be used. err must be empty on entry, because the number
// branches set their own message only then. A repeated option replaces its earlier value, except
// --remote, which collects.
bool ParseOptions(int argc, const char* const* argv, AppOptions& o, std::string& err) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it as an option. The word is taken whatever it looks like, which is how "-5" reaches the
        // range check of --device-memory.
        auto need = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                err = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--list") o.list = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--simulate-low-memory") o.simulateLowMemory = true;
        else if (a == "--game") {
            auto v = need("a name");
            if (!v) return false;
            o.game = v;
        } else if (a == "--frames") {
            auto v = need("a number");
            long n;
            // The null test has to come first: ToWhole takes a std::string, which can't be built
            // from a null pointer.
            if (!v || !ToWhole(v, n) || n < 0) {
                // Keeps the message need() has already set: a bare "--frames" reports "needs a
                // number", while "--frames ten" gets this one.
                if (err.empty()) err = "--frames needs a whole number >= 0";
                return false;
            }
            // 0 is a real limit, distinct from the default -1, which means no limit.
            o.frames = n;
        } else if (a == "--shot") {
            auto v = need("a file");
            if (!v) return false;
            o.shot = v;
        } else if (a == "--shot-every") {
            auto k = need("K and DIR");
            int n;
            if (!k || !ToWhole(k, n) || n <= 0) {
                if (err.empty()) err = "--shot-every needs K between 1 and " + std::to_string(INT_MAX);
                return false;
            }
            auto d = need("a directory");
            if (!d) return false;
            // Stored only once both K and DIR have been read. K is at least 1 here, and Run uses
            // it as a divisor for the frame number.
            o.shotEvery = n;
            o.shotDir = d;
        } else if (a == "--script") {
            auto v = need("a file");
            if (!v) return false;
            o.script = v;
        } else if (a == "--device-memory") {
            auto v = need("megabytes");
            int n;
            if (!v || !ToWhole(v, n) || n <= 0) {
                if (err.empty())
                    err = "--device-memory needs megabytes between 1 and " + std::to_string(INT_MAX);
                return false;
            }
            o.deviceMemory = n;
        } else if (a == "--data-dir") {
            auto v = need("a directory");
            if (!v) return false;
            // An empty name would quietly mean the player's real data directory.
            if (!*v) {
                err = "--data-dir needs a directory name, not an empty one";
                return false;
            }
            o.dataDir = v;
        } else if (a == "--remote") {
            auto v = need("KEY=VALUE");
            if (!v) return false;
            std::string kv = v;
            auto eq = kv.find('=');
            // Only the first '=' splits, so "a=b=c" gives key "a" with value "b=c". An empty value
            // as in "a=" is accepted, an empty key is not.
            if (eq == std::string::npos || eq == 0) { err = "--remote needs KEY=VALUE"; return false; }
            o.remote.push_back({kv.substr(0, eq), kv.substr(eq + 1)});
        } else if (a == "--camera") {
            auto v = need("synthetic or auto");
            if (!v) return false;
            o.camera = v;
            if (o.camera != "synthetic" && o.camera != "auto") { err = "--camera needs synthetic or auto"; return false; }
        } else if (a == "--seed") {
            auto v = need("a number");
            unsigned long long n;
            if (!v || !ToWhole(v, n)) {
                if (err.empty())
                    err = "--seed needs a whole number between 0 and " + std::to_string(ULLONG_MAX);
                return false;
            }
            o.seed = n;
        } else {
            // Clipped because the word comes from outside and can be of any length.
            err = "unknown option " + Clip(a);
            return false;
        }
    }
    return true;
}
