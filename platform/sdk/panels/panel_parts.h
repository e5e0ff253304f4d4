// Widget builders the SDK panels share: the kept top canvas, images, texts and buttons.
#pragma once
#include <functional>
#include <string>

#include "platform/ui/ui.h"

namespace sdk::panels::parts {

// A screen canvas above every other one, kept across scene loads.
engine::GameObject* MakeRoot(const std::string& name);
engine::Image* MakeImage(const std::string& name, engine::Transform* parent, const engine::RectTransform::Layout& at,
                         engine::Color color, bool rounded = false);
engine::Text* MakeText(const std::string& name, engine::Transform* parent, const engine::RectTransform::Layout& at,
                       const std::string& text, float fontSize, engine::Color color, bool bold = false);
// A rounded button with a centred white label; onClick runs on release.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, const engine::RectTransform::Layout& at,
                           const std::string& label, engine::Color color, std::function<void()> onClick);
// Stretched over the whole parent.
engine::RectTransform::Layout Full();

}  // namespace sdk::panels::parts
