// The outline painting surface: set-up, pen sampling, brush stamps into the mask, fills and copies.
#include "games/puzzle/trace_outline/outline_surface.h"

#include <algorithm>
#include <cmath>

#include "games/puzzle/trace_outline/trace_outline.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

namespace {

// The stamp quad: four vertices that each stamp replaces, white, with the two triangles of a quad.
MeshPtr StampQuad() {
    auto m = Mesh::Create();
    m->name = "DrawLineStamp";
    m->vertices.assign(4, Vector3{});
    // Corners run top left, top right, bottom right, bottom left, the order in which SetQuad
    // writes positions. Changing one without the other flips or twists the brush picture.
    m->uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m->colors.assign(4, Color::white());
    m->triangles = {0, 1, 2, 2, 3, 0};
    return m;
}

// Writes four vertices, so the caller must have room for them. A negative width or height is kept
// as it stands, which mirrors the stamp.
void SetQuad(Vector3* v, const Rect& r) {
    v[0] = {r.x, r.yMax(), 0};
    v[1] = {r.xMax(), r.yMax(), 0};
    v[2] = {r.xMax(), r.y, 0};
    v[3] = {r.x, r.y, 0};
}

}  // namespace

// ---- input ----

void DrawLineScratchCardInput::TryScratch(Vector2 position) {
    // The card hooks GetScratchPosition in here, and that reads the pen tip itself, so the
    // argument matters only when no hook is set.
    erasePosition = OnScratch ? OnScratch(position) : position;
    if (isStartPosition) {
        eraseStartPositions = eraseEndPositions = erasePosition;
        isStartPosition = false;
    } else {
        // The old end becomes the new start, so successive samples join up: samples at 10, 14 and
        // 20 give the segments 10 to 14 and 14 to 20.
        eraseStartPositions = eraseEndPositions;
        eraseEndPositions = erasePosition;
    }
    // The first sample after a pause has both ends collapsed, so Scratch stamps a single hole
    // instead of a line across the gap.
    if (scratchCard && !scratchCard->IsScratching) {
        eraseEndPositions = eraseStartPositions;
        scratchCard->IsScratching = true;
    }
}

// The start event lowers the card's painted flag and the stamp handlers raise it again, so the
// event has to come first.
void DrawLineScratchCardInput::Scratch() {
    if (OnScratchStart) OnScratchStart();
    // Squared lengths are compared, so the limit is a distance of 1e-5 picture pixels. ScratchLine
    // would make no stamps for so short a stroke, hence the hole.
    if ((eraseEndPositions - eraseStartPositions).sqrMagnitude() < 1e-10f) {
        if (OnScratchHole) OnScratchHole(erasePosition);
    } else if (OnScratchLine) {
        OnScratchLine(eraseStartPositions, eraseEndPositions);
    }
}

// ---- renderer ----

DrawLineScratchCardRenderer::DrawLineScratchCardRenderer(DrawLineScratchCard* card)
    : scratchCard(card), meshHole(StampQuad()) {}

// Forgets what the command list was built for, along with the list itself, so the two can't
// disagree. With meshHole gone, ScratchHole returns at once. OnDestroy calls this and the
// destructor then calls it again, so it must bear running twice.
void DrawLineScratchCardRenderer::Release() {
    commandBuffer.Release();
    builtFor_.reset();
    builtWith_.reset();
    builtMesh_.reset();
    meshHole.reset();
    meshLine.reset();
}

// Takes a position in picture pixels and centres the scaled brush on it. With a 512 pixel wide
// picture, a 64 pixel brush at scale 1 and x = 256, the rectangle starts at (256 - 32) / 512 =
// 0.4375 and is 64 / 512 = 0.125 wide. The mask's own resolution plays no part.
bool DrawLineScratchCardRenderer::StampRect(Vector2 position, Rect& r) {
    // Written as "not greater than zero" so that a NaN size is turned away too, before the
    // divisions below.
    if (!scratchCard || !scratchCard->RenderTexture || !(imageSize.x > 0) || !(imageSize.y > 0)) return false;
    TexturePtr brush = scratchCard->Eraser ? scratchCard->Eraser->mainTexture() : nullptr;
    if (!brush) {
        if (!warnedBrush_) Debug::LogWarning("DrawLineScratchCardRenderer: the brush material has no texture; nothing drawn");
        warnedBrush_ = true;
        return false;
    }
    Vector2 s = scratchCard->BrushScale;
    float bw = (float)brush->width(), bh = (float)brush->height();
    r = {(position.x - bw * 0.5f * s.x) / imageSize.x, (position.y - bh * 0.5f * s.y) / imageSize.y,
         s.x * bw / imageSize.x, s.y * bh / imageSize.y};
    if (!std::isfinite(r.x) || !std::isfinite(r.y)) return false;
    // Any overlap with the unit square counts, so a brush larger than the whole mask still paints.
    float x0 = std::min(r.x, r.xMax()), x1 = std::max(r.x, r.xMax());
    // A negative brush scale puts yMax below y, so the ends are sorted before the overlap test.
    float y0 = std::min(r.y, r.yMax()), y1 = std::max(r.y, r.yMax());
    Vector3 lo = localBounds.center - localBounds.extents, hi = localBounds.center + localBounds.extents;
    return x0 <= hi.x && x1 >= lo.x && y0 <= hi.y && y1 >= lo.y;
}

void DrawLineScratchCardRenderer::Draw(const MeshPtr& mesh) {
    RenderTexturePtr target = scratchCard->RenderTexture;
    // The list only changes with the target, the brush or the mesh; the mesh's vertices change in place.
    if (builtFor_ != target || builtWith_ != scratchCard->Eraser || builtMesh_ != mesh) {
        // Without the clear, new commands would be added after the old ones and the previous
        // target or mesh would be drawn again.
        commandBuffer.Clear();
        commandBuffer.SetRenderTarget(target);
        // The projection spans 0 to 1 on both axes, matching StampRect's output, so one list
        // serves a mask of any pixel size.
        commandBuffer.SetViewProjectionMatrices(Matrix4x4::identity(), Matrix4x4::Ortho(0, 1, 0, 1, -1, 1));
        commandBuffer.DrawMesh(mesh, Matrix4x4::identity(), scratchCard->Eraser);
        builtFor_ = target;
        builtWith_ = scratchCard->Eraser;
        builtMesh_ = mesh;
    }
    Graphics::ExecuteCommandBuffer(commandBuffer);
    IsScratched = true;
}

void DrawLineScratchCardRenderer::ScratchHole(Vector2 position) {
    Rect r;
    if (!meshHole || !StampRect(position, r)) return;
    SetQuad(meshHole->vertices.data(), r);
    Draw(meshHole);
}

void DrawLineScratchCardRenderer::ScratchLine(Vector2 start, Vector2 end) {
    // Stamps sit about this many picture pixels apart, which is one mask pixel at the chosen
    // quality.
    int divisor = std::max(1, (int)scratchCard->RenderTextureQuality);
    float len = (end - start).magnitude();
    // Must precede the cast below, since converting an infinite or NaN float to int is undefined.
    if (!std::isfinite(len)) return;
    // The length is truncated first, then divided as an integer. A stroke from x = 0 to 10 at
    // Medium gives 10 / 2 = 5 stamps, at 0, 2, 4, 6 and 8. The end point itself gets none, and a
    // stroke shorter than the divisor draws nothing.
    int n = (int)len / divisor;
    if (n <= 0) return;
    if (!meshLine) {
        meshLine = Mesh::Create();
        meshLine->name = "DrawLineStroke";
    }
    Mesh& m = *meshLine;
    m.vertices.clear();
    m.uv.clear();
    m.colors.clear();
    m.triangles.clear();
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        Rect r;
        if (!StampRect(start + (end - start) * ((float)i / n), r)) continue;
        Vector3 q[4];
        SetQuad(q, r);
        m.vertices.insert(m.vertices.end(), q, q + 4);
        m.uv.insert(m.uv.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        m.colors.insert(m.colors.end(), 4, Color::white());
        // Indices count the kept stamps, not i, because a skipped stamp adds no vertices. If stamp
        // 0 misses the mask, stamp 1 still starts at vertex 0.
        int b = 4 * kept++;
        m.triangles.insert(m.triangles.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    if (kept > 0) Draw(meshLine);
}

void DrawLineScratchCardRenderer::FillRenderTextureWithColor(Color c) {
    if (!scratchCard || !scratchCard->RenderTexture) return;
    // A separate list keeps the clear out of the cached stamp list, which would otherwise repeat
    // it with each stamp. The painted flag is left to the callers.
    CommandBuffer fill("DrawLineScratchCardFill");
    fill.SetRenderTarget(scratchCard->RenderTexture);
    fill.ClearRenderTarget(false, true, c);
    Graphics::ExecuteCommandBuffer(fill);
}

// ---- triangle ----

Vector2 DrawLineAroundTriangle::GetUV(Vector3 p) const {
    // Weighs each corner by the area of the triangle that the point makes with the other two
    // corners. The cross products give twice the areas, and the factor cancels in the division.
    Vector3 n = Vector3::Cross(v0 - v1, v0 - v2);
    float area = n.magnitude();
    if (!(area > 0)) return {};
    auto weight = [&](Vector3 a, Vector3 b) {
        Vector3 c = Vector3::Cross(a - p, b - p);
        float w = c.magnitude() / area;
        // The sign lets points outside the triangle work, which is needed because it covers only
        // half of the surface. At the missing bottom right corner the weights are 1, -1 and 1,
        // giving (0,0) - (0,1) + (1,1) = (1,0).
        return Vector3::Dot(c, n) < 0 ? -w : w;
    };
    float w0 = weight(v1, v2), w1 = weight(v2, v0), w2 = weight(v0, v1);
    return uv0 * w0 + uv1 * w1 + uv2 * w2;
}

// ---- card ----

void DrawLineScratchCard::set_Mode(ScratchMode m) {
    _mode = m;
    // Only the present Eraser receives the value; one assigned later needs set_Mode called again.
    if (Eraser) Eraser->SetInt(BlendOpShaderParam, m == ScratchMode::Restore ? 2 : 0);
}

int DrawLineScratchCard::maskWidth() const {
    // The fraction is cut off, so a picture 101 pixels wide at Medium gives a mask 50 wide.
    return std::max(0, (int)(imageSize.x / std::max(1, (int)RenderTextureQuality)));
}
int DrawLineScratchCard::maskHeight() const {
    return std::max(0, (int)(imageSize.y / std::max(1, (int)RenderTextureQuality)));
}

// A missing camera counts as orthographic, so a false result guarantees that MainCamera is set.
// The perspective path in GetScratchPosition relies on that.
bool DrawLineScratchCard::orthographic() const { return !MainCamera || MainCamera->orthographic; }

// The order matters: the bounds step measures imageSize and boundsSize, from which the mask and
// then the triangle are made. If it fails, the existing mask and helpers stay as they were.
void DrawLineScratchCard::Init() {
    if (!GetScratchBounds()) return;
    InitVariables();
    InitTriangle();
}

bool DrawLineScratchCard::GetScratchBounds() {
    if (!Surface) {
        Debug::LogWarning("DrawLineScratchCard on " + gameObject()->name() + ": no surface object; nothing to paint");
        return false;
    }
    GameObject* go = Surface->gameObject();
    surfaceRenderer = go->GetComponent<Renderer>();
    surfaceSpriteRenderer = go->GetComponent<SpriteRenderer>();
    surfaceMeshFilter = go->GetComponent<MeshFilter>();
    surfaceRectTransform = go->GetComponent<RectTransform>();
    // A renderer takes precedence over a rectangle layout when the object has both.
    if (surfaceRenderer) {
        MaterialPtr m = surfaceRenderer->sharedMaterial();
        TexturePtr tex = m ? m->mainTexture() : nullptr;
        // A missing texture still counts as success, but the zero size makes MakeMask skip the
        // mask.
        imageSize = tex ? Vector2{(float)tex->width(), (float)tex->height()} : Vector2{};
        if (orthographic()) {
            Vector3 size = surfaceRenderer->bounds().extents * 2;
            boundsSize = {size.x, size.y};
        } else if (surfaceMeshFilter && surfaceMeshFilter->sharedMesh) {
            // The perspective path works in the surface's local space, so it takes the mesh's own
            // size, not the renderer's bounds.
            Vector3 size = surfaceMeshFilter->sharedMesh->bounds.extents * 2;
            boundsSize = {size.x, size.y};
        } else if (surfaceSpriteRenderer && surfaceSpriteRenderer->sprite) {
            boundsSize = surfaceSpriteRenderer->sprite->size();
        }
        return true;
    }
    if (surfaceRectTransform) {
        Canvas* canvas = go->GetComponentInParent<Canvas>();
        isCanvasOverlay = canvas && canvas->rootCanvas() &&
                          canvas->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay;
        imageSize = surfaceRectTransform->size();
        Vector3 s = Surface->lossyScale();
        // Scaled here because GetScratchPosition multiplies local coordinates by the same scale on
        // this path. The perspective path compares unscaled local points.
        boundsSize = orthographic() || isCanvasOverlay ? Vector2{imageSize.x * s.x, imageSize.y * s.y} : imageSize;
        return true;
    }
    Debug::LogWarning("DrawLineScratchCard: " + go->name() + " has neither a renderer nor a rectangle layout");
    return false;
}

void DrawLineScratchCard::MakeMask() {
    // Dropped before the size check, so a failed rebuild leaves no mask rather than one of the old
    // size.
    RenderTexture.reset();
    int w = maskWidth(), h = maskHeight();
    if (w <= 0 || h <= 0) {
        // A surface without a picture (or a zero size) has nothing to paint; every operation then skips.
        if (!warnedSize_)
            Debug::LogWarning("DrawLineScratchCard on " + gameObject()->name() + ": the surface picture has no size; no mask made");
        warnedSize_ = true;
        return;
    }
    // The name before the two colons is looked up as a type, so it finds the engine class even
    // though the member on the left has the same name.
    RenderTexture = RenderTexture::Make(w, h, 0, RenderTextureFormat::ARGB32);
    RenderTexture->name = "DrawLineMask";
    RenderTexture->texture()->pointFilter = true;
    if (ScratchSurface) ScratchSurface->SetTexture("_MaskTex", RenderTexture->texture());
    if (Progress) {
        Progress->SetTexture("_MainTex", RenderTexture->texture());
        if (Progress->HasProperty(SourceTexProperty) && ScratchSurface)
            Progress->SetTexture(SourceTexProperty, ScratchSurface->mainTexture());
    }
    if (cardRenderer) cardRenderer->SetImageSize(imageSize);
}

void DrawLineScratchCard::InitVariables() {
    // Replaces any earlier input and renderer, so stroke state and the painted flag start afresh.
    // The handlers capture this card, which owns the input that holds them.
    cardInput = std::make_unique<DrawLineScratchCardInput>(this);
    cardInput->OnScratchStart = [this] { set_IsScratched(false); };
    cardInput->OnScratchHole = [this](Vector2 p) { ScratchHole(p); };
    cardInput->OnScratchLine = [this](Vector2 a, Vector2 b) { ScratchLine(a, b); };
    cardInput->OnScratch = [this](Vector2 p) { return GetScratchPosition(p); };
    cardRenderer = std::make_unique<DrawLineScratchCardRenderer>(this);
    cardRenderer->SetImageSize(imageSize);
    MakeMask();
}

void DrawLineScratchCard::InitTriangle() {
    float w = boundsSize.x, h = boundsSize.y;
    // Three corners of a rectangle centred on the surface's origin: bottom left, top left and top
    // right. GetUV extends the mapping to the other half.
    triangle = std::make_unique<DrawLineAroundTriangle>(Vector3{-w / 2, -h / 2, 0}, Vector3{-w / 2, h / 2, 0},
                                                        Vector3{w / 2, h / 2, 0}, Vector2{0, 0}, Vector2{0, 1},
                                                        Vector2{1, 1});
}

void DrawLineScratchCard::Update() {
    // Limits the work to one pass per frame number, however often this is called.
    if (lastFrameId == Time::frameCount()) return;
    if (cardInput) {
        if (outLineSetup && outLineSetup->isStartDraw) {
            IsScratching = false;
            // Set on each frame the pen runs, together with the lowered IsScratching, so each
            // sample is a fresh start and Scratch stamps one hole at the tip.
            cardInput->isStartPosition = true;
            cardInput->TryScratch({});
        } else {
            // Once the pen stops, the last stamp is not drawn again frame after frame.
            IsScratching = false;
        }
    }
    if (isFirstFrame && cardRenderer) {
        // The pending clear comes after sampling but before Scratch, or it would wipe this frame's
        // stamp.
        cardRenderer->FillRenderTextureWithColor(Color(0, 0, 0, 0));
        isFirstFrame = false;
    }
    if (IsScratching && cardInput) cardInput->Scratch();
    else set_IsScratched(false);
    lastFrameId = Time::frameCount();
}

void DrawLineScratchCard::OnDestroy() {
    if (RenderTexture) RenderTexture->Release();
    RenderTexture.reset();
    if (cardRenderer) cardRenderer->Release();
    cardRenderer.reset();
}

void DrawLineScratchCard::FillInstantly() {
    if (cardRenderer) cardRenderer->FillRenderTextureWithColor(Color(1, 1, 1, 1));
    set_IsScratched(true);
}

void DrawLineScratchCard::ClearInstantly() {
    if (cardRenderer) cardRenderer->FillRenderTextureWithColor(Color(0, 0, 0, 0));
    set_IsScratched(true);
}

void DrawLineScratchCard::Clear() {
    // Only requests the clear; the next Update carries it out, whereas ClearInstantly does it
    // during the call.
    isFirstFrame = true;
    set_IsScratched(true);
}

void DrawLineScratchCard::ResetRenderTexture() {
    MakeMask();
    // A new target has no defined contents until something clears it, so the clear is requested
    // along with it.
    isFirstFrame = true;
    set_IsScratched(true);
}

void DrawLineScratchCard::ScratchHole(Vector2 position) {
    if (cardRenderer) cardRenderer->ScratchHole(position);
    set_IsScratched(true);
}

void DrawLineScratchCard::ScratchLine(Vector2 start, Vector2 end) {
    if (cardRenderer) cardRenderer->ScratchLine(start, end);
    set_IsScratched(true);
}

TexturePtr DrawLineScratchCard::GetScratchTexture() {
    if (!RenderTexture) return nullptr;
    auto previous = RenderTexture::active;
    // ReadPixels is given no source, so the mask is made the active target for the copy, and the
    // previous one is put back for other drawing code.
    RenderTexture::active = RenderTexture;
    TexturePtr copy = Texture::Create(RenderTexture->width(), RenderTexture->height());
    ReadPixels(*copy, {0, 0, (float)copy->width(), (float)copy->height()}, 0, 0);
    copy->Apply();
    RenderTexture::active = previous;
    return copy;
}

void DrawLineScratchCard::SetScratchTexture(const TexturePtr& texture) {
    Init();
    ClearInstantly();
    if (!texture) {
        Debug::LogWarning("DrawLineScratchCard.SetScratchTexture: no texture given; the mask stays clear");
        return;
    }
    // Comes after the clear, which would otherwise erase the copied picture.
    if (RenderTexture) Graphics::Blit(texture, RenderTexture);
    if (Progress && Progress->HasProperty(SourceTexProperty)) Progress->SetTexture(SourceTexProperty, texture);
    if (ScratchSurface) ScratchSurface->set_mainTexture(texture);
    set_IsScratched(true);
}

Vector2 DrawLineScratchCard::GetScratchPosition(Vector2) {
    if (!ToolTip || !Surface) return {};
    Vector3 tip = ToolTip->transform()->position();
    if (orthographic() || isCanvasOverlay) {
        if (!(boundsSize.x > 0) || !(boundsSize.y > 0)) return {};
        Vector3 p = Surface->InverseTransformPoint(tip);
        Vector3 s = Surface->lossyScale();
        // Offset from the centre, moved to start at the lower left edge, then converted to picture
        // pixels. With a surface 4 wide, scale 2, local x = 0.5 and a 512 pixel picture: (1 + 2) *
        // 512 / 4 = 384.
        return {(s.x * p.x + boundsSize.x / 2) * imageSize.x / boundsSize.x,
                (s.y * p.y + boundsSize.y / 2) * imageSize.y / boundsSize.y};
    }
    // Perspective: the camera's ray through the pen's point, onto the surface's plane.
    Ray ray = MainCamera->ScreenPointToRay(tip);
    Vector3 forward = Surface->forward();
    Vector3 normal = forward.magnitude() < 1e-5f ? Vector3{} : forward.normalized();
    float denom = Vector3::Dot(normal, ray.direction);
    // A ray nearly parallel to the plane has no usable hit and would divide by almost zero. A zero
    // forward vector ends here too, since its normal is zero.
    if (std::fabs(denom) < 1e-6f || !triangle) return {};
    float dist = Vector3::Dot(Surface->position() - ray.origin, normal) / denom;
    // The plane lies behind the ray's origin, or the distance is NaN.
    if (!(dist > 0)) return {};
    Vector3 local = Surface->InverseTransformPoint(ray.origin + ray.direction * dist);
    Vector2 uv = triangle->GetUV(local);
    return {uv.x * imageSize.x, uv.y * imageSize.y};
}

// ---- manager ----

void DrawLineScratchCardManager::Awake() {
    if (!Card) {
        Debug::LogError("DrawLineScratchCard is null!");
        return;
    }
    DrawLineScratchCard* card = Card.get();
    if (!card->MainCamera) card->MainCamera = MainCamera ? MainCamera.get() : Camera::main();
    TexturePtr picture = ScratchSurfaceSprite ? ScratchSurfaceSprite->texturePtr() : nullptr;
    // Materials already set on the card are kept, with their own textures; only missing ones are
    // made here.
    if (!card->ScratchSurface) {
        card->ScratchSurface = std::make_shared<Material>(MaskShader ? MaskShader : Shader::Find("DrawLine/Mask Unlit"));
        card->ScratchSurface->set_mainTexture(picture);
    }
    if (!card->Eraser) {
        eraserMaterial = std::make_shared<Material>(BrushShader ? BrushShader : Shader::Find("DrawLine/Brush BlendOp"));
        eraserMaterial->set_mainTexture(EraseTexture);
        card->Eraser = eraserMaterial;
    }
    card->BrushScale = EraseTextureScale;
    // Follows the Eraser's creation so that the blend value reaches the material.
    card->set_Mode(Mode);
    if (!card->Progress) {
        ShaderPtr s = ScratchSurfaceSpriteHasAlpha ? MaskProgressCutOffShader : MaskProgressShader;
        card->Progress = std::make_shared<Material>(s ? s : Shader::Find("DrawLine/Mask Progress"));
        // Declared so that the HasProperty checks in MakeMask and SetScratchTexture succeed for
        // this material.
        card->Progress->DeclareProperty(DrawLineScratchCard::SourceTexProperty);
    }
    GameObject* chosen = nullptr;
    struct Choice {
        ScratchCardRenderType type;
        GameObject* go;
    };
    for (Choice c : {Choice{ScratchCardRenderType::MeshRenderer, MeshCard.get()},
                     Choice{ScratchCardRenderType::SpriteRenderer, SpriteCard.get()},
                     Choice{ScratchCardRenderType::CanvasRenderer, ImageCard.get()}}) {
        if (!c.go) continue;
        // Shows the object of the chosen kind and hides the others, so two surfaces don't appear
        // together.
        c.go->SetActive(c.type == RenderType);
        if (c.type == RenderType) chosen = c.go;
    }
    if (!chosen) {
        Debug::LogWarning("DrawLineScratchCardManager: no surface object for the chosen kind of renderer");
        return;
    }
    // The card's Init measures this object and its material's texture, so both must be in place
    // before it runs.
    card->Surface = chosen->transform();
    switch (RenderType) {
    case ScratchCardRenderType::MeshRenderer:
        if (auto* r = chosen->GetComponent<engine::MeshRenderer>()) r->set_sharedMaterial(card->ScratchSurface);
        else Debug::LogWarning("Can't find Renderer component on " + chosen->name());
        break;
    case ScratchCardRenderType::SpriteRenderer:
        if (auto* r = chosen->GetComponent<engine::SpriteRenderer>()) {
            r->set_sprite(ScratchSurfaceSprite);
            r->set_sharedMaterial(card->ScratchSurface);
        } else {
            Debug::LogWarning("Can't find SpriteRenderer component on " + chosen->name());
        }
        break;
    case ScratchCardRenderType::CanvasRenderer:
        // Screen images here draw their sprite without materials, so the mask can't show on one.
        if (auto* img = chosen->GetComponent<Image>()) {
            img->set_sprite(ScratchSurfaceSprite);
            Debug::LogWarning("DrawLineScratchCardManager: a screen image shows no mask; use a mesh or sprite surface");
        } else {
            Debug::LogWarning("Can't find Image component on " + chosen->name());
        }
        break;
    }
}

void DrawLineScratchCardManager::SetEraseTexture(const TexturePtr& texture) {
    // Acts only on the brush material that Awake made; an Eraser supplied on the card is left
    // alone.
    if (eraserMaterial) eraserMaterial->set_mainTexture(texture);
}

void DrawLineScratchCardManager::ResetScratchCard() {
    if (Card) Card->ResetRenderTexture();
}
