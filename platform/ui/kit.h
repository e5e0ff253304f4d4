// Builders for screen widgets: canvases, panels, texts, images, buttons and pop-up cards.
#pragma once
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"

namespace engine::kit {

// Anchor presets in 0..1 of the parent rect.
struct Anchor {
    engine::Vector2 min{0.5f, 0.5f}, max{0.5f, 0.5f};
    static Anchor Center() { return {}; }
    static Anchor Stretch() { return {{0, 0}, {1, 1}}; }
    static Anchor Top() { return {{0.5f, 1}, {0.5f, 1}}; }
    static Anchor Bottom() { return {{0.5f, 0}, {0.5f, 0}}; }
    static Anchor TopLeft() { return {{0, 1}, {0, 1}}; }
    static Anchor TopRight() { return {{1, 1}, {1, 1}}; }
    static Anchor BottomLeft() { return {{0, 0}, {0, 0}}; }
    static Anchor BottomRight() { return {{1, 0}, {1, 0}}; }
};

struct Box {
    engine::Vector2 pos{};   // anchored position
    engine::Vector2 size{200, 100};
    Anchor anchor = Anchor::Center();
    engine::Vector2 pivot{0.5f, 0.5f};
};
// The whole parent rect.
inline Box Full() { return Box{{0, 0}, {0, 0}, Anchor::Stretch()}; }

// A screen-space canvas with the 1080x1920 reference resolution.
engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, engine::Transform* parent = nullptr);
engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent, const Box& box);
engine::Image* MakeImage(const std::string& name, engine::Transform* parent, const Box& box,
                         const std::string& sprite = "", engine::Color color = engine::Color::white());
engine::Image* MakeImage(const std::string& name, engine::Transform* parent, const Box& box,
                         const engine::SpritePtr& sprite, engine::Color color);
// blocksTaps false: a backdrop the pointer goes through.
engine::Image* MakePanel(const std::string& name, engine::Transform* parent, engine::Color dim = {0, 0, 0, 0.6f},
                         bool blocksTaps = true);
engine::Text* MakeText(const std::string& name, engine::Transform* parent, const Box& box, const std::string& text,
                       float fontSize = 56, engine::Color color = engine::Color::white(), bool bold = true);
// A button with a rounded card, a label (or emoji) and a click handler.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, const Box& box, const std::string& label,
                           std::function<void()> onClick, engine::Color color = engine::Color::Hex(0x3BA55C),
                           float fontSize = 60);
// The same with the colour before the handler and a smaller label, as the pop-up cards use it.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, const Box& box, const std::string& label,
                           engine::Color color, std::function<void()> onClick, float fontSize = 48);
// A button whose face is a catalogue sprite (an emoji or a picture tile).
engine::Button* MakeSpriteButton(const std::string& name, engine::Transform* parent, const Box& box,
                                 const std::string& sprite, std::function<void()> onClick);
// A centred card for result panels.
engine::Image* MakeCard(const std::string& name, engine::Transform* parent, const Box& box,
                        engine::Color color = engine::Color::Hex(0xFFF6E0));

// A dimmed full-screen backdrop that blocks taps behind it and a centred card on it; returns the card.
engine::Image* MakePopup(const std::string& name, engine::Transform* parent, engine::Vector2 cardSize,
                         engine::GameObject** root, engine::Color card = engine::Color::white());

// Centre of the active, interactable button named name, in screen points (scripts and tests tap it).
bool FindButtonCentre(const std::string& name, engine::Vector2& out);
// The same, for a button that a tap at its centre would reach: false with a plain message when no such
// button is active, or when whatever covers it (a pop-up, another widget) would take the tap instead.
bool FindButtonToTap(const std::string& name, engine::Vector2& out, std::string& error);
// The on-screen box of that button, lower-left and upper-right corners in screen points (tests check that a
// control is finger-sized and clear of its neighbours).
bool FindButtonScreenBox(const std::string& name, engine::Vector2& lo, engine::Vector2& hi);
// A widget's rectangle in screen points, through the camera its canvas is drawn with.
engine::Rect ScreenRectOf(const engine::RectTransform* rt);

}  // namespace engine::kit
