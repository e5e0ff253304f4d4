// Level 22's spawner, falling pens, the sliding cup, the catch count and the wrong pen.
#include "levels/level22/level22.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Runs the rain of pens and decides the level. The spawner instantiates a pen on a timer, marks it
// as target or other, and releases it with Drop, which also stores the body and collider that
// Freeze needs later. The cup's trigger then judges each pen that reaches it and reports the win
// or loss through the spawner, whose decided() closes the matter for later pens. OnLevelStart has
// to sort the kinds into bluePen and otherPens first; until then Spawn finds no template to use.
void Level22Pen::Drop() {
    rb = GetComponent<Rigidbody2D>();
    col = GetComponent<Collider2D>();
    if (col) col->set_enabled(true);
    if (rb) rb->set_bodyType(RigidbodyType2D::Dynamic);
}

void Level22Pen::Close() { gameObject()->SetActive(false); }

// Works on the references stored by Drop, so it does nothing to a pen that was never dropped. The
// velocities are cleared because a kinematic body ignores gravity but would keep drifting at its
// old speed.
void Level22Pen::Freeze() {
    if (col) col->set_enabled(false);
    if (rb) {
        rb->set_bodyType(RigidbodyType2D::Kinematic);
        rb->set_velocity({0, 0});
        rb->set_angularVelocity(0);
    }
}

void Level22Trigger::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    if (auto* p = other->GetComponent<Level22Pen>()) Destroy(p->gameObject());
}

// With four kinds, key 2 gives 2 and key 7 gives 0. An empty list gives 0 as well, which is no
// valid index then, so callers test _pen.empty() before using the result.
int Level22Spawner::Penindex() const {
    int i = StageKey();
    return i >= 0 && i < int(_pen.size()) ? i : 0;
}

void Level22Spawner::OnLevelStart() {
    stageCount = int(_pen.size());
    if (_pen.empty()) {
        Debug::LogError("Level22Spawner: no pen kinds on the template");
        isUpdating = false;
        return;
    }
    int target = Penindex();
    for (int i = 0; i < stageCount; ++i)
        if (_pen[size_t(i)].title) _pen[size_t(i)].title->SetActive(i == target);
    _penIndex = 0;
    for (int i = 0; i < stageCount; ++i) {
        if (i == target) {
            // Points into the _pen vector itself, as do the otherPens entries: adding or removing
            // kinds after this would leave these pointers dangling.
            bluePen = &_pen[size_t(i)]._pen;
            continue;
        }
        // Fills the slots sized by the template and never adds any. With target 2 of four kinds,
        // slots 0, 1 and 2 receive kinds 0, 1 and 3.
        if (_penIndex < int(otherPens.size())) otherPens[size_t(_penIndex)] = &_pen[size_t(i)]._pen;
        ++_penIndex;
    }
}

void Level22Spawner::Update() {
    if (!isUpdating) return;
    // The clock runs under a panel too; a spawn held back by it comes in the first frame after.
    time += Time::deltaTime();
    if (time < timer || GameManager::Instance().isUIPanelOn) return;
    // Starting again from zero drops the surplus, so a long panel is followed by one pen and not
    // by a burst.
    time = 0;
    // Shortens the interval by one frame's time per spawn, not per second. At 60 frames a second
    // the first spawn takes it from 1.2 to the cap of 1.0, and about 30 more bring it down to 0.5.
    timer = std::clamp(timer - Time::deltaTime(), 0.5f, 1.0f);
    Spawn();
}

void Level22Spawner::Spawn() {
    float off = Random::Range(-xRange, xRange);
    // Half the pens are of the target kind however many others exist; with three other kinds, each
    // of those gets about one pen in six.
    bool blue = Random::Range(1, 101) <= 50;
    const Template* t = nullptr;
    if (blue) t = bluePen;
    else if (!otherPens.empty()) t = otherPens[size_t(Random::Range(0, int(otherPens.size())))];
    if (!t || !*t) return;  // a kind the template left empty
    GameObject* go = Instantiate(*t, transform());
    if (!go) return;
    Vector3 at = spawnPoint ? spawnPoint->position() : transform()->position();
    go->transform()->set_position({at.x + off, at.y, 0});
    go->transform()->set_rotation(Quaternion::identity());
    auto* p = go->GetComponent<Level22Pen>();
    if (!p) {
        Debug::LogError("Level22Spawner: a pen template without Level22Pen");
        return;
    }
    p->isBlue = blue;
    (blue ? bluepen : pen) = p;
    // Comes last because it switches on the collider and gravity: the pen must already be in place
    // and carry its isBlue mark before the cup can touch it.
    p->Drop();
}

// Hides the latest target pen and the latest other pen, the two that Spawn remembers. Earlier ones
// may still be falling; the cup ignores them once the level is decided.
void Level22Spawner::DestroyPens() {
    if (bluepen) bluepen->Close();
    if (pen) pen->Close();
}

void Level22Cup::Start() {
    HideTimerText();
    cam = Camera::main();
    startPos = transform()->position();
    count = maxCount;
    ShowCount();
}

void Level22Cup::ShowCount() {
    if (collectionText) collectionText->text = std::to_string(count);
}

void Level22Cup::Update() {
    if (!isUpdating || GameManager::Instance().isUIPanelOn) return;
    if (CatcherHeldMoves()) SlideCatcherX(transform(), xRange, startPos.y, 5);
}

void Level22Cup::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !spawner) return;
    auto* p = other->GetComponent<Level22Pen>();
    // The result is decided at the tenth target pen or the first wrong one; later pens change nothing.
    if (!p || spawner->decided()) return;
    _pen = p;
    if (!p->isBlue) {
        Fail();
        return;
    }
    p->Close();
    --count;
    ShowCount();
    if (count <= 0) {
        isUpdating = false;
        spawner->isUpdating = false;
        spawner->DestroyPens();
        spawner->Win(1, "ShowLevelComplete");
    }
    // Reached after the win too: the tenth catch still gets its sound and its picture, so
    // pensIndex ends at 10 when count reaches 0.
    PlayClip(spawner->source.get(), spawner->pick, false, true);
    if (spawner->_pen.empty()) return;
    Pen& kind = spawner->_pen[size_t(spawner->Penindex())];
    // Pictures appear in list order, one per catch; if a kind has fewer pictures than catches, the
    // rest are counted without one.
    if (pensIndex < int(kind.pens_cup.size())) {
        if (kind.pens_cup[size_t(pensIndex)]) kind.pens_cup[size_t(pensIndex)]->SetActive(true);
        ++pensIndex;
    }
}

// Relies on OnTriggerEnter2D having stored the wrong pen in _pen just before.
void Level22Cup::Fail() {
    _pen->Freeze();
    isUpdating = false;
    spawner->isUpdating = false;
    spawner->DestroyPens();
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 0.75f, .method = "ShowLevelFail"};
    if (auto* r = GetComponent<SpriteRenderer>()) s.grayOut.push_back(r);
    if (!spawner->_pen.empty())
        for (auto& pic : spawner->_pen[size_t(spawner->Penindex())].pens_cup)
            if (pic)
                for (SpriteRenderer* r : pic->GetComponentsInChildren<SpriteRenderer>(true)) s.grayOut.push_back(r);
    // Spawn parents its pens to the spawner, so its children are the pens on screen. Passing true
    // also takes in sprites on inactive objects, such as the pens DestroyPens has just hidden.
    Transform* st = spawner->transform();
    for (int i = 0; i < st->childCount(); ++i)
        for (SpriteRenderer* r : st->GetChild(i)->GetComponentsInChildren<SpriteRenderer>(true)) s.grayOut.push_back(r);
    spawner->Lose(s);
}

}  // namespace levels
