// Script parsing and execution.
#include "app/script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/clip.h"

namespace {
// Succeeds only if the whole string is one finite number: "1.5" passes, "1.5s" fails because a
// character is left unread, and "1e99" fails because it overflows a float.
bool ToFloat(const std::string& s, float& v) {
    std::istringstream is(s);
    // Keeps the decimal point a dot, whatever global locale is set.
    is.imbue(std::locale::classic());
    is >> v;
    return !is.fail() && is.eof() && std::isfinite(v);
}
struct Arity {
    const char* verb;
    int n;
};
// Longer lines are no script a person wrote; refusing them keeps messages from echoing megabytes.
constexpr size_t kMaxLine = 4096;
// The argument that holds a duration in seconds, per verb (-1: none).
int DurationArg(const std::string& verb) {
    // Indices count from 0 after the verb, so drag's 4 is its fifth argument.
    if (verb == "wait") return 0;
    if (verb == "drag") return 4;
    if (verb == "hold") return 2;
    return -1;
}
// A verb added here also needs a branch in RunScript; without one it would parse and then do
// nothing.
constexpr Arity kVerbs[] = {{"wait", 1}, {"tap", 2},  {"drag", 5},  {"hold", 3},   {"button", 1},
                            {"mic", 1},  {"shot", 1}, {"state", 0}, {"prefs", 0}, {"events", 0}};
}  // namespace

// Flips y on a screen 1920 units high: 100 from the top becomes 1820 from the bottom.
engine::Vector2 ScriptPointToScreen(float x, float y) { return {x, 1920.f - y}; }

// Rounds to the nearest frame: 0.15 s gives 9, 0.01 s gives 1 and 0.005 s gives 0.
long long ScriptFrames(float seconds) { return std::llround((double)seconds * 60); }

bool ReadScriptFile(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "can't read script " + path;
        return false;
    }
    // Read one byte past the limit, so an endless file (a device, a pipe) is refused, not read for ever.
    std::string text(kMaxScriptBytes + 1, '\0');
    f.read(text.data(), (std::streamsize)text.size());
    // A file shorter than the buffer sets the stream's fail bit, which is normal here; gcount
    // gives the true length, and only bad() means a read error.
    text.resize((size_t)f.gcount());
    if (f.bad()) {
        error = "can't read script " + path;
        return false;
    }
    if (text.size() > kMaxScriptBytes) {
        error = path + ": larger than " + std::to_string(kMaxScriptBytes >> 20) +
                " MiB; a script is a short text";
        return false;
    }
    if (!ParseScript(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Commands gather in a local list and are appended to out only once every line has passed, so a
// failure leaves out as it was.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::vector<ScriptCommand> cmds;
    // A UTF-8 byte order mark would otherwise stick to the first verb and make it unknown.
    std::istringstream in(text.rfind("\xef\xbb\xbf", 0) == 0 ? text.substr(3) : text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.size() > kMaxLine) {
            error = "line " + std::to_string(n) + ": longer than " + std::to_string(kMaxLine) + " characters";
            return false;
        }
        // A # starts a comment anywhere, even inside an argument, so button and shot names can't
        // contain one.
        auto hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream ls(line);
        ScriptCommand c;
        c.line = n;
        // Blank and comment-only lines are skipped but still counted, so error messages match the
        // file's line numbers.
        if (!(ls >> c.verb)) continue;
        std::string a;
        while (ls >> a) c.args.push_back(a);
        const Arity* found = nullptr;
        for (auto& v : kVerbs)
            if (c.verb == v.verb) found = &v;
        if (!found) {
            error = "line " + std::to_string(n) + ": unknown command '" + Clip(c.verb) + "'";
            return false;
        }
        if ((int)c.args.size() != found->n) {
            error = "line " + std::to_string(n) + ": '" + c.verb + "' takes " + std::to_string(found->n) +
                    " argument(s)";
            return false;
        }
        // These two verbs take a name; every other argument must be a number.
        bool numeric = c.verb != "button" && c.verb != "shot";
        if (numeric)
            for (auto& s : c.args) {
                float f;
                if (!ToFloat(s, f)) {
                    error = "line " + std::to_string(n) + ": '" + Clip(s) + "' is not a number";
                    return false;
                }
            }
        float seconds = 0;
        // The index is within range because the argument count was checked above. "drag 0 0 10 10
        // -1" is refused here.
        if (int d = DurationArg(c.verb); d >= 0 && ToFloat(c.args[(size_t)d], seconds) && seconds < 0) {
            error = "line " + std::to_string(n) + ": '" + c.verb + "' needs seconds >= 0";
            return false;
        }
        cmds.push_back(std::move(c));
    }
    if (cmds.empty()) {
        error = "the script has no commands";
        return false;
    }
    for (auto& c : cmds) out.push_back(std::move(c));
    return true;
}

// Stops at the first failing command; the effects of earlier ones remain. Arguments are indexed
// without a count check, so cmds must have passed ParseScript.
bool RunScript(const std::vector<ScriptCommand>& cmds, ScriptHost& h, std::string& error) {
    for (auto& c : cmds) {
        std::vector<float> f;
        for (auto& s : c.args) {
            float v = 0;
            // The result is ignored because button and shot names needn't be numbers; their
            // branches read c.args instead of f.
            ToFloat(s, v);
            f.push_back(v);
        }
        std::string err;
        // Returns false so that a branch can set the message and leave in one statement.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(c.line) + ": " + why;
            return false;
        };
        if (c.verb == "wait") {
            if (f[0] < 0) return fail("wait needs seconds >= 0");
            h.wait(f[0]);
        } else if (c.verb == "tap") {
            h.tap(ScriptPointToScreen(f[0], f[1]));
            h.wait(0.15f);
        } else if (c.verb == "drag") {
            h.drag(ScriptPointToScreen(f[0], f[1]), ScriptPointToScreen(f[2], f[3]), f[4]);
            // Waits out the gesture plus a margin before the next command: a 0.5 s drag waits 0.6
            // s.
            h.wait(f[4] + 0.1f);
        } else if (c.verb == "hold") {
            h.hold(ScriptPointToScreen(f[0], f[1]), f[2]);
            h.wait(f[2] + 0.1f);
        } else if (c.verb == "button") {
            if (!h.button(c.args[0], err)) return fail(err);
            h.wait(0.15f);
        } else if (c.verb == "mic") {
            h.mic(f[0]);
        } else if (c.verb == "shot") {
            if (!h.shot(c.args[0], err)) return fail(err);
        } else if (c.verb == "state") {
            h.print(h.state());
        } else if (c.verb == "prefs") {
            h.print(h.prefs());
        } else if (c.verb == "events") {
            std::string ev = h.events();
            // Drops the final newline because print takes a line; an empty log prints nothing.
            if (!ev.empty() && ev.back() == '\n') ev.pop_back();
            if (!ev.empty()) h.print(ev);
        }
    }
    return true;
}
