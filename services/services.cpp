// The services layer's templates; the kept service objects are built by the boot scene, not here.
#include "services/services.h"

namespace services {
MG_STARTUP void register_templates(engine::Registry&) {}
}  // namespace services
