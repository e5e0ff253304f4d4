// Calls every layer's registration, in layer order.
#include "app/registry.h"

#include <cstdlib>

void RegisterAll(engine::Registry& r) {
    r.AddScene(0, "Splash", [] {});
    r.AddScene(1, "Game", [] {});
}

std::vector<std::string> ListedNames(const engine::Registry& r) { return r.names(); }

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/mini-games";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/mini-games";
    return ".mini-games";
}
