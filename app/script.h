// Scripts of commands that drive a run: waits, taps, drags, buttons, shots and state dumps.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/maths.h"

struct ScriptCommand {
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
};

// Parses the text; on a bad line returns false with "line N: ..." in error. The whole text is checked
// before anything runs; a script without a command is an error too.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// Reads and parses a script file (at most kMaxScriptBytes); errors name the file.
bool ReadScriptFile(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);
constexpr size_t kMaxScriptBytes = 1 << 20;

// The number of 1/60 s frames that make up a script's wait.
long long ScriptFrames(float seconds);

// What a script needs of the running program.
struct ScriptHost {
    std::function<void(float seconds)> wait;  // runs frames
    std::function<void(engine::Vector2)> tap;
    std::function<void(engine::Vector2, engine::Vector2, float)> drag;
    std::function<void(engine::Vector2, float)> hold;
    std::function<bool(const std::string& name, std::string& error)> button;
    std::function<void(float level)> mic;
    std::function<bool(const std::string& file, std::string& error)> shot;
    std::function<std::string()> state;
    std::function<std::string()> prefs;
    std::function<std::string()> events;
    std::function<void(const std::string& line)> print;
};

// Screen points in scripts count from the top-left, as in a shot; the engine counts from the bottom-left.
engine::Vector2 ScriptPointToScreen(float x, float y);

// Runs the commands; false with the failing line's message on error.
bool RunScript(const std::vector<ScriptCommand>& cmds, ScriptHost& host, std::string& error);
