// Level 13: ferry the asked animals across the river one by one: tap the animal, then tap the boat.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Canvas;
class Collider2D;
class Text;
}  // namespace engine

namespace levels {

class Level13Item;

struct ItemsGroup {
    engine::Ref<Level13Item> _item;
    std::string task_st;
    engine::Ref<engine::Transform> final_transform;               // where it lands across
    std::vector<engine::Ref<engine::Transform>> item_placingPOs;  // its pick-up and drop points
};

class Level13Boat : public TrickLevel {
public:
    Level13Boat() : TrickLevel("Level13Boat") {}
    engine::Ref<Level13Item> item;
    std::vector<ItemsGroup> items_group;
    std::vector<engine::Ref<engine::Transform>> items_transform, itemsFinal_transform, itemsFinal_transformFinal;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> targetTxt;
    // The backdrop the task text stands on, shown and hidden with it so that no empty sign stays up (may be none).
    engine::Ref<engine::GameObject> taskSign;
    bool isHolding = false, isComplete = false, isUpdating = true, isMoving = false;
    int index = 0, countIndex = 0;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> boatMove, tap, drop;
    static constexpr float kPickRadius = 0.5f;
    void ShowTask(bool on);

    void SetTheTarget();
    void UpdateReset();
    void TurnBoat();
    void CheckItems();
    void LevelFail() { Lose(); }

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFail(); }

private:
    void Sail();
    void Press();
};

class Level13Item : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> boatPoint, otherPoint, target, boatPlacement;
    bool isDone = false;
    engine::Ref<engine::Transform> parent;

    void Start() override { parent = transform()->parent(); }
    void GetOnBoat(Level13Boat* boat);
    void GetOffBoat(Level13Boat* boat);
};

}  // namespace levels
