// The numbered candy path: layout set-up, the countdown and the one-finger numbering walk.
#include "games/puzzle/candy_path/candy_path.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/grid_puzzle.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
const char* const kLayoutKey = "CANDY_MATCH_INDEX";

void ShowNumber(Node* n, int number) {
    if (n->countObj) n->countObj->SetActive(true);
    if (n->countxt) n->countxt->text = std::to_string(number);
}
}  // namespace

Ref<CandyMatchController> CandyMatchController::instance;

// Not random despite the name: it reads the stored number of the layout to play, 0 when none is
// stored.
int CandyMatchController::rand() { return Prefs::GetInt(kLayoutKey, 0); }
void CandyMatchController::set_rand(int v) { Prefs::SetInt(kLayoutKey, v); }

void CandyMatchController::Awake() {
    instance = this;
    // The game's own camera draws the candies over the live picture; the shell's is switched off first.
    TakeOverShellCamera("CandyMatchController");
    cam = Camera::main();
    OnMessage("StartTheGame", [this] { StartTheGame(); });
    OnMessage("LvlFailed", [this] { LvlFailed(); });
}

void CandyMatchController::Start() {
    if (canvas) canvas->set_worldCamera(cam.get());
    if (cam_canvas && !cam_canvas->worldCamera()) cam_canvas->set_worldCamera(cam.get());
    int L = rand();
    // The number must fit both lists, since it picks the layout and the candy picture. With five
    // of each, a stored 5 falls back to 0. The lists may still be empty after that, so the uses
    // below check again.
    if (L < 0 || L >= int(_randnumbers.size()) || L >= int(candy_sp.size())) {
        Debug::LogWarning("CandyMatchController: stored layout " + std::to_string(L) + " is out of range; the first is used");
        L = 0;
    }
    if (!candy_sp.empty())
        for (auto& r : candy_spRend)
            if (r) r->set_sprite(candy_sp[size_t(L)]);
    nodexIndex.clear();
    if (L < int(_randnumbers.size()))
        for (int p : _randnumbers[size_t(L)].rand) nodexIndex.push_back(p);
    // The layout's first two entries are the nodes of the red candies. Their index is one less
    // than the printed number: 3 shows as 4 and 9 as 10.
    const int redIndex[2] = {3, 9};
    for (size_t k = 0; k < nodexIndex.size() && k < 2; ++k) {
        int p = nodexIndex[k];
        if (p < 0 || p >= int(nodes.size()) || !nodes[size_t(p)]) {
            Debug::LogError("CandyMatchController: layout " + std::to_string(L) + " names a missing node");
            continue;
        }
        Node* n = nodes[size_t(p)].get();
        if (n->redCandy) n->redCandy->SetActive(true);
        n->isred = true;
        n->index = redIndex[k];
        ShowNumber(n, redIndex[k] + 1);
    }
    // The next number to be placed, not the last one placed.
    countIndex = 1;
    isTimeStart = true;
    ReportGameStart(GameCategory::Level, GameName::Candy_match, GameType::Puzzle);
    Invoke("StartTheGame", 0.2f);
}

void CandyMatchController::Update() {
    if (!EndGuard()) {
        if (isTimeStart) {
            if (TimeLeft > 0) {
                TimeLeft -= Time::deltaTime();
                WriteTimerText(TimeLeft);
            } else if (!isFailed) {
                isTimeStart = false;
                isFailed = true;
                LvlFailed();
            }
        }
    }
    TouchStep();
}

// Looks one way, at the links of `of`, so a step is allowed when the node being left lists the
// other. Nodes are matched by index, not by address.
bool CandyMatchController::IsNeighbour(const Node* of, const Node* n) const {
    if (!of || !n) return false;
    for (auto& x : of->nextNodes)
        if (x && x->index == n->index) return true;
    return false;
}

void CandyMatchController::Number(Node* n, bool limit) {
    ShowNumber(n, countIndex);
    // Moves on to the next number; with `limit` it stops rising once it has reached 10.
    if (!limit || countIndex <= 9) ++countIndex;
    lastNode = n;
    n->isPressed = true;
    isDragging = true;
    if (n->greenCandy) n->greenCandy->SetActive(true);
    SoundFx(audioSource, pickSfx);
    Vibration();
}

void CandyMatchController::Lose() {
    // The flag goes up at once, while the panel follows 0.2 seconds later.
    GameManager::Instance().IsLevelFailed = true;
    Invoke("LvlFailed", 0.2f);
}

void CandyMatchController::Win() {
    Debug::Log("lvlComplete");
    GameManager::Instance().IsLevelCompleted = true;
    LvlComplete();
}

void CandyMatchController::TouchStep() {
    if (!isGameStart || Input::touchCount() != 1 || EndGuard() || !cam) return;
    Touch t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t, true)) return;
    // The camera's distance from z = 0 is passed as depth, so the point lands on the plane of the
    // candies.
    Vector3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, std::abs(cam->transform()->position().z)});
    Node* n = nullptr;
    for (Collider2D* c : Physics2D::OverlapPointAll({w.x, w.y}, Physics2D::AllLayers))
        if (c->gameObject()->CompareTag("Candy")) {
            n = c->GetComponent<Node>();
            if (!n) n = c->GetComponentInParent<Node>();
            if (n) break;
        }
    if (n) {
        Debug::Log(n->gameObject()->name());
        // The first candy is numbered 1; a red one keeps its printed number and is a stray first touch.
        if (!lastNode && !n->isPressed && !n->isred) {
            Number(n, true);
            return;
        }
        if (lastNode && n != lastNode.get() && !n->isPressed) {
            // 4 and 10 belong to the red candies. A neighbour whose index is 3 passes at 4, since
            // 3 + 1 = 4, and one with another index loses at once. A candy that is no neighbour
            // falls through to the checks at the end.
            if (countIndex == 4 || countIndex == 10) {
                Debug::Log(std::to_string(countIndex));
                if (IsNeighbour(lastNode.get(), n)) {
                    if (n->index + 1 == countIndex) {
                        Debug::Log("Complete");
                        ++countIndex;
                        lastNode = n;
                        n->isPressed = true;
                        SoundFx(audioSource, pickSfx);  // the red candy keeps its look: the step is heard
                        // After 4 the count is 5 and the walk goes on; after 10 it is 11, which
                        // wins.
                        if (countIndex > 9) Win();
                    } else {
                        Lose();
                    }
                    return;
                }
            } else if (!n->isred && IsNeighbour(lastNode.get(), n)) {
                Number(n, false);
                return;
            }
        }
    }
    // Reached on each frame whose touch added no candy, also while the finger rests, so a dead end
    // is noticed without a move. With nothing numbered yet, such a touch loses.
    if (!lastNode || islvlFailed(lastNode.get())) {
        Lose();
    } else if (countIndex > 9 && CheckRed(lastNode.get())) {
        Win();
    }
}

// True when no linked node is left unpressed, which includes a node without links and a null one.
bool CandyMatchController::islvlFailed(const Node* node) const {
    if (!node) return true;
    for (auto& x : node->nextNodes)
        if (x && !x->isPressed) return false;
    return true;
}

bool CandyMatchController::CheckRed(const Node* node) const {
    if (!node) return false;
    for (auto& x : node->nextNodes)
        if (x && x->isred) return true;
    return false;
}

void CandyMatchController::LvlFailed() {
    if (gamePlay) gamePlay->SetActive(false);
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
}

void CandyMatchController::LvlComplete() {
    // The stored layout is advanced on a win alone, so a lost layout comes up again. The limit is
    // the picture count, one of the two Start checks the number against.
    AdvanceStageIndex(kLayoutKey, int(candy_sp.size()));
    if (gamePlay) gamePlay->SetActive(false);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
}

void CandyMatchController::CameraChange() {
    cameraToggle.picture = cam_img;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}
