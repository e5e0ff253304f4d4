// Taking over the shell's screen and the turn banner of two-sided games.
#include "shell/turn_screen.h"

#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Gives a game its own camera, puts the shell's canvases under it and animates the banner that
// marks a side's turn. The camera built here can be passed on to TakeOverShellScreen, which aims
// both shell canvases at it and then switches the shell's camera off. PlayTurnBanner stands apart
// from the two and works on the RectTransforms it is given.
Camera* MakeMainCamera(Transform* parent, Color background, float orthographicSize) {
    GameObject* go = GameObject::Create("Main Camera", parent);
    go->set_tag("MainCamera");
    go->transform()->set_position({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = orthographicSize;
    cam->backgroundColor = background;
    return cam;
}

void TakeOverShellScreen(Camera* cam, const char* owner, bool hideTimer) {
    if (!cam) Debug::Log(Str(owner, ": no camera of its own; the shell's canvases stay as they are"));
    if (UIManager::instance) {
        if (cam)
            for (auto& rt : {UIManager::instance->canvas, UIManager::instance->canvas1})
                if (Canvas* c = rt ? rt->GetComponent<Canvas>() : nullptr) c->set_worldCamera(cam);
    } else {
        Debug::Log(Str(owner, ": no UIManager in the scene"));
    }
    if (LevelsManager::instance && LevelsManager::instance->cam)
        LevelsManager::instance->cam->SetActive(false);
    if (hideTimer) HideTimerText();
}

void PlayTurnBanner(Behaviour* owner, RectTransform* active, RectTransform* other, const TurnBannerTiming& t,
                    std::function<void()> onComplete) {
    if (other) {
        // A tween left over from an earlier turn would keep writing the scale, so it is killed
        // before the scale is set to zero.
        DOKill(other);
        other->set_localScale({0, 0, 0});
    }
    if (!active) {
        if (onComplete) onComplete();
        return;
    }
    DOKill(active);
    active->set_localScale({0, 0, 0});
    // The callback keeps a Ref instead of the raw pointer so that it can test whether owner still
    // exists when the sequence ends, by default 0.35 + 0.6 + 0.3 = 1.25 seconds later.
    Ref<Behaviour> self(owner);
    DOTween::Sequence()
        .Append(DOScale(active, 1.0f, t.popIn).SetEase(Ease::OutBack))
        .AppendInterval(t.hold)
        .Append(DOScale(active, 0.0f, t.popOut).SetEase(Ease::InBack))
        .SetTarget(active)
        .SetUpdate(true)
        .OnComplete([self, onComplete] {
            if (self && onComplete) onComplete();
        });
}
