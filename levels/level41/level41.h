// Level 41: drag fruits into a juicer in the recipe's order; each is juiced into the jug, a fruit out of order
// loses. The hint shows on the first visit only ("Tutorial02").
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class MeshRenderer;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level41Juicer;

class Level41Fruit : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white();  // the juice colour of this fruit
    int index = 0;                                  // its place in the order, from 0
    bool isUpdating = true;
    bool isMoving = false;
    engine::Vector2 startPos{}, mousePos{};
    engine::Ref<Level41Juicer> _juicer;

    void Start() override;
    void Update() override;
    void OnMouseDown() override;
};

class Level41Jug : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> MeshMaterial;  // the jug's liquid, shown only while the game runs
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class Level41Juicer : public TrickLevel {
public:
    Level41Juicer() : TrickLevel("Level41Juicer") {}
    engine::Ref<engine::MeshRenderer> mesh;  // the juice inside the machine, tinted with each fruit
    engine::Template juicePart;              // one juice drop
    engine::Ref<engine::Transform> fruitPoint, juicePoint;
    std::vector<engine::Ref<Level41Fruit>> fruitsInOrder;
    bool isJuicing = false;
    std::vector<engine::Ref<engine::GameObject>> juicelist;
    int juiceCount = 10;
    int counter = 0;
    int fruitIndex = 0;
    engine::Ref<Level41Fruit> fruit;  // the fruit that last entered the machine
    engine::Ref<engine::GameObject> LiquidInJug;
    std::vector<float> LiquidPositions;  // the liquid's local y after each fruit
    engine::Ref<engine::GameObject> tutorial;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> fruitAdded, pourJuice, machine;

    void GenerateJuice();
    void SetColor(engine::Color c);
    void CheckComplete();
    void FailLevel();
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void Update() override;
    int juicedFruits() const { return judged_; }

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { FailLevel(); }

private:
    // Each fruit is judged in its own routine, on the fruit that routine was started for.
    engine::Routine Juicing(engine::Ref<Level41Fruit> f);
    int judged_ = 0;
};

}  // namespace levels
