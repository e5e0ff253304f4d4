// The render system: registries, per-frame simulation of particles and trails, camera passes,
// sorting, screen layers and the back-end switch.
#include "platform/render/render_system.h"

#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/effects.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/raster.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderers.h"

namespace engine {

RenderSystem& Render() { return Context::get().GetSystem<RenderSystem>(); }

RenderSystem::RenderSystem() : backend_(MakeNullBackend()) {}
RenderSystem::~RenderSystem() = default;

template <typename T>
void RenderSystem::Erase(std::vector<T*>& v, T* p) {
    // The order of the other entries is kept, and a pointer that is not in the list changes
    // nothing, so removing twice does no harm.
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
void RenderSystem::Add(Camera* c) { if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c); }
void RenderSystem::Remove(Camera* c) { Erase(cameras_, c); }
void RenderSystem::Add(Renderer* r) { if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r); }
void RenderSystem::Remove(Renderer* r) { Erase(renderers_, r); }
void RenderSystem::Add(SpriteMask* m) { if (std::find(masks_.begin(), masks_.end(), m) == masks_.end()) masks_.push_back(m); }
void RenderSystem::Remove(SpriteMask* m) { Erase(masks_, m); }
void RenderSystem::Add(Light* l) { if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l); }
void RenderSystem::Remove(Light* l) { Erase(lights_, l); }
void RenderSystem::Add(Animator* a) { if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a); }
void RenderSystem::Remove(Animator* a) { Erase(animators_, a); }

void RenderSystem::OnComponentDestroyed(Component* c) {
    // normally OnDisable has removed it already; this covers components destroyed while hidden
    if (auto* x = dynamic_cast<Camera*>(c)) Remove(x);
    else if (auto* r = dynamic_cast<Renderer*>(c)) Remove(r);
    else if (auto* m = dynamic_cast<SpriteMask*>(c)) Remove(m);
    else if (auto* l = dynamic_cast<Light*>(c)) Remove(l);
    else if (auto* a = dynamic_cast<Animator*>(c)) Remove(a);
}

// ---- back ends ----
void RenderSystem::UseNullBackend() {
    // Assigning destroys the former back end together with its painter, so a Painter reference
    // taken from painter() earlier must not be used afterwards.
    backend_ = MakeNullBackend();
    nullBackend_ = true;
}
bool RenderSystem::UseSdlWindow(int w, int h, const std::string& title) {
    auto b = MakeSdlWindowBackend(w, h, title);
    if (!b) {
        Debug::LogError("render: could not open the window; drawing nothing");
        backend_ = MakeNullBackend();
        return false;
    }
    backend_ = std::move(b);
    nullBackend_ = false;
    return true;
}
bool RenderSystem::UseSdlHeadless() {
    auto b = MakeSdlHeadlessBackend();
    if (!b) {
        Debug::LogError("render: could not make the offscreen surface; drawing nothing");
        backend_ = MakeNullBackend();
        return false;
    }
    backend_ = std::move(b);
    nullBackend_ = false;
    return true;
}
bool RenderSystem::SaveShot(const std::string& path) {
    if (!backend_->SaveShot(path)) {
        Debug::LogError(Str("render: could not write the shot ", path));
        return false;
    }
    return true;
}
bool RenderSystem::ReadLastFrame(Texture& out) { return backend_->ReadFrame(out); }

int RenderSystem::AddLayer(int order, LayerFn fn) {
    int id = nextLayer_++;
    layers_.push_back({id, order, std::move(fn)});
    // The stable sort keeps layers of equal order in the order they were added: orders 10, 0, 10
    // become 0, then the first 10, then the second.
    std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    return id;
}
void RenderSystem::RemoveLayer(int id) {
    layers_.erase(std::remove_if(layers_.begin(), layers_.end(), [id](const Layer& l) { return l.id == id; }),
                  layers_.end());
}

// ---- frame phases ----
void RenderSystem::Input() {
    backend_->PumpEvents(Context::get(), callbacks_);
}

void RenderSystem::Animate() {
    Context& ctx = Context::get();
    float dt = ctx.time().deltaTime, udt = ctx.time().unscaledDeltaTime;
    auto list = animators_;  // handlers may add or remove animators
    for (Animator* a : list) {
        // Only the pointer's value is compared here. An animator removed by an earlier handler in
        // this pass is skipped without being dereferenced.
        if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
        ctx.Guard(a, "Animator", [&] { a->Step(a->updateMode == AnimatorUpdateMode::UnscaledTime ? udt : dt); });
    }
}

void RenderSystem::Draw() {
    Context& ctx = Context::get();
    float dt = ctx.time().deltaTime, udt = ctx.time().unscaledDeltaTime;
    double now = ctx.time().time;
    // Steps run over a copy, since one may add or remove renderers. Those added during the pass
    // are first stepped in the next frame.
    auto list = renderers_;
    for (Renderer* r : list) {
        if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) continue;
        if (auto* ps = dynamic_cast<ParticleSystem*>(r))
            ctx.Guard(ps, "ParticleSystem", [&] { ps->Step(ps->main.useUnscaledTime ? udt : dt); });
        else if (auto* tr = dynamic_cast<TrailRenderer*>(r))
            ctx.Guard(tr, "TrailRenderer", [&] { tr->Step(now); });
    }
    Painter& p = backend_->painter();
    // The reset comes before the decision to skip, so a skipped frame reports zero triangles
    // rather than the previous frame's count.
    p.ResetStats();
    bool skip = nullBackend_ && !paintWithNullBackend;
    if (!skip && (paintEveryFrame || paintRequested_)) {
        // The request is cleared before painting, so a PaintNextFrame() call made while painting
        // holds for the next frame.
        paintRequested_ = false;
        RenderFrame(p);
        return;
    }
    // Without a screen frame, texture cameras are still drawn. framesDrawn_ does not advance on
    // this path, so renderers are marked with the number of the last full frame.
    for (Camera* c : Camera::allCameras())
        if (c->targetTexture) {
            TexturePainter tp(*c->targetTexture->texture());
            RenderCamera(*c, tp);
            tp.EndFrame();
        }
}

void RenderSystem::RenderFrame(Painter& p) {
    ++framesDrawn_;
    // cameras that draw into textures go first, so the screen can show their pictures
    auto cams = Camera::allCameras();
    for (Camera* c : cams)
        if (c->targetTexture) {
            TexturePainter tp(*c->targetTexture->texture());
            RenderCamera(*c, tp);
            tp.EndFrame();
        }
    p.BeginFrame();
    // A screen camera that clears the whole screen with an opaque colour hides the scenes of the screen cameras
    // drawn before it (a game's own camera over the shell's): those are not collected and drawn for nothing.
    size_t firstSeen = 0;
    // The search runs from the last camera back and stops at the first full clear it meets. If
    // camera 1 of 0 to 2 covers the screen and camera 2 does not, firstSeen is 1 and only camera 0
    // loses its scene. With no such camera it stays 0 and all scenes are drawn.
    for (size_t i = cams.size(); i-- > 0;)
        if (!cams[i]->targetTexture && ClearsWholeSurface(*cams[i], p)) {
            firstSeen = i;
            break;
        }
    bool any = false;
    for (size_t i = 0; i < cams.size(); ++i) {
        if (cams[i]->targetTexture) continue;
        any = true;
        RenderCamera(*cams[i], p, i >= firstSeen);
    }
    // With no screen camera nothing else would clear the surface before the layers draw on it.
    if (!any) p.Clear(Color::black());
    // The loop owns a copy, so a layer function may add or remove layers while it runs. The camera
    // argument is null here because this pass covers the whole screen.
    for (auto& l : std::vector<Layer>(layers_)) {
        Context::get().Guard(nullptr, "screen layer", [&] { l.fn(p, nullptr); });
    }
    p.EndFrame();
}

bool RenderSystem::ClearsWholeSurface(const Camera& cam, const Painter& p) {
    if (cam.clearFlags != CameraClearFlags::SolidColor && cam.clearFlags != CameraClearFlags::Skybox) return false;
    Rect v = FrameContext::CameraView(cam, p);
    return v.x <= 0 && v.y <= 0 && v.xMax() >= (float)p.width() && v.yMax() >= (float)p.height();
}

void RenderSystem::RenderCamera(Camera& cam, Painter& target, bool showsScene) {
    // Everything below draws through this batch. Its destructor flushes, and each clear, clip or
    // blend change sends the pending triangles first, so merging does not change the drawing
    // order.
    BatchPainter p(target);
    FrameContext f(cam, p, framesDrawn_);
    f.masks = &masks_;
    for (Light* l : lights_)
        if (l->isActiveAndEnabled() && cam.SeesLayer(l->gameObject()->layer())) f.lights.push_back(l);
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
        Color bg = cam.backgroundColor;
        // A skybox is painted as one flat colour, the material's "_Tint". Without a skybox
        // material the camera's own background colour is used.
        if (cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox)
            bg = RenderSettings::skybox->GetColor("_Tint");
        // Screen cameras clear with alpha 1 whatever the colour says, which is what lets
        // ClearsWholeSurface ignore alpha. A texture camera keeps its alpha, so its picture can
        // stay transparent.
        p.Clear(bg.WithAlpha(cam.targetTexture ? bg.a : 1), &f.view);
    }
    p.PushClip(f.view);
    std::vector<ScreenEffect*> effects;
    for (ScreenEffect* e : cam.GetComponents<ScreenEffect>())
        if (e->isActiveAndEnabled()) effects.push_back(e);
    float t = Context::get().time().unscaledTime;
    // The warp must be complete before Collect: triangles stored for later are projected at the
    // moment they are added, and Outside stops rejecting points once a warp is active.
    for (ScreenEffect* e : effects) e->Warp(f.warp, t);
    if (drawScene && showsScene) {
        for (Renderer* r : renderers_) {
            if (!r->isActiveAndEnabled() || !cam.SeesLayer(r->gameObject()->layer())) continue;
            r->NoteFrame(framesDrawn_);
            Context::get().Guard(r, "render", [&] { r->Collect(f); });
        }
        // Layer beats order and order beats depth. An item of order 5 at depth 10 is drawn after
        // one of order 2 at depth 9, and so covers it although it is farther away.
        std::stable_sort(f.items.begin(), f.items.end(), [](const FrameContext::Item& a, const FrameContext::Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;  // far first
            return a.seq < b.seq;
        });
        for (auto& it : f.items) {
            // Only renderers that added an item get here, so one whose Collect added none is not
            // marked visible.
            it.r->MarkVisible(framesDrawn_);
            Context::get().Guard(it.r, "render", [&] { it.r->DrawItem(f, it.sub); });
        }
    }
    // Overlays come after the scene and before the layers, so they tint the objects but not what
    // the layers draw.
    for (ScreenEffect* e : effects) e->Overlay(p, f.view, t);
    p.Flush();
    // Layers belong to the screen, so cameras that draw into a texture skip them.
    if (!cam.targetTexture)
        for (auto& l : std::vector<Layer>(layers_)) {
            Context::get().Guard(nullptr, "screen layer", [&] { l.fn(p, &cam); });
            p.Flush();
        }
    // This balances the PushClip above and flushes first, so the last triangles are still cut to
    // the viewport.
    p.PopClip();
}

}  // namespace engine
