// The grid path puzzles' shared cell, touch reader, board choice and completion sequence.
#include "shell/grid_puzzle.h"

#include <algorithm>

#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"

using namespace engine;

// ---- BoardBlock ----

void BoardBlock::SetFill() {
    isFill = true;
    if (!spriteRenderer) return;
    spriteRenderer->gameObject()->SetActive(true);
    spriteRenderer->color = color;
}

void BoardBlock::InPathBlock(Color c) {
    if (!blockBg) return;
    blockBg->gameObject()->SetActive(true);
    blockBg->color = Color(c.r, c.g, c.b, 0.3f);
}

void BoardBlock::HideTint() {
    if (blockBg) blockBg->gameObject()->SetActive(false);
}

void BoardBlock::RemovedFromPathblocks() {
    isTaken = false;
    pairIndex = -1;
    HideTint();
}

void BoardBlock::PopTransform(Transform* t, float scale, float time) {
    DOScale(t, scale, time);
    DOScale(t, 1.0f, time).SetDelay(time);
}

void BoardBlock::Pop() {
    if (spriteRenderer) PopTransform(spriteRenderer->transform(), 1.15f, 0.2f);
}

void BoardBlock::Mirror(const grid_path::BlockState& s, Color tint) {
    isTaken = s.isTaken;
    pairIndex = s.pairIndex;
    isFill = s.isFill;
    if (s.bgShown) InPathBlock(tint);
    else HideTint();
}

// ---- TouchRaySingle ----

void TouchRaySingle::Start() { mainCam = Camera::main(); }

BoardBlock* TouchRaySingle::CellUnder(Vector2 screen, Vector3& origin, Vector2& hit) const {
    Camera* cam = mainCam ? mainCam.get() : Camera::main();
    if (!cam) return nullptr;
    origin = cam->ScreenToWorldPoint({screen.x, screen.y, 10});
    for (Collider2D* c : Physics2D::OverlapPointAll({origin.x, origin.y}, Physics2D::AllLayers)) {
        if (auto* b = c->GetComponent<BoardBlock>()) {
            hit = {origin.x, origin.y};
            return b;
        }
    }
    return nullptr;
}

void TouchRaySingle::Update() {
    if (Input::touchCount() == 0) {
        OnNoTouch();
        return;
    }
    if (GameManager::Instance().isUIPanelOn) return;
    Touch t = Input::GetTouch(0);
    Vector2 hit;
    Vector3 origin;
    BoardBlock* cell = CellUnder(t.position, origin, hit);
    switch (t.phase) {
        case TouchPhase::Began:
            if (!cell) return;
            boardBlock = cell;
            touch1ID = t.fingerId;
            startPos1 = hit;
            OnTouchRead(t.phase, origin, true);
            if (OnPlayer1Down) OnPlayer1Down();
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            if (t.fingerId != touch1ID || !cell) return;
            currentPos1 = hit;
            boardBlock = cell;
            OnTouchRead(t.phase, origin, true);
            break;
        case TouchPhase::Ended:
            if (t.fingerId != touch1ID) return;
            OnTouchRead(t.phase, origin, cell != nullptr);
            CheckTouchEnd(t.fingerId);
            break;
    }
}

void TouchRaySingle::CheckTouchEnd(int id) {
    if (id != touch1ID) return;
    touch1ID = -1;
    if (OnPlayer1Up) OnPlayer1Up();
}

void TouchRaySingle::UnBindAllEvents() {
    OnPlayer1Down = nullptr;
    OnPlayer1Up = nullptr;
}

bool TouchRaySingle::AreObjectsOn() const {
    for (const auto& o : objectsToCheck)
        if (o && o->activeInHierarchy()) return true;
    return false;
}

// ---- board choice ----

int ChooseBoard(int won, int n, bool& isReplay, int& takeLevel) {
    if (n <= 0) return -1;
    if (won >= 0 && won < n) return won;
    if (isReplay) {
        isReplay = false;
        return std::clamp(takeLevel, 0, n - 1);
    }
    takeLevel = Random::Range(0, n);
    return takeLevel;
}

// ---- completion sequence ----

Routine PuzzleCompleteSequence(Ref<GameObject> puzzleComp, std::function<void()> onShown, std::function<void()> swap) {
    if (!AdCaller::_instance || !AdCaller::_instance->TimerOn) co_await Wait(0.5f);
    if (puzzleComp) puzzleComp->SetActive(true);
    GameManager::Instance().isUIPanelOn = true;
    if (onShown) onShown();
    co_await Wait(1.0f);
    if (swap) swap();
    co_await Wait(0.4f);
    // The panel's closing animation.
    if (puzzleComp) DOScale(puzzleComp->transform(), 0.0f, 0.6f).SetEase(Ease::InBack);
    co_await Wait(1.0f);
    if (puzzleComp) {
        puzzleComp->SetActive(false);
        puzzleComp->transform()->set_localScale({1, 1, 1});
    }
    // Always lifted, ads or no ads: the next board must take touches.
    GameManager::Instance().isUIPanelOn = false;
}

void TakeOverShellCamera(const char* who) {
    LevelsManager* lm = LevelsManager::instance.get();
    if (!lm) {
        Debug::Log(std::string(who) + ": no LevelsManager in the scene; the shell's camera stays as it is");
        return;
    }
    if (lm->cam) lm->cam->SetActive(false);
    if (lm->uiCan) lm->uiCan->set_worldCamera(nullptr);
}
