// Remote configuration holder: the singleton and the remote values with their defaults.
#pragma once
#include <cstdint>

#include "platform/core/engine.h"

class FirebaseManager : public engine::Behaviour {
public:
    static engine::Ref<FirebaseManager> Instance;
    static int64_t AdTimer;   // "adtimer", seconds
    static int64_t AdTimer2;  // "adtimer2", seconds
    static bool NextBtnLevel;  // "nextbtn"

    static constexpr int64_t kDefaultAdTimer = 30;
    static constexpr int64_t kDefaultAdTimer2 = 50;

    void Awake() override;
    void OnFireBase();
};
