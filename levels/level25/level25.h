// Level 25: drag each piece of rubbish into the bin of its type; a piece in another bin loses at once.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/shuffle.h"
#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level25Bin;
class Level25Trash;

class Level25Manager : public TrickLevel {
public:
    Level25Manager() : TrickLevel("Level25Manager") {}
    std::vector<engine::Ref<Level25Bin>> bins;
    std::vector<engine::Ref<engine::Transform>> bins_tranform;  // their slots
    std::vector<engine::Ref<Level25Trash>> trashs;
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> plasticPick, plasticDrop, solidPick, solidDrop;

    template <typename T>
    void Shuffle(std::vector<T>& a) { Arrays::Shuffle(a); }
    void CheckBins();
    void TrashesOff();
    void ColorChangeFunc();
    // Where a released piece lands: the first bin in order that it lies on, or none.
    void Drop(Level25Trash* trash);
    // The loss, shown on the bin that decided it.
    void LevelFail(Level25Bin* bin);

protected:
    void OnLevelStart() override;
    void OnTimeUp() override;
};

class Level25Bin : public engine::Behaviour {
public:
    enum class TrashType { Organic = 0, Paper = 1, Plastic = 2 };
    TrashType type = TrashType::Organic;
    engine::Ref<Level25Manager> manager;
    std::vector<engine::Ref<Level25Trash>> trashes;  // the pieces that belong in it
    int count = 0;
    engine::Ref<engine::Collider2D> col;

    void Start() override;
    void CorrectTrash();
    void PlayDrop();
    void CheckCount();
    void FailTrash();
    void LevelFail();
};

class Level25Trash : public engine::Behaviour {
public:
    engine::Ref<Level25Manager> manager;
    Level25Bin::TrashType type = Level25Bin::TrashType::Organic;
    bool allowInput = true;
    bool isUpdating = false;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    void OnMouseDown() override;
    void Update() override;
};

}  // namespace levels
