// Test support for the shell and the games: a fresh headless world with scene 1 and an entry placed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/world.h"
#include "shell/state/game_manager.h"

namespace engine::testing {

class ShellWorld {
public:
    // Resets every process-wide game and service value, then registers the shell and the given layers.
    explicit ShellWorld(std::vector<void (*)(Registry&)> layers = {}, World::Options o = {});
    ~ShellWorld();
    World& world() { return *world_; }
    Context& ctx() { return world_->ctx(); }

    // The menu table used by scene 1 (defaults to the real one).
    void SetMenu(std::vector<SelLevelData> rows);
    static SelLevelData Row(const std::string& name, int selIndex);
    // Loads scene 1 showing the menu.
    void OpenMenu();
    // Loads scene 1 with the entry of that template name placed, as a replay of it would.
    void Start(const std::string& name);
    // The template of that name as the only menu entry, placed and run for its first frame; its main component.
    template <class T>
    T* Place(const std::string& name) {
        SetMenu({Row(name, 0)});
        Start(name);
        Frame();
        return FindObjectOfType<T>();
    }

    void Frame() { world_->Frame(); }
    void Frames(int n) { world_->Frames(n); }
    void Step(float s) { world_->Step(s); }
    bool RunUntil(const std::function<bool()>& pred, float timeout = 10) { return world_->RunUntil(pred, timeout); }
    // Taps the centre of the named active button and runs the frames the tap takes.
    bool TapButton(const std::string& name);
    void Tap(Vector2 screen) {
        world_->Tap(screen);
        world_->FinishGestures();
    }
    void Drag(Vector2 a, Vector2 b, float seconds) {
        world_->Drag(a, b, seconds);
        world_->FinishGestures();
    }
    // A world point through the main camera, in screen points.
    static Vector2 ScreenOf(Vector3 world);
    // What is wrong with these active buttons as touch targets: one missing, smaller than a finger on either
    // side, or overlapping another of them; empty when every one is fine.
    static std::string UnfitButtons(const std::vector<std::string>& names, float finger = 120);
    // The active emoji pictures (sprites seen by the main camera, screen images) drawn wider than twice their
    // bitmap, which blurs them: "name 🌳 403 px; ", empty when there is none.
    static std::string EmojiBeyondTwiceTheirBitmap();
    // The shell's panel on screen: "win", "win_score", "fail", "loading" or "none".
    std::string panel() const;
    std::string timerText() const;

private:
    std::unique_ptr<World> world_;
};

}  // namespace engine::testing
