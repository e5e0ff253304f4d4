// Level 18: pick a flavour, then tap each ice cream that wants it; the wanted flavours show until the second tap.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioClip;
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level18Ice;

class Level18Manager : public TrickLevel {
public:
    Level18Manager() : TrickLevel("Level18Manager") {}
    std::vector<engine::SpritePtr> iceSprites;  // one topping per flavour number
    std::vector<engine::Ref<Level18Ice>> ices;
    int currentIndex = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> SpritesToChangeColor;
    engine::Color GrayColor = engine::Color::gray();
    std::vector<engine::Ref<engine::SpriteRenderer>> target_rend;
    bool isDoneTarget = false;
    int hit = 0;
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> pick, apply;
    engine::Ref<engine::Transform> selectionMark;  // sits under the chosen flavour

    void Choose(int index, engine::Transform* button);
    void CheckIcecreams();
    void NoInput();
    void ChangeColor();
    void HideTargetText();
    // The loss: wrong flavour or the countdown's zero.
    void LevelFail();

protected:
    void OnTimeUp() override { LevelFail(); }
};

// A flavour button.
class Level18Fruit : public engine::Behaviour {
public:
    engine::Ref<Level18Manager> manager;
    int index = 0;
    bool noInput = false;
    void OnMouseDown() override;
};

// An ice cream: its topping shows the flavour given to it, judged against the one it wants.
class Level18Ice : public engine::Behaviour {
public:
    engine::Ref<Level18Manager> manager;
    engine::Ref<engine::SpriteRenderer> iceCream;
    int targetIndex = 0;
    int appliedIndex = -1;
    bool isDone = false;
    bool noInput = false;
    void Start() override;
    void OnMouseDown() override;
    void LevelFail();
};

}  // namespace levels
