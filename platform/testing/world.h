// The headless world the tests share: a fresh engine context, fixed 1/60 s frames, injected input, a temp data dir.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace engine::testing {

class World {
public:
    struct Options {
        uint64_t seed = 1;
        bool echoLog = false;      // print the log while the test runs
        std::string dataDir;       // empty: a fresh temporary directory
        bool openPrefs = true;
    };
    World();
    explicit World(Options o);
    ~World();  // fails the running test on any error it was not told to expect

    Context& ctx() { return *ctx_; }
    InputSystem& input() { return ctx_->GetSystem<InputSystem>(); }
    const std::string& dataDir() const { return dataDir_; }

    void Frame() { ctx_->Frame(1.f / 60); }
    void Frames(int n) { for (int i = 0; i < n; ++i) Frame(); }
    void Step(float seconds);  // whole frames covering the game seconds
    // Steps frames until pred holds; false when timeout (unscaled seconds) passes first.
    bool RunUntil(const std::function<bool()>& pred, float timeout = 10);

    // Input in screen points of the 1080x1920 reference frame (origin bottom-left).
    void Tap(Vector2 p, int finger = 0) { input().Tap(p, finger); }
    void Drag(Vector2 a, Vector2 b, float seconds, int finger = 0) { input().Drag(a, b, seconds, finger); }
    void Hold(Vector2 p, float seconds, int finger = 0) { input().Hold(p, seconds, finger); }
    // Runs frames until the queued gestures are done (plus one frame for the release to land).
    void FinishGestures(float timeout = 10);

    // Log capture.
    const std::vector<LogLine>& log() const { return lines_; }
    bool Logged(const std::string& fragment) const;
    int errors() const;
    // Declares that n errors are expected (they no longer fail the test).
    void ExpectErrors(int n) { expected_ += n; }
    void ClearLog() { lines_.clear(); expected_ = 0; }

private:
    Options opt_;
    std::unique_ptr<Context> ctx_;
    std::string dataDir_;
    bool ownDir_ = false;
    int sink_ = 0;
    int expected_ = 0;
    std::vector<LogLine> lines_;
};

// A fresh temporary directory, removed with its contents at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace engine::testing
