// Level 44's hammer blows: each tap lowers hammer and nail a step, the fortieth wins.
#include "levels/level44/level44.h"

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/common/shakes.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Turns each tap into one hammer blow until the counter runs out. A tap lowers hammer and nail by
// kStep, which is both the distance and the tween's length, and rotates the hammer to 0; when that
// rotation ends, Blow plays the effects and swings it back. The last tap shows the nail's child in
// place of the nail and wins at once, and a counter at 0 then refuses further taps.
void Level44::OnMouseDown() {
    if (counter <= 0 || Blocked() || !Hammer || !Nail) return;
    Transform* hammer = Hammer->transform();
    Transform* nail = Nail->transform();
    Ref<Level44> self = this;
    DORotate(hammer, {0, 0, 0}, kStep).OnComplete([self] {
        if (self) self->Blow();
    });
    hammerY = hammer->localPosition().y - kStep;
    DOLocalMoveY(hammer, hammerY, kStep);
    nailY = nail->localPosition().y - kStep;
    DOLocalMoveY(nail, nailY, kStep);
    --counter;
    if (NailCounterTxt) NailCounterTxt->text = "Nailed it: " + std::to_string(counter);
    if (counter > 0) return;
    // Only the renderer goes off: deactivating the nail would hide its child too.
    if (auto* r = Nail->GetComponent<SpriteRenderer>()) r->set_enabled(false);
    if (nail->childCount() > 0) {
        Transform* home = nail->GetChild(0);
        home->gameObject()->SetActive(true);
        if (auto* r = home->GetComponent<SpriteRenderer>()) r->set_enabled(true);
    }
    if (NailCounterTxt) NailCounterTxt->set_enabled(false);
    Win();
}

void Level44::Blow() {
    if (GameManager::Instance().ViberationOn()) Haptics::Play(HapticTypes::HeavyImpact);
    if (shaker) shaker->Jelly_shake();
    if (HammerSound) HammerSound->Play();
    if (HammerParticle) HammerParticle->Play();
    if (Hammer) DORotate(Hammer->transform(), {0, 0, -34.62f}, kStep);
}

}  // namespace levels
