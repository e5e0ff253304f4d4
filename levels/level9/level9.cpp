// Level 9's ringing clock: the loops, the press on the clock and the boy's sleep.
#include "levels/level9/level9.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

void Level9Manager::OnLevelStart() {
    cam = Camera::main();
    PlayClip(source1.get(), alarm, true, true);
    PlayClip(source2.get(), cry, true, true);
}

void Level9Manager::Update() {
    const float v = EndGuard() ? 0.f : 1.f;
    for (AudioSource* s : {source1.get(), source2.get()})
        if (s) s->set_volume(v);
    TrickLevel::Update();
}

void Level9Manager::OnLevelUpdate() {
    if (!isUpdating) return;
    Vector3 p = PointerWorld();
    mousePos = {p.x, p.y};
    if (!Input::GetMouseButtonDown(0)) return;
    col = Physics2D::OverlapCircle(mousePos, 0.5f);
    if (col && col.get() == clockCol.get()) ClockTapped();
}

void Level9Manager::ClockTapped() {
    if (alarmOff) alarmOff->SetActive(true);
    if (boySleeping) boySleeping->SetActive(true);
    if (alarmOn) alarmOn->SetActive(false);
    if (boyCrying) boyCrying->SetActive(false);
    isUpdating = false;
    // The tap decides the level: the countdown stops here.
    Decide();
    StopSource(source1.get());
    StopSource(source2.get());
    PlayClip(source1.get(), sleeping, true, true);
    Ref<Level9Manager> self = this;
    Invoke("StopSleep", 2, [self] {
        if (self) StopSource(self->source1.get());
    });
    // The win flag comes with the panel, so the snore is heard until then.
    Invoke("ShowLevelComplete", 1, [self] {
        if (self) self->WinDecided();
    });
}

void Level9Manager::LevelFail() { Lose(); }

}  // namespace levels
