// Level 10's sub-level pick, its shuffle and the shoe's shrinking snap.
#include "levels/level10/level10.h"

#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

int ShoesDragLevel10::counter = 0;

void Level10::OnLevelStart() {
    stageCount = (int)lvls.size();
    int index = Lvl10_Index();
    // A key past the layouts (a template that lost some) starts over at the first.
    if (index < 0 || index >= (int)lvls.size()) index = 0;
    piecesToWin = PiecesFor(index);
    for (size_t i = 0; i < lvls.size(); ++i)
        if (lvls[i]) lvls[i]->SetActive((int)i == index);
    if (index >= 2) {
        Shuffle(box);
        for (size_t i = 0; i < box.size() && i < box_transform.size(); ++i)
            box[i]->transform()->set_localPosition(box_transform[i]->position());
    }
}

// The shoe is let go before the guard is asked; a release under a panel sends it back to its place, where it
// can be taken again, rather than leaving it locked where it lies.
void ShoesDragLevel10::Release() {
    isDragging = false;
    canDrag = false;
    if (Held()) {
        OffOutlineRule();
        return;
    }
    if (isOverShadow) Place();
    else OffOutlineRule();
}

void ShoesDragLevel10::SnapOnto(Transform* shadow) {
    Transform* t = transform();
    DOLocalMove(t, shadow->position(), 0.1f).SetEase(Ease::Linear).OnComplete([t] {
        DOScale(t, 0.65f, 0.1f).SetEase(Ease::Linear);
    });
}

}  // namespace levels
