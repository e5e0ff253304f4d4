// Pictures kept ready to blend into a 32-bit frame on the CPU, with the software renderer's own sums.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A frame to draw into: 4 bytes a pixel (B, G, R, A in memory), rows pitch bytes apart, and the clip.
struct BlendTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // already inside the frame
};

// A picture of 4-byte pixels stored premultiplied: each byte keeps colour * alpha >> 8 (alpha itself * 255 >> 8),
// each pixel 255 - alpha beside it, so a blend is one multiply and one add per byte. Fully opaque pixels keep their
// colour and 0, fully transparent ones are left out of the runs: the per-row runs list only the pixels that
// change the frame, and an opaque run is a plain copy. The sums are those of SDL's 32-bit pixel-alpha blitter,
// so a blend here gives the same bytes.
class BlendCopy {
public:
    // pixels: w x h pixels of B, G, R, A bytes, rows tight.
    void Build(const uint8_t* pixels, int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    // Every pixel is opaque.
    bool opaque() const { return opaque_; }
    // Blends the picture with its top-left corner at (x, y) of the target, inside the clip.
    void Blit(const BlendTarget& t, int x, int y) const;
    size_t bytes() const { return pm_.size() + ia_.size() + runs_.size() * sizeof(Run) + rowRuns_.size() * sizeof(int); }

private:
    struct Run {
        int x0, x1;
        bool opaque;
    };
    int w_ = 0, h_ = 0;
    bool opaque_ = false;
    std::vector<uint8_t> pm_;  // per byte: the premultiplied value (0 when transparent)
    std::vector<uint8_t> ia_;  // per pixel: 255 - alpha
    std::vector<Run> runs_;
    std::vector<int> rowRuns_;  // h + 1 offsets into runs_
};

// Blends a triangle of a picture (w x h texels of R, G, B, A bytes, tinted by tint's R, G, B, A as SDL modulates
// colour and alpha) into the target, the nearest texel at each pixel centre inside it (top-left rule): dst in
// whole target pixels (y down), src in whole texels. The sums are those of SDL's triangles: colour * alpha / 255
// + frame * (255 - alpha) / 255.
void BlendTriangle(const BlendTarget& t, const uint8_t* rgba, int w, int h, const uint8_t tint[4], const int dst[6],
                   const int src[6]);

// One run of blended pixels: each byte becomes pm + (dst * ia >> 8), ia one per pixel.
void BlendRun(uint8_t* __restrict dst, const uint8_t* __restrict pm, const uint8_t* __restrict ia, int pixels);

}  // namespace engine
