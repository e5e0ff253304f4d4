// Render textures, command lists executed on the CPU, blits and pixel read-back.
#include "platform/render/render_texture.h"

#include <cstring>
#include <map>

#include "platform/core/log.h"
#include "platform/render/raster.h"

namespace engine {

// Graphics::SetRenderTarget writes this and ReadPixels reads it. Command lists track their own
// target in State and leave it alone. Being a shared pointer, it keeps the target alive while
// active.
std::shared_ptr<RenderTexture> RenderTexture::active;

// Each side is raised to at least 1 on its own, so 0 by 64 gives a 1 by 64 texture. Depth and
// format are only stored; they don't affect how the texture is created.
RenderTexture::RenderTexture(int w, int h, int d, RenderTextureFormat f)
    : depth(d), format(f), tex_(Texture::Create(std::max(1, w), std::max(1, h))) {
    if (w <= 0 || h <= 0) Debug::LogWarning(Str("RenderTexture: bad size ", w, "x", h, "; using 1x1"));
}

void ReadPixels(Texture& dst, Rect src, int dx, int dy) {
    if (!RenderTexture::active) {
        Debug::LogWarning("ReadPixels: no active render texture; nothing read");
        return;
    }
    const Texture& s = *RenderTexture::active->texture();
    int x0 = (int)src.x, y0 = (int)src.y, w = (int)src.width, h = (int)src.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x0 + x, sy = y0 + y;
            // Source pixels outside the target are skipped, so the matching pixels of dst keep
            // their old values.
            if (sx < 0 || sy < 0 || sx >= s.width() || sy >= s.height()) continue;
            dst.SetPixel(dx + x, dy + y, s.GetPixel(sx, sy));
        }
    dst.MarkDirty();
}

// ---- materials with a mask ----
const Texture* MaterialTexture(const Material& m, const Texture* fallback) {
    TexturePtr main = m.mainTexture();
    const Texture* base = main ? main.get() : fallback;
    TexturePtr mask = m.GetTexture("_MaskTex");
    // Without a mask nothing is composed or cached, and the result may be null when there is no
    // base either.
    if (!mask) return base;
    struct Entry {
        // The ids and versions the composed texture was built from; it is reused only while all
        // four match. Zero stands for no base.
        uint64_t baseId = 0, maskId = 0;
        unsigned baseVer = 0, maskVer = 0;
        TexturePtr out;
        std::vector<int> maskColumn;  // byte offset in a mask row for each output column
        int maskW = 0;
    };
    static std::map<const Material*, Entry> cache;
    // Emptying the map drops its hold on the composed textures, so callers should use the returned
    // pointer at once and not store it.
    if (cache.size() > 256) cache.clear();
    Entry& e = cache[&m];
    uint64_t bid = base ? base->id() : 0;
    unsigned bver = base ? base->version() : 0;
    if (e.out && e.baseId == bid && e.baseVer == bver && e.maskId == mask->id() && e.maskVer == mask->version())
        return e.out.get();
    int W = base ? base->width() : mask->width(), H = base ? base->height() : mask->height();
    if (!e.out || e.out->width() != W || e.out->height() != H) e.out = Texture::Create(W, H);
    int mw = mask->width(), mh = mask->height();
    if ((int)e.maskColumn.size() != W || e.maskW != mw) {
        e.maskColumn.resize((size_t)W);
        e.maskW = mw;
        // Nearest-column lookup, worked out once per width pair. With W = 4 and mw = 2 the columns
        // are 0, 0, 1, 1, giving byte offsets 0, 0, 4, 4.
        for (int x = 0; x < W; ++x) e.maskColumn[(size_t)x] = std::min(mw - 1, x * mw / std::max(1, W)) * 4;
    }
    auto& px = e.out->mutablePixels();
    const auto& mp = mask->pixels();
    // This runs for every frame a mask changes (a scratch card being rubbed), so rows are copied whole and
    // the alpha is scaled in integers.
    for (int y = 0; y < H; ++y) {
        int my = std::min(mh - 1, y * mh / std::max(1, H));
        const uint8_t* mrow = mp.data() + (size_t)my * mw * 4;
        uint8_t* o = &px[(size_t)y * W * 4];
        // With no base the picture starts as opaque white, so the mask alone shapes the alpha.
        if (base) memcpy(o, base->row(y), (size_t)W * 4);
        else memset(o, 255, (size_t)W * 4);
        // the mask's red channel says how much of the picture is gone
        for (int x = 0; x < W; ++x) {
            unsigned a = o[x * 4 + 3];
            if (a == 0) continue;
            // Adding 127 rounds to nearest. Alpha 200 under red 128 gives (200 * 127 + 127) / 255
            // = 100, where plain division would give 99.
            o[x * 4 + 3] = (uint8_t)((a * (255u - mrow[e.maskColumn[(size_t)x]]) + 127) / 255);
        }
    }
    e.baseId = bid;
    e.baseVer = bver;
    e.maskId = mask->id();
    e.maskVer = mask->version();
    return e.out.get();
}

void DrawMeshToPainter(Painter& p, const Mesh& mesh, int submesh, const Matrix4x4& mvp, const Material* mat) {
    // A negative submesh, or a mesh without submeshes, draws the whole triangle list.
    const std::vector<int>& tris = submesh < 0 || mesh.subMeshCount() == 0 ? mesh.triangles : mesh.GetTriangles(submesh);
    int n = mesh.vertexCount();
    if (n == 0 || tris.empty()) return;
    Color tint = mat ? mat->color() : Color::white();
    std::vector<Vertex> v(n);
    float W = (float)p.width(), H = (float)p.height();
    for (int i = 0; i < n; ++i) {
        Vector3 c = mvp.MultiplyPoint(mesh.vertices[i]);
        // Maps -1..1 onto the surface without flipping y: x = 0.5 on a 200 pixel wide painter
        // lands at 150.
        v[i].pos = {(c.x * 0.5f + 0.5f) * W, (c.y * 0.5f + 0.5f) * H};
        // Colour and uv arrays may be shorter than the vertex list; the missing entries become
        // white and (0, 0).
        v[i].color = (i < (int)mesh.colors.size() ? mesh.colors[i] : Color::white()) * tint;
        v[i].uv = i < (int)mesh.uv.size() ? mesh.uv[i] : Vector2{};
    }
    const Texture* tex = mat ? MaterialTexture(*mat, nullptr) : nullptr;
    BlendMode old = p.blendMode();
    if (mat) p.SetBlendMode(mat->blendMode());
    p.DrawGeometry(tex, v, tris);
    // The painter belongs to the caller, so its blend mode is put back.
    p.SetBlendMode(old);
}

// ---- command lists ----
struct CommandBuffer::State {
    RenderTexturePtr target;
    Matrix4x4 view;
    Matrix4x4 proj = Matrix4x4::Ortho(0, 1, 0, 1, -1, 1);
};

void CommandBuffer::SetRenderTarget(RenderTexturePtr t) {
    // The captured shared pointer keeps the target alive until the list is cleared or destroyed.
    cmds_.push_back([t](State& s) { s.target = t; });
}
void CommandBuffer::ClearRenderTarget(bool, bool clearColor, Color bg) {
    cmds_.push_back([clearColor, bg](State& s) {
        if (!clearColor) return;
        // Checked when the command runs, since the target depends on the commands before it.
        if (!s.target) {
            Debug::LogWarning("CommandBuffer: clear without a render target; skipped");
            return;
        }
        s.target->texture()->Fill(bg);
    });
}
void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& proj) {
    cmds_.push_back([view, proj](State& s) {
        s.view = view;
        s.proj = proj;
    });
}
void CommandBuffer::DrawMesh(MeshPtr mesh, const Matrix4x4& matrix, MaterialPtr material, int submesh, int) {
    // Copied at recording time, so renaming the buffer later doesn't change the name in these
    // warnings.
    std::string who = name;
    cmds_.push_back([mesh, matrix, material, submesh, who](State& s) {
        if (!mesh) {
            Debug::LogWarning(Str("CommandBuffer ", who, ": DrawMesh without a mesh; skipped"));
            return;
        }
        if (!s.target) {
            Debug::LogWarning(Str("CommandBuffer ", who, ": DrawMesh without a render target; skipped"));
            return;
        }
        TexturePainter p(*s.target->texture());
        DrawMeshToPainter(p, *mesh, submesh, s.proj * s.view * matrix, material.get());
    });
}
void CommandBuffer::Blit(TexturePtr src, RenderTexturePtr dst, MaterialPtr mat) {
    // Uses its own destination and leaves State untouched, so later draws still go to the target
    // set earlier.
    cmds_.push_back([src, dst, mat](State&) { Graphics::Blit(src, dst, mat); });
}
void CommandBuffer::Execute() {
    State s;
    // Commands run in recording order and stay in the list, so it can be executed again until
    // cleared.
    for (auto& c : cmds_) c(s);
}

void Graphics::Blit(const TexturePtr& src, const RenderTexturePtr& dst, const MaterialPtr& mat) {
    if (!dst) {
        Debug::LogWarning("Graphics.Blit: no destination; skipped");
        return;
    }
    Texture& d = *dst->texture();
    // Equal sizes and no material need no scaling, tint or blending, so the pixels are copied
    // directly.
    if (!mat && src && src->width() == d.width() && src->height() == d.height()) {
        d.CopyFrom(*src);
        return;
    }
    TexturePainter p(d);
    p.SetBlendMode(mat ? mat->blendMode() : BlendMode::Opaque);
    const Texture* t = src.get();
    // The source is only a fallback here: a material with its own main texture draws that instead.
    if (mat) t = MaterialTexture(*mat, src.get());
    p.DrawTexture(t, {0, 0, (float)d.width(), (float)d.height()}, mat ? mat->color() : Color::white());
}

}  // namespace engine
