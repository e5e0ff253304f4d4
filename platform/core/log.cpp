// Log sinks and counters.
#include "platform/core/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
// Routes log lines: the level helpers funnel into Debug::Write, which counts errors, echoes to
// stderr and then hands the line to each registered sink. One mutex guards the sink map, the echo
// settings and the error count. The mutex and the map are function-local statics, built on first
// use, so static initialisers elsewhere can already log or add a sink.
std::mutex& Mu() { static std::mutex m; return m; }
std::map<int, Debug::Sink>& Sinks() { static std::map<int, Debug::Sink> s; return s; }
int g_nextSink = 1;
bool g_echo = true;
LogLevel g_echoLevel = LogLevel::Info;
int g_errors = 0;
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Exception: return "exception: ";
    }
    return "";
}
}  // namespace

void Debug::Write(LogLevel level, const std::string& s) {
    std::map<int, Sink> copy;
    {
        std::lock_guard<std::mutex> g(Mu());
        // Counted before the echo test, so muting stderr or raising the echo level doesn't hide
        // errors from errorCount().
        if (level == LogLevel::Error || level == LogLevel::Exception) ++g_errors;
        if (g_echo && level >= g_echoLevel) std::fprintf(stderr, "%s%s\n", Prefix(level), s.c_str());
        copy = Sinks();
    }
    LogLine line{level, s};
    // Sinks run from the copy with the lock released; the mutex isn't recursive, so a sink that
    // logs or removes itself would otherwise deadlock. A sink removed by another thread meanwhile
    // may still receive this line.
    for (auto& [id, sink] : copy) sink(line);
}
void Debug::Log(const std::string& s) { Write(LogLevel::Info, s); }
void Debug::LogWarning(const std::string& s) { Write(LogLevel::Warning, s); }
void Debug::LogError(const std::string& s) { Write(LogLevel::Error, s); }
void Debug::LogException(const std::string& s) { Write(LogLevel::Exception, s); }
int Debug::AddSink(Sink s) {
    std::lock_guard<std::mutex> g(Mu());
    int id = g_nextSink++;
    Sinks()[id] = std::move(s);
    return id;
}
void Debug::RemoveSink(int id) {
    std::lock_guard<std::mutex> g(Mu());
    Sinks().erase(id);
}
void Debug::SetEcho(bool on) { std::lock_guard<std::mutex> g(Mu()); g_echo = on; }
void Debug::SetEchoLevel(LogLevel l) { std::lock_guard<std::mutex> g(Mu()); g_echoLevel = l; }
int Debug::errorCount() { std::lock_guard<std::mutex> g(Mu()); return g_errors; }
void Debug::ResetCounts() { std::lock_guard<std::mutex> g(Mu()); g_errors = 0; }

}  // namespace engine
