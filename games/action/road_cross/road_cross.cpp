// Road crossing's components: the controller and its ending, the chicken, the hold buttons, lanes and cars,
// the train, the goal and the footstep event.
#include "games/action/road_cross/road_cross.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
// Loading, showing and advancing the stage all go through this key, so they must keep sharing it.
const char* kLvlKey = "LVLNO_CROSS";

// Tags are compared exactly. SpawnNewVehicle builds its tags as CAR_0 plus a digit, so a new kind
// of car has to be listed here before it can hurt the chicken.
bool IsHazard(const std::string& tag) {
    static const char* const kTags[] = {"CAR_01", "CAR_02", "CAR_03", "CAR_04", "CAR_05",
                                        "CAR_06", "CAR_07", "CAR_08", "Hammer"};
    for (const char* t : kTags)
        if (tag == t) return true;
    return false;
}

// Null before the controller's Awake and after its OnDestroy, so callers check it. Hit and
// ReachGoal rely on the check in Chicken::OnTriggerEnter.
CrossChickenGameController* Game() { return CrossChickenGameController::instance.get(); }
}  // namespace

// ---- controller ----
Ref<CrossChickenGameController> CrossChickenGameController::instance;

// Reads the store again on each call and refreshes the lvlNo field, so it also serves to bring the
// field up to date. With nothing stored the level is 0.
int CrossChickenGameController::LvlNo() {
    lvlNo = Prefs::GetInt(kLvlKey, 0);
    return lvlNo;
}

void CrossChickenGameController::set_LvlNo(int v) {
    Prefs::SetInt(kLvlKey, v);
    lvlNo = v;
}

void CrossChickenGameController::Awake() { instance = this; }

void CrossChickenGameController::OnDestroy() {
    // On a scene change a new controller may already have registered itself before the old one is
    // destroyed; without this comparison the old one would wipe out its successor.
    if (instance.get() == this) instance = nullptr;
}

void CrossChickenGameController::Start() {
    // The candy-merge game keeps its own sound switch under "Sound"; the shell's music switch rules too.
    if (_bgMusic && Prefs::GetInt("Sound", 0) == 0 && GameManager::Instance().MusicOn())
        _bgMusic->gameObject()->SetActive(true);
    TakeOverShellScreen(cam.get(), "CrossChickenGameController");
    ReportGameStart(GameCategory::Default, GameName::Cross_Road, GameType::Casual);
    // A negative result is raised to 0, so lvlNo stays usable as an index.
    lvlNo = std::max(0, ShowStoredLayout("CrossChickenGameController", kLvlKey, lvls));
}

// Hides the gameplay object at once, then leaves 1.8 seconds after a win or 1.5 after a loss for
// the ending to play before the panel opens.
Routine CrossChickenGameController::_lvlEnd(bool b) {
    if (gameplay) gameplay->SetActive(false);
    co_await Wait(b ? 1.8f : 1.5f);
    // Checked after the wait because the UI manager may have gone in the meantime.
    if (!UIManager::instance) co_return;
    if (b) UIManager::instance->ShowLevelCompletePanel();
    else UIManager::instance->ShowLevelFailPanel();
}

void CrossChickenGameController::SoundFx(const std::shared_ptr<AudioClip>& clip) {
    ::SoundFx(_audiosource.get(), clip);
}

void CrossChickenGameController::CameraChange() {
    cameraToggle.picture = _camFace;
    cameraToggle.backdrops.clear();
    cameraToggle.Toggle(this);
}

void CrossChickenGameController::Retry() {
    // Reloading rebuilds the scene from scratch; the level survives because Start takes it from
    // the store.
    if (Scene* s = SceneManager::GetActiveScene()) SceneManager::LoadScene(s->name());
}

// ---- chicken ----

void Chicken::AnimationAtRunTime(AnimationState s) {
    if (!_anim) return;
    // Update asks for IDLE or WALK every frame, so the flag is written just when it changes. The
    // two endings clear Walk before firing their trigger, so that walking does not compete with
    // them.
    bool walking = _anim->GetBool("Walk");
    switch (s) {
        case AnimationState::IDLE:
            if (walking) _anim->SetBool("Walk", false);
            break;
        case AnimationState::WALK:
            if (!walking) _anim->SetBool("Walk", true);
            break;
        case AnimationState::DEAD:
            if (walking) _anim->SetBool("Walk", false);
            _anim->SetTrigger("Dead");
            break;
        case AnimationState::SUCCESS:
            if (walking) _anim->SetBool("Walk", false);
            _anim->SetTrigger("Happy");
            break;
    }
}

void Chicken::Update() {
    if (icomplete) return;
    // Equal flags mean no button or both buttons held; either way the chicken stands still.
    if (isleft == isright) {
        AnimationAtRunTime(AnimationState::IDLE);
        moveDirection = 0;
    } else {
        // Left is +x in this scene. The same sign turns the model: 90 degrees for left, -90 for
        // right, and 0, facing ahead, when idle.
        moveDirection = isleft ? 1.f : -1.f;
        AnimationAtRunTime(AnimationState::WALK);
    }
    if (child_trasform) child_trasform->set_localEulerAngles({0, 90 * moveDirection, 0});
}

void Chicken::FixedUpdate() {
    if (icomplete) return;
    float dt = Time::fixedDeltaTime();
    Vector3 p = transform()->position();
    // Without a rigidbody the velocity counts as zero, so just the sideways walk moves the
    // chicken.
    Vector3 v = rb ? rb->velocity() : Vector3{};
    p.x += moveDirection * moveSpeed * dt;
    p.y += v.y * dt;
    p.z += v.z * dt;
    // Clamping after the step lets the chicken stop exactly at the edge, however long the step
    // was.
    p.x = Mathf::Clamp(p.x, kMinX, kMaxX);
    transform()->set_position(p);
}

void Chicken::OnTriggerEnter(Collider* other) {
    CrossChickenGameController* g = Game();
    // Once the walk is over (hit or home) nothing else decides the result.
    if (!g || g->isLvlEnd || icomplete || !other) return;
    const std::string& tag = other->gameObject()->tag();
    if (IsHazard(tag)) Hit();
    // The train's track end shares the goal's tag; only the goal itself carries End.
    else if (tag == "END_POINT" && other->GetComponent<End>()) ReachGoal();
}

// Setting isLvlEnd makes the cars stop in Vehicle::Update. Setting icomplete stops FixedUpdate
// from writing the position, which would otherwise fight the two knock-back moves below.
void Chicken::Hit() {
    CrossChickenGameController* g = Game();
    g->isLvlEnd = true;
    icomplete = true;
    AnimationAtRunTime(AnimationState::DEAD);
    Transform* t = transform();
    DOMoveX(t, t->position().x + 0.3f, 0.2f);
    DOMoveZ(t, t->position().z + 0.6f, 0.2f);
    g->SoundFx(g->_deathClip);
    StartCoroutine(g->_lvlEnd(false));
}

void Chicken::ReachGoal() {
    CrossChickenGameController* g = Game();
    icomplete = true;
    isleft = isright = false;
    moveDirection = 0;
    // Update returns early once icomplete is set, so the model has to be turned to face ahead
    // here.
    if (child_trasform) child_trasform->set_localRotation(Quaternion::identity());
    AnimationAtRunTime(AnimationState::SUCCESS);
    g->SoundFx(g->_successClip);
    StartCoroutine(g->_lvlEnd(true));
    AdvanceStageIndex(kLvlKey, (int)g->lvls.size());
    // The stored stage has just been advanced; this reads it back so that lvlNo agrees with it.
    g->LvlNo();
}

// ---- hold buttons ----

void ButtonEvent::Set(bool down) {
    // A button changes its own flag and leaves the other alone, so releasing one while both are
    // held lets the chicken walk the other way.
    CrossChickenGameController* g = Game();
    Chicken* c = g ? g->_chicken.get() : nullptr;
    if (!c) return;
    (isLeft ? c->isleft : c->isright) = down;
}
void ButtonEvent::OnPointerDown(PointerEventData&) { Set(true); }
void ButtonEvent::OnPointerUp(PointerEventData&) { Set(false); }

// ---- lanes and cars ----

void SpawnVehicle::SpawnNewVehicle() {
    int n = Random::Range(1, 6);
    // For example, n = 3 asks the pool for CAR_03.
    std::string tag = Str("CAR_0", n);
    GameObject* car = ObjectsPooling::instance ? ObjectsPooling::instance->getTheObject(tag) : nullptr;
    if (!car) {
        Debug::Log(Str("SpawnVehicle ", gameObject()->name(), ": the pool has no car tagged ", tag));
        return;
    }
    obj = car;
    Vehicle* v = car->GetComponent<Vehicle>();
    if (!v) {
        Debug::Log(Str("SpawnVehicle ", gameObject()->name(), ": pooled ", car->name(), " has no Vehicle"));
        car->SetActive(false);
        return;
    }
    _vehicle = v;
    v->speed = speed;
    // The car is placed before it is activated, so it does not appear for a moment where its last
    // run ended.
    car->transform()->set_position(transform()->position());
    car->transform()->set_rotation(transform()->rotation());
    if (!car->activeSelf()) car->SetActive(true);
    // A pooled car may still carry the values of an earlier run, perhaps in another lane, so its
    // lane, direction flag and end tag are written anew.
    v->_spawnVehicle = this;
    v->ismove = true;
    v->isReverse = isReverse;
    v->taghit = hit_tag;
}

void Vehicle::Update() {
    CrossChickenGameController* g = Game();
    if (g && g->isLvlEnd) {
        ismove = false;
        return;
    }
    if (!ismove) return;
    Transform* t = transform();
    t->set_position(t->position() + t->forward() * (speed * Time::deltaTime()));
}

void Vehicle::OnTriggerEnter(Collider* other) {
    // An empty taghit means that no end tag has been given, so the car ignores the contact.
    if (!other || taghit.empty() || !other->gameObject()->CompareTag(taghit)) return;
    ismove = false;
    // This keeps the lane going: a car that reaches its end asks its own lane for the next one,
    // then switches itself off.
    if (_spawnVehicle) _spawnVehicle->SpawnNewVehicle();
    gameObject()->SetActive(false);
}

// ---- train ----

void Train::SoundFx(const std::shared_ptr<AudioClip>& clip) { ::SoundFx(_audiosource.get(), clip); }

void Train::Start() {
    isPause = true;
    StartCoroutine(_trainMove());
}

Routine Train::_trainMove() {
    co_await Wait(7);
    SoundFx(whistle_Clip);
    if (startPos) {
        transform()->set_position(startPos->position());
        transform()->set_rotation(startPos->rotation());
    }
    SoundFx(whistle_Clip);
    co_await Wait(0.3f);
    isPause = false;
}

void Train::Update() {
    if (isPause) return;
    Transform* t = transform();
    t->set_position(t->position() + t->forward() * (speed * Time::deltaTime()));
}

void Train::OnTriggerEnter(Collider* other) {
    // The isPause test also keeps a second _trainMove from starting while one is still counting
    // down, for instance if the waiting train touches the end again.
    if (!other || isPause || !other->gameObject()->CompareTag("END_POINT")) return;
    isPause = true;
    StartCoroutine(_trainMove());
}

// ---- goal ----

void End::OnTriggerEnter(Collider* other) {
    // Just the celebration is handled here; the win itself is decided in Chicken::OnTriggerEnter,
    // which looks for this component on the goal.
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    for (auto& c : confetti)
        if (c) c->SetActive(true);
}

// ---- footsteps ----

void AnimationEventForCrossRoad::Awake() { OnMessage("StepEvent", [this] { StepEvent(); }); }

// Reached through the message name registered in Awake, so the walk animation's event must use the
// same name. Without a controller the step is silent.
void AnimationEventForCrossRoad::StepEvent() {
    if (CrossChickenGameController* g = Game()) g->SoundFx(g->_stepClip);
}
