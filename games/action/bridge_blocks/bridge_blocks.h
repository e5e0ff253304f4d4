// Bridge blocks: pick an animal, fix the moving bridge blocks one tap at a time, then the animal crosses.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Canvas;
class Rigidbody2D;
class Text;
}  // namespace engine

class Animal : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> _audiosource;
    std::shared_ptr<engine::AudioClip> animalClip, jumpClip;
    void SoundFx(const std::shared_ptr<engine::AudioClip>& clip);
    void OnCollisionEnter2D(engine::Collision2D& c) override;
};

class DrawBridgeController : public engine::Behaviour {
  public:
    static engine::Ref<DrawBridgeController> instance;
    std::vector<engine::Ref<engine::GameObject>> animals, selection_btn, bridgeBlocks;
    bool isGameStart = false;
    engine::Ref<engine::GameObject> spawnObj, spawnAnimal;
    int blockCount = 0;
    float timerEnd = 30;
    engine::Ref<engine::Text> failText;
    bool isDrop = false, updateTime = true;
    engine::Ref<engine::Canvas> canvas;
    bool isEnd = false;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> spawnfx;
    engine::Ref<engine::GameObject> selectGB;
    int hitCount = 0;
    engine::Ref<engine::Rigidbody2D> rb;
    bool ismoving = false;
    int _index = 0;
    engine::Ref<engine::Rigidbody2D> rb1;
    float time = 0;
    engine::Ref<Animal> animal;
    float pushForce = 80;

    void Awake() override;
    void Start() override;
    void Update() override;
    void SelectAnimal(int index);
    void TapToStart();
    void SpawnAnimal(int index);
    void SoundFx();
    void End(bool won);  // decided: the panel 0.5 s later

  private:
    engine::Routine Send();
    void Place();
};

class Complete : public engine::Behaviour {
  public:
    engine::Ref<DrawBridgeController> _drawController;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// The hazard below the bridge: an animal that falls in is lost.
class BridgeHazard : public engine::Behaviour {
  public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
