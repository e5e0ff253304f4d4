// A level gauge the voice games show: a rounded track with a coloured fill, read-only.
#pragma once
#include "platform/ui/kit.h"

// A slider that shows a value from 0 to max and takes no touches; vertical ones fill from the bottom.
engine::Slider* MakeLevelGauge(const std::string& name, engine::Transform* parent, const engine::kit::Box& box,
                               engine::Color fill, float max, bool vertical = false);
