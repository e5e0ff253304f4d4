// Level 17's drops, countdown, basket slide and catches.
#include "levels/level17/level17.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

// Runs a catching game against a countdown. Level17Basket::Update lets a randomly drawn apple go
// each time its timer fills, counts the time down and slides the basket. An apple that enters the
// basket's trigger is hidden and counted, while one that enters Level17Trigger breaks. The tenth
// catch wins through CheckCount, and the end of the time starts a short delay before the loss.
void Level17Apple::Start() {
    rb = GetComponent<Rigidbody2D>();
    col = GetComponent<Collider2D>();
}

void Level17Apple::Drop() {
    if (col) col->set_enabled(true);
    if (rb) rb->set_bodyType(RigidbodyType2D::Dynamic);
}

void Level17Apple::Close() { gameObject()->SetActive(false); }

void Level17Apple::BreakApple() {
    // A static body stops the fall, so the halves stay where the apple landed.
    if (rb) rb->set_bodyType(RigidbodyType2D::Static);
    if (auto* r = GetComponent<SpriteRenderer>()) r->set_enabled(false);
    // The first two children are taken as the halves, so their order under the apple matters.
    for (int i = 0; i < 2 && i < transform()->childCount(); ++i)
        if (auto* r = transform()->GetChild(i)->GetComponent<SpriteRenderer>()) r->set_enabled(true);
}

void Level17Trigger::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    if (auto* a = other->GetComponent<Level17Apple>()) a->BreakApple();
}

void Level17Basket::OnLevelStart() {
    cam = Camera::main();
    startPos = transform()->position();
    appleList.clear();
    for (int i = 0; i < int(apples.size()); ++i) appleList.push_back(i);
    ShowCount();
}

void Level17Basket::ShowCount() {
    if (!appleCount_txt) return;
    // Pads to two digits: 7 shows as "07/10" and 10 as "10/10".
    appleCount_txt->text = (appleCount < 10 ? "0" : "") + std::to_string(appleCount) + "/10";
}

void Level17Basket::Update() {
    // islvlEnd stops the drops, the clock and the basket but not the catches, which look at
    // isUpdating alone.
    if (!isUpdating || islvlEnd || GameManager::Instance().isUIPanelOn) return;
    time += Time::deltaTime();
    if (time >= timer && !appleList.empty()) {
        time = 0;
        ind = appleList[size_t(Random::Range(0, int(appleList.size())))];
        if (Level17Apple* a = apples.at(size_t(ind)).get()) a->Drop();
        PlayClip(source1.get(), drop, false, true);
    }
    gameTimer -= Time::deltaTime();
    if (gameTimer < 0) {
        // Held at 0 so that the text written below never shows a negative time.
        gameTimer = 0;
        OnTimeUp();
    }
    WriteTimerText(gameTimer);
    if (CatcherTouchMoves(isMoving)) SlideCatcherX(transform(), xRange, startPos.y, 8);
}

void Level17Basket::OnTimeUp() {
    // Update returns early from now on, so the time runs out only once.
    islvlEnd = true;
    if (appleCount >= 10) return;
    if (appleCount_txt) appleCount_txt->gameObject()->SetActive(false);
    // Not decided yet: an apple already falling into the basket before the panel still counts, and a tenth
    // one then wins instead.
    Ref<Level17Basket> self = this;
    Invoke("ShowLevelFail", 0.7f, [self] {
        if (self) self->Lose();
    });
}

void Level17Basket::OnTriggerEnter2D(Collider2D* other) {
    // Apples still falling after the win change nothing.
    if (!isUpdating || !other) return;
    auto* a = other->GetComponent<Level17Apple>();
    if (!a) return;
    a->Close();
    PlayClip(source2.get(), caught, false, true);
    ++appleCount;
    ShowCount();
    CheckCount();
    // The list may hold fewer pictures than catches; the count goes on without them.
    if (imgIndex < int(appleImgs.size())) {
        if (appleImgs[size_t(imgIndex)]) appleImgs[size_t(imgIndex)]->SetActive(true);
        ++imgIndex;
    }
}

void Level17Basket::CheckCount() {
    std::erase(appleList, ind);
    if (appleCount < 10) return;
    islvlEnd = true;
    Debug::Log("Complete");
    isUpdating = false;
    if (appleCount_txt) appleCount_txt->gameObject()->SetActive(false);
    // Drops a loss still waiting from OnTimeUp, so a tenth catch within those 0.7 s wins and no
    // loss follows it.
    CancelInvoke("ShowLevelFail");
    Win();
}

}  // namespace levels
