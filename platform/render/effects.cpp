// The filter pack drawn with blend modes and overlay geometry, so every back end shows it.
#include "platform/render/effects.h"

#include "platform/render/render_frame.h"

namespace engine {

namespace {
// Cheap repeatable noise for particle-like overlays.
float Hash(int i) {
    // Unsigned arithmetic wraps by definition, so the mix is the same on each run. The low 24 bits
    // fit a float exactly and give 0 to 1 inclusive; Hash(0) is 0. Callers add a different
    // constant to i for each property, so a particle keeps its position, speed and size between
    // frames without being stored.
    uint32_t x = (uint32_t)i * 2654435761u;
    x ^= x >> 13;
    x *= 1274126177u;
    return (x & 0xFFFFFF) / float(0xFFFFFF);
}

// Four gradient strips fade inward from the edges; width is a share of the view, so 0.22 of a
// 1000-unit view is 220. The corner colours run (x, y), (xMax, y), (xMax, yMax), (x, yMax). The
// strips overlap in the corners, which therefore come out stronger.
void Vignette(Painter& p, Rect v, Color edge, float width) {
    Color clear = edge.WithAlpha(0);
    float w = v.width * width, h = v.height * width;
    p.FillRectGradient({v.x, v.y, w, v.height}, edge, clear, clear, edge);
    p.FillRectGradient({v.xMax() - w, v.y, w, v.height}, clear, edge, edge, clear);
    p.FillRectGradient({v.x, v.y, v.width, h}, edge, edge, clear, clear);
    p.FillRectGradient({v.x, v.yMax() - h, v.width, h}, clear, clear, edge, edge);
}

// Gives picture * multiply + add. The order matters, since adding first would scale the added
// colour too. White and black are the neutral pair, and the painter is left on Alpha, which the
// fills after a Tint rely on.
void Tint(Painter& p, Rect v, Color multiply, Color add) {
    p.SetBlendMode(BlendMode::Multiply);
    p.FillRect(v, multiply);
    p.SetBlendMode(BlendMode::Additive);
    p.FillRect(v, add);
    p.SetBlendMode(BlendMode::Alpha);
}
}  // namespace

// Works on top of what w already holds, so several effects can stack. The exceptions are Flag's
// wave length and phase, which are assigned: the last Flag decides them.
void ScreenEffect::Warp(ScreenWarp& w, float t) const {
    float k = Mathf::Clamp01(intensity);
    switch (kind) {
        case ScreenEffectKind::Drunk:
            w.rotationDeg += std::sin(t * 1.3f) * 3.f * k;
            w.scale *= 1.03f + std::sin(t * 0.9f) * 0.02f * k;
            w.offset += Vector2{std::sin(t * 0.7f) * 25.f, std::cos(t * 1.1f) * 18.f} * k;
            break;
        case ScreenEffectKind::Earthquake: {
            // Numbers the 1/30 s step, so the shake holds one offset for that long; t = 0.5 gives
            // step 15. The 7919 keeps y from copying x, and each axis moves at most 20 at full
            // intensity.
            int f = (int)(t * 30);
            w.offset += Vector2{(Hash(f) - 0.5f) * 40.f, (Hash(f + 7919) - 0.5f) * 40.f} * k;
            break;
        }
        case ScreenEffectKind::Flag:
            w.waveAmplitude += 18.f * k;
            w.waveLength = 360;
            w.wavePhase = t * 4;
            break;
        default: break;
    }
}

void ScreenEffect::Overlay(Painter& p, Rect v, float t) const {
    float k = Mathf::Clamp01(intensity);
    if (k <= 0) return;
    // Moves from the neutral colour toward the filter's by k: a red factor of 0.25 at half
    // intensity becomes 0.625.
    auto lerpC = [k](Color neutral, Color c) { return Color::Lerp(neutral, c, k); };
    Color white = Color::white(), none = Color::black();
    switch (kind) {
        case ScreenEffectKind::ThermalVision:
            Tint(p, v, lerpC(white, {1.f, 0.55f, 0.2f}), lerpC(none, {0.25f, 0.0f, 0.35f}));
            p.FillRectGradient(v, {0.2f, 0, 0.6f, 0.35f * k}, {0.2f, 0, 0.6f, 0.35f * k}, {1, 0.9f, 0, 0.2f * k},
                               {1, 0.9f, 0, 0.2f * k});
            break;
        case ScreenEffectKind::NightVision: {
            Tint(p, v, lerpC(white, {0.25f, 1.f, 0.3f}), lerpC(none, {0.02f, 0.12f, 0.02f}));
            Color line{0, 0, 0, 0.25f * k};
            for (float y = v.y; y < v.yMax(); y += 8) p.FillRect({v.x, y, v.width, 3}, line);
            Vignette(p, v, {0, 0, 0, 0.8f * k}, 0.22f);
            break;
        }
        case ScreenEffectKind::FogSmoke:
            for (int i = 0; i < 14; ++i) {
                // Puffs drift from 0.2 widths before the view to 0.2 widths past it, then wrap.
                float x = v.x + std::fmod(Hash(i) * v.width + t * (20 + 30 * Hash(i + 50)), v.width * 1.4f) - v.width * 0.2f;
                float y = v.y + Hash(i + 100) * v.height;
                float r = (0.18f + 0.2f * Hash(i + 200)) * v.width;
                p.FillCircle({x, y}, r, {0.85f, 0.87f, 0.9f, 0.13f * k}, 32);
            }
            p.FillRect(v, {0.8f, 0.82f, 0.85f, 0.25f * k});
            break;
        case ScreenEffectKind::Snow:
            for (int i = 0; i < 160; ++i) {
                float speed = 60 + 80 * Hash(i + 3);
                // The added width keeps fmod's argument positive when the sway is negative, as
                // fmod keeps the sign of its first argument.
                float x = v.x + std::fmod(Hash(i) * v.width + std::sin(t + i) * 20 + v.width, v.width);
                float y = v.yMax() - std::fmod(Hash(i + 999) * v.height + t * speed, v.height);
                p.FillCircle({x, y}, 3 + 5 * Hash(i + 17), {1, 1, 1, 0.85f * k}, 8);
            }
            break;
        case ScreenEffectKind::Rain: {
            p.FillRect(v, {0.1f, 0.15f, 0.25f, 0.25f * k});
            for (int i = 0; i < 120; ++i) {
                float speed = 900 + 500 * Hash(i + 5);
                float x = v.x + Hash(i) * v.width;
                // The extra 80 lets the 60-unit streak pass wholly below v.y before it starts
                // again at yMax.
                float y = v.yMax() - std::fmod(Hash(i + 333) * v.height + t * speed, v.height + 80);
                p.DrawLine({x, y}, {x - 12, y - 60}, 2.5f, {0.75f, 0.8f, 0.95f, 0.55f * k});
            }
            break;
        }
        case ScreenEffectKind::SuperHexagon: {
            float r = 70;
            float h = r * std::sqrt(3.f);
            Color c{0.3f, 0.9f, 1.f, 0.35f * k};
            int row = 0;
            // Flat-topped hexagons interlock when rows are h / 2 apart, columns 3r apart and odd
            // rows shifted by 1.5r. With r = 70 that is about 60.6, 210 and 105. The loops run
            // past the far edges so cut hexagons fill the border.
            for (float y = v.y; y < v.yMax() + h; y += h / 2, ++row)
                for (float x = v.x + (row % 2) * r * 1.5f; x < v.xMax() + r; x += r * 3) {
                    Vector2 pts[6];
                    for (int i = 0; i < 6; ++i)
                        pts[i] = Vector2{x, y} + Vector2{std::cos(i * kPi / 3), std::sin(i * kPi / 3)} * (r * 0.95f);
                    p.DrawPolyline(pts, 3, c, true);
                }
            // Comes after the outlines, so they are tinted as well.
            Tint(p, v, lerpC(white, {0.75f, 0.85f, 1.f}), none);
            break;
        }
        case ScreenEffectKind::GoldenEdge:
            // Tinted first, so the gold border keeps its own colour.
            Tint(p, v, lerpC(white, {1.f, 0.85f, 0.5f}), lerpC(none, {0.12f, 0.08f, 0.f}));
            Vignette(p, v, {1.f, 0.78f, 0.2f, 0.7f * k}, 0.12f);
            p.DrawRectOutline(v, {1.f, 0.84f, 0.3f, k}, 14);
            break;
        case ScreenEffectKind::SobelEdge:
            Tint(p, v, lerpC(white, {0.35f, 0.35f, 0.35f}), lerpC(none, {0.05f, 0.05f, 0.05f}));
            p.DrawRectOutline(v, {1, 1, 1, 0.8f * k}, 6);
            break;
        case ScreenEffectKind::BluePrint: {
            Tint(p, v, lerpC(white, {0.45f, 0.6f, 1.f}), lerpC(none, {0.05f, 0.15f, 0.45f}));
            Color grid{0.8f, 0.9f, 1.f, 0.22f * k};
            for (float x = v.x; x < v.xMax(); x += 60) p.FillRect({x, v.y, 2, v.height}, grid);
            for (float y = v.y; y < v.yMax(); y += 60) p.FillRect({v.x, y, v.width, 2}, grid);
            break;
        }
        case ScreenEffectKind::Drunk:
            p.FillRect(v, {0.6f, 0.3f, 0.7f, 0.12f * k});
            Vignette(p, v, {0.2f, 0, 0.25f, 0.5f * k}, 0.2f);
            break;
        case ScreenEffectKind::Earthquake:
            p.FillRect(v, {0.45f, 0.35f, 0.2f, 0.1f * k});
            break;
        // Works through Warp alone.
        case ScreenEffectKind::Flag:
            break;
    }
    p.SetBlendMode(BlendMode::Alpha);
}

}  // namespace engine
