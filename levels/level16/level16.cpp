// Level 16's drill slide, the bolts it drives and the board it can drill by mistake.
#include "levels/level16/level16.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/my_vibrator.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Runs the level as a loop of slide, tap and drill. OnLevelStart reads the stage and shows that
// many randomly chosen bolts, while DrillLevel16 slides its drill and notes in _bolt and
// isBlueRectangle which place its tip touches. A tap stops the slide and hands over to
// DrillCorrect or DrillWrong, whose chained tweens carry the rest. After a driven bolt, Reset
// gives back the slide and the taps until boltIndex reaches boltsThisStage. A wrong tap or the end
// of the countdown leads to FailedToDrill.
void Bolt::Show() {
    shown = true;
    gameObject()->SetActive(true);
    if (bolt_transform) bolt_transform->gameObject()->SetActive(true);
    if (bolt_Obj) bolt_Obj->SetActive(true);
}

int Level16::Lvl16_Index() {
    lvl16_index = StageKey();
    return lvl16_index;
}

void Level16::OnLevelStart() {
    stageCount = (int)bolt_index.size();
    // This must come before SpawnBolt, which reads the stage from lvl16_index. The at() calls
    // throw if the stage has no entry in the stage lists.
    int s = Lvl16_Index();
    TimeLeft = stageTimes.at((size_t)s);
    SpawnBolt();
}

// Counts the free places first, because that number limits the draw below. With one of five bolts
// already shown and 9 asked for, hidden is 4 and boltsThisStage becomes min(9, 4) = 4.
void Level16::SpawnBolt() {
    int s = lvl16_index;
    int hidden = 0;
    for (auto& b : bolt_group)
        if (b && !b->shown) ++hidden;
    int want = bolt_index.at((size_t)s);
    // A stage asking for more bolts than the board has free places would draw for ever: place what fits.
    boltsThisStage = std::min(want, hidden);
    if (boltsThisStage < want)
        Debug::LogError(Str("Level16: stage ", s, " asks for ", want, " bolts but the board has ", hidden,
                            " free places; placing ", boltsThisStage));
    for (int k = 0; k < boltsThisStage; ++k) {
        // Draws again while the place is empty or already shown, so the chosen bolts are distinct.
        // The loop can end because boltsThisStage is at most the number of hidden bolts.
        do randIndex = Random::Range(0, (int)bolt_group.size());
        while (!bolt_group[(size_t)randIndex] || bolt_group[(size_t)randIndex]->shown);
        bolt_group[(size_t)randIndex]->Show();
    }
}

void Level16::Vibrate(bool on) {
    if (!MyVibrator::instance) return;
    // Stopping does not ask for the player's setting, so a running vibration ends even if the
    // setting was switched off meanwhile.
    if (!on) MyVibrator::instance->StopVibration();
    else if (GameManager::Instance().ViberationOn())
        MyVibrator::instance->Vibrate(VibrationType::vibType::rigid, true);
}

void Level16::DrillCorrect(Bolt* bolt) {
    if (!bolt) {
        Debug::LogError("Level16: a drill on a bolt with no bolt");
        DrillWrong();
        return;
    }
    // The tap on the stage's last bolt decides the level: the countdown stops here.
    if (boltIndex + 1 >= boltsThisStage) Decide();
    // A driven place loses its marker and its trigger, so the drill's tip cannot enter it a second
    // time.
    if (bolt->sp) bolt->sp->set_enabled(false);
    if (bolt->col) bolt->col->set_enabled(false);
    Transform* drill = DrillMachine->transform();
    Vector3 d = drill->localPosition();
    // The local x can be copied to the drill and to mid_pos because the template puts all three
    // under the same parent.
    float bx = bolt->bolt_transform ? bolt->bolt_transform->localPosition().x : bolt->transform()->localPosition().x;
    drill->set_localPosition({bx, d.y, d.z});
    Transform* mid = DrillMachine->mid_pos.get();
    Vector3 m = mid->localPosition();
    // The slide's middle comes over this bolt, in the slide's own space.
    mid->set_localPosition({bx, m.y, m.z});
    // The tweens finish long after this call returns, so the callbacks hold Refs and test them
    // before use.
    Ref<Level16> self = this;
    Ref<Bolt> b = bolt;
    DOLocalMoveY(drill, 0.55f, 0.15f).SetEase(Ease::Linear).OnComplete([self, b] {
        if (!self || !b) return;
        Transform* drill = self->DrillMachine->transform();
        self->Vibrate(true);
        if (self->DrillSound) self->DrillSound->Play();
        if (b->ps) b->ps->Play();
        DOShakeRotation(drill, 2, 4, 90, 90, true);
        if (b->bolt_Obj) {
            DOShakeRotation(b->bolt_Obj->transform(), 2, 4, 90, 90, true);
            DOLocalMoveY(b->bolt_Obj->transform(), -0.65f, 2).SetEase(Ease::Linear);
        }
        // The bit's tip is 1.5 below the drill's origin, so it ends at -0.996 - 1.5 = -2.496,
        // level with the board's top at -2.5. The screw sinks 1.4 in the same 2 s while the drill
        // sinks about 1.55, so the two go down together.
        DOLocalMoveY(drill, -0.996f, 2).SetEase(Ease::Linear).OnComplete([self, b] {
            if (!self) return;
            self->Vibrate(false);
            if (self->DrillSound) self->DrillSound->Stop();
            if (b && b->ps) b->ps->Stop();
            // Counts the bolt only once it is in, which is why the test at the tap adds 1.
            ++self->boltIndex;
            if (self->boltIndex < self->boltsThisStage) {
                Transform* drill = self->DrillMachine->transform();
                DOLocalMoveY(drill, self->DrillMachine->mid_pos->localPosition().y, 0.7f)
                    .SetEase(Ease::Linear)
                    .OnComplete([self] {
                        if (self && self->DrillMachine) self->DrillMachine->Reset();
                    });
                return;
            }
            self->WinDecided();
        });
    });
}

void Level16::DrillWrong() {
    // A wrong tap decides the level at once.
    Decide();
    Transform* drill = DrillMachine->transform();
    Ref<Level16> self = this;
    // The tip first meets the board at -1.1 - 1.5 = -2.6, then bores down to -3.33. The loss
    // follows 0.5 + 2.5 = 3 s after the tap.
    DOLocalMoveY(drill, -1.1f, 0.5f).SetEase(Ease::Linear).OnComplete([self] {
        if (!self) return;
        Transform* drill = self->DrillMachine->transform();
        self->Vibrate(true);
        DOShakeRotation(drill, 2.5f, 4, 90, 90, true);
        if (self->DrillSound) self->DrillSound->Play();
        if (self->DrillParticle) self->DrillParticle->Play();
        DOLocalMoveY(drill, -1.83f, 2.5f).SetEase(Ease::Linear).OnComplete([self] {
            if (!self) return;
            self->Vibrate(false);
            self->FailedToDrill();
            if (self->DrillParticle) self->DrillParticle->Stop();
            if (self->DrillSound) self->DrillSound->Stop();
        });
    });
}

void Level16::FailedToDrill() {
    // Needed here as well, since OnTimeUp comes straight to this method without passing through
    // DrillWrong.
    Decide();
    LossSteps s{.grayOut = {}, .grayColor = disableColor};
    for (auto& r : ObjsToDisable) s.grayOut.push_back(r.get());
    LoseDecided(s);
}

void DrillLevel16::Start() {
    distance = 0;
    SetTheMidPoint();
    ismove = true;
}

// If an end is missing, journeyLength stays 0 and Movement returns early instead of dividing by
// it.
void DrillLevel16::SetTheMidPoint() {
    if (!mid_pos || !min_pos || !max_pos) {
        Debug::LogError("DrillLevel16: its slide ends are missing");
        return;
    }
    transform()->set_position(mid_pos->position());
    journeyLength = (max_pos->localPosition() - min_pos->localPosition()).magnitude();
}

// PingPong folds the growing moveTimer back and forth over the slide. With a length of 7.8 from x
// -3.9, a moveTimer of 9 gives a distance of 15.6 - 9 = 6.6 and so x = 2.7 on the way back.
void DrillLevel16::Movement() {
    if (!ismove || journeyLength <= 0) return;
    moveTimer += Time::deltaTime() * speed;
    distance = Mathf::PingPong(moveTimer, journeyLength);
    Vector3 a = min_pos->localPosition(), b = max_pos->localPosition();
    transform()->set_localPosition(a + (b - a) * (distance / journeyLength));
}

void DrillLevel16::Update() {
    Movement();
    if (!level16 || level16->Blocked() || !canDrill || !SingleTapBegan()) return;
    ismove = false;
    // Taps stay off until Reset, so a second tap cannot start another drilling over the running
    // tweens.
    canDrill = false;
    if (isBlueRectangle) level16->DrillCorrect(_bolt.get());
    else level16->DrillWrong();
}

// moveTimer stood still during the drilling, so the slide goes on from where the tap stopped it,
// not from the bolt's x.
void DrillLevel16::Reset() {
    Ref<DrillLevel16> self = this;
    Invoke("_reset", 0.1f, [self] {
        if (!self) return;
        self->ismove = true;
        self->canDrill = true;
    });
}

void DrillLevel16::OnTriggerEnter2D(Collider2D* other) {
    if (!other || other->gameObject()->tag() != "P_6") return;
    _bolt = other->GetComponent<Bolt>();
    isBlueRectangle = true;
}

// Clears the bolt without asking which place was left, which holds only while the tip touches one
// place at a time.
void DrillLevel16::OnTriggerExit2D(Collider2D* other) {
    if (!other || other->gameObject()->tag() != "P_6") return;
    _bolt = nullptr;
    isBlueRectangle = false;
}

}  // namespace levels
