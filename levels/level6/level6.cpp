// Level 6's burning rope, the one tap, and the water's two outcomes.
#include "levels/level6/level6.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

void Level6::OnLevelStart() {
    if (!FireRope) {
        Debug::LogError("Level6: no FireRope to burn");
        return;
    }
    Ref<Level6> self = this;
    DOLocalMoveY(FireRope->transform(), ropeTopY, burnSeconds).OnComplete([self] {
        if (!self) return;
        Debug::Log("Level Failded");
        self->WrongRescue();
    });
}

void Level6::OnLevelUpdate() {
    if (!flag || !SingleTapBegan()) return;
    flag = false;
    if (WaterSplash) WaterSplash->SetActive(true);
    else Debug::LogError("Level6: no WaterSplash to release");
}

void Level6::StopTweens() {
    if (RescueDog) DOKill(RescueDog->transform());
    if (FireRope) DOKill(FireRope->transform());
}

void Level6::SafeRescue() {
    if (!Decide()) return;
    Debug::Log("Safe Rescue");
    StopTweens();
    WinDecided(0.5f, "LevelCompletedWait");
    if (FireExtinguisherSound) FireExtinguisherSound->Play();
    // The flame goes out under the water.
    if (FireRope) FireRope->SetActive(false);
    if (WaterSplash) WaterSplash->SetActive(false);
}

// Once: a later contact of the same splash (the wall, then the floor) repeats neither the loss nor its sound.
void Level6::WrongRescue() {
    if (!Decide()) return;
    Debug::Log("Wrong Rescue");
    StopTweens();
    LossSteps s{.grayOut = {}, .grayColor = disableColor, .wrongSound = false, .delay = 1, .method = "LevelFailedWait"};
    for (auto& r : ObjsToDisable) s.grayOut.push_back(r.get());
    LoseDecided(s);
    if (BombSound) BombSound->Play();
}

void Water_Level6::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !level6) return;
    Debug::Log(other->gameObject()->name());
    GameManager& gm = GameManager::Instance();
    if (fire && other->gameObject() == fire.get()) {
        if (!gm.IsLevelFailed) level6->SafeRescue();
    } else if (!gm.IsLevelCompleted) {
        level6->WrongRescue();
    }
}

}  // namespace levels
