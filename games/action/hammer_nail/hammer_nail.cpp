// Hammer and nail: the swing, the countdown, the strike, perfect and bent nails, the next nail and the win.
#include "games/action/hammer_nail/hammer_nail.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Plays a timing game in which a swinging hammer must be brought down on a nail. Update swings the
// hammer, runs the countdown and turns a tap into a strike, while the trigger in Nails settles
// what the strike did. The two meet through the static instance: the tap stores isperfect, and the
// contact that follows reads it and may raise index. The contact then starts either _spawn for the
// next nail or, at ten perfect hits, _lvlComplete.
Ref<HammerAndNailController> HammerAndNailController::instance;

void HammerAndNailController::Awake() { instance = this; }

void HammerAndNailController::Start() {
    // The resting pitch is read before any strike, so each strike can return to this exact value.
    if (hammer_transform) xRot = hammer_transform->eulerAngles().x;
    cam_01 = Camera::main();
    // The main camera may already be cam_02; then it must stay on, because the canvases below are
    // given that camera.
    if (cam_01 && cam_01.get() != cam_02.get()) cam_01->gameObject()->SetActive(false);
    if (_canvas) _canvas->set_worldCamera(cam_02.get());
    if (UIManager::instance)
        for (auto& rt : {UIManager::instance->canvas, UIManager::instance->canvas1})
            if (Canvas* c = rt ? rt->GetComponent<Canvas>() : nullptr) c->set_worldCamera(cam_02.get());
    isGameStarted = true;
    StartCoroutine(_spawn());
}

void HammerAndNailController::Update() {
    const float dt = Time::deltaTime();
    if (isRot && hammer_transform) {
        elapsedTime += dt;
        // PingPong runs from 0 to twice maxAngle and back, and the subtraction centres it on the
        // nail. With speed 20 and maxAngle 20, 0.5 s gives 10 - 20 = -10 and 1 s gives 0, so one
        // pass takes 2 s.
        angle = Mathf::PingPong(elapsedTime * rotationSpeed, 2 * maxAngle) - maxAngle;
        Vector3 e = hammer_transform->eulerAngles();
        hammer_transform->set_eulerAngles({e.x, angle, e.z});
    }
    GameManager& gm = GameManager::Instance();
    // The swing above still runs while a panel is open; only the countdown and the taps stop here.
    if (gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn) return;
    if (!decided) {
        if (TimeLeft > 0) {
            StepAndWriteTimer(TimeLeft);
        } else {
            if (gameplay_Ui) gameplay_Ui->SetActive(false);
            isGameStarted = false;
            if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
            return;
        }
    }
    if (Input::touchCount() != 1) return;
    Touch t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t, true) || !isGameStarted || t.phase != TouchPhase::Began || !isRot) return;
    // The strike is judged by the angle at the moment of the tap, before the hammer falls: 5 is
    // perfect, 6.5 is not.
    isperfect = angle >= -5.7f && angle <= 5.7f;
    if (clip.size() > 1) SoundFx(audioSource.get(), clip[isperfect ? 1 : 0]);
    Vibration();
    // Stopping the swing keeps Update from turning the hammer during the strike, and also blocks
    // further taps. elapsedTime stands still too, so the swing resumes where it stopped.
    isRot = false;
    Transform* h = hammer_transform.get();
    if (!h) return;
    Vector3 e = h->eulerAngles();
    Ref<HammerAndNailController> self(this);
    const float back = xRot;
    // Down in 0.1 s and back in 0.1 s with the yaw held, so the next tap can count after about 0.2
    // s.
    DOTween::Sequence()
        .Append(DORotate(h, {-3, e.y, e.z}, 0.1f))
        .Append(DORotate(h, {back, e.y, e.z}, 0.1f))
        .OnComplete([self] {
            if (self) self->isRot = true;
        })
        .SetTarget(h);
}

void HammerAndNailController::ShowNailCount(int count) {
    if (nail_txt) nail_txt->set_text(Str(count, "/", max));
}

Routine HammerAndNailController::_spawn() {
    // The first nail comes at once; later calls leave the struck nail in view for half a second
    // before replacing it.
    if (spawnedObj) {
        co_await Wait(0.5f);
        if (spawnedObj) Destroy(spawnedObj.get());
    }
    if (!nailObj) co_return;
    spawnedObj = Instantiate(nailObj, transform());
    if (spawnedObj && nail_transfrom) {
        spawnedObj->transform()->set_localPosition(nail_transfrom->position());
        spawnedObj->transform()->set_localRotation(Quaternion::identity());
    }
}

Routine HammerAndNailController::_lvlComplete() {
    if (gameplay_Ui) gameplay_Ui->SetActive(false);
    // Taps are shut off before the wait, and the count stays readable until the wait is over.
    isGameStarted = false;
    co_await Wait(0.8f);
    if (nail_txt) nail_txt->gameObject()->SetActive(false);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
}

void HammerAndNailController::ShowMobileCam() {
    cameraToggle.picture = camerShow_texture;
    cameraToggle.backdrops.clear();
    cameraToggle.Toggle(this);
}

void Nails::ShowNailCount(int count) {
    if (auto* c = HammerAndNailController::instance.get()) c->ShowNailCount(count);
}

void Nails::OnTriggerEnter(Collider* other) {
    HammerAndNailController* game = HammerAndNailController::instance.get();
    if (!other || !game || struck || !other->gameObject()->CompareTag("Hammer")) return;
    // Set before anything else, so a second contact with the same nail can neither count again nor
    // start another _spawn.
    struck = true;
    Transform* t = transform();
    if (game->isperfect) {
        ++game->index;
        ShowNailCount(game->index);
        DOLocalMoveY(t, yPos, 0.05f);
    } else if (!otherNails.empty()) {
        // Any of the bent shapes may come up.
        rand1 = Random::Range(0, (int)otherNails.size());
        // The straight mesh is hidden and one bent shape takes its place; the whole nail then
        // sinks to the depth belonging to that shape.
        if (rend) rend->set_enabled(false);
        OtherNails& v = otherNails[(size_t)rand1];
        if (v.nail_Obj) v.nail_Obj->SetActive(true);
        DOLocalMoveY(t, v.yPos, 0.05f);
    }
    // index was already raised above, so the tenth perfect hit arrives here as 10 and wins. A bent
    // nail leaves it unchanged and simply brings the next nail.
    if (game->index < 10) {
        // The coroutine belongs to the controller, not to this nail, which _spawn destroys after
        // its wait.
        game->StartCoroutine(game->_spawn());
    } else {
        game->decided = true;  // the countdown stops: this win stands
        game->StartCoroutine(game->_lvlComplete());
    }
}
