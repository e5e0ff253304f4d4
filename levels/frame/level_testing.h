// Test support for the trick levels: a shell world with the levels registered, screen points of objects,
// and the shell's result calls as the analytics saw them.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "levels/register.h"
#include "platform/sdk/analytics.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

namespace levels::testing {

// A drag in single frames that rests on its end before the release, for pieces that trail the finger.
inline void DragAndRest(engine::testing::ShellWorld& w, engine::Vector2 a, engine::Vector2 b, int moveFrames = 20,
                        int restFrames = 40) {
    auto& in = w.world().input();
    in.FeedPointer(0, engine::PointerAction::Down, a);
    w.Frame();
    for (int i = 1; i <= moveFrames; ++i) {
        in.FeedPointer(0, engine::PointerAction::Move, a + (b - a) * (float(i) / float(moveFrames)));
        w.Frame();
    }
    w.Frames(restFrames);
    in.FeedPointer(0, engine::PointerAction::Up, b);
    w.Frame();
    w.Frame();
}

// One finger held down at start and moved each frame to the x that target gives (it stays put while target
// gives nothing), at screen height y; released once done holds or timeout game seconds pass. True when done held.
inline bool SlideFinger(engine::testing::ShellWorld& w, float worldY, const std::function<std::optional<float>()>& target,
                        const std::function<bool()>& done, float timeout) {
    auto& in = w.world().input();
    auto screen = [&](float x) { return engine::testing::ShellWorld::ScreenOf({x, worldY, 0}); };
    float x = 0;
    in.FeedPointer(0, engine::PointerAction::Down, screen(x));
    w.Frame();
    bool ok = false;
    for (int f = 0; f < int(timeout * 60); ++f) {
        if (done()) {
            ok = true;
            break;
        }
        if (auto t = target()) x = *t;
        in.FeedPointer(0, engine::PointerAction::Move, screen(x));
        w.Frame();
    }
    in.FeedPointer(0, engine::PointerAction::Up, screen(x));
    w.Frame();
    return ok;
}

struct LevelWorld {
    engine::testing::ShellWorld w;

    // Loads scene 1 with the template placed and runs its first frame; setup runs before (stored keys).
    explicit LevelWorld(const std::string& name, const std::function<void()>& setup = {}, uint64_t seed = 1)
        : w({&levels::register_templates}, Seeded(seed)) {
        if (setup) setup();
        w.Start(name);
    }

    static engine::testing::World::Options Seeded(uint64_t seed) {
        engine::testing::World::Options o;
        o.seed = seed;
        return o;
    }

    static engine::Vector2 Screen(engine::GameObject* go) { return engine::testing::ShellWorld::ScreenOf(go->transform()->position()); }
    static engine::Vector2 Screen(engine::Transform* t) { return engine::testing::ShellWorld::ScreenOf(t->position()); }
    void Tap(engine::GameObject* go) { w.Tap(Screen(go)); }
    void DragOnto(engine::GameObject* piece, engine::GameObject* target, float seconds = 0.35f) {
        w.Drag(Screen(piece), Screen(target), seconds);
    }

    void DragAndRest(engine::Vector2 a, engine::Vector2 b, int moveFrames = 20, int restFrames = 40) {
        testing::DragAndRest(w, a, b, moveFrames, restFrames);
    }
    void DragAndRest(engine::GameObject* piece, engine::Vector3 to) {
        DragAndRest(Screen(piece), engine::testing::ShellWorld::ScreenOf(to));
    }

    // Result calls that reached the shell's panels: the progression events the win and fail calls send.
    static int Wins() { return Count("Complete:"); }
    static int Fails() { return Count("Fail:"); }
    static int Count(const std::string& prefix) {
        int n = 0;
        for (const auto& c : sdk::AnalyticsLog::Of("gameanalytics"))
            if (c.call == "progression" && c.name.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // The last result any call recorded (every result call records it before it tests the flags).
    static status LastStatus() { return EventsManager::_status; }

    // Lets the panels open and any late calls land.
    void Settle(float seconds = 3) { w.Step(seconds); }
    // Runs the countdown out and the fail panel in.
    void RunOutClock() { w.Step(32); }
};

}  // namespace levels::testing
