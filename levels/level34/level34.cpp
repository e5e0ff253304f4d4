// Level 34's spin, drop and upright check.
#include "levels/level34/level34.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

void Level34Bottle::OnLevelStart() {
    rb = GetComponent<Rigidbody2D>();
    if (!rb) Debug::LogError("Level34Bottle: no 2D body on the bottle");
}

// The spin step comes before the tap is read, so the frame of the tap still turns the bottle once
// more, 4 degrees at 60 frames a second. Clearing isRotating makes the early return swallow later
// taps, so only one check is scheduled.
void Level34Bottle::OnLevelUpdate() {
    if (!isRotating) return;
    Vector3 e = transform()->localEulerAngles();
    transform()->set_localEulerAngles({e.x, e.y, e.z + angle * Time::deltaTime()});
    if (!SingleTapBegan()) return;
    isRotating = false;
    if (rb) rb->set_bodyType(RigidbodyType2D::Dynamic);
    Ref<Level34Bottle> self = this;
    Invoke("CheckAndDrop", 3.5f, [self] {
        if (self) self->CheckAndDrop();
    });
}

void Level34Bottle::OnCollisionEnter2D(Collision2D&) { PlayClip(source1.get(), collide, false, false); }

void Level34Bottle::CheckAndDrop() {
    // fmod keeps the sign, so -10 becomes 350 and passes as at least 340, while 30 is neither
    // within 20 nor past 340 and fails.
    float z = std::fmod(transform()->eulerAngles().z, 360.f);
    if (z < 0) z += 360;
    if (z <= range || z >= 360 - range) {
        Vector3 e = transform()->eulerAngles();
        transform()->set_eulerAngles({e.x, e.y, 0});
        isCorrect = true;
        Complete();
    } else {
        isCorrect = false;
        Failed();
    }
}

void Level34Bottle::Complete() {
    Debug::Log("Completed");
    Win();
}

void Level34Bottle::Failed() {
    Debug::Log("Failed");
    // The countdown can end before any tap, so the spin has to stop here too.
    isRotating = false;
    // It freezes where it is.
    if (rb) rb->set_bodyType(RigidbodyType2D::Static);
    Lose();
}

}  // namespace levels
