// The shared 2D sprite builders of the templates.
#include "shell/sprite_parts.h"

#include "platform/core/engine.h"

using namespace engine;

// Builds sprites from a few parameters and puts them on objects. The three sprite builders each
// fill a SpriteDef, leaving the fields they don't set at their defaults, and hand it to
// Sprites::Make. AddSprite attaches the result to an existing object, and MakeSpriteObject creates
// the object first.
SpritePtr ShapeSprite(const std::string& name, SpriteShape shape, Vector2 size, Color color,
                      const ShapeStyle& style) {
    SpriteDef d;
    d.name = name;
    d.shape = shape;
    d.size = size;
    d.color = color;
    d.color2 = style.color2;
    d.radius = style.radius;
    d.thickness = style.thickness;
    d.angle = style.angle;
    d.pivot = style.pivot;
    d.pixelsPerUnit = style.pixelsPerUnit;
    return Sprites::Make(d);
}

SpritePtr TextSprite(const std::string& name, const std::string& text, Vector2 size, Color textColor,
                     const TextSpriteStyle& style) {
    SpriteDef d;
    d.name = name;
    d.shape = SpriteShape::Text;
    d.size = size;
    d.text = text;
    d.textColor = textColor;
    // The def's main colour is the tile behind the text, so a clear background leaves just the
    // letters.
    d.color = style.background;
    d.radius = style.radius;
    return Sprites::Make(d);
}

SpritePtr CatalogueEmoji(const std::string& game, const std::string& name, float points,
                         const std::string& spriteName) {
    std::string utf8 = Sprites::EmojiFor(name);
    if (utf8.empty()) {
        Debug::LogError(Str(game, ": the sprite catalogue has no emoji named ", name));
        // Callers must be ready for null when the name is unknown.
        return nullptr;
    }
    SpriteDef d;
    d.name = spriteName;
    d.shape = SpriteShape::Emoji;
    d.text = utf8;
    // 100 points make one unit: 50 points give 0.5 units, which at 110 pixels per unit is a 55
    // pixel texture, a tenth larger than shown.
    d.size = {points / 100, points / 100};
    d.pixelsPerUnit = 110;
    return Sprites::Make(d);
}

SpriteRenderer* AddSprite(GameObject* go, const SpritePtr& s, int order, Color tint) {
    auto* sr = go->AddComponent<SpriteRenderer>(s);
    sr->sortingOrder = order;
    sr->color = tint;
    return sr;
}

GameObject* MakeSpriteObject(const std::string& name, Transform* parent, Vector3 pos, const SpritePtr& s,
                             int order, Color tint, SpritePlace at) {
    GameObject* go = GameObject::Create(name, parent);
    // The parent is already set here, so the choice matters: under an unscaled, unrotated parent
    // at x 2, a pos of x 3 lands at world x 5 for Local and 3 for World.
    if (at == SpritePlace::World)
        go->transform()->set_position(pos);
    else
        go->transform()->set_localPosition(pos);
    AddSprite(go, s, order, tint);
    return go;
}
