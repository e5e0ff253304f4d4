// Knife fruit cut: targets in turn, the knife's throw, turn and return, fruit cuts and ball knock-backs.
#include "games/action/fruit_cut/fruit_cut.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Runs an endless throwing game through behaviours tied together by a few flags. _spawn places a
// target and raises isSpawned once throws may start; a tap then makes the knife fly, turn and come
// back, with isreturn set from the throw until it is home. The trigger handler picks the outcome:
// a fruit scores and sheds its piece, a ball sends the knife back to the same target. A completed
// turn leads home and on to the next _spawn, whether or not a fruit was cut.
Ref<FruitCutController> FruitCutController::instance;

// ---- the controller ----

void FruitCutController::Awake() { instance = this; }

void FruitCutController::OnEnable() {
    if (!p_knife) return;
    Ref<FruitCutController> self(this);
    // The id is kept so that OnDisable can remove this same listener.
    listener_ = p_knife->OnScoreChnaged.AddListener([self](int s) {
        if (self) self->UpdateScore(s);
    });
}

void FruitCutController::OnDisable() {
    if (p_knife) p_knife->OnScoreChnaged.RemoveListener(listener_);
}

void FruitCutController::Start() {
    if (Camera* cam = Camera::main()) cam->orthographicSize = 10.68f;
    // Only the starting point is random; _spawn then walks each list in order and wraps at its
    // end.
    fruit_Index = fruits.empty() ? 0 : Random::Range(0, (int)fruits.size());
    ball_Index = balls.empty() ? 0 : Random::Range(0, (int)balls.size());
    HideTimerText();
    UpdateScore(0);
    StartCoroutine(_spawn());
}

void FruitCutController::UpdateScore(int score) {
    if (score_txt) score_txt->set_text(score > 9 ? std::to_string(score) : "0" + std::to_string(score));
}

Routine FruitCutController::_spawn() {
    if (spawn_Obj) Destroy(spawn_Obj.get());
    // Effect detached the cut piece from its target, so destroying the target alone would leave
    // the piece behind.
    if (child_Obj) Destroy(child_Obj.get());
    spawn_Obj = nullptr;
    child_Obj = nullptr;
    // A throw that hit nothing leaves the flag set; the old target is gone all the same, so a new one comes.
    isSpawned = false;
    rand = Random::Range(0, 2);
    // An empty list yields to the other one. With both empty the chosen list is still empty, the
    // routine ends with isSpawned false, and taps start no throw.
    if (rand == 1 && balls.empty()) rand = 0;
    if (rand == 0 && fruits.empty()) rand = 1;
    std::vector<Template>& list = rand == 1 ? balls : fruits;
    int& index = rand == 1 ? ball_Index : fruit_Index;
    if (list.empty()) {
        Debug::Log("FruitCutController: no fruit or ball templates; nothing to throw at");
        co_return;
    }
    spawn_Obj = Instantiate(list.at((size_t)index), Vector3{0, 0, 0}, Quaternion::identity(), transform());
    index = (index + 1) % (int)list.size();
    if (spawn_Obj) {
        // Pops in, so every new target is seen arriving.
        Transform* t = spawn_Obj->transform();
        Vector3 s = t->localScale();
        t->set_localScale(s * 0.2f);
        DOScale(t, s, 0.2f).SetEase(Ease::OutBack);
    }
    // Outlasts the 0.2 s pop, so the target has its full size before throws are accepted.
    co_await Wait(0.25f);
    isSpawned = true;
}

// ---- the knife ----

void KnifeController::Sound(const std::shared_ptr<AudioClip>& clip) {
    if (GameManager::Instance().SoundOn() && audioSource && clip) audioSource->PlayOneShot(clip);
}

void KnifeController::Update() {
    FruitCutController* game = FruitCutController::instance.get();
    if (game && game->isSpawned && Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began)
        Move();
    if (!isRotate || !rot_Target) return;
    Quaternion target = Quaternion::Euler(0, 0, rot_Target->eulerAngles().z);
    Transform* t = transform();
    // Each frame covers a share of the angle still left, so the turn slows down and needs the snap
    // below to end. At speed 10 and 60 frames a second the share is 1/6: 180 degrees falls under
    // 0.5 after 33 frames, about 0.55 s.
    t->set_rotation(Quaternion::Slerp(t->rotation(), target, rotationSpeed * Time::deltaTime()));
    if (Quaternion::Angle(t->rotation(), target) < 0.5f) {
        isRotate = false;
        t->set_rotation(target);
        ReturnHome(true);
    }
}

// After a throw: a pause, then home with the turn back, then the next target. After a ball: the turn back, a
// pause, then home. Either way a new throw waits until the knife is home, so two moves never fight.
void KnifeController::ReturnHome(bool respawn) {
    if (!start_transform) return;
    Transform* t = transform();
    Ref<KnifeController> self(this);
    Vector3 home = start_transform->position();
    Vector3 homeRot = start_transform->eulerAngles();
    DOKill(t);
    Sequence s = DOTween::Sequence();
    // Home is reached after 0.5 + 0.7 = 1.2 s when a new target follows, and after 0.7 + 0.5 + 0.7
    // = 1.9 s when the target stays.
    if (respawn)
        s.AppendInterval(0.5f).Append(DOMove(t, home, 0.7f)).Join(DORotate(t, homeRot, 0.7f));
    else
        s.Append(DORotate(t, homeRot, 0.7f)).AppendInterval(0.5f).Append(DOMove(t, home, 0.7f));
    // The target lets DOKill on the transform find the whole sequence.
    s.SetTarget(t).OnComplete([self, respawn] {
        if (!self) return;
        self->isreturn = false;
        if (respawn && FruitCutController::instance)
            FruitCutController::instance->Invoke("respawn", 0.25f, [] {
                if (auto* g = FruitCutController::instance.get()) g->StartCoroutine(g->_spawn());
            });
    });
}

void KnifeController::Move() {
    if (isreturn || !end_transform) return;
    isreturn = true;
    struck_ = false;
    Sound(throwClip);
    DOMove(transform(), end_transform->position(), 0.2f).SetEase(Ease::Linear).SetTarget(transform());
    Ref<KnifeController> self(this);
    // The turn begins 60% into the 0.2 s flight, so the knife is still moving when it starts.
    Invoke("StartRotate", 0.12f, [self] {
        if (self && self->isreturn) self->isRotate = true;
    });
}

void KnifeController::AddScore(int amount) {
    score += amount;
    OnScoreChnaged.Invoke(score);
}

void KnifeController::OnTriggerEnter2D(Collider2D* other) {
    // A resting knife hits nothing, and one throw counts one hit, even if the blade meets more
    // colliders on its way back.
    if (!other || !isreturn || struck_) return;
    GameObject* hit = other->gameObject();
    if (hit->CompareTag("P_2")) {
        FruitController* fruit = hit->GetComponent<FruitController>();
        if (!fruit) fruit = hit->GetComponentInParent<FruitController>();
        if (!fruit || !FruitCutController::instance || !FruitCutController::instance->isSpawned) return;
        // Cleared at the strike, not after the delay below, so taps are refused until _spawn has
        // the next target ready.
        FruitCutController::instance->isSpawned = false;
        struck_ = true;
        Sound(cutClip);
        Vibration();
        Ref<KnifeController> self(this);
        Ref<FruitController> f(fruit);
        bool enemy = isEnemy;
        Invoke("Cut", 0.035f, [self, f, enemy] {
            if (!self) return;
            self->AddScore(5);
            if (f) f->Effect(enemy);
        });
    } else if (hit->CompareTag("P_1")) {
        // Knocked back off the ball; the same target stays.
        struck_ = true;
        // The turn may be running or still waiting for its 0.12 s. Either one left alive would end
        // in ReturnHome(true) and replace a target that must stay.
        isRotate = false;
        CancelInvoke("StartRotate");
        Sound(clangClip);
        DOKill(transform());
        ReturnHome(false);
    }
}

// ---- the fruit ----

void FruitController::Effect(bool isEnemy) {
    if (col) col->set_enabled(false);
    if (!piece) return;
    // Recorded so that the next _spawn can destroy the piece once it has no parent.
    if (FruitCutController::instance) FruitCutController::instance->child_Obj = piece->gameObject();
    Transform* p = piece.get();
    p->SetParent(nullptr, true);
    float x = isEnemy ? -Random::Range(1.55f, 3.48f) : Random::Range(1.55f, 3.48f);
    DOMove(p, {x, isEnemy ? -4.0f : 4.0f, 0}, 0.25f).SetEase(Ease::Linear);
    Vector3 e = p->eulerAngles();
    DORotate(p, {e.x, e.y, e.z + 35}, 0.3f).SetEase(Ease::Linear);
}
