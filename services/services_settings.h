// The services' configuration: store and policy addresses, ad unit identifiers and SDK keys (empty placeholders).
#pragma once
#include <string>

struct ServicesSettings {
    std::string storePageUrl;      // the app's store page (rate-us)
    std::string privacyPolicyUrl;  // the age panel's policy link

    // The settings in force; the app fills them at boot, tests per case.
    static ServicesSettings& current();
};
