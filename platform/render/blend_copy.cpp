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

void BlendBytes(uint8_t* __restrict dst, const uint8_t* __restrict pm, const uint8_t* __restrict ia, int bytes) {
    for (int i = 0; i < bytes; ++i) dst[i] = (uint8_t)(pm[i] + (uint8_t)(((uint16_t)dst[i] * ia[i]) >> 8));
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
        const uint32_t k = ia[i * 4];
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
    ia_.resize(n);
    runs_.clear();
    rowRuns_.assign((size_t)h_ + 1, 0);
    opaque_ = true;
    for (size_t i = 0; i < n; i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) {
            std::memcpy(&pm_[i], &px[i], 4);
            std::memset(&ia_[i], 0, 4);
            continue;
        }
        opaque_ = false;
        if (a == 0) {
            std::memset(&pm_[i], 0, 4);
            std::memset(&ia_[i], 255, 4);
            continue;
        }
        // the blitter's sums: colour * alpha >> 8, alpha * 255 >> 8, and the frame's byte * (255 - alpha) >> 8
        pm_[i] = (uint8_t)(px[i] * a >> 8);
        pm_[i + 1] = (uint8_t)(px[i + 1] * a >> 8);
        pm_[i + 2] = (uint8_t)(px[i + 2] * a >> 8);
        pm_[i + 3] = (uint8_t)(a * 255 >> 8);
        std::memset(&ia_[i], (int)(255 - a), 4);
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
            else if (b - a >= kWideRun) BlendBytes(row + a * 4, &pm_[at + (size_t)a * 4], &ia_[at + (size_t)a * 4], (b - a) * 4);
            else BlendPixels(row + a * 4, &pm_[at + (size_t)a * 4], &ia_[at + (size_t)a * 4], b - a);
        }
    }
}

void BlendTriangle(const BlendTarget& t, const uint8_t* pixels, int w, int h, const float d[6], const float s[6]) {
    if (w <= 0 || h <= 0) return;
    const uint32_t* texels = (const uint32_t*)pixels;
    // counter-clockwise in y-down pixels, so that inside means all three edge values >= 0
    double ax = d[0], ay = d[1], bx = d[2], by = d[3], cx = d[4], cy = d[5];
    double su[3] = {s[0], s[2], s[4]}, sv[3] = {s[1], s[3], s[5]};
    double area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (std::fabs(area) < 1e-9) return;
    if (area < 0) {
        std::swap(bx, cx);
        std::swap(by, cy);
        std::swap(su[1], su[2]);
        std::swap(sv[1], sv[2]);
        area = -area;
    }
    // the texel coordinates as planes over the frame: u = u0 + dudx * x + dudy * y
    const double e1x = bx - ax, e1y = by - ay, e2x = cx - ax, e2y = cy - ay;
    auto plane = [&](const double q[3], double& dx, double& dy, double& q0) {
        dx = ((q[1] - q[0]) * e2y - (q[2] - q[0]) * e1y) / area;
        dy = ((q[2] - q[0]) * e1x - (q[1] - q[0]) * e2x) / area;
        q0 = q[0] - dx * ax - dy * ay;
    };
    double dudx, dudy, u0, dvdx, dvdy, v0;
    plane(su, dudx, dudy, u0);
    plane(sv, dvdx, dvdy, v0);
    const double px[3] = {ax, bx, cx}, py[3] = {ay, by, cy};
    const int yTop = std::max(t.clipY, (int)std::floor(std::min({ay, by, cy}) - 0.5) + 1);
    const int yEnd = std::min(t.clipY + t.clipH, (int)std::ceil(std::max({ay, by, cy}) - 0.5));
    constexpr int kFrac = 16;
    constexpr double kOne = 1 << kFrac;
    for (int y = yTop; y < yEnd; ++y) {
        const double cyp = y + 0.5;
        // each edge keeps the pixel centres on its inner side: a range of x per edge
        double lo = t.clipX, hi = t.clipX + t.clipW;  // pixel centres in [lo + 0.5, hi + 0.5)
        bool none = false;
        for (int k = 0; k < 3 && !none; ++k) {
            const double x0 = px[k], y0 = py[k], x1 = px[(k + 1) % 3], y1 = py[(k + 1) % 3];
            // edge value at (x, cyp): (x1 - x0) * (cyp - y0) - (y1 - y0) * (x - x0) >= 0
            const double base = (x1 - x0) * (cyp - y0), k1 = y1 - y0;
            if (k1 == 0) {
                // centres on a flat edge go to one of the two triangles sharing it
                if (base < 0 || (base == 0 && x1 < x0)) none = true;
                continue;
            }
            const double xc = x0 + base / k1;  // the centre x where the edge value is 0
            if (k1 < 0) lo = std::max(lo, std::ceil(xc - 0.5));
            else hi = std::min(hi, std::ceil(xc - 0.5));
        }
        if (none || lo >= hi) continue;
        const int xa = (int)lo, xb = (int)hi;
        uint32_t* row = (uint32_t*)(t.pixels + (size_t)y * t.pitch);
        const double cxp = xa + 0.5;
        int64_t u = (int64_t)std::llround((u0 + dudx * cxp + dudy * cyp) * kOne);
        int64_t v = (int64_t)std::llround((v0 + dvdx * cxp + dvdy * cyp) * kOne);
        const int64_t du = (int64_t)std::llround(dudx * kOne), dv = (int64_t)std::llround(dvdx * kOne);
        // texel coordinates are linear along the row: when both ends are inside the picture, all are
        const int64_t ue = u + du * (xb - 1 - xa), ve = v + dv * (xb - 1 - xa);
        const int64_t wl = (int64_t)w << kFrac, hl = (int64_t)h << kFrac;
        if (u >= 0 && ue >= 0 && v >= 0 && ve >= 0 && u < wl && ue < wl && v < hl && ve < hl) {
            for (int x = xa; x < xb; ++x, u += du, v += dv)
                row[x] = BlendTexel(row[x], texels[(size_t)(v >> kFrac) * w + (size_t)(u >> kFrac)]);
        } else {
            for (int x = xa; x < xb; ++x, u += du, v += dv) {
                const int tx = std::clamp((int)(u >> kFrac), 0, w - 1), ty = std::clamp((int)(v >> kFrac), 0, h - 1);
                row[x] = BlendTexel(row[x], texels[(size_t)ty * w + tx]);
            }
        }
    }
}

}  // namespace engine
