// The camera toggle of the code games.
#include "games/voice_quiz/code_memory/camera_toggle.h"

#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace code_memory {

// Lets one press through at a time: the flag goes up first, then the picture or the panel changes,
// and _Check lowers the flag when the cool-down ends.
void CameraChange(Behaviour* owner, bool& isEnable, const Ref<GameObject>& cam_face, const Ref<GameObject>& bg) {
    if (isEnable) return;
    isEnable = true;
    int n = Prefs::GetInt("CameraPermission", 0);
    // Stored counts below 2 pass without asking the system; from 2 on, its grant decides.
    bool allowed = n < 2;
    if (!allowed) {
        Debug::Log(Str("CameraPermission1", n));
        allowed = Permissions::HasUserAuthorizedPermission(Permissions::Camera);
    }
    if (allowed) {
        bool show = !(cam_face && cam_face->activeSelf());
        if (cam_face) cam_face->SetActive(show);
        if (bg) bg->SetActive(!show);
    } else {
        Debug::Log(Str("CameraPermission2", n));
        if (UIManager::instance) UIManager::instance->CameraPanel();
    }
    // The routine keeps this address, so the bool must outlive it.
    owner->StartCoroutine(_Check(&isEnable));
}

Routine _Check(bool* isEnable) {
    if (Device::systemMemorySize() <= 2048) co_await Wait(3);
    *isEnable = false;
}

}  // namespace code_memory
