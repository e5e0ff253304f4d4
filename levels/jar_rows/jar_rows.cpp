// The two-row swap levels: selecting, swapping within a row, the row change and the win.
#include "levels/jar_rows/jar_rows.h"

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

namespace {
std::vector<OrderPiece*> Pieces(const std::vector<Ref<RowJar>>& jars) {
    std::vector<OrderPiece*> v;
    for (auto& j : jars) v.push_back(j.get());
    return v;
}
// Reads each jar without a null test, so the row must be fully set; an empty row counts as in
// order.
bool AllInOrder(const std::vector<Ref<RowJar>>& jars) {
    for (auto& j : jars)
        if (!j->InOrder()) return false;
    return true;
}
void SetInput(const std::vector<Ref<RowJar>>& jars, bool on) {
    for (auto& j : jars)
        if (j) j->allowInput = on;
}
}  // namespace

void RowJar::Send() {
    if (order) order->SendJar(this);
}

void Level64::OnLevelStart() {
    _camera = Camera::main();
    if (_canvas && _camera) _canvas->set_worldCamera(_camera.get());
}

// Runs from Awake, so both jar lists and both sprite lists must be filled before then.
void JarRows::SetStartOrder() {
    DealOrder(Pieces(upperJars), upper);
    DealOrder(Pieces(lowerJars), lower);
}

void JarRows::SendJar(RowJar* jar) {
    if (selectedJars.empty()) {
        selectedJars.push_back(jar);
        DOScale(jar->transform(), 1.1f, 0.3f);
        PlayClip(source2.get(), caught, false, true);
        return;
    }
    RowJar* selected = selectedJars.front().get();
    if (!selected) {
        selectedJars.clear();
        return;
    }
    // A second tap on the selected jar, or one in the other row, keeps the selection.
    if (selected == jar || selected->isUpper != jar->isUpper) return;
    // A swap still in the air lands first, so both jars are read at their places; the selection stays.
    if (!gate_.open()) return;
    PlayClip(source1.get(), change, false, true);
    DOScale(selected->transform(), 1.0f, 0.3f);
    gate_.Swap(selected, jar);
    selectedJars.clear();
    // Must come before the checks, because a finished lower row queues its win panel through
    // Invoke.
    CancelInvoke();
    // A row is judged only after a swap, at once and without waiting for the landing. One dealt in
    // order still needs a swap.
    if (isUperJarsCompleted) CheckLowerJars();
    else CheckUperJars();
}

void JarRows::CheckUperJars() {
    if (!AllInOrder(upperJars)) return;
    SetInput(upperJars, false);
    isUperJarsCompleted = true;
    StartCoroutine(EnableLowerJars());
}

// Takes two seconds in all: one of pause, half for the upper row to shrink, half for the lower to
// grow, then the new hint.
Routine JarRows::EnableLowerJars() {
    co_await Wait(1);
    if (HighToLowTxtObj) HighToLowTxtObj->SetActive(false);
    for (auto& j : upperJars) DOScale(j->transform(), 0.f, 0.5f);
    co_await Wait(0.5f);
    for (auto& j : lowerJars) DOScale(j->transform(), 1.f, 0.5f);
    co_await Wait(0.5f);
    if (LowToHighTxtObj) LowToHighTxtObj->SetActive(true);
}

void JarRows::CheckLowerJars() {
    if (!AllInOrder(lowerJars)) return;
    SetInput(lowerJars, false);
    StopAllJars();
    // The delay gives the last swap time to land before the panel; the result itself is already
    // decided.
    Win(0.75f, "LevelCompleted");
}

void JarRows::StopAllJars() {
    SetInput(upperJars, false);
    SetInput(lowerJars, false);
}

void JarRows::LevelFail() {
    // A level already won or lost is left untouched.
    if (decided()) return;
    StopAllJars();
    Lose();
}

}  // namespace levels
