// Camera-background toggle.
#include "shell/camera_change.h"

#include "platform/device/device.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/store/prefs.h"
#include "services/admob.h"
#include "shell/common/camera_background.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"

using namespace engine;

// Swaps the painted backdrops for a live camera picture and back, and builds such a picture on a
// camera of its own. Toggle takes the isEnable lock, reads the stored count that CameraSetting
// raises on each enable, then either flips the objects or has UIManager open its panel. Showing or
// hiding a picture that carries a CameraSetting is what starts or releases the feed. _Check gives
// the lock back at the end.
bool CameraToggle::IsPermissionGranted() { return Permissions::HasUserAuthorizedPermission(Permissions::Camera); }

void CameraToggle::Toggle(Behaviour* owner) {
    if (isEnable) return;
    isEnable = true;
    int n = Prefs::GetInt("CameraPermission", 0);
    if (logCountFirst) Debug::Log(Str("CameraPermission", n));
    // Counts 0 and 1 pass without a permission check, because CameraSetting asks for it once
    // enabled; from 2 on it must already be granted.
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
    // A memory size of 2048 or less holds the lock three seconds longer, so quick taps cannot
    // restart the feed there.
    if (Device::systemMemorySize() <= 2048) co_await Wait(3);
    isEnable = false;
}

GameObject* MakeCameraPictureBehind(Transform* parent, Color sky) {
    GameObject* skyGo = GameObject::Create("SkyCamera", parent);
    auto* cam = skyGo->AddComponent<Camera>();
    cam->depth = -1;
    cam->cullingMask = 0;
    cam->backgroundColor = sky;
    Canvas* c = kit::MakeCanvas("CameraPictureCanvas", 0, parent);
    c->set_renderMode(RenderMode::ScreenSpaceCamera);
    c->set_worldCamera(cam);
    GameObject* picture = CreateWidget("CameraPicture", c->transform());
    static_cast<RectTransform*>(picture->transform())->Stretch();
    // Hidden before CameraSetting is added, so its OnEnable waits for the first show and finds
    // m_RawImage set.
    picture->SetActive(false);
    auto* raw = picture->AddComponent<RawImage>();
    raw->set_raycastTarget(false);
    picture->AddComponent<CameraSetting>()->m_RawImage = raw;
    return picture;
}
