// Small components that fit the camera and canvases to the screen, place objects by viewport and build edge walls.
#pragma once
#include <array>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"

// Keeps the visible width of a 9:16 screen on any other aspect.
class CameraResize : public engine::Behaviour {
public:
    float camSize = 5;
    engine::Ref<engine::Camera> mainCamera;
    float referenceOrthographicSize = 0;
    float targetAspectRatio = 0.5625f;
    float currentAspectRatio = 0;
    float adjustedSize = 0;
    bool isBounds = false;
    std::array<engine::Ref<engine::Transform>, 4> allBounds{};  // left, right, bottom, top
    void Awake() override;
};

class AdjustCanvas : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasScaler> canvasScaler;  // the scaler on the same object when unset
    engine::Vector2 referenceResolution{1280, 720};
    bool isInEditor = false;
    void Start() override;
    // The width-or-height match for a screen of width / height s.
    static float MatchFor(float s, engine::Vector2 reference);
};

// A bigger view on tablets.
class WorldToViewportPositioner : public engine::Behaviour {
public:
    float sizePhone = 11.7f;
    float sizeTablet = 7.27f;
    float tabletThresholdInches = 7;
    engine::Ref<engine::Camera> cam;
    void Update() override;
};

class ViewportPositioner : public engine::Behaviour {
public:
    engine::Vector2 screenRectPosition{};
    float X = 0.5f, Y = 0.5f;
    void OnEnable() override;
};

class WorldToViewportPosition : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;
    bool enableEdit = false;
    engine::Vector2 worldPosition{};
    engine::Vector2 viewportPosition{0.5f, 0.5f};
    WorldToViewportPosition();
    void OnEnable() override;
    void UpdatePositions();
};

// Scales a sprite to cover a screen rectangle.
class RectBoundsToSpriteScale : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::SpriteRenderer> renderer;
    void Start() override;
};

// Walls just outside the camera's view.
class ScreenBordersBox : public engine::Behaviour {
public:
    float colDepth = 4;
    float zPosition = 0;
    engine::Vector2 screenSize{};
    engine::Ref<engine::Transform> topCollider, leftCollider, rightCollider, bottomCollider;
    engine::Vector3 cameraPos{};
    bool isFunnyFace = false;
    void Start() override;
};
