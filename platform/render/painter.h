// The 2D drawing interface every back end implements: triangles, quads, shapes, text and clips.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/core/maths.h"
#include "platform/render/texture.h"

namespace engine {

// The reference frame of the screen: 1080x1920 points, origin bottom-left, y up.
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

// One vertex in surface points; uv (0,0) is the bottom-left of the texture, v up.
struct Vertex {
    Vector2 pos;
    Color color = Color::white();
    Vector2 uv;
};

// Subtract takes the source from the destination (erasing masks); Max keeps the larger value.
enum class BlendMode { Alpha, Additive, Multiply, Opaque, Subtract, Max };

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct TextStyle {
    float size = 40;  // font size in surface points (the em height)
    Color color = Color::black();
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;        // wrap at the rect's width; false: one line per '\n'
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1;   // multiple of the font's line height
};

// Text broken into lines; sizes in surface points.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<float> widths;
    float lineHeight = 0;
    float ascent = 0;
    Vector2 size;  // widest line x total height
};

struct PainterStats {
    long drawCalls = 0;
    long triangles = 0;
    long textDraws = 0;
};

// All drawing goes through a Painter. Coordinates are surface points: the 1080x1920 reference
// frame for the screen (the back end scales to the real window), pixels for a texture target.
class Painter {
public:
    virtual ~Painter() = default;

    // Surface size in points.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Frame bracket; the screen back ends present in EndFrame.
    virtual void BeginFrame() {}
    virtual void EndFrame() {}

    // Fills area (the whole surface when null) with c, ignoring clips and blending.
    virtual void Clear(Color c, const Rect* area = nullptr) = 0;

    // Draws indexed triangles; texture may be null (vertex colours only). The texture is
    // multiplied by the vertex colour. Indices out of range are skipped by the caller's helper.
    virtual void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                              std::span<const int> indices) = 0;

    // Blending for the following draws (Alpha by default).
    virtual void SetBlendMode(BlendMode m) { blend_ = m; }
    BlendMode blendMode() const { return blend_; }

    // Clip rectangles nest: each push intersects with the current clip.
    virtual void PushClip(Rect r);
    virtual void PopClip();
    bool hasClip() const { return !clips_.empty(); }
    Rect clip() const;  // the whole surface when there is none

    // Text: measured and laid out from the real font metrics (same numbers on every back end).
    // maxWidth <= 0 means no wrapping.
    Vector2 MeasureText(const std::string& utf8, const TextStyle& style, float maxWidth = 0);
    TextLayout LayoutText(const std::string& utf8, const TextStyle& style, float maxWidth = 0);
    // Draws text inside rect with the style's alignment (wrapping at rect.width when style.wrap).
    // Text overflowing the rect is still drawn; clip with PushClip when needed.
    virtual void DrawText(const std::string& utf8, Rect rect, const TextStyle& style);

    // ---- helpers over DrawGeometry ----
    void FillRect(Rect r, Color c);
    // Corner colours: bottom-left, bottom-right, top-right, top-left.
    void FillRectGradient(Rect r, Color bl, Color br, Color tr, Color tl);
    void DrawRectOutline(Rect r, Color c, float thickness);
    void FillRoundedRect(Rect r, float radius, Color c);
    void DrawTexture(const Texture* t, Rect dst, Color tint = Color::white(), Rect uv = {0, 0, 1, 1});
    // A textured quad of size around pivot (0..1 of the quad) placed at pos, rotated
    // counter-clockwise by rotationDeg.
    void DrawQuad(const Texture* t, Vector2 pos, Vector2 size, float rotationDeg, Color tint = Color::white(),
                  Rect uv = {0, 0, 1, 1}, Vector2 pivot = {0.5f, 0.5f});
    // Corners bottom-left, bottom-right, top-right, top-left.
    void DrawQuad(const Texture* t, const Vector2 corners[4], Color tint, Rect uv = {0, 0, 1, 1});
    void FillCircle(Vector2 center, float radius, Color c, int segments = 0);
    void DrawRing(Vector2 center, float radius, float thickness, Color c, int segments = 0);
    // Any simple polygon (convex or not, either winding).
    void FillPolygon(std::span<const Vector2> points, Color c);
    void DrawLine(Vector2 a, Vector2 b, float width, Color c);
    void DrawPolyline(std::span<const Vector2> points, float width, Color c, bool closed = false);

    // False on back ends that never look at pixels (the null one): sprites then skip rasterising.
    virtual bool wantsPixels() const { return true; }

    const PainterStats& stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

protected:
    // Draws one laid-out line as textured quads of cached glyph runs (nothing when !wantsPixels).
    virtual void DrawTextLine(const std::string& line, Vector2 baselineLeft, const TextStyle& style);
    // Pixel size glyphs are rendered at for a given point size (screen back ends may scale).
    virtual float glyphScale() const { return 1; }
    // Called whenever the clip stack changes.
    virtual void ClipChanged() {}
    void CountDraw(size_t indexCount) { ++stats_.drawCalls; stats_.triangles += (long)(indexCount / 3); }
    PainterStats stats_;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Rect> clips_;
};

// Splits a simple polygon into triangles (ear clipping); indices into points.
std::vector<int> TriangulatePolygon(std::span<const Vector2> points);

// The part of triangle a, b, c inside rect, as a convex polygon in out (at most 7 corners; colour and texture
// coordinates interpolated along the edges, as a rasteriser interpolates them); returns its corner count, 0 when
// nothing is inside.
int ClipTriangleToRect(const Vertex& a, const Vertex& b, const Vertex& c, Rect rect, Vertex out[7]);

// A painter that draws nothing: headless runs and benches.
class NullPainter : public Painter {
public:
    NullPainter(int w = kReferenceWidth, int h = kReferenceHeight) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    void Clear(Color, const Rect*) override {}
    void DrawGeometry(const Texture*, std::span<const Vertex>, std::span<const int> idx) override {
        CountDraw(idx.size());
    }
    bool wantsPixels() const override { return false; }

private:
    int w_, h_;
};

}  // namespace engine
