// Chopstick drop: the bottle stream, the chopstick supply, drops and catches, the countdown and the two ends.
#include "games/action/chopstick/chopstick.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs a timed tap game in which pooled bottles slide past a hanging chopstick. The controller
// sends bottles on a repeating wait but brings chopsticks one at a time, each drop asking for the
// next. The first tap starts the clock, later taps drop the chopstick, and touching a mouth
// trigger parents it to that bottle and reports the catch to the controller. Ten catches or an
// empty clock end play, and both ends set the GameManager flags that Held() reads. Bottle and
// Chopstick find the controller through instance; a bottle enabled without it does not slide.
Ref<ChopstickGameController> ChopstickGameController::instance;

namespace {
bool Held() {
    GameManager& gm = GameManager::Instance();
    return gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn;
}
// The count is tested first because touch 0 exists only while there is a touch.
bool TouchBegan() { return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began; }
GameObject* FromPool(const char* tag) {
    if (!ObjectsPooling::instance) {
        Debug::LogWarning("ChopstickGameController: no object pool");
        return nullptr;
    }
    GameObject* go = ObjectsPooling::instance->getTheObject(tag);
    if (!go) Debug::LogWarning(Str("ChopstickGameController: the pool has nothing tagged ", tag));
    return go;
}
}  // namespace

void ChopstickGameController::Awake() { instance = this; }

void ChopstickGameController::Start() {
    WriteTimerText(game_time);
    Camera* main = Camera::main();
    for (auto& c : canvas)
        if (c) c->set_worldCamera(main);
    StartCoroutine(_spawnChopstick());
    StartCoroutine(_spawnBottle());
    ShowCount(ChopstickDropCount);
}

// Each run places one bottle, waits, then starts a fresh run of itself, so the stream lasts until
// a run finds isStopSpawn set. A failed pool request skips one bottle, not the stream.
Routine ChopstickGameController::_spawnBottle() {
    if (isStopSpawn) co_return;
    if (GameObject* go = FromPool("P_1")) {
        // Position comes before activation because Bottle::OnEnable starts the slide from wherever
        // the bottle stands.
        if (start_bottle_pos) go->transform()->set_localPosition(start_bottle_pos->position());
        go->SetActive(true);
        _bottleObj = go;
        _bottle = go->GetComponent<Bottle>();
    }
    co_await Wait(bottleSpawnTime);
    StartCoroutine(_spawnBottle());
}

// Brings a single chopstick and does not repeat. isStopSpawn is read before the wait, so a request
// already waiting when play ends still hangs its chopstick.
Routine ChopstickGameController::_spawnChopstick() {
    if (isStopSpawn) co_return;
    co_await Wait(0.5f);
    if (GameObject* go = FromPool("P_2")) {
        chopstick_obj = go;
        if (_chopstickTransformEnd) go->transform()->set_localPosition(_chopstickTransformEnd->position());
        go->SetActive(true);
    }
}

void ChopstickGameController::Update() {
    if (Held()) return;
    if (!isGameStart) {
        if (TouchBegan()) {
            isGameStart = true;
            // Chopstick::Update compares against this frame, so the opening tap is ignored
            // whichever of the two updates runs first.
            startFrame = Time::frameCount();
            if (start_Screen) start_Screen->SetActive(false);
        }
        if (!isGameStart) return;
    }
    Timer();
}

void ChopstickGameController::Timer() {
    if (!isGameStart || Held()) return;
    if (game_time <= 0) {
        LevelFailed();
        return;
    }
    StepAndWriteTimer(game_time);
}

void ChopstickGameController::ShowCount(int count) {
    if (dropCountTxt) dropCountTxt->set_text(Str(count, "/10"));
}

void ChopstickGameController::CheckTheLvlComplete() {
    // A catch after the end (time out or the tenth) counts nothing.
    if (!isGameStart) return;
    ++ChopstickDropCount;
    ShowCount(ChopstickDropCount);
    // The ninth catch gives 9 > 9, false; the tenth gives 10 > 9 and wins. ShowCount has the ten
    // in its text, so change both together.
    if (ChopstickDropCount > 9) LevelComplete();
}

// Spawning, clock and counting stop at once; only the panel waits a second.
void ChopstickGameController::LevelComplete() {
    isStopSpawn = true;
    isGameStart = false;
    if (camera_btn) camera_btn->SetActive(false);
    GameManager::Instance().IsLevelCompleted = true;
    Invoke("LevelCompleteWait", 1.0f, [] {
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    });
}

void ChopstickGameController::LevelFailed() {
    if (camera_btn) camera_btn->SetActive(false);
    isStopSpawn = true;
    isGameStart = false;
    GameManager::Instance().IsLevelFailed = true;
    Invoke("LevelFailedWait", 1.0f, [] {
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    });
}

void ChopstickGameController::CameraChange() {
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}

// ---- bottles ----

void Bottle::OnEnable() {
    ChopstickGameController* game = ChopstickGameController::instance.get();
    if (!game || !game->end_bottle_pos) return;
    Ref<Bottle> self(this);
    // Speed is the tween's duration in seconds, so a larger value makes a slower bottle.
    DOMoveX(transform(), game->end_bottle_pos->position().x, Speed).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->End();
    });
}

// Caught chopsticks are children of the bottle, so they are released before it hides. Emptying the
// list keeps its next trip from releasing chopsticks that have since gone elsewhere.
void Bottle::End() {
    for (auto& c : chopstick)
        if (c)
            if (auto* s = c->GetComponent<Chopstick>()) s->Release();
    chopstick.clear();
    gameObject()->SetActive(false);
}

// ---- chopsticks ----

Chopstick::Chopstick() {
    // The delayed call in Update passes this name and no callback, so the two strings must match.
    OnMessage("InActiveItself", [this] { InActiveItself(); });
}

void Chopstick::OnEnable() { isMovedToPos = true; }

void Chopstick::Update() {
    ChopstickGameController* game = ChopstickGameController::instance.get();
    if (!game || (game->start_Screen && game->start_Screen->activeSelf()) || Held() || !game->isGameStart ||
        !isMovedToPos || ispressed || game->startFrame == Time::frameCount() || !TouchBegan())
        return;
    if (rb) rb->set_gravityScale(5);
    SoundFx(game->audiosource.get(), game->drop);
    ispressed = true;
    // The next chopstick is brought by the game, so a bottle that ends its slide with this one in it
    // within the wait cannot stop the supply.
    game->StartCoroutine(game->_spawnChopstick());
    Invoke("InActiveItself", 1.5f);
}

void Chopstick::Release() {
    // A caught chopstick can still have its miss timer pending, which could otherwise fire after
    // it has been handed out again.
    CancelInvoke("InActiveItself");
    DOKill(transform());
    transform()->set_parent(nullptr);
    transform()->set_rotation(Quaternion::identity());
    if (rb) {
        rb->set_bodyType(RigidbodyType2D::Dynamic);
        rb->set_gravityScale(0);
        rb->set_velocity({0, 0});
        rb->set_angularVelocity(0);
    }
    // isMovedToPos stays false until OnEnable, so a chopstick can drop only after it has been
    // placed and shown again.
    ispressed = ishitted = isMovedToPos = false;
    _child = nullptr;
    gameObject()->SetActive(false);
}

void Chopstick::InActiveItself() {
    // After a catch the bottle decides when to release the chopstick, so the miss timer leaves it
    // alone.
    if (!gameObject()->activeSelf() || ishitted) return;
    Release();
}

void Chopstick::OnTriggerEnter2D(Collider2D* other) {
    if (ishitted || !other || !other->gameObject()->CompareTag("P_3")) return;
    ChopstickGameController* game = ChopstickGameController::instance.get();
    if (game) {
        SoundFx(game->audiosource.get(), game->inbottle);
        Vibration();
    }
    _child = other->GetComponent<BottleChild>();
    Transform* bottle = other->transform()->parent();
    if (rb) {
        // Held by the bottle from here: it rides along and sinks into the neck.
        rb->set_gravityScale(0);
        rb->set_velocity({0, 0});
        rb->set_bodyType(RigidbodyType2D::Kinematic);
    }
    // World position is kept, and parenting comes before the sink reads localPosition, so the 0.9
    // is measured in the bottle's space: a local y of 4.5 ends at 3.6.
    if (bottle) transform()->SetParent(bottle, true);
    ishitted = true;
    if (_child && _child->_bottle) _child->_bottle->chopstick.emplace_back(gameObject());
    DOLocalMoveY(transform(), transform()->localPosition().y - 0.9f, 0.15f).SetEase(Ease::OutQuad);
    if (game) game->CheckTheLvlComplete();
}
