// Cuts a sprite in two along the horizontal line through a marker and hands the pieces to two objects.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/renderers.h"

class SpriteCutter : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Transform> slicePointTransform;
    engine::Ref<engine::GameObject> slice1;  // gets the lower piece
    engine::Ref<engine::GameObject> slice2;  // gets the upper piece
    // Working state of one cut.
    engine::Vector2 localSlicePoint{};
    engine::Sprite::Bounds spriteBounds{};
    engine::TexturePtr originalTexture, texture1, texture2;
    int slicePixelPoint = 0;  // first row from the bottom that belongs to the upper piece
    engine::SpritePtr originalSprite, sprite1, sprite2;
    std::vector<engine::Rgba8> originalPixels, pixels1, pixels2;

    SpriteCutter();
    void SliceSprite32();  // whole pixel arrays, one write per texture
    void SliceSprite();    // the same cut pixel by pixel

private:
    bool Prepare();       // steps shared by both forms up to the cut row; false when nothing is cut
    void PlacePieces();
};
