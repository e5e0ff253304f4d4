// Builders for the 3D games' templates.
#include "shell/mesh_parts.h"

#include <cmath>

using namespace engine;

// Builds meshes and the objects that show them. MeshPart puts one mesh on a new child object with
// a Standard material made for that call, OpenTube computes the side wall of a tapered tube, and
// PaintedMesh bakes placed parts into a single mesh that carries its colours per vertex.
MeshRenderer* MeshPart(const std::string& name, Transform* parent, MeshPtr mesh, Vector3 pos, Color color,
                       Vector3 euler, Vector3 scale) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    go->transform()->set_localEulerAngles(euler);
    go->transform()->set_localScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* mr = go->AddComponent<MeshRenderer>();
    auto mat = Material::Create("Standard");
    mat->set_color(color);
    mr->set_sharedMaterial(mat);
    return mr;
}

MeshPtr OpenTube(float top, float bottom, float height, int segments) {
    auto m = Mesh::Create();
    m->name = "Tube";
    // Runs to segments inclusive, so the first ring position is repeated at the end: 8 segments
    // give 18 vertices, and the last quad needs no wrap-around index.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * Mathf::PI * i / segments;
        m->vertices.push_back({std::cos(a) * top, 0, std::sin(a) * top});
        m->vertices.push_back({std::cos(a) * bottom, -height, std::sin(a) * bottom});
    }
    for (int i = 0; i < segments; ++i) {
        int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
    }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

MeshPtr PaintedMesh(const std::vector<PaintedPart>& parts) {
    std::vector<Mesh::Part> pieces;
    pieces.reserve(parts.size());
    for (const PaintedPart& p : parts)
        pieces.push_back({p.mesh, Matrix4x4::TRS(p.pos, Quaternion::Euler(p.euler), p.scale)});
    MeshPtr m = Mesh::Combine(pieces);
    m->colors.clear();
    // Colours must line up with the combined vertices, so they follow the parts in the same order:
    // a 4-vertex red part and a 3-vertex blue one give 4 reds, then 3 blues. A null mesh adds
    // none.
    for (const PaintedPart& p : parts)
        m->colors.insert(m->colors.end(), p.mesh ? p.mesh->vertices.size() : 0, p.color);
    return m;
}
