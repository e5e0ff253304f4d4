// Template builders the outline levels share: pictures with their outlines, the hint overlay, the drag box.
#pragma once
#include <string>

#include "levels/outline/outline_piece.h"
#include "platform/render/sprite.h"
#include "shell/sprite_parts.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
}

namespace levels::outline_kit {

engine::GameObject* Make(const std::string& name, engine::Transform* parent, engine::Vector3 localPos);
using ::AddSprite;  // the shell's sprite builder, shared with the games

// A plain coloured box with a solid collider of its size: floors, walls, shelves.
engine::SpriteRenderer* MakeSolidBox(const std::string& name, engine::Transform* parent, engine::Vector3 pos,
                                     engine::Vector2 size, unsigned colour, int order);

// An outline: the picture's dark silhouette with a solid box collider.
engine::GameObject* MakeOutline(const std::string& name, engine::Transform* parent, engine::Vector3 pos,
                                engine::SpritePtr sprite, engine::Vector2 box, bool flipX = false,
                                engine::Color tint = engine::Color(0.1f, 0.1f, 0.15f, 0.45f));

// A draggable picture with a trigger box, pointing at its outline and level.
template <typename Piece>
Piece* MakePiece(const std::string& name, engine::Transform* parent, engine::Vector3 pos, engine::SpritePtr sprite,
                 engine::Vector2 box, engine::GameObject* outline, OutlineLevel* level, engine::AudioSource* drop,
                 bool flipX = false);

// The upper part of an emoji picture (keep: the fraction of its height kept from the top), for a picture
// whose lower part shows something the level asks for separately.
engine::SpritePtr EmojiTop(const std::string& utf8, float sizeUnits, float keep);

// A centred world-space label (a text mesh) at pos.
engine::TextMesh* MakeLabel(const std::string& name, engine::Transform* parent, engine::Vector3 pos,
                            const std::string& text, int fontSize, engine::Color color, int order = 8,
                            float characterSize = 0.1f);
// The line of help on screen, hidden at the result.
engine::GameObject* MakeOverlay(TrickLevel* level, engine::GameObject* root, const std::string& hint, float y);
// The drop sound the pieces share.
engine::AudioSource* MakeDropSound(engine::GameObject* root);
// The four bound markers of a drag box, given to every piece.
void SetBounds(engine::Transform* parent, engine::Rect box, const std::vector<OutlinePiece*>& pieces);

// ---- inline template part ----
void SetupPiece(OutlinePiece* p, engine::Vector2 box, engine::GameObject* outline, OutlineLevel* level,
                engine::AudioSource* drop, engine::SpritePtr sprite, bool flipX);

template <typename Piece>
Piece* MakePiece(const std::string& name, engine::Transform* parent, engine::Vector3 pos, engine::SpritePtr sprite,
                 engine::Vector2 box, engine::GameObject* outline, OutlineLevel* level, engine::AudioSource* drop,
                 bool flipX) {
    engine::GameObject* go = Make(name, parent, pos);
    auto* p = go->AddComponent<Piece>();
    SetupPiece(p, box, outline, level, drop, std::move(sprite), flipX);
    return p;
}

}  // namespace levels::outline_kit
