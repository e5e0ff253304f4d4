// Vegetable chop toy: six vegetables in turn on a board; each press brings the knife down for one more slice.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

struct AllVegies {
    std::string Name;
    engine::Ref<engine::GameObject> vege;
    std::vector<float> zPos;  // the rig's local z after each cut, indexed by the slices cut
    engine::Vector3 intialPos{};
    std::vector<engine::Ref<engine::GameObject>> vegePieces;  // in cutting order, kinematic until cut
    int compInt = 1;
    float knifeYpos = 1;
    engine::Vector3 rotKinfe{};
    float camZpos = 0;
    engine::Vector3 knifeTransform{};
};

class VegetablesCutManager : public engine::Behaviour {
  public:
    std::vector<AllVegies> allVegies;  // `AllVegies` in the scene; six are used
    int countVege = 0, countPiece = 0;
    bool isKnifeStart = false;
    engine::Ref<engine::GameObject> Knife, cam;
    engine::Ref<engine::AudioSource> cutSource, boxOPen;
    engine::Ref<engine::Collider> co;
    bool ispause = false;
    int rand = 0;

    void Start() override;
    void Update() override;
    void KnifeWork();
    void SetVeg();
    void PieceVege();
    void PieceSpread();

  private:
    AllVegies* current();
    void PlayOpenSound();
};

class KnifeAnimEvent : public engine::Behaviour {
  public:
    engine::Ref<VegetablesCutManager> vegies;
    void AnimEnd();
};

class Vege : public engine::Behaviour {};

class ToMakeLoopForVegeies : public engine::Behaviour {
  public:
    static engine::Ref<ToMakeLoopForVegeies> instance;
    engine::Template Veg;
    engine::Ref<engine::GameObject> cloneVeg;
    void Start() override;
    void StartNewGame();
};
