// The knob-only outline levels: level 37's shuffled row and level 49's start report from every key.
#include "levels/outline/outline_levels.h"

#include "shell/helpers.h"

using namespace engine;

namespace levels {

int ChristmisDragDrop::counter = 0;
int PcSortingDragAndDrop::counter = 0;
int Level37DragDrop::counter = 0;
int DragDropLevel43::counter = 0;
int Level49DragDrop::counter = 0;

void Level37::OnLevelStart() {
    // A draw that leaves the row in order would start the puzzle solved: draw again.
    const auto sorted = objs;
    if (objs.size() > 1)
        do Shuffle(objs);
        while (objs == sorted);
    for (size_t i = 0; i < objs.size() && i < objs_transform.size(); ++i) {
        Vector3 p = objs[i]->transform()->localPosition();
        p.x = objs_transform[i]->localPosition().x;
        objs[i]->transform()->set_localPosition(p);
    }
}

void Level49DragDrop::Start() {
    OutlinePiece::Start();
    const LevelRow* row = FindLevel("Level49DragDrop");
    if (row && row->report) ReportGameStart(row->report->category, row->report->name, row->report->type);
}

}  // namespace levels
