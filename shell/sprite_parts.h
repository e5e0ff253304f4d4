// Builders for the 2D games' templates: shape and text sprites, a sprite on an object at a sorting order, and
// a child object showing one.
#pragma once
#include <string>

#include "platform/render/renderers.h"
#include "platform/render/sprite.h"

// What a shape sprite sets beyond its shape, size and colour; the defaults are SpriteDef's. Name the fields
// that differ: ShapeSprite("ring", SpriteShape::Ring, {1, 1}, c, {.color2 = edge, .thickness = 0.2f}).
struct ShapeStyle {
    engine::Color color2 = engine::SpriteDef{}.color2;  // gradient end, ring and outline second colour
    float radius = engine::SpriteDef{}.radius;          // rounded corners (fraction of the short side)
    float thickness = engine::SpriteDef{}.thickness;    // ring and outline width (fraction of the short side)
    float angle = engine::SpriteDef{}.angle;            // the shape's turn in degrees
    engine::Vector2 pivot = engine::SpriteDef{}.pivot;
    float pixelsPerUnit = engine::SpriteDef{}.pixelsPerUnit;  // 0: the catalogue's own shape resolution
};

// A shape sprite built now (not put in the catalogue); the name labels its texture.
engine::SpritePtr ShapeSprite(const std::string& name, engine::SpriteShape shape, engine::Vector2 size,
                              engine::Color color, const ShapeStyle& style = {});

// What a text sprite sets beyond its text, size and text colour.
struct TextSpriteStyle {
    engine::Color background = engine::Color::clear();
    float radius = engine::SpriteDef{}.radius;  // the background's rounded corners
};

// A text tile built now (not put in the catalogue); the name labels its texture.
engine::SpritePtr TextSprite(const std::string& name, const std::string& text, engine::Vector2 size,
                             engine::Color textColor, const TextSpriteStyle& style = {});

// The catalogue emoji called name (Sprites::EmojiFor: "apple") at points on screen, from a texture a little
// larger than that so that it stays sharp; null, and an error naming the game, where the catalogue has no
// such emoji.
engine::SpritePtr CatalogueEmoji(const std::string& game, const std::string& name, float points,
                                 const std::string& spriteName);

// Adds a sprite renderer drawing s at the sorting order, tinted.
engine::SpriteRenderer* AddSprite(engine::GameObject* go, const engine::SpritePtr& s, int order,
                                  engine::Color tint = engine::Color::white());

// Where MakeSpriteObject's position is counted from.
enum class SpritePlace { Local, World };

// A new object under parent showing s at the sorting order, tinted, placed at pos.
engine::GameObject* MakeSpriteObject(const std::string& name, engine::Transform* parent, engine::Vector3 pos,
                                     const engine::SpritePtr& s, int order,
                                     engine::Color tint = engine::Color::white(),
                                     SpritePlace at = SpritePlace::Local);
