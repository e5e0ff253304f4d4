// Level 41's fruit drags, the juicer that judges each fruit in turn, the drops and the jug's rising juice.
#include "levels/level41/level41.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

// Lets the player drag fruits into a juicer that accepts them in one fixed order. A dropped fruit
// slides to the juicer's mouth, then Juicing compares its index with fruitIndex, raises the liquid
// and releases drops made at the start. isUpdating marks a fruit that can still be dragged, and
// isJuicing lets one fruit be judged at a time.
void Level41Fruit::Start() {
    Vector3 p = transform()->position();
    startPos = {p.x, p.y};
}

// The press only arms the drag; Update does the moving, so a fruit already taken by the juicer
// stays put.
void Level41Fruit::OnMouseDown() {
    if (isUpdating) isMoving = true;
}

void Level41Fruit::Update() {
    if (!isUpdating || EndGuard() || Input::touchCount() != 1) return;
    if (_juicer && _juicer->tutorial && _juicer->tutorial->activeSelf()) _juicer->tutorial->SetActive(false);
    Touch t = Input::GetTouch(0);
    // Each free fruit handles the release, held or not, and goes back to its start, so a drop
    // outside the juicer undoes the drag.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        isMoving = false;
        transform()->set_position({startPos.x, startPos.y, 0});
        return;
    }
    if (!isMoving) return;
    Vector3 m = PointerWorld();
    mousePos = {m.x, m.y};
    FollowPointer(transform(), {0, 1, 0});
}

void Level41Jug::Update() {
    if (MeshMaterial) MeshMaterial->SetActive(!EndGuard());
}

void Level41Jug::OnTriggerEnter2D(Collider2D* other) {
    // The fruit test spares a fruit that has a circle collider of its own.
    if (other && dynamic_cast<CircleCollider2D*>(other) && !other->GetComponent<Level41Fruit>())
        other->gameObject()->SetActive(false);
}

void Level41Juicer::OnLevelStart() {
    GenerateJuice();
    PlayClip(source1.get(), machine, true, false);
    if (Prefs::GetInt("Tutorial02", 0) == 0) {
        Prefs::SetInt("Tutorial02", 1);
        if (tutorial) tutorial->SetActive(true);
    }
}

// Makes all drops up front, juiceCount for each entry of fruitsInOrder, in that order. An empty
// entry still gets its share, in white, so later colours keep their place: with a juiceCount of
// 10, the third fruit's drops start at index 20.
void Level41Juicer::GenerateJuice() {
    if (!juicePart || !juicePoint) {
        Debug::LogError("Level41Juicer: no juice drop or juice point on the template");
        return;
    }
    for (auto& f : fruitsInOrder) {
        Color c = f ? f->color : Color::white();
        for (int i = 0; i < juiceCount; ++i) {
            GameObject* drop = Instantiate(juicePart, transform());
            if (!drop) return;
            drop->transform()->set_position(juicePoint->position());
            drop->transform()->set_rotation(Quaternion::identity());
            if (auto* r = drop->GetComponent<SpriteRenderer>()) r->color = c;
            drop->SetActive(false);
            juicelist.push_back(drop);
        }
    }
}

// The machine sound is restarted whenever it is found silent, so a Stop elsewhere lasts only while
// EndGuard() holds.
void Level41Juicer::Update() {
    TrickLevel::Update();
    if (!source1) return;
    if (EndGuard()) {
        if (source1->isPlaying()) source1->Stop();
    } else if (!source1->isPlaying()) {
        source1->Play();
    }
}

void Level41Juicer::SetColor(Color c) {
    if (mesh && mesh->material()) mesh->material()->SetColor("_Color", c);
}

void Level41Juicer::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    auto* f = other->GetComponent<Level41Fruit>();
    if (!f || !f->isUpdating) return;
    fruit = f;
    // Clearing this first makes a second trigger from the same fruit do nothing and keeps the
    // fruit's Update from pulling against the tween.
    f->isUpdating = false;
    f->isMoving = false;
    PlayClip(source2.get(), fruitAdded, false, true);
    Ref<Level41Juicer> self = this;
    Ref<Level41Fruit> which = f;
    Vector3 to = fruitPoint ? fruitPoint->position() : transform()->position();
    DOMove(f->transform(), to, 0.3f).OnComplete([self, which] {
        if (self && which) self->StartCoroutine(self->Juicing(which));
    });
}

Routine Level41Juicer::Juicing(Ref<Level41Fruit> f) {
    f->gameObject()->SetActive(false);
    // Fruits dropped in quick succession queue here, so each one is judged against an up-to-date
    // fruitIndex.
    co_await WaitUntil([this] { return !isJuicing; });
    isJuicing = true;
    ++judged_;
    SetColor(f->color);
    PlayClip(source2.get(), pourJuice, false, true);
    Debug::Log(std::to_string(fruitIndex) + " fruitIndex");
    Debug::Log(std::to_string(f->index) + " fruit.index");
    if (f->index == fruitIndex) {
        CheckComplete();
    } else {
        Debug::Log("in else fail");
        Decide();  // the loss: the countdown stops here
        if (UIManager::instance) UIManager::instance->PlayWrongSound();
        Ref<Level41Juicer> self = this;
        Invoke("ShowLevelFail", 0.5f, [self] {
            if (self) self->FailLevel();
        });
    }
    // Comes after the judging, which needs the old value. The liquid then uses fruitIndex - 1, the
    // fruit just judged, and rises for a wrong fruit too.
    ++fruitIndex;
    if (LiquidInJug && fruitIndex - 1 < (int)LiquidPositions.size())
        DOLocalMoveY(LiquidInJug->transform(), LiquidPositions[(size_t)(fruitIndex - 1)], 1)
            .SetEase(Ease::Linear)
            .SetDelay(1);
    // counter is never set back, so each fruit goes on from the drop where the last one stopped.
    for (int i = 0; i < juiceCount && counter < (int)juicelist.size(); ++i) {
        if (GameObject* drop = juicelist[(size_t)counter++].get()) drop->SetActive(true);
        co_await Wait(0.05f);
    }
    co_await Wait(0.2f);
    // Released only after the last drop and a short pause, which lets the next waiting fruit in.
    isJuicing = false;
    co_await NextFrame();
}

void Level41Juicer::CheckComplete() {
    // A fruit still queued when a wrong one lost the level may match the next index, and must not
    // win then.
    if (GameManager::Instance().IsLevelFailed || decided()) return;
    // Runs before fruitIndex goes up, hence the + 1: with four fruits the win comes at index 3.
    if ((int)fruitsInOrder.size() != fruitIndex + 1) return;
    if (source1) source1->Stop();
    Win();
    Ref<Level41Juicer> self = this;
    Invoke("DisableMeshMaterial", 1.5f, [self] {
        if (self && self->mesh) self->mesh->gameObject()->SetActive(false);
    });
}

void Level41Juicer::FailLevel() {
    if (GameManager::Instance().IsLevelCompleted) return;
    Decide();
    if (mesh) mesh->gameObject()->SetActive(false);
    // Both dragging and the juicer's trigger test isUpdating, so this shuts out the remaining
    // fruits.
    for (auto& f : fruitsInOrder)
        if (f) f->isUpdating = false;
    if (source1) source1->Stop();
    LoseDecided({});
}

}  // namespace levels
