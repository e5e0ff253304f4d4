// Builders for the 3D games' templates: a coloured mesh part on a child object and an open tapered tube.
#pragma once
#include <string>

#include "platform/render/mesh.h"

// A child object showing mesh in a lit colour, placed by local position, Euler angles and scale.
engine::MeshRenderer* MeshPart(const std::string& name, engine::Transform* parent, engine::MeshPtr mesh,
                               engine::Vector3 pos, engine::Color color, engine::Vector3 euler = {},
                               engine::Vector3 scale = {1, 1, 1});
// A tube open at both ends from a ring of radius top at y 0 down to one of radius bottom at -height: a net, a cup.
engine::MeshPtr OpenTube(float top, float bottom, float height, int segments);
