// Pencil stacking: the start, the pieces sliding in, the stops and the judgement.
#include "games/puzzle/pencil_stack/pencil_stack.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween_components.h"
#include "platform/ui/ui.h"
#include "shell/grid_puzzle.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
// Prefs key for the set being played: pencilLvlIndex reads it at the start of a run and Spawn
// moves it on after a win.
const char* const kSetKey = "pencilLvlIndex";

// Switches on one child of the check point at index, where child 0 stands for a perfect stop and
// child 1 for a miss. An index outside checkPoint, an empty entry or a child number past the end
// is skipped without a word.
void ShowMark(PencilGameController* g, int index, int child) {
    if (index < 0 || index >= int(g->checkPoint.size()) || !g->checkPoint[size_t(index)]) return;
    Transform* t = g->checkPoint[size_t(index)]->transform();
    if (child < t->childCount()) t->GetChild(child)->gameObject()->SetActive(true);
}
}  // namespace

// ---- Pencil ----

void Pencil::CheckTheRange() {
    PencilGameController* g = _pencilGameController.get();
    if (!g) return;
    float x = transform()->localPosition().x;
    // Both ends belong to the perfect range, so a piece at 0.1 fits and one at 0.1001 misses. The
    // position is local, which makes the parent's zero the line.
    if (x >= -0.1f && x <= 0.1f) {
        isPerfectFit = true;
        // A fitting piece is pulled onto the exact line; a miss stays where it was stopped.
        DOLocalMoveX(transform(), 0.0f, 0.01f);
        ShowMark(g, g->index, 0);
        SoundFx(g->audioSource, g->rightClip);
    } else {
        isPerfectFit = false;
        SoundFx(g->audioSource, g->wrongClip);
        ShowMark(g, g->index, 1);
    }
    Vibration();
}

// ---- PencilGameController ----

Ref<PencilGameController> PencilGameController::instance;

int PencilGameController::pencilLvlIndex() { return Prefs::GetInt(kSetKey, 0); }

void PencilGameController::Awake() {
    instance = this;
    // Its own camera draws the pencil over the live picture; the shell's goes off.
    TakeOverShellCamera("PencilGameController");
    cam = Camera::main();
}

void PencilGameController::Start() {
    HideTimerText();
    if (canvas) canvas->set_worldCamera(cam.get());
    if (camera_canvas && !camera_canvas->worldCamera()) camera_canvas->set_worldCamera(cam.get());
    if (gameplay) gameplay->SetActive(false);
    ReportGameStart(GameCategory::Level, GameName::Pencil_Match, GameType::Puzzle);
    int set = pencilLvlIndex();
    // An unusable stored number falls back to the first set. An empty table fails this test too,
    // and the check below then leaves before set 0 is read.
    if (set < 0 || set >= int(pencil_group.size())) {
        Debug::LogWarning("PencilGameController: stored set " + std::to_string(set) + " is out of range");
        set = 0;
    }
    if (pencil_group.empty()) return;
    const PencilGroup& g = pencil_group[size_t(set)];
    if (g.outline) g.outline->SetActive(true);
    for (size_t i = 0; i < pencil_pieces_spr.size() && i < g.pencil_pieces_sp.size(); ++i)
        if (pencil_pieces_spr[i]) pencil_pieces_spr[i]->set_sprite(g.pencil_pieces_sp[i]);
}

void PencilGameController::GameStart() {
    // The flag alone is not enough: Spawn clears it when the run ends, and index, which stays
    // above 0, is what then keeps a second run from starting.
    if (isGameStart || index > 0) return;  // one run per placement
    if (gameplay) gameplay->SetActive(true);
    StartCoroutine(Spawn());
    isGameStart = true;
}

// Runs once at the start and once after each stop. While index names an entry it brings that piece
// out and ends; with five pieces the sixth run finds index 5, hides the play area and gives the
// verdict.
Routine PencilGameController::Spawn() {
    co_await Wait(0.25f);
    if (index < int(pencilAnim.size())) {
        if (pencilAnim[size_t(index)]) {
            obj = pencilAnim[size_t(index)]->gameObject();
            obj->SetActive(true);
        }
        // From here on Update accepts a tap, since it ignores touches while this is empty.
        currentPencilAnim = pencilAnim[size_t(index)];
        co_return;
    }
    isGameStart = false;
    if (gameplay) gameplay->SetActive(false);
    co_await Wait(0.25f);
    if (CheckLvlComplete()) {
        // The stored set moves on only after a win, so a lost pencil is offered again.
        AdvanceStageIndex(kSetKey, int(pencil_group.size()));
        GameManager::Instance().IsLevelCompleted = true;
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    } else {
        GameManager::Instance().IsLevelFailed = true;
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    }
}

void PencilGameController::Update() {
    if (Input::touchCount() != 1 || EndGuard() || !isGameStart || !currentPencilAnim) return;
    Touch t = Input::GetTouch(0);
    if (t.phase != TouchPhase::Began || IsPointerOverUIObject(t, true)) return;
    // Paused before it is judged, so the piece rests at the position that CheckTheRange reads.
    currentPencilAnim->DOPause();
    if (auto* p = currentPencilAnim->GetComponent<Pencil>()) {
        p->CheckTheRange();
        _pencilLst.push_back(p);
    }
    // Raised after the judgement, which picks its mark by index, and before Spawn, which looks up
    // the next piece with it.
    ++index;
    StartCoroutine(Spawn());
    // Emptied so that a tap during Spawn's 0.25 second wait cannot judge the same piece twice.
    currentPencilAnim = nullptr;
}

// One miss is enough to lose. The list holds the pieces in the order they were stopped, and an
// empty list counts as complete.
bool PencilGameController::CheckLvlComplete() const {
    for (auto& p : _pencilLst)
        if (p && !p->isPerfectFit) return false;
    return true;
}

void PencilGameController::CameraChange() {
    cameraToggle.picture = cam_img;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}
