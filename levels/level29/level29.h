// Level 29: put the scoops in order by tapping two to swap them; the order is judged 0.6 s after the last swap.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/shuffle.h"
#include "levels/frame/trick_level.h"
#include "levels/swap_order/order_swap.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace levels {

class Level29Icecream;

class Level29Order : public TrickLevel {
public:
    Level29Order() : TrickLevel("Level29Order") {}
    std::vector<OrderSprite> orders;
    std::vector<engine::Ref<Level29Icecream>> ices;        // as used in play
    std::vector<engine::Ref<Level29Icecream>> selectedIces;
    std::vector<engine::Ref<Level29Icecream>> icesSorted;  // as placed on the template
    std::vector<engine::Ref<engine::Transform>> pos;
    std::vector<int> posIndex;                             // indices into icesSorted, shuffled at start
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> change, tap;
    engine::Ref<engine::Transform> selectionMark;  // shown under the selected scoop

    void SetStartOrder();
    void SendIce(Level29Icecream* ice);
    void CheckIces();
    void StopAllIces();
    void LevelFail();
    bool swapInAir() const { return !gate_.open(); }

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { LevelFail(); }

private:
    void Mark(Level29Icecream* ice);
    SwapGate gate_;
};

class Level29Icecream : public OrderPiece {
public:
    engine::Ref<Level29Order> order;

protected:
    void Send() override {
        if (order) order->SendIce(this);
    }
};

}  // namespace levels
