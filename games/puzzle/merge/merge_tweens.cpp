// The merge game's tween components, waypoint mover and screen-fit components.
#include "games/puzzle/merge/merge_tweens.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace Sugarfold {

namespace {
// Gives the fades one way to read and write a colour, whether the object has a sprite renderer or
// a UI graphic; the sprite wins if both exist. The closures hold a Ref and test it, as the
// component may be destroyed while a tween still runs. With neither, the target is null and
// callers must stop there.
ColorBinding Bind(SpriteRenderer* sr, Graphic* g) {
    if (sr) {
        Ref<SpriteRenderer> r(sr);
        return {sr, [r] { return r ? r->color : Color::white(); }, [r](Color c) { if (r) r->color = c; }};
    }
    if (g) {
        Ref<Graphic> r(g);
        return {g, [r] { return r ? r->color() : Color::white(); }, [r](Color c) { if (r) r->set_color(c); }};
    }
    return {};
}
}  // namespace

// ---- TweenAlphaLoop ----
void TweenAlphaLoop::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    image = GetComponent<Image>();
    text = GetComponent<Text>();
}

void TweenAlphaLoop::OnEnable() {
    ColorBinding b = Bind(spriteRenderer.get(), image ? (Graphic*)image.get() : (Graphic*)text.get());
    target_ = b.target;
    if (!target_) return;
    // The alpha at the moment of enabling is what FadeBack returns to, so it must be read before
    // the first fade changes it.
    initialAlpha = b.get().a;
    FadeOut();
}

void TweenAlphaLoop::FadeOut() {
    ColorBinding b = Bind(spriteRenderer.get(), image ? (Graphic*)image.get() : (Graphic*)text.get());
    Ref<TweenAlphaLoop> self(this);
    // FadeOut and FadeBack start each other from their completion callbacks, which makes the
    // endless loop. The check of self and its enabled state ends the chain when the component is
    // destroyed or switched off.
    DOFade(b, finalAlpha, duration).SetDelay(initialDelay).SetEase(easeType).OnComplete([self] {
        if (self && self->isActiveAndEnabled()) self->FadeBack();
    });
}

void TweenAlphaLoop::FadeBack() {
    ColorBinding b = Bind(spriteRenderer.get(), image ? (Graphic*)image.get() : (Graphic*)text.get());
    Ref<TweenAlphaLoop> self(this);
    DOFade(b, initialAlpha, duration).SetDelay(returnDelay).SetEase(easeType).OnComplete([self] {
        if (self && self->isActiveAndEnabled()) self->FadeOut();
    });
}

void TweenAlphaLoop::OnDisable() {
    // With resetOnDisable the object is left fully opaque. Otherwise it goes back to the alpha it
    // had when it was enabled.
    if (resetOnDisable) initialAlpha = 1;
    ColorBinding b = Bind(spriteRenderer.get(), image ? (Graphic*)image.get() : (Graphic*)text.get());
    if (!b.target) return;
    // The tween is killed before the alpha is written, or a running fade could overwrite the
    // restored value.
    DOTween::Kill(b.target);
    b.set(b.get().WithAlpha(initialAlpha));
}

// ---- TweenAlphaOnce ----
void TweenAlphaOnce::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    image = GetComponent<Image>();
}

void TweenAlphaOnce::OnEnable() {
    ColorBinding b = Bind(spriteRenderer.get(), image.get());
    if (!b.target) return;
    Ref<TweenAlphaOnce> self(this);
    DOFade(b, finalAlpha, duration).SetDelay(initialDelay).SetEase(easeType).OnComplete([self] {
        // Runs once, after the single fade. Putting the object away or resetting its alpha is left
        // to whoever sets CompleteEvent.
        if (self && self->CompleteEvent) self->CompleteEvent();
    });
}

void TweenAlphaOnce::OnDisable() {
    // Picks the target in the same order as Bind, sprite first, so that the kill reaches the tween
    // that OnEnable started.
    if (Object* t = spriteRenderer ? (Object*)spriteRenderer.get() : (Object*)image.get()) DOTween::Kill(t);
}

// ---- the moves ----
TweenMove::TweenMove() { OnMessage("Move", [this] { Move(); }); }
void TweenMove::OnEnable() { Invoke("Move", initialDelay); }
void TweenMove::Move() {
    if (!target) {
        Debug::Log(Str("TweenMove on ", name(), ": no target"));
        return;
    }
    Ref<TweenMove> self(this);
    DOLocalMove(transform(), target->localPosition(), duration).SetEase(easeType).OnComplete([self] {
        if (self && self->CompleteEvent) self->CompleteEvent();
    });
}

TweenMoveOnceVector::TweenMoveOnceVector() { OnMessage("Move", [this] { Move(); }); }
void TweenMoveOnceVector::OnEnable() { Invoke("Move", initialDelay); }
void TweenMoveOnceVector::Move() {
    Ref<TweenMoveOnceVector> self(this);
    // The target is an offset from the current position, unlike in TweenMove, where it is another
    // transform whose position is taken over. From x = 2 with a target of 3, the object ends at 5.
    DOLocalMove(transform(), transform()->localPosition() + target, duration).SetEase(easeType).OnComplete([self] {
        if (self && self->CompleteEvent) self->CompleteEvent();
    });
}

TweenMoveAndReturn::TweenMoveAndReturn() { OnMessage("Move", [this] { Move(); }); }
void TweenMoveAndReturn::OnEnable() {
    // Recorded before the move begins, since it is where the second leg returns to.
    startPos = transform()->localPosition();
    Invoke("Move", initialDelay);
}
void TweenMoveAndReturn::Move() {
    Ref<TweenMoveAndReturn> self(this);
    DOLocalMove(transform(), targetPos, moveTime).SetEase(easeType).OnComplete([self] {
        // With isreturn off the object stays at the target and CompleteEvent is not called; the
        // event belongs to the end of the return leg.
        if (!self || !self->isreturn) return;
        DOLocalMove(self->transform(), self->startPos, self->moveTime)
            .SetDelay(self->stayTime)
            .SetEase(self->easeType)
            .OnComplete([self] {
                if (self && self->CompleteEvent) self->CompleteEvent();
            });
    });
}

TweenPathMoveDefault::TweenPathMoveDefault() { OnMessage("Move", [this] { Move(); }); }
void TweenPathMoveDefault::OnEnable() {
    startPos = transform()->localPosition();
    targetPos = targetPos + transform()->localPosition();
    Invoke("Move", initialDelay);
}
void TweenPathMoveDefault::OnDisable() {
    StopAllCoroutines();
    CancelInvoke();
}
void TweenPathMoveDefault::Move() { StartCoroutine(Patrol()); }

Routine TweenPathMoveDefault::Patrol() {
    // Out and back for ever, turning to face each way, while the object is in the scene.
    for (;;) {
        bool done = false;
        DOLocalMove(transform(), targetPos, moveTime).SetEase(easeType).OnComplete([&done] { done = true; });
        // The coroutine sleeps until the tween's callback sets done, so a paused tween also holds
        // up the patrol, which goes on from there when it is played again.
        co_await WaitUntil([&done] { return done; });
        // Mirrors the object at each end. Two flips make one round, so it sets out again with the
        // scale it started with.
        InvertScaleX();
        if (!gameObject()->activeInHierarchy()) co_return;
        co_await Wait(stayTime);
        done = false;
        DOLocalMove(transform(), startPos, moveTime).SetEase(easeType).OnComplete([&done] { done = true; });
        co_await WaitUntil([&done] { return done; });
        InvertScaleX();
        co_await Wait(stayTime);
    }
}

void TweenPathMoveDefault::PlayTween() { DOPlay(transform()); }
void TweenPathMoveDefault::PauseTween() { DOPause(transform()); }
void TweenPathMoveDefault::InvertScaleX() {
    Vector3 s = transform()->localScale();
    s.x = -s.x;
    transform()->set_localScale(s);
}

// ---- rotations ----
TweenRotate::TweenRotate() { OnMessage("LoopRotate", [this] { LoopRotate(); }); }
void TweenRotate::OnEnable() { Invoke("LoopRotate", 0); }
void TweenRotate::OnDisable() {
    CancelInvoke();
    DOKill(transform());
}
void TweenRotate::LoopRotate() {
    // FastBeyond360 lets the rotation go past a full turn: 720 degrees means two turns, not none.
    Tween t = DORotate(transform(), rotation, duration, RotateMode::FastBeyond360);
    if (loop) t.SetDelay(initialDelay).SetEase(easeType).SetLoops(loopCount, loopType);
    t.OnComplete([] { Debug::Log("Rotate Complete Callback"); });
}

void UpdateRotate::Update() {
    // The speed is in degrees per second for each axis; multiplying by the frame time keeps the
    // turn independent of the frame rate.
    if (isRotating) transform()->Rotate(rotationSpeed * Time::deltaTime());
}

// ---- waypoints ----
void PathMoveLoop::OnEnable() {
    // The transforms are read once, on enabling, so moving them afterwards does not change the
    // path. With usePointsDirectly on, or with no transforms, the points already set are kept.
    if (!usePointsDirectly && !locationTransforms.empty()) {
        points.clear();
        for (auto& t : locationTransforms)
            if (t) points.push_back(t->position());
    }
    startMove = true;
    currentIndex = 0;
    nextIndex = 1;
}

void PathMoveLoop::Update() {
    if (!startMove || points.empty() || !objectToMove) return;
    // The progress means different things in the two modes. For Slerp it is the fraction of the
    // leg, so a speed of 0.5 takes two seconds for a leg of any length. Otherwise it is the
    // distance from the leg's start, so speed is in units per second.
    current += speed * Time::deltaTime();
    const int last = (int)points.size() - 1;
    // Keeps both indices inside the list. With a single point both become 0, and the object simply
    // stays there.
    nextIndex = Mathf::Clamp(nextIndex, 0, last);
    currentIndex = Mathf::Clamp(currentIndex, 0, last);
    const Vector3 from = points[(size_t)currentIndex], to = points[(size_t)nextIndex];
    Vector3 p = movement == MovementType::Slerp ? SlerpVector(from, to, Mathf::Clamp01(current))
                                                : Vector3::MoveTowards(from, to, current);
    objectToMove->set_position(p);
    if ((p - to).sqrMagnitude() >= 1e-10f) return;
    currentIndex = nextIndex;
    // After the last point the path closes: with three points the targets run 1, 2, 0, 1. Progress
    // starts again from 0, so distance beyond the point is not carried into the next leg.
    nextIndex = nextIndex < last ? nextIndex + 1 : 0;
    current = 0;
}

// ---- screen fit ----
void SetWidthHeight::Start() {
    Camera* cam = Camera::main();
    // A screen height of 0 is caught here as well, because it is a divisor below.
    if (!cam || Screen::height() == 0) {
        Debug::Log("SetWidthHeight: no main camera");
        return;
    }
    // Twice the orthographic size is the visible height, and the aspect ratio turns it into the
    // visible width. With size 10 on a 1080 by 1920 screen that is 11.25, which divided by 9.2
    // gives a scale of about 1.22.
    float w = 2 * cam->orthographicSize * (float)Screen::width() / (float)Screen::height() / 9.2f;
    transform()->set_localScale({w, transform()->localScale().y, 0});
}

}  // namespace Sugarfold

float CanvasSetting::MatchFor(int width, int height) {
    if (width == 0) return 0;
    // Both values are ints, so the quotient is whole before the cast and the result is either 0 or
    // 1. 1080 by 1920 gives 1, 1920 by 1080 gives 0, and a 1000 by 2500 screen gives 2, which is
    // clamped to 1.
    return Mathf::Clamp01((float)(height / width));
}

void CanvasSetting::Start() {
    // A scaler set beforehand is kept; the one on the same object is only the fallback.
    if (!MainCan) MainCan = GetComponent<CanvasScaler>();
    if (!MainCan) {
        Debug::Log("CanvasSetting: no canvas scaler");
        return;
    }
    MainCan->matchWidthOrHeight = MatchFor(Screen::width(), Screen::height());
}
