// A software painter that draws straight into a Texture: render targets and CPU-drawn sprites.
#pragma once
#include "platform/render/painter.h"

namespace engine {

class TexturePainter : public Painter {
public:
    explicit TexturePainter(Texture& target) : t_(&target) {}
    int width() const override { return t_->width(); }
    int height() const override { return t_->height(); }
    void Clear(Color c, const Rect* area = nullptr) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    void EndFrame() override { t_->MarkDirty(); }
    Texture& target() { return *t_; }

private:
    void Triangle(const Texture* tex, const Vertex& a, const Vertex& b, const Vertex& c);
    Texture* t_;
};

// Blends one source pixel (straight alpha, 0..1) into an RGBA8 destination.
void BlendPixel(uint8_t* dst, const float src[4], BlendMode mode);

}  // namespace engine
