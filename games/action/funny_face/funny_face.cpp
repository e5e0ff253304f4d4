// Funny face: the mode panel, drops, stops, swings and pulses, the face area, the bottom and the hearts.
#include "games/action/funny_face/funny_face.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs the tap game from the mode choice to the win or loss. SelMode starts a timed intro that
// sets up the chosen head; then Update turns each accepted press into tapBtn, which picks the move
// from tapCount: drop a part, stop its fall or stop its swing. facePartCount is the place in the
// drop order. Two triggers report back: one sets isIntheFace, which decides the result after the
// sixth part, the other takes a heart and forces the next drop.
int PartsMovement::selCharacter = 0;

const Characters* PartsMovement::character() const {
    if (selCharacter < 0 || selCharacter >= (int)characters.size()) return nullptr;
    return &characters[(size_t)selCharacter];
}

Transform* PartsMovement::Current() {
    const Characters* c = character();
    if (!c || facePartCount < 0 || facePartCount >= (int)c->faceParts.size() ||
        !c->faceParts[(size_t)facePartCount])
        return nullptr;
    return c->faceParts[(size_t)facePartCount]->transform();
}

void PartsMovement::Start() {
    // The static index can be left over from an earlier game; StartGame tests only its upper bound
    // and relies on this reset.
    if (selCharacter < 0 || selCharacter >= (int)characters.size()) selCharacter = 0;
    HideTimerText();
    if (LevelsManager::instance && LevelsManager::instance->uiCan)
        LevelsManager::instance->uiCan->set_worldCamera(cam.get());
    if (UIManager::instance && UIManager::instance->canvas1)
        if (Canvas* c = UIManager::instance->canvas1->GetComponent<Canvas>()) c->set_worldCamera(cam.get());
}

void PartsMovement::SelMode(int num) {
    if (isStart) return;
    if (num >= 0 && num <= 2) {
        mode = Mode(num);
        if (modeImg && num < (int)modeSpr.size()) modeImg->set_sprite(modeSpr[(size_t)num]);
    }
    StartCoroutine(ModeRoutine());
}

// Takes 1.4 seconds: 0.2 under the fade, 1.0 more until the panel goes, 0.2 until the fade goes.
// isStart comes last, so the press that chose the mode cannot also drop a part.
Routine PartsMovement::ModeRoutine() {
    if (bFade) bFade->SetActive(true);
    co_await Wait(0.2f);
    if (animator) animator->set_enabled(true);
    StartGame();
    co_await Wait(1.0f);
    if (modeSelPanel) modeSelPanel->SetActive(false);
    co_await Wait(0.2f);
    if (bFade) bFade->SetActive(false);
    isStart = true;
}

void PartsMovement::StartGame() {
    if (const Characters* c = character())
        for (auto& p : c->faceParts) {
            if (!p) continue;
            Vector3 lp = p->transform()->localPosition();
            p->transform()->set_localPosition(mode == Mode::Hard ? Vector3{0, 8, 0} : Vector3{lp.x, 8, lp.z});
            // Parts still waiting above the head stay out of sight until their drop.
            if (auto* r = p->GetComponent<SpriteRenderer>()) r->set_enabled(false);
        }
    takeSpeed = mode == Mode::Easy ? speedEasy : mode == Mode::Normal ? speedNormal : speedHard;
    isTapNoActive = true;
    for (auto& g : characterGb)
        if (g) g->SetActive(false);
    if (selCharacter < (int)characterGb.size() && characterGb[(size_t)selCharacter])
        characterGb[(size_t)selCharacter]->SetActive(true);
    if (ref_img && selCharacter < (int)ref_sp.size()) {
        ref_img->set_sprite(ref_sp[(size_t)selCharacter]);
        ref_img->SetNativeSize();
    }
    ReportGameStart(GameCategory::Level, GameName::Funny_Face, GameType::Puzzle);
}

void PartsMovement::Update() {
    if (isStart && isTapNoActive && Input::GetMouseButtonDown(0)) tapBtn();
}

void PartsMovement::activeTap() { isTapNoActive = true; }

// Only this game's own pieces stop: other games' and the shell's tweens run on.
void PartsMovement::KillOwnTweens() {
    // Goes through all parts because facePartCount may have moved on: on Normal, the tap that
    // closes part 0 makes it 1 before FirstMove stops part 0's swing.
    if (const Characters* c = character())
        for (auto& p : c->faceParts)
            if (p) DOKill(p->transform());
}

void PartsMovement::Drop(int i) {
    const Characters* c = character();
    if (!c || i < 0 || i >= (int)c->faceParts.size() || !c->faceParts[(size_t)i]) return;
    GameObject* part = c->faceParts[(size_t)i].get();
    if (auto* r = part->GetComponent<SpriteRenderer>()) r->set_enabled(true);
    // The delay equals the tap lock set in FirstMove, so taps open again about when the fall
    // begins.
    DOLocalMoveY(part->transform(), -8, takeSpeed).SetDelay(0.5f);
}

// Easy stays at tapCount 0, so a tap stops one part and drops the next. Normal goes 0, 1, 0 and
// Hard 0, 1, 2, 0. fromBottom marks the forced call after a miss, where facePartCount has already
// moved on.
void PartsMovement::tapBtn(bool fromBottom) {
    if (isDone) return;
    if (tapCount == 2) {
        ThirdMove();
    } else if (tapCount == 1) {
        SecondMove();
    } else {
        if (mode != Mode::Easy && isNormalFirst && !fromBottom) {
            // Closes the part just placed: the next one swings the other way first, and a count of
            // 6 tells FirstMove that no part is left.
            giveValue = 1 - giveValue;
            if (facePartCount <= 5) ++facePartCount;
            Effects();
        }
        FirstMove();
        if (tapToPlaygb) tapToPlaygb->SetActive(false);
    }
    // Cleared after the move, so the delayed activeTap has to run later than this line, even with
    // a delay of 0.
    isTapNoActive = false;
}

void PartsMovement::FirstMove() {
    Ref<PartsMovement> self(this);
    Invoke("activeTap", 0.5f, [self] {
        if (self) self->activeTap();
    });
    KillOwnTweens();
    // Easy counts a part as soon as it drops, so facePartCount is one ahead of the falling part.
    // Without misses, six taps drop parts 0 to 5 and the seventh decides.
    if (mode == Mode::Easy) {
        if (facePartCount > 0) Effects();
        if (facePartCount > 5) {
            isIntheFace ? FaceComplete() : LosePanel();
            return;
        }
        Drop(facePartCount);
        ++facePartCount;
        return;
    }
    if (facePartCount > 5) {
        isIntheFace ? FaceComplete() : LosePanel();
        return;
    }
    Drop(facePartCount);
    tapCount = 1;
}

void PartsMovement::SecondMove() {
    Ref<PartsMovement> self(this);
    Invoke("activeTap", 0.0f, [self] {
        if (self) self->activeTap();
    });
    isNormalFirst = true;
    if (mode != Mode::Easy) {
        KillOwnTweens();
        Swing();
    }
    tapCount = mode == Mode::Hard ? 2 : 0;
}

// One round takes 2.6 seconds, and its completion starts another. Setting the part as target lets
// KillOwnTweens find the whole sequence; a killed sequence does not complete, so the swing ends
// there. With the template's values, giveValue 0 goes to -2.4 first, then 2.4.
void PartsMovement::Swing() {
    Transform* part = Current();
    if (!part || values.empty()) return;
    const Values& v = values[(size_t)std::clamp(giveValue, 0, (int)values.size() - 1)];
    if (v.givenValue.size() < 2) return;
    auto at = [this](int i) {
        return (i >= 0 && i < (int)limitXvalue.size()) ? limitXvalue[(size_t)i] : 0.0f;
    };
    Ref<PartsMovement> self(this);
    DOTween::Sequence()
        .Append(DOLocalMoveX(part, at(v.givenValue[0]), 1.3f))
        .Append(DOLocalMoveX(part, at(v.givenValue[1]), 1.3f))
        .SetTarget(part)
        .OnComplete([self] {
            if (self && !self->isDone) self->Swing();
        });
}

void PartsMovement::ThirdMove() {
    Ref<PartsMovement> self(this);
    Invoke("activeTap", 0.0f, [self] {
        if (self) self->activeTap();
    });
    KillOwnTweens();
    if (Transform* part = Current()) {
        Ref<Transform> p(part);
        // Shrinks to 0.8 first, so that the endless yoyo runs between 0.8 and 1.2 until the next
        // KillOwnTweens.
        DOScale(part, 0.8f, 0.7f).SetEase(Ease::InOutSine).OnComplete([p] {
            if (p) DOScale(p.get(), 1.2f, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        });
    }
    tapCount = 0;
}

void PartsMovement::Effects() {
    // On Easy the forced tap after a miss comes through here, so the missed part gets no burst or
    // sound.
    if (isHitBottom) {
        isHitBottom = false;
        return;
    }
    const Characters* c = character();
    int i = facePartCount - 1;
    if (!c || i < 0 || i >= (int)c->faceParts.size() || !c->faceParts[(size_t)i]) return;
    if (starBurst) {
        starBurst->transform()->SetParent(c->faceParts[(size_t)i]->transform(), false);
        starBurst->gameObject()->SetActive(true);
        starBurst->transform()->set_localPosition({0, 0, 0});
        starBurst->Play();
    }
    if (sfxsoruce) sfxsoruce->Play();
}

void PartsMovement::PartAtBottom(GameObject* part) {
    DecreaseLives();
    // With its box off, the missed part cannot set off another trigger.
    if (auto* box = part->GetComponent<BoxCollider2D>()) box->set_enabled(false);
    if (wrongSfx) wrongSfx->Play();
    isHitBottom = true;
    StartCoroutine(AfterBottom());
}

Routine PartsMovement::AfterBottom() {
    co_await Wait(0.5f);
    // Without the reset, Normal and Hard would still be at 1 and the forced tap would swing the
    // missed part. They also step on here, which Easy did at the drop.
    tapCount = 0;
    if (mode != Mode::Easy) ++facePartCount;
    tapBtn(true);
}

void PartsMovement::DecreaseLives() {
    if (countHeart <= 0) return;
    --countHeart;
    // The lowered count is the index of the heart to hide: 2 becomes 1 and hides heartGb[1], then
    // 0 hides heartGb[0] and loses.
    if (countHeart < (int)heartGb.size() && heartGb[(size_t)countHeart])
        heartGb[(size_t)countHeart]->SetActive(false);
    if (countHeart == 0) LosePanel();
}

void PartsMovement::FaceComplete() {
    if (isDone) return;
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    isDone = true;
    // With three heads, 2 wraps to 0. character() now means the next head, so this one's tweens
    // have to be killed earlier, as FirstMove does.
    selCharacter = characters.empty() ? 0 : (selCharacter + 1) % (int)characters.size();
}

void PartsMovement::LosePanel() {
    if (isDone) return;
    isDone = true;
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
}

void FaceTrigger::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("BodyParts")) return;
    if (!seen_.insert(other->gameObject()).second) return;
    ++count;
    // The third different part to enter sets the flag, and nothing here takes it back.
    if (count > 2 && partsMovement) partsMovement->isIntheFace = true;
}

void PartsTrigger::OnTriggerEnter2D(Collider2D* other) {
    if (other && partsMovement && other->gameObject()->CompareTag("BodyParts"))
        partsMovement->PartAtBottom(other->gameObject());
}
