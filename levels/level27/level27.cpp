// Level 27's fruits and plates: a held fruit rides above the finger, a release on its own plate takes it.
#include "levels/level27/level27.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

namespace {
constexpr int kIgnoreRaycastLayer = 2;
}

void Level27Manager::CheckPlatesForFruit(Level27Fruit* fruit) {
    bool taken = false;
    for (auto& p : plates)
        if (p) taken = p->CheckFruitInPlate(fruit) || taken;
    if (!taken) {
        // Not this plate: a little shake, and the fruit stays to be taken again.
        DOKill(fruit->transform(), true);
        DOPunchRotation(fruit->transform(), {0, 0, 12}, 0.3f, 8, 0.5f);
    }
    CheckPlates();
}

void Level27Manager::CheckPlates() {
    for (auto& p : plates)
        if (!p->isFull) return;
    if (decided()) return;
    Debug::Log("Completed");
    Win();
}

void Level27Plate::Start() {
    // A plate that wants no fruit is full from the start, so the level can still be won.
    isFull = typeFruits.empty();
}

bool Level27Plate::CheckFruitInPlate(Level27Fruit* fruit) {
    if (!fruit || fruit->color != color || !col) return false;
    Vector3 p = fruit->transform()->position();
    if (!col->OverlapPoint({p.x, p.y})) return false;
    Place(fruit->transform());
    fruit->allowInput = false;
    fruit->isUpdating = false;
    fruit->gameObject()->set_layer(kIgnoreRaycastLayer);
    if (manager) PlayClip(manager->source.get(), manager->drop, false, true);
    isFull = placeCount > 0 && placeCount == (int)typeFruits.size();
    return true;
}

void Level27Plate::Place(Transform* fruit) {
    Transform* spot = positions.at((size_t)placeCount).get();
    if (!spot) throw MissingObject(gameObject()->name() + ": place " + std::to_string(placeCount));
    fruit->set_position(spot->position());
    ++placeCount;
}

void Level27Fruit::OnMouseDown() {
    if (!allowInput || !manager) return;
    isUpdating = true;
    PlayClip(manager->source.get(), manager->pick, false, true);
}

void Level27Fruit::Update() {
    if (!isUpdating) return;
    if (Input::GetMouseButton(0)) {
        // Held a little above the finger, so the player sees it.
        FollowPointer(transform(), {0, 1, 0});
        if (spriteRenderer) spriteRenderer->sortingOrder = 2;
        return;
    }
    isUpdating = false;
    if (spriteRenderer) spriteRenderer->sortingOrder = 1;
    if (manager) manager->CheckPlatesForFruit(this);
}

}  // namespace levels
