// The live camera picture behind the play field: the permission-aware background and the simple live view.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/kit.h"
#include "platform/ui/layout.h"

// Shows the front camera full-screen on a raw image, hiding the game's painted backdrop.
// Each enable counts one in the stored "CameraPermission".
class CameraSetting : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> imageParent;
    engine::Ref<engine::AspectRatioFitter> imageFitter;
    std::vector<engine::Ref<engine::GameObject>> _env;
    int preferredCameraIndex = 0;
    engine::Vector3 rotationVector{0, 0, 0};
    engine::Rect defaultRect{0, 0, 1, 1};
    engine::Rect fixedRect{0, 1, 1, -1};
    engine::Vector3 defaultScale{1, 1, 1};
    engine::Vector3 fixedScale{-1, 1, 1};
    engine::WebCamDevice activeCameraDevice{};
    std::unique_ptr<engine::WebCamTexture> tex;
    engine::Ref<engine::RawImage> m_RawImage;
    float permissionTimeoutSeconds = 4;
    float devicePollInterval = 0.25f;
    float devicePollTimeoutSeconds = 5;
    int requestedWidth = 1920;
    int requestedHeight = 1080;
    int requestedFPS = 30;
    engine::Color _default_color{};
    int index = 0;
    bool _isSwitching = false;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    engine::Routine SwitchCamera();
    engine::Routine RequestPermissionIfNeeded();
    static bool IsPermissionGranted();
    void MakeRawImageFullScreen();
    void StopAndCleanupTexture();
    // The texture the raw image shows: the feed's pixels, copied when the feed delivers.
    const engine::TexturePtr& picture() const { return picture_; }

private:
    void Release();
    engine::TexturePtr picture_;
    unsigned copiedVersion_ = 0;
};

// A simpler live view: the last front camera on a raw image, without permission handling.
class CameraAccess : public engine::Behaviour {
public:
    bool camAvaliabe = false;
    std::unique_ptr<engine::WebCamTexture> backCam;
    engine::TexturePtr defaultBackground;
    engine::Ref<engine::RawImage> backGround;
    engine::Ref<engine::AspectRatioFitter> fit;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::TexturePtr picture_;
    unsigned copiedVersion_ = 0;
};

// Copies a feed's latest frame into a texture of its size; false when there was nothing new.
bool CopyFeedFrame(const engine::WebCamTexture& feed, engine::TexturePtr& into, unsigned& seenVersion);

// The hidden full-screen live camera picture a game's camera button swaps in for its backdrops.
engine::GameObject* MakeLiveCameraPicture(engine::Transform* parent, std::vector<engine::GameObject*> backdrops);
// A framed live camera picture at box, for games whose 3D scene covers the whole screen; returns the hidden
// frame, which the camera button shows and hides.
engine::GameObject* MakeLiveCameraWindow(engine::Transform* parent, const engine::kit::Box& box);
// A round white camera button at box (its object is named "CameraBtn", as scripts and tests find it).
engine::GameObject* MakeCameraButton(engine::Transform* parent, const engine::kit::Box& box,
                                     std::function<void()> onClick);
