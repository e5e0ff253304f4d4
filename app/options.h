// Command-line options of the mini-games program.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool list = false;
    bool headless = false;
    bool help = false;
    std::string game;           // --game NAME: start this entry directly
    long frames = -1;           // --frames N: stop after N frames
    std::string shot;           // --shot FILE.png: write the last frame
    int shotEvery = 0;          // --shot-every K DIR
    std::string shotDir;
    std::string script;         // --script FILE
    std::optional<int> deviceMemory;
    std::string dataDir;
    std::vector<std::pair<std::string, std::string>> remote;  // --remote KEY=VALUE
    std::optional<unsigned long long> seed;
    bool offline = false;
    bool simulateLowMemory = false;
    std::string camera;  // --camera synthetic|auto; empty: auto in a window, synthetic headless
};

// Parses argv; on a bad option returns false with a message in error.
bool ParseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error);
std::string UsageText();
