// Level 13's boat: it sails to the asked animal, takes it aboard, and on a tap carries it across.
#include "levels/level13/level13.h"

#include <algorithm>

#include "levels/frame/shuffle.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

namespace {
// Ferries animals across one at a time, in a shuffled order. A tap on the asked animal sends the
// boat to it, the animal jumps aboard, a tap on the boat sends it over, and the animal jumps off.
// Press starts a trip, Sail moves the boat frame by frame, and on arrival the item's jump and a
// delayed UpdateReset finish the step. The flags isMoving, isHolding and isUpdating say which part
// is running, and countIndex says which animal is asked for.
void SetItemColliders(const std::vector<ItemsGroup>& groups, bool on) {
    for (auto& g : groups)
        if (g._item)
            if (auto* c = g._item->GetComponent<BoxCollider2D>()) c->set_enabled(on);
}
}  // namespace

void Level13Boat::OnLevelStart() {
    Arrays::Shuffle(items_group);
    for (size_t i = 0; i < items_group.size(); ++i) {
        ItemsGroup& g = items_group[i];
        if (i < items_transform.size()) g._item->transform()->set_localPosition(items_transform[i]->localPosition());
        if (g.final_transform && i < itemsFinal_transform.size())
            g.final_transform->set_localPosition(itemsFinal_transform[i]->localPosition());
        // The pick-up point and the drop point follow the slot; the drop keeps its crossing.
        if (i < itemsFinal_transformFinal.size() && !g.item_placingPOs.empty()) {
            Vector3 pick = itemsFinal_transformFinal[i]->localPosition();
            // Taken once before the loop, because the loop moves the first point too. If that
            // point has to go 2 to the right, all of them go 2 to the right and keep their
            // distances.
            Vector3 shift = pick - g.item_placingPOs[0]->localPosition();
            for (auto& p : g.item_placingPOs) p->set_localPosition(p->localPosition() + shift);
        }
    }
    if (canvas)
        if (Camera* cam = Camera::main()) canvas->set_worldCamera(cam);
    SetTheTarget();
}

void Level13Boat::SetTheTarget() {
    if (items_group.empty()) return;
    ShowTask(true);
    if (targetTxt) targetTxt->set_text(items_group.at((size_t)index).task_st);
    // index already points at the following task once a text is shown. With three groups it runs
    // 0, 1, 2 and back to 0.
    index = index + 1 > (int)items_group.size() - 1 ? 0 : index + 1;
}

void Level13Boat::ShowTask(bool on) {
    if (taskSign) taskSign->SetActive(on);
    if (targetTxt) targetTxt->gameObject()->SetActive(on);
}

void Level13Boat::OnLevelUpdate() {
    // The frame holds the boat once a result is decided, so a ferry after a loss wins nothing.
    if (!isUpdating || isComplete) return;
    if (isMoving) Sail();
    else if (Input::GetMouseButtonDown(0)) Press();
}

void Level13Boat::Sail() {
    // Sail runs on every frame of the trip, so the clip is started only when it is silent.
    if (!source1->isPlaying()) PlayClip(source1.get(), boatMove, true, false);
    // isHolding is set as soon as the animal is tapped, so while sailing it means the way to the
    // pick-up; the tap on the boat clears it for the crossing.
    bool pickUp = isHolding;
    Transform* goalT = pickUp ? item->target.get() : item->boatPlacement.get();
    if (!goalT) throw MissingObject(item->gameObject()->name() + ": no boat point to sail to");
    Vector3 goal = goalT->position(), p = transform()->position();
    // Covers a share of the remaining way, about 5% per frame at 60 frames a second, so the boat
    // slows as it nears. The clamp keeps a long frame from overshooting: 0.5 s would give 1.5 and
    // counts as 1.
    transform()->set_position(p + (goal - p) * std::clamp(3 * Time::deltaTime(), 0.f, 1.f));
    if ((transform()->position() - goal).magnitude() >= 0.1f) return;
    // Taps are ignored until UpdateReset. Its 1.1 s outlast the 0.5 s jump, so the animal has
    // landed and the boat has turned by then.
    isUpdating = false;
    isMoving = false;
    transform()->set_position(goal);
    Ref<Level13Boat> self = this;
    if (pickUp) item->GetOnBoat(this);
    else item->GetOffBoat(this);
    Invoke("UpdateReset", 1.1f, [self] {
        if (self) self->UpdateReset();
    });
    StopSource(source1.get());
    if (pickUp) {
        Debug::Log("Stop1");
    } else {
        SetTheTarget();
        Debug::Log("Stop2");
    }
}

void Level13Boat::Press() {
    if (countIndex >= (int)items_group.size()) return;
    Vector3 w = PointerWorld();
    // Every collider near the finger counts: the animal aboard must not hide the boat under it.
    auto near = Physics2D::OverlapCircleAll({w.x, w.y}, kPickRadius);
    auto touched = [&](const Collider2D* c) { return c && std::find(near.begin(), near.end(), c) != near.end(); };
    // Only the animal whose turn it is can be picked; a tap on another one does nothing.
    Level13Item* asked = items_group[(size_t)countIndex]._item.get();
    auto* askedCol = asked ? asked->GetComponent<BoxCollider2D>() : nullptr;
    if (askedCol && !isHolding && touched(askedCol)) {
        item = asked;
        isHolding = true;
        isMoving = true;
        PlayClip(source2.get(), tap, false, true);
        SetItemColliders(items_group, false);
        ShowTask(false);
    } else if (isHolding && item && touched(GetComponent<BoxCollider2D>())) {
        isHolding = false;
        isMoving = true;
        PlayClip(source2.get(), tap, false, true);
        // The boat cannot be tapped again until the next animal has landed on it.
        if (auto* c = GetComponent<BoxCollider2D>()) c->set_enabled(false);
        // Counted at departure, so the next animal is already the asked one when Sail shows the
        // new task on arrival.
        ++countIndex;
    }
}

void Level13Boat::UpdateReset() {
    isUpdating = true;
    SetItemColliders(items_group, true);
}

void Level13Boat::TurnBoat() {
    Vector3 s = transform()->localScale();
    transform()->set_localScale({-s.x, s.y, s.z});
}

void Level13Boat::CheckItems() {
    for (auto& g : items_group)
        if (!g._item->isDone) return;
    isComplete = true;
    Debug::Log("Completed");
    Win();
}

void Level13Item::GetOnBoat(Level13Boat* boat) {
    PlayClip(boat->source2.get(), boat->drop, false, true);
    if (auto* c = GetComponent<BoxCollider2D>()) c->set_enabled(false);
    Ref<Level13Item> self = this;
    Ref<Level13Boat> b = boat;
    // The landing point is read once, as the jump starts, which works because Sail has already
    // stopped the boat at its goal.
    DOJump(transform(), boatPoint->position(), 1, 1, 0.5f).OnComplete([self, b] {
        if (!self || !b) return;
        // Joins the boat before the turn, so that the animal is mirrored along with it.
        self->transform()->SetParent(b->transform(), true);
        b->TurnBoat();
        if (auto* c = b->GetComponent<BoxCollider2D>()) c->set_enabled(true);
    });
}

void Level13Item::GetOffBoat(Level13Boat* boat) {
    PlayClip(boat->source2.get(), boat->drop, false, true);
    Ref<Level13Item> self = this;
    Ref<Level13Boat> b = boat;
    DOJump(transform(), otherPoint->position(), 1, 1, 0.5f).OnComplete([self, b] {
        if (!self) return;
        // Must be set before CheckItems, which wins only when every item is done.
        self->isDone = true;
        // Leaves the boat before it turns back, so the animal stays where it landed.
        self->transform()->SetParent(self->parent.get(), true);
        if (!b) return;
        b->TurnBoat();
        b->CheckItems();
    });
}

}  // namespace levels
