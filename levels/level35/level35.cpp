// Level 35's swing, the ray along the claw, the catch and the miss.
#include "levels/level35/level35.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

void Level35Catcher::OnLevelStart() {
    Vector3 p = transform()->position();
    startPos = {p.x, p.y};
}

void Level35Catcher::OnLevelUpdate() {
    if (!allowInput || !SingleTapBegan()) return;
    allowInput = false;
    doAnim.Pause();
    SendRay();
}

void Level35Catcher::SendRay() {
    if (!refPoint) {
        Debug::LogError("Level35Catcher: no refPoint to cast the ray from");
        return;
    }
    Vector3 o = refPoint->position(), d = refPoint->up();
    RaycastHit2D hit = Physics2D::Raycast({o.x, o.y}, {d.x, d.y});
    if (!hit.collider) {
        // A miss decides the loss: the countdown's zero during the miss repeats nothing.
        Decide();
        StartCoroutine(CatchNothing());
        return;
    }
    auto* c = hit.collider->GetComponent<Level35Crab>();
    if (!c) return;  // something else in the way: the claw stays still and the countdown decides
    crab = c;
    DOKill(c->transform());  // it stops scuttling once the claw is on its way
    Vector3 cp = c->transform()->position();
    offset = {cp.x - o.x, cp.y - o.y};
    Vector3 p = transform()->position();
    targetPos = {p.x + offset.x, p.y + offset.y};
    lastCrab_ = count + 1 == int(crabs.size());
    // The last crab decides the win here, so the countdown cannot overturn it during the catch.
    if (lastCrab_) Decide();
    StartCoroutine(CatchCrab());
}

void Level35Catcher::Jaws(bool close, float seconds) {
    if (leftPart) DOLocalRotate(leftPart.get(), {0, 0, close ? leftAngleClose : leftAngleOpen}, seconds);
    if (rightPart) DOLocalRotate(rightPart.get(), {0, 0, close ? rightAngleClose : rightAngleOpen}, seconds);
}

Routine Level35Catcher::CatchCrab() {
    Transform* t = transform();
    Vector3 dir = crab->transform()->position() - t->position();
    dir.z = 0;
    if (dir.magnitude() > 0.00001f) t->set_up(dir.normalized());
    DOMove(t, {targetPos.x, targetPos.y, 0}, 0.4f);
    co_await Wait(0.4f);
    Jaws(true, 0.4f);
    co_await Wait(0.4f);
    PlayClip(source1.get(), pick, false, true);
    if (crab && refPoint) DOMove(crab->transform(), refPoint->position(), 0.1f);
    co_await Wait(0.1f);
    DOMove(t, {startPos.x, startPos.y, 0}, 0.3f);
    if (crab) crab->transform()->SetParent(t);
    co_await Wait(0.3f);
    if (crab) crab->gameObject()->SetActive(false);
    ++count;
    Jaws(false, 0.3f);
    co_await Wait(0.4f);
    CheckCrabs();
}

void Level35Catcher::CheckCrabs() {
    if (count == int(crabs.size())) {
        WinDecided();
        return;
    }
    if (decided()) return;  // the countdown ran out during this catch
    doAnim.Play();
    allowInput = true;
}

Routine Level35Catcher::CatchNothing() {
    Transform* t = transform();
    Vector3 u = t->up();
    u.z = 0;
    u = u.normalized();
    DOMove(t, t->position() + u, 0.2f);
    co_await Wait(0.2f);
    Jaws(true, 0.2f);
    co_await Wait(0.2f);
    PlayClip(source2.get(), miss, false, true);
    DOMove(t, {startPos.x, startPos.y, 0}, 0.2f);
    co_await Wait(0.2f);
    Jaws(false, 0.2f);
    co_await Wait(0.3f);
    FailLevel();
}

void Level35Catcher::FailLevel() {
    Decide();
    allowInput = false;
    doAnim.Pause();
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& c : crabs)
        if (c)
            if (auto* r = c->GetComponent<SpriteRenderer>()) s.grayOut.push_back(r);
    for (auto& r : clawSprites) s.grayOut.push_back(r.get());
    LoseDecided(s);
}

}  // namespace levels
