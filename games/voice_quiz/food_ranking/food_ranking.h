// Food ranking: a board shuffles its foods, settles on one not ranked yet, and the player puts it in a rank slot.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "shell/camera_change.h"

namespace engine {
class AudioSource;
class AudioClip;
class Button;
class Canvas;
class Image;
}  // namespace engine

namespace food_ranking {

using ClipPtr = std::shared_ptr<engine::AudioClip>;
class FoodRankGameController;

// A rank slot.
class FoodBtnPress : public engine::Behaviour {
public:
    bool isplaced = false;
    engine::Ref<engine::Image> btn_img;     // shows the placed food
    engine::Ref<engine::Button> btn_press;
    engine::Ref<engine::GameObject> count;  // the rank badge, shown once the slot holds a food
    engine::Ref<FoodRankGameController> rankGameController;

    void Start() override;
    void Click();
};

// One board.
class FoodRankGameController : public engine::Behaviour {
public:
    static constexpr int kPlacements = 10;

    std::vector<engine::Ref<engine::Canvas>> canvas_group;
    engine::Ref<engine::Image> foodShow_img;
    engine::Ref<engine::GameObject> camBtn;
    engine::Ref<engine::GameObject> gameplay;
    std::vector<engine::SpritePtr> food_sp;
    std::vector<engine::Ref<FoodBtnPress>> _foodBtn;
    bool isRandomOn = false;
    float rand_time = 0;
    int random_Index = 0;
    engine::Ref<engine::AudioSource> audiosource;
    ClipPtr shuffle_clip;
    ClipPtr place_clip;  // a food put in its rank slot
    std::vector<ClipPtr> foodSelection_clip;
    std::vector<engine::SpritePtr> _name;
    engine::Ref<engine::Image> _nameImg;
    std::vector<int> saveIndex;
    int counter = 0;
    bool isInlist = false;
    // From a placement until the next shuffle starts (and after the last one) slot taps are ignored, so two
    // slots never get the same food.
    bool isPlacing = false;

    void Start() override;
    void Update() override;

    void Start_SpriteChnages();
    void CheckThatAllreadyInList();
    void ShuffleSound(bool on);
    void SoundFx(int index);
    void SetFood(FoodBtnPress& slot);
    void ShowLvlComplete();
    // Placements that win: ten, or fewer on a board with fewer foods or slots.
    int Placements() const;

private:
    engine::Routine _Spchanges();
    engine::Routine _Spchanges_check();
    engine::Routine _lvlComplete(bool isFailed);
    void ShowDrawn();
};

// The board chooser: shows one board a start, in turn.
class FoodRankingController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Canvas>> _canvas;
    std::vector<engine::Ref<engine::GameObject>> lvls;
    engine::Ref<engine::GameObject> bg, _webCam;
    CameraToggle cameraToggle;  // its isEnable is the toggle's lock
    engine::Ref<engine::GameObject> shown;  // the board of this start

    void Start() override;
    void ChangeTheCam();
};

}  // namespace food_ranking
