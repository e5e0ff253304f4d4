// Meshes and their built-in shapes, mesh renderers (CPU projection, culling, lighting), lights.
#include "platform/render/mesh.h"

#include "platform/core/log.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"

namespace engine {

// Builds triangle meshes and turns them into lit, flat-shaded screen triangles on the CPU. The
// shape functions fill a Mesh with vertices, normals and indices, and Combine merges several
// meshes into one. When a frame is gathered, MeshRenderer::Collect reads the sibling MeshFilter's
// mesh, moves its vertices to world and camera space, culls and shades the triangles, and appends
// them to the frame's tris with one item per triangle. DrawItem later paints one of them by its
// index, so it needs the same frame that Collect filled. Shade adds these settings' ambient light
// to the frame's lights.
Color RenderSettings::ambientLight{0.38f, 0.38f, 0.42f, 1};
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
float RenderSettings::fogDensity = 0.01f;
std::shared_ptr<Material> RenderSettings::skybox;

// ---- mesh data ----
void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    subMeshes_.clear();
    bounds = {};
}

// A mesh without submeshes keeps its indices in triangles alone, so they are first moved into
// submesh 0; otherwise SyncTriangles would wipe them. Shrinking drops the indices of the removed
// submeshes, and a count of 0 or less empties triangles as well.
void Mesh::set_subMeshCount(int n) {
    if (subMeshes_.empty() && !triangles.empty()) subMeshes_.push_back(triangles);
    subMeshes_.resize(std::max(0, n));
    SyncTriangles();
}

// Replaces one submesh and rebuilds the joined list. Indices that were written straight into
// triangles become submesh 0 first, so setting submesh 1 on a plain mesh keeps its old shape. A
// gap is filled with empty submeshes: setting 3 on a mesh that has one creates 1 and 2 empty.
void Mesh::SetTriangles(const std::vector<int>& tris, int sub) {
    if (sub < 0) {
        Debug::LogWarning(Str("Mesh ", name, ": bad submesh ", sub));
        return;
    }
    if (subMeshes_.empty() && !triangles.empty()) subMeshes_.push_back(triangles);
    if ((int)subMeshes_.size() <= sub) subMeshes_.resize(sub + 1);
    subMeshes_[sub] = tris;
    SyncTriangles();
}

// A mesh without submeshes answers index 0 with its whole triangle list. The result is a reference
// into the mesh, so changing the submeshes or the triangles can invalidate it; a bad index gets a
// shared empty list instead.
const std::vector<int>& Mesh::GetTriangles(int sub) const {
    static const std::vector<int> empty;
    if (subMeshes_.empty()) {
        if (sub == 0) return triangles;
    } else if (sub >= 0 && sub < (int)subMeshes_.size()) {
        return subMeshes_[sub];
    }
    Debug::LogWarning(Str("Mesh ", name, ": no submesh ", sub));
    return empty;
}

// Once submeshes exist they are the source and triangles is a copy joined in submesh order, so
// edits made directly to triangles are lost here.
void Mesh::SyncTriangles() {
    triangles.clear();
    for (auto& s : subMeshes_) triangles.insert(triangles.end(), s.begin(), s.end());
}

// Sums the face normals around every vertex, then normalizes. The cross product's length is twice
// the triangle's area, so large faces weigh more. Vertices shared between faces come out smooth; a
// hard edge needs separate vertices, as Box makes.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    int n = (int)vertices.size();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A triangle with an index outside the vertex array is skipped, since it would read and
        // write out of range.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Vector3 nn = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += nn;
        normals[b] += nn;
        normals[c] += nn;
    }
    for (auto& v : normals) v = v.normalized();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starts from the first vertex rather than an empty box at the origin, which would stretch the
    // bounds of a mesh lying away from it.
    bounds = Bounds(vertices[0], {});
    for (auto& v : vertices) bounds.Encapsulate(v);
}

namespace {
// Builders add vertices with outward normals; triangles are turned to face along them.
struct Builder {
    MeshPtr m = Mesh::Create();
    int Add(Vector3 p, Vector3 n, Vector2 uv) {
        m->vertices.push_back(p);
        m->normals.push_back(n.normalized());
        m->uv.push_back(uv);
        return (int)m->vertices.size() - 1;
    }
    // Swaps two corners when the winding's face normal opposes the sum of the vertex normals.
    // Shape code can therefore list corners in either order, but must give Add correct outward
    // normals first. Collect depends on the winding, because it culls by this same cross product
    // and not by the stored normals.
    void Tri(int a, int b, int c) {
        auto& v = m->vertices;
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        Vector3 n = m->normals[a] + m->normals[b] + m->normals[c];
        if (Vector3::Dot(face, n) < 0) std::swap(b, c);
        m->triangles.insert(m->triangles.end(), {a, b, c});
    }
    // Corners must go around the quad in order, as it is split along the a-c diagonal.
    void QuadIdx(int a, int b, int c, int d) { Tri(a, b, c); Tri(a, c, d); }
    MeshPtr Done(const char* name) {
        m->name = name;
        m->RecalculateBounds();
        return m;
    }
};
}  // namespace

// Gives every face four vertices of its own, 24 in all, so that normals and texture corners are
// not shared across edges.
MeshPtr Mesh::Box(Vector3 s) {
    Builder b;
    Vector3 h = s * 0.5f;
    const Vector3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& n : dirs) {
        // The face's up axis must not be parallel to its normal, or the cross product below would
        // be zero; the top and bottom faces therefore use x instead of y.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 r = Vector3::Cross(u, n);
        Vector3 c = Vector3::Scale(n, h);
        Vector3 ru = Vector3::Scale(r, h), uu = Vector3::Scale(u, h);
        int a = b.Add(c - ru - uu, n, {0, 0}), bb = b.Add(c + ru - uu, n, {1, 0});
        int cc = b.Add(c + ru + uu, n, {1, 1}), d = b.Add(c - ru + uu, n, {0, 1});
        b.QuadIdx(a, bb, cc, d);
    }
    return b.Done("Cube");
}

// Rows run from the bottom pole to the top one. A row has seg + 1 vertices, the last at the same
// place as the first, so the texture can end at u = 1 instead of running back to 0. The defaults
// give 25 * 17 = 425 vertices.
MeshPtr Mesh::Sphere(float radius, int seg, int rings) {
    Builder b;
    seg = std::max(3, seg);
    rings = std::max(2, rings);
    for (int j = 0; j <= rings; ++j) {
        float v = (float)j / rings, phi = v * kPi;
        for (int i = 0; i <= seg; ++i) {
            float u = (float)i / seg, th = u * 2 * kPi;
            Vector3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
            b.Add(n * radius, n, {u, v});
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            int a = j * (seg + 1) + i, c = a + seg + 1;
            // At a pole a whole row falls on one point, so one triangle of each cell there has no
            // area. The two conditions leave those out at the bottom and top rows.
            if (j > 0) b.Tri(a, a + 1, c + 1);
            if (j < rings - 1) b.Tri(a, c + 1, c);
        }
    return b.Done("Sphere");
}

namespace {
// Appends a circle of seg + 1 vertices, the closing one doubled for the texture seam, and adds
// their indices to out. normalUp matters just when radialNormals is false.
void Ring(Builder& b, float radius, float y, int seg, Vector3 normalUp, float v, std::vector<int>& out, bool radialNormals) {
    for (int i = 0; i <= seg; ++i) {
        float th = 2 * kPi * i / seg;
        Vector3 p{std::cos(th) * radius, y, std::sin(th) * radius};
        Vector3 n = radialNormals ? Vector3{std::cos(th), 0, std::sin(th)} : normalUp;
        out.push_back(b.Add(p, n, {(float)i / seg, v}));
    }
}
// Adds its own centre and rim vertices with a straight up or down normal (dir is 1 or -1), so the
// rim stays a hard edge against the side wall. The texture is mapped as a disc around its middle.
void Cap(Builder& b, float radius, float y, int seg, float dir) {
    int c = b.Add({0, y, 0}, {0, dir, 0}, {0.5f, 0.5f});
    std::vector<int> ring;
    for (int i = 0; i <= seg; ++i) {
        float th = 2 * kPi * i / seg;
        ring.push_back(b.Add({std::cos(th) * radius, y, std::sin(th) * radius}, {0, dir, 0},
                             {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)}));
    }
    for (int i = 0; i < seg; ++i) b.Tri(c, ring[i], ring[i + 1]);
}
}  // namespace

MeshPtr Mesh::Cylinder(float radius, float height, int seg) {
    Builder b;
    seg = std::max(3, seg);
    std::vector<int> lo, hi;
    Ring(b, radius, -height / 2, seg, {}, 0, lo, true);
    Ring(b, radius, height / 2, seg, {}, 1, hi, true);
    for (int i = 0; i < seg; ++i) b.QuadIdx(lo[i], lo[i + 1], hi[i + 1], hi[i]);
    Cap(b, radius, height / 2, seg, 1);
    Cap(b, radius, -height / 2, seg, -1);
    return b.Done("Cylinder");
}

// Gives every side facet three vertices of its own, including its own copy of the apex, because a
// single shared apex could not hold a normal for each facet. The height must not be zero, as the
// normal divides by it.
MeshPtr Mesh::Cone(float radius, float height, int seg) {
    Builder b;
    seg = std::max(3, seg);
    for (int i = 0; i < seg; ++i) {
        float t0 = 2 * kPi * i / seg, t1 = 2 * kPi * (i + 1) / seg, tm = (t0 + t1) / 2;
        // Perpendicular to the slanted side: going from rim to apex moves -radius outward and
        // +height upward, and 1 * -radius + (radius / height) * height is 0. tm is the angle at
        // the middle of the facet.
        Vector3 n{std::cos(tm), radius / height, std::sin(tm)};
        int a = b.Add({std::cos(t0) * radius, -height / 2, std::sin(t0) * radius}, n, {(float)i / seg, 0});
        int c = b.Add({std::cos(t1) * radius, -height / 2, std::sin(t1) * radius}, n, {(float)(i + 1) / seg, 0});
        int top = b.Add({0, height / 2, 0}, n, {((float)i + 0.5f) / seg, 1});
        b.Tri(a, c, top);
    }
    Cap(b, radius, -height / 2, seg, -1);
    return b.Done("Cone");
}

// Height includes both round ends. With the defaults, body is 2 / 2 - 0.5 = 0.5, so the straight
// wall runs from -0.5 to 0.5 and the poles lie at -1 and 1. A height below twice the radius gives
// a plain sphere of that radius.
MeshPtr Mesh::Capsule(float radius, float height, int seg) {
    Builder b;
    seg = std::max(3, seg);
    int half = std::max(2, seg / 4);
    float body = std::max(0.f, height / 2 - radius);
    std::vector<std::vector<int>> rows;
    // bottom pole to top pole, hemispheres around the cylinder body
    for (int j = 0; j <= half * 2 + 1; ++j) {
        float phi, yOff;
        // Row half and the row after it both lie at angle 0, one at -body and the other at +body;
        // the band between them is the straight wall. With 24 segments half is 6, which makes 14
        // rows.
        if (j <= half) { phi = -kPi / 2 + (kPi / 2) * j / half; yOff = -body; }
        else { phi = (kPi / 2) * (j - half - 1) / half; yOff = body; }
        std::vector<int> row;
        for (int i = 0; i <= seg; ++i) {
            float th = 2 * kPi * i / seg;
            Vector3 n{std::cos(phi) * std::cos(th), std::sin(phi), std::cos(phi) * std::sin(th)};
            Vector3 p = n * radius + Vector3{0, yOff, 0};
            row.push_back(b.Add(p, n, {(float)i / seg, (p.y + height / 2) / std::max(1e-4f, height)}));
        }
        rows.push_back(row);
    }
    for (size_t j = 0; j + 1 < rows.size(); ++j)
        for (int i = 0; i < seg; ++i) {
            int a = rows[j][i], bb = rows[j][i + 1], c = rows[j + 1][i + 1], d = rows[j + 1][i];
            // As in Sphere, the triangles that collapse at the two poles are left out.
            if (j > 0) b.Tri(a, bb, c);
            if (j + 2 < rows.size()) b.Tri(a, c, d);
        }
    return b.Done("Capsule");
}

MeshPtr Mesh::Plane(float size, int div) {
    Builder b;
    div = std::max(1, div);
    for (int j = 0; j <= div; ++j)
        for (int i = 0; i <= div; ++i) {
            float u = (float)i / div, v = (float)j / div;
            b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
        }
    for (int j = 0; j < div; ++j)
        for (int i = 0; i < div; ++i) {
            int a = j * (div + 1) + i;
            // A row holds div + 1 vertices, so a + div + 1 is the vertex one row further along z.
            // With div = 1 the corners are 0, 1, 3, 2.
            b.QuadIdx(a, a + 1, a + div + 2, a + div + 1);
        }
    return b.Done("Plane");
}

MeshPtr Mesh::Quad(Vector2 s) {
    Builder b;
    Vector3 n{0, 0, -1};
    int a = b.Add({-s.x / 2, -s.y / 2, 0}, n, {0, 0}), c = b.Add({s.x / 2, -s.y / 2, 0}, n, {1, 0});
    int d = b.Add({s.x / 2, s.y / 2, 0}, n, {1, 1}), e = b.Add({-s.x / 2, s.y / 2, 0}, n, {0, 1});
    b.QuadIdx(a, c, d, e);
    return b.Done("Quad");
}

// c is the centre of the tube's cross-section at angle u, and n points from there to the surface.
// Both directions repeat their first vertices at the end so the texture can wrap.
MeshPtr Mesh::Torus(float radius, float tube, int seg, int sides) {
    Builder b;
    seg = std::max(3, seg);
    sides = std::max(3, sides);
    for (int j = 0; j <= seg; ++j) {
        float u = 2 * kPi * j / seg;
        Vector3 c{std::cos(u) * radius, 0, std::sin(u) * radius};
        for (int i = 0; i <= sides; ++i) {
            float v = 2 * kPi * i / sides;
            Vector3 n{std::cos(u) * std::cos(v), std::sin(v), std::sin(u) * std::cos(v)};
            b.Add(c + n * tube, n, {(float)j / seg, (float)i / sides});
        }
    }
    for (int j = 0; j < seg; ++j)
        for (int i = 0; i < sides; ++i) {
            int a = j * (sides + 1) + i, c = a + sides + 1;
            b.QuadIdx(a, a + 1, c + 1, c);
        }
    return b.Done("Torus");
}

// A part's own submeshes are merged, since its joined triangle list is read. With keepParts, null
// parts take no submesh, so submesh numbers follow the non-null parts and can differ from
// positions in the input.
MeshPtr Mesh::Combine(const std::vector<Part>& parts, bool keepParts) {
    auto out = Mesh::Create();
    out->name = "Combined";
    std::vector<std::vector<int>> subs;
    for (auto& part : parts) {
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        int base = out->vertexCount();
        // Normals are used when there is one per vertex; otherwise zero vectors are stored, which
        // keeps the output arrays equally long. Missing texture coordinates become zero and
        // missing colours white.
        bool hasN = m.normals.size() == m.vertices.size();
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            out->vertices.push_back(part.transform.MultiplyPoint3x4(m.vertices[i]));
            out->normals.push_back(hasN ? part.transform.MultiplyVector(m.normals[i]).normalized() : Vector3{});
            out->uv.push_back(i < m.uv.size() ? m.uv[i] : Vector2{});
            out->colors.push_back(i < m.colors.size() ? m.colors[i] : Color::white());
        }
        std::vector<int> tris;
        // Indices are shifted by the vertices already in the output: a part added after 24
        // vertices has its index 0 stored as 24.
        for (int t : m.triangles) tris.push_back(base + t);
        if (keepParts) subs.push_back(tris);
        else out->triangles.insert(out->triangles.end(), tris.begin(), tris.end());
    }
    for (size_t i = 0; i < subs.size(); ++i) out->SetTriangles(subs[i], (int)i);
    out->RecalculateBounds();
    return out;
}

// ---- filter ----
MeshPtr MeshFilter::mesh() {
    if (!owned_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : Mesh::Create();
        owned_ = true;
    }
    return sharedMesh;
}

// ---- renderer ----
Bounds MeshRenderer::bounds() const {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh || mf->sharedMesh->vertices.empty()) return Bounds(transform()->position(), {});
    Matrix4x4 m = transform()->localToWorldMatrix();
    const Mesh& mesh = *mf->sharedMesh;
    Bounds b(m.MultiplyPoint3x4(mesh.vertices[0]), {});
    for (auto& v : mesh.vertices) b.Encapsulate(m.MultiplyPoint3x4(v));
    return b;
}

namespace {
// Sums ambient and diffuse light for a point p with unit normal n. The result can exceed 1;
// Collect clamps after multiplying by the surface colour.
Color Shade(FrameContext& f, Vector3 p, Vector3 n) {
    Color acc = RenderSettings::ambientLight;
    const auto& lights = f.LightData();
    for (const FrameContext::LightInfo& li : lights) {
        const Light* l = li.light;
        if (l->type == LightType::Directional) {
            // For a directional light, at is used as the direction towards the light; for the
            // other types it is a position.
            float k = std::max(0.f, Vector3::Dot(n, li.at));
            acc = acc + l->color * (k * l->intensity);
        } else {
            Vector3 d = li.at - p;
            float dist = d.magnitude();
            // Skips lights out of reach, and a light sitting on the point itself, where d / dist
            // would divide by almost zero.
            if (dist >= l->range || dist < 1e-5f) continue;
            // Falloff is squared and reaches zero exactly at the range: at distance 5 with range
            // 10, att is 0.5 and the light keeps a quarter of its strength.
            float att = 1 - dist / l->range;
            float k = std::max(0.f, Vector3::Dot(n, d / dist)) * att * att;
            acc = acc + l->color * (k * l->intensity);
        }
    }
    if (lights.empty()) {
        // no light in the scene: a soft light over the camera's shoulder keeps shapes readable
        Vector3 dir = (f.camForward() + Vector3{0.3f, -0.5f, 0}).normalized();
        acc = acc + Color(0.75f, 0.75f, 0.72f) * std::max(0.f, Vector3::Dot(n, -dir));
    }
    return acc;
}

// Per-vertex scratch of the mesh being collected, kept between meshes and frames.
struct MeshScratch {
    std::vector<Vector3> world, cam;
    std::vector<Vector2> surface;  // projected corners in front of the near plane
    std::vector<unsigned> outside;
};
}  // namespace

void MeshRenderer::Collect(FrameContext& f) {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh) return;
    const Mesh& mesh = *mf->sharedMesh;
    int nv = mesh.vertexCount();
    if (nv == 0) return;
    Matrix4x4 m = transform()->localToWorldMatrix();
    // One buffer set per thread avoids allocating for every mesh. Old contents survive the resize,
    // so entries must be written before they are read.
    thread_local MeshScratch scratch;
    auto& world = scratch.world;
    auto& cam = scratch.cam;
    auto& surface = scratch.surface;
    auto& outside = scratch.outside;
    world.resize(nv);
    cam.resize(nv);
    surface.resize(nv);
    outside.resize(nv);
    const bool persp = f.perspective();
    const float nearZ = f.nearZ();
    for (int i = 0; i < nv; ++i) {
        world[i] = m.MultiplyPoint3x4(mesh.vertices[i]);
        cam[i] = f.ToCam(world[i]);
        outside[i] = f.Outside(cam[i]);
        // Vertices behind the near plane of a perspective camera are not projected, and their
        // surface entry may be left over from another mesh. The code below reads surface just for
        // triangles with no such corner.
        if (!persp || cam[i].z >= nearZ) surface[i] = f.CamToSurface(cam[i]);
    }
    // A negative determinant means the transform mirrors the mesh, which reverses the winding. A
    // scale of (-1, 1, 1), for example, gives -1 here. Without flipping the face normal, the wrong
    // side would be culled.
    bool mirrored = Vector3::Dot(Vector3::Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0})),
                                 m.MultiplyVector({0, 0, 1})) < 0;
    int subs = std::max(1, mesh.subMeshCount());
    float farZ = f.cam.farClipPlane;
    for (int s = 0; s < subs; ++s) {
        const std::vector<int>& tris = mesh.subMeshCount() == 0 ? mesh.triangles : mesh.GetTriangles(s);
        // With fewer materials than submeshes the last one serves the rest: submesh 2 of a
        // renderer with two materials uses material 1. A missing or null material draws white, lit
        // and alpha blended.
        const Material* mat = materials_.empty() ? nullptr
                            : materials_[std::min<size_t>(s, materials_.size() - 1)].get();
        Color albedo = mat ? mat->color() : Color::white();
        bool lit = mat ? mat->lit() : true;
        BlendMode blend = mat ? mat->blendMode() : BlendMode::Alpha;
        // The texture is looked up just when the painter wants pixels.
        const Texture* tex = mat && f.painter.wantsPixels() ? MaterialTexture(*mat, nullptr) : nullptr;
        Vector2 ts = mat ? mat->mainTextureScale : Vector2{1, 1}, to = mat ? mat->mainTextureOffset : Vector2{};
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            int a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
            float zmax = std::max({cam[a].z, cam[b].z, cam[c].z}), zmin = std::min({cam[a].z, cam[b].z, cam[c].z});
            if (zmax < nearZ && persp) continue;
            if (zmin > farZ) continue;
            // The bits mark the view sides a vertex lies beyond. A bit common to all three corners
            // means the triangle cannot be seen; corners beyond different sides may still span the
            // view, so those triangles are kept.
            if (outside[a] & outside[b] & outside[c]) continue;  // wholly beyond one side of the view
            Vector3 fn = Vector3::Cross(world[b] - world[a], world[c] - world[a]);
            if (mirrored) fn = -fn;
            Vector3 toCam = persp ? f.camPosition() - world[a] : -f.camForward();
            // Comparing with <= also drops triangles without area, whose face normal is zero.
            if (!twoSided && Vector3::Dot(fn, toCam) <= 0) continue;
            Vector3 n = fn.normalized();
            // A two-sided triangle seen from behind is lit on the side facing the camera.
            if (twoSided && Vector3::Dot(n, toCam) < 0) n = -n;
            // One light value per triangle, taken at its centre with the face normal, gives flat
            // shading. The mesh's stored normals play no part here.
            Color light = lit ? Shade(f, (world[a] + world[b] + world[c]) / 3, n) : Color::white();
            Vector2 uvs[3];
            Color cols[3];
            int ids[3] = {a, b, c};
            for (int k = 0; k < 3; ++k) {
                Vector2 u = ids[k] < (int)mesh.uv.size() ? mesh.uv[ids[k]] : Vector2{};
                uvs[k] = {u.x * ts.x + to.x, u.y * ts.y + to.y};
                Color vc = ids[k] < (int)mesh.colors.size() ? mesh.colors[ids[k]] : Color::white();
                Color c0 = albedo * vc;
                // Light scales the colour and leaves alpha alone. The clamp holds overbright
                // results at 1: a red of 0.8 under light of 1.5 gives 1.2, stored as 1.
                cols[k] = {Mathf::Clamp01(c0.r * light.r), Mathf::Clamp01(c0.g * light.g), Mathf::Clamp01(c0.b * light.b), c0.a};
            }
            float depth = (cam[a].z + cam[b].z + cam[c].z) / 3;
            if (!persp || zmin >= nearZ) {
                // wholly in front of the near plane: the corners projected once per vertex above
                FrameContext::Tri& t = f.tris.emplace_back();
                for (int k = 0; k < 3; ++k) t.v[k] = {surface[ids[k]], cols[k], uvs[k]};
                t.tex = tex;
                t.blend = blend;
                // Registers the triangle's position in f.tris, which DrawItem uses as its sub,
                // along with the mean camera depth of its corners.
                f.AddItem(this, (int)f.tris.size() - 1, depth);
                continue;
            }
            Vector3 pts[3] = {cam[a], cam[b], cam[c]};
            int first = (int)f.tris.size();
            // The triangle crosses the near plane, so camera-space corners are handed over instead
            // of projected ones. This can yield several triangles or none; the new ones start at
            // first, and all get the original triangle's depth.
            int added = f.AddCamPolygonTris(tex, blend, pts, uvs, cols, 3);
            for (int k = 0; k < added; ++k) f.AddItem(this, first + k, depth);
        }
    }
}

// Paints one triangle gathered by Collect. Alpha blending is restored afterwards so that the next
// drawing does not inherit this triangle's mode.
void MeshRenderer::DrawItem(FrameContext& f, int sub) {
    if (sub < 0 || sub >= (int)f.tris.size()) return;
    const FrameContext::Tri& t = f.tris[sub];
    static const int idx[3] = {0, 1, 2};
    f.painter.SetBlendMode(t.blend);
    f.painter.DrawGeometry(t.tex, std::span<const Vertex>(t.v, 3), idx);
    if (t.blend != BlendMode::Alpha) f.painter.SetBlendMode(BlendMode::Alpha);
}

// ---- lights ----
void Light::OnEnable() { Render().Add(this); }
// Looks the render system up step by step, so disabling a light when there is no current context
// or render system does nothing.
void Light::OnDisable() {
    if (auto* c = Context::current())
        if (auto* rs = c->FindSystem<RenderSystem>()) rs->Remove(this);
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, Transform* parent) {
    // Indexed by the enum value, so the order must match PrimitiveType. These names are used when
    // the caller passes an empty one.
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    GameObject* go = GameObject::Create(name.empty() ? names[(int)type] : name, parent);
    auto* mf = go->AddComponent<MeshFilter>();
    switch (type) {
        case PrimitiveType::Sphere: mf->sharedMesh = Mesh::Sphere(); break;
        case PrimitiveType::Capsule: mf->sharedMesh = Mesh::Capsule(); break;
        case PrimitiveType::Cylinder: mf->sharedMesh = Mesh::Cylinder(0.5f, 2); break;
        case PrimitiveType::Cube: mf->sharedMesh = Mesh::Box(); break;
        case PrimitiveType::Plane: mf->sharedMesh = Mesh::Plane(); break;
        case PrimitiveType::Quad: mf->sharedMesh = Mesh::Quad(); break;
    }
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->set_sharedMaterial(Material::Create("Standard"));
    return go;
}

}  // namespace engine
