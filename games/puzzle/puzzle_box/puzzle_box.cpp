// The puzzle box: block dragging and landing, the cells, the countdown, the lid and the win.
#include "games/puzzle/puzzle_box/puzzle_box.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/grid_puzzle.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
// Runs the puzzle box from touch to win or loss. The controller's Update counts down and turns the
// first touch into OnMouseDown, OnMouseDrag and OnMouseUp calls on the block under it, while
// trigger contacts of the block's parts fill its list of cells. After the lift, Land either sends
// the block back or snaps it over those cells, marks them taken and starts lvlComplete. Once all
// cells are taken the lid animation plays, and its events reach the win panel through CapAnim.
// Blocks and lid find the controller through the shared instance, which may be null.
PuzzleBlockGameController* Game() { return PuzzleBlockGameController::instance.get(); }
}  // namespace

// ---- DragPuzzle ----

void DragPuzzle::Start() {
    // Each child is one square part, so this is also the number of cells the block needs. Until
    // Start has run it is 0 and TouchCell accepts nothing.
    CollidersCount = transform()->childCount();
    SetOrder(lyerindex);
}

// Draw order follows the block's state: lyerindex at rest in the tray, 10 in the hand, 3 once
// landed. Inactive children are included.
void DragPuzzle::SetOrder(int order) {
    for (auto* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) r->sortingOrder = order;
}

Vector3 DragPuzzle::PointerWorld() {
    PuzzleBlockGameController* g = Game();
    Camera* cam = g && g->cam ? g->cam.get() : Camera::main();
    Vector3 screen = Input::mousePosition();
    if (!cam) return {screen.x, screen.y, 0};
    // ScreenToWorldPoint needs the distance from the camera: a block at z 0 seen from a camera at
    // z -10 gives 10, which keeps the result on the block's own plane.
    float depth = transform()->position().z - cam->transform()->position().z;
    mousePoint = {screen.x, screen.y, depth};
    return cam->ScreenToWorldPoint(mousePoint);
}

void DragPuzzle::OnMouseDown() {
    if (EndGuard()) return;
    SetOrder(10);
    isDragging = true;
    // Keeps the grabbed point under the finger; without it the block's centre would jump there. A
    // block at x 1 touched at x 1.4 keeps an offset of -0.4.
    offset = transform()->position() - PointerWorld();
    // The block leaves its cells; they stay listed until its parts move off them.
    for (auto& c : box_lst)
        if (c) c->IsPlacedOn = false;
    if (PuzzleBlockGameController* g = Game()) SoundFx(g->audioSource, g->pickSfx);
    Vibration();
    // Taken anew at each pick, so a failed drop returns to where this drag began. It is local
    // because Land tweens back in local space.
    startPosition = transform()->localPosition();
}

void DragPuzzle::OnMouseDrag() {
    if (EndGuard() || !isDragging) return;
    transform()->set_position(PointerWorld() + offset);
}

void DragPuzzle::OnMouseUp() {
    if (EndGuard()) return;
    if (PuzzleBlockGameController* g = Game()) SoundFx(g->audioSource, g->DropSfx);
    Vibration();
    // The block ends where the finger lifted; the cells under it are known after the next physics step.
    if (isDragging) transform()->set_position(PointerWorld() + offset);
    isDragging = false;
    StartCoroutine(Land());
}

Routine DragPuzzle::Land() {
    // The trigger callbacks that add and remove cells run in the physics step, so the list is read
    // only after the block has been stepped at its final position.
    co_await FixedStep();
    co_await FixedStep();
    Ref<DragPuzzle> self(this);
    // Fewer cells than parts means some part is off the box or over a taken cell: a block of four
    // with two free cells under it flies back.
    if (int(box_lst.size()) < CollidersCount) {
        DOLocalMove(transform(), startPosition, 0.05f).OnComplete([self] {
            if (self) self->SetOrder(self->lyerindex);
        });
        co_return;
    }
    SetOrder(3);
    bool any = false;
    Bounds all;
    for (auto& c : box_lst) {
        if (!c || !c->col) continue;
        Bounds b = c->col->bounds();
        // The first cell sets the bounds outright; growing the default one would mix in an area no
        // cell covers.
        if (!any) all = b;
        else all.Encapsulate(b);
        any = true;
    }
    // The centre of the cells' common bounds is the point the parts were built around, so each
    // part falls on its cell. Cells (0,0), (1,0), (0,1), (0,2) give x -1.1, y 4.15.
    Vector3 target = any ? Vector3{all.center.x, all.center.y, 0} : transform()->position();
    DOMove(transform(), target, 0.1f).OnComplete([self] {
        if (!self) return;
        for (auto& c : self->box_lst)
            if (c) c->IsPlacedOn = true;
        // Run on the controller, not on the block, because lvlComplete switches off the play
        // objects the block belongs to.
        if (PuzzleBlockGameController* g = Game()) g->StartCoroutine(g->lvlComplete());
    });
}

void DragPuzzle::TouchCell(ReceiveCollider* cell) {
    // Called again on each physics step of contact, hence the duplicate check below. The size cap
    // means the list never holds more cells than the block has parts.
    if (!cell || int(box_lst.size()) >= CollidersCount || cell->IsPlacedOn) return;
    for (auto& c : box_lst)
        if (c.get() == cell) return;
    box_lst.push_back(cell);
}

void DragPuzzle::LeaveCell(ReceiveCollider* cell) {
    // A taken cell stays listed even if contact ends, so a landed block keeps its cells.
    // OnMouseDown therefore has to clear the flags before the parts can leave.
    if (!cell || box_lst.empty() || cell->IsPlacedOn) return;
    auto it = std::find_if(box_lst.begin(), box_lst.end(), [&](auto& c) { return c.get() == cell; });
    if (it != box_lst.end()) box_lst.erase(it);
}

// ---- DragCollision ----

void DragCollision::OnTriggerStay2D(Collider2D* other) {
    // Handled on stay rather than enter, so a cell refused while the list was full is offered
    // again on the next step.
    if (!_dragPuzzle || !other || !other->gameObject()->CompareTag("BodyParts")) return;
    _dragPuzzle->TouchCell(other->GetComponent<ReceiveCollider>());
}

void DragCollision::OnTriggerExit2D(Collider2D* other) {
    if (!_dragPuzzle || !other || !other->gameObject()->CompareTag("BodyParts")) return;
    _dragPuzzle->LeaveCell(other->GetComponent<ReceiveCollider>());
}

// ---- CapAnim ----

void CapAnim::Awake() {
    // These names must match the events in the lid's animation clip, which are sent as messages to
    // this object.
    OnMessage("JumpSound", [this] { JumpSound(); });
    OnMessage("EnableShield", [this] { EnableShield(); });
}

void CapAnim::JumpSound() {
    if (jumpSound && GameManager::Instance().SoundOn() && !jumpSound->isPlaying()) jumpSound->Play();
}

void CapAnim::EnableShield() {
    if (animShield) animShield->SetActive(true);
    if (shield) shield->SetActive(false);
    // The short delay lets the sparkle show before the panel covers it. The callback captures
    // nothing and looks both singletons up when it runs.
    Invoke("ShowWin", 0.1f, [] {
        if (PuzzleBlockGameController* g = Game()) g->HideCanvases();
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    });
}

// ---- PuzzleBlockGameController ----

Ref<PuzzleBlockGameController> PuzzleBlockGameController::instance;

int PuzzleBlockGameController::PuzzleLvl_Index() { return Prefs::GetInt("PuzzleLvl_Index", 0); }
void PuzzleBlockGameController::set_PuzzleLvl_Index(int v) { Prefs::SetInt("PuzzleLvl_Index", v); }

void PuzzleBlockGameController::Awake() {
    instance = this;
    // Its own camera draws the box over the live picture behind; the shell's goes off.
    TakeOverShellCamera("PuzzleBlockGameController");
}

void PuzzleBlockGameController::Start() {
    cam = Camera::main();
    if (cam) cam->orthographicSize = size;
    if (canvas) canvas->set_worldCamera(cam.get());
    if (cam_canvas && !cam_canvas->worldCamera()) cam_canvas->set_worldCamera(cam.get());
    SetTheBlocks();
    ReportGameStart(GameCategory::Level, GameName::Puzzle_Box, GameType::Puzzle);
}

// Leaves exactly one layout active. With three layouts a stored index of 3 or -1 falls back to
// layout 0.
void PuzzleBlockGameController::SetTheBlocks() {
    int idx = PuzzleLvl_Index();
    if (idx < 0 || idx >= int(lvls.size())) {
        Debug::LogWarning("PuzzleBlockGameController: stored layout " + std::to_string(idx) + " is out of range");
        idx = 0;
    }
    for (size_t i = 0; i < lvls.size(); ++i)
        if (lvls[i]) lvls[i]->SetActive(int(i) == idx);
}

void PuzzleBlockGameController::Update() {
    if (EndGuard()) return;
    if (TimeLeft > 0) {
        // May pass below zero in this frame: 0.01 left minus 0.016 gives -0.006. The loss then
        // starts on the next Update, and isFailed makes it start only once.
        TimeLeft -= Time::deltaTime();
        WriteTimerText(TimeLeft);
    } else if (!isFailed) {
        isFailed = true;
        LevelFail();
        return;
    }
    PointerStep();
}

void PuzzleBlockGameController::PointerStep() {
    if (Input::touchCount() == 0) return;
    Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) {
        held_ = nullptr;
        if (!cam || IsPointerOverUIObject(t, true)) return;
        // The distance from the camera to the z 0 plane, where the blocks lie.
        Vector3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, -cam->transform()->position().z});
        // The point can also hit cell triggers; only a collider with a DragCollision counts, and
        // the first one found wins.
        for (Collider2D* c : Physics2D::OverlapPointAll({w.x, w.y}, Physics2D::AllLayers))
            if (auto* part = c->GetComponent<DragCollision>(); part && part->_dragPuzzle) {
                held_ = part->_dragPuzzle;
                break;
            }
        if (held_) held_->OnMouseDown();
    } else if (held_ && (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary)) {
        held_->OnMouseDrag();
    } else if (held_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
        held_->OnMouseUp();
        held_ = nullptr;
    }
}

// More than a query: on success it also sets the game manager's completed flag. Null entries are
// skipped, and an empty list would count as complete.
bool PuzzleBlockGameController::IsLvlComplete() {
    for (auto& c : receiverCollider)
        if (c && !c->IsPlacedOn) return false;
    GameManager::Instance().IsLevelCompleted = true;
    return true;
}

Routine PuzzleBlockGameController::lvlComplete() {
    co_await Wait(0.15f);
    // Each landing starts this coroutine, so most runs stop here with cells still free; isComplete
    // keeps a second run from advancing the stage again.
    if (!IsLvlComplete() || isComplete) co_return;
    AdvanceStageIndex("PuzzleLvl_Index", int(lvls.size()));
    if (gameplay) gameplay->SetActive(false);
    isComplete = true;
    co_await Wait(0.1f);
    if (cap_anim) cap_anim->SetBool("move", true);
}

void PuzzleBlockGameController::LevelFail() {
    LoseFeedback f;
    f.owner = this;
    f.method = "ShowLevelFail";
    f.delay = 1.0f;
    f.stop = [this] {
        if (gameplay) gameplay->SetActive(false);
    };
    // This runs after the delay, so it holds a Ref and checks that the controller still exists.
    f.fail = [self = Ref<PuzzleBlockGameController>(this)] {
        if (self) self->ShowLevelFail();
    };
    ShowLoseFeedback(f);
}

void PuzzleBlockGameController::HideCanvases() {
    if (canvas) canvas->gameObject()->SetActive(false);
    if (cam_canvas) cam_canvas->gameObject()->SetActive(false);
}

void PuzzleBlockGameController::ShowLevelFail() {
    HideCanvases();
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
}

void PuzzleBlockGameController::CameraChange() {
    // Filled in at each press, before Toggle uses it, so no setup call is needed.
    cameraToggle.picture = cam_img;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}
