// Screen effects on a camera (the filter pack): colour transforms, overlays and screen warps.
#pragma once
#include "platform/core/context.h"
#include "platform/render/painter.h"

namespace engine {

struct ScreenWarp;

enum class ScreenEffectKind {
    ThermalVision, NightVision, FogSmoke, Snow, Rain, SuperHexagon, GoldenEdge, SobelEdge, BluePrint, Drunk,
    Earthquake, Flag,
};

// Put on a camera's object; while enabled it changes that camera's picture. Effects run in the
// order of the components; intensity 0..1 scales them.
class ScreenEffect : public Behaviour {
public:
    explicit ScreenEffect(ScreenEffectKind k) : kind(k) {}
    ScreenEffectKind kind;
    float intensity = 1;
    // Distorts the frame before drawing (drunk, earthquake, flag).
    virtual void Warp(ScreenWarp& w, float t) const;
    // Draws over the camera's view after its objects.
    virtual void Overlay(Painter& p, Rect view, float t) const;
};

// One type per filter so a manager can hold and find each of them.
struct ThermalVisionEffect : ScreenEffect { ThermalVisionEffect() : ScreenEffect(ScreenEffectKind::ThermalVision) {} };
struct NightVisionEffect : ScreenEffect { NightVisionEffect() : ScreenEffect(ScreenEffectKind::NightVision) {} };
struct FogSmokeEffect : ScreenEffect { FogSmokeEffect() : ScreenEffect(ScreenEffectKind::FogSmoke) {} };
struct SnowEffect : ScreenEffect { SnowEffect() : ScreenEffect(ScreenEffectKind::Snow) {} };
struct RainEffect : ScreenEffect { RainEffect() : ScreenEffect(ScreenEffectKind::Rain) {} };
struct SuperHexagonEffect : ScreenEffect { SuperHexagonEffect() : ScreenEffect(ScreenEffectKind::SuperHexagon) {} };
struct GoldenEdgeEffect : ScreenEffect { GoldenEdgeEffect() : ScreenEffect(ScreenEffectKind::GoldenEdge) {} };
struct SobelEdgeEffect : ScreenEffect { SobelEdgeEffect() : ScreenEffect(ScreenEffectKind::SobelEdge) {} };
struct BluePrintEffect : ScreenEffect { BluePrintEffect() : ScreenEffect(ScreenEffectKind::BluePrint) {} };
struct DrunkEffect : ScreenEffect { DrunkEffect() : ScreenEffect(ScreenEffectKind::Drunk) {} };
struct EarthquakeEffect : ScreenEffect { EarthquakeEffect() : ScreenEffect(ScreenEffectKind::Earthquake) {} };
struct FlagEffect : ScreenEffect { FlagEffect() : ScreenEffect(ScreenEffectKind::Flag) {} };

}  // namespace engine
