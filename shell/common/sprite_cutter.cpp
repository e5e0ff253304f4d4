// The sprite cutter: rows below the cut go to the lower piece, the rest to the upper one.
#include "shell/common/sprite_cutter.h"

#include <cmath>

using namespace engine;

namespace {
// Pixels bottom row first, as the cut counts rows.
std::vector<Rgba8> GetPixels32(const Texture& t) {
    // Row y of the result is storage row h - 1 - y, because the texture's rows are stored top
    // first: with h = 4, y = 0 reads row 3.
    const int w = t.width(), h = t.height();
    std::vector<Rgba8> out((size_t)w * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = t.row(h - 1 - y);
        for (int x = 0; x < w; ++x) out[(size_t)y * w + x] = {src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]};
    }
    return out;
}
void SetPixels32(Texture& t, const std::vector<Rgba8>& px) {
    const int w = t.width(), h = t.height();
    auto& dst = t.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba8& c = px[(size_t)y * w + x];
            // The same flip as in GetPixels32, now on the way back. px must hold at least w * h
            // entries, bottom row first.
            uint8_t* d = dst.data() + ((size_t)(h - 1 - y) * w + x) * 4;
            d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        }
}
}  // namespace

SpriteCutter::SpriteCutter() {
    OnMessage("SliceSprite32", [this] { SliceSprite32(); });
    OnMessage("SliceSprite", [this] { SliceSprite(); });
}

bool SpriteCutter::Prepare() {
    // There are no null checks here, so both callers test the renderer, its sprite and the marker
    // before they call.
    originalSprite = spriteRenderer->sprite;
    originalTexture = originalSprite->texturePtr();
    // In the renderer's local space the marker can be compared directly with the sprite's bounds,
    // however the object is moved, turned or scaled.
    Vector3 local = spriteRenderer->transform()->InverseTransformPoint(slicePointTransform->position());
    localSlicePoint = {local.x, local.y};
    spriteBounds = originalSprite->bounds();
    const float bottom = spriteBounds.center.y - spriteBounds.extents.y;
    const float top = spriteBounds.center.y + spriteBounds.extents.y;
    // A sprite of no height gives 0 instead of a division by zero. A marker beyond either edge
    // clamps to 0 or 1, which the edge check below refuses.
    float t = top == bottom ? 0.f : Mathf::Clamp01((localSlicePoint.y - bottom) / (top - bottom));
    // Example: bounds from -1 to 1, marker at 0.5 and 64 rows give t = 0.75 and row 48, so rows
    // 0-47 go to the lower piece and 48-63 to the upper.
    slicePixelPoint = Mathf::RoundToInt(t * (float)originalTexture->height());
    // A cut on the very edge would leave one piece with no rows: keep the sprite whole instead.
    if (slicePixelPoint <= 0 || slicePixelPoint >= originalTexture->height()) {
        Debug::Log(Str("SpriteCutter on ", gameObject()->name(), ": the cut line is at the sprite's edge; nothing cut"));
        return false;
    }
    return true;
}

void SpriteCutter::SliceSprite32() {
    if (!spriteRenderer || !slicePointTransform || !spriteRenderer->sprite) {
        Debug::LogError("Missing references or sprite.");
        return;
    }
    if (!Prepare()) return;
    // Prepare leaves p between 1 and h - 1, so both textures get at least one row.
    const int w = originalTexture->width(), h = originalTexture->height(), p = slicePixelPoint;
    texture1 = Texture::Create(w, p);
    texture2 = Texture::Create(w, h - p);
    originalPixels = GetPixels32(*originalTexture);
    pixels1.assign((size_t)w * p, {});
    pixels2.assign((size_t)w * (h - p), {});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Upper rows are renumbered from 0 by taking p off: with p = 48, source row 50 becomes
            // row 2 of pixels2.
            if (y < p) pixels1[(size_t)y * w + x] = originalPixels[(size_t)y * w + x];
            else pixels2[(size_t)(y - p) * w + x] = originalPixels[(size_t)y * w + x];
        }
    SetPixels32(*texture1, pixels1);
    SetPixels32(*texture2, pixels2);
    texture1->Apply();
    texture2->Apply();
    // The pieces keep the original's scale, so they sit exactly where their parts were.
    const float ppu = originalSprite->pixelsPerUnit;
    // The pivot is the middle of the piece, and PlacePieces relies on that by computing centres.
    sprite1 = Sprite::Create(texture1, Rect{0, 0, (float)w, (float)p}, {0.5f, 0.5f}, ppu);
    sprite2 = Sprite::Create(texture2, Rect{0, 0, (float)w, (float)(h - p)}, {0.5f, 0.5f}, ppu);
    PlacePieces();
}

void SpriteCutter::SliceSprite() {
    if (!spriteRenderer) { Debug::LogError("No SpriteRenderer assigned."); return; }
    if (!slicePointTransform) { Debug::LogError("No slice point Transform assigned."); return; }
    if (!spriteRenderer->sprite) { Debug::LogError("No sprite found in the SpriteRenderer."); return; }
    if (!Prepare()) return;
    const int w = originalTexture->width(), h = originalTexture->height(), p = slicePixelPoint;
    texture1 = Texture::Create(w, p);
    texture2 = Texture::Create(w, h - p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Colours go straight from texture to texture here, so the three pixel arrays keep
            // whatever they held before.
            Color c = originalTexture->GetPixel(x, y);
            if (y < p) texture1->SetPixel(x, y, c);
            else texture2->SetPixel(x, y - p, c);
        }
    texture1->Apply();
    texture2->Apply();
    const float ppu = originalSprite->pixelsPerUnit;
    sprite1 = Sprite::Create(texture1, Rect{0, 0, (float)texture1->width(), (float)texture1->height()}, {0.5f, 0.5f}, ppu);
    sprite2 = Sprite::Create(texture2, Rect{0, 0, (float)texture2->width(), (float)texture2->height()}, {0.5f, 0.5f}, ppu);
    PlacePieces();
}

void SpriteCutter::PlacePieces() {
    const int h = originalTexture->height(), p = slicePixelPoint;
    const float H = 2 * spriteBounds.extents.y;
    const Vector3 c = spriteRenderer->transform()->position();
    // A missing object only logs a warning, and the other piece is still placed. An object without
    // a sprite renderer is still moved.
    auto give = [](const Ref<GameObject>& piece, const SpritePtr& s, Vector3 at, const char* which) {
        if (!piece) {
            Debug::LogWarning(Str("SpriteCutter: no object for the ", which, " piece"));
            return;
        }
        if (auto* r = piece->GetComponent<SpriteRenderer>()) r->sprite = s;
        else Debug::LogWarning(Str("SpriteCutter: ", piece->name(), " has no sprite renderer"));
        piece->transform()->set_position(at);
    };
    // Each centre lies half its piece's height in from the outer edge. With H = 2, h = 64 and p =
    // 48, the lower centre is c.y - 0.25 and the upper c.y + 0.75.
    give(slice1, sprite1, {c.x, c.y - H / 2 + H * ((float)p / h) / 2, c.z}, "lower");
    give(slice2, sprite2, {c.x, c.y + H / 2 - H * ((float)(h - p) / h) / 2, c.z}, "upper");
    // The cutter's own object goes last, even when a piece had no object to take it.
    engine::Destroy(gameObject());
}
