// Opening links: every request is logged; only configured addresses reach the desktop's opener.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/device/device.h"

extern char** environ;

namespace engine {

namespace {
struct UrlState {
    std::mutex m;
    std::set<std::string> allowed;
    std::vector<std::string> opened;
    bool launch = false;
};
UrlState& State() {
    static UrlState s;
    return s;
}

void Launch(const std::string& url) {
    // argv, not a shell line: the address is never parsed as a command.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::LogWarning(Str("OpenURL: could not start xdg-open for ", url));
        return;
    }
    // Reap it off the main thread, so the frame never waits for the browser.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void Open(const std::string& url) {
    auto& s = State();
    bool allowed, launch;
    {
        std::lock_guard<std::mutex> g(s.m);
        allowed = s.allowed.count(url) > 0;
        launch = s.launch;
        if (allowed) s.opened.push_back(url);
    }
    if (!allowed) {
        Debug::LogWarning(Str("OpenURL: ", url, " is not one of the game's addresses; not opened"));
        return;
    }
    Debug::Log(Str("OpenURL: ", url));
    if (launch) Launch(url);
}
}  // namespace

void Urls::Install(bool launch) {
    {
        std::lock_guard<std::mutex> g(State().m);
        State().launch = launch;
    }
    Application::SetOpenUrlHandler(Open);
}

void Urls::AllowPage(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p(path);
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    if (!p.is_absolute() || !std::filesystem::is_regular_file(p, ec) || (ext != ".html" && ext != ".htm")) {
        Debug::LogWarning(Str("Urls: ignored page ", path, " (not an HTML file of the game)"));
        return;
    }
    auto& s = State();
    std::lock_guard<std::mutex> g(s.m);
    s.allowed.insert("file://" + p.lexically_normal().string());
}

void Urls::Allow(const std::vector<std::string>& addresses) {
    auto& s = State();
    std::lock_guard<std::mutex> g(s.m);
    s.allowed.clear();
    for (auto& a : addresses)
        // Web addresses and the store's own scheme only: a configured "file:" or shell text never opens.
        if (a.rfind("https://", 0) == 0 || a.rfind("http://", 0) == 0 || a.rfind("market://", 0) == 0)
            s.allowed.insert(a);
        else
            Debug::LogWarning(Str("Urls: ignored ", a, " (not a web or store address)"));
    s.opened.clear();
}

bool Urls::IsAllowed(const std::string& url) {
    std::lock_guard<std::mutex> g(State().m);
    return State().allowed.count(url) > 0;
}

const std::vector<std::string>& Urls::opened() { return State().opened; }

}  // namespace engine
