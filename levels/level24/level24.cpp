// Level 24's candles: a tap lights one, the last one lit wins.
#include "levels/level24/level24.h"

#include "platform/audio/audio.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

void Level24Candle::OnMouseDown() {
    // Only a panel holds the candles: one tapped after the loss still lights, and its win call changes nothing.
    if (GameManager::Instance().isUIPanelOn || isLit || !manager) return;
    if (light) light->SetActive(true);
    isLit = true;
    manager->CandleLit();
}

void Level24Manager::CandleLit() {
    // On the one source the magic cuts the tap off.
    PlayClip(source.get(), tap, false, true);
    PlayClip(source.get(), magic, false, true);
    CheckCandles();
}

void Level24Manager::CheckCandles() {
    for (auto& c : candles)
        if (c && !c->isLit) return;
    if (!Decide()) return;
    Ref<Level24Manager> self = this;
    Invoke("ShowLevelComplete", 1, [self] {
        if (self) self->WinDecided();
    });
}

}  // namespace levels
