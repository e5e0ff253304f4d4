// Squid candy break: the candy row with its rewarded unlocks, the needle that follows the finger, the tip
// that snaps pieces off or touches the shape, the end of a play and the camera jolt.
#include "games/action/squid_candy/squid_candy.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs the break game from the first candy to the end of a play. The controller spawns a candy,
// NeedleDrag2 moves the needle with the finger, and CircleTouch turns trigger contacts into a
// higher count or a failure, which CurrentCandy finishes with a panel. They meet through instance
// and share isDone: once it is set, touches, drags and choices are ignored until Next clears it.
// CamerShake1 and candy_row hold the parts that do not depend on this controller.
Ref<SquidDestructionGameController> SquidDestructionGameController::instance;

namespace {
// Followed by the candy's index, so candy 0 is stored as "CandyD0". Changing either key would cut
// players off from what they have already stored.
constexpr const char* kUnlockPrefix = "CandyD";
constexpr const char* kSelectionKey = "SQUID_CANDY_BREAK";
}  // namespace

// ---- camera jolt ----

void CamerShake1::Start() {
    if (!cam_transform)
        if (Camera* cam = Camera::main()) cam_transform = cam->transform();
}

Routine CamerShake1::Shake(float duration, float magnitude) {
    // Looks again, since there may have been no main camera yet when Start ran.
    if (!cam_transform)
        if (Camera* cam = Camera::main()) cam_transform = cam->transform();
    if (!cam_transform) {
        Debug::LogWarning("CamerShake1: no camera to shake");
        co_return;
    }
    // Keeps this jolt on one transform to its end, even if cam_transform is set to another
    // meanwhile. Each run has to reach one of the exits below, because running_ is lowered nowhere
    // else.
    Ref<Transform> t = cam_transform;
    // The first jolt takes the rest position; one that starts while another runs keeps it, so the last to
    // end puts the camera back where it stood before any of them.
    if (running_++ == 0) rest_ = t->localPosition();
    float elapsed = 0;
    while (elapsed < duration) {
        float r1 = Random::Range(-1.f, 1.f), r2 = Random::Range(-1.f, 1.f);
        // Offsets start from rest_, not from the current position, so they can't add up over
        // frames or overlapping jolts.
        t->set_localPosition({rest_.x + r1 * magnitude, rest_.y + r2 * magnitude, rest_.z});
        elapsed += Time::deltaTime();
        co_await NextFrame();
        // The camera can be destroyed during the wait; the jolt then still gives up its count but
        // has nothing to put back.
        if (!t) {
            --running_;
            co_return;
        }
    }
    if (--running_ == 0) t->set_localPosition(rest_);
}

// ---- the candy row and view ----

namespace candy_row {

void FitView(Canvas* canvas, GameObject* backdrop) {
    Camera* cam = Camera::main();
    if (!cam) return;
    cam->orthographicSize = 10.95f;
    if (canvas) canvas->set_worldCamera(cam);
    // Sized for the view the game plays in, so the backdrop covers the whole screen.
    if (backdrop) {
        const float s = cam->orthographicSize;
        // The casts matter: 1080 / 1920 in integers would be 0. Here it gives 0.5625, and with a
        // view 21.9 units high the backdrop is scaled by about 1.15 both ways.
        const float aspect = (float)Screen::width() / (float)Screen::height();
        backdrop->transform()->set_localScale({2 * s * aspect / 10.7f, 2 * s / 19.0f, 1});
    }
}

void ShowLock(const std::vector<Ref<GameObject>>& locks, int index, bool locked) {
    // An index out of range or a missing badge is ignored, so a late reward can call this without
    // checks of its own.
    if (index >= 0 && index < (int)locks.size() && locks[(size_t)index]) locks[(size_t)index]->SetActive(locked);
}

void ShowLocks(const std::vector<Ref<GameObject>>& locks, const std::string& prefix) {
    for (int i = 0; i < (int)locks.size(); ++i) ShowLock(locks, i, !IsUnlocked(prefix, i));
}

// An index that matches no button, such as -1, hides every mark.
void Mark(const std::vector<Ref<GameObject>>& marks, int index) {
    for (int i = 0; i < (int)marks.size(); ++i)
        if (marks[(size_t)i]) marks[(size_t)i]->SetActive(i == index);
}

int PlayableChoice(const std::string& key, const std::string& prefix, int count) {
    const int stored = Prefs::GetInt(key, 0);
    // The range is tested before the unlock. With 4 candies a stored 4 falls back to 0, which is
    // returned untested; the controller's Awake unlocks it beforehand.
    return stored >= 0 && stored < count && IsUnlocked(prefix, stored) ? stored : 0;
}

// Tries from itself last: from 3 of 4 it tests 0, 1, 2, then 3. If from is the one unlocked candy
// it comes back again, and a count of 0 gives -1 before any modulo by zero.
int NextUnlocked(const std::string& prefix, int from, int count) {
    int i = from;
    for (int tries = 0; tries < count; ++tries) {
        i = (i + 1) % count;
        if (IsUnlocked(prefix, i)) return i;
    }
    return -1;
}

}  // namespace candy_row

// ---- end of a play ----

void CurrentCandy::DestroyTheParts() {
    // Called after each snapped piece, with count already raised. Setting isDone before the
    // coroutine starts keeps a second contact from ending the play twice.
    auto* game = SquidDestructionGameController::instance.get();
    if (!game || game->isDone || game->count < totalParts) return;
    game->isDone = true;
    StartCoroutine(_moveToTheNext(false));
}

void CurrentCandy::DestroyFailed() {
    // Has no isDone check of its own; CircleTouch makes it before calling.
    if (auto* game = SquidDestructionGameController::instance.get()) game->isDone = true;
    StartCoroutine(_moveToTheNext(true));
}

// A failure shows its panel after 0.75 seconds and leaves the stored choice alone. A finished
// candy takes 0.95 seconds in all, enough for the 0.2 second swell. The instance is fetched anew
// after each wait, as the game may have been closed meanwhile.
Routine CurrentCandy::_moveToTheNext(bool isfailed) {
    if (isfailed) {
        co_await Wait(0.75f);
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
        co_return;
    }
    co_await Wait(0.25f);
    if (auto* game = SquidDestructionGameController::instance.get()) game->Sounds(game->completeSfx);
    if (candy_transform) DOScale(candy_transform.get(), Vector3{1.2f, 1.2f, 1.2f}, 0.2f).SetEase(Ease::InOutSine);
    co_await Wait(0.7f);
    if (auto* game = SquidDestructionGameController::instance.get())
        AdvanceStageIndex(kSelectionKey, (int)game->Candies.size());
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
}

// ---- needle ----

void CircleTouch::Effect() {
    GameObject* fx = ObjectsPooling::instance ? ObjectsPooling::instance->getTheObject("P_6") : nullptr;
    if (!fx) {
        Debug::Log("CircleTouch: no break effect in the pool");
        return;
    }
    // Placed before it is shown: an effect that plays from OnEnable, as CandyCrumbs does, would
    // otherwise start at its last position.
    fx->transform()->set_position(transform()->position());
    fx->SetActive(true);
    obj1 = fx;
}

// Handles one contact of the tip. With 8 parts, the eighth "P_1" raises count to 8 and
// DestroyTheParts ends the play, so the increment must come before that call. Touching "P_2" fails
// at once, whatever the count.
void CircleTouch::OnTriggerEnter2D(Collider2D* other) {
    auto* game = SquidDestructionGameController::instance.get();
    if (!other || !game || game->isDone) return;
    GameObject* hit = other->gameObject();
    if (hit == gameObject()) return;
    if (hit->CompareTag("P_1")) {
        obj = hit;
        // Switched off along with the object, so this collider can't be counted a second time.
        other->set_enabled(false);
        hit->SetActive(false);
        Effect();
        ++game->count;
        game->Sounds(game->breakSfx);
        if (game->candy) game->candy->DestroyTheParts();
        // Runs on the shake component rather than on the tip, so the jolt isn't tied to the
        // needle's life.
        if (game->camerashake) game->camerashake->StartCoroutine(game->camerashake->Shake(0.04f, 0.04f));
    } else if (hit->CompareTag("P_2")) {
        obj = hit;
        hit->SetActive(false);
        Effect();
        if (game->camerashake) game->camerashake->StartCoroutine(game->camerashake->Shake(0.06f, 0.06f));
        game->Sounds(game->wrongSfx);
        if (game->candy) game->candy->DestroyFailed();
    }
}

// Records where the template put both objects, so it has to run before anything moves them.
void NeedleDrag2::Awake() {
    mainCam = Camera::main();
    restSelf_ = transform()->position();
    if (needleParent) restParent_ = needleParent->position();
}

void NeedleDrag2::Rest() {
    isDrag = false;
    // The parent goes first: if this object hangs below it, moving the parent later would drag it
    // off its rest position.
    if (needleParent) needleParent->set_position(restParent_);
    transform()->set_position(restSelf_);
}

void NeedleDrag2::Update() {
    auto* game = SquidDestructionGameController::instance.get();
    // Stops the needle under a finger that is still down when the play ends.
    if (game && game->isDone) {
        isDrag = false;
        return;
    }
    if (GameManager::Instance().isUIPanelOn || Input::touchCount() == 0) return;
    if (!mainCam) mainCam = Camera::main();
    if (!mainCam || !needleParent) return;
    Touch t = Input::GetTouch(0);
    Vector3 w = mainCam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    const Vector2 p{w.x, w.y};
    if (t.phase == TouchPhase::Began) {
        // A press on a screen button (the candy row) is not a drag.
        if (IsPointerOverUIObject(t, true)) return;
        Collider2D* c = Physics2D::OverlapPoint(p);
        if (c && c->gameObject() == needleParent->gameObject()) {
            isDrag = true;
            needleParent->set_position({p.x, p.y, 0});
        }
    } else if (t.phase == TouchPhase::Moved) {
        // With no collider under the finger the needle stays where it last was.
        if (!Physics2D::OverlapPoint(p)) return;
        needleParent->set_position({p.x, p.y, 0});
        // The parent sits under the finger and this object is shifted: an offset of (0, 2) puts it
        // at (1, -1) for a finger at (1, -3).
        transform()->set_position({w.x + offset.x, w.y + offset.y, 0});
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        isDrag = false;
    }
}

// Invoke finds its target by this name, so the handler must exist before OnEnable sets the timer.
CandyCrumbs::CandyCrumbs() { OnMessage("Done", [this] { gameObject()->SetActive(false); }); }
void CandyCrumbs::OnEnable() {
    if (burst) burst->Play();
    // If the object is hidden and shown again after 0.5 seconds, the old timer would end the new
    // burst 0.3 seconds in.
    CancelInvoke("Done");
    Invoke("Done", 0.8f);
}

// ---- candy row ----

int SquidDestructionGameController::selectionIndex() { return Prefs::GetInt(kSelectionKey, 0); }
void SquidDestructionGameController::set_selectionIndex(int v) { Prefs::SetInt(kSelectionKey, v); }

void SquidDestructionGameController::Awake() {
    instance = this;
    // Done before Start, where Open draws the lock badges and may fall back to candy 0.
    Prefs::SetInt(std::string(kUnlockPrefix) + "0", 1);
}

void SquidDestructionGameController::OnDestroy() {
    // A newer controller may have taken the place already; its entry must not be cleared.
    if (instance.get() == this) instance = nullptr;
}

void SquidDestructionGameController::Start() {
    // Needs the canvas, candies, marks and locks already filled in by the builder.
    candy_row::Open(this, kSelectionKey, kUnlockPrefix);
    ReportGameStart(GameCategory::Level, GameName::Squid_Candy_Break_Game, GameType::Casual, true);
}

void SquidDestructionGameController::SpawnCandy(int index) {
    // Leaves before touching anything, so a bad index keeps the current candy and its count.
    if (index < 0 || index >= (int)Candies.size() || !Candies[(size_t)index]) {
        Debug::LogWarning(Str("SquidDestructionGameController: no candy ", index));
        return;
    }
    Transform* parent = transform();
    GameObject* go = Instantiate(*Candies[(size_t)index], parent);
    spanwedObj = go;
    candy = go->GetComponent<CurrentCandy>();
    count = 0;
    if (SpawnPOint) go->transform()->set_position(SpawnPOint->position());
    // So short that the candy is on the plate almost at once.
    if (spanwMidPOint) DOMove(go->transform(), spanwMidPOint->position(), 0.001f);
    // The old candy goes after its replacement exists. Its own coroutine isn't cut short by a
    // choice in the row, because Play refuses while isDone is set.
    if (prevObj) Destroy(prevObj.get());
    prevObj = go;
    // A needle left on the plate would break the new candy at once.
    if (needle) needle->Rest();
}

void SquidDestructionGameController::SetOutline(int index) { candy_row::Mark(outlines, index); }

void SquidDestructionGameController::Play(int index) {
    // Choose tests this at the tap, but the reward of an ad arrives later, when the play may have
    // ended.
    if (isDone) return;
    set_selectionIndex(index);
    currentIndex = index;
    SetOutline(index);
    SpawnCandy(index);
}

void SquidDestructionGameController::SelectTheCandy(int index) {
    candy_row::Choose(this, &SquidDestructionGameController::Play, index, kUnlockPrefix,
                      "SquidDestructionGameController");
}

// Clears isDone, which reopens the needle and the row even if no unlocked candy is found. Unlike
// Play, it doesn't store the choice.
void SquidDestructionGameController::Next() {
    count = 0;
    isDone = false;
    const int i = candy_row::NextUnlocked(kUnlockPrefix, currentIndex, (int)Candies.size());
    if (i < 0) return;
    currentIndex = i;
    SpawnCandy(i);
    SetOutline(i);
}

void SquidDestructionGameController::Sounds(const std::shared_ptr<AudioClip>& clip) {
    SoundFx(audiosource.get(), clip);
}

// The leading :: is needed; without it the method would call itself without end.
void SquidDestructionGameController::Vibration() { ::Vibration(); }
