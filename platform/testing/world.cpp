// Headless world for tests.
#include "platform/testing/world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/physics2d/collider_pointer.h"
#include "platform/store/prefs.h"

namespace engine::testing {

// Builds a throwaway engine for a test and tears it down again, turning unexpected logged errors
// into test failures. World's constructor hooks the log before anything else, then settles the
// data directory, the context, the preferences and the input systems. Tests advance time in whole
// frames through Step, RunUntil and FinishGestures, while the log sink fills the lines that Logged
// and errors scan. TempDir is separate: a directory tied to a scope.
TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mg-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}
TempDir::~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, which must not happen
    // in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

World::World() : World(Options{}) {}
World::World(Options o) : opt_(std::move(o)) {
    // The sink captures this, so the World must stay at one address and the sink must be removed
    // before lines_ dies.
    sink_ = Debug::AddSink([this](const LogLine& l) { lines_.push_back(l); });
    Debug::SetEcho(opt_.echoLog);
    if (opt_.dataDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mg-world-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        dataDir_ = buf.data();
        ownDir_ = true;
    } else {
        dataDir_ = opt_.dataDir;
    }
    Application::set_persistentDataPath(dataDir_);
    ctx_ = std::make_unique<Context>();
    ctx_->random().Seed(opt_.seed);
    if (opt_.openPrefs) Prefs::Open(dataDir_);
    ctx_->GetSystem<InputSystem>();
    ctx_->GetSystem<ColliderPointerSystem>();
}

World::~World() {
    // The context goes first, while the sink is still attached, so errors logged during its
    // teardown are counted below.
    ctx_.reset();
    if (opt_.openPrefs) Prefs::Close();
    Debug::RemoveSink(sink_);
    Debug::SetEcho(true);
    int errs = errors();
    if (errs > expected_) {
        std::string all;
        for (auto& l : lines_)
            if (l.level >= LogLevel::Error) all += "\n  " + l.text;
        ADD_FAILURE() << errs << " error(s) logged, " << expected_ << " expected:" << all;
    }
    if (ownDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void World::Step(float seconds) {
    // Subtracting 1e-4 absorbs float rounding, so a product just above a whole number costs no
    // extra frame: 0.5 s runs 30 frames, 0.51 s (30.6) runs 31.
    int n = (int)std::ceil(seconds * 60 - 1e-4);
    Frames(std::max(n, 0));
}

bool World::RunUntil(const std::function<bool()>& pred, float timeout) {
    int n = (int)std::ceil(timeout * 60);
    for (int i = 0; i < n; ++i) {
        if (pred()) return true;
        Frame();
    }
    // One last check after the final frame; a timeout of 0 still tests pred once.
    return pred();
}

void World::FinishGestures(float timeout) {
    RunUntil([&] { return !input().gesturesPending(); }, timeout);
    Frames(2);
}

bool World::Logged(const std::string& f) const {
    for (auto& l : lines_)
        if (l.text.find(f) != std::string::npos) return true;
    return false;
}
int World::errors() const {
    int n = 0;
    for (auto& l : lines_) n += l.level >= LogLevel::Error;
    return n;
}

}  // namespace engine::testing
