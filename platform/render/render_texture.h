// Render targets: textures that cameras and command lists draw into, read back on the CPU.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Default, R8, RFloat, ARGBHalf };

// Drawing into a render texture happens on the CPU at once, so it works on every back end
// (also the null one) and reads back exactly what was drawn.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static std::shared_ptr<RenderTexture> Make(int width, int height, int depth = 0,
                                               RenderTextureFormat format = RenderTextureFormat::ARGB32) {
        return std::make_shared<RenderTexture>(width, height, depth, format);
    }
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32) {
        return Make(width, height, depth, format);
    }
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>&) {}

    int width() const { return tex_->width(); }
    int height() const { return tex_->height(); }
    int depth = 0;
    RenderTextureFormat format;
    std::string name;
    bool Create() { created_ = true; return true; }
    bool IsCreated() const { return created_; }
    void Release() { created_ = false; }
    // The pixels, usable as any material's or sprite's texture.
    const TexturePtr& texture() const { return tex_; }
    Color GetPixel(int x, int y) const { return tex_->GetPixel(x, y); }
    void Clear(Color c) { tex_->Fill(c); }

    // The target ReadPixels copies from.
    static std::shared_ptr<RenderTexture> active;

private:
    TexturePtr tex_;
    bool created_ = true;
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// Copies a rectangle of RenderTexture::active (pixels, y up) into dst at (x, y). Logs and skips
// when no target is active.
void ReadPixels(Texture& dst, Rect source, int destX, int destY);

// A list of drawing commands run at once by Graphics::ExecuteCommandBuffer.
// Meshes are placed by matrix * vertex, then by the view and projection matrices into the
// target (default: an orthographic projection of the unit square onto the whole target).
class CommandBuffer {
public:
    std::string name;
    CommandBuffer() = default;
    explicit CommandBuffer(std::string n) : name(std::move(n)) {}
    void Clear() { cmds_.clear(); }
    void Release() { cmds_.clear(); }
    int sizeInBytes() const { return (int)cmds_.size(); }
    void SetRenderTarget(RenderTexturePtr target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color background);
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    void DrawMesh(MeshPtr mesh, const Matrix4x4& matrix, MaterialPtr material, int submesh = 0, int pass = -1);
    void Blit(TexturePtr source, RenderTexturePtr dest, MaterialPtr material = nullptr);
    void Execute();

private:
    struct State;
    std::vector<std::function<void(State&)>> cmds_;
};

class Graphics {
public:
    static void ExecuteCommandBuffer(CommandBuffer& cb) { cb.Execute(); }
    // Copies source into dest (stretched), through material's colour and blend when given.
    static void Blit(const TexturePtr& source, const RenderTexturePtr& dest, const MaterialPtr& material = nullptr);
    static void SetRenderTarget(RenderTexturePtr rt) { RenderTexture::active = std::move(rt); }
};

// Draws every vertex of mesh (submesh, or all when < 0) into painter: positions through mvp
// to normalised device coordinates, then onto the painter's surface.
void DrawMeshToPainter(Painter& p, const Mesh& mesh, int submesh, const Matrix4x4& mvp, const Material* material);
// The texture a material shows: its main texture, faded through "_MaskTex" when it has one.
const Texture* MaterialTexture(const Material& m, const Texture* fallback);

}  // namespace engine
