// Painter helpers shared by every back end: clips, text layout and shapes as triangles.
#include "platform/render/painter.h"

#include "platform/render/fonts.h"

namespace engine {

namespace {
// Turns clips, text and shapes into calls that a painter back end can carry out. Shapes become
// coloured vertices and triangle indices for DrawGeometry, with y growing upward. Text goes from
// DrawText through LayoutText, which breaks it into measured lines, to DrawTextLine, which places
// a texture for each run of glyphs. The clip stack is shared state: PushClip and PopClip calls
// must be paired, and DrawText reads the current clip to skip lines out of sight.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
// More segments for larger circles, within 12 to 96: a radius of 50 gives 30, while a radius of 10
// would give 6 and is raised to 12.
int SegmentsFor(float radius) { return std::clamp((int)(radius * 0.6f), 12, 96); }
}  // namespace

// ---- clips ----
void Painter::PushClip(Rect r) {
    clips_.push_back(Intersect(clip(), r));
    ClipChanged();
}
// An extra pop is ignored and does not call ClipChanged.
void Painter::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ClipChanged();
}
Rect Painter::clip() const {
    return clips_.empty() ? Rect{0, 0, (float)width(), (float)height()} : clips_.back();
}

// ---- text ----
TextLayout Painter::LayoutText(const std::string& utf8, const TextStyle& st, float maxWidth) {
    TextLayout out;
    out.lineHeight = fonts::LineHeight(st.size) * st.lineSpacing;
    out.ascent = fonts::Ascent(st.size);
    auto width = [&](const std::string& s) { return fonts::TextWidth(s, st.size, st.style); };
    auto push = [&](std::string line) {
        // trailing spaces do not count for alignment
        while (!line.empty() && line.back() == ' ') line.pop_back();
        float w = width(line);
        out.widths.push_back(w);
        out.lines.push_back(std::move(line));
    };
    size_t start = 0;
    // The <= lets an empty string produce one empty line and a final newline produce an empty last
    // line.
    while (start <= utf8.size()) {
        size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0 || width(para) <= maxWidth) {
            push(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                // A word keeps the space after it, so joining words restores the original spacing.
                // Widths are measured with trailing spaces trimmed, so a space at the end never
                // forces a break.
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i + 1);
                i = sp == std::string::npos ? para.size() : sp + 1;
                std::string trial = line + word;
                std::string trimmed = trial;
                while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                // An empty line takes its first word whatever the width, so no empty line is
                // pushed ahead of a long word.
                if (line.empty() || width(trimmed) <= maxWidth) {
                    line = trial;
                } else {
                    push(line);
                    line = word;
                }
                // A single word wider than the box breaks between characters.
                std::string lineTrim = line;
                while (!lineTrim.empty() && lineTrim.back() == ' ') lineTrim.pop_back();
                if (width(lineTrim) > maxWidth) {
                    // Splits by code point rather than byte, so a multi-byte character is never
                    // cut. A piece takes at least one character even if the box is narrower than
                    // that, and the last piece stays open for the next words.
                    auto cps = fonts::Decode(line);
                    std::string piece;
                    for (char32_t c : cps) {
                        std::string next = piece + fonts::Encode(c);
                        if (!piece.empty() && width(next) > maxWidth) {
                            push(piece);
                            piece = fonts::Encode(c);
                        } else {
                            piece = next;
                        }
                    }
                    line = piece;
                }
            }
            push(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float w = 0;
    for (float lw : out.widths) w = std::max(w, lw);
    float lh = fonts::LineHeight(st.size);
    // The first line counts at its plain height and the later ones at the spaced height. With a
    // font height of 20 and spacing 1.5, three lines measure 20 + 2 * 30 = 80.
    out.size = {w, out.lines.empty() ? 0 : lh + (out.lines.size() - 1) * out.lineHeight};
    return out;
}

Vector2 Painter::MeasureText(const std::string& utf8, const TextStyle& style, float maxWidth) {
    return LayoutText(utf8, style, maxWidth).size;
}

// Places the laid-out block in rect by the alignment. The rect is not a clip: text taller than it,
// or wider when not wrapped, runs over the edge.
void Painter::DrawText(const std::string& utf8, Rect rect, const TextStyle& st) {
    if (utf8.empty() || st.size <= 0 || st.color.a <= 0) return;
    TextLayout lay = LayoutText(utf8, st, st.wrap ? rect.width : 0);
    ++stats_.textDraws;
    int a = (int)st.align;
    // Alignment values go row by row, three columns each: 5 gives column 2 (right) and row 1
    // (middle).
    int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float top = rect.yMax();
    if (row == 1) top = rect.y + rect.height / 2 + lay.size.y / 2;
    else if (row == 2) top = rect.y + lay.size.y;
    // lines wholly outside the clip draw nothing: they are skipped (a line's glyphs stay well within a line
    // height of its box)
    const Rect seen = clip();
    const float margin = 2 * std::max(lay.lineHeight, st.size);
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        if (lay.lines[i].empty()) continue;
        float lw = lay.widths[i];
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - lw) / 2 : rect.xMax() - lw;
        // y grows upward, so the baseline lies one ascent below the block's top and each further
        // line is lower by the line height.
        float baseline = top - i * lay.lineHeight - lay.ascent;
        if (baseline - margin > seen.yMax() || baseline + margin < seen.y || x - margin > seen.xMax() ||
            x + lw + margin < seen.x)
            continue;
        DrawTextLine(lay.lines[i], {x, baseline}, st);
    }
}

// ---- shapes ----
void Painter::FillRect(Rect r, Color c) { FillRectGradient(r, c, c, c, c); }

// Colours are given counter-clockwise from the bottom left. The quad is split from bottom left to
// top right, so a gradient is blended within two separate triangles.
void Painter::FillRectGradient(Rect r, Color bl, Color br, Color tr, Color tl) {
    Vertex v[4] = {{{r.x, r.y}, bl, {0, 0}},
                   {{r.xMax(), r.y}, br, {1, 0}},
                   {{r.xMax(), r.yMax()}, tr, {1, 1}},
                   {{r.x, r.yMax()}, tl, {0, 1}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(nullptr, v, idx);
}

void Painter::DrawRectOutline(Rect r, Color c, float t) {
    // Limits the thickness to half the smaller side, so opposite edges meet at most in the middle.
    // The side strips leave out the corners, which keeps a translucent colour from being painted
    // twice there: a height of 40 with thickness 2 gives sides of 36.
    t = std::min({t, r.width / 2, r.height / 2});
    FillRect({r.x, r.y, r.width, t}, c);
    FillRect({r.x, r.yMax() - t, r.width, t}, c);
    FillRect({r.x, r.y + t, t, r.height - 2 * t}, c);
    FillRect({r.xMax() - t, r.y + t, t, r.height - 2 * t}, c);
}

// Draws a fan from the centre through four corner arcs. The radius is cut to half the shorter side
// so the arcs cannot overlap, and a radius of half a point or less falls back to a plain rect.
void Painter::FillRoundedRect(Rect r, float radius, Color c) {
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) / 2);
    if (radius <= 0.5f) return FillRect(r, c);
    int seg = std::max(3, SegmentsFor(radius) / 4);
    std::vector<Vector2> pts;
    Vector2 centers[4] = {{r.xMax() - radius, r.y + radius},
                          {r.xMax() - radius, r.yMax() - radius},
                          {r.x + radius, r.yMax() - radius},
                          {r.x + radius, r.y + radius}};
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= seg; ++i) {
            // Each corner covers a quarter turn counter-clockwise, starting with the bottom right
            // one from -90 to 0 degrees. The order of centers must follow the same path or the
            // outline would cross itself.
            float a = (-90.f + q * 90.f + 90.f * i / seg) * kDeg2Rad;
            pts.push_back(centers[q] + Vector2{std::cos(a), std::sin(a)} * radius);
        }
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.push_back({r.center(), c, {0.5f, 0.5f}});
    for (auto& p : pts) v.push_back({p, c, {}});
    int n = (int)pts.size();
    // Vertex 0 is the centre, so outline points start at 1; the modulo joins the last point back
    // to the first.
    for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    DrawGeometry(nullptr, v, idx);
}

void Painter::DrawTexture(const Texture* t, Rect d, Color tint, Rect uv) {
    Vector2 c[4] = {{d.x, d.y}, {d.xMax(), d.y}, {d.xMax(), d.yMax()}, {d.x, d.yMax()}};
    DrawQuad(t, c, tint, uv);
}

// pos is where the pivot lands, and the quad turns around it. The pivot is a fraction of the size,
// so (0.5, 0.5) centres the quad on pos. rot is in degrees, counter-clockwise.
void Painter::DrawQuad(const Texture* t, Vector2 pos, Vector2 size, float rot, Color tint, Rect uv, Vector2 pivot) {
    float cs = std::cos(rot * kDeg2Rad), sn = std::sin(rot * kDeg2Rad);
    Vector2 local[4] = {{-pivot.x * size.x, -pivot.y * size.y},
                        {(1 - pivot.x) * size.x, -pivot.y * size.y},
                        {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y},
                        {-pivot.x * size.x, (1 - pivot.y) * size.y}};
    Vector2 c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = pos + Vector2{local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs};
    DrawQuad(t, c, tint, uv);
}

// Corners go counter-clockwise from the one that gets the bottom left of uv. They need not form a
// rectangle; DrawLine passes slanted ones.
void Painter::DrawQuad(const Texture* t, const Vector2 c[4], Color tint, Rect uv) {
    Vertex v[4] = {{c[0], tint, {uv.x, uv.y}},
                   {c[1], tint, {uv.xMax(), uv.y}},
                   {c[2], tint, {uv.xMax(), uv.yMax()}},
                   {c[3], tint, {uv.x, uv.yMax()}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(t, v, idx);
}

// A segment count of 2 or less means one chosen from the radius. The rim has no doubled vertex, as
// the modulo in the indices closes the circle.
void Painter::FillCircle(Vector2 center, float radius, Color c, int segments) {
    if (radius <= 0) return;
    int n = segments > 2 ? segments : SegmentsFor(radius);
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(n + 1);
    v.push_back({center, c, {0.5f, 0.5f}});
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        v.push_back({center + Vector2{std::cos(a), std::sin(a)} * radius, c,
                     {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
        idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    DrawGeometry(nullptr, v, idx);
}

// radius is the outer edge and the thickness goes inward; a thickness of radius or more gives a
// full disc.
void Painter::DrawRing(Vector2 center, float radius, float thickness, Color c, int segments) {
    if (radius <= 0 || thickness <= 0) return;
    int n = segments > 2 ? segments : SegmentsFor(radius);
    float inner = std::max(0.f, radius - thickness);
    std::vector<Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        Vector2 d{std::cos(a), std::sin(a)};
        v.push_back({center + d * radius, c, {}});
        v.push_back({center + d * inner, c, {}});
        // Outer vertices are even and inner ones odd. The last segment wraps to the start: with n
        // = 12 and i = 11, b0 is 0 and b1 is 1.
        int a0 = 2 * i, a1 = 2 * i + 1, b0 = 2 * ((i + 1) % n), b1 = b0 + 1;
        idx.insert(idx.end(), {a0, b0, b1, a0, b1, a1});
    }
    DrawGeometry(nullptr, v, idx);
}

// Handles concave outlines in either direction. The triangulation returns indices into pts, so the
// vertices must be added in the same order.
void Painter::FillPolygon(std::span<const Vector2> pts, Color c) {
    if (pts.size() < 3) return;
    std::vector<int> idx = TriangulatePolygon(pts);
    std::vector<Vertex> v;
    v.reserve(pts.size());
    for (auto& p : pts) v.push_back({p, c, {}});
    DrawGeometry(nullptr, v, idx);
}

// Draws a flat-ended quad with half the width on either side: from (0, 0) to (10, 0) with width 4
// it spans y from -2 to 2. Equal end points give no direction, so nothing is drawn.
void Painter::DrawLine(Vector2 a, Vector2 b, float w, Color c) {
    Vector2 d = (b - a).normalized();
    if (d == Vector2{}) return;
    Vector2 n{-d.y * w / 2, d.x * w / 2};
    Vector2 q[4] = {a - n, b - n, b + n, a + n};
    DrawQuad(nullptr, q, c);
}

// A closed line gets one more segment, from the last point back to the first. Joints are rounded
// at inner points of an open line and at every point of a closed one, so open ends stay flat.
void Painter::DrawPolyline(std::span<const Vector2> pts, float w, Color c, bool closed) {
    if (pts.size() < 2) return;
    size_t n = pts.size();
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) DrawLine(pts[i], pts[(i + 1) % n], w, c);
    // round joints so thick lines do not show notches
    if (w > 3)
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) FillCircle(pts[i], w / 2, c, 12);
}

// ---- triangulation ----
std::vector<int> TriangulatePolygon(std::span<const Vector2> p) {
    std::vector<int> out;
    int n = (int)p.size();
    if (n < 3) return out;
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % n];
        // Sums to twice the signed area, which is positive for counter-clockwise points. The sign
        // alone is used, to pick the order of V.
        area += a.x * b.y - b.x * a.y;
    }
    std::vector<int> V(n);
    for (int i = 0; i < n; ++i) V[i] = area > 0 ? i : n - 1 - i;  // counter-clockwise order
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    auto inside = [&](Vector2 a, Vector2 b, Vector2 c, Vector2 q) {
        return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
    };
    // Counts the tries left before giving up. It is reset to two rounds of the remaining corners
    // after each cut, so the loop ends even if no ear can be found.
    int guard = 2 * n;
    int m = n;
    for (int v = m - 1; m > 2;) {
        if (guard-- <= 0) {
            // Not simple (self-crossing): fall back to a fan so something is drawn.
            for (int i = 1; i + 1 < m; ++i) out.insert(out.end(), {V[0], V[i], V[i + 1]});
            break;
        }
        int u = v;
        // Removing a corner can leave the old position equal to the new count, so all three
        // neighbours wrap to 0.
        if (m <= u) u = 0;
        v = u + 1;
        if (m <= v) v = 0;
        int w = v + 1;
        if (m <= w) w = 0;
        Vector2 A = p[V[u]], B = p[V[v]], C = p[V[w]];
        // Rejects reflex corners and those that are almost straight, which would give a triangle
        // with no area.
        bool ear = cross(A, B, C) > 1e-9f;
        for (int k = 0; ear && k < m; ++k) {
            if (k == u || k == v || k == w) continue;
            if (inside(A, B, C, p[V[k]])) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {V[u], V[v], V[w]});
            V.erase(V.begin() + v);
            --m;
            guard = 2 * m;
        }
    }
    return out;
}

}  // namespace engine

namespace engine {
// Draws one line with its baseline starting at base. A painter that does not want pixels returns
// before any glyphs are rendered.
void Painter::DrawTextLine(const std::string& line, Vector2 base, const TextStyle& st) {
    if (!wantsPixels()) return;
    float scale = glyphScale();
    // Glyphs are rendered at device resolution in whole pixels, at least 4, and k scales the
    // texture back to points. Size 13 at scale 1.5 is 19.5, rounded to 20, so k is 0.65 and a
    // texture 100 pixels wide covers 65 points.
    int px = std::max(4, (int)std::lround(st.size * scale));
    float k = st.size / px * 1.0f;  // texture pixels to points (px was rounded)
    float ascent = fonts::Ascent(st.size);
    float x = base.x;
    for (auto& run : fonts::SplitRuns(line, st.size, st.style)) {
        TexturePtr t = fonts::RenderRun(run, px, st.style);
        if (t && t->width() > 0) {
            float w = t->width() * k, h = t->height() * k;
            // Emoji are sized from the run's width rather than by k. Texture width over height
            // counts the square cells: 192 by 64 is three, so a run 60 wide gets a height of 20.
            // The bottom then sits 22% of the ascent below the baseline.
            if (run.emoji) {
                // emoji keep their colours; only the text's alpha applies
                float side = run.width / std::max<size_t>(1, t->width() / std::max(1, t->height()));
                h = side;
                w = run.width;
                float bottom = base.y - ascent * 0.22f;
                DrawTexture(t.get(), {x, bottom, w, h}, Color::white().WithAlpha(st.color.a));
            } else {
                // The top of the texture is placed one ascent above the baseline, which puts
                // glyphs from different runs on the same line.
                DrawTexture(t.get(), {x, base.y + ascent - h, w, h}, st.color);
            }
        }
        // Moves on by the measured run width even when no texture came back, so later runs keep
        // their places and the line matches the width LayoutText measured.
        x += run.width;
    }
}
}  // namespace engine
