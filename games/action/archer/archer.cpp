// Archer's components: the controller (layout, draw, shot), the arrow's flight, impacts and ending, the targets'
// knock, the layouts' figures and the bow string.
#include "games/action/archer/archer.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
// Plays a round of one shot. The controller draws the arrow back, waits for a single tap and then
// hands over to the arrow, which moves itself in fixed steps until it touches a tagged trigger or
// its time runs out. Two flags keep the order: isGameStarted opens when the draw ends and closes
// at the tap, and isHitted lets the first ending through and turns later ones away. The endings
// wait in coroutines, so they fetch the controller again after a pause in case it has gone
// meanwhile.
const char* kLvlKey = "Arrow";
ArcherGameController* Game() { return ArcherGameController::instance.get(); }
}  // namespace

// ---- controller ----
Ref<ArcherGameController> ArcherGameController::instance;

int ArcherGameController::LvlIndex() {
    lvlIndexl = Prefs::GetInt(kLvlKey, 0);
    return lvlIndexl;
}

void ArcherGameController::set_LvlIndex(int v) {
    Prefs::SetInt(kLvlKey, v);
    lvlIndexl = v;
}

void ArcherGameController::Awake() { instance = this; }

void ArcherGameController::OnDestroy() {
    // Cleared only by the current holder, so an older controller's end does not wipe out a newer
    // one that has already registered itself in Awake.
    if (instance.get() == this) instance = nullptr;
}

void ArcherGameController::Start() {
    // A negative result becomes 0, since the field serves as an index into lvls.
    lvlIndexl = std::max(0, ShowStoredLayout("ArcherGameController", kLvlKey, lvls));
    cam = Camera::main();
    TakeOverShellScreen(in_game_cam.get(), "ArcherGameController");
    if (_canvas) _canvas->set_worldCamera(in_game_cam.get());
    SoundFx(1);
    Ref<ArcherGameController> self(this);
    // The shot stays locked for the 0.6 s of the draw. The callback tests its reference because
    // the tween may finish after the controller is gone.
    if (arrow_child) {
        DOLocalMoveZ(arrow_child.get(), 0.452f, 0.6f).OnComplete([self] {
            if (self) self->isGameStarted = true;
        });
    } else {
        Debug::LogError("ArcherGameController: no arrow model (arrow_child); the shot is ready at once");
        isGameStarted = true;
    }
    ReportGameStart(GameCategory::Level, GameName::Target_3D, GameType::Casual);
}

void ArcherGameController::Update() {
    if (Input::touchCount() != 1) return;
    t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t, true) || EndGuard() || !isGameStarted || t.phase != TouchPhase::Began) return;
    SoundFx(0);
    // Closed before the shot and not opened again, which limits the round to one arrow.
    isGameStarted = false;
    // Filling this field also tells BowString that the arrow has left, so it must stay null until
    // the tap.
    arrowController = arrow_transform ? arrow_transform->GetComponent<ArrowController>() : nullptr;
    if (camBtn && camBtn->activeSelf()) camBtn->SetActive(false);
    if (!arrowController) {
        Debug::LogError("ArcherGameController: the arrow has no ArrowController");
        return;
    }
    arrowController->Shoot();
}

void ArcherGameController::TargetHitted() {
    if (!virtual_cam_01) return;
    virtual_cam_01->follow = nullptr;
    virtual_cam_01->lookAt = nullptr;
}

// An index outside the list is logged and skipped. The leading :: on the last call picks the
// shell's helper; without it the name would mean this method.
void ArcherGameController::SoundFx(int clipIndex) {
    if (clipIndex < 0 || clipIndex >= (int)clip.size()) {
        Debug::Log(Str("ArcherGameController: no clip ", clipIndex));
        return;
    }
    ::SoundFx(audio_source.get(), clip[(size_t)clipIndex]);
}

void ArcherGameController::Vibration() { ::Vibration(); }

void ArcherGameController::ShowMobileCam() {
    cameraToggle.picture = camerShow_texture;
    cameraToggle.backdrops.clear();
    cameraToggle.Toggle(this);
}

// ---- arrow ----

void ArrowController::Shoot() {
    ismove = true;
    StartCoroutine(_missed());
}

void ArrowController::FixedUpdate() {
    if (!ismove) return;
    Transform* tr = transform();
    tr->set_position(tr->position() + tr->forward() * (speed * Time::fixedDeltaTime()));
}

Routine ArrowController::_missed() {
    // An arrow that strikes nothing would fly for ever; after a while it counts as a miss.
    co_await Wait(missAfter);
    // A hit does not cancel the timer, so it still wakes after 3 s and must leave a finished round
    // alone.
    if (isHitted) co_return;
    ismove = false;
    StartCoroutine(_lvlComplete(false));
}

void ArrowController::OnTriggerEnter(Collider* other) {
    ArcherGameController* g = Game();
    if (!other || !g) return;
    GameObject* go = other->gameObject();
    if (go->CompareTag("Target")) {
        ismove = false;
        g->SoundFx(3);
        g->Vibration();
        target = go->GetComponent<TargetController>();
        if (target && target->target_anim) target->target_anim->set_enabled(false);
        // True keeps the arrow's place and size in the world as it sticks to the figure, even one
        // scaled to 1.25.
        transform()->SetParent(go->transform(), true);
        g->TargetHitted();
        StartCoroutine(_lvlComplete(false));
    } else if (go->CompareTag("Apple")) {
        if (body) body->set_isKinematic(true);
        g->SoundFx(3);
        g->Vibration();
        target = go->GetComponent<TargetController>();
        if (target) target->ApplyForce();
        // The arrow is still moving here: at speed 10 it travels about one more unit in the 0.1 s
        // before it is knocked aside.
        StartCoroutine(_arrow());
        g->TargetHitted();
        StartCoroutine(_lvlComplete(true));
    }
}

Routine ArrowController::_arrow() {
    co_await Wait(0.1f);
    ismove = false;
    // Made solid before it is let go, because a trigger would fall through the floor.
    if (col) col->set_isTrigger(false);
    randomForce = {Random::Range(-7.f, 7.f), Random::Range(2.f, 5.f), Random::Range(-7.f, 7.f)};
    if (body) {
        body->set_isKinematic(false);
        // The fixed step, not the frame's: the knock is the same at any frame rate.
        body->AddForce(randomForce * (10 * Time::fixedDeltaTime()), ForceMode::Impulse);
    }
}

Routine ArrowController::_lvlComplete(bool b) {
    if (isHitted) co_return;
    // Set before the first wait, so that a second contact or the timer cannot start another
    // ending.
    isHitted = true;
    ArcherGameController* g = Game();
    if (b) {
        // Stored before the praise, so leaving during it keeps the progress. The praise shows from
        // 0.3 s to 1.8 s after the hit and the win panel follows at 1.9 s.
        if (g) AdvanceStageIndex(kLvlKey, (int)g->lvls.size());
        if (g) g->LvlIndex();
        co_await Wait(0.3f);
        g = Game();
        if (g && g->gameplay_Ui) g->gameplay_Ui->SetActive(false);
        if (g && g->sharpShooter_txt) g->sharpShooter_txt->SetActive(true);
        co_await Wait(1.5f);
        g = Game();
        if (g && g->sharpShooter_txt) g->sharpShooter_txt->SetActive(false);
        co_await Wait(0.1f);
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    } else {
        co_await Wait(0.35f);
        g = Game();
        if (g && g->gameplay_Ui) g->gameplay_Ui->SetActive(false);
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    }
}

// ---- targets ----

void TargetController::ApplyForce() {
    if (!rb) return;
    // Off the moving head first, so the figure's animation no longer carries it.
    if (transform()->parent()) transform()->SetParent(transform()->root(), true);
    // A kinematic body ignores forces, so it is released before the push.
    rb->set_isKinematic(false);
    randomForce = {Random::Range(-3.f, 3.f), 1, Random::Range(-3.f, 3.f)};
    rb->AddForce(randomForce * (40 * Time::fixedDeltaTime()), ForceMode::Impulse);
}

void ArcherLvls::Start() {
    for (auto& a : target_anim)
        if (a) a->speed = Random::Range(0.95f, 1.15f);
}

void BowString::LateUpdate() {
    if (!line || !top || !bottom) return;
    ArcherGameController* g = Game();
    // A null arrowController means no tap has been taken yet. Afterwards the middle point is
    // halfway between the tips, which makes the three points a straight line.
    bool inBow = nock && g && g->arrowController == nullptr;
    Vector3 a = top->position(), b = bottom->position();
    Vector3 mid = inBow ? nock->position() : (a + b) * 0.5f;
    line->SetPositions({a, mid, b});
}
