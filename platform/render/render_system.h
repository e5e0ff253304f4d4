// The render system: draws every camera in depth order, then screen layers; picks the back end.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.h"
#include "platform/render/camera.h"
#include "platform/render/painter.h"

namespace engine {

class Renderer;
class SpriteMask;
class Light;
class Animator;
class ScreenEffect;

// Keys the window reports: printable keys as their lower-case ASCII code, the others below.
namespace WindowKey {
constexpr int Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Delete = 127;
constexpr int Up = 1000, Down = 1001, Left = 1002, Right = 1003, Home = 1004, End = 1005;
constexpr int LeftShift = 1010, RightShift = 1011, LeftControl = 1012, RightControl = 1013;
constexpr int Mouse0 = 1100, Mouse1 = 1101, Mouse2 = 1102;
}  // namespace WindowKey

// Phases of OnPointer; the same order as the input layer's PointerAction.
namespace PointerPhase {
constexpr int Down = 0, Move = 1, Up = 2, Cancel = 3;
}

// What the window reports, already mapped to the 1080x1920 reference frame through the
// letterbox. The app wires these to the input layer. Window close calls Context::Quit,
// focus calls SetFocus, minimise calls SetPaused.
struct WindowCallbacks {
    std::function<void(int id, int phase, Vector2 refPoint)> OnPointer;  // mouse = id 0, touches = finger ids
    std::function<void(int key, bool down)> OnKey;
    std::function<void(const std::string& utf8)> OnText;
};

// A back end owns the screen painter: null (draws nothing), an SDL window, or SDL headless.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual Painter& painter() = 0;
    virtual void PumpEvents(Context& ctx, const WindowCallbacks& cb) {}
    virtual bool SaveShot(const std::string& path) { return false; }
    virtual bool ReadFrame(Texture& out) { return false; }  // the last presented frame, 1080x1920
    virtual bool isWindow() const { return false; }
    virtual void SetVSync(bool on) {}
    virtual long framesShown() const { return 0; }  // frames a window actually presented
    virtual void ShowFrame() {}  // a window shows the frame it was sent now rather than before the next one
};
std::unique_ptr<RenderBackend> MakeNullBackend();
std::unique_ptr<RenderBackend> MakeSdlWindowBackend(int width, int height, const std::string& title);
std::unique_ptr<RenderBackend> MakeSdlHeadlessBackend();

class RenderSystem : public System {
public:
    RenderSystem();
    ~RenderSystem() override;
    int order() const override { return -200; }  // pump window events before the input layer reads them
    void Input() override;
    void Animate() override;
    void Draw() override;
    void OnComponentDestroyed(Component* c) override;

    // Back ends. A fresh system uses the null one. The window and headless ones fall back to the
    // null back end (with a logged error) when SDL cannot start.
    void UseNullBackend();
    bool UseSdlWindow(int width = 540, int height = 960, const std::string& title = "mini-games");
    bool UseSdlHeadless();
    bool isWindow() const { return backend_->isWindow(); }
    // Writes the last frame (1080x1920) as PNG; false (logged) on the null back end or on failure.
    bool SaveShot(const std::string& path);
    // The last frame's pixels; false on the null back end.
    bool ReadLastFrame(Texture& out);
    Painter& painter() { return backend_->painter(); }
    void SetWindowCallbacks(WindowCallbacks cb) { callbacks_ = std::move(cb); }
    void SetVSync(bool on) { backend_->SetVSync(on); }
    // Frames the window presented: a frame that draws the same as the one before is not drawn or shown again.
    long framesShown() const { return backend_->framesShown(); }
    // Shows the last frame now: the window sends each frame to the GPU and shows it before drawing the next, so
    // the program makes the next frame while the GPU (or a software GL's threads) draws; a loop that then waits
    // for the next frame's time shows it first.
    void ShowFrame() { backend_->ShowFrame(); }

    // Screen-space layers drawn after the scene: for each camera (after its own objects, inside
    // its viewport) with that camera, then once over the whole screen with camera == null.
    // Lower order draws first. Returns an id for RemoveLayer.
    using LayerFn = std::function<void(Painter&, Camera*)>;
    int AddLayer(int order, LayerFn fn);
    void RemoveLayer(int id);

    // Draws the cameras and layers into any painter (the back end's one by default).
    void RenderFrame(Painter& p);
    // Renders one camera into painter p now (render textures, tests).
    // showsScene false: a later camera hides this one's picture, so only its clear, effects and layers run.
    void RenderCamera(Camera& cam, Painter& p, bool showsScene = true);
    // Whether the camera's clear paints every point of the surface with an opaque colour (screen cameras).
    static bool ClearsWholeSurface(const Camera& cam, const Painter& p);
    bool drawScene = true;  // false: only clears and layers (benches of the widget layer)
    // Headless runs that only need some frames as pictures: with paintEveryFrame false the screen
    // is painted only in frames after PaintNextFrame() (render textures are always drawn).
    bool paintEveryFrame = true;
    // The null back end draws nothing, so by default its frames skip the whole drawing pass; benches of that
    // pass turn this on.
    bool paintWithNullBackend = false;
    bool nullBackend() const { return nullBackend_; }
    void PaintNextFrame() { paintRequested_ = true; }

    // Registries kept by the components.
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(SpriteMask* m);
    void Remove(SpriteMask* m);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(Animator* a);
    void Remove(Animator* a);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<SpriteMask*>& masks() const { return masks_; }
    const std::vector<Light*>& lights() const { return lights_; }
    long framesDrawn() const { return framesDrawn_; }

private:
    template <typename T> static void Erase(std::vector<T*>& v, T* p);
    std::unique_ptr<RenderBackend> backend_;
    WindowCallbacks callbacks_;
    bool nullBackend_ = true;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<SpriteMask*> masks_;
    std::vector<Light*> lights_;
    std::vector<Animator*> animators_;
    struct Layer {
        int id, order;
        LayerFn fn;
    };
    std::vector<Layer> layers_;
    int nextLayer_ = 1;
    long framesDrawn_ = 0;
    bool paintRequested_ = false;
};

// The render system of the current context (made on first use).
RenderSystem& Render();

}  // namespace engine
