// The pop-it puzzle: piece dragging and placing, the pop-it toys and their bubbles, and the run of puzzles.
#include "games/puzzle/pop_it/pop_it.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/misc_components.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace {
bool PanelUp() { return GameManager::Instance().isUIPanelOn; }

// Objects without a sprite renderer are left as they are.
void SetOrder(GameObject* go, int order) {
    if (auto* sr = go->GetComponent<SpriteRenderer>()) sr->sortingOrder = order;
}
}  // namespace

// ---- PuzzlePopDrag ----

Vector3 PuzzlePopDrag::PointerWorld() const {
    // The manager's camera comes first; the main one serves while the manager or its camera is not
    // set.
    Camera* cam = PuzzlePopManager::inst && PuzzlePopManager::inst->cam ? PuzzlePopManager::inst->cam.get() : Camera::main();
    Vector3 s = Input::mousePosition();
    // With no camera the raw screen point is returned, so the result is then in pixels and not in
    // world units.
    if (!cam) return s;
    Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
    w.z = 0;
    return w;
}

void PuzzlePopDrag::OnMouseDown() {
    if (PanelUp()) return;
    // Keeps the gap between finger and piece, so the piece does not jump under the finger. A piece
    // at x = 2 touched at 1.5 keeps 0.5 throughout the drag.
    offset = transform()->position() - PointerWorld();
    // The place that Return flies back to.
    old_position = transform()->position();
    DOScale(transform(), isThird ? 1.9f : 2.6f, 0.5f);
    // Above the resting order of 51 that Return gives back on landing, so the held piece is drawn
    // over its neighbours.
    SetOrder(gameObject(), 53);
}

void PuzzlePopDrag::OnMouseDrag() {
    // During the flight home the finger has no say; otherwise drag and jump would both set the
    // position.
    if (returning_) return;
    // A panel that opens in the middle of a drag sends the piece home.
    if (PanelUp()) {
        Return();
        return;
    }
    transform()->set_position(PointerWorld() + offset);
}

void PuzzlePopDrag::OnMouseUp() {
    if (is_allowed_to_return && !returning_) Return();
}

void PuzzlePopDrag::Return() {
    auto* box = GetComponent<BoxCollider2D>();
    // Without its collider the piece can be neither picked up nor matched to a slot on the way
    // home. It is switched on again when the jump lands.
    if (box) box->set_enabled(false);
    returning_ = true;
    if (auto* m = PuzzlePopManager::inst.get()) PlayOneShotClip(m->PopSource.get(), m->returnClip);
    DOScale(transform(), 1.0f, 0.5f);
    // The jump lasts half a second, so the callback checks that the piece still exists before it
    // touches it.
    Ref<PuzzlePopDrag> self(this);
    DOJump(transform(), old_position, 1.5f, 1, 0.5f).OnComplete([self] {
        if (!self) return;
        if (auto* b = self->GetComponent<BoxCollider2D>()) b->set_enabled(true);
        SetOrder(self->gameObject(), 51);
        self->returning_ = false;
    });
}

void PuzzlePopDrag::OnTriggerStay2D(Collider2D* other) {
    if (!other || !gameObject()->activeSelf()) return;
    auto* slot = other->GetComponent<PuzzlePopitScript>();
    // Piece and slot belong together when their objects share a name. A filled slot has its
    // collider switched off, so a second piece is turned away.
    if (!slot || other->gameObject()->name() != gameObject()->name() || !other->enabled()) return;
    // Needs no release of the finger: touching the right slot is enough.
    if (PuzzlePopManager::inst) PuzzlePopManager::inst->Place(this, slot);
}

// ---- Popit ----

void Popit::OnEnable() {
    // Puts the toy in its unpopped state whenever it is switched on: pictures hidden, colliders
    // live. PopIt later does the opposite for a single bubble.
    for (auto& s : body_sp)
        if (s) {
            s->set_enabled(false);
            if (auto* b = s->GetComponent<BoxCollider2D>()) b->set_enabled(true);
        }
    for (auto& s : bubble)
        if (s) {
            s->set_enabled(false);
            if (auto* c = s->GetComponent<CircleCollider2D>()) c->set_enabled(true);
        }
}

// ---- PuzzlePopManager ----

Ref<PuzzlePopManager> PuzzlePopManager::inst;

void PuzzlePopManager::Start() {
    inst = this;
    cam = Camera::main();
    if (cam) cam->orthographicSize = 12.29f;
    for (auto& c : _canvas)
        if (c) c->set_worldCamera(cam.get());
    HideTimerText();
    ReportGameStart(GameCategory::Default, GameName::Pop_it, GameType::Puzzle);
}

void PuzzlePopManager::Update() {
    // Dragging and popping exclude each other through isPopit: DragStep leaves when it is set, and
    // the loop below is reached when it is.
    DragStep();
    if (!isPopit || PanelUp()) return;
    // Moves count as well as first touches, so a finger can sweep across several bubbles, and
    // several fingers can pop at once.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) PopIt(t.position);
}

// Follows the first touch through its phases and passes them to the piece picked at the start. A
// touch that begins on no piece leaves held_ empty, and its later phases do nothing.
void PuzzlePopManager::DragStep() {
    if (isPopit || Input::touchCount() == 0 || !cam) return;
    Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) {
        held_ = nullptr;
        Vector3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
        for (Collider2D* c : Physics2D::OverlapPointAll({w.x, w.y}, Physics2D::AllLayers))
            if (auto* piece = c->GetComponent<PuzzlePopDrag>(); piece && c->enabled()) {
                held_ = piece;
                break;
            }
        if (held_) {
            held_->OnMouseDown();
            // Heard here, once a touch: the piece's own mouse-down also comes from the collider's pointer.
            if (!PanelUp()) PlayOneShotClip(PopSource.get(), pickClip);
        }
    } else if (held_ && (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary)) {
        held_->OnMouseDrag();
    } else if (held_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
        if (held_->gameObject()->activeSelf()) held_->OnMouseUp();
        held_ = nullptr;
    }
}

void PuzzlePopManager::Place(PuzzlePopDrag* piece, PuzzlePopitScript* slot) {
    PlayOneShotClip(PopSource.get(), snatchclip);
    piece->gameObject()->SetActive(false);
    // Lets go at once, so the finger still on the screen no longer moves the hidden piece.
    if (held_.get() == piece) held_ = nullptr;
    if (slot->SpriteRenderer) slot->SpriteRenderer->gameObject()->SetActive(true);
    if (slot->BoxCollider2D) slot->BoxCollider2D->set_enabled(false);
    // Holds the count before this piece, so the four pieces give 0, 1, 2 and 3, and the fourth
    // opens the pop phase.
    int before = countPuzzlePiece++;
    if (before == 3) {
        ActivePop(countPopactive);
        isPopit = true;
        if (hand) hand->SetActive(true);
        countPuzzlePiece = 0;
    }
}

// A number without a toy is logged and shows nothing.
void PuzzlePopManager::ActivePop(int num) {
    if (num < 0 || num >= int(puzzlePopActive.size()) || !puzzlePopActive[size_t(num)]) {
        Debug::LogError("PuzzlePopManager: no pop-it for puzzle " + std::to_string(num));
        return;
    }
    puzzlePopActive[size_t(num)]->SetActive(true);
    PlayOneShotClip(PopSource.get(), shineClip);
}

void PuzzlePopManager::PopIt(Vector2 screen) {
    if (!cam) return;
    point = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    vector = point;
    Collider2D* hit = nullptr;
    // Only bubbles answer: a circle collider with a picture.
    for (Collider2D* c : Physics2D::OverlapPointAll({point.x, point.y}, Physics2D::AllLayers))
        if (dynamic_cast<CircleCollider2D*>(c) && c->GetComponent<SpriteRenderer>()) {
            hit = c;
            break;
        }
    if (!hit) return;
    collider2Ds = hit;
    hit->GetComponent<SpriteRenderer>()->set_enabled(true);
    // A bubble answers once: with its collider off, a finger sweeping back over it finds nothing
    // to pop.
    hit->set_enabled(false);
    if (ObjectPooling::instance)
        if (GameObject* fx = ObjectPooling::instance->getTheObject("Glow")) {
            fx->SetActive(true);
            Vector3 p = hit->transform()->position();
            fx->transform()->set_position({p.x, p.y, 0});
            if (auto* off = fx->GetComponent<DisableObjects>()) off->Invoke("OnDisableOwn", 0.4f);
            hitfx = fx;
        }
    PlayOneShotClip(PopSource.get(), clip);
    if (hand) hand->SetActive(false);
    int need = countPopactive < int(countPopPiece.size()) ? countPopPiece[size_t(countPopactive)] : 0;
    // Stops at the number needed. With need = 5 a sixth pop still shows but leaves 5, which keeps
    // the equality test in EndCheck true.
    if (countHowPop != need) ++countHowPop;
    StartCoroutine(EndCheck());
}

// Started by each pop, so several may be waiting together. The first to find the count reached
// sets it back to 0, and those waking later see 0 against the number needed and leave, which ends
// the puzzle once.
Routine PuzzlePopManager::EndCheck() {
    co_await Wait(0.2f);
    int need = countPopactive < int(countPopPiece.size()) ? countPopPiece[size_t(countPopactive)] : 0;
    if (countHowPop != need) co_return;
    countHowPop = 0;
    // Ends the popping and lets DragStep work again for the next puzzle.
    isPopit = false;
    PlayOneShotClip(PopSource.get(), successClip);
    if (confetsorce && GameManager::Instance().SoundOn()) confetsorce->Play();
    co_await Wait(0.3f);
    int n = countPopactive;
    if (n < int(uiParts.size()) && uiParts[size_t(n)]) uiParts[size_t(n)]->SetActive(false);
    if (n < int(Alien.size()) && Alien[size_t(n)]) Alien[size_t(n)]->SetActive(false);
    co_await Wait(0.2f);
    // After the third puzzle, number 2, the scene is loaded again. The flag is set before that, so
    // the new scene already finds it.
    if (n >= 2) {
        GameManager::Instance().isReplayLevel = true;
        Scene* s = SceneManager::GetActiveScene();
        SceneManager::LoadScene(s ? s->name() : std::string("Game"));
    } else {
        ++countPopactive;
        NextPuzzle(countPopactive);
    }
}

void PuzzlePopManager::NextPuzzle(int num) {
    if (num < int(Alien.size()) && Alien[size_t(num)]) Alien[size_t(num)]->SetActive(true);
    if (num < int(uiParts.size()) && uiParts[size_t(num)]) uiParts[size_t(num)]->SetActive(true);
}

// Reloads like the end of the third puzzle but leaves isReplayLevel as it stands.
void PuzzlePopManager::Retry() {
    Scene* s = SceneManager::GetActiveScene();
    SceneManager::LoadScene(s ? s->name() : std::string("Game"));
}
