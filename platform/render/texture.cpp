// CPU textures: pixel access, fills and bilinear sampling.
#include "platform/render/texture.h"

#include <atomic>

namespace engine {

namespace {
// Keeps RGBA8 pixels in one byte vector and converts to and from float colours at its edge. Row
// flipping happens in GetPixel and SetPixel, and bilinear sampling goes through GetPixel, so it
// inherits both the flip and the edge clamp. Construction runs Resize, whose Fill raises version_
// from 1 to 2. The id counter is atomic, so textures created on different threads get different
// ids.
std::atomic<uint64_t> g_nextTextureId{1};
// std::lround's result without its library call (a window frame converts every vertex colour): for x in 0..255,
// x - floor(x) is exact, so rounding half up is the same as lround's half away from zero; NaN gives 0, as there.
uint8_t To8(float v) {
    float x = Mathf::Clamp01(v) * 255.f;
    // Written as a negated test because NaN fails x >= 0, while x < 0 would let it through to the
    // int cast, which is undefined for NaN.
    if (!(x >= 0)) return 0;
    int r = (int)x;
    return (uint8_t)(r + (x - (float)r >= 0.5f ? 1 : 0));
}
}  // namespace

Rgba8 ToRgba8(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }
Color FromRgba8(Rgba8 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

Texture::Texture(int width, int height, Color fill) : id_(g_nextTextureId++) { Resize(width, height, fill); }

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    return std::make_shared<Texture>(width, height, fill);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>(0, 0);
    t->w_ = std::max(width, 0);
    t->h_ = std::max(height, 0);
    // Also cuts a surplus: a 2x2 image needs 16 bytes, so 20 lose 4 and 10 gain 6 zeros.
    rgba.resize((size_t)t->w_ * t->h_ * 4, 0);
    t->px_ = std::move(rgba);
    return t;
}

void Texture::Resize(int width, int height, Color fill) {
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
    px_.assign((size_t)w_ * h_ * 4, 0);
    Fill(fill);
}

void Texture::Fill(Color c) {
    Rgba8 p = ToRgba8(c);
    for (size_t i = 0; i + 3 < px_.size(); i += 4) {
        px_[i] = p.r;
        px_[i + 1] = p.g;
        px_[i + 2] = p.b;
        px_[i + 3] = p.a;
    }
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    if (w_ == 0 || h_ == 0) return Color::clear();
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    // With h_ = 4, y = 0 reads stored row 3. The cast makes the product size_t, not int.
    const uint8_t* p = &px_[((size_t)(h_ - 1 - y) * w_ + x) * 4];
    return FromRgba8({p[0], p[1], p[2], p[3]});
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    Rgba8 v = ToRgba8(c);
    uint8_t* p = &px_[((size_t)(h_ - 1 - y) * w_ + x) * 4];
    p[0] = v.r;
    p[1] = v.g;
    p[2] = v.b;
    p[3] = v.a;
    ++version_;
}

Color Texture::GetPixelBilinear(float u, float v) const {
    if (w_ == 0 || h_ == 0) return Color::clear();
    // Texel centres sit at half steps: with w_ = 4, u = 0.5 gives fx = 1.5, an even mix of columns
    // 1 and 2. At u = 0, x0 is -1 and both reads clamp to column 0.
    float fx = u * w_ - 0.5f, fy = v * h_ - 0.5f;
    int x0 = (int)std::floor(fx), y0 = (int)std::floor(fy);
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

void Texture::CopyFrom(const Texture& src) {
    if (&src == this) return;
    w_ = src.w_;
    h_ = src.h_;
    px_ = src.px_;
    ++version_;
}

}  // namespace engine
