// CPU blending of prepared pictures into a 32-bit frame: per-row runs, opaque runs copied, the rest in wide loops.
#include "platform/render/blend_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Opaque stretches at least this long become runs of their own, copied instead of blended.
constexpr int kMinOpaqueRun = 8;
}  // namespace

void BlendRun(uint8_t* __restrict dst, const uint8_t* __restrict pm, const uint8_t* __restrict ia, int pixels) {
    for (int i = 0; i < pixels; ++i) {
        const uint16_t k = ia[i];
        for (int c = 0; c < 4; ++c)
            dst[i * 4 + c] = (uint8_t)(pm[i * 4 + c] + (uint8_t)(((uint16_t)dst[i * 4 + c] * k) >> 8));
    }
}

namespace {
// The same sums for a few pixels, a pixel at a time: the two halves of the pixel multiplied in 16-bit lanes
// (one factor per pixel, each product below 65536, so no lane spills into the next). Edges of pictures are
// mostly runs of one to three pixels, where the wide loop above would only run its scalar tail.
void BlendPixels(uint8_t* dst, const uint8_t* pm, const uint8_t* ia, int pixels) {
    for (int i = 0; i < pixels; ++i) {
        uint32_t d, p;
        std::memcpy(&d, dst + i * 4, 4);
        std::memcpy(&p, pm + i * 4, 4);
        const uint32_t k = ia[i];
        const uint32_t lo = ((d & 0x00ff00ffu) * k >> 8) & 0x00ff00ffu;
        const uint32_t hi = (((d >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u;
        d = p + (lo | hi);
        std::memcpy(dst + i * 4, &d, 4);
    }
}
constexpr int kWideRun = 8;  // pixels from which the wide loop wins

// x / 255 in each 16-bit lane, exact for lane values up to 65279.
inline uint32_t Div255(uint32_t x) { return ((x + ((x >> 8) & 0x00ff00ffu) + 0x00010001u) >> 8) & 0x00ff00ffu; }

// One texel (B, G, R, A) over one frame pixel with SDL's triangle sums: colour * alpha / 255 + frame * (255 -
// alpha) / 255, alpha + frame alpha * (255 - alpha) / 255; a transparent texel leaves the pixel, an opaque one
// replaces it.
inline uint32_t BlendTexel(uint32_t d, uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0) return d;
    if (a == 255) return p;
    const uint32_t ia = 255 - a, s = p | 0xff000000u;  // alpha's own term is 255 * alpha / 255
    const uint32_t lo = Div255((s & 0x00ff00ffu) * a) + Div255((d & 0x00ff00ffu) * ia);
    const uint32_t hi = Div255(((s >> 8) & 0x00ff00ffu) * a) + Div255(((d >> 8) & 0x00ff00ffu) * ia);
    return lo | hi << 8;
}
}  // namespace

void BlendCopy::Build(const uint8_t* px, int w, int h) {
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    size_t n = (size_t)w_ * h_ * 4;
    pm_.resize(n);
    ia_.resize(n / 4);
    runs_.clear();
    rowRuns_.assign((size_t)h_ + 1, 0);
    opaque_ = true;
    for (size_t i = 0; i < n; i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) {
            std::memcpy(&pm_[i], &px[i], 4);
            ia_[i / 4] = 0;
            continue;
        }
        opaque_ = false;
        if (a == 0) {
            std::memset(&pm_[i], 0, 4);
            ia_[i / 4] = 255;
            continue;
        }
        // the blitter's sums: colour * alpha >> 8, alpha * 255 >> 8, and the frame's byte * (255 - alpha) >> 8
        pm_[i] = (uint8_t)(px[i] * a >> 8);
        pm_[i + 1] = (uint8_t)(px[i + 1] * a >> 8);
        pm_[i + 2] = (uint8_t)(px[i + 2] * a >> 8);
        pm_[i + 3] = (uint8_t)(a * 255 >> 8);
        ia_[i / 4] = (uint8_t)(255 - a);
    }
    for (int y = 0; y < h_; ++y) {
        rowRuns_[(size_t)y] = (int)runs_.size();
        const uint8_t* row = px + (size_t)y * w_ * 4;
        int x = 0;
        while (x < w_) {
            while (x < w_ && row[x * 4 + 3] == 0) ++x;
            if (x == w_) break;
            int end = x;
            while (end < w_ && row[end * 4 + 3] != 0) ++end;
            // split the visible stretch [x, end) into blended and long opaque runs
            int from = x;
            for (int i = x; i < end;) {
                if (row[i * 4 + 3] != 255) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < end && row[j * 4 + 3] == 255) ++j;
                if (j - i >= kMinOpaqueRun) {
                    if (i > from) runs_.push_back({from, i, false});
                    runs_.push_back({i, j, true});
                    from = j;
                }
                i = j;
            }
            if (end > from) runs_.push_back({from, end, false});
            x = end;
        }
    }
    rowRuns_[(size_t)h_] = (int)runs_.size();
}

void BlendCopy::Blit(const BlendTarget& t, int x, int y) const {
    const int y0 = std::max(y, t.clipY), y1 = std::min(y + h_, t.clipY + t.clipH);
    const int cx0 = t.clipX - x, cx1 = t.clipX + t.clipW - x;  // the clip in the picture's columns
    if (y0 >= y1 || cx0 >= w_ || cx1 <= 0) return;
    for (int ty = y0; ty < y1; ++ty) {
        const int sy = ty - y;
        uint8_t* row = t.pixels + (size_t)ty * t.pitch + (std::ptrdiff_t)x * 4;
        const size_t at = (size_t)sy * w_ * 4;
        for (int r = rowRuns_[(size_t)sy], e = rowRuns_[(size_t)sy + 1]; r < e; ++r) {
            const Run& run = runs_[(size_t)r];
            const int a = std::max(run.x0, cx0), b = std::min(run.x1, cx1);
            if (a >= b) continue;
            if (run.opaque) std::memcpy(row + a * 4, &pm_[at + (size_t)a * 4], (size_t)(b - a) * 4);
            else if (b - a >= kWideRun) BlendRun(row + a * 4, &pm_[at + (size_t)a * 4], &ia_[at / 4 + (size_t)a], b - a);
            else BlendPixels(row + a * 4, &pm_[at + (size_t)a * 4], &ia_[at / 4 + (size_t)a], b - a);
        }
    }
}

namespace {
// n / d (n >= 0, d > 0) stepped by dn / d a pixel, in fixed point with 40 fraction bits. Each step's rounding
// down loses under 2^-40, far less over a row than the gap 1 / d between two exact values, so half that gap
// added at the start puts every rounded-down value back on the exact quotient's side of its next whole number:
// the whole part is exactly floor((n + k dn) / d) at each step k.
struct Stepper {
    static constexpr int kFrac = 40;
    int64_t at, step, slack;
    Stepper(int64_t n, int64_t dn, int64_t d) {
        const __int128 one = (__int128)1 << kFrac;
        slack = (int64_t)((one / 2) / d);  // the rounding a row may lose and stay exact: steps + 1 below it
        at = (int64_t)((__int128)n * one / d) + slack;
        const __int128 st = (__int128)dn * one;
        step = (int64_t)(st >= 0 ? st / d : -((-st + d - 1) / d));  // rounded down
    }
    int64_t whole() const { return at >> kFrac; }
    // The whole part n steps on.
    int64_t After(int64_t n) const { return (at + step * n) >> kFrac; }
    void Next() { at += step; }
};
}  // namespace

namespace {
// A picture's R, G, B, A texel as the frame's B, G, R, A pixel, tinted (each byte * tint / 255, as SDL's colour
// and alpha modulation) when Tinted.
template <bool Tinted>
inline uint32_t Texel(uint32_t p, const unsigned m[4]) {
    if (!Tinted) return (p & 0xff00ff00u) | (p & 0xffu) << 16 | (p >> 16 & 0xffu);
    const uint32_t r = (p & 0xff) * m[0] / 255, g = (p >> 8 & 0xff) * m[1] / 255, b = (p >> 16 & 0xff) * m[2] / 255,
                   a = (p >> 24) * m[3] / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

// A texel over a frame pixel; a transparent texel is skipped before any work.
template <bool Tinted>
inline void Put(uint32_t& d, uint32_t p, const unsigned m[4]) {
    if (p >> 24) d = BlendTexel(d, Texel<Tinted>(p, m));
}

template <bool Tinted>
void BlendTriangleWith(const BlendTarget& t, const uint8_t* pixels, int w, int h, const unsigned m[4], const int d[6],
                       const int s[6]) {
    const uint32_t* texels = (const uint32_t*)pixels;
    // Doubled coordinates keep pixel centres whole: a centre is 2x + 1. Counter-clockwise in y-down pixels,
    // so that inside means all three edge values >= 0.
    int64_t X[3] = {2 * (int64_t)d[0], 2 * (int64_t)d[2], 2 * (int64_t)d[4]};
    int64_t Y[3] = {2 * (int64_t)d[1], 2 * (int64_t)d[3], 2 * (int64_t)d[5]};
    int64_t U[3] = {s[0], s[2], s[4]}, V[3] = {s[1], s[3], s[5]};
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(U[1], U[2]);
        std::swap(V[1], V[2]);
        area = -area;
    }
    // edge k runs from vertex k to k + 1; the weight of vertex k is the edge opposite it, k + 1 to k + 2
    auto edge = [&](int k, int64_t px, int64_t py) {
        const int j = (k + 1) % 3;
        return (X[j] - X[k]) * (py - Y[k]) - (Y[j] - Y[k]) * (px - X[k]);
    };
    const int yTop = std::max<int64_t>(t.clipY, (std::min({Y[0], Y[1], Y[2]}) + 1) / 2);
    const int yEnd = std::min<int64_t>(t.clipY + t.clipH, (std::max({Y[0], Y[1], Y[2]}) + 1) / 2);
    for (int y = yTop; y < yEnd; ++y) {
        const int64_t cy = 2 * (int64_t)y + 1;
        // each edge keeps the pixel centres on its inner side: a range of x per edge (left and top edges
        // keep the centres on them, right and bottom ones do not)
        int64_t lo = t.clipX, hi = (int64_t)t.clipX + t.clipW;
        bool none = false;
        for (int k = 0; k < 3 && !none; ++k) {
            const int j = (k + 1) % 3;
            const int64_t ex = X[j] - X[k], ey = Y[j] - Y[k];
            // edge value at centre 2x + 1: ex * (cy - Yk) - ey * (2x + 1 - Xk)
            const int64_t base = ex * (cy - Y[k]) - ey * (1 - X[k]);  // the value at x = 0
            if (ey == 0) {
                if (base < 0 || (base == 0 && ex < 0)) none = true;
                continue;
            }
            // base - 2 * ey * x >= 0 (or > 0 on a right edge)
            const int64_t den = 2 * ey;
            if (ey < 0) {
                // x >= base / den, den < 0: x >= ceil(-base / -den)
                const int64_t nu = -base, de = -den;
                const int64_t first = nu >= 0 ? (nu + de - 1) / de : -((-nu) / de);
                lo = std::max(lo, first);
            } else {
                // x < base / den (strictly): x <= ceil(base / den) - 1
                const int64_t end = base >= 0 ? (base + den - 1) / den : -((-base) / den);
                hi = std::min(hi, end);
            }
        }
        if (none || lo >= hi) continue;
        const int xa = (int)lo, xb = (int)hi;
        uint32_t* row = (uint32_t*)(t.pixels + (size_t)y * t.pitch);
        // texel = the weights' mean of the corners' texels, rounded down, stepped exactly along the row
        const int64_t cx = 2 * (int64_t)xa + 1;
        const int64_t w0 = edge(1, cx, cy), w1 = edge(2, cx, cy);
        const int64_t dw0 = -(Y[2] - Y[1]) * 2, dw1 = -(Y[0] - Y[2]) * 2;
        const int64_t nu = w0 * (U[0] - U[2]) + w1 * (U[1] - U[2]) + U[2] * area;
        const int64_t nv = w0 * (V[0] - V[2]) + w1 * (V[1] - V[2]) + V[2] * area;
        const int64_t dnu = dw0 * (U[0] - U[2]) + dw1 * (U[1] - U[2]), dnv = dw0 * (V[0] - V[2]) + dw1 * (V[1] - V[2]);
        Stepper su(nu, dnu, area), sv(nv, dnv, area);
        // inside the triangle the texels stay inside the picture (and move one way along the row); rounding
        // cannot take them out, but the row's ends are checked before the loop that trusts it
        const int64_t ua = su.whole(), va = sv.whole(), ue = su.After(xb - 1 - xa), ve = sv.After(xb - 1 - xa);
        if (su.slack <= xb - xa) {
            // a triangle far larger than the frame: exact quotients a pixel at a time
            for (int x = xa; x < xb; ++x) {
                const int64_t k = x - xa;
                const int tx = (int)std::clamp<int64_t>((nu + k * dnu) / area, 0, w - 1);
                const int ty = (int)std::clamp<int64_t>((nv + k * dnv) / area, 0, h - 1);
                Put<Tinted>(row[x], texels[(size_t)ty * w + tx], m);
            }
        } else if (ua >= 0 && ua < w && ue >= 0 && ue < w && va >= 0 && va < h && ve >= 0 && ve < h) {
            for (int x = xa; x < xb; ++x, su.Next(), sv.Next())
                Put<Tinted>(row[x], texels[(size_t)sv.whole() * w + (size_t)su.whole()], m);
        } else {
            for (int x = xa; x < xb; ++x, su.Next(), sv.Next()) {
                const int tx = (int)std::clamp<int64_t>(su.whole(), 0, w - 1), ty = (int)std::clamp<int64_t>(sv.whole(), 0, h - 1);
                Put<Tinted>(row[x], texels[(size_t)ty * w + tx], m);
            }
        }
    }
}
}  // namespace

void BlendTriangle(const BlendTarget& t, const uint8_t* rgba, int w, int h, const uint8_t tint[4], const int d[6],
                   const int s[6]) {
    if (w <= 0 || h <= 0) return;
    const unsigned m[4] = {tint[0], tint[1], tint[2], tint[3]};
    if (m[0] == 255 && m[1] == 255 && m[2] == 255 && m[3] == 255) BlendTriangleWith<false>(t, rgba, w, h, m, d, s);
    else BlendTriangleWith<true>(t, rgba, w, h, m, d, s);
}

}  // namespace engine
