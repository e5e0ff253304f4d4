// The shell's scenes and test templates.
#include "shell/register.h"

#include "platform/render/camera.h"

// Registers the shell's scenes and probe with the engine's registry, and builds the main camera
// for them.
MG_STARTUP void RegisterSplashScene(engine::Registry& r);
MG_STARTUP void RegisterGameScene(engine::Registry& r);
MG_STARTUP void RegisterShellProbe(engine::Registry& r);

engine::GameObject* MakeMainCamera(engine::Color background) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform()->set_position({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    // This is half the view height: 9.6 shows 19.2 units, which is 1920 pixels at 100 a unit.
    cam->orthographicSize = 9.6f;
    cam->backgroundColor = background;
    return go;
}

namespace shell {
MG_STARTUP void register_templates(engine::Registry& r) {
    RegisterSplashScene(r);
    RegisterGameScene(r);
    RegisterShellProbe(r);
}
}  // namespace shell
