// The explicit list of trick-level templates.
#include "levels/register.h"

#include "levels/templates.h"

namespace levels {

void register_templates(engine::Registry& r) {
    RegisterSeedLevels(r);
    RegisterLevel10(r);
    RegisterOutlineLevels(r);
    RegisterLevel23(r);
    RegisterLevel59(r);
    RegisterLevel34(r);
    RegisterLevel42(r);
    RegisterLevel1(r);
    RegisterLevel16(r);
}

}  // namespace levels
