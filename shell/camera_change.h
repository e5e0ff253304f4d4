// The camera-background toggle the games carry, with its permission check and busy lock.
#pragma once
#include <vector>

#include "platform/core/engine.h"

struct CameraToggle {
    bool isEnable = false;                       // busy until the check routine ends
    engine::Ref<engine::GameObject> picture;      // the object with the live camera picture
    std::vector<engine::Ref<engine::GameObject>> backdrops;  // shown while the picture is hidden
    std::vector<engine::Ref<engine::GameObject>> followers;  // follow the backdrops
    bool logCountFirst = false;                  // the copy that logs "CameraPermission" and the count first

    // CameraChange: flip the picture and the backdrops when allowed, else open the permission panel.
    void Toggle(engine::Behaviour* owner);
    static bool IsPermissionGranted();
    // True when the picture is showing.
    bool showing() const { return picture && picture->activeSelf(); }

private:
    engine::Routine _Check();
};
