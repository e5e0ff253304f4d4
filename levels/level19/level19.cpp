// Level 19's pieces: held and followed each frame, snapped home when let go near their place.
#include "levels/level19/level19.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

void Level19Manager::OnLevelStart() {
    stageCount = (int)_lvl19.size();
    if (_lvl19.empty()) {
        Debug::LogError("Level19Manager: no layouts on the template");
        return;
    }
    // A stored index past the layouts (a template that lost some) starts again from the first.
    int index = Lvl19Index();
    if (index < 0 || index >= stageCount) index = 0;
    for (int i = 0; i < stageCount; ++i)
        if (_lvl19[(size_t)i].lvl) _lvl19[(size_t)i].lvl->SetActive(i == index);
}

void Level19Manager::Update() {
    if (source) source->set_volume(EndGuard() ? 0.f : 1.f);
    TrickLevel::Update();
}

void Level19Manager::CheckPieces() {
    for (const Lvl19& l : _lvl19) {
        if (!l.lvl || !l.lvl->activeSelf()) continue;
        for (const auto& p : l.pieces)
            if (p && p->allowInput) return;
    }
    if (decided()) return;
    Debug::Log("Completed");
    Win();
}

void Level19Piece::OnMouseDown() {
    // Frozen once the level is decided, so a picture finished after a loss advances nothing.
    if (!allowInput || !manager || manager->Blocked()) return;
    isUpdating = true;
    if (auto* r = GetComponent<SpriteRenderer>()) r->sortingOrder = 3;
    PlayClip(manager->source.get(), manager->pick, false, true);
}

void Level19Piece::Update() {
    if (!isUpdating) return;
    if (!manager || manager->Blocked()) {
        isUpdating = false;
        return;
    }
    Vector3 p = transform()->position();
    if (Input::GetMouseButtonDown(0)) {
        Vector3 w = PointerWorld();
        offset = {p.x - w.x, p.y - w.y};
    }
    if (Input::GetMouseButton(0)) {
        FollowPointer(transform(), {offset.x, offset.y, 0});
        return;
    }
    isUpdating = false;
    if (auto* r = GetComponent<SpriteRenderer>()) r->sortingOrder = 1;
    if ((p - targetPos).magnitude() < kSnapDistance) PlaceCorrectly();
}

void Level19Piece::PlaceCorrectly() {
    DOMove(transform(), targetPos, 0.2f);
    allowInput = false;
    if (auto* c = GetComponent<Collider2D>()) c->set_enabled(false);
    if (auto* r = GetComponent<SpriteRenderer>()) r->sortingOrder = 0;
    if (!manager) return;
    manager->CheckPieces();
    PlayClip(manager->source.get(), manager->apply, false, true);
}

}  // namespace levels
