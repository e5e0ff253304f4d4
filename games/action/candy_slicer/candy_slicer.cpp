// Candy slicer's components: the controller (candies in turn, taps, choice and unlocks), the bars, the
// slices and the slicer's cut.
#include "games/action/candy_slicer/candy_slicer.h"

#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"

using namespace engine;

namespace {
// Followed by the candy's index this makes the preference key, so "Candies2" holds 1 once candy 2
// is unlocked.
const char* kPrefix = "Candies";
constexpr float kSlide = 0.2f;
// Must equal the slice thickness the template builds with (kSlice), or the end slice no longer
// stops under the blade.
constexpr float kStep = 2;  // a slice's thickness: the bar moves on by it at each cut

// Relies on the lock being the button's first child; null when the button is gone or has no
// children.
GameObject* LockBadge(const Ref<GameObject>& button) {
    if (!button || button->transform()->childCount() == 0) return nullptr;
    return button->transform()->GetChild(0)->gameObject();
}
}  // namespace

Ref<CandyBreakGameController> CandyBreakGameController::instance;

void CandyBreakGameController::Awake() {
    instance = this;
    if (Prefs::GetInt(Str(kPrefix, 0), 0) == 0) Prefs::SetInt(Str(kPrefix, 0), 1);
}

void CandyBreakGameController::OnDestroy() {
    // A newer controller may already have taken the slot in its Awake, so only the current holder
    // clears it.
    if (instance.get() == this) instance = nullptr;
}

void CandyBreakGameController::Start() {
    cam = Camera::main();
    TakeOverShellScreen(cam2.get(), "CandyBreakGameController");
    for (int i = 0; i < (int)selBtn.size(); ++i)
        if (GameObject* lock = LockBadge(selBtn[i])) lock->SetActive(!IsUnlocked(kPrefix, i));
    SpawnCandy();
    StartEndlessMode({.requireInThisLevel = true, .category = GameCategory::Default, .name = GameName::Candy_Cutting,
                      .type = GameType::Antistress});
}

// A tap only starts the stroke; the cut comes from the press clip's event, which reaches
// Scrapper::BreakTheCandy.
void CandyBreakGameController::Update() {
    if (EndGuard() || !isPlaying || Input::touchCount() != 1) return;
    touch = Input::GetTouch(0);
    if (IsPointerOverUIObject(touch, true)) return;
    if (touch.phase != TouchPhase::Began || !scrapper_anim) return;
    // Press can be entered only from Idle, so rewinding to Idle first lets a tap during a stroke
    // start a new one.
    scrapper_anim->Play("Idle", 0, 0);
    scrapper_anim->SetTrigger("Ispress");
}

void CandyBreakGameController::SoundFx(const std::shared_ptr<AudioClip>& clip) { ::SoundFx(audiosource.get(), clip); }
void CandyBreakGameController::Vibration() { ::Vibration(); }

// Stops at the first locked candy rather than skipping it: with 0, 1 and 3 unlocked, 1 is followed
// by 0, and 3 comes only by choice.
void CandyBreakGameController::AdvanceIndex() {
    ++index;
    if (index > (int)candies.size() - 1 || !IsUnlocked(kPrefix, index)) index = 0;
}

void CandyBreakGameController::MakeCandy() {
    if (candies.empty() || !spawnPoint || !startPoint) {
        Debug::LogError("CandyBreakGameController: no candies or no spawn and start points");
        return;
    }
    if (index < 0 || index >= (int)candies.size()) index = 0;
    GameObject* c = Instantiate(candies.at((size_t)index), spawnPoint->position(), spawnPoint->rotation(), transform());
    currentCandy = c;
    _candyObj = c ? c->GetComponent<CandyObj>() : nullptr;
    if (!_candyObj) Debug::LogError(Str("CandyBreakGameController: candy ", index, " has no CandyObj"));
    // From here index names the next candy, not the one on the board.
    AdvanceIndex();
    SoundFx(moveCandyClip);
    Ref<CandyBreakGameController> self(this);
    DOMove(c->transform(), startPoint->position(), kSlide).OnComplete([self] {
        if (self) self->isPlaying = true;
    });
}

// Taps stay off until the new bar has slid in. MakeCandy reads index only after the old bar's
// slide, so a choice made during it still counts.
void CandyBreakGameController::SpawnCandy() {
    isPlaying = false;
    if (!currentCandy || !startPoint) {
        MakeCandy();
        return;
    }
    // The spent bar slides back first; a choice made meanwhile replaces its slide.
    Transform* old = currentCandy->transform();
    // Also drops the old tween's callback, which could otherwise turn taps back on while this bar
    // is leaving.
    DOKill(old);
    Ref<GameObject> spent = currentCandy;
    Ref<CandyBreakGameController> self(this);
    DOMove(old, startPoint->position(), kSlide).OnComplete([self, spent] {
        if (!self || self->currentCandy != spent) return;
        Destroy(spent.get());
        self->currentCandy = nullptr;
        self->MakeCandy();
    });
}

void CandyBreakGameController::Release(CandyDestruction* slice) {
    if (!slice) return;
    // Leaves the bar first, keeping its world position, so the bar's later moves and destruction
    // don't take the slice along.
    slice->transform()->SetParent(transform(), true);
    if (slice->rb) {
        slice->rb->set_isKinematic(false);
        // An impulse changes speed by impulse over mass: 30000 / 3000 for the template's slices
        // gives 10 units per second downwards.
        slice->rb->AddForce(Vector3::up() * -30000.f, ForceMode::Impulse);
    }
    slice->StartCoroutine(slice->_des());
}

void CandyBreakGameController::Selection(int _index) {
    if (_index == selIndex) return;
    selIndex = _index;
    Ref<CandyBreakGameController> self(this);
    Ref<GameObject> lock = _index >= 0 && _index < (int)selBtn.size() ? LockBadge(selBtn[_index]) : nullptr;
    UnlockOffer o;
    o.prefix = kPrefix;
    o.index = _index;
    o.select = [self, _index] {
        if (!self) return;
        self->index = _index;
        self->SpawnCandy();
    };
    o.hideLock = [lock] {
        if (lock) lock->SetActive(false);
    };
    UnlockByRewardedAd(o);
}

// ---- slices ----

void CandyDestruction::OnCollisionEnter(Collision& c) {
    if (!c.gameObject || !(c.gameObject->CompareTag("Candy") || c.gameObject->CompareTag("P_1"))) return;
    if (rb) mass = rb->mass();
    // At mass 3000 a relative speed above 0.00005 is enough; without a body mass stays 0 and the
    // slice is silent.
    if (c.relativeVelocity.magnitude() * mass > 0.15f) SoundFx(hitClip);
}

void CandyDestruction::SoundFx(const std::shared_ptr<AudioClip>& clip) {
    // Here index is a flag: 1 means the slice has used its one sound.
    if (!GameManager::Instance().SoundOn() || index == 1) return;
    index = 1;
    if (audiosource && clip && !audiosource->isPlaying()) audiosource->PlayOneShot(clip);
}

void CandyDestruction::DestroyItself() { StartCoroutine(_des()); }

Routine CandyDestruction::_des() {
    co_await Wait(3.5f);
    Ref<GameObject> go(gameObject());
    DOScale(transform(), Vector3::zero(), 0.5f).OnComplete([go] {
        if (go) Destroy(go.get());
    });
}

// ---- slicer ----

void Scrapper::Awake() { OnMessage("BreakTheCandy", [this] { BreakTheCandy(); }); }

void Scrapper::BreakTheCandy() {
    CandyBreakGameController* g = CandyBreakGameController::instance.get();
    if (!g) return;
    g->SoundFx(g->scrapperClip);
    g->Vibration();
    CandyObj* bar = g->_candyObj.get();
    if (!bar || bar->Candy_des.empty() || !g->currentCandy) return;
    Transform* ct = g->currentCandy->transform();
    // The list's back is the slice under the blade.
    candyDes = bar->Candy_des.back();
    g->Release(candyDes.get());
    bar->Candy_des.pop_back();
    float forward = ct->position().z + kStep;
    DOMoveZ(ct, forward, 0.1f);
    // A seven-slice bar gets here on its sixth cut: the one slice left needs no tap and drops
    // after the move.
    if (bar->Candy_des.size() != 1) return;
    g->isPlaying = false;
    Ref<CandyObj> spent(bar);
    DOMoveZ(ct, forward, 0.1f).OnComplete([spent] {
        CandyBreakGameController* c = CandyBreakGameController::instance.get();
        if (!spent || !c) return;
        if (!spent->Candy_des.empty()) c->Release(spent->Candy_des.back().get());
        // Removes just the component; the candy object with its wrapper stays for SpawnCandy to
        // slide back.
        Destroy(spent.get());
    });
    // Longer than the 0.1 s move, so the last slice is released before SpawnCandy kills the bar's
    // tweens.
    Invoke("ReSpawn", 0.2f, [this] { ReSpawn(); });
}

void Scrapper::ReSpawn() {
    if (CandyBreakGameController* g = CandyBreakGameController::instance.get()) g->SpawnCandy();
}
