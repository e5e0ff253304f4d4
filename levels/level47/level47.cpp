// Level 47's balloon rows, the sliding arrow, the pops and the count.
#include "levels/level47/level47.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"

using namespace engine;

namespace levels {

// Runs a shooting round that repeats until it is decided. The level brings in a row and an arrow;
// the row draws its target and shows it on the reference picture; the arrow sweeps until a tap
// sends it up, and its trigger pops a balloon and scores it. After a right hit the arrow's
// coroutine asks the level for the next row and arrow. They all meet through this pointer, set in
// Awake, and the level's ismoving and isStart tell the arrow when a tap counts.
Level47* Level47::Instance = nullptr;

// The scale runs from 0.6 to 1.4 over the life, passing 0.6 + 0.5 * 0.8 = 1.0 halfway. Hiding at
// the end is what marks the effect as free for GetTheFx().
void Level47Pop::Update() {
    age_ += Time::deltaTime();
    float s = 0.6f + age_ / life * 0.8f;
    transform()->set_localScale({s, s, 1});
    if (age_ >= life) gameObject()->SetActive(false);
}

// Draws the target's place and its picture separately, then dresses the row. With fewer than two
// pictures GenerateRandom() could never find a different one and would loop forever, hence the
// check up front.
void BallonGroup::SpawnBallon() {
    if (_ballon.empty() || ballon_sp.size() < 2) {
        Debug::LogError("BallonGroup: needs balloons and at least two pictures");
        return;
    }
    mainIndex = Random::Range(0, int(_ballon.size()));
    ballonIndex = Random::Range(0, int(ballon_sp.size()));
    Debug::Log("BallonGroup: target balloon " + std::to_string(mainIndex));
    for (int i = 0; i < int(_ballon.size()); ++i) {
        Ballon* b = _ballon[i].get();
        if (!b) continue;
        b->isHittable = i == mainIndex;
        // Wrong balloons may share a picture with each other, but not with the target.
        if (b->sp) b->sp->sprite = ballon_sp[b->isHittable ? ballonIndex : GenerateRandom()];
    }
    if (Level47::Instance && Level47::Instance->ref_img) Level47::Instance->ref_img->sprite = ballon_sp[ballonIndex];
}

// Draws again until the picture differs from the target's, so ballonIndex must be set before the
// call.
int BallonGroup::GenerateRandom() {
    do rand_number = Random::Range(0, int(ballon_sp.size()));
    while (rand_number == ballonIndex);
    return rand_number;
}

void Level47::OnLevelStart() {
    spawnBallon();
    SpawnArrow();
    ShowCount(Count);
    // One time per effect: GetTheFx() uses the same index for both lists, so they must stay the
    // same length.
    fxShownAt_.assign(BallonParticle.size(), 0);
}

void Level47::spawnBallon() {
    if (!ballon_group || !start_pos || !mid_pos || !end_pos) {
        Debug::LogError("Level47: no balloon row model or places");
        return;
    }
    // _ballonGroup changes only when a new row arrives, so here it still names the row to be sent
    // away.
    Ref<BallonGroup> previous = _ballonGroup;
    GameObject* row = Instantiate(ballon_group, transform());
    spawnBallon_obj = row;
    row->transform()->set_position(start_pos->position());
    // Holds back taps on the new arrow until one of the callbacks below clears it.
    ismoving = true;
    Ref<Level47> self = this;
    Ref<BallonGroup> next = row->GetComponent<BallonGroup>();
    // The first row has nothing to push out, so its own arrival opens the shooting.
    if (!previous) {
        DOMove(row->transform(), mid_pos->position(), 0.75f).SetEase(Ease::Linear).OnComplete([self, next] {
            if (!self) return;
            self->ismoving = false;
            self->isStart = true;
            self->_ballonGroup = next;
        });
        return;
    }
    // For later rows the arrival only hands over _ballonGroup; the old row's exit below, ending
    // after 0.5 + 0.2 = 0.7 s, allows the next shot.
    DOMove(row->transform(), mid_pos->position(), 0.75f).SetEase(Ease::Linear).OnComplete([self, next] {
        if (self) self->_ballonGroup = next;
    });
    for (auto& b : previous->_ballon) {
        // A popped balloon has its sprite switched off already and needs no fade.
        if (!b || !b->sp || !b->sp->enabled()) continue;
        // A fading balloon must not be hit by the next arrow.
        if (b->circleCollider) b->circleCollider->set_enabled(false);
        Ref<SpriteRenderer> sp = b->sp;
        DOFloat(sp, [sp] { return sp->color.a; }, [sp](float a) { sp->color.a = a; }, 0, 0.75f);
    }
    DOMove(previous->transform(), end_pos->position(), 0.2f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([self] {
        if (!self) return;
        self->ismoving = false;
        self->isStart = true;
    });
}

void Level47::SpawnArrow() {
    if (!Arrow || !mid_arrow) {
        Debug::LogError("Level47: no arrow model or place");
        return;
    }
    GameObject* a = Instantiate(Arrow, transform());
    a->transform()->set_position(mid_arrow->position());
    arrow_obj = a;
}

GameObject* Level47::GetTheFx() {
    int oldest = -1;
    for (int i = 0; i < int(BallonParticle.size()); ++i) {
        GameObject* fx = BallonParticle[i].get();
        if (!fx) continue;
        if (!fx->activeSelf()) {
            fxShownAt_[i] = Time::time();
            return fx;
        }
        // Remembers the earliest time seen so far, in case no effect turns out to be hidden; on
        // equal times the lower index stays.
        if (oldest < 0 || fxShownAt_[i] < fxShownAt_[oldest]) oldest = i;
    }
    if (oldest < 0) return nullptr;
    // Every effect is showing: the oldest one starts again rather than no pop at all.
    fxShownAt_[oldest] = Time::time();
    GameObject* fx = BallonParticle[oldest].get();
    // Switched off first, so that the caller's SetActive(true) runs OnEnable again and the age
    // restarts at 0.
    fx->SetActive(false);
    return fx;
}

void Level47::ShowCount(int n) {
    if (ballon_count_txt) ballon_count_txt->text = std::to_string(n) + "/5";
}

void Level47::LevelCompleted() { Win(1, "LevelCompleteDelay"); }

void Level47::LevelFailed() {
    Lose({.grayOut = {}, .grayColor = Color::gray(), .wrongSound = false, .delay = 0.7f, .method = "LevelFailDelay"});
}

void ArrowLevel47::Start() {
    Level47* l = Level47::Instance;
    if (!l || !l->arrow_end_pos || !l->min_arrow || !l->max_arrow) {
        Debug::LogError("ArrowLevel47: no level or arrow places");
        return;
    }
    transform()->set_position(l->arrow_end_pos->localPosition());
    journeyLength = Vector3::Distance(l->min_arrow->localPosition(), l->max_arrow->localPosition());
    // Update() does nothing before this, so an arrow without its places stays put.
    moveToStart = true;
}

void ArrowLevel47::Update() {
    Level47* l = Level47::Instance;
    if (!l || !moveToStart) return;
    if (!ismove) {
        moveTimer += Time::deltaTime() * speed_leftRight;
        // Distance goes up to journeyLength and back. With places at x = -3 and 3 the length is 6:
        // a moveTimer of 8 gives 4, a fraction of 4 / 6, and x = 1 on the way back.
        distance = journeyLength > 0 ? Mathf::PingPong(moveTimer, journeyLength) : 0;
        float f = journeyLength > 0 ? distance / journeyLength : 0;
        transform()->set_localPosition(Vector3::Lerp(l->min_arrow->localPosition(), l->max_arrow->localPosition(), f));
    } else if (ismoveUp) {
        transform()->set_position(transform()->position() + transform()->up() * (speed * Time::deltaTime()));
    }
    // Only a touch that begins now counts, so a finger held down since the last shot does not
    // fire.
    if (!ismove && !l->ismoving && l->isStart && Input::touchCount() > 0 &&
        Input::GetTouch(0).phase == TouchPhase::Began) {
        ismove = true;
        Ref<ArrowLevel47> self = this;
        // For 0.02 s the arrow stands still: ismove has ended the sweep and ismoveUp has not yet
        // begun the flight.
        Invoke("MoveUp", 0.02f, [self] {
            if (self) self->ismoveUp = true;
        });
    }
}

void ArrowLevel47::OnTriggerEnter2D(Collider2D* other) {
    if (hitted || !other || !other->CompareTag("P_1")) return;
    auto* b = other->GetComponent<Ballon>();
    Level47* l = Level47::Instance;
    if (!b || !l) return;
    // One arrow pops one balloon, even if its tip touches another on the way.
    hitted = true;
    Debug::Log("ArrowLevel47: hit " + other->gameObject()->name());
    if (b->sp) b->sp->set_enabled(false);
    if (b->circleCollider) b->circleCollider->set_enabled(false);
    if (GameObject* fx = l->GetTheFx()) {
        // Local positions match because effect and arrow are both children of the level; 0.7 up
        // puts the burst near the arrowhead.
        fx->transform()->set_localPosition(transform()->localPosition() + Vector3{0, 0.7f, 0});
        fx->SetActive(true);
    }
    if (l->BallonSound) l->BallonSound->Play();
    // A result already decided stays: no later balloon can turn it round.
    if (l->decided()) return;
    if (!b->isHittable) {
        l->LevelFailed();
        return;
    }
    l->ballon_count++;
    l->ShowCount(l->ballon_count);
    // The fifth hit wins and returns, so no further row is started.
    if (l->ballon_count > 4) {
        l->LevelCompleted();
        return;
    }
    StartCoroutine(_spawnAgain());
}

// The arrow flies on for the 0.15 s. The countdown may decide the level in that time, so this is
// checked again before a new row comes. Hiding comes last because the coroutine runs on the
// arrow's own object.
Routine ArrowLevel47::_spawnAgain() {
    co_await Wait(0.15f);
    Level47* l = Level47::Instance;
    if (l && !l->decided()) {
        l->spawnBallon();
        l->SpawnArrow();
    }
    gameObject()->SetActive(false);
}

}  // namespace levels
