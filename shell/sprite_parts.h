// Builders for the 2D games' templates: a sprite on an object at a sorting order, and a child object showing
// one.
#pragma once
#include <string>

#include "platform/render/renderers.h"

// Adds a sprite renderer drawing s at the sorting order, tinted.
engine::SpriteRenderer* AddSprite(engine::GameObject* go, const engine::SpritePtr& s, int order,
                                  engine::Color tint = engine::Color::white());

// Where MakeSpriteObject's position is counted from.
enum class SpritePlace { Local, World };

// A new object under parent showing s at the sorting order, tinted, placed at pos.
engine::GameObject* MakeSpriteObject(const std::string& name, engine::Transform* parent, engine::Vector3 pos,
                                     const engine::SpritePtr& s, int order,
                                     engine::Color tint = engine::Color::white(),
                                     SpritePlace at = SpritePlace::Local);
