// CPU-side RGBA8 images that every back end uploads on demand, plus the readable Texture2D.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/maths.h"

namespace engine {

// An RGBA8 image kept in CPU memory. Rows are stored top row first (as image files and SDL
// expect), while GetPixel/SetPixel and texture coordinates count y up from the bottom row, like
// screen points. Every change bumps version(), so a back end re-uploads only what changed.
class Texture {
public:
    Texture(int width, int height, Color fill = Color::clear());
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::clear());
    // rgba: width*height*4 bytes, top row first; a short buffer is padded with transparent pixels.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return w_; }
    int height() const { return h_; }
    uint64_t id() const { return id_; }          // unique for the process, never reused
    unsigned version() const { return version_; }
    void MarkDirty() { ++version_; }              // call after writing through mutablePixels()
    bool dirty(unsigned seenVersion) const { return seenVersion != version_; }

    const std::vector<uint8_t>& pixels() const { return px_; }
    std::vector<uint8_t>& mutablePixels() { ++version_; return px_; }
    uint8_t* row(int yFromTop) { return px_.data() + (size_t)yFromTop * w_ * 4; }
    const uint8_t* row(int yFromTop) const { return px_.data() + (size_t)yFromTop * w_ * 4; }

    // y counts up from the bottom row; out-of-range reads clamp to the edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);          // out of range: ignored
    Color GetPixelBilinear(float u, float v) const;  // u, v in 0..1, v up
    void Fill(Color c);
    void Resize(int width, int height, Color fill = Color::clear());
    // Copies every pixel of src (same size required, else resized to match).
    void CopyFrom(const Texture& src);
    // Unity-style: the upload happens lazily, so Apply only marks the change.
    void Apply() { MarkDirty(); }

    std::string name;
    bool pointFilter = false;  // nearest-neighbour sampling for pixel art / masks

private:
    int w_ = 0, h_ = 0;
    uint64_t id_;
    unsigned version_ = 1;
    std::vector<uint8_t> px_;
};
using TexturePtr = std::shared_ptr<Texture>;
using Texture2D = Texture;

// 8-bit helpers for the rasterisers.
struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
Rgba8 ToRgba8(Color c);
Color FromRgba8(Rgba8 c);

// Writes the image as a PNG file (tools that compose pictures); false, logged, on failure.
bool WritePng(const Texture& t, const std::string& path);

}  // namespace engine
