// Animal stacking: spawning, sliding and turning, the drop, counting animals at rest, the guide line and the end.
#include "games/puzzle/animal_stack/animal_stack.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/grid_puzzle.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace {
// Runs the stacking game from spawn to game over. SpawnAnimal scales in an animal, Update lets one
// finger slide or turn it, and DropTheAnimal gives it gravity. From then on the AnimalController
// watches its own body, and once it rests it scores, raises line_start for the guide line and asks
// for the next spawn. A fall into the trigger tagged P_3 ends the round through lvlComplete. The
// animals reach the controller through its static Instance, so they check for null.
AnimalStackController* Game() { return AnimalStackController::Instance.get(); }
}  // namespace

// ---- StackEvent ----

void StackEvent::Remove(const void* owner) {
    // Drops every entry of this owner, however many it added.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == owner; }),
                     listeners_.end());
}

void StackEvent::Raise() const {
    // Works on a copy, so a listener may add or remove entries while the event runs. One removed
    // midway is still called in this round.
    auto copy = listeners_;
    for (auto& l : copy)
        if (l.second) l.second();
}

// ---- AnimalController ----

void AnimalController::Awake() {
    if (!rb) rb = GetComponent<Rigidbody2D>();
    // Count invokes "Spawn" by name alone, and this ties that name to the method.
    OnMessage("Spawn", [this] { Spawn(); });
}

bool AnimalController::AtRest() {
    if (!rb || rb->IsSleeping()) return true;
    // A body that barely moves but never sleeps (a stack that keeps jittering) counts after a second.
    bool still = rb->velocity().magnitude() < 0.15f && std::fabs(rb->angularVelocity()) < 15.f;
    // Adds a frame's time per call, so it should be called once a frame. One frame of faster
    // movement starts the wait again.
    restTime_ = still ? restTime_ + Time::deltaTime() : 0;
    return restTime_ >= kRestSeconds;
}

void AnimalController::Update() {
    // Gravity above zero marks an animal as dropped, so a held one is not counted. The lowering_
    // flag stops a second lowering from starting while the first still runs.
    if (isDropDone || lowering_ || !rb || rb->gravityScale() <= 0) return;
    if (!AtRest()) return;
    AnimalStackController* g = Game();
    if (!g || !g->spawn_transform || g->spawn_transform->transform()->position().y < AnimalStackController::kScrollHeight) {
        Count();
        return;
    }
    // The stack is near the top: it moves down a step, then the animal counts.
    lowering_ = true;
    if (g->line_main) {
        // Joins the stack before it moves, keeping its world position, so the animal is carried
        // down with it.
        transform()->SetParent(g->line_main->transform(), true);
        Transform* lm = g->line_main->transform();
        Ref<AnimalController> self(this);
        DOLocalMoveY(lm, lm->localPosition().y - AnimalStackController::kScrollStep, 0.75f).OnComplete([self] {
            if (self) self->Count();
        });
    } else {
        Count();
    }
}

void AnimalController::Count() {
    // Guards the score: an animal counts once, whichever path leads here.
    if (isDropDone) return;
    isInteracable = false;
    isDropDone = true;
    AnimalStackController* g = Game();
    if (g) {
        g->score += 5;
        g->ShowScore();
    }
    AnimalStackController::line_start.Raise();
    // The pause leaves the guide line time to react before SpawnAnimal reads end_point for the new
    // height.
    Invoke("Spawn", 0.3f);
}

void AnimalController::Spawn() {
    AnimalStackController* g = Game();
    if (!g) return;
    if (g->line_main) transform()->SetParent(g->line_main->transform(), true);
    g->SpawnAnimal();
}

void AnimalController::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("P_3")) return;
    // With its collider off, the falling animal causes no further contacts.
    if (auto* own = GetComponent<Collider2D>()) own->set_enabled(false);
    if (AnimalStackController* g = Game()) {
        // Must come before lvlComplete, which sets islvlDOne; later animals that fall make no
        // sound.
        if (!g->islvlDOne) g->PlaySound(g->fallClip);
        g->lvlComplete();
    }
}

// The first touch of a dropped animal on the platform or the stack; a held one brushing the stack is no landing.
void AnimalController::OnCollisionEnter2D(Collision2D&) {
    if (landed_ || !rb || rb->gravityScale() <= 0) return;
    landed_ = true;
    if (AnimalStackController* g = Game()) g->PlaySound(g->landClip);
}

// ---- LineMove ----

void LineMove::OnEnable() {
    // The callback holds a bare pointer to this object, so OnDisable has to remove it under the
    // same owner.
    AnimalStackController::line_start.Add(this, [this] { MoveTheLine(); });
}

void LineMove::OnDisable() { AnimalStackController::line_start.Remove(this); }

void LineMove::Update() {
    if (!isInCollider) {
        ismove = false;
        return;
    }
    if (ismove) {
        temp_pos = transform()->localPosition();
        // 25 units a second, about 0.42 per frame at 60 frames a second, for as long as the line
        // overlaps an animal.
        temp_pos.y += 25 * Time::deltaTime();
        transform()->set_localPosition(temp_pos);
    }
}

void LineMove::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->GetComponent<AnimalController>()) {
        ++inside_;
        isInCollider = true;
    }
}

void LineMove::OnTriggerStay2D(Collider2D* other) {
    // An exit clears the flag even when another animal still overlaps the line; this sets it
    // again.
    if (other && other->GetComponent<AnimalController>()) isInCollider = true;
}

void LineMove::OnTriggerExit2D(Collider2D* other) {
    if (!other || !other->GetComponent<AnimalController>()) return;
    inside_ = std::max(0, inside_ - 1);
    isInCollider = false;
    ismove = false;
}

// ---- AnimalStackController ----

Ref<AnimalStackController> AnimalStackController::Instance;
StackEvent AnimalStackController::line_start, AnimalStackController::end_line;

int AnimalStackController::BestScore() {
    bestScore = Prefs::GetInt("STACK_SCORE", 0);
    return bestScore;
}
// Writes the stored value alone; bestScore follows at the next call of BestScore.
void AnimalStackController::set_BestScore(int v) { Prefs::SetInt("STACK_SCORE", v); }

void AnimalStackController::Awake() {
    // Set in Awake so that Game() finds the controller from then on.
    Instance = this;
    // Its own camera draws the stack over the live picture; the shell's goes off.
    TakeOverShellCamera("AnimalStackController");
}

void AnimalStackController::Start() {
    Camera* cam = Camera::main();
    // Half the visible height, so the view is 14.78 units tall.
    if (cam) cam->orthographicSize = 7.39f;
    for (auto& c : canvas)
        if (c && !c->worldCamera()) c->set_worldCamera(cam);
    HideTimerText();
    BestScore();
    ShowScore();
    SpawnAnimal();
}

void AnimalStackController::SpawnAnimal() {
    // The spawn call comes with a delay, and the round may have ended in the meantime.
    if (islvlDOne) return;
    z_rot = 0;
    // Keeps the spawn point 3 above end_point in local units: an end_point at 2 puts it at 5.
    if (spawn_transform && end_point)
        spawn_transform->transform()->set_localPosition({0, end_point->transform()->localPosition().y + 3, 0});
    if (animals.empty() || !spawn_transform) {
        Debug::LogError("AnimalStackController: no animals or no spawn point");
        return;
    }
    if (animal_index < 0 || animal_index >= int(animals.size())) animal_index = 0;
    GameObject* a = Instantiate(*animals[size_t(animal_index)], spawn_transform->transform()->position(), Quaternion::identity());
    temp_Obj = a;
    // Goes through the list in order and wraps: with 5 animals, index 4 is followed by 0.
    animal_index = animal_index + 1 >= int(animals.size()) ? 0 : animal_index + 1;
    a->transform()->set_localScale({0, 0, 0});
    Ref<AnimalStackController> self(this);
    // Control and the green button come back when the animal has its full size, so it can't be
    // moved or dropped while growing.
    DOScale(a->transform(), 1.0f, 0.2f).SetEase(Ease::InOutSine).OnComplete([self] {
        if (!self) return;
        if (self->green_dropBtn) self->green_dropBtn->SetActive(true);
        if (self->grey_dropBtn) self->grey_dropBtn->SetActive(false);
        self->isControlable = true;
    });
}

void AnimalStackController::Update() {
    if (Input::touchCount() != 1 || !isControlable || EndGuard() || !temp_Obj) return;
    Touch t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t, true)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    // The depth is the camera's distance to the plane z = 0: a camera at z = -10 gives 10.
    Vector3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, -cam->transform()->position().z});
    Transform* at = temp_Obj->transform();
    if (t.phase == TouchPhase::Began) {
        selected_Obj = temp_Obj;
        auto* ac = temp_Obj->GetComponent<AnimalController>();
        if (ac && ac->isInteracable) {
            // Compared at release to tell a tap from a slide. An animal brought back to within
            // 0.00001 of this spot also counts as tapped.
            savedPos = at->localPosition();
            isDragging = true;
            Vector3 p = at->position();
            // Keeps the animal from jumping to the finger. With the animal at 1.0 and the finger
            // at 0.4 the offset is 0.6, so a finger at 0.9 puts the animal at 1.5.
            offset = {p.x - w.x, p.y - w.y, p.z};
        }
    } else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && isDragging) {
        isDragging = false;
        // A touch that did not move the animal is a tap: it turns.
        if ((at->localPosition() - savedPos).sqrMagnitude() < 1e-10f) {
            // Changes the target angle, and the end of Update applies it. Two taps on a new animal
            // give -80.
            z_rot -= 40;
            PlaySound(turnClip);
        }
    }
    if (isDragging) {
        Vector3 p = at->position();
        p.x = std::clamp(w.x + offset.x, -kMaxX, kMaxX);
        at->set_position(p);
    }
    float z = at->eulerAngles().z;
    // At 60 frames a second the factor is clamped to 1 and the turn is immediate; it is gradual
    // above 250 frames a second.
    at->set_eulerAngles({0, 0, Mathf::LerpAngle(z, z_rot, std::clamp(250 * Time::deltaTime(), 0.f, 1.f))});
}

void AnimalStackController::DropTheAnimal() {
    // Only a placed animal drops: not while it scales in, not after the end.
    if (!isControlable || islvlDOne || !temp_Obj) return;
    if (tutorial) tutorial->SetActive(false);
    if (grey_dropBtn) grey_dropBtn->SetActive(true);
    if (green_dropBtn) green_dropBtn->SetActive(false);
    // Blocks a second drop and further sliding until the next animal has scaled in.
    isControlable = false;
    isDragging = false;
    animal_c = temp_Obj->GetComponent<AnimalController>();
    // This is also the signal by which AnimalController knows it was dropped and starts checking
    // for rest and landing.
    if (animal_c && animal_c->rb) animal_c->rb->set_gravityScale(1);
    PlaySound(dropClip);
}

void AnimalStackController::PlaySound(const std::shared_ptr<AudioClip>& clip) { PlayOneShotClip(sound.get(), clip); }

void AnimalStackController::ShowScore() {
    if (!score_txt) return;
    // Pads to two digits: 5 shows as "Score: 05" and 10 as "Score: 10".
    score_txt->set_text(score > 9 ? "Score: " + std::to_string(score) : "Score: 0" + std::to_string(score));
}

void AnimalStackController::lvlComplete() {
    // Several animals can fall, but the round ends and is recorded once.
    if (islvlDOne) return;
    if (!canvas.empty() && canvas[0]) canvas[0]->gameObject()->SetActive(false);
    if (score_txt) score_txt->gameObject()->SetActive(false);
    islvlDOne = true;
    isControlable = false;
    // The score is read when the delayed call runs, not here.
    Invoke("RecordBest", 0.02f, [this] { RecordBestScore("STACK_SCORE", float(score)); });
}

void AnimalStackController::CameraChange() {
    // Picture and backdrop are handed over afresh before each toggle, so a change to cam_face or
    // _bg is picked up.
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}
