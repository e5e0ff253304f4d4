// Small widget builders for the services' own pop-up panels (the shell's kit is out of reach from here).
#pragma once
#include <functional>
#include <string>

#include "platform/ui/ui.h"

namespace services::kit {

struct Box {
    engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    engine::Vector2 size{100, 100};
    engine::Vector2 pos{};
};
inline Box Full() { return {{0, 0}, {1, 1}, {0, 0}, {}}; }

engine::Image* MakeImage(const std::string& name, engine::Transform* parent, const Box& box,
                         const engine::SpritePtr& sprite, engine::Color color);
engine::Text* MakeText(const std::string& name, engine::Transform* parent, const Box& box, const std::string& text,
                       float fontSize, engine::Color color);
// A button with a rounded face and a white label; onClick runs on release.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, const Box& box,
                           const std::string& label, engine::Color color, std::function<void()> onClick);
// The dimmed full-screen backdrop and the centred card every services pop-up sits on; returns the card.
engine::Image* MakePopup(const std::string& name, engine::Transform* parent, engine::Vector2 cardSize,
                         engine::GameObject** root);

}  // namespace services::kit
