// Widget builders the SDK panels share.
#include "platform/sdk/panels/panel_parts.h"

#include "platform/sdk/panels/screen_panels.h"

using namespace engine;

namespace sdk::panels::parts {

// The anchors sit on the parent's corners, so sizeDelta is the difference from the parent's size:
// zero matches it and negative values shrink it.
RectTransform::Layout Full() { return {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}; }

GameObject* MakeRoot(const std::string& name) {
    // Keeping the canvas object across scene loads also keeps the widgets parented under it.
    Canvas* c = CreateCanvas({.name = name, .sortingOrder = kPanelSortingOrder});
    DontDestroyOnLoad(c->gameObject());
    return c->gameObject();
}

Image* MakeImage(const std::string& name, Transform* parent, const RectTransform::Layout& at, Color color,
                 bool rounded) {
    auto* img = CreateWidget(name, parent, at)->AddComponent<Image>();
    if (rounded) {
        img->set_sprite(Sprites::Get("panel"));
        img->set_type(Image::Type::Sliced);  // keeps the corners round at any size
        img->set_pixelsPerUnitMultiplier(0.5f);
    }
    img->set_color(color);
    return img;
}

Text* MakeText(const std::string& name, Transform* parent, const RectTransform::Layout& at, const std::string& text,
               float fontSize, Color color, bool bold) {
    auto* t = CreateWidget(name, parent, at)->AddComponent<Text>();
    t->set_text(text);
    t->set_fontSize(fontSize);
    t->set_color(color);
    t->set_bold(bold);
    t->set_alignment(TextAnchor::MiddleCenter);
    t->set_raycastTarget(false);  // taps go to the buttons and the backdrop
    return t;
}

Button* MakeButton(const std::string& name, Transform* parent, const RectTransform::Layout& at,
                   const std::string& label, Color color, std::function<void()> onClick) {
    // The rounded face carries the Button and is its target graphic, so the area drawn is the area
    // that takes taps. The label made below ignores raycasts and does not get in the way.
    Image* face = MakeImage(name, parent, at, color, true);
    auto* b = face->gameObject()->AddComponent<Button>();
    b->set_targetGraphic(face);
    b->onClick.AddListener(std::move(onClick));
    RectTransform::Layout inner = Full();
    // Leaves the label 20 narrower and 10 lower than the face: on a 720 by 130 button it gets 700
    // by 120.
    inner.sizeDelta = {-20, -10};
    MakeText("Label", face->transform(), inner, label, 56, Color::white(), true);
    return b;
}

}  // namespace sdk::panels::parts
