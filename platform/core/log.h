// The engine log: levels, sinks that tests can capture, and a string builder.
#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Concatenates anything that streams: Str("score ", 5) == "score 5".
template <typename... A>
std::string Str(const A&... a) {
    std::ostringstream os;
    (os << ... << a);
    return os.str();
}

class Debug {
public:
    static void Log(const std::string& s);
    static void LogWarning(const std::string& s);
    static void LogError(const std::string& s);
    static void LogException(const std::string& s);
    static void Write(LogLevel level, const std::string& s);

    // Sinks see every line; the default sink prints to stderr unless muted.
    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink s);
    static void RemoveSink(int id);
    static void SetEcho(bool on);       // print to stderr
    static void SetEchoLevel(LogLevel minLevel);
    static int errorCount();            // errors and exceptions since start (or last reset)
    static void ResetCounts();
};

}  // namespace engine
