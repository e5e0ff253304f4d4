// Widget builders shared by the services, the shell and the games' templates.
#include "platform/ui/kit.h"

#include <algorithm>

namespace engine::kit {

// Builds widgets in layers and finds buttons on screen by name. The image, text and button
// builders start from MakeRect, which creates the object and applies a Box, then add and set up
// their own components; buttons and cards build on MakeImage, and a pop-up is a card parented to a
// panel. The lookup half gathers matching buttons in NamedBoxes, with geometry from ScreenRectOf,
// and the FindButton functions differ in what they report and whether they test for cover. Nothing
// is cached: each lookup scans the live buttons again.
Canvas* MakeCanvas(const std::string& name, int sortingOrder, Transform* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* c = go->AddComponent<Canvas>();
    c->set_renderMode(RenderMode::ScreenSpaceOverlay);
    c->set_sortingOrder(sortingOrder);
    go->AddComponent<CanvasScaler>();
    return c;
}

RectTransform* MakeRect(const std::string& name, Transform* parent, const Box& b) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    // The cast holds because CreateWith was asked for a RectTransform as the object's transform.
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->set_anchorMin(b.anchor.min);
    rt->set_anchorMax(b.anchor.max);
    rt->set_pivot(b.pivot);
    rt->set_sizeDelta(b.size);
    rt->set_anchoredPosition(b.pos);
    return rt;
}

Image* MakeImage(const std::string& name, Transform* parent, const Box& box, const std::string& sprite, Color color) {
    RectTransform* rt = MakeRect(name, parent, box);
    auto* img = rt->gameObject()->AddComponent<Image>();
    // An empty name leaves the image without a sprite, which is how MakePanel gets a plain
    // coloured rectangle.
    if (!sprite.empty()) img->set_sprite(Sprites::Get(sprite));
    img->set_color(color);
    // Slicing keeps the panel's corners undistorted when the box is stretched. It hangs on this
    // exact sprite name; other sprites keep the default image type.
    if (sprite == "panel") img->set_type(Image::Type::Sliced);
    return img;
}

// Takes a sprite already in hand; null is allowed and leaves a plain coloured image. Unlike the
// overload that takes a name, it does not switch the type to Sliced.
Image* MakeImage(const std::string& name, Transform* parent, const Box& box, const SpritePtr& sprite, Color color) {
    RectTransform* rt = MakeRect(name, parent, box);
    auto* img = rt->gameObject()->AddComponent<Image>();
    if (sprite) img->set_sprite(sprite);
    img->set_color(color);
    return img;
}

Image* MakePanel(const std::string& name, Transform* parent, Color dim, bool blocksTaps) {
    Box full;
    // With stretched anchors the size is a difference from the parent's size, so zero makes the
    // panel cover its parent exactly.
    full.anchor = Anchor::Stretch();
    full.size = {0, 0};
    Image* img = MakeImage(name, parent, full, "", dim);
    img->set_raycastTarget(blocksTaps);
    return img;
}

Text* MakeText(const std::string& name, Transform* parent, const Box& box, const std::string& s, float fontSize,
               Color color, bool bold) {
    RectTransform* rt = MakeRect(name, parent, box);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->set_text(s);
    t->set_fontSize(fontSize);
    t->set_color(color);
    t->set_bold(bold);
    t->set_alignment(TextAnchor::MiddleCenter);
    // Text is drawn over the widget it labels, so it must not catch the pointer; the tap goes to
    // the graphic beneath.
    t->set_raycastTarget(false);
    return t;
}

Button* MakeButton(const std::string& name, Transform* parent, const Box& box, const std::string& label,
                   std::function<void()> onClick, Color color, float fontSize) {
    Image* face = MakeImage(name, parent, box, "panel", color);
    auto* b = face->gameObject()->AddComponent<Button>();
    b->set_targetGraphic(face);
    // An empty handler is not registered, since calling an empty std::function throws.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    if (!label.empty()) {
        Box inner;
        inner.anchor = Anchor::Stretch();
        // Under stretched anchors this is a margin: a 300x100 button gets a 280x90 label area, 10
        // units in at left and right and 5 at top and bottom.
        inner.size = {-20, -10};
        MakeText("Label", face->transform(), inner, label, fontSize, Color::white(), true);
    }
    return b;
}

Button* MakeButton(const std::string& name, Transform* parent, const Box& box, const std::string& label, Color color,
                   std::function<void()> onClick, float fontSize) {
    return MakeButton(name, parent, box, label, std::move(onClick), color, fontSize);
}

Button* MakeSpriteButton(const std::string& name, Transform* parent, const Box& box, const std::string& sprite,
                         std::function<void()> onClick) {
    Image* face = MakeImage(name, parent, box, sprite, Color::white());
    face->set_preserveAspect(true);
    auto* b = face->gameObject()->AddComponent<Button>();
    b->set_targetGraphic(face);
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Image* MakeCard(const std::string& name, Transform* parent, const Box& box, Color color) {
    return MakeImage(name, parent, box, "panel", color);
}

Image* MakePopup(const std::string& name, Transform* parent, Vector2 cardSize, GameObject** root, Color card) {
    Image* dim = MakePanel(name, parent, Color(0, 0, 0, 0.6f));
    // The caller gets the backdrop here and the card as the return value. Keep the backdrop to act
    // on the whole pop-up, because the card is its child; root may be null if that isn't needed.
    if (root) *root = dim->gameObject();
    return MakeCard("Card", dim->transform(), Box{{0, 0}, cardSize}, card);
}

namespace {
struct Named {
    Button* button;
    Vector2 centre, lo, hi;  // screen points
};
// Active, interactable buttons of that name with their centres and boxes in screen points.
std::vector<Named> NamedBoxes(const std::string& name) {
    std::vector<Named> out;
    for (Button* b : FindObjectsOfType<Button>()) {
        // Names need not be unique, so several buttons can pass this filter.
        if (b->gameObject()->name() != name || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        auto* rt = dynamic_cast<RectTransform*>(b->transform());
        if (!rt) continue;
        const Rect r = ScreenRectOf(rt);
        out.push_back({b, r.center(), {r.x, r.y}, {r.xMax(), r.yMax()}});
    }
    return out;
}
std::vector<std::pair<Button*, Vector2>> NamedButtons(const std::string& name) {
    std::vector<std::pair<Button*, Vector2>> out;
    for (const Named& n : NamedBoxes(name)) out.emplace_back(n.button, n.centre);
    return out;
}
// Walks up from the hit object, so a hit on a child of the button counts as the button. A null hit
// gives false.
bool WithinObject(const GameObject* hit, const GameObject* root) {
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}
// "Backdrop of SdkTestAd": the hit object and the top of its tree, so the message says which panel.
std::string Describe(const GameObject* hit) {
    // The hit must not be null; FindButtonToTap calls this only when the raycast returned
    // something.
    const Transform* top = hit->transform();
    while (top->parent()) top = top->parent();
    if (top == hit->transform()) return hit->name();
    return hit->name() + " of " + top->gameObject()->name();
}
}  // namespace

bool FindButtonCentre(const std::string& name, Vector2& out) {
    auto found = NamedButtons(name);
    if (found.empty()) return false;
    // With duplicate names the first match wins, covered or not. When there is no match, out keeps
    // its old value.
    out = found.front().second;
    return true;
}

Rect ScreenRectOf(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    const Canvas* canvas = rt->GetComponentInParent<Canvas>();
    // Overlay canvases are laid out directly in screen space, so they are projected with a null
    // camera; other modes need the canvas's own camera.
    const Camera* cam =
        canvas && canvas->renderMode() != RenderMode::ScreenSpaceOverlay ? canvas->worldCamera() : nullptr;
    const Vector2 a = RectTransformUtility::WorldToScreenPoint(cam, c[0]);
    const Vector2 z = RectTransformUtility::WorldToScreenPoint(cam, c[2]);
    // Corners 0 and 2 are diagonal opposites. Taking the minimum and the absolute difference keeps
    // width and height non-negative even if the widget is mirrored.
    return {std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)};
}

bool FindButtonScreenBox(const std::string& name, Vector2& lo, Vector2& hi) {
    auto found = NamedBoxes(name);
    if (found.empty()) return false;
    lo = found.front().lo;
    hi = found.front().hi;
    return true;
}

bool FindButtonToTap(const std::string& name, Vector2& out, std::string& error) {
    auto found = NamedButtons(name);
    if (found.empty()) {
        error = "no active, interactable button named " + name;
        return false;
    }
    std::string cover;
    // Tries the same-named buttons in turn and takes the first whose centre is reachable, so a
    // covered duplicate does not hide a usable one.
    for (auto& [b, p] : found) {
        auto hits = EventSystem::current()->RaycastAll(p);
        if (!hits.empty() && WithinObject(hits.front().gameObject, b->gameObject())) {
            out = p;
            return true;
        }
        // Only the first failure is kept, so with several covered buttons the message describes
        // the first one tried.
        if (cover.empty()) cover = hits.empty() ? "nothing (the button takes no taps)" : Describe(hits.front().gameObject);
    }
    error = "button " + name + " is covered: a tap there would reach " + cover;
    return false;
}

}  // namespace engine::kit
