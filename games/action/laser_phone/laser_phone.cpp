// Laser at the phone: the first tap starts the fuse, later taps fire 0.1 s beams, hits score, the bomb ends
// it.
#include "games/action/laser_phone/laser_phone.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/shakes.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Runs a shooting game against a burning fuse and keeps the best score in the saved preferences.
// The first tap starts StartRoutine, which sets the gun bobbing and starts the rope tween that
// serves as the game's clock; later taps show a short beam. The laser's trigger reports contacts
// to Hit, which scores them. When the rope tween completes, firing is closed and EndRoutine sets
// off the bomb and records the score.
int IphoneBlastGameController::BestScore() {
    bestScore = Prefs::GetInt("SCORE_IPHONE", 0);
    return bestScore;
}
void IphoneBlastGameController::set_BestScore(int v) {
    bestScore = v;
    Prefs::SetInt("SCORE_IPHONE", v);
}

void IphoneBlastGameController::Start() {
    Camera* main = Camera::main();
    if (main) main->orthographicSize = 7.95f;
    HideTimerText();
    for (auto& c : canvas)
        if (c) c->set_worldCamera(main);
    ShowBeam(false);
    ShowCount(count);
    ShowScore(score);
}

void IphoneBlastGameController::ShowBeam(bool on) {
    // Zero width hides the beam while its object stays active, so the collider has to be switched
    // separately or an unseen beam could still score.
    if (laser_transform) laser_transform->set_localScale({on ? 1.24f : 0.0f, 1, 1});
    if (beamCollider) beamCollider->set_enabled(on);
}

void IphoneBlastGameController::Update() {
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        // A tap on a screen button (home, settings, the camera) is not a shot.
        if (t.phase == TouchPhase::Began && !IsPointerOverUIObject(t, true)) {
            // The first tap only starts the game. Raising startCount at once keeps a second tap
            // from starting another StartRoutine, and until isStartFire is set such taps do
            // nothing.
            if (startCount <= 0) {
                if (tapToStart && tapToStart->activeSelf()) tapToStart->SetActive(false);
                StartCoroutine(StartRoutine());
                ++startCount;
            } else if (isStartFire && !isFired) {
                SoundFx(audioSource.get(), laser_clip);
                Vibration();
                ShowBeam(true);
                // isFired blocks new shots until the timer runs out, so beams never overlap.
                isFired = istimer = true;
                _timer = 0.1f;
            }
        }
    }
    if (istimer) {
        // The countdown begins in the same frame as the shot. With frames of 0.03 s the timer goes
        // 0.07, 0.04, 0.01, -0.02, so the beam goes out on the fourth.
        _timer -= Time::deltaTime();
        if (_timer < 0) {
            ShowBeam(false);
            isFired = istimer = false;
        }
    }
    // The fuse left between the spark and the bomb.
    if (ropeLeft && rope_transform) {
        // The scale is the share of the way still to climb: with ropeTop 2.42, a spark at y 1.21
        // leaves 0.5. The lower limit of 0 keeps the rope from flipping over if the spark passes
        // the top.
        float left = std::max(ropeTop - rope_transform->localPosition().y, 0.0f);
        Vector3 s = ropeLeft->localScale();
        ropeLeft->set_localScale({s.x, left / ropeTop, s.z});
    }
}

Routine IphoneBlastGameController::StartRoutine() {
    co_await Wait(0.5f);
    // The bobbing loops without end, so it has to be killed when the fuse is out.
    if (gun)
        gun_tweener = DOLocalMoveY(gun.get(), 0.07f, 0.8f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    isStartFire = true;
    if (!rope_transform) co_return;
    Ref<IphoneBlastGameController> self(this);
    // Linear easing makes the fuse burn evenly through its 20 s.
    rope_tweener =
        DOLocalMoveY(rope_transform.get(), ropeTop, 20.0f).SetEase(Ease::Linear).OnComplete([self] {
            if (!self) return;
            self->StartCoroutine(self->EndRoutine());
            // Killed before the move below, so the bobbing doesn't pull against the gun's return
            // to start_pos.
            self->gun_tweener.Kill();
            self->isStartFire = false;
            if (self->gun_Obj && self->start_pos)
                DOLocalMove(self->gun_Obj->transform(), self->start_pos->localPosition(), 1.5f);
        });
}

Routine IphoneBlastGameController::EndRoutine() {
    co_await Wait(0.85f);
    if (gamplay) gamplay->SetActive(false);
    SoundFx(audioSource.get(), blast_clip);
    Vibration();
    // Entry 0 is the bomb shown before the blast and entry 1 the one shown after it.
    if (bomb.size() > 0 && bomb[0]) bomb[0]->SetActive(false);
    if (bomb.size() > 1 && bomb[1]) bomb[1]->SetActive(true);
    if (bombFx) bombFx->SetActive(true);
    if (rops_Obj) rops_Obj->SetActive(false);
    if (rope_transform) rope_transform->gameObject()->SetActive(false);
    if (_camShake) _camShake->ShakeIt();
    // Leaves the blast in view before the result is recorded.
    co_await Wait(1.25f);
    RecordBestScore("SCORE_IPHONE", (float)score);
    // Reads the stored value back, so bestScore matches it whether or not this score beat the old
    // best.
    BestScore();
}

void IphoneBlastGameController::Hit() {
    ++count;
    ShowCount(count);
    // The score is derived from the hit count, so two hits give 10 and the two can't drift apart.
    score = count * 5;
    ShowScore(score);
    if (hitted_Obj && !hitted_Obj->activeSelf()) hitted_Obj->SetActive(true);
}

void IphoneBlastGameController::ShowCount(int index) {
    if (count_txt) count_txt->set_text(std::to_string(index));
}
void IphoneBlastGameController::ShowScore(int index) {
    if (score_txt) score_txt->set_text(std::to_string(index));
}

void IphoneBlastGameController::CameraChange() {
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops.clear();
    cameraToggle.Toggle(this);
}

void laser::OnTriggerEnter2D(Collider2D* other) {
    // This is an enter event, so a beam resting on the target scores once, not on each frame.
    if (other && gameController && other->gameObject()->CompareTag("P_1")) gameController->Hit();
}
