// Level 38's knife, the row split of the food and the weighing.
#include "levels/level38/level38.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

// The knife cuts once: canCut goes off before the cut starts. Blocked() is asked earlier, so a tap
// on a blocked level leaves canCut as it was.
void Level38Knife::Update() {
    if (!level38 || !canCut || level38->Blocked() || !SingleTapBegan()) return;
    canCut = false;
    level38->CutWood(isBlueRectangle);
}

// Only the mark that OnLevelStart chose counts. The flag follows enter and exit, and Update hands
// its value at the moment of the tap to CutWood.
void Level38Knife::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->gameObject() == BlueRectangle.get()) isBlueRectangle = true;
}

void Level38Knife::OnTriggerExit2D(Collider2D* other) {
    if (other && other->gameObject() == BlueRectangle.get()) isBlueRectangle = false;
}

void Level38::OnLevelStart() {
    stageCount = (int)lvls.size();
    int index = CutIndex();
    if (index < 0 || index >= (int)lvls.size()) {
        Debug::LogError(Str("Level38: no layout ", index, "; showing the first"));
        index = 0;
    }
    for (int i = 0; i < (int)lvls.size(); ++i) lvls[(size_t)i]->SetActive(i == index);
    // The template must supply at least one layout, and the mark must be the first child of each.
    Transform* mark = lvls.at((size_t)index)->transform()->GetChild(0);
    CenterPos = mark->gameObject();
    if (_lvl38Knife) _lvl38Knife->BlueRectangle = mark->gameObject();
}

// onMark outranks below. On layout 0 the mark gives 2, a cut below it 1, and a cut above it 3 or
// 4, as the upper bound of Random::Range is left out. A miss never shows the target of layouts 0
// to 2: lower cuts weigh less, higher cuts more.
int Level38::WeightFor(int cutIndex, bool onMark, bool below) {
    switch (cutIndex) {
        case 0: return onMark ? 2 : below ? 1 : Random::Range(3, 5);
        case 1: return onMark ? 3 : below ? 2 : 5;
        case 2: return onMark ? 4 : below ? Random::Range(2, 4) : 5;
        default: return 3;
    }
}

// Fixes the outcome and the weight at the moment of the tap; RepositionSlices plays them out
// later. The slice point must take the knife's position before SliceSprite reads it.
void Level38::CutWood(bool onMark) {
    if (KnifeSound) KnifeSound->Play();
    isTimer = false;
    Decide();  // the cut decides: the countdown stops
    isWin = onMark;
    Vector3 k = knife->transform()->position();
    if (slicePointTransform) slicePointTransform->set_position(k);
    bool below = CenterPos && k.y < CenterPos->transform()->position().y;
    targetNumber1 = WeightFor(CutIndex(), onMark, below);
    SliceSprite();
    // The sweep loops without end, so it has to go before the knife can slide out to the left.
    DOKill(knife->transform());
    DOLocalMoveX(knife->transform(), -7.5f, 1).SetEase(Ease::Linear);
    StartCoroutine(RepositionSlices());
}

void Level38::SliceSprite() {
    if (!spriteRenderer || !slicePointTransform || !spriteRenderer->sprite) {
        Debug::LogError("Missing references or sprite.");
        return;
    }
    SpritePtr original = spriteRenderer->sprite;
    const Texture& src = *original->texture();
    const int W = src.width(), H = src.height();
    if (H < 2) {
        Debug::LogError("Level38: the picture is too low to cut");
        return;
    }
    // The cut height is taken in the picture's own space, where it can be compared with the
    // sprite's bounds.
    Vector3 local = spriteRenderer->transform()->InverseTransformPoint(slicePointTransform->position());
    Sprite::Bounds b = original->bounds();
    float h = 2 * b.extents.y;
    // Share of the picture below the cut, 0 at the bottom and 1 at the top. A cut 1.05 units up a
    // picture 5 units high gives 0.21, which is row 105 of 500.
    float t = h == 0 ? 0.f : std::clamp((local.y - (b.center.y - b.extents.y)) / h, 0.f, 1.f);
    // Halves to even; kept inside the picture so neither piece is empty.
    slicePixelPoint = std::clamp((int)std::nearbyint(t * (float)H), 1, H - 1);
    const int k = slicePixelPoint;
    TexturePtr lower = Texture::Create(W, k), upper = Texture::Create(W, H - k);
    // Texture rows count from the top: the upper piece is the first H - k of them.
    const size_t rowBytes = (size_t)W * 4;
    auto& pu = upper->mutablePixels();
    auto& pl = lower->mutablePixels();
    for (int row = 0; row < H; ++row) {
        // With H = 500 and k = 105, rows 0 to 394 go to the upper piece and row 395 becomes row 0
        // of the lower one.
        uint8_t* dst = row < H - k ? pu.data() + (size_t)row * rowBytes : pl.data() + (size_t)(row - (H - k)) * rowBytes;
        std::memcpy(dst, src.row(row), rowBytes);
    }
    lower->Apply();
    upper->Apply();
    const float ppu = original->pixelsPerUnit;
    sprite1 = Sprite::Create(lower, Rect{0, 0, (float)W, (float)k}, {0.5f, 0.5f}, ppu);
    sprite2 = Sprite::Create(upper, Rect{0, 0, (float)W, (float)(H - k)}, {0.5f, 0.5f}, ppu);
    const Vector3 c = spriteRenderer->transform()->position();
    auto give = [](const Ref<GameObject>& piece, const SpritePtr& s, Vector3 at) {
        if (!piece) return;
        if (auto* r = piece->GetComponent<SpriteRenderer>()) r->sprite = s;
        piece->transform()->set_position(at);
    };
    // Each piece is placed by its centre so that the two meet at the cut. With h = 5 and k = 105
    // of 500 the lower centre lies at -1.975 and the upper at 0.525, and both edges fall on -1.45.
    give(slice1, sprite1, c + Vector3{0, h * ((float)k / H) / 2 - h / 2, 0});
    give(slice2, sprite2, c + Vector3{0, h / 2 - h * ((float)(H - k) / H) / 2, 0});
    // Hidden last, so that an early return above leaves the whole picture on show.
    spriteRenderer->set_enabled(false);
}

// Counted from the cut: the lower piece drops at 0.5 s, the sound comes at 0.8 s, the count starts
// at 1 s, the cook reacts at 2 s and the result follows at 2.5 s. The count runs alongside; the
// highest weight, 5, is reached about 0.8 s after its start, just before the cook reacts.
Routine Level38::RepositionSlices() {
    co_await Wait(0.5f);
    if (slice1) {
        DOLocalMoveY(slice1->transform(), -3.1999998f, 0.5f);
        DOScale(slice1->transform(), 0.5f, 0.5f);
    }
    co_await Wait(0.3f);
    if (FallingInBoxSound) FallingInBoxSound->Play();
    co_await Wait(0.2f);
    StartCoroutine(CountUp());
    co_await Wait(1);
    if (isWin && ChefSpriteRenderer) ChefSpriteRenderer->sprite = ChefSprite;
    co_await Wait(0.5f);
    if (isWin) LevelCompleted();
    else LevelFailed();
}

Routine Level38::CountUp() {
    while (counter1 < targetNumber1) {
        ++counter1;
        if (WeightTxt) WeightTxt->text = std::to_string(counter1) + ".00";
        co_await Wait(0.2f);
    }
}

void Level38::LevelCompleted() {
    Decide();
    WinDecided();  // moves "CUT_IT_RIGHT_INDEX" on, back to 0 after the last layout
}

// Reached after a losing cut, which is decided already, and from the countdown, which is not;
// Decide() here serves the second case.
void Level38::LevelFailed() {
    Decide();
    LoseDecided();
}

}  // namespace levels
