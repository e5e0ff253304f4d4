// Level 5's drawing: the band from the last point to the finger, and a line drawn when the finger reaches a target.
#include "levels/level5/level5.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

// Turns one finger's drag into finished lines. The first point touched becomes startPoint;
// reaching one of its targets marks their segment done, shows its line and clears startPoint. The
// finger is still on that point in the next frame, which makes it the new start, so a single
// stroke can run through the whole figure. Between points the band stretches from startPoint to
// the finger. OnLevelStart has to choose shown_ first, since the segment lookups and the
// completion check work on that figure's group.
void Level5Point::ActivePart() {
    if (part) part->SetActive(true);
}

void Level5Manager::OnLevelStart() {
    stageCount = (int)lvls.size();
    // One index serves both lists, so with different lengths a figure could lack its segments. The
    // level then stays still instead of reading past the end.
    if (lvls.empty() || _lineGroup.size() != lvls.size()) {
        Debug::LogError("Level5Manager: the layouts and their line groups do not match on the template");
        isUpdating = false;
        return;
    }
    shown_ = line_Index();
    if (shown_ < 0 || shown_ >= stageCount) shown_ = 0;  // a template that lost layouts starts again
    for (int i = 0; i < stageCount; ++i)
        if (lvls[(size_t)i]) lvls[(size_t)i]->SetActive(i == shown_);
    DrawLineReset();
}

LineGroup* Level5Manager::Group() { return _lineGroup.empty() ? nullptr : &_lineGroup.at((size_t)shown_); }

bool Level5Manager::AreObjectsOff() const {
    for (auto& o : objectsToCheck)
        if (o && o->activeSelf()) return false;
    return true;
}

// Either order of the two points matches: in the star, 4 then 1 and 1 then 4 both give segment 4.
// No match gives -1.
int Level5Manager::FindLine(Level5Point* p1, Level5Point* p2) const {
    const LineGroup& g = _lineGroup.at((size_t)shown_);
    for (size_t i = 0; i < g.linePoints.size(); ++i) {
        const auto& e = g.linePoints[i].points;
        if ((e[0].get() == p1 && e[1].get() == p2) || (e[0].get() == p2 && e[1].get() == p1)) return (int)i;
    }
    return -1;
}

// Also leaves the found segment in index. A pair without a segment counts as not complete, so the
// caller has to test for -1 itself.
bool Level5Manager::IsLineComplete(Level5Point* p1, Level5Point* p2) {
    index = FindLine(p1, p2);
    return index >= 0 && Group()->linePoints[(size_t)index].isDone;
}

void Level5Manager::OnLevelUpdate() {
    // Decided results are held by the frame, so a figure finished after a loss counts for nothing.
    if (!isUpdating || isCompleted || Input::touchCount() != 1 || !AreObjectsOff() || !Group()) return;
    Touch t = Input::GetTouch(0);
    // Lifting drops only the start and the band; finished segments keep isDone, so the figure can
    // be drawn in several strokes.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        startPoint = nullptr;
        index = -1;
        DrawLineReset();
        return;
    }
    Vector3 w = PointerWorld();
    mousePos = {w.x, w.y};
    // The finger need not be inside a point: with a 0.5 circle and a point's 0.55 collider,
    // centres up to about 1.05 apart touch.
    Collider2D* hit = Physics2D::OverlapCircle(mousePos, detectRadius);
    if (auto* p = hit ? hit->GetComponent<Level5Point>() : nullptr) {
        if (!startPoint) {
            startPoint = p;
            return;
        }
        if (p == startPoint.get()) return;
        for (auto& target : startPoint->targets) {
            // A finished segment is passed over and the start stays put. After 0 to 2 and back to
            // 0, the start is still 2 and the band runs from there.
            if (target.get() != p || IsLineComplete(p, startPoint.get())) continue;
            index = FindLine(p, startPoint.get());
            if (index < 0) break;  // a target without its segment: no line to draw
            LinePoints& seg = Group()->linePoints[(size_t)index];
            seg.isDone = true;
            if (seg.line) seg.line->SetActive(true);
            p->ActivePart();
            PlayClip(source.get(), connect, false, true);
            startPoint = nullptr;
            index = -1;
            DrawLineReset();
            CheckComplete();
            return;
        }
    }
    UpdateDrawLine();
}

void Level5Manager::UpdateDrawLine() {
    if (!drawLine) return;
    if (!startPoint) {
        DrawLineReset();
        return;
    }
    Vector3 a = startPoint->transform()->position();
    drawLine->SetPositions({{a.x, a.y, 0}, {mousePos.x, mousePos.y, 0}});
    drawLine->set_enabled(true);
}

void Level5Manager::DrawLineReset() {
    if (!drawLine) return;
    drawLine->set_positionCount(0);
    drawLine->set_enabled(false);
}

void Level5Manager::CheckComplete() {
    for (auto& s : Group()->linePoints)
        if (!s.isDone) return;
    // Set before the win so that later frames take no more drawing.
    isCompleted = true;
    Debug::Log("completed");
    startPoint = nullptr;
    DrawLineReset();
    Win();
}

}  // namespace levels
