// Cameras: orthographic and perspective projection, viewports, screen/world conversions, rays.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/context.h"
#include "platform/render/texture.h"

namespace engine {

class RenderTexture;

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Screen points are in the camera's target: the 1080x1920 reference frame, or the pixels of
// its targetTexture. The camera looks along its object's forward (+z), up is its object's up.
class Camera : public Behaviour {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};       // viewport, normalised over the target
    float depth = 0;             // cameras draw from low to high depth
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::Hex(0x314D79);
    int cullingMask = -1;        // bit per object layer
    std::shared_ptr<RenderTexture> targetTexture;

    static Camera* main();  // the first enabled camera tagged "MainCamera", else null
    static std::vector<Camera*> allCameras();  // enabled cameras by depth
    static int allCamerasCount() { return (int)allCameras().size(); }

    // Target size in pixels (reference points on the screen) and the viewport in them.
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;
    int pixelWidth() const { return (int)pixelRect().width; }
    int pixelHeight() const { return (int)pixelRect().height; }
    float aspect() const;
    // Half the view's width and height in world units at a distance along the forward axis.
    Vector2 HalfExtentsAt(float distance) const;

    // z of a screen/viewport point is the distance along the camera's forward axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // World to camera space (x right, y up, z forward) and back.
    Vector3 WorldToCamera(Vector3 world) const;
    Vector3 CameraToWorld(Vector3 cam) const;
    // Camera space to viewport (0..1) with z kept; false behind the near plane (perspective).
    Vector3 CameraToViewport(Vector3 cam) const;
    Vector3 ViewportToCamera(Vector3 viewport) const;
    bool SeesLayer(int layer) const { return (cullingMask & (1 << (layer & 31))) != 0; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
