// Level 27: drag each fruit onto the plate of its colour; a plate of another colour takes nothing.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class CircleCollider2D;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level27Fruit;
class Level27Plate;

class Level27Manager : public TrickLevel {
public:
    Level27Manager() : TrickLevel("Level27Manager") {}
    std::vector<engine::Ref<Level27Fruit>> fruits;
    std::vector<engine::Ref<Level27Plate>> plates;
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> pick, drop;

    void CheckPlatesForFruit(Level27Fruit* fruit);
    void CheckPlates();
    void LevelFail() { Lose(); }

protected:
    void OnTimeUp() override { LevelFail(); }
};

class Level27Plate : public engine::Behaviour {
public:
    enum class ColorType { Blue = 0, Orange = 1, Red = 2 };
    engine::Ref<Level27Manager> manager;
    ColorType color = ColorType::Blue;
    std::vector<engine::Ref<Level27Fruit>> typeFruits;  // the fruits that belong on it
    std::vector<engine::Ref<engine::Transform>> positions;  // its places, filled in order
    bool isFull = false;
    engine::Ref<engine::CircleCollider2D> col;
    int placeCount = 0;

    void Start() override;
    // True when the fruit was taken.
    bool CheckFruitInPlate(Level27Fruit* fruit);
    void Place(engine::Transform* fruit);
};

class Level27Fruit : public engine::Behaviour {
public:
    engine::Ref<Level27Manager> manager;
    Level27Plate::ColorType color = Level27Plate::ColorType::Blue;
    bool allowInput = true;
    bool isUpdating = false;
    engine::Ref<engine::Collider2D> col;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    void OnMouseDown() override;
    void Update() override;
};

}  // namespace levels
