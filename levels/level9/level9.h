// Level 9: an alarm clock rings beside a crying boy; one tap on the clock silences it and he falls asleep.
#pragma once
#include <memory>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider2D;
}  // namespace engine

namespace levels {

class Level9Manager : public TrickLevel {
public:
    Level9Manager() : TrickLevel("Level9Manager") {}
    engine::Ref<engine::Collider2D> clockCol;
    engine::Ref<engine::GameObject> alarmOff, alarmOn, boyCrying, boySleeping;
    bool isUpdating = true;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Collider2D> col;
    engine::Vector2 mousePos{};
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> cry, alarm, sleeping;

    void LevelFail();

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFail(); }

public:
    // The loops' volume is set every frame, also after the end, so it runs outside the frame's guard.
    void Update() override;

private:
    void ClockTapped();
};

}  // namespace levels
