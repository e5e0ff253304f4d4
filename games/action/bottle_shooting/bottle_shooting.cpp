// Bottle shooting: the layout chosen by the stored index and shuffled, the shot, the bottles, the ending.
#include "games/action/bottle_shooting/bottle_shooting.h"

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/common/shakes.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

Ref<BottleTargetGameController> BottleTargetGameController::instance;

// Reads the stored value on every call and refreshes _score with it, so _score is current only
// after Score or SetScore has run. LvlNo and lvlno work the same way.
int BottleTargetGameController::Score() { return _score = Prefs::GetInt("TargetBottle_SCORE", 0); }
void BottleTargetGameController::SetScore(int v) {
    _score = v;
    Prefs::SetInt("TargetBottle_SCORE", v);
}
int BottleTargetGameController::LvlNo() { return lvlno = Prefs::GetInt("LVLNO_BOTTLE", 0); }
void BottleTargetGameController::SetLvlNo(int v) {
    lvlno = v;
    Prefs::SetInt("LVLNO_BOTTLE", v);
}

void BottleTargetGameController::Awake() { instance = this; }

void BottleTargetGameController::Start() {
    Init();
    ReportGameStart(GameCategory::Level, GameName::Bottle_target, GameType::Casual);
    if (bottles.empty()) {
        Debug::LogWarning("BottleTargetGameController: no shelf layouts");
        return;
    }
    const int n = (int)bottles.size();
    int i = LvlNo();
    // Here bottles holds whole shelf layouts. A negative index or one past the end selects the
    // last layout: with five layouts, stored 3 gives 3, while 4, 9 and -1 all give 4. The stored
    // number itself is left unchanged.
    i = (i > n - 2 || i < 0) ? n - 1 : i;
    currentLvl = bottles[(size_t)i];
    if (!currentLvl) {
        Debug::LogWarning(Str("BottleTargetGameController: layout ", i, " is missing"));
        return;
    }
    currentLvl->SetActive(true);
    ShuffleChildPositions(i);
    count = 0;
    // Counts the black bottles among the layout's direct children; BreakBottle compares against
    // this total to detect a win.
    for (Transform* c : currentLvl->transform()->children())
        if (auto* b = c->GetComponent<Bottles>(); b && b->bottleType == BottleType::BLACK) ++count;
}

void BottleTargetGameController::Init() {
    cam = Camera::main();
    if (cam) cam->orthographicSize = 6.5f;
    if (_gameCanvas) _gameCanvas->set_worldCamera(cam.get());
    if (cam_canvas) cam_canvas->set_worldCamera(cam.get());
    if (scoretxt) scoretxt->set_text(std::to_string(Score()));
    HideTimerText();
}

// Collects the positions first and assigns them afterwards, so no child's place is overwritten
// before it is read. Every direct child takes part, whatever its type.
void BottleTargetGameController::ShuffleChildPositions(int index) {
    Transform* layout = bottles[(size_t)index]->transform();
    std::vector<Transform*> kids = layout->children();
    std::vector<Vector3> at;
    for (Transform* k : kids) at.push_back(k->position());
    // Slot i swaps with a random slot from i to the last. The upper bound is exclusive, so with
    // three children the draws are from 0-2, 1-2 and then 2 alone.
    for (size_t i = 0; i < at.size(); ++i) std::swap(at[i], at[(size_t)Random::Range((int)i, (int)at.size())]);
    for (size_t k = 0; k < kids.size(); ++k) kids[k]->set_position(at[k]);
}

// A shot is one new touch outside the UI while the round is open. Fire freezes the aim before the
// bottle under it is read. A hit leaves the bullet count and the ending to BreakBottle, hence the
// early return; a miss handles both here.
void BottleTargetGameController::Update() {
    if (Input::touchCount() != 1) return;
    Touch t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t, true) || EndGuard() || islvlComplete || t.phase != TouchPhase::Began) return;
    if (_cameraShake) _cameraShake->StartCoroutine(_cameraShake->Shake(0.05f, 0.04f));
    Fire();
    Bottles* hit = _bottleTarget ? _bottleTarget->_hitBottle.get() : nullptr;
    if (hit) {
        if (hit->bottleType == BottleType::BLACK) {
            if (point_transform) {
                Vector3 p = hit->transform()->localPosition();
                point_transform->transform()->set_localPosition({p.x, 0.41f, p.z});
                point_transform->SetActive(true);
            }
            SoundFx(audiosource.get(), glassbreak_clip);
            Vibration();
        } else {
            SoundFx(audiosource.get(), bullet_clip);
        }
        hit->BreakBottle();
        return;
    }
    SpendBullet();
    SoundFx(audiosource.get(), bullet_clip);
    if (bulletCount == kBullets) {
        islvlComplete = true;
        if (target_anim) target_anim->set_enabled(false);
        StartCoroutine(_lvlComplete(true));
    } else {
        StartCoroutine(_fire());
    }
}

// Hides the icon at the current count and then advances, so the first shot hides bullets[0] and
// leaves the count at 1. The count rises even when there is no icon to hide.
void BottleTargetGameController::SpendBullet() {
    if (bulletCount >= 0 && bulletCount < (int)bullets.size() && bullets[(size_t)bulletCount])
        bullets[(size_t)bulletCount]->SetActive(false);
    ++bulletCount;
}

void BottleTargetGameController::Fire() {
    if (target_anim) target_anim->set_enabled(false);
}

void BottleTargetGameController::AddScore() {
    SetScore(Score() + 20);
    if (scoretxt) scoretxt->set_text(std::to_string(_score));
}

void BottleTargetGameController::ShowMobileCam() { cameraToggle.Toggle(this); }

// Resumes the aim that Fire froze, after a short pause, and restarts Roam from its beginning.
Routine BottleTargetGameController::_fire() {
    co_await Wait(0.12f);
    if (!target_anim) co_return;
    target_anim->set_enabled(true);
    target_anim->Play("Roam", 0, 0);
}

// Failing clears the stored score and keeps the level, so the same index is loaded again. Winning
// advances the level and keeps the score, which therefore adds up across levels.
Routine BottleTargetGameController::_lvlComplete(bool isFailed) {
    co_await Wait(0.75f);
    auto* game = this;
    if (game->target_anim) game->target_anim->set_enabled(false);
    if (game->gameplay_Ui) game->gameplay_Ui->SetActive(false);
    UIManager* ui = UIManager::instance.get();
    if (isFailed) {
        game->SetScore(0);
        if (ui) ui->ShowLevelFailPanel();
    } else {
        game->SetLvlNo(game->LvlNo() + 1);
        if (ui) ui->ShowLevelCompletePanel();
    }
}

// The bullet is spent before the bottle type is looked at, so a red bottle costs one without
// scoring.
void Bottles::BreakBottle() {
    BottleTargetGameController* g = _bottleTargetGame.get();
    if (!g) {
        Debug::LogWarning("Bottles: no game controller");
        return;
    }
    g->SpendBullet();
    if (bottleType == BottleType::BLACK) {
        if (col) col->set_enabled(false);
        if (bottle_sr && breakBottle_sp) bottle_sr->set_sprite(breakBottle_sp);
        g->AddScore();
        ++g->bottleCount;
        if (g->bottleCount == g->count) {
            g->islvlComplete = true;
            StartCoroutine(g->_lvlComplete(false));
        } else {
            StartCoroutine(g->_fire());
        }
    } else if (bottleType == BottleType::RED) {
        StartCoroutine(g->_fire());
    }
    // The win is checked first and sets islvlComplete, so breaking the final black bottle with the
    // last bullet counts as a win and skips this branch.
    if (!g->islvlComplete && g->bulletCount == BottleTargetGameController::kBullets) {
        g->islvlComplete = true;
        if (g->target_anim) g->target_anim->set_enabled(false);
        StartCoroutine(g->_lvlComplete(true));
    }
}

// Runs for as long as the overlap lasts, so with two bottles under the aim the latest call
// decides. A Target object without a Bottles component clears the aim.
void BottleTarget::OnTriggerStay2D(Collider2D* other) {
    if (!other) return;
    if (other->gameObject()->CompareTag("Target")) _hitBottle = other->GetComponent<Bottles>();
}

void BottleTarget::OnTriggerExit2D(Collider2D* other) {
    // The background lies under every bottle, so only leaving the bottle itself clears the aim.
    if (other && _hitBottle && other->gameObject() == _hitBottle->gameObject()) _hitBottle = nullptr;
}
