// Meshes (built-in shapes and combined composites), mesh filters and renderers, lights.
#pragma once
#include <memory>
#include <vector>

#include "platform/render/renderers.h"

namespace engine {

class Mesh {
public:
    std::string name{};
    std::vector<Vector3> vertices{};
    std::vector<Vector3> normals{};
    std::vector<Vector2> uv{};     // v up
    std::vector<Color> colors{};   // per vertex; white when empty
    std::vector<int> triangles{};  // all submeshes together
    Bounds bounds;

    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }
    void Clear();
    int vertexCount() const { return (int)vertices.size(); }
    int subMeshCount() const { return (int)subMeshes_.size(); }
    void set_subMeshCount(int n);
    void SetTriangles(const std::vector<int>& tris, int submesh);
    const std::vector<int>& GetTriangles(int submesh) const;  // bad index: logged, empty
    void SetVertices(const std::vector<Vector3>& v) { vertices = v; }
    void SetUVs(int channel, const std::vector<Vector2>& u) { if (channel == 0) uv = u; }
    void SetColors(const std::vector<Color>& c) { colors = c; }
    void RecalculateNormals();
    void RecalculateBounds();

    // Built-in shapes, centred on the origin (the plane lies in x/z, 10 x 10 like the editor's;
    // the quad faces -z, 1 x 1).
    static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24);
    static std::shared_ptr<Mesh> Plane(float size = 10, int divisions = 1);
    static std::shared_ptr<Mesh> Quad(Vector2 size = {1, 1});
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 24);
    static std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tube = 0.15f, int segments = 24, int sides = 12);
    // Joins meshes, each moved by its matrix, into one (one submesh per part when keepParts).
    struct Part {
        std::shared_ptr<Mesh> mesh{};
        Matrix4x4 transform;
    };
    static std::shared_ptr<Mesh> Combine(const std::vector<Part>& parts, bool keepParts = false);

private:
    std::vector<std::vector<int>> subMeshes_{};
    void SyncTriangles();
};
using MeshPtr = std::shared_ptr<Mesh>;

class MeshFilter : public Component {
public:
    MeshPtr sharedMesh;
    MeshPtr mesh();  // this filter's own copy, made on first access
    void set_mesh(MeshPtr m) { sharedMesh = std::move(m); owned_ = true; }

private:
    bool owned_ = false;
};

// Draws the object's MeshFilter: triangles projected on the CPU, culled, lit and sorted back
// to front with everything else of their sorting layer and order.
class MeshRenderer : public Renderer {
public:
    bool receiveShadows = true;
    bool castShadows = true;
    bool twoSided = false;  // skip back-face culling
    Bounds bounds() const override;
    void Collect(FrameContext& f) override;
    void DrawItem(FrameContext& f, int sub) override;
};

enum class LightType { Directional, Point, Spot };

class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    void OnEnable() override;
    void OnDisable() override;
};

struct RenderSettings {
    static Color ambientLight;  // added to every lit triangle
    static bool fog;
    static Color fogColor;
    static float fogDensity;
    static std::shared_ptr<Material> skybox;
};

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };
// An object with a mesh filter and a mesh renderer of that shape (the standard lit material).
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "", Transform* parent = nullptr);

}  // namespace engine
