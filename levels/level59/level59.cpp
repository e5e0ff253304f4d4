// Level 59's tap: the hand stops; inside the window the mint dips and the bottle foams, else it falls beside.
#include "levels/level59/level59.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

void Level59::OnMouseDown() {
    if (!isFlag || Blocked()) return;
    isFlag = false;
    // The tap decides the level: the countdown stops here.
    Decide();
    if (BlueRectange) BlueRectange->SetActive(false);
    DOKill(Hand->transform());
    float x = Hand->transform()->position().x;
    inRange = x > mintRangeX && x < maxRangeX;
    Ref<Level59> self = this;
    if (inRange) {
        DOLocalMoveY(Mint->transform(), -3.215f, 0.5f).SetEase(Ease::Linear).OnComplete([self] {
            if (!self) return;
            if (self->DipSound) self->DipSound->Play();
            if (self->FoamingSound) self->FoamingSound->Play();
            if (self->Bubbles_1) self->Bubbles_1->SetActive(true);
            if (self->Bubbles_2) self->Bubbles_2->SetActive(true);
            self->Invoke("LevelCompleted", 1.25f, [self] {
                if (self) self->LevelCompleted();
            });
        });
        return;
    }
    if (auto* c = Bottle->GetComponent<PolygonCollider2D>()) c->set_enabled(true);
    auto* body = Mint->GetComponent<Rigidbody2D>();
    if (!body) throw MissingObject(Mint->name() + " has no 2D body");
    // Held by the hand until now; from here it falls under physics.
    body->set_bodyType(RigidbodyType2D::Dynamic);
    body->set_gravityScale(1);
    Invoke("DisableBottleColor", 0.8f, [self] {
        if (self) self->DisableBottleColor();
    });
}

void Level59::DisableBottleColor() {
    if (MissSound) MissSound->Play();
    for (GameObject* go : {Bottle.get(), Hand.get()})
        if (go)
            for (SpriteRenderer* r : go->GetComponentsInChildren<SpriteRenderer>()) r->color = DisableColor;
    LevelFailed();
}

void Level59::LevelCompleted() {
    Decide();
    WinDecided();
}

void Level59::LevelFailed() {
    Decide();
    LoseDecided();
}

}  // namespace levels
