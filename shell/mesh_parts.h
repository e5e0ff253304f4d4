// Builders for the 3D games' templates: a coloured mesh part on a child object, an open tapered tube and one
// mesh painted from several coloured parts.
#pragma once
#include <string>
#include <vector>

#include "platform/render/mesh.h"

// A child object showing mesh in a lit colour, placed by local position, Euler angles and scale.
engine::MeshRenderer* MeshPart(const std::string& name, engine::Transform* parent, engine::MeshPtr mesh,
                               engine::Vector3 pos, engine::Color color, engine::Vector3 euler = {},
                               engine::Vector3 scale = {1, 1, 1});
// A tube open at both ends from a ring of radius top at y 0 down to one of radius bottom at -height: a net, a cup.
engine::MeshPtr OpenTube(float top, float bottom, float height, int segments);

// One piece of a painted mesh: a shape placed by position, Euler angles and scale, in one colour.
struct PaintedPart {
    engine::MeshPtr mesh;
    engine::Vector3 pos{};
    engine::Color color = engine::Color::white();
    engine::Vector3 euler{};
    engine::Vector3 scale{1, 1, 1};
};
// The parts joined into one mesh with vertex colours: a model drawn by one renderer instead of one per part,
// which a template with many copies of the same model builds once and shares.
engine::MeshPtr PaintedMesh(const std::vector<PaintedPart>& parts);
