// The locker's controller, its spinning digit card and the self-hiding helper.
#include "games/voice_quiz/code_memory/locker.h"

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "shell/helpers.h"
#include "shell/ui_manager.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace code_memory {

// Runs a digit memory round. A card redraws random digits while a tween lifts it, then freezes and
// copies them into the controller through the static instance, which Awake sets. After a pause the
// card hides and isStart lets key presses in. The third press starts the check, which closes the
// keypad and ends with the win or fail panel.
Ref<LockerGameController> LockerGameController::instance;

int LockerGameController::lockerGameIndex() { return Prefs::GetInt("lockerGameIndex", 0); }
void LockerGameController::set_lockerGameIndex(int v) { Prefs::SetInt("lockerGameIndex", v); }

void LockerGameController::Awake() { instance = this; }

void LockerGameController::Start() {
    Camera* main = Camera::main();
    for (auto& c : canvas)
        if (c) c->set_worldCamera(main);
    isLoop = true;
    ReportGameStart(GameCategory::Level, GameName::Locker, GameType::Casual, /*hideTimer=*/true);
}

void LockerGameController::Update() {
    if (!count_audiosource) return;
    float target = isLoop ? 1.f : 0.f;
    // The volume moves by 5 a second, so a fade between 0 and 1 takes 0.2 seconds instead of
    // cutting off.
    count_audiosource->set_volume(Mathf::MoveTowards(count_audiosource->volume(), target, 5 * Time::deltaTime()));
}

void LockerGameController::PressCount(int index) {
    // Three digits make the code; anything after the third waits for the check that closes the keypad.
    if (!isStart || count >= 3) return;
    SoundFx(audiosource, buttonpress);
    // Both arrays are indexed by count, which the guard above keeps between 0 and 2.
    int* slots[] = {&enum1, &enum2, &enum3};
    Ref<Text> texts[] = {numtxt1, numtxt2, numtxt3};
    *slots[count] = index;
    if (Text* t = texts[count].get()) {
        t->set_text(std::to_string(index));
        t->gameObject()->SetActive(true);
    }
    count += 1;
    StartCoroutine(_CheckComplete());
}

Routine LockerGameController::_CheckComplete() {
    if (count < 3) co_return;
    // Cleared before either outcome, so no key press counts while the result is showing.
    isStart = false;
    if (enum1 != num1 || enum2 != num2 || enum3 != num3) {
        if (alertScreen) alertScreen->SetActive(true);
        SoundFx(audiosource, unlockfailed);
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
        else Debug::LogError("Locker: no UIManager in the scene for the fail panel");
        co_return;
    }
    int next = lockerGameIndex() + 1;
    // With five pictures, a stored 4 gives 5 and wraps to 0. The cast matters for an empty list:
    // the limit becomes -1 and next becomes 0, where unsigned arithmetic would give a huge limit.
    if (next > (int)unlockImg.size() - 1) next = 0;
    set_lockerGameIndex(next);
    SoundFx(audiosource, unlock);
    if (num) num->SetActive(false);
    if (unlockImg.empty()) Debug::LogError("Locker: no opened-locker pictures (unlockImg) to show");
    else if (lockerImg) {
        lockerImg->set_sprite(unlockImg.at(next));
        lockerImg->SetNativeSize();
    }
    // Leaves the opened picture in view for a moment before the panel.
    co_await Wait(0.25f);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    else Debug::LogError("Locker: no UIManager in the scene for the win panel");
}

void LockerGameController::CameraChange() {
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}

void PauseNumberCount::Start() {
    Ref<PauseNumberCount> self = this;
    DOLocalMoveY(transform(), 140, 5).OnComplete([self] {
        if (self) self->Freeze();
    });
}

void PauseNumberCount::Update() {
    if (ispuase) return;
    num1 = Random::Range(0, 10);
    num2 = Random::Range(0, 10);
    num3 = Random::Range(0, 10);
    int digits[] = {num1, num2, num3};
    Ref<Text> texts[] = {numbtxt1, numbtxt2, numbtxt3};
    for (int i = 0; i < 3; ++i)
        if (texts[i]) texts[i]->set_text(std::to_string(digits[i]));
}

void PauseNumberCount::Freeze() {
    // Stops Update from drawing new digits, so the code handed over is the one left on the card.
    ispuase = true;
    Ref<LockerGameController> locker = LockerGameController::instance;
    if (!locker) {
        Debug::LogError("PauseNumberCount: no LockerGameController to take the code");
        return;
    }
    locker->num1 = num1;
    locker->num2 = num2;
    locker->num3 = num3;
    // Makes the controller's Update fade the spinning sound out.
    locker->isLoop = false;
    // The keypad opens in the same step that hides the card, so no digit can be typed while the
    // code is visible.
    Invoke("OpenKeypad", showCodeFor, [this, locker] {
        gameObject()->SetActive(false);
        if (locker) locker->isStart = true;
    });
}

void DeActive::Awake() {
    OnMessage("DeActiveItSelf", [this] { DeActiveItSelf(); });
}
void DeActive::DeActiveItSelf() { gameObject()->SetActive(false); }

}  // namespace code_memory
