// Level 10: shoes onto their shadows in three sub-levels of 6, 8 and 16 shoes, the sub-level kept in "Lvl10_Index".
#pragma once
#include <vector>

#include "levels/frame/shuffle.h"
#include "levels/outline/outline_piece.h"

namespace levels {

class Level10 : public OutlineLevel {
public:
    Level10() : OutlineLevel("Level10", 6) { logsResults = true; }
    std::vector<engine::Ref<engine::GameObject>> lvls;           // the sub-level roots
    std::vector<engine::Ref<engine::GameObject>> box;            // shuffled from sub-level 2 on
    std::vector<engine::Ref<engine::Transform>> box_transform;   // their slots

    int Lvl10_Index() const { return StageKey(); }
    static int PiecesFor(int index) { return index == 0 ? 6 : index == 1 ? 8 : 16; }
    template <typename T>
    void Shuffle(std::vector<T>& a) { Arrays::Shuffle(a); }

protected:
    void OnLevelStart() override;
};

class ShoesDragLevel10 : public OutlinePiece {
public:
    static int counter;
    int& Counter() override { return counter; }

protected:
    void Release() override;
    void SnapOnto(engine::Transform* shadow) override;
};

}  // namespace levels
