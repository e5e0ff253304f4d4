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

// A camera behind the game's (depth -1, drawing no objects) that clears to `sky`, with a hidden full-screen
// live camera picture on its own canvas; returns the picture. The game's camera clears only depth over it.
engine::GameObject* MakeCameraPictureBehind(engine::Transform* parent, engine::Color sky);
