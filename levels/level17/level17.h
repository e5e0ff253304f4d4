// Level 17: apples drop from a tree one by one; the player slides a basket and must catch 10 within 15 s.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider2D;
class Rigidbody2D;
class TextMesh;
}  // namespace engine

namespace levels {

// An apple on the tree: it hangs with its collider off and a kinematic body until it drops.
class Level17Apple : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::Collider2D> col;

    void Start() override;
    void Drop();
    void Close();
    // On the ground: the whole apple goes, its two halves show.
    void BreakApple();
};

// The ground under the tree.
class Level17Trigger : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class Level17Basket : public TrickLevel {
public:
    Level17Basket() : TrickLevel("Level17Basket") {}
    bool isUpdating = true;
    std::vector<engine::Ref<Level17Apple>> apples;
    std::vector<engine::Ref<engine::GameObject>> appleImgs;  // one more shows in the basket per catch
    float timer = 1;
    float xRange = 4;
    engine::Ref<engine::Camera> cam;
    float time = 0;
    std::vector<int> appleList;
    int ind = 0, imgIndex = 0;
    bool isMoving = false;
    engine::Vector2 mousePos{};
    engine::Vector3 startPos{};
    float gameTimer = 15;
    bool islvlEnd = false;
    engine::Ref<engine::TextMesh> appleCount_txt;
    int appleCount = 0;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> drop, caught;

    void ShowCount();
    void CheckCount();
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

protected:
    void OnLevelStart() override;
    // The countdown is its own (subtract, then test), run from Update.
    void OnTimeUp() override;
};

}  // namespace levels
