// Test support for the trick levels: a shell world with the levels registered, screen points and boxes of objects
// for layout checks, and the shell's result calls as the analytics saw them.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "levels/register.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/kit.h"
#include "platform/ui/ui.h"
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

// ---- screen boxes, in screen points, for layout checks ----
// A widget's rectangle.
inline engine::Rect ScreenBox(const engine::RectTransform* rt) { return engine::kit::ScreenRectOf(rt); }
// A text's rectangle, grown to its wrapped lines where they spill over a rect too short for them.
inline engine::Rect ScreenBox(const engine::Text* t) {
    const auto* rt = dynamic_cast<const engine::RectTransform*>(t->transform());
    if (!rt) return {};
    engine::Rect r = ScreenBox(rt);
    const float local = rt->rect().height;
    const float lines = local > 0 ? t->preferredHeight() * r.height / local : 0;
    if (lines > r.height) {
        r.y -= (lines - r.height) / 2;
        r.height = lines;
    }
    return r;
}
// A picture in the world through the main camera.
inline engine::Rect ScreenBox(const engine::Renderer* r) {
    const engine::Bounds b = r->bounds();
    const engine::Vector2 a = engine::testing::ShellWorld::ScreenOf(b.min());
    const engine::Vector2 z = engine::testing::ShellWorld::ScreenOf(b.max());
    return {std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)};
}
// Whether inner lies within outer, to a fraction of a screen point.
inline bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMax() <= outer.yMax() + slack;
}
// The level's line of help on screen (the text named "Hint"), or null.
inline engine::Text* Hint() {
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>())
        if (t->gameObject()->name() == "Hint") return t;
    return nullptr;
}
// What is wrong between the line of help and the picture of the named active object (a board, a table): empty
// when the two boxes stay apart.
inline std::string HintMeets(const std::string& board) {
    engine::Text* hint = Hint();
    engine::GameObject* go = engine::GameObject::Find(board);
    engine::Renderer* r = go ? go->GetComponent<engine::Renderer>() : nullptr;
    if (!hint || !r) return std::string(hint ? "no " + board : "no hint") + " on screen";
    const engine::Rect h = ScreenBox(hint), b = ScreenBox(r);
    if (!h.Overlaps(b)) return "";
    return "\"" + hint->text() + "\" (" + std::to_string(int(h.y)) + ".." + std::to_string(int(h.yMax())) + ") meets " +
           board + " (" + std::to_string(int(b.y)) + ".." + std::to_string(int(b.yMax())) + ")";
}
// The top bar a level plays under: the home button, the settings gear and the countdown, those shown.
inline std::vector<std::pair<std::string, engine::Rect>> TopBarBoxes() {
    std::vector<std::pair<std::string, engine::Rect>> out;
    for (const char* name : {"Home", "HudSettings", "TimerTxt"})
        for (engine::RectTransform* rt : engine::FindObjectsOfType<engine::RectTransform>())
            if (rt->gameObject()->name() == name && rt->gameObject()->activeInHierarchy() &&
                rt->GetComponentInParent<engine::Canvas>() &&
                (std::string(name) != "TimerTxt" ||
                 (rt->GetComponent<engine::Text>() && !rt->GetComponent<engine::Text>()->text().empty())))
                out.emplace_back(name, ScreenBox(rt));
    return out;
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
