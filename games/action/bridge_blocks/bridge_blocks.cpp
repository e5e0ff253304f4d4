// Bridge blocks: animal choice and unlocks, placing the blocks, the countdown, the crossing and its ends.
#include "games/action/bridge_blocks/bridge_blocks.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs a round from choosing an animal to the win or fail panel. TapToStart brings the first
// block, presses seen in Update go to Place, and the press after the last block starts Send, which
// pushes the animal off. The round then ends through End, called by the flag, the hazard or an
// animal that came to rest, or through the clock while blocks are being placed. The isEnd flag
// lets one result through. Collision and trigger scripts reach the controller through this
// reference, set in Awake.
Ref<DrawBridgeController> DrawBridgeController::instance;

namespace {
const char* const kChosenKey = "DrawSelection_Index";
// The animal's index is appended to this, so index 2 is stored under "DrawSelection_Index12". The
// final 1 belongs to the prefix, which also keeps these keys apart from the chosen one. Changing
// it would orphan saved unlocks.
const char* const kUnlockPrefix = "DrawSelection_Index1";
}  // namespace

void Animal::SoundFx(const std::shared_ptr<AudioClip>& clip) {
    // A clip is skipped while the source is still playing, so a burst of collisions does not pile
    // up sounds.
    if (GameManager::Instance().SoundOn() && _audiosource && clip && !_audiosource->isPlaying())
        _audiosource->PlayOneShot(clip);
}

void Animal::OnCollisionEnter2D(Collision2D& c) {
    if (!c.gameObject || !c.gameObject->CompareTag("Animal")) return;
    if (auto* game = DrawBridgeController::instance.get()) ++game->hitCount;
    SoundFx(jumpClip);
}

void DrawBridgeController::Awake() { instance = this; }

void DrawBridgeController::Start() {
    ReportGameStart(GameCategory::Default, GameName::Build_Bridge, GameType::Casual);
    const int chosen = Prefs::GetInt(kChosenKey, 0);
    for (size_t i = 0; i < animals.size(); ++i) {
        if (!animals[i]) continue;
        animals[i]->SetActive((int)i == chosen);
        if ((int)i == chosen) spawnAnimal = animals[i];
    }
    // A button without a badge still adds an empty entry, so positions in this list keep matching
    // the animal indexes.
    std::vector<Ref<GameObject>> badges;
    for (auto& b : selection_btn)
        badges.push_back(b && b->transform()->childCount() > 0 ? Ref<GameObject>(b->transform()->GetChild(0)->gameObject())
                                                              : Ref<GameObject>());
    InitUnlockFlags(kUnlockPrefix, badges);
    Debug::Log(Str(kUnlockPrefix, "0 = ", Prefs::GetInt(Str(kUnlockPrefix, 0), 0)));
    if (canvas) canvas->set_worldCamera(Camera::main());
    // The full time is written at once, so the clock reads 00:30 before the start button is
    // pressed.
    time = timerEnd;
    WriteTimerText(time);
}

void DrawBridgeController::SpawnAnimal(int index) {
    for (size_t i = 0; i < animals.size(); ++i)
        if (animals[i]) animals[i]->SetActive((int)i == index);
    // An index out of range hides all animals and clears the reference.
    spawnAnimal = index >= 0 && index < (int)animals.size() ? animals[(size_t)index] : Ref<GameObject>();
}

void DrawBridgeController::SelectAnimal(int index) {
    _index = index;
    // Once placing or crossing has begun the animal is fixed, though the tapped index above is
    // still recorded.
    if (isGameStart || isDrop) return;
    if (index < 0 || index >= (int)animals.size()) {
        Debug::Log(Str("DrawBridgeController: no animal ", index));
        return;
    }
    // The callbacks may run long after this call, so they hold a checked reference and not the
    // bare pointer.
    Ref<DrawBridgeController> self(this);
    UnlockOffer o;
    o.prefix = kUnlockPrefix;
    o.index = index;
    // The reward is for the animal it was offered for, whatever was tapped since.
    o.select = [self, index] {
        // Checked again when the reward arrives, because the round may have started since the
        // offer.
        if (!self || self->isGameStart || self->isDrop) return;
        self->SpawnAnimal(index);
        Prefs::SetInt(kChosenKey, index);
    };
    o.hideLock = [self, index] {
        // Only the upper bound needs a test here; a negative index was turned away before the
        // offer was made.
        if (!self || index >= (int)self->selection_btn.size() || !self->selection_btn[(size_t)index]) return;
        Transform* b = self->selection_btn[(size_t)index]->transform();
        if (b->childCount() > 0) b->GetChild(0)->gameObject()->SetActive(false);
    };
    UnlockByRewardedAd(o);
}

void DrawBridgeController::SoundFx() {
    if (GameManager::Instance().SoundOn() && audiosource && spawnfx) audiosource->PlayOneShot(spawnfx);
}

void DrawBridgeController::TapToStart() {
    if (isGameStart || isEnd) return;
    SoundFx();
    // Shows block 0 and leaves blockCount at 1, so the count is the index of the block that comes
    // next.
    if (!spawnObj && blockCount < (int)bridgeBlocks.size()) {
        spawnObj = bridgeBlocks[(size_t)blockCount];
        if (spawnObj) spawnObj->SetActive(true);
        ++blockCount;
    }
    isGameStart = true;
}

// One press: the moving block stays where it is and the next one comes; the last one sends the animal.
void DrawBridgeController::Place() {
    if (spawnObj) {
        DOKill(spawnObj->transform());  // its sweep stops with it
        // A static body holds the block in place under the animal's weight.
        if (auto* body = spawnObj->GetComponent<Rigidbody2D>()) {
            body->set_bodyType(RigidbodyType2D::Static);
            rb = body;
        }
        spawnObj = nullptr;
    }
    if (blockCount < (int)bridgeBlocks.size()) {
        SoundFx();
        spawnObj = bridgeBlocks[(size_t)blockCount];
        if (spawnObj) spawnObj->SetActive(true);
    }
    // Rises on the last press too, although no block is left to show. With three blocks the start
    // makes it 1 and the presses 2, 3 and 4; 4 exceeds 3 and sends the animal.
    ++blockCount;
    if (blockCount > (int)bridgeBlocks.size()) {
        // Stops the clock and further presses before the crossing starts, so the countdown cannot
        // fail an animal on its way.
        updateTime = false;
        isGameStart = false;
        StartCoroutine(Send());
        HideTimerText();
    }
}

void DrawBridgeController::Update() {
    if (isEnd) return;
    if (isGameStart) {
        if (selectGB) selectGB->SetActive(false);
        // A press on a screen button (the shell's home or settings) is that button's, not a block's.
        if (Input::GetMouseButtonDown(0) && !IsPointerOverUIObject(Vector2{Input::mousePosition().x, Input::mousePosition().y}))
            Place();
    }
    // A body that falls asleep after the push has stopped short of the flag, which counts as a
    // loss.
    if (ismoving && rb1 && rb1->IsSleeping()) {
        End(false);
        return;
    }
    GameManager& gm = GameManager::Instance();
    // Time stands still under an open panel and outside placing. Presses are handled earlier in
    // the same frame, so a final press beats a clock about to run out.
    if (!updateTime || !isGameStart || gm.isUIPanelOn || gm.IsLevelCompleted || gm.IsLevelFailed) return;
    StepAndWriteTimer(time);
    if (time <= 0) {
        updateTime = false;
        time = 0;
        SetTimerText("00:00");
        // Set directly and not through End, so the panel appears at once and later calls to End do
        // nothing.
        isEnd = true;
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    }
}

Routine DrawBridgeController::Send() {
    isDrop = true;
    animal = spawnAnimal ? spawnAnimal->GetComponent<Animal>() : nullptr;
    if (!animal) {
        Debug::Log("DrawBridgeController: no animal to send");
        co_return;
    }
    animal->SoundFx(animal->animalClip);
    co_await Wait(0.5f);
    // The animal may have gone, or the round ended, during the half second of waiting.
    if (!animal || isEnd) co_return;
    rb1 = animal->GetComponent<Rigidbody2D>();
    if (!rb1) {
        Debug::Log("DrawBridgeController: the animal has no 2D body");
        co_return;
    }
    // Must come before the push, since a force moves dynamic bodies only.
    rb1->set_bodyType(RigidbodyType2D::Dynamic);
    rb1->AddForce({pushForce, 0});
    // Set after the push, so Update does not mistake an animal still waiting to leave for one that
    // has stopped.
    ismoving = true;
}

void DrawBridgeController::End(bool won) {
    // The first result stands: an animal that reaches the flag and then falls into the hazard has
    // still won.
    if (isEnd) return;
    isEnd = true;
    Ref<DrawBridgeController> self(this);
    Invoke(won ? "Win" : "Lose", 0.5f, [self, won] {
        // The controller can be destroyed within the 0.5 s before this runs.
        if (!self) return;
        if (self->canvas) self->canvas->gameObject()->SetActive(false);
        if (!UIManager::instance) return;
        if (won) UIManager::instance->ShowLevelCompletePanel();
        else UIManager::instance->ShowLevelFailPanel();
    });
}

void Complete::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Animal")) return;
    // Prefers the controller wired to the flag and falls back on the shared instance.
    if (auto* c = _drawController ? _drawController.get() : DrawBridgeController::instance.get()) c->End(true);
}

void BridgeHazard::OnTriggerEnter2D(Collider2D* other) {
    // The animal is recognised by its component, while the "P_6" tag is looked for on the hazard
    // itself; without that tag the hazard does nothing.
    if (!other || !other->GetComponent<Animal>() || !gameObject()->CompareTag("P_6")) return;
    if (auto* c = DrawBridgeController::instance.get()) c->End(false);
}
