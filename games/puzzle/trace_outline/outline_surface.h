// The outline painting surface: a picture shown through a mask in a render target, painted by brush stamps
// under a pen tip while the trace game's pen runs.
#pragma once
#include <functional>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/render_texture.h"

namespace engine {
class Camera;
class MeshFilter;
class Renderer;
class RectTransform;
class SpriteRenderer;
}  // namespace engine

class OutLineSetup;
class DrawLineScratchCard;

// Turns the pen's position into stroke events; sampled once per drawing frame.
class DrawLineScratchCardInput {
public:
    explicit DrawLineScratchCardInput(DrawLineScratchCard* card) : scratchCard(card) {}
    std::function<engine::Vector2(engine::Vector2)> OnScratch;
    std::function<void()> OnScratchStart;
    std::function<void(engine::Vector2, engine::Vector2)> OnScratchLine;
    std::function<void(engine::Vector2)> OnScratchHole;
    DrawLineScratchCard* scratchCard;
    engine::Vector2 eraseStartPositions, eraseEndPositions, erasePosition;
    bool isStartPosition = true;
    static constexpr int MaxTouchCount = 10;

    void TryScratch(engine::Vector2 position);
    void Scratch();
};

// Draws brush stamps into the mask through a command list that is built once per target and brush.
class DrawLineScratchCardRenderer {
public:
    explicit DrawLineScratchCardRenderer(DrawLineScratchCard* card);
    ~DrawLineScratchCardRenderer() { Release(); }
    bool IsScratched = false;
    DrawLineScratchCard* scratchCard;
    engine::MeshPtr meshHole, meshLine;
    engine::CommandBuffer commandBuffer{"DrawLineScratchCardRenderer"};
    engine::Vector2 imageSize;
    // The unit square of normalised mask coordinates.
    engine::Bounds localBounds{{0.5f, 0.5f, 0}, {1, 1, 0}};

    void SetImageSize(engine::Vector2 size) { imageSize = size; }
    void ScratchHole(engine::Vector2 position);
    void ScratchLine(engine::Vector2 start, engine::Vector2 end);
    void FillRenderTextureWithColor(engine::Color c);
    void Release();

private:
    // The stamp's rectangle in normalised mask coordinates; false when it misses the mask or can't be made.
    bool StampRect(engine::Vector2 position, engine::Rect& r);
    void Draw(const engine::MeshPtr& mesh);
    engine::RenderTexturePtr builtFor_;
    engine::MaterialPtr builtWith_;
    engine::MeshPtr builtMesh_;
    bool warnedBrush_ = false;
};

// Maps a point of the surface plane to texture coordinates (the perspective path).
class DrawLineAroundTriangle {
public:
    DrawLineAroundTriangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector2 ua,
                           engine::Vector2 ub, engine::Vector2 uc)
        : v0(a), v1(b), v2(c), uv0(ua), uv1(ub), uv2(uc) {}
    engine::Vector3 v0, v1, v2;
    engine::Vector2 uv0, uv1, uv2;
    engine::Vector2 GetUV(engine::Vector3 point) const;
};

class DrawLineScratchCard : public engine::Behaviour {
public:
    enum class Quality { Low = 4, Medium = 2, High = 1 };
    enum class ScratchMode { Erase = 0, Restore = 1 };
    static constexpr const char* BlendOpShaderParam = "_BlendOpValue";
    static constexpr const char* SourceTexProperty = "_SourceTex";

    engine::Ref<engine::Camera> MainCamera;
    engine::Ref<engine::Transform> Surface;
    Quality RenderTextureQuality = Quality::High;
    engine::MaterialPtr Eraser, Progress, ScratchSurface;
    engine::RenderTexturePtr RenderTexture;
    engine::Vector2 BrushScale{1, 1};
    engine::Ref<engine::GameObject> ToolTip;
    bool InputEnabled = true;
    bool IsScratching = false;
    engine::Ref<OutLineSetup> outLineSetup;
    std::unique_ptr<DrawLineScratchCardRenderer> cardRenderer;
    std::unique_ptr<DrawLineScratchCardInput> cardInput;
    std::unique_ptr<DrawLineAroundTriangle> triangle;
    engine::Ref<engine::SpriteRenderer> surfaceSpriteRenderer;
    engine::Ref<engine::MeshFilter> surfaceMeshFilter;
    engine::Ref<engine::Renderer> surfaceRenderer;
    engine::Ref<engine::RectTransform> surfaceRectTransform;
    engine::Vector2 boundsSize, imageSize;
    bool isCanvasOverlay = false;
    bool isFirstFrame = true;
    long lastFrameId = 0;

    ScratchMode Mode() const { return _mode; }
    void set_Mode(ScratchMode m);
    bool IsScratched() const { return cardRenderer && cardRenderer->IsScratched; }
    void set_IsScratched(bool v) {
        if (cardRenderer) cardRenderer->IsScratched = v;
    }
    // The mask's size in pixels: the picture's over the quality divisor; zero when there is no picture.
    int maskWidth() const;
    int maskHeight() const;

    void Start() override { Init(); }
    void Update() override;
    void OnDestroy() override;

    void Init();
    void FillInstantly();
    void ClearInstantly();
    void Clear();
    void ResetRenderTexture();
    void ScratchHole(engine::Vector2 position);
    void ScratchLine(engine::Vector2 start, engine::Vector2 end);
    engine::TexturePtr GetScratchTexture();
    void SetScratchTexture(const engine::TexturePtr& texture);
    engine::Vector2 GetScratchPosition(engine::Vector2 position);

private:
    bool GetScratchBounds();
    void InitVariables();
    void InitTriangle();
    void MakeMask();
    bool orthographic() const;
    ScratchMode _mode = ScratchMode::Erase;
    bool warnedSize_ = false;
};

// Completes the surface's materials, picks the object that shows it and hands the brush to the card.
class DrawLineScratchCardManager : public engine::Behaviour {
public:
    enum class ScratchCardRenderType { MeshRenderer = 0, SpriteRenderer = 1, CanvasRenderer = 2 };
    engine::Ref<engine::Camera> MainCamera;
    ScratchCardRenderType RenderType = ScratchCardRenderType::MeshRenderer;
    std::shared_ptr<engine::Sprite> ScratchSurfaceSprite;
    bool ScratchSurfaceSpriteHasAlpha = false;
    float MaskProgressCutOffValue = 0.33f;
    engine::TexturePtr EraseTexture;
    engine::Vector2 EraseTextureScale{1, 1};
    bool InputEnabled = true;
    engine::Ref<DrawLineScratchCard> Card;
    DrawLineScratchCard::ScratchMode Mode = DrawLineScratchCard::ScratchMode::Erase;
    engine::Ref<engine::GameObject> MeshCard, SpriteCard, ImageCard;
    engine::ShaderPtr MaskShader, BrushShader, MaskProgressShader, MaskProgressCutOffShader;
    engine::MaterialPtr eraserMaterial;

    void Awake() override;
    void SetEraseTexture(const engine::TexturePtr& texture);
    void ResetScratchCard();
};
