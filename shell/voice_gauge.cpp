// The voice games' level gauge.
#include "shell/voice_gauge.h"

using namespace engine;

// Builds a slider from a track image, an inset area and a fill bar, and sets it up as a pure
// display. Raycasts are off on both images and the slider isn't interactable, so touches don't
// move the value.
Slider* MakeLevelGauge(const std::string& name, Transform* parent, const kit::Box& box, Color fill, float max,
                       bool vertical) {
    Image* track = kit::MakeImage(name, parent, box, "panel", Color::white().WithAlpha(0.85f));
    track->set_raycastTarget(false);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    // A stretched box with size -16 is 16 units smaller than the track each way, which leaves a
    // rim visible around the fill.
    RectTransform* area = kit::MakeRect("FillArea", track->transform(), kit::Box{.size = {-16, -16}, .anchor = kit::Anchor::Stretch()});
    Image* bar = kit::MakeImage("Fill", area, kit::Box{.size = {0, 0}, .anchor = kit::Anchor::Stretch()}, "panel", fill);
    bar->set_raycastTarget(false);
    if (vertical) slider->set_direction(Slider::Direction::BottomToTop);
    slider->set_fillRect(static_cast<RectTransform*>(bar->transform()));
    slider->set_interactable(false);
    slider->set_minValue(0);
    slider->set_maxValue(max);
    slider->SetValueWithoutNotify(0);
    return slider;
}
