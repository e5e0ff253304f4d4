// The services' configuration in force.
#include "services/services_settings.h"

ServicesSettings& ServicesSettings::current() {
    static ServicesSettings s;
    return s;
}
