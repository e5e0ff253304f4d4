// Screen fitting, viewport placement and screen-edge walls.
#include "shell/common/screen_components.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"

using namespace engine;

namespace {
// Fits the camera, canvases, sprites and walls to the current screen, with each component working
// on its own. They read the screen size or the camera in their own callback and write the result
// straight to a transform, camera or scaler. The orthographic size that CameraResize sets feeds
// every later viewport or screen conversion through that camera, so positions and walls depend on
// it being set first. WorldToViewportPositioner applies its size every frame, while the others
// measure once per callback and do not follow a later resize.
Camera* MainOrWarn(const char* who) {
    Camera* cam = Camera::main();
    if (!cam) Debug::LogWarning(Str(who, ": no main camera"));
    return cam;
}
float ScreenAspect() { return (float)Screen::width() / (float)Screen::height(); }
}  // namespace

void CameraResize::Awake() {
    targetAspectRatio = 0.5625f;
    mainCamera = MainOrWarn("CameraResize");
    if (!mainCamera) return;
    mainCamera->orthographicSize = camSize;
    referenceOrthographicSize = mainCamera->orthographicSize;
    currentAspectRatio = ScreenAspect();
    // Keeps the half width constant: at 0.75 the size becomes 5 / (0.75 / 0.5625) = 3.75, and 0.75
    // * 3.75 equals 0.5625 * 5 = 2.8125.
    adjustedSize = referenceOrthographicSize / (currentAspectRatio / 0.5625f);
    mainCamera->orthographicSize = adjustedSize;
    if (!isBounds) return;
    auto place = [](const Ref<Transform>& t, int axis, float v) {
        if (!t) return;
        Vector3 p = t->position();
        (axis == 0 ? p.x : p.y) = v;
        t->set_position(p);
    };
    // These offsets count from the world origin, so they meet the view's edges while the camera
    // stands at x 0, y 0.
    place(allBounds[0], 0, -currentAspectRatio * adjustedSize);
    place(allBounds[1], 0, currentAspectRatio * adjustedSize);
    place(allBounds[2], 1, -adjustedSize);
    place(allBounds[3], 1, adjustedSize);
}

float AdjustCanvas::MatchFor(float s, Vector2 reference) {
    const float r = reference.x / reference.y;
    // For 1280 x 720, r is about 1.78, and a screen at least that wide gets 0. Returning here also
    // keeps the divisor below from being zero.
    if (s >= r) return 0;
    // With that reference a 0.5625 screen gives -0.78 / -1.22, about 0.64; a square one gives 1,
    // and ratios between 1 and r are clamped to 1.
    return Mathf::Clamp((1 - r) / (s - r), 0.f, 1.f);
}

void AdjustCanvas::Start() {
    if (!canvasScaler) canvasScaler = GetComponent<CanvasScaler>();
    if (!canvasScaler) {
        Debug::LogWarning(Str("AdjustCanvas on ", gameObject()->name(), ": no canvas scaler"));
        return;
    }
    canvasScaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    canvasScaler->referenceResolution = referenceResolution;
    canvasScaler->matchWidthOrHeight = MatchFor(ScreenAspect(), referenceResolution);
}

void WorldToViewportPositioner::Update() {
    cam = Camera::main();
    if (!cam) return;
    const float w = (float)Screen::width(), h = (float)Screen::height();
    const float ratio = w / h;
    // Both tests must pass: 2048 x 1536 does, 1080 x 1920 fails on its ratio of 0.5625, and 800 x
    // 600 fails on its longer side.
    const bool tablet = ratio > 0.65f && ratio < 1.8f && std::max(w, h) >= 1600;
    cam->orthographic = true;
    cam->orthographicSize = tablet ? sizeTablet : sizePhone;
}

void ViewportPositioner::OnEnable() {
    screenRectPosition = {X, Y};
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 p = cam->ViewportToWorldPoint({X, Y, 0});
    transform()->set_position({p.x, p.y, 0});
}

WorldToViewportPosition::WorldToViewportPosition() { OnMessage("UpdatePositions", [this] { UpdatePositions(); }); }

void WorldToViewportPosition::OnEnable() {
    if (!cam) cam = Camera::main();
    if (!cam) return;
    Vector3 p = cam->ViewportToWorldPoint({viewportPosition.x, viewportPosition.y, 0});
    transform()->set_position({p.x, p.y, 0});
}

// The reverse of OnEnable: stores where the object stands now as a viewport point, so that the
// next enable can restore it.
void WorldToViewportPosition::UpdatePositions() {
    if (!cam) cam = Camera::main();
    if (!cam) return;
    Vector3 p = transform()->position();
    worldPosition = {p.x, p.y};
    Vector3 v = cam->WorldToViewportPoint({p.x, p.y, 0});
    viewportPosition = {v.x, v.y};
    // Uses the same conversion as OnEnable, so the object already stands where the stored point
    // will put it, with z at 0.
    Vector3 back = cam->ViewportToWorldPoint({v.x, v.y, 0});
    transform()->set_position({back.x, back.y, 0});
}

void RectBoundsToSpriteScale::Start() {
    renderer = GetComponent<SpriteRenderer>();
    if (!rectTransform || !renderer || !renderer->sprite) {
        Debug::LogWarning(Str("RectBoundsToSpriteScale on ", gameObject()->name(), ": no rectangle or sprite"));
        return;
    }
    Vector3 c[4];
    rectTransform->GetWorldCorners(c);  // bottom-left, top-left, top-right, bottom-right
    // Opposite corners give width and height only for a rectangle that is not rotated.
    const float w = c[2].x - c[0].x, h = c[2].y - c[0].y;
    const Vector2 s = renderer->sprite->size();
    // z stays 1: a zero scale would make the transform impossible to invert.
    transform()->set_localScale({w / s.x, h / s.y, 1});
}

void ScreenBordersBox::Start() {
    Camera* cam = MainOrWarn("ScreenBordersBox");
    if (!cam) return;
    cameraPos = cam->transform()->position();
    // A perspective conversion needs the distance to the z = 0 plane: a camera at z -10 gives 10.
    const float depth = cam->orthographic ? 0.f : -cameraPos.z;
    Vector3 o = cam->ScreenToWorldPoint({0, 0, depth});
    Vector3 wx = cam->ScreenToWorldPoint({(float)Screen::width(), 0, depth});
    Vector3 hy = cam->ScreenToWorldPoint({0, (float)Screen::height(), depth});
    const float X = Vector2::Distance({o.x, o.y}, {wx.x, wx.y}) / 2;
    const float Y = Vector2::Distance({o.x, o.y}, {hy.x, hy.y}) / 2;
    screenSize = {X, Y};
    const float d = colDepth, z = zPosition;
    const Vector3 P = cameraPos;
    auto wall = [](const Ref<Transform>& t, Vector3 scale, Vector3 pos) {
        if (!t) return;
        t->set_localScale(scale);
        t->set_position(pos);
    };
    // Half the thickness is added so that the inner face of a one-unit collider lies on the edge:
    // with X 2.8125 and d 4 the centre is 4.8125 from the camera.
    wall(rightCollider, {d, 2 * Y, d}, {P.x + X + d / 2, P.y, z});
    wall(leftCollider, {d, 2 * Y, d}, {P.x - X - d / 2, P.y, z});
    wall(topCollider, {2 * X, d, d}, {P.x, P.y + Y + d / 2, z});
    if (!isFunnyFace) return;
    wall(bottomCollider, {2 * X, d / 20, d}, {P.x, P.y - Y - d / 40, z});
    // Replaces the thick top wall set above with one of d / 20, which is 0.2 for d 4.
    wall(topCollider, {2 * X, d / 20, d}, {P.x, P.y + Y + d / 40, z});
    if (topCollider)
        if (auto* box = topCollider->gameObject()->GetComponent<BoxCollider2D>()) {
            // The box is in local units and scaled by 0.2 in height: 40 becomes 8 and the offset
            // 20 becomes 4, so it reaches from the wall's centre 8 units upward.
            box->set_offset({0, 20});
            box->set_size({1, 40});
        }
}
