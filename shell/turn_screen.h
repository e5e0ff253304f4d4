// What games with a screen of their own share: their camera, taking over the shell's screen, the turn banner.
#pragma once
#include <functional>

#include "platform/core/engine.h"

namespace engine {
class Camera;
struct Color;
class RectTransform;
}  // namespace engine

// The game's own orthographic camera named "Main Camera", tagged main, 10 units in front of the play field.
engine::Camera* MakeMainCamera(engine::Transform* parent, engine::Color background,
                               float orthographicSize = 9.6f);

// Aims the shell's canvases at the game's camera, switches the shell's camera off and hides the countdown
// text (unless the game shows a countdown). A missing camera or shell object is skipped with a log line
// naming it.
void TakeOverShellScreen(engine::Camera* cam, const char* owner, bool hideTimer = true);

struct TurnBannerTiming {
    float popIn = 0.35f, hold = 0.6f, popOut = 0.3f;
};
// Pops the active side's banner in, holds it and pops it out on unscaled time (a stopped game clock doesn't
// stop it), with the other side's banner put away first; onComplete runs at the end, or at once without a
// banner. Nothing runs after owner is gone.
void PlayTurnBanner(engine::Behaviour* owner, engine::RectTransform* active, engine::RectTransform* other,
                    const TurnBannerTiming& timing, std::function<void()> onComplete);
