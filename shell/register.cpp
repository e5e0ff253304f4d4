// The shell's scenes and test templates.
#include "shell/register.h"

void RegisterSplashScene(engine::Registry& r);
void RegisterGameScene(engine::Registry& r);
void RegisterShellProbe(engine::Registry& r);

namespace shell {
void register_templates(engine::Registry& r) {
    RegisterSplashScene(r);
    RegisterGameScene(r);
    RegisterShellProbe(r);
}
}  // namespace shell
