// Levels 28 and 64: two rows put into order by tapping two pieces of a row to swap them; the upper row first, then
// the lower one, which comes into view when the upper one is done.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"
#include "levels/swap_order/order_swap.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
}  // namespace engine

namespace levels {

class RowJar;

class JarRows : public TrickLevel {
public:
    explicit JarRows(std::string mainClass) : TrickLevel(std::move(mainClass)) {}
    std::vector<OrderSprite> upper, lower;
    std::vector<engine::Ref<RowJar>> upperJars, lowerJars;
    std::vector<engine::Ref<RowJar>> selectedJars;  // holds the one selected jar
    engine::Ref<engine::GameObject> HighToLowTxtObj, LowToHighTxtObj;
    bool isUperJarsCompleted = false;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> change, caught;

    void Awake() override { SetStartOrder(); }
    void SetStartOrder();
    void SendJar(RowJar* jar);
    void CheckUperJars();
    void CheckLowerJars();
    void StopAllJars();
    void LevelFail();
    bool swapInAir() const { return !gate_.open(); }

protected:
    void OnTimeUp() override { LevelFail(); }

private:
    engine::Routine EnableLowerJars();
    SwapGate gate_;
};

class Level28Order : public JarRows {
public:
    Level28Order() : JarRows("Level28Order") {}
};

class Level64 : public JarRows {
public:
    Level64() : JarRows("Level64") {}
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Camera> _camera;

protected:
    void OnLevelStart() override;
};

// One jar: a tap hands it to its level.
class RowJar : public OrderPiece {
public:
    engine::Ref<JarRows> order;
    bool isUpper = true;

protected:
    void Send() override;
};
class Level28Jar : public RowJar {};
class Level64Order : public RowJar {};

}  // namespace levels
