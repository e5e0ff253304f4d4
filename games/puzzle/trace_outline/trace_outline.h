// The trace-the-outline game: hold to grow a line, let go, and the pen runs the outline using the line up;
// the share of the outline's reference height used decides the result.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/spline.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class SpriteRenderer;
class Text;
}  // namespace engine

class DrawLineScratchCardManager;
class OutLineSetup;

class ILineDrawer {
public:
    virtual ~ILineDrawer() = default;
    virtual void Begin() = 0;
    virtual void Extend(float speed) = 0;
    virtual void End() = 0;
    virtual void Clear(float speed) = 0;
};

class IInputService {
public:
    virtual ~IInputService() = default;
    virtual bool IsMouseDown() const = 0;
    virtual bool IsMouseHeld() const = 0;
    virtual bool IsMouseUp() const = 0;
};

class MouseInputService : public IInputService {
public:
    bool IsMouseDown() const override;
    bool IsMouseHeld() const override;
    bool IsMouseUp() const override;
};

class LineAroundManager : public engine::Behaviour {
public:
    static engine::Ref<LineAroundManager> instance;
    static int level;  // lives for the app's run, not stored
    std::vector<engine::Ref<engine::GameObject>> levelsWatermelon;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    bool isStart = false;
    // The game's own camera (the main camera while the game runs).
    engine::Ref<engine::Camera> mainCamera;

    void Awake() override;
    void Start() override;
    void checkAllLevels();
};

class OutLineSetup : public engine::Behaviour {
public:
    engine::Ref<DrawLineScratchCardManager> cratchCardManager;
    engine::Ref<engine::SpriteRenderer> SpriteRenderer;
    bool isStartDraw = false;
    engine::Ref<engine::SplineAnimate> SplineAnimate;
    engine::Ref<engine::Text> percentageText;
    float maxHeight = 1;
    float checkPercentage = 0;
    bool isDoneEnd = false;
    engine::Ref<LineAroundManager> lineAroundManager;
    engine::Ref<engine::GameObject> lineDraw;
    engine::Ref<engine::GameObject> tutorial;
    float ymax = 0, ymin = 0;
    // The pen's run sound; the template's audio source plays it.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> drawSfx;

    static constexpr const char* kTutorialKey = "TUTORIAL_LINEAROUND";
    static constexpr int kLayoutCount = 3;

    void Start() override;
    void startDraw();
    void stopDraw();
    void CheckComplete();

private:
    engine::Routine ShowSurface();
};

class GrowingLineDrawer : public engine::Behaviour, public ILineDrawer {
public:
    bool isActive = false;
    engine::Ref<::OutLineSetup> OutLineSetup;
    float takeYvalue = 0;
    float yValue = 0;
    float percentage = 0;

    void Begin() override { isActive = true; }
    void Extend(float speed) override;
    void End() override { isActive = false; }
    void Clear(float speed) override;
    void UpdateText();
    float height() const;

private:
    void set_height(float h);
    bool warnedHeight_ = false;
};

class LineController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> startPoint;
    float growSpeed = 2;
    std::unique_ptr<IInputService> inputService;
    ILineDrawer* lineDrawer = nullptr;  // a component on this object, found at start
    bool isGrowingFalse = false;
    engine::Ref<::OutLineSetup> OutLineSetup;
    engine::Vector3 lastPosition;
    engine::Ref<engine::SplineAnimate> SplineAnimate;
    engine::Ref<::GrowingLineDrawer> GrowingLineDrawer;
    bool iclick = false;
    bool isPressed = false;
    // The press sound.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> pressSfx;

    void Start() override;
    void Update() override;
    static bool IsAtEnd(const engine::SplineAnimate* follower);
    void ApplyHorizontalTiltFromMovement(float tiltAmount, float tiltSpeed);
};
