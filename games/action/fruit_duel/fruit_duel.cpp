// Fruit duel's components: the manager (countdown, clock, score, end), the controller (items, swords, computer), the shake.
#include "games/action/fruit_duel/fruit_duel.h"

#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace fruit_duel {

namespace {
// Runs a round from the fade-in to the stored result. The manager's Start sets the computer's
// chances, fades the cover and counts down, then opens the battle and calls the controller's
// StartGame, which starts the item loop. Taps and the computer's timer both end in Strike, one
// coroutine for either sword, which hands points and sounds back to the manager. The two sides
// meet in isRedHitted, isBlueHitted, isHitable and isCoroutinePause: the first sword to arrive
// claims the fruit, and the next item waits for that strike. When the clock runs out, LvlEnd
// closes the battle and writes best score and level.
const char* kBestKey = "Fruit_Duel_Score";
const char* kLevelKey = "KNIFE_DUEL_LVL";

void PlayFromStart(AudioSource* s) {
    if (!s || !GameManager::Instance().SoundOn()) return;
    // Stopping first makes a source that is still sounding begin again from its start.
    s->Stop();
    s->Play();
}

SpriteRenderer* RendererOf(const Ref<GameObject>& go) { return go ? go->GetComponent<SpriteRenderer>() : nullptr; }
}  // namespace

// ---- manager ----
int FruitDuelManager::BestScore() {
    bestScore = Prefs::GetInt(kBestKey, 0);
    return bestScore;
}

int FruitDuelManager::LvlNo() const {
    return StageIndex(kLevelKey).getWithin((int)game_timer.size());
}

void FruitDuelManager::Start() {
    if (canvas) canvas->set_worldCamera(Camera::main());
    isPlayervsPlayer = GameManager::Instance().IsPlayerVsPlayer;
    // The chances must be in place before StartGame, because BotController reads them for the very
    // first item.
    if (_fruitDuelController) _fruitDuelController->SetLevelDifficultyFunc();
    else Debug::LogError("FruitDuelManager: no FruitDuelController");
    // With a cover the battle opens 0.4 + 0.2 + 0.6 = 1.2 s after Start; without one it opens
    // after 0.8 s.
    if (!FadePanel) {
        StartCoroutine(CountDownFunc());
        return;
    }
    // The tween's callbacks run after this method has returned, so they hold their own Refs and
    // test them before use.
    Ref<Image> cover = FadePanel;
    Ref<FruitDuelManager> self = this;
    DOFloat(
        cover.get(), [cover] { return cover ? cover->color().a : 0.f; },
        [cover](float a) {
            if (cover) cover->set_color(cover->color().WithAlpha(a));
        },
        0.f, 0.4f)
        .OnComplete([cover, self] {
            if (cover) cover->gameObject()->SetActive(false);
            if (self) self->StartCoroutine(self->CountDownFunc());
        });
}

void FruitDuelManager::Update() { Timer(); }

Routine FruitDuelManager::CountDownFunc() {
    co_await Wait(0.2f);
    PlayFromStart(WhistleSound.get());
    co_await Wait(0.6f);
    isBattleTime = true;
    // Despite its name this flag starts the play clock: Timer does nothing until it is true, and
    // LvlEnd clears it again.
    isTimerDone = true;
    if (hint) hint->SetActive(false);
    if (_fruitDuelController) _fruitDuelController->StartGame();
}

void FruitDuelManager::Timer() {
    if (!isTimerDone || EndGuard()) return;
    // LvlNo gives an index into game_timer, so the empty list has to be dealt with before the
    // lookup below.
    if (game_timer.empty()) {
        Debug::LogError("FruitDuelManager: no play times (game_timer); the game ends at once");
        StartCoroutine(LvlEnd());
        return;
    }
    // A reference, not a copy: the remaining seconds live in the level's own entry of game_timer,
    // which counts down in place.
    float& left = game_timer.at(LvlNo());
    if (left > 0) StepAndWriteTimer(left);
    else StartCoroutine(LvlEnd());
}

Routine FruitDuelManager::LvlEnd() {
    if (scoretxt) scoretxt->gameObject()->SetActive(false);
    // Cleared before the first wait, so that Timer does not start another end on the frames that
    // follow.
    isTimerDone = false;
    isBattleTime = false;
    if (_fruitDuelController) {
        _fruitDuelController->isCoroutineTime = false;
        _fruitDuelController->isEnableRedController = false;
        _fruitDuelController->isEnableBlueController = false;
    }
    co_await Wait(0.25f);
    // The clock stops once, so the panel opens once.
    if (ended_) co_return;
    ended_ = true;
    // With three play times, level 0 becomes 1, and level 2 wraps to 0.
    StageIndex(kLevelKey).AdvanceWithin((int)game_timer.size());
    RecordBestScore(kBestKey, (float)score);
    // Reads the stored value back, so that bestScore agrees with what was just recorded.
    BestScore();
}

void FruitDuelManager::UpdatePointsTableFunc() {
    if (!scoretxt) return;
    char buf[16];
    // Pads to two digits: 5 shows as "05", 10 as "10".
    std::snprintf(buf, sizeof buf, score <= 9 ? "0%d" : "%d", score);
    scoretxt->set_text(buf);
}

void FruitDuelManager::PlayFruitCuttinSound() { PlayFromStart(FruitCuttingSound.get()); }
void FruitDuelManager::PlayHurdleHittingSound() { PlayFromStart(HurdleHittingSound.get()); }
void FruitDuelManager::PlayClickSound() { PlayFromStart(ClickSound.get()); }
void FruitDuelManager::PlaySwingSound() { PlayFromStart(SwingSound.get()); }

void FruitDuelManager::AddBluePoint() {
    score += 5;
    UpdatePointsTableFunc();
}

// ---- shake ----
void My_Shaker::Jelly_shake() {
    Camera* cam = Camera::main();
    if (!cam) {
        Debug::LogWarning("My_Shaker: no main camera to shake");
        return;
    }
    Ref<Transform> t = cam->transform();
    // Only the first of overlapping shakes notes the position; a later one would find the camera
    // already displaced.
    if (running_ == 0) home_ = t->position();
    ++running_;
    Ref<My_Shaker> self = this;
    DOShakePosition(t.get(), 0.05f, 0.5f, 1, 90, false, true).OnComplete([self, t] {
        if (!self) return;
        // Overlapping shakes: the camera goes home when the last one ends, not in the middle of another.
        if (--self->running_ == 0 && t) t->set_position(self->home_);
    });
}

// ---- controller ----
// What differs between the red (player's, lower) and the blue (computer's, upper) strike.
struct FruitDuelController::Side {
    // Pointers to members: Strike applies them to the controller with this->*, so one body reads
    // and writes either side's own fields.
    Ref<GameObject> FruitDuelController::*sword;
    bool FruitDuelController::*enabled;
    bool FruitDuelController::*taken;   // this side took the current fruit
    bool FruitDuelController::*other;   // the other side did
    Ref<ParticleSystem> FruitDuelController::*hurdleFx;
    Ref<GameObject> FruitDuelController::*flyTo;
    // The height the sword moves to before the item is judged; hit is where the slash ends and
    // rest is where the sword returns.
    float strikeY;
    Vector3 hit, rest;
    bool scores;
};

namespace {
// These equal the positions at which the template places the swords; if they differed, a sword
// would settle elsewhere after its first strike.
const Vector3 kRedRest{0, -3.17f, 0}, kBlueRest{0, 4.15f, 0};
}

void FruitDuelController::Start() {
    if (Camera* cam = Camera::main()) cam->orthographicSize = 7;
    else Debug::LogError("FruitDuelController: no main camera");
}

void FruitDuelController::Update() {
    // isBattleTime is false during the countdown and after LvlEnd, so taps are not read then.
    if (_fruitDuelManager && _fruitDuelManager->isBattleTime) HandleTouchInput();
}

void FruitDuelController::SetLevelDifficultyFunc() {
    switch (GameManager::Instance().DifficultyStatus) {
        case 0: BotHitTimeGap = 1.0f, BotFruitMissProbability = 0.35f, BotHurdleHitProbability = 0.35f; break;
        case 1: BotHitTimeGap = 0.6f, BotFruitMissProbability = 0.2f, BotHurdleHitProbability = 0.2f; break;
        case 2: BotHitTimeGap = 0.35f, BotFruitMissProbability = 0.1f, BotHurdleHitProbability = 0.1f; break;
        // Any other difficulty gives a computer that strikes at once, spares the hurdles and goes
        // for practically every fruit.
        default: BotHitTimeGap = 0, BotFruitMissProbability = 0, BotHurdleHitProbability = 0; break;
    }
}

void FruitDuelController::StartGame() {
    if (FruitOrHurdle) FruitOrHurdle->SetActive(true);
    if (FruitBack) FruitBack->SetActive(true);
    isEnableRedController = true;
    isEnableBlueController = true;
    StartCoroutine(SpawnFruitOrHurdle());
}

Routine FruitDuelController::SpawnFruitOrHurdle() {
    // The pause is looked at only between items. A strike therefore never cuts short the current
    // item's 1.5 s; it holds back the next one.
    while (isCoroutineTime) {
        while (isCoroutinePause) co_await NextFrame();
        RandomizeFruitOrHurdle();
        elapsed = 0;
        while (elapsed < fruitChangeTimeGap) {
            elapsed += Time::deltaTime();
            co_await NextFrame();
        }
    }
}

void FruitDuelController::ShowHurdle(int index) {
    hurdleRand = index;
    if (SpriteRenderer* r = RendererOf(FruitOrHurdle)) r->sprite = HurdleSprites.at(index);
    if (SpriteRenderer* b = RendererOf(FruitBack)) b->set_enabled(false);
    isHurdle = true;
}

void FruitDuelController::ShowFruit(int index) {
    fruitRand = index;
    if (SpriteRenderer* r = RendererOf(FruitOrHurdle)) r->sprite = FruitFrontSprites.at(index);
    if (SpriteRenderer* b = RendererOf(FruitBack)) {
        // A front without a back of its own shows no back half rather than another fruit's.
        bool hasBack = index < (int)FruitBackSprites.size();
        if (hasBack) b->sprite = FruitBackSprites.at(index);
        b->set_enabled(hasBack);
    }
    // With no colour of its own, a fruit keeps the colour the particles had before.
    if (FruitHitParticle && index < (int)FruitParticleColors.size())
        FruitHitParticle->main.startColor = FruitParticleColors.at(index);
    isHurdle = false;
}

void FruitDuelController::RandomizeFruitOrHurdle() {
    isHitable = true;
    // A cut moves the item towards one side, so it is put back on its place before the new picture
    // shows.
    if (FruitOrHurdle && FruitFrontDefaultPos)
        FruitOrHurdle->transform()->set_localPosition(FruitFrontDefaultPos->transform()->localPosition());
    // The upper bound is exclusive: 0 and 1 mean a fruit and 2 a hurdle, so about one item in
    // three is a hurdle.
    fruitHurdleRand = Random::Range(0, 3);
    bool hurdle = fruitHurdleRand == 2;
    // An empty list gives way to the other kind, so every item shows something.
    if (hurdle && HurdleSprites.empty()) hurdle = false;
    if (!hurdle && FruitFrontSprites.empty()) hurdle = !HurdleSprites.empty();
    if (hurdle) ShowHurdle(Random::Range(0, (int)HurdleSprites.size()));
    else if (!FruitFrontSprites.empty()) ShowFruit(Random::Range(0, (int)FruitFrontSprites.size()));
    else Debug::LogError("FruitDuelController: no fruit or hurdle sprites");
    // One computer decision starts per item; with two players the blue sword is left to taps.
    if (!_fruitDuelManager || !_fruitDuelManager->isPlayervsPlayer) StartCoroutine(BotController());
}

Routine FruitDuelController::BotController() {
    co_await Wait(BotHitTimeGap);
    float v = Random::value();
    // The two chances point opposite ways: at difficulty 1 a fruit is struck when v > 0.2, about
    // 80 % of the time, and a hurdle when v < 0.2, about 20 %.
    bool strike = isHurdle ? v < BotHurdleHitProbability : v > BotFruitMissProbability;
    if (strike) {
        ++botStrikes;
        StartCoroutine(HitBlueSword());
    }
}

bool FruitDuelController::IsPointerOverUIObject(const Touch& touch) const { return ::IsPointerOverUIObject(touch); }

void FruitDuelController::HandleTouchInput() {
    Camera* cam = Camera::main();
    if (!cam || !CenterPartitionLine) return;
    float line = CenterPartitionLine->transform()->position().y;
    for (const Touch& t : Input::touches()) {
        // A touch on the UI ends the whole pass, so the touches listed after it are skipped for
        // this frame too.
        if (IsPointerOverUIObject(t)) return;
        float y = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0}).y;
        // Only the start of a touch swings a sword; holding or dragging the finger does not repeat
        // the strike.
        bool began = t.phase == TouchPhase::Began;
        if (y < line) {
            if (began && isEnableRedController && _fruitDuelManager && _fruitDuelManager->isBattleTime)
                StartCoroutine(HitRedSword());
        } else if (began && isEnableBlueController && _fruitDuelManager && _fruitDuelManager->isPlayervsPlayer) {
            StartCoroutine(HitBlueSword());
        }
    }
}

Routine FruitDuelController::HitRedSword() {
    // Static because Strike is a coroutine that takes its Side by reference: the object must still
    // exist when it resumes after a wait.
    static const Side red{&FruitDuelController::RedSword,
                          &FruitDuelController::isEnableRedController,
                          &FruitDuelController::isRedHitted,
                          &FruitDuelController::isBlueHitted,
                          &FruitDuelController::RedHurdleHitParticles,
                          &FruitDuelController::FruitFrontRightPos,
                          -1.1f,
                          {0.5f, -0.7f, 0},
                          kRedRest,
                          true};
    return Strike(red);
}

Routine FruitDuelController::HitBlueSword() {
    static const Side blue{&FruitDuelController::BlueSword,
                           &FruitDuelController::isEnableBlueController,
                           &FruitDuelController::isBlueHitted,
                           &FruitDuelController::isRedHitted,
                           &FruitDuelController::BlueHurdleHitParticles,
                           &FruitDuelController::FruitFrontLeftPos,
                           2.25f,
                           {0.5f, 1.85f, 0},
                           kBlueRest,
                           false};
    return Strike(blue);
}

Routine FruitDuelController::Strike(const Side& s) {
    Ref<GameObject> sword = this->*s.sword;
    if (!sword) {
        Debug::LogError("FruitDuelController: a sword is missing");
        co_return;
    }
    Transform* st = sword->transform();
    // Blocks further taps for this side until the strike is over, 1.40 s on a hurdle and 1.31 s on
    // a fruit.
    this->*s.enabled = false;
    DOLocalRotate(st, {0, 0, 60}, 0.06f);
    co_await Wait(0.06f);
    DOLocalMoveY(st, s.strikeY, 0.06f);
    co_await Wait(0.06f);
    // Judged on arrival, 0.12 s after the start, so what counts is the item standing there now and
    // not the one seen at the tap.
    if (isHurdle) {
        isCoroutinePause = true;
        DOLocalRotate(st, {0, 0, 35}, 0.06f);
        co_await Wait(0.08f);
        if (_fruitDuelManager) _fruitDuelManager->PlayHurdleHittingSound();
        if (shaker) shaker->Jelly_shake();
        if (auto& fx = this->*s.hurdleFx) fx->Play();
        DOLocalMove(st, s.rest, 1.2f).SetEase(Ease::InQuad);
        DOLocalRotate(st, {0, 0, 40}, 1.2f).SetEase(Ease::InQuad);
        co_await Wait(1.2f);
        // If the other side holds a claim on a fruit, the pause is left for that strike to lift.
        if (!(this->*s.other)) isCoroutinePause = false;
        this->*s.enabled = true;
        co_return;
    }
    // The first sword to get here claims the fruit, and the pause keeps it from being replaced in
    // mid-cut. A sword that finds the other's claim swings through the air.
    if (!(this->*s.other)) {
        this->*s.taken = true;
        isCoroutinePause = true;
    }
    DOLocalMove(st, s.hit, 0.12f);
    DOLocalRotate(st, {0, 0, -70}, 0.12f);
    co_await Wait(0.04f);
    // The cut falls 0.16 s after the start. isHitable is cleared with it, so one item is cut and
    // scored at most once.
    if (this->*s.taken && isHitable) {
        if (s.scores && _fruitDuelManager) {
            _fruitDuelManager->score += 5;
            _fruitDuelManager->UpdatePointsTableFunc();
        }
        isHitable = false;
        if (_fruitDuelManager) _fruitDuelManager->PlayFruitCuttinSound();
        if (FruitHitParticle) FruitHitParticle->Play();
        if (FruitOrHurdle && this->*s.flyTo)
            DOLocalMove(FruitOrHurdle->transform(), (this->*s.flyTo)->transform()->localPosition(), 0.12f);
    } else if (_fruitDuelManager) {
        _fruitDuelManager->PlaySwingSound();  // through the air: nothing left to cut
    }
    co_await Wait(0.15f);
    DOLocalMove(st, s.rest, 0.12f).SetEase(Ease::InQuad);
    DOLocalRotate(st, {0, 0, 40}, 0.12f).SetEase(Ease::InQuad);
    co_await Wait(1.0f);
    this->*s.enabled = true;
    // Only the side that made the claim gives it up and lets the item loop go on; a missed swing
    // leaves the pause alone.
    if (this->*s.taken) {
        this->*s.taken = false;
        isCoroutinePause = false;
    }
}

}  // namespace fruit_duel
