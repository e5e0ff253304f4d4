// Template "Level38": a standing sausage, a knife going up and down it, a kitchen scale below and a cook;
// three layouts, each asking for a weight with its own mark.
#include "levels/level38/level38.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include <algorithm>

#include "platform/tween/tweens.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr float kFoodW = 1.3f, kFoodH = 5.0f, kFoodY = 2.2f;  // from -0.3 to 4.7

// At 100 pixels per unit the picture is 130 by 500 pixels; the edge test counts on those 500 rows.
SpritePtr SausageSprite() {
    return Sprite::Lazy("level38_sausage", int(kFoodW * 100), int(kFoodH * 100), 100, {0.5f, 0.5f}, [](Texture& t) {
        const int w = t.width(), h = t.height();
        const float r = w / 2.f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A capsule with a lighter streak and a few fat spots.
                float cy = std::clamp((float)y, r, h - r);
                // Distance to the nearest point of the capsule's middle line, which runs from y =
                // 65 to 435 with r = 65. At y = 200 only dx matters, giving straight sides; at y =
                // 10 dy is -54.5, so just pixels within about 35 of the middle are painted, which
                // rounds the end.
                float dx = x + 0.5f - r, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy > r * r) continue;
                // Plain arithmetic on x and y instead of random numbers, so the spots fall in the
                // same places on each drawing. A spot wins over the streak, which covers columns
                // 29 to 44.
                bool spot = ((x * 7 + y * 13) % 97) < 3;
                bool streak = x > w * 0.22f && x < w * 0.34f;
                t.SetPixel(x, y, spot ? Color::Hex(0xF8BBD0) : streak ? Color::Hex(0xE57373) : Color::Hex(0xC62828));
            }
    });
}

GameObject* BuildLevel38(Transform* parent) {
    GameObject* root = GameObject::Create("Level38", parent);
    // The level component comes first, since the parts built below are hooked into its fields and
    // the knife points back to it.
    auto* level = root->AddComponent<Level38>();
    Transform* rt = root->transform();

    AddSprite(Make("Board", rt, {0, kFoodY, 0.5f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xD7CCC8), {3.4f, 5.8f}), 0);
    GameObject* food = Make("Sausage", rt, {0, kFoodY, 0});
    level->spriteRenderer = AddSprite(food, SausageSprite(), 3);
    // The slices start without a picture and so show nothing; SliceSprite gives them their halves
    // and places them. The first must be the lower piece, as that is the one that drops.
    for (int i = 1; i <= 2; ++i) {
        GameObject* s = Make("Slice" + std::to_string(i), rt, {0, kFoodY, 0});
        AddSprite(s, nullptr, 3);
        (i == 1 ? level->slice1 : level->slice2) = s;
    }
    level->slicePointTransform = Make("SlicePoint", rt, {0, kFoodY, 0})->transform();

    // The scale the lower piece drops onto.
    GameObject* scale = Make("Scale", rt, {0, -4.3f, 0.3f});
    AddSprite(scale, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x90A4AE), {3.6f, 1.6f}), 1);
    AddSprite(Make("Pan", rt, {0, -3.55f, 0.2f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xCFD8DC), {3.0f, 0.25f}), 2);
    AddSprite(Make("Display", scale->transform(), {0, -0.15f, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x263238), {2.2f, 0.8f}), 2);
    auto* tm =
        MakeLabel("WeightTxt", scale->transform(), {0, -0.15f, -0.02f}, "0.00", 60, Color::Hex(0x69F0AE), 4);
    level->WeightTxt = tm;

    // Layouts: the target weight and its mark, higher for a heavier piece.
    const float markY[3] = {0.75f, 1.55f, 2.35f};
    // These texts must agree with the on-mark weights in WeightFor, index by index: 2, 3 and 4.
    const char* target[3] = {"Cut 2.00 kg", "Cut 3.00 kg", "Cut 4.00 kg"};
    for (int i = 0; i < 3; ++i) {
        GameObject* lay = Make("Layout" + std::to_string(i + 1), rt, {0, 0, 0});
        // Made before the label, because OnLevelStart takes the layout's child 0 as the mark.
        GameObject* mark = Make("Mark", lay->transform(), {0, markY[i], -0.05f});
        AddSprite(mark, Sprites::Shape(SpriteShape::Rect, Color(0.12f, 0.53f, 0.9f, 0.8f), {1.9f, 0.16f}), 4);
        auto* mb = mark->AddComponent<BoxCollider2D>();
        // The height sets how hard the level is: with the edge 0.06 high, the two touch while
        // their centres are within 0.11 of each other.
        mb->set_size({1.9f, 0.16f});
        mb->set_isTrigger(true);
        MakeLabel("Target", lay->transform(), {0, 5.7f, 0}, target[i], 60, Color::Hex(0x37474F), 4, 0.12f);
        // All layouts start hidden; OnLevelStart shows the one that the stored index picks.
        lay->SetActive(false);
        level->lvls.push_back(lay);
    }

    // The knife rides up and down the sausage; its edge is a thin trigger.
    GameObject* knife = Make("Knife", rt, {0.7f, -0.1f, -0.1f});
    // Runs from y = -0.1 to 4.4 and back, 3.6 s for the round trip, staying inside the sausage's
    // -0.3 to 4.7. InOutSine is slow at the turns and fastest in the middle, so a mark near the
    // middle is passed quicker. The loop has no end of its own; CutWood stops it.
    auto* sweep = knife->AddComponent<DOTweenAnimation>();
    sweep->animationType = DOTweenAnimation::AnimationType::LocalMove;
    sweep->endValueV3 = {0.7f, 4.4f, -0.1f};
    sweep->duration = 1.8f;
    sweep->easeType = Ease::InOutSine;
    sweep->loops = -1;
    sweep->loopType = LoopType::Yoyo;
    auto* kn = knife->AddComponent<Level38Knife>();
    kn->level38 = level;
    AddSprite(Make("Picture", knife->transform(), {0.55f, 0.3f, 0}), Sprites::Emoji("🔪", 1.6f), 6)->flipX = true;
    AddSprite(Make("Edge", knife->transform(), {-0.7f, 0, 0}),
              Sprites::Shape(SpriteShape::Rect, Color(1, 1, 1, 0.9f), {1.6f, 0.05f}), 7);
    auto* edge = knife->AddComponent<BoxCollider2D>();
    edge->set_size({1.0f, 0.06f});
    // The knife stands at x = 0.7, so -0.7 puts the edge's centre at 0, in line with the marks.
    edge->set_offset({-0.7f, 0});
    edge->set_isTrigger(true);
    // Kinematic, so gravity does not pull the knife and the tween alone moves it.
    knife->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    level->knife = knife;
    level->_lvl38Knife = kn;

    GameObject* chef = Make("Chef", rt, {3.4f, -1.4f, 0});
    level->ChefSpriteRenderer = AddSprite(chef, Sprites::Emoji("🧑‍🍳", 2.2f), 5);
    // Kept aside for now: the cook wears this face only after a winning cut.
    level->ChefSprite = Sprites::Emoji("😋", 2.2f);

    auto* ks = root->AddComponent<AudioSource>();
    ks->set_clip(AudioClips::Get("cut"));
    level->KnifeSound = ks;
    auto* fs = root->AddComponent<AudioSource>();
    fs->set_clip(AudioClips::Get("hit"));
    level->FallingInBoxSound = fs;
    MakeOverlay(level, root, "Tap when the knife is on the blue line", -820);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel38(Registry& r) { r.Add("gameLevels/Level38", BuildLevel38); }

}  // namespace levels
