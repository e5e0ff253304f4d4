// Sprites (a texture region with size, pivot and 9-slice border) and the catalogue of named sprites.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/painter.h"

namespace engine {

// Slice insets in texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

// A region of a texture drawn as a quad of rect.size / pixelsPerUnit world units around pivot.
// Catalogue sprites rasterise their pixels on first use, so a headless run that never draws
// never pays for them.
class Sprite {
public:
    std::string name{};
    Rect rect;                  // region in texture pixels, y up from the bottom row
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};  // 0..1 of rect
    SpriteBorder border{};

    // Makes a sprite over a texture region (the whole texture when rect is empty).
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect = {}, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, SpriteBorder border = {});
    // A sprite whose pixels are drawn by paint into a width x height texture on first use.
    static std::shared_ptr<Sprite> Lazy(std::string name, int width, int height, float pixelsPerUnit,
                                        Vector2 pivot, std::function<void(Texture&)> paint);

    // The texture (rasterised now when lazy). Never null.
    Texture* texture() const;
    const TexturePtr& texturePtr() const;
    bool rasterised() const { return (bool)texture_; }
    // Size in world units and the pivot in world units from the bottom-left corner.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    Vector2 pivotOffset() const { return {size().x * pivot.x, size().y * pivot.y}; }
    struct Bounds {
        Vector2 center, extents;
    };
    Bounds bounds() const;  // local bounds around the pivot, in world units
    // rect in 0..1 texture coordinates (v up).
    Rect uv() const;

private:
    mutable TexturePtr texture_;
    mutable std::function<void(Texture&)> paint_;
    int texW_ = 0, texH_ = 0;
};
using SpritePtr = std::shared_ptr<Sprite>;

// Draws a sprite into dst (surface points). Sliced uses the border as a 9-slice with the
// border drawn at borderScale points per texture pixel; flip mirrors the texture coordinates.
struct SpriteDraw {
    Color color = Color::white();
    bool flipX = false, flipY = false;
    bool sliced = false;
    float borderScale = 1;
    bool tiled = false;     // repeat the sprite at tileSize points instead of stretching it
    Vector2 tileSize{};
};
void DrawSprite(Painter& p, const Sprite& s, Rect dst, const SpriteDraw& how = {});
// The 4 corners (bl, br, tr, tl) of a simple sprite quad, already transformed by the caller.
void DrawSpriteQuad(Painter& p, const Sprite& s, const Vector2 corners[4], Color color, bool flipX = false,
                    bool flipY = false);

// How catalogue sprites are made: a shape, an emoji or a text tile.
enum class SpriteShape {
    Rect, RoundedRect, Circle, Ring, Polygon, Outline, Gradient, RadialGradient, Star, Heart, Triangle,
    Arrow, Diamond, Capsule, Cross, Check, Emoji, Text,
};

struct SpriteDef {
    std::string name{};
    SpriteShape shape = SpriteShape::Rect;
    Color color = Color::white();
    Color color2 = Color::white();   // gradient end, outline/ring second colour
    Vector2 size{1, 1};              // world units
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    float radius = 0.2f;             // rounded corner radius (fraction of the short side)
    float thickness = 0.1f;          // ring/outline width (fraction of the short side)
    int sides = 6;                   // polygon sides, star points
    float innerRadius = 0.5f;        // star inner radius (fraction)
    float angle = 0;                 // rotation of the shape in degrees; gradient: 0 = bottom to top
    std::string text{};                // Emoji: the UTF-8 emoji; Text: the label
    Color textColor = Color::black();
    SpriteBorder border{};
};

class Sprites {
public:
    // A named sprite from the catalogue, made on first request; null (and a logged warning)
    // when the name is unknown. Names are case-insensitive; "emoji:🍎" makes any emoji sprite.
    static SpritePtr Get(const std::string& name);
    static bool Has(const std::string& name);
    // Registers (or replaces) a named sprite definition.
    static void Define(const SpriteDef& def);
    // Builds a sprite now from a definition without registering it.
    static SpritePtr Make(const SpriteDef& def);
    // Shorthands.
    static SpritePtr Shape(SpriteShape shape, Color color, Vector2 size = {1, 1});
    static SpritePtr Emoji(const std::string& utf8, float sizeUnits = 1);
    static SpritePtr Text(const std::string& text, Color textColor, Color background, Vector2 size = {2, 1});
    // The emoji (UTF-8) for a common name ("apple" → 🍎); empty when unknown.
    static std::string EmojiFor(const std::string& name);
    static std::vector<std::string> names();  // every built-in and defined name
};

}  // namespace engine
