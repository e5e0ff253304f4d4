// Registers the trace-the-outline game's template.
#pragma once
#include <vector>

#include "platform/core/context.h"

namespace trace_outline {
void register_templates(engine::Registry& r);

// What the template authors for each layout: the outline, the pen's run and the line it takes.
struct LayoutSpec {
    const char* name;
    float duration;   // seconds the pen takes round the outline
    float maxHeight;  // the reference height of the percentage
    std::vector<engine::Vector3> outline;  // closed, in the layout's space
};
const std::vector<LayoutSpec>& Layouts();
// The line's growth speed and starting height (its vertical scale).
extern const float kGrowSpeed, kStartHeight;
}  // namespace trace_outline
