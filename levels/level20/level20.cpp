// Level 20's saw: the tap, the column split of the plank, the sawing show and the shares counting up.
#include "levels/level20/level20.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

void SawLevel20::Update() {
    // The tap is asked for last, after the cheaper reasons to do nothing. canCut drops at the
    // first tap and is not raised again here, so a saw cuts once.
    if (!level20 || !canCut || level20->Blocked() || !SingleTapBegan()) return;
    // Read before the mark is switched off: should that end the contact, OnTriggerExit2D would
    // clear the flag and a good cut would count as a miss.
    bool onMark = isBlueRectangle;
    canCut = false;
    if (BlueRectangle) BlueRectangle->SetActive(false);
    level20->CutWood(onMark);
}

void SawLevel20::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->gameObject() == BlueRectangle.get()) isBlueRectangle = true;
}

void SawLevel20::OnTriggerExit2D(Collider2D* other) {
    if (other && other->gameObject() == BlueRectangle.get()) isBlueRectangle = false;
}

// Gives the slice point's place along the plank, from 0 at the left end to 1 at the right. Working
// in the plank's local space keeps the group's scale out of it. On false, t is left as it was.
bool Level20::CutFraction(float& t) {
    if (!spriteRenderer || !slicePointTransform || !spriteRenderer->sprite) {
        Debug::LogError("Missing references or sprite.");
        return false;
    }
    Vector3 local = spriteRenderer->transform()->InverseTransformPoint(slicePointTransform->position());
    Sprite::Bounds b = spriteRenderer->sprite->bounds();
    float w = 2 * b.extents.x;
    // A local x of -0.5456 on a plank from -2.2 to 2.2 gives 1.6544 / 4.4 = 0.376. A point past an
    // end is clamped to 0 or 1, and a sprite without width gives 0 instead of a division by zero.
    t = w == 0 ? 0.f : std::clamp((local.x - (b.center.x - b.extents.x)) / w, 0.f, 1.f);
    return true;
}

// A failed measurement also returns 0, the same as a cut at the left end.
float Level20::GetCutPercentageVertical() {
    float t = 0;
    return CutFraction(t) ? t * 100 : 0;
}

void Level20::SliceSprite() {
    float t = 0;
    if (!CutFraction(t)) return;
    normalizedSlicePointX = t;
    SpritePtr original = spriteRenderer->sprite;
    const Texture& src = *original->texture();
    const int W = src.width();
    height = src.height();
    // Each piece needs a column of its own. With W = 1 the clamp below would also get a lower
    // bound above its upper one, which std::clamp does not allow.
    if (W < 2) {
        Debug::LogError("Level20: the plank's picture is too narrow to cut");
        return;
    }
    // Halves to even, as the cut column is counted; kept inside the picture so neither piece is empty.
    slicePixelPoint = std::clamp((int)std::nearbyint(t * (float)W), 1, W - 1);
    // For t = 0.376 and W = 440 the column is 165.44, rounded to 165, so the pieces are 165 and
    // 275 wide and together keep every column.
    width1 = slicePixelPoint;
    width2 = W - slicePixelPoint;
    TexturePtr tex1 = Texture::Create(width1, height), tex2 = Texture::Create(width2, height);
    auto& p1 = tex1->mutablePixels();
    auto& p2 = tex2->mutablePixels();
    for (int row = 0; row < height; ++row) {
        const uint8_t* s = src.row(row);
        std::memcpy(p1.data() + (size_t)row * width1 * 4, s, (size_t)width1 * 4);
        // Pixels take four bytes each. The right piece starts where the left one ends, at byte 660
        // of the row when width1 is 165.
        std::memcpy(p2.data() + (size_t)row * width2 * 4, s + (size_t)width1 * 4, (size_t)width2 * 4);
    }
    tex1->Apply();
    tex2->Apply();
    // The plank's own pixels per unit keep both pieces at its scale.
    const float ppu = original->pixelsPerUnit;
    sprite1 = Sprite::Create(tex1, Rect{0, 0, (float)width1, (float)height}, {0.5f, 0.5f}, ppu);
    sprite2 = Sprite::Create(tex2, Rect{0, 0, (float)width2, (float)height}, {0.5f, 0.5f}, ppu);
    if (slice1)
        if (auto* r = slice1->GetComponent<SpriteRenderer>()) r->sprite = sprite1;
    if (slice2)
        if (auto* r = slice2->GetComponent<SpriteRenderer>()) r->sprite = sprite2;
    // The two pieces cover the plank as before.
    const float Wu = 2 * original->bounds().extents.x;
    const float half = Wu / 2, half1 = Wu * ((float)width1 / W) / 2, half2 = Wu * ((float)width2 / W) / 2;
    Vector3 c = spriteRenderer->transform()->position();
    if (slice1) slice1->transform()->set_position(c + Vector3{half1 - half, 0, 0});
    if (slice2) slice2->transform()->set_position(c + Vector3{half - half2, 0, 0});
    // Just the renderer goes off. CutWood measures the share afterwards through this same
    // transform and sprite.
    spriteRenderer->set_enabled(false);
}

void Level20::CutWood(bool onMark) {
    // The cut decides the result: the countdown stops and its text stays.
    isTimer = false;
    Decide();
    isWin = onMark;
    // The point must be set before SliceSprite reads it. On the mark it goes to CenterPos, so the
    // halves are equal wherever on the band the saw stood; otherwise the saw's own place counts.
    if (slicePointTransform)
        slicePointTransform->set_position(onMark && CenterPos ? CenterPos->transform()->position()
                                                              : Saw->transform()->position());
    SliceSprite();
    // The sawdust falls where the saw cuts.
    if (SawParticle && slicePointTransform) SawParticle->transform()->set_position(slicePointTransform->position());
    // The sweep runs on the saw's parent, so ending it there leaves the sawing stroke on the
    // picture untouched.
    if (Saw && Saw->transform()->parent()) DOKill(Saw->transform()->parent());
    Ref<Level20> self = this;
    Invoke("StartSawAnimationFunc", 0.8f, [self] {
        if (self) self->StartSawAnimationFunc();
    });
    // Sawing lasts 2.55 s. The result follows 1 + 0.5 + 2 s after this stop, 6.85 s after the tap.
    Invoke("StopSawAnimationFunc", 3.35f, [self] {
        if (self) self->StopSawAnimationFunc();
    });
    if (onMark) {
        targetNumber1 = 50;
        targetNumber2 = 50;
    } else {
        float share = GetCutPercentageVertical();
        // The left share is cut to a whole number and the right one keeps its fraction: 37.6 gives
        // 37 and 62.4. CountUp2 runs on to 63, so the labels still add to 100.
        targetNumber1 = (int)share;
        targetNumber2 = 100 - share;
    }
}

void Level20::StartSawAnimationFunc() {
    if (SawAnimator) SawAnimator->DOPlay();
    if (SawParticle) SawParticle->Play();
    if (SawSound) SawSound->Play();
}

void Level20::StopSawAnimationFunc() {
    if (SawAnimator) SawAnimator->DOPause();
    if (SawParticle) SawParticle->Stop();
    if (SawSound) SawSound->Stop();
    StartCoroutine(RepositionSlices());
}

Routine Level20::RepositionSlices() {
    co_await Wait(1);
    // Fixed targets suit any cut: the centres end 2.49 apart and the two half widths add to 2.2,
    // which leaves a gap of 0.29.
    if (slice2) DOLocalMoveX(slice2->transform(), 1.24f, 0.5f);
    if (slice1) DOLocalMoveX(slice1->transform(), -1.25f, 0.5f);
    // As long as the move, so the labels appear once the pieces stand still.
    co_await Wait(0.5f);
    if (UIManager::instance) {
        if (auto& t = UIManager::instance->PercentageTxt_1) t->set_enabled(true);
        if (auto& t = UIManager::instance->PercentageTxt_2) t->set_enabled(true);
    }
    StartCoroutine(CountUp1());
    StartCoroutine(CountUp2());
    // Both counts run side by side within this wait. The longest has 100 steps, about 1.7 s at one
    // step per frame and 60 frames a second.
    co_await Wait(2);
    if (isWin) LevelCompleted();
    else LevelFailed();
}

namespace {
void WritePercentage(bool first, int value) {
    if (!UIManager::instance) return;
    auto& t = first ? UIManager::instance->PercentageTxt_1 : UIManager::instance->PercentageTxt_2;
    if (t) t->set_text(std::to_string(value));
}
}  // namespace

Routine Level20::CountUp1() {
    // With a target of 0 nothing is written and the label keeps its text.
    while (counter1 < targetNumber1) {
        ++counter1;
        WritePercentage(true, counter1);
        co_await Wait(0.01f);
    }
}

Routine Level20::CountUp2() {
    // Compared as floats so that a fraction earns one more step: 62 is below 62.4, and the count
    // ends at 63.
    while ((float)counter2 < targetNumber2) {
        ++counter2;
        WritePercentage(false, counter2);
        co_await Wait(0.01f);
    }
}

void Level20::LevelCompleted() {
    Decide();
    WinDecided();
}

// Reached from the countdown, where Decide settles the level for the first time, and from
// RepositionSlices, where CutWood has already called it. Its result is therefore not used as a
// condition here.
void Level20::LevelFailed() {
    Decide();
    LoseDecided();
}

}  // namespace levels
