// Level 48's grid: the stroke grows from the start dot one neighbour at a time; reaching the end dot decides it.
#include "levels/level48/level48.h"

#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Turns a finger's stroke into a path over a grid of dots and decides the level by it. The
// controller shows one layout; that layout's grid reads the touch each frame, adds dots to dotList
// and redraws the line from it. Reaching the end dot stops the input and leads to a delayed check;
// lifting too early or running out of time fails. The verdict is claimed with Decide() before
// WinDecided() or LoseDecided() follows, so that a stroke and the countdown cannot both settle the
// level.
Ref<Level48GameController> Level48GameController::insatnce;

void Level48GameController::OnLevelStart() {
    stageCount = (int)lvls.size();
    if (lvls.empty()) {
        Debug::LogError("Level48GameController: no layouts on the template");
        return;
    }
    int index = Level48_Index();
    if (index < 0 || index >= stageCount) index = 0;  // a template that lost layouts starts again
    // Exactly one layout stays active; OnTimeUp() finds the grid to fail by that.
    for (int i = 0; i < stageCount; ++i)
        if (lvls[(size_t)i]) lvls[(size_t)i]->SetActive(i == index);
}

void Level48GameController::OnTimeUp() {
    for (auto& l : lvls)
        if (l && l->activeSelf())
            if (auto* g = l->GetComponent<Level48Grid>()) g->FailLevel();
}

void Level48Grid::Start() {
    Ref<Level48Grid> self = this;
    if (FailTimer::inst) FailTimer::inst->failAction = [self] {
        // The timer may outlive this grid, so the action tests the reference first.
        if (self) self->FailLevel();
    };
    LineUpdate();
}

void Level48Grid::Update() {
    if (!isUpdating || Input::touchCount() != 1 || GameManager::Instance().isUIPanelOn) return;
    Touch t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t)) return;
    if (t.phase == TouchPhase::Began) isPressing = true;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        isPressing = false;
        // With only the start dot in the path, lifting costs nothing and the player may begin
        // again; from two dots on it loses.
        if (dotList.size() > 1) FailLevel();
    }
    if (!isPressing) return;
    Vector3 w = PointerWorld();
    Collider2D* hit = Physics2D::OverlapPoint({w.x, w.y});
    if (auto* d = hit ? hit->GetComponent<Level48Dot>() : nullptr) Reach(d);
}

void Level48Grid::Reach(Level48Dot* d) {
    if (d->isCross || d->isSelected) return;
    if (d->isStart && d == start.get()) {
        // The start dot is not marked as selected, so the list itself has to keep it from entering
        // twice.
        if (!IsAlreadyInList(d)) dotList.push_back(d);
        return;
    }
    // With an empty path no dot counts as next, so the stroke must begin on the start dot. A dot
    // that is not a direct neighbour of the last one is ignored without a penalty.
    if (!IsNextToLastDot(d) || IsAlreadyInList(d)) return;
    if (d == end.get()) {
        isUpdating = false;
        // Decided by this stroke: the countdown stops, the check follows.
        if (auto* c = Level48GameController::insatnce.get()) c->Decide();
        Ref<Level48Grid> self = this;
        // The code below still adds the end dot to the path before this runs, so the check counts
        // it.
        Invoke("CheckComplete", 0.2f, [self] {
            if (self) self->CheckComplete();
        });
    }
    d->SetSelected();
    dotList.push_back(d);
    LineUpdate();
    PlayClip(source1.get(), connect, false, true);
}

// One step along a column or a row: from (1, 1) the dot (1, 2) qualifies, (2, 2) and (1, 3) do
// not.
bool Level48Grid::IsNextToLastDot(Level48Dot* d) const {
    if (dotList.empty()) return false;
    const auto& a = dotList.back()->position;
    const auto& b = d->position;
    return (a.x == b.x && std::abs(a.y - b.y) == 1) || (a.y == b.y && std::abs(a.x - b.x) == 1);
}

bool Level48Grid::IsAlreadyInList(Level48Dot* d) const {
    for (auto& x : dotList)
        if (x.get() == d) return true;
    return false;
}

void Level48Grid::LineUpdate() {
    if (!lineRenderer) return;
    std::vector<Vector3> ps;
    for (auto& d : dotList) {
        Vector3 p = d->transform()->position();
        ps.push_back({p.x, p.y, 0});
    }
    lineRenderer->SetPositions(ps);
}

void Level48Grid::CheckComplete() {
    int crosses = 0;
    for (auto& d : dots) crosses += d->isCross;
    // The path holds no crosses and no repeats, so comparing sizes is enough: 9 dots with 1 cross
    // need a path of 8.
    if ((int)dotList.size() != (int)dots.size() - crosses) {
        // Not FailLevel(): Reach() has already claimed the decision, and a second Decide() would
        // end the call before the loss is shown.
        FailSteps();
        return;
    }
    if (auto* c = Level48GameController::insatnce.get()) c->WinDecided();
}

void Level48Grid::FailLevel() {
    auto* c = Level48GameController::insatnce.get();
    if (c && !c->Decide()) return;
    FailSteps();
}

void Level48Grid::FailSteps() {
    isUpdating = false;
    LineUpdate();
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& d : dots)
        if (d && d->renderer) s.grayOut.push_back(d->renderer.get());
    if (auto* c = Level48GameController::insatnce.get()) c->LoseDecided(s);
}

void Level48Dot::Start() {
    // Has to come before the pictures are set, since Show() does nothing without a renderer.
    renderer = GetComponent<SpriteRenderer>();
    if (isCross) SetCross();
    else if (isStart) SetStart();
}

void Level48Dot::Show(const SpritePtr& s) {
    if (renderer && s) renderer->set_sprite(s);
}
void Level48Dot::SetCross() { Show(cross); }
void Level48Dot::SetStart() { Show(start); }
void Level48Dot::SetSelected() {
    isSelected = true;
    Show(selected);
}
void Level48Dot::SetDefault() {
    isSelected = false;
    Show(dot);
}

}  // namespace levels
