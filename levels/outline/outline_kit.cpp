// Outline-level template builders.
#include "levels/outline/outline_kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/render/fonts.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace levels::outline_kit {

// Small builders that the level templates share: each creates a named child at a local position,
// adds its components and returns what the caller goes on to wire. Most of them start from Make,
// so positions are relative to the parent. Boxes, outlines and pieces differ mainly in their
// collider and drawing order, and the level scripts decide what happens with them afterwards.
GameObject* Make(const std::string& name, Transform* parent, Vector3 pos) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    return go;
}

// Collider and sprite share one size, and the collider is not a trigger, so other bodies can rest
// on it. The renderer is returned so that a template can collect it for recolouring.
SpriteRenderer* MakeSolidBox(const std::string& name, Transform* parent, Vector3 pos, Vector2 size, unsigned colour,
                             int order) {
    GameObject* go = Make(name, parent, pos);
    auto* r = AddSprite(go, Sprites::Shape(SpriteShape::Rect, Color::Hex(colour), size), order);
    go->AddComponent<BoxCollider2D>()->set_size(size);
    return r;
}

// The collider size is given separately from the sprite, so the area can be smaller or larger than
// the picture.
GameObject* MakeOutline(const std::string& name, Transform* parent, Vector3 pos, SpritePtr sprite, Vector2 box,
                        bool flipX, Color tint) {
    GameObject* go = Make(name, parent, pos);
    auto* r = AddSprite(go, std::move(sprite), 0, tint);
    r->flipX = flipX;
    go->AddComponent<BoxCollider2D>()->set_size(box);
    return go;
}

// Order 5 draws the piece above its outline's 0. The collider is a trigger, so a piece can overlap
// its outline and other pieces without being pushed away.
void SetupPiece(OutlinePiece* p, Vector2 box, GameObject* outline, OutlineLevel* level, AudioSource* drop,
                SpritePtr sprite, bool flipX) {
    auto* r = AddSprite(p->gameObject(), std::move(sprite), 5);
    r->flipX = flipX;
    auto* c = p->gameObject()->AddComponent<BoxCollider2D>();
    c->set_size(box);
    c->set_isTrigger(true);
    p->shadowObject = outline;
    p->level = level;
    p->DropSound = drop;
}

SpritePtr EmojiTop(const std::string& utf8, float sizeUnits, float keep) {
    // The same resolution as the catalogue's emoji sprites.
    float ppu = Sprites::Emoji(utf8, sizeUnits)->pixelsPerUnit;
    // With 2 units at 100 pixels per unit and a keep of 0.5, side is 200 and rows 100. The minimum
    // of 2 also keeps the clamp's bounds in order, and a keep above 1 gives the whole emoji.
    int side = std::max(2, (int)std::lround(sizeUnits * ppu));
    int rows = std::clamp((int)std::lround(side * keep), 2, side);
    // The callback captures the text and the side by value, since it can run after this function
    // has returned.
    return Sprite::Lazy(utf8 + " top", side, rows, ppu, {0.5f, 0.5f}, [utf8, side](Texture& t) {
        TexturePtr e = fonts::RenderEmoji(utf8, side);
        // Without a rendered emoji the texture is left as it is.
        if (!e) return;
        int w = std::min(t.width(), e->width());
        // Copies row by row because the two widths may differ; each pixel takes 4 bytes.
        for (int y = 0; y < t.height() && y < e->height(); ++y) std::memcpy(t.row(y), e->row(y), (size_t)w * 4);
    });
}

TextMesh* MakeLabel(const std::string& name, Transform* parent, Vector3 pos, const std::string& text,
                    int fontSize, Color color, int order, float characterSize) {
    auto* tm = Make(name, parent, pos)->AddComponent<TextMesh>();
    tm->text = text;
    tm->fontSize = fontSize;
    tm->characterSize = characterSize;
    tm->anchor = TextAnchor::MiddleCenter;
    tm->alignment = TextAlignment::Center;
    tm->color = color;
    tm->sortingOrder = order;
    return tm;
}

GameObject* MakeOverlay(TrickLevel* level, GameObject* root, const std::string& hint, float y) {
    Canvas* canvas = kit::MakeCanvas("CanvasOverlay", 1, root->transform());
    Text* t = kit::MakeText("Hint", canvas->transform(), {.pos = {0, y}, .size = {1000, 120}}, hint, 60,
                            Color::Hex(0x37474F));
    // Keeps the hint from taking taps meant for objects behind it.
    t->set_raycastTarget(false);
    if (level) level->CanvasOverlay = canvas->gameObject();
    return canvas->gameObject();
}

AudioSource* MakeDropSound(GameObject* root) {
    GameObject* go = Make("DropSound", root->transform(), {});
    auto* s = go->AddComponent<AudioSource>();
    s->set_clip(AudioClips::Get("pop"));
    return s;
}

// The rect's x and y are its lower left corner: x -5, y -8, width 10 and height 16 give bounds at
// -5, 5, -8 and 8. The pieces share the same four markers, so moving one marker changes the limit
// for every piece in the list.
void SetBounds(Transform* parent, Rect box, const std::vector<OutlinePiece*>& pieces) {
    Transform* l = Make("LeftBound", parent, {box.x, 0, 0})->transform();
    Transform* r = Make("RightBound", parent, {box.x + box.width, 0, 0})->transform();
    Transform* b = Make("BottomBound", parent, {0, box.y, 0})->transform();
    Transform* t = Make("TopBound", parent, {0, box.y + box.height, 0})->transform();
    for (OutlinePiece* p : pieces) {
        p->LeftBound = l;
        p->RighttBound = r;
        p->BottomBound = b;
        p->TopBound = t;
    }
}

}  // namespace levels::outline_kit
