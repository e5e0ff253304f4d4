// Level 22: pens of several kinds rain down; the player slides a cup to catch 10 of the target kind and no other.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/context.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace levels {

class Level22Pen : public engine::Behaviour {
public:
    bool isBlue = false;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::Collider2D> col;

    void Drop();
    void Close();
    void Freeze();
};

// One pen kind: its caption as the target, its template and the pictures of it collected in the cup.
struct Pen {
    engine::Ref<engine::GameObject> title;
    engine::Template _pen;
    std::vector<engine::Ref<engine::GameObject>> pens_cup;
};

// Below the cup: takes away the pens that fall into it.
class Level22Trigger : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class Level22Spawner : public TrickLevel {
public:
    Level22Spawner() : TrickLevel("Level22Spawner") {}
    bool isUpdating = true;
    engine::Ref<engine::Transform> spawnPoint;
    const engine::Template* bluePen = nullptr;
    std::vector<const engine::Template*> otherPens;  // sized on the template: one per other kind
    std::vector<Pen> _pen;
    float timer = 1.2f;
    float xRange = 4;
    float time = 0;
    engine::Ref<Level22Pen> bluepen, pen;
    int _penIndex = 0;
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> pick;

    // The target kind: the stored "LEVEL22_PEN", or the first kind when it lies outside the kinds.
    int Penindex() const;
    void DestroyPens();
    void Update() override;

protected:
    void OnLevelStart() override;
    void OnTimeUp() override {}

private:
    void Spawn();
};

class Level22Cup : public engine::Behaviour {
public:
    engine::Ref<Level22Spawner> spawner;
    engine::Ref<engine::TextMesh> collectionText;
    bool isUpdating = true;
    float xRange = 4;
    int maxCount = 10;
    engine::Ref<engine::Camera> cam;
    int count = 0, pensIndex = 0;
    engine::Vector2 mousePos{};
    engine::Vector3 startPos{};
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<Level22Pen> _pen;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    void Fail();
    void ShowCount();
};

}  // namespace levels
