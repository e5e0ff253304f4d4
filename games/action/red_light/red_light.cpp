// Red light green light's components: the manager, the hitman's cycle, the bots, the player, the camera and the field helpers.
#include "games/action/red_light/red_light.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/joystick.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace red_light {

namespace {
// Plays red light green light on top of the shell's joystick, stored level and result panels. The
// manager's Start picks the mode, then the obstacles and bots, while the hitman runs a timed loop
// of green, blinking and aiming. Runners move in their own Update and read the hitman's isAiming
// right after their step, so the shot comes from the runner and not from the hitman. A finish or a
// death goes through the player, which disables the hitman and has the manager store the outcome.
// The camera and the field helpers work alone, from transforms and the main camera.
const char* kLevelKey = "RED_GREEN_LVL";
const char* kResetKey = "COMPLETE_RESET";

Joystick* ShellJoystick() {
    if (!UIManager::instance || !UIManager::instance->Joystick) return nullptr;
    return UIManager::instance->Joystick->GetComponent<Joystick>();
}

// Rebind comes with each switch, so a run cycle starts anew and a stopped runner does not freeze
// mid-stride. Calling it with true on each frame would keep the animation at its beginning.
void Run(Animator* a, bool on) {
    if (!a) return;
    a->Rebind();
    a->set_enabled(on);
}
}  // namespace

// ---- manager ----
Ref<RedGreenLightManager> RedGreenLightManager::inst;

int RedGreenLightManager::LvlGR_Index() const { return StageIndex(kLevelKey).getWithin((int)lvls.size()); }
bool RedGreenLightManager::isCompleteReset() const { return Prefs::GetInt(kResetKey, 0) != 0; }
void RedGreenLightManager::set_isCompleteReset(bool v) { Prefs::SetInt(kResetKey, v ? 1 : 0); }

// The first manager stays. A second one destroys its own object and leaves inst alone.
void RedGreenLightManager::Awake() {
    if (inst && inst.get() != this) {
        Destroy(gameObject());
        return;
    }
    inst = this;
}

void RedGreenLightManager::OnDestroy() {
    // The check matters for a duplicate destroyed by Awake: its OnDestroy must not clear the
    // reference to the manager that stays.
    if (inst.get() == this) inst = nullptr;
}

// The order counts: SetSettings needs input1 to size the stick, and it sets the mode that
// SetGameMode and StartBot read.
void RedGreenLightManager::Start() {
    HideTimerText();
    if (UIManager::instance) UIManager::instance->ActivateJoystick();
    input1 = ShellJoystick();
    if (!input1) Debug::LogError("RedGreenLightManager: no joystick on UIManager.Joystick");
    SetSettings();
    SetGameMode();
    SetObstacles();
    StartBot();
    ReportGameStart(GameCategory::Default, GameName::Red_Light, GameType::Casual);
    RevealBots();
}

void RedGreenLightManager::SetSettings() {
    if (GameManager::Instance().IsPlayerVsPlayer) {
        mode = PlayMode::Players;
        return;
    }
    mode = PlayMode::Bot;
    // A plain cast of the shell's number: 0 is Easy, 1 Medium and 2 Hard. RollIndex clamps
    // anything else before it indexes the delay tables.
    auto d = (Difficulty)GameManager::Instance().DifficultyStatus;
    for (auto& b : bot)
        if (b) b->difficulty = d;
    if (input1)
        if (auto* adjust = input1->GetComponent<RectTransformSizeAdjust>()) {
            // SetSizeX multiplies the canvas width by this factor, so 1 makes the adjusted rect as
            // wide as the canvas. It has to be set before the call.
            adjust->sizeFactor = 1;
            adjust->SetSizeX();
        }
}

void RedGreenLightManager::SetGameMode() {
    if (mode != PlayMode::Players) return;
    if (player1) player1->gameObject()->SetActive(true);
    for (auto& b : bot)
        if (b) b->gameObject()->SetActive(false);
}

void RedGreenLightManager::SetObstacles() {
    for (const ObstacleCollection& place : obstacles1) {
        // Without this an empty place would reach at(0) and throw. The random upper bound is
        // exclusive, so each alternative of a place can be picked. The others are not switched off
        // here and must start out inactive.
        if (place.objects.empty()) continue;
        const Ref<GameObject>& pick = place.objects.at(Random::Range(0, (int)place.objects.size()));
        if (pick) pick->SetActive(true);
    }
}

// Opens the gate in the bots' Update, but nothing runs yet: isMoving follows later, from the
// hitman's StartMoving and its drawn delay.
void RedGreenLightManager::StartBot() {
    if (mode != PlayMode::Bot) return;
    for (auto& b : bot)
        if (b) b->isActive = true;
}

// Draws without repeats: each pick is erased from inactiveBots, so the next draw is among those
// left. With an entry of 2 and 5 hidden bots, two different ones appear and 3 stay in the list.
void RedGreenLightManager::RevealBots() {
    if (lvls.empty()) return;
    int want = lvls.at(LvlGR_Index());
    if (want > (int)inactiveBots.size()) {
        Debug::LogWarning("RedGreenLightManager: the level asks for " + std::to_string(want) + " more bots but " +
                          std::to_string(inactiveBots.size()) + " are hidden; the rest are skipped");
        // More rounds than bots would empty the list and make at() throw.
        want = (int)inactiveBots.size();
    }
    for (int i = 0; i < want; ++i) {
        int k = Random::Range(0, (int)inactiveBots.size());
        if (auto& b = inactiveBots.at(k)) b->gameObject()->SetActive(true);
        inactiveBots.erase(inactiveBots.begin() + k);
    }
}

// Rolls 1 to 100, so 30 passes on 30 of the 100 values. The clamp lifts 0 to 1, which still passes
// once in a hundred; a caller that wants no chance at all must not ask.
bool RedGreenLightManager::PercentChance(int percent) {
    percent = std::clamp(percent, 1, 100);
    return Random::Range(1, 101) <= percent;
}

// The leading :: reaches the global helper, which this member's own name would otherwise hide.
void RedGreenLightManager::PlayOneShotClip(const std::shared_ptr<AudioClip>& clip) { ::PlayOneShotClip(source.get(), clip); }

void RedGreenLightManager::PlayClip(const std::shared_ptr<AudioClip>& clip, bool interrupt) {
    ::PlayClip(source.get(), clip, false, interrupt);
}

void RedGreenLightManager::PlayBGM() {
    if (!music) return;
    music->set_clip(bgm);
    music->set_loop(true);
    music->Play();
}

void RedGreenLightManager::StopBGM() {
    if (music) music->Stop();
}

void RedGreenLightManager::GoHome() { SceneManager::LoadScene(1); }

// Missing entries count as dead, and an empty list stores true. The player's Win calls this before
// it shoots the bots still on their way, so those count as alive.
void RedGreenLightManager::CheckThatAllDead() {
    bool all = std::all_of(bot.begin(), bot.end(), [](const Ref<RedGreenLightBot>& b) { return !b || b->isDead; });
    set_isCompleteReset(all);
}

// Acts just after a win against bots, so the call from the player's Death does nothing while won
// is false. Bots already shot by Win are met again here, and their Death returns at once.
void RedGreenLightManager::CheckWinStatus() {
    if (mode != PlayMode::Bot || !player1 || !player1->won) return;
    Player1Win();
    for (auto& b : bot)
        if (b && !b->isReachedWinLine) b->Death();
}

void RedGreenLightManager::Player1Win() {
    // The finish calls this from more than one step; the level advances and the panel opens once.
    if (winReported_) return;
    winReported_ = true;
    // The level is stored now, before the panel opens. After the last entry it wraps: with five
    // entries, 4 becomes 0.
    StageIndex(kLevelKey).AdvanceWithin((int)lvls.size());
    Invoke("RedPanel", 0.2f, [this] { RedPanel(); });
}

void RedGreenLightManager::RedPanel() {
    if (player1 && player1->animator) player1->animator->set_enabled(false);
    if (music) music->set_enabled(false);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    else Debug::LogError("RedGreenLightManager: no UIManager for the win panel");
}

// ---- hitman ----
void RedGreenLightHitman::Start() { StartHitman(); }

Animator* RedGreenLightHitman::OnAnimator() const { return hitmanOn ? hitmanOn->GetComponent<Animator>() : nullptr; }

// Calls one method on each bot, given as a member pointer such as &RedGreenLightBot::StopMoving.
// In the Players mode it does nothing.
void RedGreenLightHitman::EachBot(void (RedGreenLightBot::*step)()) {
    if (!manager || manager->mode != PlayMode::Bot) return;
    for (auto& b : manager->bot)
        if (b) (b.get()->*step)();
}

void RedGreenLightHitman::StartHitman() {
    isActive = true;
    if (greenLight) greenLight->SetActive(true);
    if (manager) manager->PlayBGM();
    EachBot(&RedGreenLightBot::StartMoving);
}

// One timer serves both phases and goes back to 0 at each change. With the default timers a full
// cycle lasts 8 s: 3 s green, 2.3 s blinking, 0.2 s until the aim and 2.5 s aiming.
void RedGreenLightHitman::Update() {
    if (!isActive) return;
    if (isAiming) {
        time += Time::deltaTime();
        if (time >= redTimer) {
            HitmanOff();
            time = 0;
        }
    } else if (!isChanging) {
        time += Time::deltaTime();
        if (time >= greenTimer) {
            // Set before the coroutine starts and cleared by HitmanOff, so no second blink
            // sequence begins during this one or in the 0.2 s before the aim.
            isChanging = true;
            time = 0;
            StartCoroutine(ChangingToRed());
        }
    }
}

// The red light comes on 2 s into the sequence, while the aim starts at 2.5 s, which leaves the
// player half a second of plain red to stop.
Routine RedGreenLightHitman::ChangingToRed() {
    auto blinkOnce = [this] {
        if (manager) manager->PlayOneShotClip(manager->blink);
    };
    auto green = [this](bool on) {
        if (greenLight) greenLight->SetActive(on);
    };
    green(false);
    co_await Wait(0.5f);
    green(true);
    blinkOnce();
    co_await Wait(0.5f);
    green(false);
    co_await Wait(0.5f);
    green(true);
    blinkOnce();
    co_await Wait(0.5f);
    green(false);
    if (redLight) redLight->SetActive(true);
    blinkOnce();
    co_await Wait(0.3f);
    // Bots are told to stop 0.2 s before the aim. One that draws a stop delay of 0.1 s stands in
    // time; one that draws 0.35 s is still running when the aim starts and is shot.
    EachBot(&RedGreenLightBot::StopMoving);
    // Invoked by name so that Disable can cancel an aim that is already due.
    Invoke("HitmanOn", 0.2f, [this] { HitmanOn(); });
}

void RedGreenLightHitman::HitmanOn() {
    if (manager && manager->music) manager->music->Stop();
    if (hitmanOff) hitmanOff->SetActive(false);
    if (hitmanOn) hitmanOn->SetActive(true);
    Run(OnAnimator(), true);
    isAiming = true;
    if (manager) manager->PlayOneShotClip(manager->turn);
}

void RedGreenLightHitman::HitmanOff() {
    if (manager) manager->PlayOneShotClip(manager->turn);
    // Cleared before the bots get their start signal, so that a bot setting off is not shot by the
    // aim that just ended.
    isAiming = false;
    Run(OnAnimator(), false);
    if (hitmanOn) hitmanOn->SetActive(false);
    if (hitmanOff) hitmanOff->SetActive(true);
    if (redLight) redLight->SetActive(false);
    if (greenLight) greenLight->SetActive(true);
    isChanging = false;
    if (manager) manager->PlayBGM();
    EachBot(&RedGreenLightBot::StartMoving);
}

void RedGreenLightHitman::Disable() {
    StopAllCoroutines();
    // The aim may be waiting as an invoke after the coroutine has ended, so stopping coroutines is
    // not enough to keep it from coming up after the round.
    CancelInvoke("HitmanOn");
    isActive = false;
    // Its own object: the parent may hold the whole field.
    gameObject()->SetActive(false);
}

// ---- bots ----
namespace {
// A delay with two ranges: percent of the draws come from the rare one, the rest from min to max.
struct Roll {
    int percent;
    float rareMin, rareMax, min, max;
};
float Draw(const Roll& r) {
    // A zero must bypass PercentChance, which would lift it to 1 and sometimes draw from the
    // unused 0 to 0 range.
    if (r.percent <= 0) return Random::Range(r.min, r.max);
    return RedGreenLightManager::PercentChance(r.percent) ? Random::Range(r.rareMin, r.rareMax)
                                                          : Random::Range(r.min, r.max);
}
// By difficulty: the delay of the start after the green light and of the stop after the stop roll.
const Roll kStartRolls[] = {{30, 1.5f, 2.0f, 0.5f, 1.5f}, {10, 1.5f, 2.0f, 0.5f, 1.5f}, {0, 0, 0, 0.3f, 1.0f}};
// Against the 0.2 s before the aim, a running bot is caught in about 57% of the Easy cycles (15%
// rare draws, plus half of the other 85%), 55% of the Medium and 37% of the Hard ones.
const Roll kStopRolls[] = {{15, 0.5f, 0.7f, 0, 0.4f}, {10, 0.3f, 0.6f, 0, 0.4f}, {5, 0.3f, 0.5f, 0, 0.3f}};
int RollIndex(Difficulty d) { return std::clamp((int)d, 0, 2); }
}  // namespace

void RedGreenLightBot::StartMoving() { Invoke("AllowMove", Draw(kStartRolls[RollIndex(difficulty)]), [this] { AllowMove(); }); }

void RedGreenLightBot::StopMoving() { Invoke("StopMove", Draw(kStopRolls[RollIndex(difficulty)]), [this] { StopMove(); }); }

void RedGreenLightBot::AllowMove() {
    isMoving = true;
    // A bot past the line is carried by its tween, which switches the animator off at the end.
    // Restarting it here could leave a standing bot running on the spot.
    if (!isReachedWinLine) Run(animator.get(), true);
}

void RedGreenLightBot::StopMove() {
    // Leaves a finisher's animation on while the tween still carries it.
    if (isReachedWinLine) return;
    isMoving = false;
    Run(animator.get(), false);
}

void RedGreenLightBot::Update() {
    if (!isActive || isDead) return;
    SetDirection();
    if (isMoving) Moving();
}

// Each sensor looks 2 units up for a collider with an AntiScale, the mark of an obstacle. One
// ahead of the left sensor steers up and right, one ahead of the right sensor up and left; with
// both, the left one decides. Normalizing keeps the diagonal at the same speed: at 2.2 units a
// second it climbs about 1.56.
void RedGreenLightBot::SetDirection() {
    moveDirection = {0, 1};
    auto seesObstacle = [](const Ref<Transform>& sensor) {
        if (!sensor) return false;
        Vector3 p = sensor->position();
        RaycastHit2D hit = Physics2D::Raycast({p.x, p.y}, {0, 1}, 2);
        return hit && hit.collider->GetComponent<AntiScale>() != nullptr;
    };
    if (seesObstacle(left)) moveDirection = Vector2{1, 1}.normalized();
    else if (seesObstacle(right)) moveDirection = Vector2{-1, 1}.normalized();
}

void RedGreenLightBot::Moving() {
    Vector2 step = moveDirection * speed * Time::deltaTime();
    transform()->Translate({step.x, step.y, 0}, true);
    RedGreenLightHitman* h = manager && manager->hitman ? manager->hitman.get() : nullptr;
    // Reached just while isMoving holds, so a bot that has stopped is not shot.
    if (h && h->isAiming && !isReachedWinLine) Death();
}

void RedGreenLightBot::OnTriggerEnter2D(Collider2D* other) {
    if (!other || isDead) return;
    if (other->GetComponent<RedGreenLightDeadTrigger>()) {
        isActive = false;
        Death();
    } else if (other->GetComponent<RedGreenLightWinTrigger>()) {
        isActive = false;
        // This flag spares the bot from the shots that follow a player's win, and from the aim.
        isReachedWinLine = true;
        MoveOutFinishLine();
    }
}

void RedGreenLightBot::MoveOutFinishLine() {
    Ref<Animator> a = animator;
    // Speed based, so 2.5 is units per second and not a duration: 5 units to go take 2 s. The
    // callback holds the animator's reference instead of the bot and tests it before use.
    DOLocalMoveY(transform(), 6.97f, 2.5f).SetSpeedBased(true).SetEase(Ease::Linear).OnComplete([a] {
        if (a) a->set_enabled(false);
    });
}

void RedGreenLightBot::Death() {
    // Several paths can shoot the same bot, so the repeat ends here and the bullet sounds once.
    if (isDead) return;
    isDead = true;
    if (col) col->set_enabled(false);
    for (auto& s : sp)
        if (s) s->sortingOrder = -1;
    if (animator) animator->gameObject()->SetActive(false);
    if (dead) dead->SetActive(true);
    if (manager) manager->PlayOneShotClip(manager->bullet);
}

// ---- player ----
void RedGreenLightPlayer::Start() {
    joystick = ShellJoystick();
    DisableMenuMusic();
}

bool RedGreenLightPlayer::JoystickVisible() const {
    return UIManager::instance && UIManager::instance->Joystick && UIManager::instance->Joystick->activeInHierarchy();
}

void RedGreenLightPlayer::Update() {
    if (isDead || won) return;
    Vector2 dir = joystick ? joystick->Direction() : Vector2{};
    // Returns before the aim is checked, so standing still or having the stick hidden is not
    // fatal. The bound is on the squared length and equals a push of 0.00001.
    if (dir.sqrMagnitude() < 1e-10f || !JoystickVisible()) {
        Run(animator.get(), false);
        return;
    }
    // Enabled directly instead of through Run, whose Rebind would restart the run cycle on each
    // frame.
    if (animator) animator->set_enabled(true);
    Vector2 d = dir.magnitude() > 0.00001f ? dir.normalized() : Vector2{};
    float step = speed * Time::deltaTime();
    // Push strength does not matter, just the direction. Backward movement is cut to 0: a push
    // down and left gives (-0.71, 0), about 1.84 units a second to the left at the default speed.
    // The aim check below goes by the push, so pushing straight down is fatal though nothing
    // moves.
    transform()->Translate({d.x * step, std::clamp(d.y, 0.f, 1.f) * step, 0}, true);
    RedGreenLightHitman* h = manager && manager->hitman ? manager->hitman.get() : nullptr;
    if (h && h->isActive && h->isAiming) Death();
}

void RedGreenLightPlayer::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    if (other->GetComponent<RedGreenLightDeadTrigger>()) Death();
    else if (other->GetComponent<RedGreenLightWinTrigger>()) Win();
}

void RedGreenLightPlayer::Death() {
    if (isDead) return;
    isDead = true;
    // Disabled first, so no light change or new aim follows during the 1.5 s before the fail call.
    if (manager && manager->hitman) manager->hitman->Disable();
    if (animator) animator->gameObject()->SetActive(false);
    if (dead) dead->SetActive(true);
    if (manager) {
        manager->CheckWinStatus();
        manager->PlayOneShotClip(manager->bullet);
        manager->set_isCompleteReset(true);
    }
    Invoke("ShowLevelFail", 1.5f, [this] { ShowLevelFail(); });
}

void RedGreenLightPlayer::ShowLevelFail() { ShowLevelFailNow(); }

void RedGreenLightPlayer::Win() {
    if (won) return;
    if (manager) manager->CheckThatAllDead();
    // Must be set before Winning runs, because CheckWinStatus tests it.
    won = true;
    if (manager && manager->hitman) manager->hitman->Disable();
    if (player == Player::Player1 && manager)
        for (auto& b : manager->bot)
            if (b && !b->isReachedWinLine) b->Death();
    StartCoroutine(Winning());
}

// Waits for nothing: the runner slides 2 units up over 1 s while CheckWinStatus already stores the
// next level and sets the panel for 0.2 s later.
Routine RedGreenLightPlayer::Winning() {
    DOMove(transform(), transform()->position() + Vector3{0, 2, 0}, 1);
    if (manager) manager->CheckWinStatus();
    co_return;
}

// ---- camera ----
void RedGreenLightCamera::LateUpdate() {
    Transform* t = transform();
    targetPos = t->position();
    if (player1) {
        // The default offset is negative, so the aimed height lies above the runner: at y 0 it is
        // 3.5.
        float a = player1->position().y - offsetY;
        float y = t->position().y;
        // With the camera at 0 and the aim at 3.5, the gap of 3.5 beats the initial 0.5, becomes
        // the new record and sets the target. Otherwise the target is the camera's own position
        // and SmoothDamp just eases it out. A runner below never pulls the view down.
        if (y < a && a - y > distanceMax) {
            distanceMax = a - y;
            targetPos.y = a;
        }
    }
    t->set_position(Vector3::SmoothDamp(t->position(), targetPos, refVector, smoothTime, Time::deltaTime()));
}

// ---- field helpers ----
void AntiScale::Start() {
    // The delay lets a parent that is stretched in its own Start, as WidthScaler does, reach its
    // final scale before it is read.
    Invoke("RevertScale", 0.2f, [this] { RevertScale(); });
}

void AntiScale::RevertScale() {
    float sx = scaleRef ? scaleRef->localScale().x : 1;
    // Under a parent stretched to 4, a scale of 1 becomes 0.25, and the two multiply back to 1. A
    // zero parent scale would divide by zero, so it falls back to the plain scale.
    transform()->set_localScale({sx != 0 ? scale / sx : scale, scale, scale});
    PlaceX();
}

float AntiScale::DrawOutsideMiddle(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    // The parts of [lo, hi] left of -1 and right of 1, drawn over as one range.
    float left = std::max(0.f, std::min(hi, -1.f) - lo);
    // For -3 to 2 the left part is 2 long and the right part 1. A draw of 0.5 gives -2.5, and a
    // draw of 2.5 passes the left part by 0.5 and gives 1.5.
    float right = std::max(0.f, hi - std::max(lo, 1.f));
    // Nothing lies outside the lane, so no draw is made: -0.8 to 0.9 gives 0.9, and a tie such as
    // -0.5 to 0.5 gives the upper end.
    if (left + right <= 0) return std::fabs(lo) > std::fabs(hi) ? lo : hi;
    float u = Random::Range(0.f, left + right);
    return u < left ? lo + u : std::max(lo, 1.f) + (u - left);
}

void AntiScale::PlaceX() {
    Camera* cam = Camera::main();
    if (!cam) {
        Debug::LogWarning("AntiScale: no main camera; the obstacle stays where it stands");
        return;
    }
    // The range is the middle 40% of the view. At the height of 20 units that WidthScaler sets, a
    // 9:16 screen is 11.25 wide, so a camera at x 0 gives -2.25 to 2.25.
    float lo = cam->ViewportToWorldPoint({0.3f, 0, 0}).x;
    float hi = cam->ViewportToWorldPoint({0.7f, 0, 0}).x;
    if (std::max(std::fabs(lo), std::fabs(hi)) <= 1)
        Debug::LogWarning("AntiScale: the view is too narrow to keep the middle lane free");
    // Local y and z become 0, so the parent decides how far up the field the obstacle stands.
    transform()->set_localPosition({DrawOutsideMiddle(lo, hi), 0, 0});
}

void RectTransformSizeAdjust::Start() { SetSizeX(); }

void RectTransformSizeAdjust::SetSizeX() {
    if (!rectTransform || !canvas) return;
    auto* crt = dynamic_cast<RectTransform*>(canvas->transform());
    if (!crt) return;
    rectTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, crt->rect().width * sizeFactor);
}

void WidthScaler::Awake() {
    // Set in Awake because Start measures the visible width, which depends on this size.
    if (Camera* cam = Camera::main()) cam->orthographicSize = 10;
}

void WidthScaler::Start() {
    Camera* cam = Camera::main();
    if (!cam || widthOfSprite <= 0) return;
    float w = (cam->ViewportToWorldPoint({1, 0, 0}) - cam->ViewportToWorldPoint({0, 0, 0})).magnitude();
    Vector3 s = transform()->localScale();
    // widthOfSprite has to be the width at scale 1: a view 11.25 wide over a sprite of 5 gives
    // 2.25. Zero or negative widths have already returned above.
    transform()->set_localScale({w / widthOfSprite, s.y, 0});
}

}  // namespace red_light
