// Widget builders for the services' pop-up panels.
#include "services/panel_kit.h"

using namespace engine;

namespace services::kit {

namespace {
// Builds the widgets of the services' pop-ups in layers: each image or text starts as a rectangle
// made from a Box, and buttons and pop-ups are put together from those. The returned pointers give
// access to components whose objects hang under the given parent.
RectTransform* MakeRect(const std::string& name, Transform* parent, const Box& b) {
    GameObject* go = CreateWidget(name, parent,
                                  {.anchorMin = b.anchorMin, .anchorMax = b.anchorMax, .sizeDelta = b.size,
                                   .anchoredPosition = b.pos});
    return static_cast<RectTransform*>(go->transform());
}
// The callers here pass white and leave the tint to the Image colour.
SpritePtr Rounded(Color c) {
    SpriteDef d;
    d.name = "services_card";
    d.shape = SpriteShape::RoundedRect;
    d.color = c;
    d.size = {2, 1};
    d.radius = 0.25f;
    return Sprites::Make(d);
}
}  // namespace

Image* MakeImage(const std::string& name, Transform* parent, const Box& box, const SpritePtr& sprite, Color color) {
    auto* img = MakeRect(name, parent, box)->gameObject()->AddComponent<Image>();
    // Without a sprite the image stays a plain rectangle, as the pop-up backdrop does.
    if (sprite) img->set_sprite(sprite);
    img->set_color(color);
    return img;
}

Text* MakeText(const std::string& name, Transform* parent, const Box& box, const std::string& text, float fontSize,
               Color color) {
    auto* t = MakeRect(name, parent, box)->gameObject()->AddComponent<Text>();
    t->set_text(text);
    t->set_fontSize(fontSize);
    t->set_color(color);
    t->set_alignment(TextAnchor::MiddleCenter);
    // Taps go through the text, so a label does not take them from its button.
    t->set_raycastTarget(false);
    return t;
}

Button* MakeButton(const std::string& name, Transform* parent, const Box& box, const std::string& label, Color color,
                   std::function<void()> onClick) {
    Image* face = MakeImage(name, parent, box, Rounded(Color::white()), color);
    auto* b = face->gameObject()->AddComponent<Button>();
    b->set_targetGraphic(face);
    // An empty function is not registered, since calling one would throw.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    if (!label.empty()) {
        Box inner = Full();
        // With anchors stretched over the parent, size is a difference from it: a 420 by 120
        // button gets a 400 by 110 label area.
        inner.size = {-20, -10};
        MakeText("Label", face->transform(), inner, label, 48, Color::white())->set_bold(true);
    }
    return b;
}

Image* MakePopup(const std::string& name, Transform* parent, Vector2 cardSize, GameObject** root) {
    Image* dim = MakeImage(name, parent, Full(), nullptr, Color(0, 0, 0, 0.6f));  // blocks taps behind it
    // The backdrop is the root: switching it off hides the card as well.
    if (root) *root = dim->gameObject();
    return MakeImage("Card", dim->transform(), {.size = cardSize}, Rounded(Color::white()), Color::white());
}

}  // namespace services::kit
