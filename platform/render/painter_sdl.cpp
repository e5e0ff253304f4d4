// The SDL back end: SDL_Renderer drawing straight into a window at its own size, letterboxed, or offscreen into
// a 1080x1920 surface with the software renderer for headless shots.
#include <SDL.h>
#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/blend_copy.h"
#include "platform/render/render_system.h"

namespace engine {

namespace {

// One row of a blended fill: each byte becomes inva * byte / 255 + add (SDL's sums, per channel).
[[gnu::noinline]] void BlendRow(uint8_t* __restrict row, int pixels, unsigned inva, const uint8_t add[4]) {
    const uint8_t a0 = add[0], a1 = add[1], a2 = add[2], a3 = add[3];
    const uint16_t k = (uint16_t)inva;
    for (int x = 0; x < pixels; ++x) {
        uint8_t* p = row + x * 4;
        p[0] = (uint8_t)((uint16_t)(k * p[0]) / 255 + a0);
        p[1] = (uint8_t)((uint16_t)(k * p[1]) / 255 + a1);
        p[2] = (uint8_t)((uint16_t)(k * p[2]) / 255 + a2);
        p[3] = (uint8_t)((uint16_t)(k * p[3]) / 255 + a3);
    }
}

class SdlPainter : public Painter {
public:
    // surface: the software renderer's own target, which blended fills then write straight into (null in a window).
    explicit SdlPainter(SDL_Renderer* r, SDL_Surface* surface = nullptr) : r_(r), surface_(surface) {}
    ~SdlPainter() override {
        for (SDL_Texture* t : doomed_) SDL_DestroyTexture(t);
        for (auto& [id, e] : cache_) SDL_DestroyTexture(e.tex);
        for (auto& [key, e] : prepared_) SDL_DestroyTexture(e.tex);
    }
    int width() const override { return kReferenceWidth; }
    int height() const override { return kReferenceHeight; }

    void BeginFrame() override {
        ++frame_;
        clips_.clear();
        ClipChanged();
    }
    void EndFrame() override {
        LandClear();
        // textures unused for a while are dropped so freed images do not pile up; a prepared copy goes as
        // soon as its sprite changes size or colour
        Drop(cache_, 300);
        Drop(prepared_, 2);
        Drop(copies_, 2);
        for (SDL_Texture* t : doomed_) SDL_DestroyTexture(t);
        doomed_.clear();
    }

    void Clear(Color c, const Rect* area) override {
        if (recording_) {
            Cmd& k = cmds_.emplace_back();
            k.clear = true;
            k.color = c;
            k.hasArea = area != nullptr;
            if (area) k.area = *area;
            return;
        }
        ClearNow(c, area);
    }
    void ClearNow(Color c, const Rect* area) {
        if (surface_ && !toWindow_) {
            SDL_Rect rr = area ? ToPixels(*area) : SDL_Rect{0, 0, surface_->w, surface_->h};
            if (rr.x <= 0 && rr.y <= 0 && rr.x + rr.w >= surface_->w && rr.y + rr.h >= surface_->h) {
                pendingClear_ = true;
                pendingColor_ = c;
                cleared_ = {0, 0, 0, 0};
                return;
            }
        }
        LandClear();
        ClearPixels(c, area);
    }
    // A clear of the whole software frame waits: each draw first clears the part of the frame it lands on
    // (the cleared part grows as one rectangle), and an opaque fill of the whole frame (a background) ends the
    // wait, so that the pixels under it are written once instead of twice. The rest is cleared at the end.
    void LandClear() { ClearUnder({0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0}); }
    void ClearUnder(SDL_Rect r) {
        if (!pendingClear_) return;
        SDL_Rect whole{0, 0, surface_->w, surface_->h}, grown;
        if (!SDL_IntersectRect(&r, &whole, &r)) return;
        if (cleared_.w > 0 && cleared_.h > 0) SDL_UnionRect(&cleared_, &r, &grown);
        else grown = r;
        // grown less what is cleared already: up to four bands
        const SDL_Rect& in = cleared_.w > 0 && cleared_.h > 0 ? cleared_ : SDL_Rect{grown.x, grown.y, 0, 0};
        const SDL_Rect bands[4] = {{grown.x, grown.y, grown.w, in.y - grown.y},
                                   {grown.x, in.y + in.h, grown.w, grown.y + grown.h - in.y - in.h},
                                   {grown.x, in.y, in.x - grown.x, in.h},
                                   {in.x + in.w, in.y, grown.x + grown.w - in.x - in.w, in.h}};
        Rgba8 k = ToRgba8(pendingColor_);
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, k.r, k.g, k.b, k.a);
        for (const SDL_Rect& b : bands)
            if (b.w > 0 && b.h > 0) SDL_RenderFillRect(r_, &b);
        SDL_SetRenderDrawBlendMode(r_, Blend());  // this lands in the middle of a draw
        ClipChanged();
        cleared_ = grown;
        if (grown.x == 0 && grown.y == 0 && grown.w == whole.w && grown.h == whole.h) pendingClear_ = false;
    }
    void ClearPixels(Color c, const Rect* area) {
        Rgba8 k = ToRgba8(c);
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, k.r, k.g, k.b, k.a);
        if (area || toWindow_) {
            // in a window the frame is the letterboxed reference rectangle, not the whole window
            SDL_Rect rr = area ? ToPixels(*area) : SDL_Rect{0, 0, kReferenceWidth, kReferenceHeight};
            SDL_RenderFillRect(r_, &rr);
        } else {
            SDL_RenderClear(r_);
        }
        ClipChanged();
    }

    void DrawGeometry(const Texture* tex, std::span<const Vertex> v, std::span<const int> idx) override {
        if (idx.empty() || v.empty()) return;
        CountDraw(idx.size());
        if (Beyond(v)) return;  // shows nothing (a list's rows scrolled away)
        bool texOpaque = false;
        SDL_Texture* t = tex ? Upload(*tex, texOpaque) : nullptr;
        if (tex && !t) return;
        if (recording_) {
            Cmd& k = cmds_.emplace_back();
            k.tex = t;
            k.texOpaque = texOpaque;
            k.id = tex ? tex->id() : 0;
            k.version = tex ? tex->version() : 0;
            k.w = tex ? tex->width() : 0;
            k.h = tex ? tex->height() : 0;
            k.blend = blend_;
            k.hasClip = !clips_.empty();
            if (k.hasClip) k.clip = clips_.back();
            k.v0 = verts_rec_.size();
            k.i0 = idx_rec_.size();
            verts_rec_.insert(verts_rec_.end(), v.begin(), v.end());
            idx_rec_.insert(idx_rec_.end(), idx.begin(), idx.end());
            k.vn = v.size();
            k.in = idx.size();
            return;
        }
        DrawNow(tex, t, texOpaque, tex ? tex->width() : 0, tex ? tex->height() : 0, v, idx);
    }
    // Every vertex lies beyond the same side of the frame.
    static bool Beyond(std::span<const Vertex> v) {
        bool left = true, right = true, below = true, above = true;
        for (const Vertex& p : v) {
            left &= p.pos.x <= 0, right &= p.pos.x >= kReferenceWidth;
            below &= p.pos.y <= 0, above &= p.pos.y >= kReferenceHeight;
        }
        return left || right || below || above;
    }
    // texOpaque: every pixel of the texture has alpha 255.
    void DrawNow(const Texture* tex, SDL_Texture* t, bool texOpaque, int W, int H, std::span<const Vertex> v,
                 std::span<const int> idx) {
        SDL_BlendMode bm = Blend();
        if (t) SDL_SetTextureBlendMode(t, bm);
        else SDL_SetRenderDrawBlendMode(r_, bm);
        texOpaque_ = !t || texOpaque;
        idx_.clear();
        verts_.clear();
        if (gpu_) {
            DrawOnGpu(tex, t, W, H, v, idx);
            return;
        }
        // An opaque triangle blends to itself: runs of them are drawn without the per-pixel blend.
        const bool canSkipBlend = blend_ == BlendMode::Alpha && texOpaque_;
        EachTriangle(tex, t, W, H, v, idx, [&](int a, int b, int c) {
            size_t at = verts_.size();
            for (int k : {a, b, c}) {
                idx_.push_back((int)verts_.size());
                verts_.push_back(ToSdl(v[k]));
            }
            bool opaque = canSkipBlend && verts_[at].color.a == 255 && verts_[at + 1].color.a == 255 &&
                          verts_[at + 2].color.a == 255;
            if (at > 0 && opaque != runOpaque_) {
                // the run so far goes out first, in its own blending
                SDL_Vertex last[3] = {verts_[at], verts_[at + 1], verts_[at + 2]};
                verts_.resize(at);
                idx_.resize(at);
                FlushTriangles(t);
                for (const SDL_Vertex& lv : last) {
                    idx_.push_back((int)verts_.size());
                    verts_.push_back(lv);
                }
            }
            runOpaque_ = opaque;
        });
        FlushTriangles(t);
    }

    // The pixel format of the surfaces and textures: the one SDL's software blitters and fills have fast paths for.
    static constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
    // A texture's own bytes (R, G, B, A in memory), which a GL renderer takes as they are.
    static constexpr Uint32 kOwnFormat = SDL_PIXELFORMAT_ABGR8888;

protected:
    void ClipChanged() override {
        if (recording_) return;  // each recorded draw keeps its clip
        if (clips_.empty()) {
            SDL_RenderSetClipRect(r_, nullptr);
            return;
        }
        SDL_Rect rr = ToPixels(clips_.back());
        if (rr.w <= 0 || rr.h <= 0) rr = {0, 0, 0, 0};
        // an empty SDL clip rect means "no clip", so an empty clip becomes a 1-pixel corner far away
        if (rr.w == 0 || rr.h == 0) rr = {-10, -10, 1, 1};
        SDL_RenderSetClipRect(r_, &rr);
    }

private:
    SDL_Vertex ToSdl(const Vertex& v) const {
        Rgba8 c = ToRgba8(v.color);
        SDL_Vertex o;
        o.position = {v.pos.x, (float)kReferenceHeight - v.pos.y};
        o.color = {c.r, c.g, c.b, c.a};
        o.tex_coord = {v.uv.x, 1 - v.uv.y};
        return o;
    }
    // Walks the listed triangles: a rectangle pair goes through the blitters (far faster than triangles on the
    // software renderer) when DrawRect takes it, every other triangle with valid corners to tri(a, b, c).
    template <class F>
    void EachTriangle(const Texture* tex, SDL_Texture* t, int W, int H, std::span<const Vertex> v,
                      std::span<const int> idx, F&& tri) {
        const int n = (int)v.size();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            if (IsRectPair(idx, i, n) && DrawRect(tex, t, W, H, v[a], v[b], v[c], v[idx[i + 5]])) {
                i += 3;
                continue;
            }
            tri(a, b, c);
        }
    }
    // Whether the triangles at i and i + 3 are a, b, c and a, c, d: a quad DrawRect may draw in one go.
    static bool IsRectPair(std::span<const int> idx, size_t i, int n) {
        return i + 5 < idx.size() && idx[i + 3] == idx[i] && idx[i + 4] == idx[i + 2] && idx[i + 5] >= 0 &&
               idx[i + 5] < n;
    }
    // On a GPU renderer the triangles between rectangles go out in one draw call, blended: an opaque pixel
    // blends to itself exactly, and a draw call costs more than blending. Triangles reaching past the frame are cut
    // a hair inside its edges first, so that the driver never clips: Mesa's software GL sends a whole draw down its
    // slow clipping path for one corner outside the view. No pixel centre lies that close to an edge, so the same
    // pixels are drawn. Rectangles keep their copies, whose texture sampling differs slightly from triangles'.
    void DrawOnGpu(const Texture* tex, SDL_Texture* t, int W, int H, std::span<const Vertex> v,
                   std::span<const int> idx) {
        constexpr float kInside = 1.f / 64;
        const Rect frame{kInside, kInside, kReferenceWidth - 2 * kInside, kReferenceHeight - 2 * kInside};
        auto outside = [&](const Vertex& p) {
            return !(p.pos.x >= frame.x && p.pos.x <= frame.xMax() && p.pos.y >= frame.y && p.pos.y <= frame.yMax());
        };
        auto add = [&](const Vertex& p) {
            idx_.push_back((int)verts_.size());
            verts_.push_back(ToSdl(p));
        };
        EachTriangle(tex, t, W, H, v, idx, [&](int a, int b, int c) {
            if (!outside(v[a]) && !outside(v[b]) && !outside(v[c])) {
                add(v[a]), add(v[b]), add(v[c]);
                return;
            }
            Vertex part[7];
            int m = ClipTriangleToRect(v[a], v[b], v[c], frame, part);
            for (int k = 1; k + 1 < m; ++k) add(part[0]), add(part[k]), add(part[k + 1]);
        });
        FlushTriangles(t);
    }
    // Draws the queued triangles: a run of opaque ones without blending (the renderer takes the blend mode with
    // each draw, so the texture's or the colour's mode is set back at once).
    void FlushTriangles(SDL_Texture* t) {
        if (idx_.empty()) return;
        LandClear();
        if (runOpaque_) {
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            else SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        }
        SDL_RenderGeometry(r_, t, verts_.data(), (int)verts_.size(), idx_.data(), (int)idx_.size());
        if (runOpaque_) {
            if (t) SDL_SetTextureBlendMode(t, Blend());
            else SDL_SetRenderDrawBlendMode(r_, Blend());
        }
        idx_.clear();
        verts_.clear();
        runOpaque_ = false;
    }
    // A quad whose corners a, b, c, d form a rectangle (any rotation) with one colour and
    // axis-aligned texture coordinates: drawn with one copy. False when it is not such a quad.
    bool DrawRect(const Texture* tex, SDL_Texture* t, int W, int H, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Vertex& d) {
        if (!(a.color == b.color && b.color == c.color && c.color == d.color)) return false;
        Vector2 e1 = b.pos - a.pos, e3 = d.pos - a.pos;
        float l1 = e1.magnitude(), l3 = e3.magnitude();
        if (l1 < 0.5f || l3 < 0.5f) return false;
        if (std::fabs(Vector2::Dot(e1, e3)) > 1e-3f * l1 * l3) return false;
        if ((c.pos - (b.pos + e3)).magnitude() > 0.05f) return false;
        if (t) {
            if (a.uv.y != b.uv.y || c.uv.y != d.uv.y || a.uv.x != d.uv.x || b.uv.x != c.uv.x) return false;
        }
        float cross = e1.x * e3.y - e1.y * e3.x;
        bool mirrored = cross < 0;
        float angle = std::atan2(e1.y, e1.x) * kRad2Deg;
        // rotated copies make a rotated surface per call on the software renderer: triangles win there, and
        // our own loop over the frame beats SDL's triangles
        if (std::fabs(angle) > 1e-3f) return t && DrawTurned(tex, t, W, H, {&a, &b, &c, &d});
        Vector2 center = (a.pos + c.pos) * 0.5f;
        SDL_FRect dst{center.x - l1 / 2, kReferenceHeight - center.y - l3 / 2, l1, l3};
        FlushTriangles(t);
        Rgba8 col = ToRgba8(a.color);
        if (pendingClear_) {
            const bool covers = !t && col.a == 255 && (blend_ == BlendMode::Alpha || blend_ == BlendMode::Opaque) &&
                                clips_.empty() && (int)dst.x <= 0 && (int)dst.y <= 0 &&
                                (int)dst.x + (int)dst.w >= surface_->w && (int)dst.y + (int)dst.h >= surface_->h;
            if (covers) pendingClear_ = false;  // every pixel is painted over
            else ClearUnder(Around(dst));
        }
        if (!t) {
            // An opaque colour blends to itself: fill it without the per-pixel blend.
            if (surface_ && blend_ == BlendMode::Alpha && col.a < 255) {
                BlendFill(dst, col);
                return true;
            }
            bool opaque = col.a == 255 && blend_ == BlendMode::Alpha;
            if (opaque) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(r_, &dst);
            if (opaque) SDL_SetRenderDrawBlendMode(r_, Blend());
            return true;
        }
        float u0 = a.uv.x, u1 = b.uv.x, v0 = a.uv.y, v1 = d.uv.y;
        int flip = SDL_FLIP_NONE;
        if (u0 > u1) { std::swap(u0, u1); flip ^= SDL_FLIP_HORIZONTAL; }
        if (v0 > v1) { std::swap(v0, v1); flip ^= SDL_FLIP_VERTICAL; }
        if (mirrored) flip ^= SDL_FLIP_VERTICAL;
        // texture coordinates outside 0..1 would need wrapping, which copies cannot do
        if (u0 < -1e-4f || v0 < -1e-4f || u1 > 1.0001f || v1 > 1.0001f) return false;
        SDL_Texture* const drawn = t;
        SDL_Rect src{(int)std::lround(u0 * W), (int)std::lround((1 - v1) * H), 0, 0};
        src.w = std::max(1, (int)std::lround(u1 * W) - src.x);
        src.h = std::max(1, (int)std::lround((1 - v0) * H) - src.y);
        if (flip == SDL_FLIP_NONE && prepareCopies_ && tex && surface_ && blend_ == BlendMode::Alpha) {
            // The software renderer's blend, done here: a blit touches only the pixels that show, copies the
            // opaque runs and blends the rest in loops the compiler widens (SDL's own one goes pixel by pixel).
            // The renderer copies to whole pixels, so the picture is kept stretched to that size and tinted.
            const int w = (int)dst.w, h = (int)dst.h;
            if (const BlendCopy* bc = CpuCopy(*tex, src, w, h, col)) {
                BlendTarget frame;
                if (FrameTarget(frame)) bc->Blit(frame, (int)dst.x, (int)dst.y);
                return true;
            }
        }
        if (flip == SDL_FLIP_NONE && prepareCopies_ && tex) {
            // The renderer copies to whole pixels: a copy stretched to that size and tinted blits on SDL's fast
            // path, where a scaled or tinted copy goes through a scratch surface or the slow blitter every draw.
            int w = (int)dst.w, h = (int)dst.h;
            bool tinted = !(col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255), opaque = false;
            if (w != src.w || h != src.h || tinted)
                if (SDL_Texture* st = Prepared(*tex, src, w, h, col, opaque)) {
                    // an opaque picture blends to itself: copy it without the per-pixel blend
                    SDL_SetTextureBlendMode(st, opaque && blend_ == BlendMode::Alpha ? SDL_BLENDMODE_NONE : Blend());
                    t = st;
                    src = {0, 0, w, h};
                    dst.w = (float)w;
                    dst.h = (float)h;
                    col = {255, 255, 255, 255};
                }
        }
        // an opaque picture at full alpha blends to itself (a prepared copy has its own mode already)
        bool unblended = texOpaque_ && t == drawn && col.a == 255 && blend_ == BlendMode::Alpha;
        if (unblended) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_RenderCopyExF(r_, t, &src, &dst, mirrored ? angle : -angle, nullptr, (SDL_RendererFlip)flip);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        if (unblended) SDL_SetTextureBlendMode(t, Blend());
        return true;
    }
    SDL_BlendMode Blend() const {
        switch (blend_) {
            case BlendMode::Additive: return SDL_BLENDMODE_ADD;
            case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
            case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
            default: return SDL_BLENDMODE_BLEND;
        }
    }
    SDL_Rect ToPixels(Rect r) const {
        int x0 = (int)std::floor(r.x), x1 = (int)std::ceil(r.xMax());
        int y0 = (int)std::floor(kReferenceHeight - r.yMax()), y1 = (int)std::ceil(kReferenceHeight - r.y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The texture's copy on the renderer, brought up to date; opaque: every pixel's alpha is 255.
    SDL_Texture* Upload(const Texture& t, bool& opaque) {
        if (t.width() == 0 || t.height() == 0) return nullptr;
        auto& e = cache_[t.id()];
        e.used = frame_;
        if (e.tex && (e.w != t.width() || e.h != t.height())) {
            doomed_.push_back(e.tex);  // a recorded draw may still use it this frame
            e.tex = nullptr;
        }
        if (!e.tex) {
            e.tex = SDL_CreateTexture(r_, ownBytes_ ? kOwnFormat : kFormat, SDL_TEXTUREACCESS_STATIC, t.width(),
                                      t.height());
            if (!e.tex) return nullptr;
            e.w = t.width();
            e.h = t.height();
            e.version = t.version() - 1;
            SDL_SetTextureScaleMode(e.tex, t.pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
        if (e.version != t.version()) {
            const uint8_t* px = t.pixels().data();
            const int count = t.width() * t.height();
            if (ownBytes_) {
                e.opaque = AllOpaque(px, count);
                SDL_UpdateTexture(e.tex, nullptr, px, t.width() * 4);
            } else {
                e.opaque = ToFormat(px, count, swizzled_);
                SDL_UpdateTexture(e.tex, nullptr, swizzled_.data(), t.width() * 4);
            }
            e.version = t.version();
        }
        opaque = e.opaque;
        return e.tex;
    }
    // SDL's blended fill of the software renderer, the same sums per pixel, in a loop the compiler can widen:
    // SDL's own one takes a full screen's fill for 12 ms.
    void BlendFill(const SDL_FRect& f, Rgba8 col) {
        SDL_Rect rr{(int)f.x, (int)f.y, std::max((int)f.w, 1), std::max((int)f.h, 1)}, area, clip;
        if (!FrameClip(clip) || !SDL_IntersectRect(&rr, &clip, &area) || col.a == 0) return;
        const unsigned a = col.a, inva = 255 - a;
        const uint8_t add[4] = {(uint8_t)(col.b * a / 255), (uint8_t)(col.g * a / 255), (uint8_t)(col.r * a / 255),
                                (uint8_t)a};  // B, G, R, A in memory
        for (int y = area.y; y < area.y + area.h; ++y)
            BlendRow((uint8_t*)surface_->pixels + (size_t)y * surface_->pitch + (size_t)area.x * 4, area.w, inva, add);
    }
    // Where drawing straight into the software renderer's frame may go (the current clip inside the frame), after
    // the queued draws have landed; false when nothing shows.
    bool FrameClip(SDL_Rect& clip) {
        SDL_RenderFlush(r_);
        clip = {0, 0, surface_->w, surface_->h};
        if (clips_.empty()) return true;
        SDL_Rect c = ToPixels(clips_.back());
        return c.w > 0 && c.h > 0 && SDL_IntersectRect(&c, &clip, &clip);
    }
    // The whole pixels a draw into f may touch, with a pixel to spare on each side for the renderer's rounding.
    static SDL_Rect Around(const SDL_FRect& f) {
        const int x0 = (int)std::floor(f.x) - 1, y0 = (int)std::floor(f.y) - 1;
        return {x0, y0, (int)std::ceil(f.x + f.w) + 2 - x0, (int)std::ceil(f.y + f.h) + 2 - y0};
    }
    bool FrameTarget(BlendTarget& t) {
        SDL_Rect clip;
        if (!FrameClip(clip)) return false;
        t.pixels = (uint8_t*)surface_->pixels;
        t.pitch = surface_->pitch;
        t.clipX = clip.x, t.clipY = clip.y, t.clipW = clip.w, t.clipH = clip.h;
        return true;
    }
    // A rotated or mirrored textured rectangle, blended by our own loop (nearest texel, as SDL's triangles):
    // false where it does not apply (a window, another blend, texture coordinates that wrap).
    bool DrawTurned(const Texture* tex, SDL_Texture* t, int W, int H, std::array<const Vertex*, 4> q) {
        if (!surface_ || !prepareCopies_ || !tex || blend_ != BlendMode::Alpha) return false;
        for (const Vertex* v : q)
            if (v->uv.x < -1e-4f || v->uv.y < -1e-4f || v->uv.x > 1.0001f || v->uv.y > 1.0001f) return false;
        FlushTriangles(t);
        float x0 = q[0]->pos.x, x1 = x0, y0 = q[0]->pos.y, y1 = y0;
        for (const Vertex* v : q) {
            x0 = std::min(x0, v->pos.x), x1 = std::max(x1, v->pos.x);
            y0 = std::min(y0, v->pos.y), y1 = std::max(y1, v->pos.y);
        }
        ClearUnder(Around({x0, kReferenceHeight - y1, x1 - x0, y1 - y0}));
        BlendTarget frame;
        if (!FrameTarget(frame)) return true;
        // corners to whole pixels and texels (the last texel's at 1), as the renderer's triangles take them
        int d[8], s[8];
        for (int i = 0; i < 4; ++i) {
            d[i * 2] = (int)q[i]->pos.x;
            d[i * 2 + 1] = (int)(kReferenceHeight - q[i]->pos.y);
            s[i * 2] = (int)(q[i]->uv.x * (W - 1));
            s[i * 2 + 1] = (int)((1 - q[i]->uv.y) * (H - 1));
        }
        const int d1[6] = {d[0], d[1], d[2], d[3], d[4], d[5]}, s1[6] = {s[0], s[1], s[2], s[3], s[4], s[5]};
        const int d2[6] = {d[0], d[1], d[4], d[5], d[6], d[7]}, s2[6] = {s[0], s[1], s[4], s[5], s[6], s[7]};
        const Rgba8 c = ToRgba8(q[0]->color);
        const uint8_t tint[4] = {c.r, c.g, c.b, c.a};
        BlendTriangle(frame, tex->pixels().data(), tex->width(), tex->height(), tint, d1, s1);
        BlendTriangle(frame, tex->pixels().data(), tex->width(), tex->height(), tint, d2, s2);
        return true;
    }
    // The texture's src part as BGRA bytes, stretched to w x h (when that is another size) and tinted (SDL's
    // colour and alpha modulation): the bytes the renderer's blit would take.
    bool StretchTinted(const Texture& t, const SDL_Rect& src, int w, int h, Rgba8 tint, std::vector<uint8_t>& out) {
        const bool tinted = !(tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255);
        if (w == src.w && h == src.h && !tinted) {
            if (src.x < 0 || src.y < 0 || src.x + w > t.width() || src.y + h > t.height()) return false;
            packed_.resize((size_t)w * h * 4);
            for (int y = 0; y < h; ++y)
                std::memcpy(&packed_[(size_t)y * w * 4], t.pixels().data() + ((size_t)(src.y + y) * t.width() + src.x) * 4,
                            (size_t)w * 4);
            ToFormat(packed_.data(), w * h, out);
            return true;
        }
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.pixels().data()), t.width(),
                                                               t.height(), 32, t.width() * 4, SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        bool ok = from && to;
        if (ok) {
            SDL_Rect dst{0, 0, w, h};
            ok = (t.pointFilter ? SDL_SoftStretch(from, &src, to, &dst) : SDL_SoftStretchLinear(from, &src, to, &dst)) == 0;
        }
        if (ok) {
            packed_.resize((size_t)w * h * 4);
            const unsigned m[4] = {tint.r, tint.g, tint.b, tint.a};
            for (int y = 0; y < h; ++y) {
                const uint8_t* row = (uint8_t*)to->pixels + (size_t)y * to->pitch;
                uint8_t* o = &packed_[(size_t)y * w * 4];
                for (int i = 0; i < w * 4; ++i) o[i] = (uint8_t)(row[i] * m[i & 3] / 255);
            }
            ToFormat(packed_.data(), w * h, out);
        }
        if (from) SDL_FreeSurface(from);
        if (to) SDL_FreeSurface(to);
        return ok;
    }
    // The CPU copy of the texture's src part at w x h with the tint, kept while the sprite keeps its size and
    // colour; null when it cannot be made.
    const BlendCopy* CpuCopy(const Texture& t, const SDL_Rect& src, int w, int h, Rgba8 tint) {
        if (w <= 0 || h <= 0 || (long)w * h > (long)kReferenceWidth * kReferenceHeight) return nullptr;
        PreparedKey key{t.id(), src.x, src.y, src.w, src.h, w, h, Pack(tint)};
        auto& e = copies_[key];
        e.used = frame_;
        if (!e.copy.empty() && e.version == t.version()) return &e.copy;
        if (!StretchTinted(t, src, w, h, tint, swizzled_)) {
            copies_.erase(key);
            return nullptr;
        }
        e.copy.Build(swizzled_.data(), w, h);
        e.version = t.version();
        return &e.copy;
    }
    static uint32_t Pack(Rgba8 c) { return (uint32_t)c.r << 24 | (uint32_t)c.g << 16 | (uint32_t)c.b << 8 | c.a; }
    // The texture's src part stretched to w x h and tinted (SDL's colour and alpha modulation), kept while the
    // sprite keeps its size and colour.
    SDL_Texture* Prepared(const Texture& t, const SDL_Rect& src, int w, int h, Rgba8 tint, bool& opaque) {
        if (w <= 0 || h <= 0 || (long)w * h > (long)kReferenceWidth * kReferenceHeight) return nullptr;
        PreparedKey key{t.id(), src.x, src.y, src.w, src.h, w, h, Pack(tint)};
        auto& e = prepared_[key];
        e.used = frame_;
        if (e.tex && e.version == t.version()) {
            opaque = e.opaque;
            return e.tex;
        }
        if (!e.tex) {
            e.tex = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!e.tex) return nullptr;
        }
        bool ok = StretchTinted(t, src, w, h, tint, swizzled_);
        if (ok) {
            e.opaque = AllOpaque(swizzled_.data(), w * h);  // alpha is the fourth byte in either order
            opaque = e.opaque;
            SDL_UpdateTexture(e.tex, nullptr, swizzled_.data(), w * 4);
            e.version = t.version();
        }
        if (!ok) {
            SDL_DestroyTexture(e.tex);
            prepared_.erase(key);
            return nullptr;
        }
        return e.tex;
    }
    // True when every alpha of the RGBA bytes is 255.
    static bool AllOpaque(const uint8_t* rgba, int count) {
        uint8_t all = 255;
        for (int i = 0; i < count; ++i) all &= rgba[i * 4 + 3];
        return all == 255;
    }
    // RGBA bytes into the surfaces' format, B, G, R, A in memory; true when every alpha is 255.
    static bool ToFormat(const uint8_t* rgba, int count, std::vector<uint8_t>& out) {
        out.resize((size_t)count * 4);
        uint8_t all = 255;
        for (int i = 0; i < count; ++i) {
            out[i * 4 + 0] = rgba[i * 4 + 2];
            out[i * 4 + 1] = rgba[i * 4 + 1];
            out[i * 4 + 2] = rgba[i * 4 + 0];
            out[i * 4 + 3] = rgba[i * 4 + 3];
            all &= rgba[i * 4 + 3];
        }
        return all == 255;
    }
    struct Entry {
        SDL_Texture* tex = nullptr;
        unsigned version = 0;
        long used = 0;
        int w = 0, h = 0;
        bool opaque = false;  // every pixel's alpha is 255
    };
    struct PreparedKey {
        uint64_t id;
        int x, y, sw, sh, w, h;
        uint32_t tint;
        bool operator<(const PreparedKey& o) const {
            return std::tie(id, x, y, sw, sh, w, h, tint) < std::tie(o.id, o.x, o.y, o.sw, o.sh, o.w, o.h, o.tint);
        }
    };
    SDL_Renderer* r_;
    SDL_Surface* surface_;  // ARGB8888 (kFormat)
    std::unordered_map<uint64_t, Entry> cache_;
    std::map<PreparedKey, Entry> prepared_;
    struct CopyEntry {
        BlendCopy copy;
        unsigned version = 0;
        long used = 0;
    };
    std::map<PreparedKey, CopyEntry> copies_;  // the software renderer's pictures, blended by our own loops
    std::vector<uint8_t> swizzled_, packed_;
    std::vector<SDL_Texture*> doomed_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    bool runOpaque_ = false;  // the queued triangles are opaque
    bool pendingClear_ = false;  // a clear of the whole frame in pendingColor_ waits (software frame only)
    Color pendingColor_;
    SDL_Rect cleared_{0, 0, 0, 0};  // the part of the frame the waiting clear has reached
    bool texOpaque_ = false;  // the texture being drawn (or none) has no transparent pixel
    long frame_ = 0;

protected:
    bool prepareCopies_ = true;  // the software renderer's choice; a GPU stretches and tints for free
    bool toWindow_ = false;      // drawing straight into the window (letterboxed by a logical size)
    bool gpu_ = false;           // the renderer is not SDL's software one (see DrawOnGpu)
    bool ownBytes_ = false;      // textures take the pictures' own bytes: no swizzled copy on each upload

    // Recording: a frame's draws are kept as a list, so that a frame like the last one is not drawn again and
    // the last frame can be drawn again at another size (shots of the window).
    struct Cmd {
        bool clear = false, hasArea = false, hasClip = false;
        Color color;
        Rect area, clip;
        SDL_Texture* tex = nullptr;
        bool texOpaque = false;
        uint64_t id = 0;
        unsigned version = 0;
        int w = 0, h = 0;
        BlendMode blend = BlendMode::Alpha;
        size_t v0 = 0, vn = 0, i0 = 0, in = 0;
        bool operator==(const Cmd& o) const {
            auto same = [](const Rect& a, const Rect& b) {
                return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
            };
            return clear == o.clear && hasArea == o.hasArea && hasClip == o.hasClip && color == o.color &&
                   same(area, o.area) && same(clip, o.clip) && tex == o.tex && id == o.id && version == o.version &&
                   texOpaque == o.texOpaque && w == o.w && h == o.h && blend == o.blend && v0 == o.v0 && vn == o.vn && i0 == o.i0 && in == o.in;
        }
    };
    bool recording_ = false;
    std::vector<Cmd> cmds_, lastCmds_;
    std::vector<Vertex> verts_rec_, lastVerts_;
    std::vector<int> idx_rec_, lastIdx_;
    void StartRecording() {
        recording_ = true;
        cmds_.clear();
        verts_rec_.clear();
        idx_rec_.clear();
    }
    // Stops recording; true when this frame's draws are not the same as the last frame's.
    bool StopRecording() {
        recording_ = false;
        bool same = cmds_ == lastCmds_ && idx_rec_ == lastIdx_ && verts_rec_.size() == lastVerts_.size() &&
                    (verts_rec_.empty() || std::memcmp(verts_rec_.data(), lastVerts_.data(), verts_rec_.size() * sizeof(Vertex)) == 0);
        std::swap(cmds_, lastCmds_);
        std::swap(verts_rec_, lastVerts_);
        std::swap(idx_rec_, lastIdx_);
        return !same;
    }
    // Whether a recorded draw paints every pixel of the frame with an opaque colour: what came before is hidden.
    bool CoversFrame(const Cmd& k) const {
        if (k.clear)
            return !k.hasArea ||
                   (k.area.x <= 0 && k.area.y <= 0 && k.area.xMax() >= kReferenceWidth && k.area.yMax() >= kReferenceHeight);
        if (k.tex || k.hasClip || k.in != 6 || k.vn != 4) return false;
        const Vertex* v = lastVerts_.data() + k.v0;
        float x0 = v[0].pos.x, x1 = v[0].pos.x, y0 = v[0].pos.y, y1 = v[0].pos.y;
        for (int i = 0; i < 4; ++i) {
            if (!(v[i].color == v[0].color)) return false;
            x0 = std::min(x0, v[i].pos.x), x1 = std::max(x1, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y), y1 = std::max(y1, v[i].pos.y);
        }
        bool opaque = k.blend == BlendMode::Opaque || (k.blend == BlendMode::Alpha && ToRgba8(v[0].color).a == 255);
        // an axis-aligned quad over the whole frame, as Painter::DrawQuad makes it: corners 0 and 2 opposite
        const int* idx = lastIdx_.data() + k.i0;
        static const int quad[6] = {0, 1, 2, 0, 2, 3};
        if (!std::equal(idx, idx + 6, quad)) return false;
        int corners = 0;
        for (int i = 0; i < 4; ++i)
            corners += (v[i].pos.x == x0 || v[i].pos.x == x1) && (v[i].pos.y == y0 || v[i].pos.y == y1);
        bool spans = v[0].pos.x != v[2].pos.x && v[0].pos.y != v[2].pos.y && v[1].pos.x != v[3].pos.x &&
                     v[1].pos.y != v[3].pos.y && (v[1].pos.x == v[0].pos.x) != (v[1].pos.y == v[0].pos.y);
        return opaque && corners == 4 && spans && x0 <= 0 && y0 <= 0 && x1 >= kReferenceWidth && y1 >= kReferenceHeight;
    }
    // The last recorded draw that covers the whole frame (0 when none): nothing before it shows.
    size_t FirstShown() const {
        for (size_t i = lastCmds_.size(); i-- > 0;)
            if (CoversFrame(lastCmds_[i])) return i;
        return 0;
    }
    // Draws the last recorded frame into the current target, from its draw number from.
    void ReplayLast(size_t from) {
        BlendMode keep = blend_;
        for (size_t i = from; i < lastCmds_.size(); ++i) {
            const Cmd& k = lastCmds_[i];
            if (k.clear) {
                ClearNow(k.color, k.hasArea ? &k.area : nullptr);
                continue;
            }
            blend_ = k.blend;
            clips_.clear();
            if (k.hasClip) clips_.push_back(k.clip);
            ClipChanged();
            DrawNow(nullptr, k.tex, k.texOpaque, k.w, k.h, std::span<const Vertex>(lastVerts_.data() + k.v0, k.vn),
                    std::span<const int>(lastIdx_.data() + k.i0, k.in));
        }
        blend_ = keep;
        clips_.clear();
        ClipChanged();
    }

private:
    // Entries unused for more than `frames` frames go, with their texture where they have one.
    template <class Map>
    void Drop(Map& m, long frames) {
        for (auto it = m.begin(); it != m.end();)
            if (frame_ - it->second.used > frames) {
                if constexpr (requires { it->second.tex; }) SDL_DestroyTexture(it->second.tex);
                it = m.erase(it);
            } else {
                ++it;
            }
    }
};

// The PNG of a surface, into memory. Fast settings (level 1, the "up" filter): a full frame takes about a fifth
// of the library defaults' time, for files about a third larger.
bool EncodePng(SDL_Surface* s, std::vector<unsigned char>& out, std::string& error) {
    // The painter's own format (B, G, R, A bytes) goes in as it is, with the encoder swapping red and blue: a
    // converted copy of the frame cost a tenth of the encode. Other formats are converted to R, G, B, A bytes.
    const bool bgra = SDL_BYTEORDER == SDL_LIL_ENDIAN && s->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* c = bgra ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!c) {
        error = SDL_GetError();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep d, png_size_t n) {
                auto* o = (std::vector<unsigned char>*)png_get_io_ptr(p);
                o->insert(o->end(), d, d + n);
            },
            nullptr);
        png_set_IHDR(png, info, (png_uint_32)c->w, (png_uint_32)c->h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_UP);
        png_write_info(png, info);
        if (bgra) png_set_bgr(png);
        for (int y = 0; y < c->h; ++y) png_write_row(png, (png_bytep)c->pixels + (size_t)y * c->pitch);
        png_write_end(png, nullptr);
    }
    if (!ok) error = "the PNG encoder failed";
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (c != s) SDL_FreeSurface(c);
    return ok;
}

// A full disk must not pass for a saved shot: encode into memory, then write the file with every step checked.
bool SavePng(SDL_Surface* s, const std::string& path) {
    std::vector<unsigned char> png;
    std::string error;
    if (!EncodePng(s, png, error) || png.empty()) {
        Debug::LogError(Str("render: could not encode the PNG for ", path, ": ", error));
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Debug::LogError(Str("render: cannot open ", path, ": ", std::strerror(errno)));
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = std::fflush(f) == 0 && ok;
    int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        if (!err) err = errno;
        Debug::LogError(Str("render: could not write all of ", path, ": ", std::strerror(err)));
        // Leave no cut-off picture behind (only ever a plain file: never a device named as the target).
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

void SurfaceToTexture(SDL_Surface* s, Texture& out) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!c) return;
    out.Resize(c->w, c->h);
    auto& px = out.mutablePixels();
    for (int y = 0; y < c->h; ++y)
        memcpy(&px[(size_t)y * c->w * 4], (uint8_t*)c->pixels + (size_t)y * c->pitch, (size_t)c->w * 4);
    SDL_FreeSurface(c);
}

// ---- headless: software renderer into a surface ----
class SdlHeadless : public RenderBackend {
public:
    bool Open() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kReferenceWidth, kReferenceHeight, 32, SdlPainter::kFormat);
        if (!surface_) return false;
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return false;
        painter_ = std::make_unique<SdlPainter>(renderer_, surface_);
        return true;
    }
    ~SdlHeadless() override {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Painter& painter() override { return *painter_; }
    bool SaveShot(const std::string& path) override {
        painter_->LandClear();
        SDL_RenderFlush(renderer_);
        return SavePng(surface_, path);
    }
    bool ReadFrame(Texture& out) override {
        painter_->LandClear();
        SDL_RenderFlush(renderer_);
        SurfaceToTexture(surface_, out);
        return true;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
};

// ---- window: draw straight into the window at its own size, letterboxed; a frame like the last one is not
// drawn or shown again. The 1080x1920 target only serves shots: made at the first one, the last frame is drawn
// again into it.
class WindowPainter : public SdlPainter {
public:
    explicit WindowPainter(SDL_Renderer* r) : SdlPainter(r), r_(r) {
        prepareCopies_ = false;
        toWindow_ = true;
        ownBytes_ = true;
        SDL_RendererInfo info;
        gpu_ = SDL_GetRendererInfo(r_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
        if (gpu_ && std::strncmp(info.name, "opengl", 6) == 0)
            glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
        SDL_RenderSetLogicalSize(r_, kReferenceWidth, kReferenceHeight);
    }
    void BeginFrame() override {
        SdlPainter::BeginFrame();
        StartRecording();
    }
    void EndFrame() override {
        ShowPending();
        if (StopRecording() || stale_) {
            stale_ = false;
            SDL_SetRenderTarget(r_, nullptr);
            SDL_RenderSetClipRect(r_, nullptr);
            size_t from = FirstShown();
            Rgba8 bg{0, 0, 0, 255};  // the letterbox bars
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(r_, &ow, &oh);
            if (from < lastCmds_.size() && lastCmds_[from].clear && CoversFrame(lastCmds_[from]) &&
                (long)ow * kReferenceHeight == (long)oh * kReferenceWidth) {
                // the frame fills the window and begins with a clear of all of it: one clear of the window does both
                bg = ToRgba8(lastCmds_[from].color);
                ++from;
            }
            SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, bg.a);
            SDL_RenderClear(r_);
            ReplayLast(from);
            SDL_RenderFlush(r_);
            if (glFlush_) {
                // Sent, not waited for: a software GL (llvmpipe) draws it on its threads while the program
                // makes the next frame, as a GPU would; it is shown before the next one is drawn.
                glFlush_();
                pending_ = true;
            } else {
                SDL_RenderPresent(r_);
            }
            ++presented_;
        }
        SdlPainter::EndFrame();
    }
    // Shows the frame sent last, if it is not shown yet.
    void ShowPending() {
        if (!pending_) return;
        pending_ = false;
        SDL_RenderPresent(r_);
    }
    // The window was exposed, resized or restored: show the next frame even when it is unchanged.
    void MarkStale() { stale_ = true; }
    ~WindowPainter() override {
        ShowPending();
        if (target_) SDL_DestroyTexture(target_);
    }
    // Draws the last frame at 1080x1920 into the shot target; false if there is no target.
    bool DrawLastIntoTarget() {
        if (!target_) {
            target_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kReferenceWidth,
                                        kReferenceHeight);
            if (!target_) {
                Debug::LogError(Str("render: no frame target: ", SDL_GetError()));
                return false;
            }
        }
        SDL_SetRenderTarget(r_, target_);
        toWindow_ = false;
        ReplayLast(FirstShown());
        toWindow_ = true;
        SDL_RenderFlush(r_);
        return true;
    }
    void LeaveTarget() { SDL_SetRenderTarget(r_, nullptr); }
    long presented() const { return presented_; }

private:
    SDL_Renderer* r_;
    SDL_Texture* target_ = nullptr;
    bool stale_ = true;
    long presented_ = 0;
    void (*glFlush_)() = nullptr;  // GL renderers: send a frame without waiting for it to be drawn
    bool pending_ = false;         // a frame was sent and is not shown yet
};

class SdlWindow : public RenderBackend {
public:
    bool Open(int w, int h, const std::string& title) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Debug::LogError(Str("render: SDL video did not start: ", SDL_GetError()));
            return false;
        }
        video_ = true;
        // The GLES 2 renderer where there is one, as on a phone: on desktop GL it starts in less time and
        // memory than the desktop GL renderer and draws the same pixels.
        int gles = -1;
        for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n && gles < 0; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengles2") == 0) gles = i;
        }
        // No renderer draws depth: a window without a depth buffer spares its memory (2 MB at 540x960).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (gles >= 0) {
            // made for GLES 2 from the start, the window is not made again when the renderer comes
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            flags |= SDL_WINDOW_OPENGL;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_ && (flags & SDL_WINDOW_OPENGL)) {
            // no GL for this video driver: a plain window, for whichever renderer it has
            flags &= ~SDL_WINDOW_OPENGL;
            window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        }
        if (!window_) {
            Debug::LogError(Str("render: no window: ", SDL_GetError()));
            return false;
        }
        const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (gles >= 0) renderer_ = SDL_CreateRenderer(window_, gles, accelerated);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, accelerated);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) {
            Debug::LogError(Str("render: no renderer: ", SDL_GetError()));
            return false;
        }
        painter_ = std::make_unique<WindowPainter>(renderer_);
        SDL_StartTextInput();
        return true;
    }
    ~SdlWindow() override {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    Painter& painter() override { return *painter_; }
    bool isWindow() const override { return true; }
    void SetVSync(bool on) override { SDL_RenderSetVSync(renderer_, on ? 1 : 0); }
    long framesShown() const override { return painter_->presented(); }
    void ShowFrame() override { painter_->ShowPending(); }

    bool ReadFrame(Texture& out) override {
        SDL_Surface* s = ReadBack();
        if (!s) return false;
        SurfaceToTexture(s, out);
        SDL_FreeSurface(s);
        return true;
    }
    bool SaveShot(const std::string& path) override {
        SDL_Surface* s = ReadBack();
        if (!s) return false;
        bool ok = SavePng(s, path);
        SDL_FreeSurface(s);
        return ok;
    }

    void PumpEvents(Context& ctx, const WindowCallbacks& cb) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(ctx, cb, e);
    }

private:
    // The last frame at 1080x1920, or null.
    SDL_Surface* ReadBack() {
        if (!painter_->DrawLastIntoTarget()) return nullptr;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kReferenceWidth, kReferenceHeight, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!s) {
            painter_->LeaveTarget();
            return nullptr;
        }
        bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) == 0;
        painter_->LeaveTarget();
        if (!ok) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        return s;
    }
    Vector2 ToReference(float wx, float wy) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float s = std::min(ww / (float)kReferenceWidth, wh / (float)kReferenceHeight);
        if (s <= 0) return {};
        float ox = (ww - kReferenceWidth * s) / 2, oy = (wh - kReferenceHeight * s) / 2;
        return {(wx - ox) / s, kReferenceHeight - (wy - oy) / s};
    }
    int FingerSlot(SDL_FingerID f, bool make) {
        auto it = fingers_.find(f);
        if (it != fingers_.end()) return it->second;
        if (!make) return -1;
        int id = 0;
        for (bool used = true; used; ++id) {
            used = false;
            for (auto& [k, v] : fingers_) used |= v == id;
            if (!used) break;
        }
        fingers_[f] = id;
        return id;
    }
    static int MapKey(SDL_Keycode k) {
        if (k >= 'a' && k <= 'z') return (int)k;
        if (k >= '0' && k <= '9') return (int)k;
        switch (k) {
            case SDLK_BACKSPACE: return WindowKey::Backspace;
            case SDLK_TAB: return WindowKey::Tab;
            case SDLK_RETURN: case SDLK_KP_ENTER: return WindowKey::Return;
            case SDLK_ESCAPE: return WindowKey::Escape;
            case SDLK_SPACE: return WindowKey::Space;
            case SDLK_DELETE: return WindowKey::Delete;
            case SDLK_UP: return WindowKey::Up;
            case SDLK_DOWN: return WindowKey::Down;
            case SDLK_LEFT: return WindowKey::Left;
            case SDLK_RIGHT: return WindowKey::Right;
            case SDLK_HOME: return WindowKey::Home;
            case SDLK_END: return WindowKey::End;
            case SDLK_LSHIFT: return WindowKey::LeftShift;
            case SDLK_RSHIFT: return WindowKey::RightShift;
            case SDLK_LCTRL: return WindowKey::LeftControl;
            case SDLK_RCTRL: return WindowKey::RightControl;
            default: return -1;
        }
    }
    void Handle(Context& ctx, const WindowCallbacks& cb, const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: ctx.Quit(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: ctx.Quit(); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: painter_->MarkStale(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: ctx.SetFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: ctx.SetFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; ctx.SetPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        painter_->MarkStale();
                        if (minimised_) {
                            minimised_ = false;
                            ctx.SetPaused(false);
                        }
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = down;
                    if (cb.OnPointer)
                        cb.OnPointer(0, down ? PointerPhase::Down : PointerPhase::Up, ToReference((float)e.button.x, (float)e.button.y));
                }
                if (cb.OnKey) {
                    int k = e.button.button == SDL_BUTTON_LEFT ? WindowKey::Mouse0
                          : e.button.button == SDL_BUTTON_RIGHT ? WindowKey::Mouse1 : WindowKey::Mouse2;
                    cb.OnKey(k, down);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                if (mouseDown_ && cb.OnPointer)
                    cb.OnPointer(0, PointerPhase::Move, ToReference((float)e.motion.x, (float)e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window_, &ww, &wh);
                Vector2 p = ToReference(e.tfinger.x * ww, e.tfinger.y * wh);
                int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                int phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                          : e.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move;
                if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
                if (cb.OnPointer) cb.OnPointer(slot, phase, p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                int k = MapKey(e.key.keysym.sym);
                if (k >= 0 && cb.OnKey) cb.OnKey(k, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_TEXTINPUT:
                if (cb.OnText) cb.OnText(e.text.text);
                break;
            default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<WindowPainter> painter_;
    bool video_ = false, mouseDown_ = false, minimised_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeSdlHeadlessBackend() {
    auto b = std::make_unique<SdlHeadless>();
    if (!b->Open()) {
        Debug::LogError(Str("render: software renderer failed: ", SDL_GetError()));
        return nullptr;
    }
    return b;
}

bool WritePng(const Texture& t, const std::string& path) {
    if (t.width() <= 0 || t.height() <= 0) {
        Debug::LogError(Str("render: nothing to write to ", path, ": the image is empty"));
        return false;
    }
    // the texture's bytes are R, G, B, A top row first: ABGR8888 in SDL's packed terms
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.pixels().data()), t.width(),
                                                        t.height(), 32, t.width() * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        Debug::LogError(Str("render: no surface for ", path, ": ", SDL_GetError()));
        return false;
    }
    bool ok = SavePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

std::unique_ptr<RenderBackend> MakeSdlWindowBackend(int w, int h, const std::string& title) {
    auto b = std::make_unique<SdlWindow>();
    if (!b->Open(w, h, title)) return nullptr;
    return b;
}

}  // namespace engine
