// Dance show: sequences shown in turn, each for its loops, then the win panel; monkey dance: diagonal swipes
// alternate the monkey between its two moves.
#include "games/voice_quiz/dance_show/dance_show.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/levels_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace {
const char* const kCues[] = {"PlayBaloon",   "PlayCanHit",   "PlayLightSwitch", "PlayTrunkOpen", "PlayTrunkClose",
                             "PlayCarrotChop", "PlayWoodBreak", "PlayThiefHit"};
}  // namespace

// ---- dance show ----

void DanceSounds::Play(const SoundData& d) {
    if (!soundSystem) {
        Debug::Log("DanceSounds: no sound system set");
        return;
    }
    soundSystem->CreateSound().WithSoundData(d).Play();
}

bool DanceSounds::PlayCue(const std::string& name) {
    SoundData* cues[] = {&baloon, &canHit, &lightSwitch, &trunkOpen, &trunkClose, &carrotChop, &woodBreak, &thiefHit};
    for (size_t i = 0; i < std::size(kCues); ++i)
        if (name == kCues[i]) {
            Play(*cues[i]);
            return true;
        }
    return false;
}

DanceManager::DanceManager() { OnMessage("ReturnToHome", [this] { ReturnToHome(); }); }

void DanceManager::Start() {
    if (sounds) sounds->PlayBGM();
    StartSequence(0);
    if (LevelsManager::instance) {
        if (LevelsManager::instance->uiCan && cam) LevelsManager::instance->uiCan->set_worldCamera(cam.get());
        if (LevelsManager::instance->bgSource) LevelsManager::instance->bgSource->gameObject()->SetActive(false);
    }
    HideTimerText();
}

void DanceManager::StartSequence(int index) {
    if (index < 0 || index >= (int)sequences.size()) return;
    for (auto& o : sequences[(size_t)currentIndex].objects)
        if (o) o->SetActive(true);
}

void DanceManager::LoopEnd() {
    if (currentIndex < 0 || currentIndex >= (int)sequences.size()) return;
    ::Sequence& s = sequences[(size_t)currentIndex];
    ++s.loops;
    // A sequence left at 0 loops would hold the show for ever; it plays once.
    if (s.loops >= std::max(1, s.loopCount)) EndSequence();
}

void DanceManager::EndSequence() {
    if (currentIndex < 0 || currentIndex >= (int)sequences.size()) return;
    for (auto& o : sequences[(size_t)currentIndex].objects)
        if (o) o->SetActive(false);
    ++currentIndex;
    CheckForLastSequence();
}

void DanceManager::CheckForLastSequence() {
    if (currentIndex < (int)sequences.size()) {
        StartSequence(currentIndex);
        return;
    }
    Debug::Log("Game end!");
    Invoke("ReturnToHome", 0);
}

void DanceManager::ReturnToHome() {
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
}

DanceEvents::DanceEvents() {
    OnMessage("LoopEnd", [this] {
        if (manager) manager->LoopEnd();
    });
    for (const char* cue : kCues)
        OnMessage(cue, [this, cue] {
            if (manager && manager->sounds) manager->sounds->PlayCue(cue);
        });
}

// ---- monkey dance ----

void MonkeyDanceInput::Subscribe(Behaviour* owner, int tag, std::function<void(Vector2)> fn) {
    for (auto& e : handlers_)
        if (e.owner == owner && e.tag == tag) return;
    handlers_.push_back({owner, tag, std::move(fn)});
}

void MonkeyDanceInput::Unsubscribe(Behaviour* owner, int tag) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.owner == owner && e.tag == tag; });
}

void MonkeyDanceInput::Start() { cam = Camera::main(); }

void MonkeyDanceInput::Update() {
    if (isSwiping || Input::touchCount() != 1) return;
    Touch t = Input::GetTouch(0);
    if (t.phase != TouchPhase::Began && t.phase != TouchPhase::Moved) return;
    Vector2 d = t.deltaPosition;
    deltaPos = d;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < checkValue || std::fabs(d.x) < xValue || std::fabs(d.y) < yValue) return;
    isSwiping = true;
    checkPos = len <= 0.00001f ? Vector2{0, 0} : Vector2{d.x / len, d.y / len};
    // A handler may change the list (the first swipe swaps itself out): call a copy.
    auto handlers = handlers_;
    for (auto& e : handlers) e.fn(checkPos);
}

void MonkeyDanceManager::Start() {
    savedFrameRate_ = Application::targetFrameRate();
    frameRateSet_ = true;
    Application::set_targetFrameRate(120);
    rightToLeftID = Animator::StringToHash(rightToLeft);
    leftToRightID = Animator::StringToHash(leftToRight);
    StartEndlessMode({.report = false});
}

void MonkeyDanceManager::OnEnable() {
    if (!input) {
        Debug::Log("MonkeyDanceManager: no swipe input set");
        return;
    }
    // Back from a disable the toy carries on where it was, with one handler only.
    if (firstDone_)
        input->Subscribe(this, kDance, [this](Vector2 d) { SwipeDirection(d); });
    else
        input->Subscribe(this, kFirst, [this](Vector2 d) { FirstSwipe(d); });
}

void MonkeyDanceManager::OnDisable() {
    if (!input) return;
    input->Unsubscribe(this, kFirst);
    input->Unsubscribe(this, kDance);
}

// Leaving the toy gives the other games their frame rate back.
void MonkeyDanceManager::OnDestroy() {
    if (frameRateSet_) Application::set_targetFrameRate(savedFrameRate_);
}

// A touch lifted: its next wrong-way swipe is answered again.
void MonkeyDanceManager::Update() {
    if (missHeard_ && Input::touchCount() == 0) missHeard_ = false;
}

void MonkeyDanceManager::FirstSwipe(Vector2) {
    if (swipeTutorial) swipeTutorial->SetActive(false);
    if (animator) animator->gameObject()->SetActive(true);
    PlayOneShotClip(sound.get(), appearClip);
    missHeard_ = true;  // the rest of this touch is still the swipe that started the toy
    firstDone_ = true;
    if (input) {
        input->Unsubscribe(this, kFirst);
        input->Subscribe(this, kDance, [this](Vector2 d) { SwipeDirection(d); });
        input->isSwiping = false;
    }
}

void MonkeyDanceManager::SwipeDirection(Vector2 d) {
    Debug::Log("swiped!");
    if (d.x < 0 && d.y < 0 && !isLeft) {
        if (animator) animator->CrossFade(rightToLeft, 0.1f);
        isLeft = true;
        PlayOneShotClip(sound.get(), rightToLeftClip);
    } else if (d.x > 0 && d.y > 0 && isLeft) {
        if (animator) animator->CrossFade(leftToRight, 0.1f);
        isLeft = false;
        PlayOneShotClip(sound.get(), leftToRightClip);
    } else {
        if (input) input->isSwiping = false;
        Miss();
    }
}

// The swipe is seen again every frame the finger keeps moving: one buzz and one squash a touch.
void MonkeyDanceManager::Miss() {
    if (missHeard_) return;
    missHeard_ = true;
    PlayOneShotClip(sound.get(), missClip);
    if (!animator) return;
    // The moves set position and turn only, so the squash keeps the width (and the picture's sharpness).
    Transform* t = animator->transform();
    DOKill(t);
    t->set_localScale({1, 1, 1});
    DOScaleY(t, 0.8f, 0.08f).SetLoops(2, LoopType::Yoyo);
}

void MonkeyDanceManager::SwipeEnd() {
    if (input) input->isSwiping = false;
}

MonkeyEvents::MonkeyEvents() {
    OnMessage("SwipeEnd", [this] {
        if (manager) manager->SwipeEnd();
    });
}
