// The camera toggle both code games carry: the live picture and its backdrop in turn, or the permission panel.
#pragma once
#include "platform/core/engine.h"

namespace code_memory {

// Returns at once while isEnable (the cool-down) is set; else flips cam_face and bg, or opens the shell's
// permission panel when the camera has been refused, and starts the cool-down routine on owner.
void CameraChange(engine::Behaviour* owner, bool& isEnable, const engine::Ref<engine::GameObject>& cam_face,
                  const engine::Ref<engine::GameObject>& bg);
// The cool-down: 3 s on phones with 2048 MB of memory or less, none otherwise; then isEnable is cleared.
engine::Routine _Check(bool* isEnable);

}  // namespace code_memory
