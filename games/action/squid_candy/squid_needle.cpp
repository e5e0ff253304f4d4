// Squid candy needle: the candy row with its rewarded unlocks, the needle with its dots and scratch loop,
// the sensors that count passes, the pieces that break off, the win and the broken shape.
#include "games/action/squid_candy/squid_needle.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

Ref<SquidGameController> SquidGameController::instance;

namespace {
constexpr const char* kUnlockPrefix = "Candy";
constexpr const char* kSelectionKey = "SQUID_GAME_INDEX";

// Null before the controller's Awake and after its OnDestroy, so callers test the result.
SquidGameController* Game() { return SquidGameController::instance.get(); }
}  // namespace

// ---- candy ----

void Candy::SoundFx(const std::shared_ptr<AudioClip>& clip) { ::SoundFx(audiosource.get(), clip); }
void Candy::Vibration() { ::Vibration(); }

// The number of children is the number of passes needed to break the piece. A child without a
// Collide would still be counted, so each child has to be a sensor.
void CandyPiece::Start() {
    collsionCount = transform()->childCount();
    for (Transform* t : transform()->children())
        if (auto* c = t->GetComponent<Collide>()) c->_cadyPiece = this;
}

// Runs after each newly passed sensor. With three sensors the first two calls break nothing and
// the third breaks the piece; broken_ keeps one piece from raising the candy's count twice.
void CandyPiece::MoveTheCandy() {
    if (!_candy) return;
    if (!broken_ && currentcollisionCount >= collsionCount) {
        broken_ = true;
        ++_candy->currentBreakcount;
        _candy->Vibration();
        _candy->SoundFx(_candy->breakSfx);
        if (SquidGameController* g = Game(); g && g->_cameraShake)
            g->_cameraShake->StartCoroutine(g->_cameraShake->Shake(0.05f, 0.05f));
        if (outer) {
            Vector3 to = outer->position();
            // The candy can be replaced during the 0.4 s slide, so the callback tests this Ref
            // before using the piece.
            Ref<CandyPiece> self(this);
            DOMove(transform(), {to.x, to.y, transform()->position().z}, 0.4f)
                .SetEase(Ease::OutSine)
                .OnComplete([self] {
                    if (self) self->StartCoroutine(self->_scaleDown());
                });
        }
    }
    // Tested after this piece's own break is counted, so the piece that fills the total, say the
    // eighth of eight, runs the win sequence.
    if (!completing_ && _candy->currentBreakcount >= _candy->totalBreakCount) {
        completing_ = true;
        StartCoroutine(_complete());
    }
}

Routine CandyPiece::_scaleDown() {
    co_await Wait(0.5f);
    DOScale(transform(), Vector3{0, 0, 0}, 0.7f);
}

// The win panel comes at least 1.15 s after the last break: a 0.15 s wait, the 0.5 s pulse and
// another 0.5 s. A candy whose shape has already broken leaves here without winning.
Routine CandyPiece::_complete() {
    if (!_candy || _candy->innerBreak) co_return;
    SquidGameController* g = Game();
    if (g) g->InActiveAllDots();
    if (_candy->outline) _candy->outline->SetActive(false);
    co_await Wait(0.15f);
    // Tested again because the needle still moves during the wait and may have broken the shape
    // meanwhile.
    if (!_candy || _candy->innerBreak) co_return;
    if ((g = Game())) g->Vibration(false);
    Ref<Candy> candy = _candy;
    // Held by both this routine and the tween's callback, so the flag lives until the later of
    // them lets go.
    auto pulsed = std::make_shared<bool>(false);
    if (candy->candy_transform)
        DOScale(candy->candy_transform.get(), Vector3{1.2f, 1.2f, 1.2f}, 0.5f)
            .SetEase(Ease::InOutSine)
            .OnComplete([candy, pulsed] {
                *pulsed = true;
                if (candy) candy->SoundFx(candy->congretsFx);
                if (SquidGameController* c = Game()) {
                    c->isDone = true;
                    if (c->endFx) c->endFx->SetActive(true);
                }
            });
    else
        *pulsed = true;
    while (!*pulsed) co_await NextFrame();
    co_await Wait(0.5f);
    // Moves the stored choice on before the panel shows, wrapping at the row's end: with four
    // candies, 3 is followed by 0. currentIndex stays as it is.
    if ((g = Game())) AdvanceStageIndex(kSelectionKey, (int)g->Candies.size());
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
}

void CandyInner::Start() {
    collsionCount = transform()->childCount();
    for (Transform* t : transform()->children())
        if (auto* c = t->GetComponent<CandyInnerPart>()) c->_cadyPiece = this;
}

// The shape breaks after maxValue passes, however many sensors it has; collsionCount plays no part
// here. Setting innerBreak first keeps the break from running twice and makes a _complete that is
// still in its first wait give up.
void CandyInner::MoveTheCandy() {
    if (!_candy || _candy->innerBreak || currentcollisionCount < maxValue) return;
    _candy->innerBreak = true;
    if (_candy->outline) _candy->outline->SetActive(false);
    // The outer pieces raise this same counter, so innerBreak, not the count, tells a loss from a
    // win.
    ++_candy->currentBreakcount;
    _candy->Vibration();
    _candy->SoundFx(_candy->breakSfx);
    if (SquidGameController* g = Game()) g->isDone = true;
    Ref<CandyInner> self(this);
    // Without an outer point the tween runs in place, so its callback still leads on to the fail
    // panel.
    Vector3 to = outer ? outer->position() : transform()->position();
    DOMove(transform(), {to.x, to.y, transform()->position().z}, 0.2f).SetEase(Ease::OutSine).OnComplete([self] {
        if (self) self->StartCoroutine(self->_scaleDown());
    });
}

// The fail panel comes about 0.9 s after the break: the 0.2 s slide, 0.2 s here, then 0.5 s that
// covers the 0.4 s shrink.
Routine CandyInner::_scaleDown() {
    if (SquidGameController* g = Game()) g->InActiveAllDots();
    co_await Wait(0.2f);
    DOScale(transform(), Vector3{0, 0, 0}, 0.4f);
    co_await Wait(0.5f);
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
}

// A sensor counts when the needle leaves it, and iscollide limits that to once. Exits before the
// piece's Start has set _cadyPiece, or after the game is done, are ignored. The count must rise
// before MoveTheCandy compares it.
void Collide::OnTriggerExit2D(Collider2D* other) {
    if (iscollide || !other || !other->gameObject()->CompareTag("Needle") || !_cadyPiece) return;
    if (SquidGameController* g = Game(); g && g->isDone) return;
    iscollide = true;
    ++_cadyPiece->currentcollisionCount;
    _cadyPiece->MoveTheCandy();
}

void CandyInnerPart::OnTriggerExit2D(Collider2D* other) {
    if (iscollide || !other || !other->gameObject()->CompareTag("Needle") || !_cadyPiece) return;
    if (SquidGameController* g = Game(); g && g->isDone) return;
    iscollide = true;
    ++_cadyPiece->currentcollisionCount;
    _cadyPiece->MoveTheCandy();
}

// ---- needle ----

void DrawTheCircle::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("CandyEdge")) isGreen = true;
}
// Leaving one CandyEdge collider clears isGreen even if the tip is still inside another; the next
// stay call sets it again.
void DrawTheCircle::OnTriggerStay2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("CandyEdge")) isGreen = true;
}
void DrawTheCircle::OnTriggerExit2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("CandyEdge")) isGreen = false;
}

// Takes a green or red dot from the pool by tag and hands it to the controller, which hides it
// later. With no pool or no dot left, the scratch goes on without a mark.
void DrawTheCircle::Spawn() {
    GameObject* dot = ObjectsPooling::instance ? ObjectsPooling::instance->getTheObject(isGreen ? "P_2" : "P_3") : nullptr;
    if (!dot) {
        Debug::Log("DrawTheCircle: no trail dot in the pool");
        return;
    }
    obj = dot;
    if (SquidGameController* g = Game()) g->AddDots(dot);
    Vector3 p = transform()->position();
    dot->transform()->set_position({p.x, p.y, 0});
    dot->SetActive(true);
}

Vector3 NeedleDrag::GetMouseAsWorldPoint() const {
    Camera* cam = Camera::main();
    if (!cam) return {touch_.x, touch_.y, 0};
    return cam->ScreenToWorldPoint({touch_.x, touch_.y, mZCoord});
}

void NeedleDrag::Start() {
    if (!bolt_fx) return;
    bolt_fx->set_volume(0);
    bolt_fx->Play();
}

// Moves the volume by 4 per second, so full swell takes about 0.11 s; the last step up may pass
// 0.45 slightly, while the fade is clamped at 0. A nonzero "Sound" pref freezes the volume where
// it is.
void NeedleDrag::LoopSoundFx() {
    if (!bolt_fx || Prefs::GetInt("Sound", 0) != 0) return;
    float v = bolt_fx->volume();
    // The shell's sound switch silences the scratch as it does every other sound.
    if (isLoop && GameManager::Instance().SoundOn()) {
        if (v < 0.45f) bolt_fx->set_volume(v + 4 * Time::deltaTime());
    } else if (v > 0) {
        v -= 4 * Time::deltaTime();
        bolt_fx->set_volume(v < 0 ? 0 : v);
    }
}

void NeedleDrag::Update() {
    // Comes before the early returns so that the loop can still fade out when the game is done, a
    // panel is open or no finger is down.
    LoopSoundFx();
    SquidGameController* g = Game();
    if ((g && g->isDone) || GameManager::Instance().isUIPanelOn) {
        isLoop = false;
        return;
    }
    if (Input::touchCount() == 0 || !_needle) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Touch t = Input::GetTouch(0);
    touch_ = t.position;
    Vector3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    const Vector2 p{w.x, w.y};
    if (t.phase == TouchPhase::Began) {
        // A press on a screen button (the candy row) is not a scratch.
        if (IsPointerOverUIObject(t, true) || !Physics2D::OverlapPoint(p)) return;
        // The depth must be set first, because GetMouseAsWorldPoint reads it for the offset. With
        // the needle at (1, 2) and the finger at (0, 0) the offset is (1, 2), so a finger moved to
        // (0.5, 0) puts the needle at (1.5, 2).
        mZCoord = cam->WorldToScreenPoint(transform()->position()).z;
        offset = _needle->position() - GetMouseAsWorldPoint();
        lastDotPosition = {w.x, w.y, 0};
        if (_drawTheCircle) _drawTheCircle->Spawn();
    } else if (t.phase == TouchPhase::Moved) {
        if (Physics2D::OverlapPoint(p)) {
            _needle->set_position(GetMouseAsWorldPoint() + offset);
            // Lays at most one dot a frame: a jump of 0.6 units leaves one dot, not four.
            if (Vector2::Distance({lastDotPosition.x, lastDotPosition.y}, p) >= dotSpacing) {
                if (_drawTheCircle) _drawTheCircle->Spawn();
                lastDotPosition = {w.x, w.y, 0};
            }
        }
        isLoop = true;
    } else {
        isLoop = false;
    }
}

// ---- candy row ----

int SquidGameController::selectionIndex() { return Prefs::GetInt(kSelectionKey, 0); }
void SquidGameController::set_selectionIndex(int v) { Prefs::SetInt(kSelectionKey, v); }

void SquidGameController::Awake() {
    instance = this;
    // Candy 0 is free from the first install, as in the break game.
    InitUnlockFlags(kUnlockPrefix, {}, 0);
}

// Clears the pointer only if it is still this one, so a controller that has since taken its place
// stays registered.
void SquidGameController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void SquidGameController::Start() {
    candy_row::Open(this, kSelectionKey, kUnlockPrefix);
    ReportGameStart(GameCategory::Level, GameName::Squid_Candy_Game, GameType::Casual, true);
}

// A bad index or an empty slot is logged and leaves the present candy on the plate.
void SquidGameController::SpawnCandy(int index) {
    if (index < 0 || index >= (int)Candies.size() || !Candies[(size_t)index]) {
        Debug::LogWarning(Str("SquidGameController: no candy ", index));
        return;
    }
    GameObject* go = Instantiate(*Candies[(size_t)index], transform());
    spanwedObj = go;
    candy = go->GetComponent<::Candy>();
    if (SpawnPOint) {
        Vector3 s = SpawnPOint->position();
        go->transform()->set_position({s.x, 1, s.z});
    }
    if (spanwMidPOint) {
        // At rest at once, so the needle's start point below is where the candy shows it.
        go->transform()->set_position(spanwMidPOint->position());
        DOMove(go->transform(), spanwMidPOint->position(), 0.001f);
    }
    if (needle_transform && candy && candy->startPoint) needle_transform->set_position(candy->startPoint->position());
    if (prevObj) Destroy(prevObj.get());
    prevObj = go;
}

void SquidGameController::SetOutline(int index) { candy_row::Mark(outlines, index); }

// Stores the choice, which Next does not do. Refusing while isDone is set keeps the candy in place
// until the end panel shows.
void SquidGameController::Play(int index) {
    if (isDone) return;
    InActiveAllDots();
    set_selectionIndex(index);
    currentIndex = index;
    SetOutline(index);
    SpawnCandy(index);
}

// Play is passed on as the action, so a locked candy reaches it only once its reward has come.
void SquidGameController::SelectTheCandy(int index) {
    candy_row::Choose(this, &SquidGameController::Play, index, kUnlockPrefix, "SquidGameController");
}

// Clears isDone first, so the needle and sensors work again. A negative result means there is no
// candy to move to, and the present one stays.
void SquidGameController::Next() {
    isDone = false;
    InActiveAllDots();
    const int i = candy_row::NextUnlocked(kUnlockPrefix, currentIndex, (int)Candies.size());
    if (i < 0) return;
    currentIndex = i;
    SpawnCandy(i);
    SetOutline(i);
}

void SquidGameController::AddDots(GameObject* dot) { dots.push_back(dot); }

// The list is emptied as well as hidden, because the pool may hand the same dots out again.
void SquidGameController::InActiveAllDots() {
    for (auto& d : dots)
        if (d) d->SetActive(false);
    dots.clear();
}

void SquidGameController::Vibration(bool) { ::Vibration(); }
