// Level progression wrappers for the progression analytics service.
#pragma once
#include <string>

class Statics {
public:
    Statics() = delete;
    static void GA_LevelStartEvent(int Level);
    static void GA_LevelCompleteEvent(int Level);
    static void GA_LevelFailedEvent(int Level);
};
