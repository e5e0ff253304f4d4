// Camera-background toggle.
#include "shell/camera_change.h"

#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "services/admob.h"
#include "shell/ui_manager.h"

using namespace engine;

bool CameraToggle::IsPermissionGranted() { return Permissions::HasUserAuthorizedPermission(Permissions::Camera); }

void CameraToggle::Toggle(Behaviour* owner) {
    if (isEnable) return;
    isEnable = true;
    int n = Prefs::GetInt("CameraPermission", 0);
    if (logCountFirst) Debug::Log(Str("CameraPermission", n));
    bool allowed = n < 2;
    if (!allowed) {
        Debug::Log(Str("CameraPermission1", n));
        allowed = IsPermissionGranted();
    }
    if (allowed) {
        AppOpen_Code::isForPermission = true;
        AppOpen_Code::_permission = PermissionType::_camer;
        bool show = !showing();
        if (picture) picture->SetActive(show);
        for (auto& b : backdrops)
            if (b) b->SetActive(!show);
        for (auto& f : followers)
            if (f) f->SetActive(!show);
    } else {
        Debug::Log(Str("CameraPermission2", n));
        if (UIManager::instance) UIManager::instance->CameraPanel();
    }
    if (owner) owner->StartCoroutine(_Check());
    else isEnable = false;
}

Routine CameraToggle::_Check() {
    if (Device::systemMemorySize() <= 2048) co_await Wait(3);
    isEnable = false;
}
