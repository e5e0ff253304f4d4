// Sprites: lazy textures, bounds, and drawing simple, sliced and tiled sprites.
#include "platform/render/sprite.h"

namespace engine {

// Builds sprites over an existing texture or over a paint function that runs at the first need,
// and turns them into painter calls. Size, bounds and texture coordinates work from the stored
// region and dimensions, so layout never forces a lazy sprite to be painted; asking for the
// texture does, and so does drawing. DrawSprite picks sliced, then tiled, then stretched output.
SpritePtr Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float ppu, SpriteBorder border) {
    auto s = std::make_shared<Sprite>();
    if (!texture) texture = Texture::Create(1, 1, Color::white());
    if (rect.width <= 0 || rect.height <= 0) rect = {0, 0, (float)texture->width(), (float)texture->height()};
    s->name = texture->name;
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = ppu > 0 ? ppu : 100;
    s->border = border;
    s->texW_ = texture->width();
    s->texH_ = texture->height();
    // Moved last, because the name and dimensions above are read from the same pointer.
    s->texture_ = std::move(texture);
    return s;
}

SpritePtr Sprite::Lazy(std::string name, int w, int h, float ppu, Vector2 pivot, std::function<void(Texture&)> paint) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texW_ = std::max(1, w);
    s->texH_ = std::max(1, h);
    s->rect = {0, 0, (float)s->texW_, (float)s->texH_};
    s->pixelsPerUnit = ppu > 0 ? ppu : 100;
    s->pivot = pivot;
    s->paint_ = std::move(paint);
    return s;
}

// Const callers can trigger the painting, which is why the texture and paint function are mutable.
const TexturePtr& Sprite::texturePtr() const {
    if (!texture_) {
        texture_ = Texture::Create(texW_, texH_);
        texture_->name = name;
        if (paint_) paint_(*texture_);
        // Painting happens once, so dropping the function frees whatever it captured.
        paint_ = nullptr;
        texture_->MarkDirty();
    }
    return texture_;
}
Texture* Sprite::texture() const { return texturePtr().get(); }

Sprite::Bounds Sprite::bounds() const {
    Vector2 sz = size();
    Vector2 off = pivotOffset();
    // The centre is relative to the pivot: a 2 x 1 sprite with pivot (0, 0) has centre (1, 0.5),
    // and with pivot (0.5, 0.5) it has (0, 0).
    return {Vector2{sz.x / 2 - off.x, sz.y / 2 - off.y}, sz / 2};
}

Rect Sprite::uv() const {
    float tw = (float)(texture_ ? texture_->width() : texW_), th = (float)(texture_ ? texture_->height() : texH_);
    return {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th};
}

namespace {
Rect Flip(Rect uv, bool fx, bool fy) {
    if (fx) { uv.x += uv.width; uv.width = -uv.width; }
    if (fy) { uv.y += uv.height; uv.height = -uv.height; }
    return uv;
}
}  // namespace

void DrawSpriteQuad(Painter& p, const Sprite& s, const Vector2 corners[4], Color color, bool flipX, bool flipY) {
    p.DrawQuad(s.texture(), corners, color, Flip(s.uv(), flipX, flipY));
}

void DrawSprite(Painter& p, const Sprite& s, Rect d, const SpriteDraw& how) {
    Texture* tex = s.texture();
    Rect uv = s.uv();
    if (how.sliced && !s.border.empty()) {
        float tw = (float)tex->width(), th = (float)tex->height();
        float bl = s.border.left * how.borderScale, br = s.border.right * how.borderScale;
        float bb = s.border.bottom * how.borderScale, bt = s.border.top * how.borderScale;
        // shrink the borders proportionally when the box is smaller than both of them
        if (bl + br > d.width && bl + br > 0) { float k = d.width / (bl + br); bl *= k; br *= k; }
        if (bb + bt > d.height && bb + bt > 0) { float k = d.height / (bb + bt); bb *= k; bt *= k; }
        float xs[4] = {d.x, d.x + bl, d.xMax() - br, d.xMax()};
        float ys[4] = {d.y, d.y + bb, d.yMax() - bt, d.yMax()};
        // The inner cuts use the unscaled border in texture pixels; borderScale and the shrinking
        // affect only the drawn positions, so corners are scaled, never cropped.
        float us[4] = {uv.x, (s.rect.x + s.border.left) / tw, (s.rect.x + s.rect.width - s.border.right) / tw, uv.xMax()};
        float vs[4] = {uv.y, (s.rect.y + s.border.bottom) / th, (s.rect.y + s.rect.height - s.border.top) / th, uv.yMax()};
        // Only texture coordinates swap, so the left column keeps its drawn width but shows the
        // right border.
        if (how.flipX) { std::swap(us[0], us[3]); std::swap(us[1], us[2]); }
        if (how.flipY) { std::swap(vs[0], vs[3]); std::swap(vs[1], vs[2]); }
        std::vector<Vertex> v;
        std::vector<int> idx;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) v.push_back({{xs[i], ys[j]}, how.color, {us[i], vs[j]}});
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Vertices lie in rows of four, so a + 1 is the right neighbour and a + 4 the one
                // in the next row.
                int a = j * 4 + i;
                idx.insert(idx.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
            }
        p.DrawGeometry(tex, v, idx);
        return;
    }
    if (how.tiled && how.tileSize.x > 0.5f && how.tileSize.y > 0.5f) {
        // Tile counts are rounded up, so the last row and column may overhang the box and need
        // clipping.
        p.PushClip(d);
        int nx = std::min(200, (int)std::ceil(d.width / how.tileSize.x));
        int ny = std::min(200, (int)std::ceil(d.height / how.tileSize.y));
        Rect fuv = Flip(uv, how.flipX, how.flipY);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                p.DrawTexture(tex, {d.x + i * how.tileSize.x, d.y + j * how.tileSize.y, how.tileSize.x, how.tileSize.y},
                              how.color, fuv);
        p.PopClip();
        return;
    }
    p.DrawTexture(tex, d, how.color, Flip(uv, how.flipX, how.flipY));
}

}  // namespace engine
