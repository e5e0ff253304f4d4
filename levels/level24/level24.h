// Level 24: a row of candles on a cake; tap every one to light it before the countdown ends.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace levels {

class Level24Manager;

class Level24Candle : public engine::Behaviour {
public:
    engine::Ref<Level24Manager> manager;
    bool isLit = false;
    engine::Ref<engine::GameObject> light;  // shown when the candle is tapped

    void OnMouseDown() override;
};

class Level24Manager : public TrickLevel {
public:
    Level24Manager() : TrickLevel("Level24Manager") {}
    std::vector<engine::Ref<Level24Candle>> candles;
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> tap, magic;

    void CandleLit();
    void CheckCandles();
    void LevelFail() { Lose(); }

protected:
    void OnTimeUp() override { LevelFail(); }
};

}  // namespace levels
