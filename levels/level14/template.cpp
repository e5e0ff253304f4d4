// Template "Level14Manager": a honeycomb with its marked band, a knife going up and down beside it, a bee.
#include <cmath>

#include "levels/level14/level14.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/common/sprite_cutter.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Draws the honeycomb, sets out the band, knife, honey and bee under one root and fills in
// Level14Manager's references. The comb carries the SpriteCutter, which gets a cut point riding on
// the knife and two piece objects that have no picture at first. The knife's endless motion starts
// here and runs until the manager's cut kills it. The order of the honey list is the order in
// which the drops appear.
constexpr float kCombW = 4.2f, kCombH = 6.4f;

SpritePtr CombSprite() {
    return Sprite::Lazy("level14_comb", int(kCombW * 100), int(kCombH * 100), 100, {0.5f, 0.5f}, [](Texture& t) {
        const Color wax = Color::Hex(0xF9A825), cell = Color::Hex(0xFFD54F), edge = Color::Hex(0xC17900);
        const float s = 34;  // cell radius in pixels
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                bool border = x < 6 || y < 6 || x >= t.width() - 6 || y >= t.height() - 6;
                // Offset rows of round cells.
                int row = int(y / (s * 1.7f));
                // Both values are offsets from the nearest cell centre; odd rows are shifted by
                // half the 68 pixel spacing. In row 0, x 34 and y 29 give 0 and about 0.1, the
                // middle of a cell.
                float cx = std::fmod(x + (row % 2) * s, 2 * s) - s, cy = std::fmod((float)y, s * 1.7f) - s * 0.85f;
                // The drawn radius is 28, less than the half row of 28.9, so wax shows between the
                // rows.
                bool inCell = cx * cx + cy * cy < (s - 6) * (s - 6);
                t.SetPixel(x, y, border ? edge : inCell ? cell : wax);
            }
    });
}

GameObject* BuildLevel14(Transform* parent) {
    GameObject* root = GameObject::Create("Level14Manager", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* level = root->AddComponent<Level14Manager>();
    level->GrayColor = Color(0.55f, 0.55f, 0.55f, 1);
    Transform* rt = root->transform();

    GameObject* comb = Make("Honeycomb", rt, {-0.6f, 0.6f, 0});
    auto* combSprite = AddSprite(comb, CombSprite(), 3);
    GameObject* lower = Make("LowerPiece", rt, {-0.6f, 0.6f, 0});
    GameObject* upper = Make("UpperPiece", rt, {-0.6f, 0.6f, 0});
    // The lower piece comes first, and the level's test reads front() to see whether the pieces
    // turned grey.
    level->SpritesToChangeColor = {AddSprite(lower, nullptr, 3), AddSprite(upper, nullptr, 3)};

    // The band: a cut strictly between its bounds is good.
    const float lo = -0.2f, hi = 0.6f;
    level->lowerRange = Make("LowerRange", rt, {0, lo, 0})->transform();
    level->uperRange = Make("UperRange", rt, {0, hi, 0})->transform();
    GameObject* band = Make("BlueArea", rt, {0.4f, (lo + hi) / 2, -0.05f});
    // Drawn hi - lo tall around their middle, so the blue area shows just the heights that count
    // as good.
    AddSprite(band, Sprites::Shape(SpriteShape::Rect, Color(0.12f, 0.53f, 0.9f, 0.45f), {kCombW + 2.8f, hi - lo}), 4);
    level->BlueArea = band;
    GameObject* shine = Make("MeshMaterial", rt, {-1.6f, 2.6f, -0.06f});
    AddSprite(shine, Sprites::Shape(SpriteShape::Circle, Color(1, 1, 1, 0.35f), {0.9f, 0.5f}), 4);
    level->MeshMaterial = shine;

    // The knife, edge on the comb's right side; the cut point rides with it.
    GameObject* knife = Make("Knife", rt, {2.6f, -2.0f, -0.1f});
    // The picture sits 0.3 above its parent, and it is the parent's height that the cut is judged
    // by.
    AddSprite(Make("Picture", knife->transform(), {0.6f, 0.3f, 0}), Sprites::Emoji("🔪", 1.7f), 6)->flipX = true;
    // Each pass from -2.0 to 3.4 takes 1.5 s, and with this easing the knife is inside the band
    // for only about 0.14 s of it. Changing the ends, time or ease changes how hard the level is.
    DOMoveY(knife->transform(), 3.4f, 1.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    level->knife = knife->transform();
    // 2.6 - 3.2 puts the point at x -0.6, the comb's centre line, at the knife's own height.
    GameObject* cutPoint = Make("CutPoint", knife->transform(), {-3.2f, 0, 0});

    auto* cutter = comb->AddComponent<SpriteCutter>();
    cutter->spriteRenderer = combSprite;
    cutter->slicePointTransform = cutPoint->transform();
    cutter->slice1 = lower;
    cutter->slice2 = upper;
    level->cutter = cutter;

    // Honey drops from the cut, in order.
    for (int i = 0; i < 5; ++i) {
        GameObject* h = Make("Honey" + std::to_string(i + 1), rt, {-1.9f + 0.65f * i, -1.0f - 0.35f * (i % 2), -0.2f});
        AddSprite(h, Sprites::Emoji("🍯", 0.8f), 7);
        // Hidden until HoneyDrop switches the drops on one by one.
        h->SetActive(false);
        level->honeys.push_back(h);
    }

    GameObject* beeObj = Make("Bee", rt, {0, 4.8f, -0.3f});
    auto* beeSprite = AddSprite(beeObj, Sprites::Emoji("🐝", 1.3f), 8);
    auto* bee = beeObj->AddComponent<Level14Bee>();
    bee->manager = level;
    bee->speed = 1.6f;
    bee->xRange = 2.8f;
    // The turning points lie between 4.0 and 5.6, above the comb's top at 0.6 + 3.2 = 3.8.
    bee->yRange = 0.8f;
    level->beeScript = bee;
    // Added after the pieces, so a miss greys the bee as well.
    level->SpritesToChangeColor.push_back(beeSprite);

    level->source1 = root->AddComponent<AudioSource>();
    // A second source lets the slash and the honey sound without cutting off the buzz on the
    // first.
    level->source2 = root->AddComponent<AudioSource>();
    level->bee = AudioClips::Get("loop_shaker");
    level->honeyDrop = AudioClips::Get("bubble");
    level->slash = AudioClips::Get("swoosh");
    MakeOverlay(level, root, "Tap when the knife is in the blue band", -820);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel14(Registry& r) { r.Add("gameLevels/Level14Manager", BuildLevel14); }

}  // namespace levels
