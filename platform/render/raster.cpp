// Software triangle rasteriser over RGBA8 textures, with texture sampling, clips and blend modes.
#include "platform/render/raster.h"

namespace engine {

namespace {
// Twice the signed area of triangle a, b, p: positive when p lies to the left of the line from a
// to b with y pointing up, zero when it is on the line.
inline float Edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

inline void Sample(const Texture* t, float u, float v, float out[4]) {
    int w = t->width(), h = t->height();
    if (w == 0 || h == 0) { out[0] = out[1] = out[2] = out[3] = 0; return; }
    const uint8_t* px = t->pixels().data();
    auto at = [&](int x, int y, float* o) {
        // Clamping repeats the border texels, so coordinates outside 0..1, and the neighbours
        // fetched by filtering, stay inside the image.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        // Rows are stored top first while v grows upwards, so y 0 in a texture of height 4 reads
        // row 3.
        const uint8_t* p = px + ((size_t)(h - 1 - y) * w + x) * 4;
        o[0] = p[0]; o[1] = p[1]; o[2] = p[2]; o[3] = p[3];
    };
    if (t->pointFilter) {
        at((int)std::floor(u * w), (int)std::floor(v * h), out);
        for (int i = 0; i < 4; ++i) out[i] /= 255.f;
        return;
    }
    // Texel centres lie at half positions, hence the shift. With w 4 and u 0.5, fx is 1.5, so
    // texels 1 and 2 are mixed equally.
    float fx = u * w - 0.5f, fy = v * h - 0.5f;
    int x0 = (int)std::floor(fx), y0 = (int)std::floor(fy);
    float tx = fx - x0, ty = fy - y0;
    float a[4], b[4], c[4], d[4];
    at(x0, y0, a); at(x0 + 1, y0, b); at(x0, y0 + 1, c); at(x0 + 1, y0 + 1, d);
    // premultiply while filtering so transparent texels do not darken edges
    float wa = (1 - tx) * (1 - ty) * a[3], wb = tx * (1 - ty) * b[3], wc = (1 - tx) * ty * c[3], wd = tx * ty * d[3];
    float alpha = wa + wb + wc + wd;
    if (alpha <= 0) { out[0] = out[1] = out[2] = out[3] = 0; return; }
    // Dividing by the summed weight turns the colour back to straight alpha. Halfway between
    // opaque red and a clear black texel this gives full red at alpha 0.5, not dark red.
    for (int i = 0; i < 3; ++i) out[i] = (a[i] * wa + b[i] * wb + c[i] * wc + d[i] * wd) / alpha / 255.f;
    out[3] = alpha / 255.f;
}
}  // namespace

// The source has straight alpha, and each mode decides what happens to the destination's alpha as
// well. Opaque overwrites it, while Multiply leaves it as it was.
void BlendPixel(uint8_t* d, const float s[4], BlendMode mode) {
    float sa = Mathf::Clamp01(s[3]);
    switch (mode) {
        case BlendMode::Opaque:
            for (int i = 0; i < 4; ++i) d[i] = (uint8_t)std::lround(Mathf::Clamp01(s[i]) * 255);
            return;
        case BlendMode::Additive:
            for (int i = 0; i < 3; ++i) d[i] = (uint8_t)std::min(255.f, d[i] + s[i] * sa * 255);
            d[3] = (uint8_t)std::min(255.f, d[3] + sa * 255);
            return;
        case BlendMode::Subtract:
            for (int i = 0; i < 3; ++i) d[i] = (uint8_t)std::max(0.f, d[i] - s[i] * sa * 255);
            d[3] = (uint8_t)std::max(0.f, d[3] - sa * 255);
            return;
        case BlendMode::Max:
            for (int i = 0; i < 3; ++i) d[i] = (uint8_t)std::max<float>(d[i], s[i] * sa * 255);
            d[3] = (uint8_t)std::max<float>(d[3], sa * 255);
            return;
        case BlendMode::Multiply:
            // Source alpha fades the effect towards no change: alpha 0.5 with colour 0.5 gives a
            // factor of 0.75, so 200 becomes 150.
            for (int i = 0; i < 3; ++i) d[i] = (uint8_t)std::lround(d[i] * (1 - sa + sa * Mathf::Clamp01(s[i])));
            return;
        case BlendMode::Alpha: {
            if (sa <= 0) return;
            float da = d[3] / 255.f;
            float oa = sa + da * (1 - sa);
            for (int i = 0; i < 3; ++i) {
                // Both colours are weighted by their share of the final alpha, then divided by it,
                // to store straight alpha. Half-transparent white over opaque black gives 128, and
                // over an empty pixel the source colour comes through unchanged.
                float c = (Mathf::Clamp01(s[i]) * sa + d[i] / 255.f * da * (1 - sa)) / (oa > 0 ? oa : 1);
                d[i] = (uint8_t)std::lround(c * 255);
            }
            d[3] = (uint8_t)std::lround(oa * 255);
            return;
        }
    }
}

void TexturePainter::Clear(Color c, const Rect* area) {
    Rect r = area ? *area : Rect{0, 0, (float)width(), (float)height()};
    // The area is rounded outwards to whole pixels and cut to the target, so a rectangle partly
    // outside is fine. Pixels are replaced, not blended, and the clip rectangle is not consulted.
    int x0 = std::max(0, (int)std::floor(r.x)), x1 = std::min(width(), (int)std::ceil(r.xMax()));
    int y0 = std::max(0, (int)std::floor(r.y)), y1 = std::min(height(), (int)std::ceil(r.yMax()));
    Rgba8 p = ToRgba8(c);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = t_->row(height() - 1 - y);
        for (int x = x0; x < x1; ++x) {
            row[x * 4] = p.r; row[x * 4 + 1] = p.g; row[x * 4 + 2] = p.b; row[x * 4 + 3] = p.a;
        }
    }
    t_->MarkDirty();
}

void TexturePainter::DrawGeometry(const Texture* tex, std::span<const Vertex> v, std::span<const int> idx) {
    CountDraw(idx.size());
    int n = (int)v.size();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        // A triangle with an index outside the vertex array is skipped and the rest are still
        // drawn. One or two indices left over at the end are ignored by the loop condition.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Triangle(tex, v[a], v[b], v[c]);
    }
    // Marked once after the whole batch, as Triangle writes pixels without marking the texture
    // itself.
    t_->MarkDirty();
}

void TexturePainter::Triangle(const Texture* tex, const Vertex& A, const Vertex& B0, const Vertex& C0) {
    float area = Edge(A.pos, B0.pos, C0.pos);
    // A triangle with almost no area covers nothing useful, and its inverse area below would blow
    // up.
    if (std::fabs(area) < 1e-8f) return;
    // counter-clockwise order, so the fill rule below can tell the two sides of a shared edge apart
    const Vertex& B = area > 0 ? B0 : C0;
    const Vertex& C = area > 0 ? C0 : B0;
    area = std::fabs(area);
    Rect cl = clip();
    // The loop covers only the overlap of the triangle's box, the clip rectangle and the target,
    // which also keeps the row writes in bounds.
    float minx = std::max({std::min({A.pos.x, B.pos.x, C.pos.x}), cl.x, 0.f});
    float maxx = std::min({std::max({A.pos.x, B.pos.x, C.pos.x}), cl.xMax(), (float)width()});
    float miny = std::max({std::min({A.pos.y, B.pos.y, C.pos.y}), cl.y, 0.f});
    float maxy = std::min({std::max({A.pos.y, B.pos.y, C.pos.y}), cl.yMax(), (float)height()});
    if (minx >= maxx || miny >= maxy) return;
    int x0 = (int)std::floor(minx), x1 = (int)std::ceil(maxx);
    int y0 = (int)std::floor(miny), y1 = (int)std::ceil(maxy);
    float inv = 1.f / area;
    // a pixel centre exactly on an edge belongs to one of the two triangles sharing it
    auto owns = [](Vector2 a, Vector2 b) { float dy = b.y - a.y; return dy > 0 || (dy == 0 && b.x < a.x); };
    // Each edge is paired with the vertex opposite it: o0 and e0 belong to A, o1 and e1 to B, o2
    // and e2 to C.
    bool o0 = owns(B.pos, C.pos), o1 = owns(C.pos, A.pos), o2 = owns(A.pos, B.pos);
    int H = height();
    bool flat = A.color == B.color && B.color == C.color;
    float col[4] = {A.color.r, A.color.g, A.color.b, A.color.a};
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = t_->row(H - 1 - y);
        for (int x = x0; x < x1; ++x) {
            Vector2 p{x + 0.5f, y + 0.5f};
            float e0 = Edge(B.pos, C.pos, p), e1 = Edge(C.pos, A.pos, p), e2 = Edge(A.pos, B.pos, p);
            if (e0 < 0 || e1 < 0 || e2 < 0) continue;
            if ((e0 == 0 && !o0) || (e1 == 0 && !o1) || (e2 == 0 && !o2)) continue;
            // The three edge values add up to the full area, so these weights sum to 1. They are 1
            // at their own vertex and 0 on the opposite edge.
            float w0 = e0 * inv, w1 = e1 * inv, w2 = e2 * inv;
            // With equal vertex colours, col already holds the answer and the per-pixel mix is
            // skipped.
            if (!flat) {
                col[0] = A.color.r * w0 + B.color.r * w1 + C.color.r * w2;
                col[1] = A.color.g * w0 + B.color.g * w1 + C.color.g * w2;
                col[2] = A.color.b * w0 + B.color.b * w1 + C.color.b * w2;
                col[3] = A.color.a * w0 + B.color.a * w1 + C.color.a * w2;
            }
            float s[4] = {col[0], col[1], col[2], col[3]};
            if (tex) {
                float u = A.uv.x * w0 + B.uv.x * w1 + C.uv.x * w2;
                float vv = A.uv.y * w0 + B.uv.y * w1 + C.uv.y * w2;
                float t[4];
                Sample(tex, u, vv, t);
                for (int k = 0; k < 4; ++k) s[k] *= t[k];
            }
            BlendPixel(row + x * 4, s, blend_);
        }
    }
}

}  // namespace engine
