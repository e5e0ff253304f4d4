// Crocodile teeth toy: the set-up of this start, the trap drawn anew after each bite, held presses popping
// teeth.
#include "games/action/teeth/teeth.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "shell/common/shakes.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Runs the tooth-pressing toy: Start picks a set-up from the stored index, and
// RandomlyActivateObject brings back its teeth and draws the trap. While the button is held,
// Update calls checkTouch, which hides the tooth under the pointer or, on the trap, starts Bite.
// Bite swaps the mouth objects, waits a second and deals the teeth again; isDone blocks presses
// from the bite until then.
int TeethBurstManager::ToothIndex() { return Prefs::GetInt("TOOTH_INDEX", 0); }
void TeethBurstManager::set_ToothIndex(int v) { Prefs::SetInt("TOOTH_INDEX", v); }

ToothGroup* TeethBurstManager::group() {
    if (shown_ < 0 || shown_ >= (int)_toothGroup.size()) return nullptr;
    return &_toothGroup[(size_t)shown_];
}

void TeethBurstManager::Start() {
    cam = Camera::main();
    if (cam) cam->orthographicSize = size;
    StartEndlessMode(
        {.category = GameCategory::Default, .name = GameName::Tooth_Extract, .type = GameType::Casual});
    // This start shows the stored set-up and the next start the one after it, so a first start shows set-up
    // 0.
    const int n = (int)_toothGroup.size();
    // Brings any stored value into range, negative ones too: with n = 3, a stored 5 gives 2, and
    // -1 gives -1, then 2 after n is added.
    shown_ = n > 0 ? ((ToothIndex() % n) + n) % n : 0;
    if (n > 0) set_ToothIndex((shown_ + 1) % n);
    for (size_t i = 0; i < _toothGroup.size(); ++i)
        if (_toothGroup[i].toothObj) _toothGroup[i].toothObj->SetActive((int)i == shown_);
    RandomlyActivateObject();
}

void TeethBurstManager::RandomlyActivateObject() {
    ToothGroup* g = group();
    if (!g || g->teethBlasts.empty()) {
        Debug::Log("TeethBurstManager: no teeth in this set-up");
        return;
    }
    int a = Random::Range(0, (int)g->teethBlasts.size());
    for (size_t i = 0; i < g->teethBlasts.size(); ++i) {
        TeethBlast* t = g->teethBlasts[i].get();
        if (!t) continue;
        t->isBlast = (int)i == a;
        if (t->isBlast) Debug::Log(Str("TOOTH", shown_, " ", t->isBlast));
        t->gameObject()->SetActive(true);
    }
}

void TeethBurstManager::Update() {
    if (!Input::GetMouseButton(0) || GameManager::Instance().isUIPanelOn || isDone) return;
    checkTouch(Input::mousePosition());
}

void TeethBurstManager::checkTouch(Vector3 pos) {
    if (!cam) return;
    vector = cam->ScreenToWorldPoint(pos);
    point = vector;
    Collider2D* c = Physics2D::OverlapPoint({vector.x, vector.y});
    collider2Ds = c;
    if (!c || c->gameObject()->name().find("Teeth") == std::string::npos) return;
    TeethBlast* tooth = c->GetComponent<TeethBlast>();
    if (tooth && tooth->isBlast) {
        StartCoroutine(Bite());
        isDone = true;
        return;
    }
    // A hidden tooth no longer answers the point query, so a held press pops it once and a drag
    // goes on to the next.
    c->gameObject()->SetActive(false);
    if (GameManager::Instance().SoundOn() && audioSource && clipTeethPop)
        audioSource->PlayOneShot(clipTeethPop);
    Vibration();
}

Routine TeethBurstManager::Bite() {
    ToothGroup* g = group();
    if (g && g->mouthOpen) g->mouthOpen->SetActive(false);
    if (g && g->mouthClose) g->mouthClose->SetActive(true);
    if (CamerShake) CamerShake->ShakeIt();
    Vibration();
    if (explosion) explosion->SetActive(true);
    if (GameManager::Instance().SoundOn() && audioSource && mouthCloseclip)
        audioSource->PlayOneShot(mouthCloseclip);
    co_await Wait(1.0f);
    // Fetched again because group() returns a pointer into _toothGroup, and a change to that
    // vector during the wait would leave the old one dangling.
    g = group();
    if (g && g->mouthClose) g->mouthClose->SetActive(false);
    if (g && g->mouthOpen) g->mouthOpen->SetActive(true);
    // The blast goes with the bite, so the next bite shows it afresh.
    if (explosion) explosion->SetActive(false);
    RandomlyActivateObject();
    // Cleared last, so no press counts until the teeth are back and a new trap is drawn.
    isDone = false;
}
