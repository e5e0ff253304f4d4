// Level 30's knife pool, throws, the turning coconut, peels knocked off and the knife in the nut.
#include "levels/level30/level30.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

// A peel that was knocked off travels with its knife, so its collider is turned off to keep later
// knives from hitting it.
void Level30Hit::ColliderOff() {
    if (auto* c = GetComponent<Collider2D>()) c->set_enabled(false);
}

int Level30Manager::Lvl30_Index() const { return StageKey(); }

// Null when there are no layouts, which callers must check. The pointer goes into the vector, so
// _lvl30Group must not grow or shrink while one is held.
Level30Group* Level30Manager::Current() {
    return layout_ < int(_lvl30Group.size()) ? &_lvl30Group[size_t(layout_)] : nullptr;
}

void Level30Manager::OnLevelStart() {
    stageCount = int(_lvl30Group.size());
    CreateKnifePool();
    if (_lvl30Group.empty()) {
        Debug::LogError("Level30Manager: no coconut layouts on the template");
        isUpdating = false;
        return;
    }
    layout_ = Lvl30_Index();
    if (layout_ < 0 || layout_ >= stageCount) layout_ = 0;  // a template that lost layouts starts again
    for (int i = 0; i < stageCount; ++i)
        if (_lvl30Group[size_t(i)].lvl) _lvl30Group[size_t(i)].lvl->SetActive(i == layout_);
    TargetRotatingSpeed = float(Random::Range(50, 70));
    // Set before the routine starts, since its loop tests this flag first and would end at once.
    isPlaying = true;
    StartCoroutine(RotatingTarget());
}

// The template's own knife is entry 0, so a knifeCount of 13 makes 12 hidden copies. If a copy
// fails the pool is just shorter; throwing therefore checks knives.size(), not knifeCount.
void Level30Manager::CreateKnifePool() {
    knives.clear();
    if (!knife) {
        Debug::LogError("Level30Manager: no knife on the template");
        return;
    }
    knife->manager = this;
    knives.push_back(knife);
    Transform* parent = knife->transform()->parent();
    for (int i = 1; i < knifeCount; ++i) {
        GameObject* copy = Instantiate(knifeModel, parent);
        if (!copy) break;
        copy->transform()->set_position(knife->transform()->position());
        copy->SetActive(false);
        auto* k = copy->GetComponent<Level30Knife>();
        k->manager = this;
        knives.push_back(k);
    }
}

void Level30Manager::OnLevelUpdate() {
    if (!isUpdating || !SingleTapBegan()) return;
    // A tap during the pause between knives is dropped, not saved for later.
    if (isKnifeReady) ThrowKnife();
}

void Level30Manager::ThrowKnife() {
    if (index >= int(knives.size())) return;
    PlayClip(source1.get(), _throw, false, true);
    isKnifeReady = false;
    if (knives[size_t(index)]) knives[size_t(index)]->isMoving = true;
    // From here index names the next knife. The first tap throws knives[0] and leaves index at 1;
    // half a second later ReadyKnife shows knives[1].
    ++index;
    Ref<Level30Manager> self = this;
    Invoke("ReadyKnife", 0.5f, [self] {
        if (self) self->ReadyKnife();
    });
}

void Level30Manager::ReadyKnife() {
    // No knife is left after the last throw; a decided level readies none either.
    if (index >= int(knives.size()) || !isUpdating) return;
    isKnifeReady = true;
    if (knives[size_t(index)]) knives[size_t(index)]->gameObject()->SetActive(true);
}

// Draws one turn after another at a fixed speed: 45 degrees at speed 60 takes 0.75 s. isPlaying is
// read only between turns, so a turn under way still finishes after it is cleared. A loss leaves
// the flag set.
Routine Level30Manager::RotatingTarget() {
    while (isPlaying) {
        Level30Group* g = Current();
        if (!g || !g->coconut) co_return;
        Vector3 current = g->coconut->eulerAngles();
        int lo = minRotatingAngle, hi = std::max(maxRotatingAngle, minRotatingAngle + 1);
        float a = float(Random::Range(lo, hi));
        // The end angle is not wrapped. From 350 with a turn of 45 it is 395, so the blend passes
        // through 360 instead of running backwards to 35.
        Vector3 end{0, 0, Random::value() <= 0.5f ? current.z + a : current.z - a};
        float duration = TargetRotatingSpeed > 0 ? a / TargetRotatingSpeed : 0;
        LerpType easing = LerpTypes.empty() ? LerpType::Liner : LerpTypes[size_t(Random::Range(0, int(LerpTypes.size())))];
        float t = 0;
        // At least one frame per step: a step of 0 degrees would otherwise draw the next one in the same frame
        // for ever.
        do {
            co_await NextFrame();
            t += Time::deltaTime();
            float e = duration > 0 ? Mathf::Clamp01(EasyType::MatchedLerpType(easing, t / duration)) : 1;
            g->coconut->set_eulerAngles(current + (end - current) * e);
        } while (t < duration);
    }
}

void Level30Manager::CheckPeels() {
    Level30Group* g = Current();
    if (!g) return;
    for (auto& p : g->peels)
        if (p && !p->isPeeled) return;
    // The flags go down before Win() so that no tap throws again, and a ReadyKnife call still
    // pending finds isUpdating false and shows no knife.
    isPlaying = false;
    isUpdating = false;
    isKnifeReady = false;
    Win();
}

void Level30Manager::LevelFailed() {
    // Both the countdown and a knife in the nut lead here; Decide() lets only a still undecided
    // level go on to the loss.
    if (!Decide()) return;
    isUpdating = false;
    isKnifeReady = false;
    LoseDecided({.grayOut = {}, .grayColor = Color::gray(), .wrongSound = false, .delay = 0.3f, .method = "ShowLevelFail"});
}

void Level30Knife::Start() {
    startPos = transform()->position();
    rb = GetComponent<Rigidbody2D>();
}

void Level30Knife::Update() {
    if (!isMoving) return;
    Vector3 p = transform()->position();
    Vector3 target = p + transform()->up();
    // The target is one unit ahead, which also caps a step: at speed 20 a frame longer than 0.05 s
    // still moves the knife by one unit.
    Vector3 next = Vector3::MoveTowards(p, target, speed * Time::deltaTime());
    transform()->set_position({next.x, next.y, 0});
}

void Level30Knife::OnTriggerEnter2D(Collider2D* other) {
    if (hitOnce || !other || !other->CompareTag("P_1")) return;
    auto* hit = other->GetComponent<Level30Hit>();
    if (!hit || !manager) return;
    // Only the first hit counts, so a knife that took a peel cannot also lose the level by
    // touching the nut on its way down.
    hitOnce = true;
    Debug::Log("Level30Knife: hit " + other->gameObject()->name());
    isMoving = false;
    if (hit->type == Level30Hit::Type::Coconut) {
        // It sticks in the nut and turns with it.
        if (Level30Group* g = manager->Current())
            if (g->coconut) transform()->SetParent(g->coconut.get());
        manager->LevelFailed();
        return;
    }
    // A knife after the result changes nothing more than its own flight.
    if (manager->decided()) return;
    hit->transform()->SetParent(transform());
    hit->isPeeled = true;
    hit->ColliderOff();
    PlayClip(manager->source2.get(), manager->slash, false, true);
    if (rb) {
        // isMoving is already false, so Update no longer sets the position and the physics body
        // alone moves the knife and its peel.
        rb->set_bodyType(RigidbodyType2D::Dynamic);
        rb->AddTorque(20);
        float r = Random::Range(-5.f, 5.f);
        // A weak sideways push is replaced so the knife clears the nut: 0.4 becomes 1.7, an
        // impulse of 3.4 to the right.
        if (r >= -1.5f && r <= 1.5f) r = 1.7f;
        float s = Random::Range(-1.f, -0.5f);
        f = r;
        rb->AddForce({2 * r, 2 * s}, ForceMode2D::Impulse);
    }
    manager->CheckPeels();
}

void Level30Trigger::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    // Hidden, not destroyed: the peel hanging on the knife is still read by CheckPeels.
    if (auto* k = other->GetComponent<Level30Knife>()) k->gameObject()->SetActive(false);
}

}  // namespace levels
