// Thirsty crow: the stone in hand, growing while held, the drop, the splash and rise, the last stone's
// verdict.
#include "games/action/crow_water/crow_water.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs a level in which stones dropped into a jar raise its water. Holding a touch grows the stone
// in hand, and letting go drops it and schedules a miss check. A stone that reaches the water
// calls Splash, which turns its size into a rise played by ScaleLerp; that coroutine then hands
// out the next stone or, after the last, compares the water with winLevel. isControlled is the
// input lock: a release clears it and PlaceStone sets it again. A stone that misses the water
// fails the level, whatever stones are left.
Ref<CrowWaterGameController> CrowWaterGameController::instance;

int CrowWaterGameController::CrowLvl_Index() { return Prefs::GetInt("CROW_LVL_INDEX", 0); }
void CrowWaterGameController::set_CrowLvl_Index(int v) { Prefs::SetInt("CROW_LVL_INDEX", v); }

// The stored index picks the stone, jar and counter picture alike. With three layouts, a stored 5
// gives 0.
int CrowWaterGameController::layout() const {
    int i = CrowLvl_Index();
    if (stones.empty()) return 0;
    return (i >= 0 && i < (int)stones.size()) ? i : 0;  // a stored index past the layouts starts again
}

void CrowWaterGameController::Awake() {
    instance = this;
    cam = Camera::main();
    if (cam_canvas) cam_canvas->set_worldCamera(cam.get());
}

void CrowWaterGameController::Start() {
    HideTimerText();
    if (canvas) canvas->set_worldCamera(cam.get());
    PlaceStone();
    ReportGameStart(GameCategory::Level, GameName::Fill_water, GameType::Casual, true);
    Ref<CrowWaterGameController> self(this);
    // Touches do nothing for the first 0.2 s, because Update waits for isGameStart.
    Invoke("StartTheGame", 0.2f, [self] {
        if (self) self->StartTheGame();
    });
    const int l = layout();
    if (crowCount_Img && l < (int)crowStone_sp.size()) crowCount_Img->set_sprite(crowStone_sp[(size_t)l]);
    for (size_t i = 0; i < jars.size(); ++i)
        if (jars[i]) jars[i]->SetActive((int)i == l);
}

void CrowWaterGameController::StartTheGame() { isGameStart = true; }

void CrowWaterGameController::WriteCount() {
    if (stonecounttxt) stonecounttxt->set_text("X" + std::to_string(stoneCount));
}

// stoneCount is what remains after the stone in hand: starting from 5, the first call places a
// stone and shows X4. A count of 0 therefore means the last stone is already out.
void CrowWaterGameController::PlaceStone() {
    if (stoneCount > 0 && !stones.empty()) {
        Transform* at = stoneHolder ? stoneHolder.get() : transform();
        obj = Instantiate(stones.at((size_t)layout()), at->position(), Quaternion::identity(), transform());
        value = 0;
    }
    isControlled = true;
    if (stoneCount > 0) --stoneCount;
    WriteCount();
}

void CrowWaterGameController::Update() {
    if (!isGameStart || Input::touchCount() != 1) return;
    Touch t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t, true) || !isControlled) return;
    if (t.phase == TouchPhase::Began && loopsound && !loopsound->isPlaying()) {
        audioVlaue = 0.1f;
        loopsound->set_loop(true);
        loopsound->set_volume(audioVlaue);
        loopsound->Play();
    }
    if ((t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) &&
        obj) {
        // The lower bound makes the stone jump to 0.5 on the first held frame; it then grows by
        // 0.5 a second and reaches 1.9 after 2.8 s.
        value = std::clamp(value + Time::deltaTime() * 0.5f, 0.5f, 1.9f);
        obj->transform()->set_localScale({value, value, value});
        if (audioVlaue < 1 && loopsound) {
            // Raises the loop from 0.1 to full volume in about 0.75 s of holding.
            audioVlaue += Time::deltaTime() * 1.2f;
            loopsound->set_volume(audioVlaue);
        }
    }
    if (t.phase == TouchPhase::Ended) {
        if (obj) {
            if (auto* body = obj->GetComponent<Rigidbody2D>()) {
                // The switch to a dynamic body is what lets the stone fall.
                body->set_bodyType(RigidbodyType2D::Dynamic);
                body->WakeUp();
                rb = body;
                falling_ = body;
            }
            obj = nullptr;
            value = 0;
            if (loopsound) loopsound->Stop();
        }
        isControlled = false;
        // Cleared before the check is scheduled, so that only a splash after this release can call
        // off the fail.
        ishiited = false;
        failWait_ = 0;
        Ref<CrowWaterGameController> self(this);
        Invoke("CheckLvlFailed", 1.2f, [self] {
            if (self) self->CheckLvlFailed();
        });
    }
}

void CrowWaterGameController::CheckLvlFailed() {
    if (ishiited) return;
    // A big stone can still be on its way down: judge it once it has landed somewhere.
    if (falling_ && falling_->IsAwake() && falling_->velocity().magnitude() > 0.05f && failWait_ < 3.0f) {
        failWait_ += 0.25f;
        Ref<CrowWaterGameController> self(this);
        Invoke("CheckLvlFailed", 0.25f, [self] {
            if (self) self->CheckLvlFailed();
        });
        return;
    }
    if (gameplay_obj) gameplay_obj->SetActive(false);
    if (UIManager::instance)
        UIManager::instance->ShowLevelFailPanel();
    else
        Debug::Log("CrowWaterGameController: no UIManager in the scene; the fail is not shown");
}

void CrowWaterGameController::Splash(GameObject* stone) {
    if (GameManager::Instance().SoundOn() && audioSource && DipSfx) audioSource->PlayOneShot(DipSfx);
    Vibration();
    ishiited = true;
    falling_ = nullptr;
    // A scale of 1.5 raises the water by 0.68; the smallest stone, 0.5, gives about 0.23 and the
    // largest, 1.9, about 0.86.
    float f = stone->transform()->localScale().x / 1.5f * 0.68f;
    getValue = f;
    StartCoroutine(ScaleLerp(f));
}

// Same conversion as Splash for a size given directly. It also runs the rest of ScaleLerp, so it
// can hand out a stone or end the level.
void CrowWaterGameController::WaterIncrease(float f) { StartCoroutine(ScaleLerp(f / 1.5f * 0.68f)); }

Routine CrowWaterGameController::ScaleLerp(float f) {
    if (!waterMask) {
        Debug::Log("CrowWaterGameController: no water to raise");
        co_return;
    }
    // The target is fixed once, before the loop changes the scale it is computed from.
    Vector3 end = waterMask->localScale() + Vector3{0, f, 0};
    float e = 0;
    while (e < 2) {
        if (!waterMask) co_return;
        // Each step starts from the current scale, so the rise closes in on the target rather than
        // moving evenly. e reaches 2 after 0.4 s, and the assignment after the loop sets the exact
        // height.
        waterMask->set_localScale(
            Vector3::Lerp(waterMask->localScale(), end, std::clamp(e * 0.5f, 0.0f, 1.0f)));
        e += Time::deltaTime() * 5;
        co_await NextFrame();
    }
    if (!waterMask) co_return;
    waterMask->set_localScale(end);
    if (stoneCount > 0) {
        PlaceStone();
        co_return;
    }
    Debug::Log("Failed");
    GameManager& gm = GameManager::Instance();
    // The small margin keeps rounding in the summed rises from failing a level that just reaches
    // winLevel.
    if (waterMask->localScale().y < winLevel - 1e-4f) {
        if (gameplay_obj) gameplay_obj->SetActive(false);
        gm.IsLevelFailed = true;
        co_await Wait(0.2f);
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
        co_return;
    }
    // The count passed is at least 1, even with no stone layouts. Progress is advanced before the
    // 1.2 s wait for the drinking animation.
    AdvanceStageIndex("CROW_LVL_INDEX", (int)std::max<size_t>(stones.size(), 1));
    if (gameplay_obj) gameplay_obj->SetActive(false);
    gm.IsLevelCompleted = true;
    if (crow_anim) crow_anim->SetTrigger("WaterDrink");
    co_await Wait(1.2f);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
}

void CrowWaterGameController::CameraChange() {
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}

// Touching anything not tagged Water reports nothing, which leaves the stone to CheckLvlFailed.
void Stone::OnTriggerEnter2D(Collider2D* other) {
    if (!other || splashed || !other->gameObject()->CompareTag("Water")) return;
    splashed = true;  // a stone that bobs out and back in raises the water once
    if (CrowWaterGameController::instance) CrowWaterGameController::instance->Splash(gameObject());
}

void WaterDrop::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) Destroy(gameObject());
}
