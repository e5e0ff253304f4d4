// "gameLevels/ShellProbe": a test-only entry with buttons that win, win by score and fail, and a countdown.
#include "platform/ui/ui.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"
#include "shell/register.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
// Goes through the same start report as a real entry and links the countdown to the fail result.
struct ShellProbe : Behaviour {
    void Start() override {
        ReportGameStart(GameCategory::Level, GameName::Draw_Line, GameType::Puzzle);
        // BuildProbe adds the timer after this component, so the link waits for Start.
        if (FailTimer::inst) FailTimer::inst->failAction = [] { ShowLevelFailNow(); };
    }
};

GameObject* BuildProbe(Transform* parent) {
    GameObject* root = GameObject::Create("ShellProbe", parent);
    root->AddComponent<ShellProbe>();
    auto* timer = root->AddComponent<FailTimer>();
    // Short enough for a test to run the countdown to its end.
    timer->timerEnd = 10;
    Canvas* canvas = kit::MakeCanvas("ProbeCanvas", 5, root->transform());
    // The manager is looked up at the press, not captured while the entry is being built.
    auto win = [] {
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    };
    // Tests rely on this 12: with a stored best of 20 the panel must show 12 and 20.
    auto score = [] { RecordBestScore("PROBE_BEST", 12); };
    auto fail = [] {
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    };
    kit::MakeButton("Win", canvas->transform(), kit::Box{{0, 300}, {500, 150}}, "Win", win);
    kit::MakeButton("WinScore", canvas->transform(), kit::Box{{0, 100}, {500, 150}}, "Score 12", score);
    kit::MakeButton("Fail", canvas->transform(), kit::Box{{0, -100}, {500, 150}}, "Fail", fail, Color::Hex(0xEB5757));
    return root;
}
}  // namespace

// The "gameLevels/" prefix is part of the key; the menu row names just "ShellProbe".
MG_STARTUP void RegisterShellProbe(Registry& r) { r.Add("gameLevels/ShellProbe", BuildProbe); }
