// Template "Level7": a muddy door, a dirty window and a smeared mirror, one a stage, each with its sponge.
#include <cmath>
#include <cstdint>

#include "levels/level7/level7.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/render/scratch_card.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr float kDirtPpu = 50;  // drawn at twice its pixels: mud needs no finer grain
const Vector3 kPicture{0, 1.0f, 0};

// A repeatable pseudo-random value from 0 to 1 for a pixel, so the mud looks the same each time it
// is painted. The casts to unsigned matter: the multiplications are meant to wrap, which signed
// integers may not do.
float Hash(int x, int y) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)(h ^ (h >> 16)) / 4294967295.f;
}

// Smooth blotches: the hash on an 8-pixel grid, blended between its corners.
float Blotch(int x, int y) {
    // For x = 12 the cell is gx = 1 and fx = 0.5, halfway between the hashes of columns 1 and 2.
    // Coordinates must not be negative, since division and remainder round toward zero and would
    // break the blend there.
    int gx = x / 8, gy = y / 8;
    float fx = (x % 8) / 8.f, fy = (y % 8) / 8.f;
    float a = Hash(gx, gy), b = Hash(gx + 1, gy), c = Hash(gx, gy + 1), d = Hash(gx + 1, gy + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Mud over a size-unit area, its outline a rounded rectangle or (oval) an ellipse.
SpritePtr Dirt(const std::string& name, Vector2 size, bool oval) {
    // Units become whole pixels, fractions cut off: the 5.5 by 5.5 window mud is 275 by 275
    // pixels.
    int w = (int)(size.x * kDirtPpu), h = (int)(size.y * kDirtPpu);
    // The painter captures its values by copy, so it does not depend on this call's locals still
    // being alive when it runs.
    return Sprite::Lazy(name, w, h, kDirtPpu, {0.5f, 0.5f}, [w, h, oval](Texture& t) {
        const Color dark = Color::Hex(0x4E342E), light = Color::Hex(0x8D6E63);
        // The corner radius is 12% of the shorter side, 33 pixels for the window mud.
        float r = 0.12f * (float)std::min(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Testing the pixel's centre keeps the outline symmetric about the middle.
                float px = x + 0.5f, py = y + 0.5f;
                bool inside;
                if (oval) {
                    float dx = (px - w * 0.5f) / (w * 0.5f), dy = (py - h * 0.5f) / (h * 0.5f);
                    inside = dx * dx + dy * dy <= 1;
                } else {
                    // qx and qy say how far the pixel lies beyond the inner rectangle that is r
                    // smaller on each side, so only the corners are rounded. In the window mud the
                    // inner half-width is 137.5 - 33 = 104.5; a centre at px = 270.5 gives qx =
                    // 28.5 and is inside while qy stays within about 16.6.
                    float qx = std::max(std::abs(px - w * 0.5f) - (w * 0.5f - r), 0.f);
                    float qy = std::max(std::abs(py - h * 0.5f) - (h * 0.5f - r), 0.f);
                    inside = qx * qx + qy * qy <= r * r;
                }
                if (!inside) continue;
                // The weights add up to 1, so the blend stays between dark and light: a blotch of
                // 0.5 with a grain of 1 gives 0.65.
                Color c = Color::Lerp(dark, light, 0.7f * Blotch(x, y) + 0.3f * Hash(x, y));
                c.a = 0.97f;
                t.SetPixel(x, y, c);
            }
    });
}

struct Stage {
    GameObject* scene;
    Transform* t;
};

// A stage starts hidden, so that the level can show just the one being played.
Stage MakeScene(const std::string& name, Transform* rt) {
    GameObject* go = Make(name, rt, {});
    go->SetActive(false);
    return {go, go->transform()};
}

// Panels and knob are children of the door, so their positions count from its centre. Sorting
// orders run from 0 for the wall to 4 for the knob, below the mud at 6 and the sponge at 9; new
// parts must stay under 6 to be covered by the mud.
void MakeDoor(Transform* t) {
    AddSprite(Make("Wall", t, {0, kPicture.y, 0.4f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0xFFF3E0), {10.8f, 9.6f}), 0);
    GameObject* door = Make("Door", t, kPicture);
    AddSprite(door, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x8D5524), {4.4f, 7.2f}), 2);
    for (float y : {1.7f, -1.7f})
        AddSprite(Make("Panel", door->transform(), {0, y, -0.01f}),
                  Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xA86B32), {3.2f, 2.8f}), 3);
    AddSprite(Make("Knob", door->transform(), {1.6f, 0, -0.02f}),
              Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFFCA28), {0.45f, 0.45f}), 4);
}

void MakeWindow(Transform* t) {
    AddSprite(Make("Wall", t, {0, kPicture.y, 0.4f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0xE8F5E9), {10.8f, 9.6f}), 0);
    // The 5.4 glass leaves a 0.3 rim of the 6.0 frame visible on each side.
    GameObject* frame = Make("Window", t, kPicture);
    AddSprite(frame, Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {6.0f, 6.0f}), 2);
    AddSprite(Make("Glass", frame->transform(), {0, 0, -0.01f}),
              Sprites::Shape(SpriteShape::Gradient, Color::Hex(0x81D4FA), {5.4f, 5.4f}), 3);
    AddSprite(Make("BarV", frame->transform(), {0, 0, -0.02f}),
              Sprites::Shape(SpriteShape::Rect, Color::white(), {0.25f, 5.4f}), 4);
    AddSprite(Make("BarH", frame->transform(), {0, 0, -0.02f}),
              Sprites::Shape(SpriteShape::Rect, Color::white(), {5.4f, 0.25f}), 4);
}

void MakeMirror(Transform* t) {
    AddSprite(Make("Wall", t, {0, kPicture.y, 0.4f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0xF3E5F5), {10.8f, 9.6f}), 0);
    GameObject* frame = Make("Mirror", t, kPicture);
    auto* rim = AddSprite(frame, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFFB300), {1, 1}), 2);
    // The unit circle is stretched into an ellipse by its scale. Glass and shine therefore hang on
    // the stage and add kPicture themselves; as children of the rim they would be stretched with
    // it.
    rim->transform()->set_localScale({5.2f, 7.0f, 1});
    auto* glass = AddSprite(Make("Glass", t, kPicture + Vector3{0, 0, -0.01f}),
                            Sprites::Shape(SpriteShape::Circle, Color::Hex(0xE1F5FE), {1, 1}), 3);
    glass->transform()->set_localScale({4.6f, 6.4f, 1});
    AddSprite(Make("Shine", t, kPicture + Vector3{-1.0f, 1.6f, -0.02f}),
              Sprites::Shape(SpriteShape::Capsule, Color(1, 1, 1, 0.8f), {0.4f, 1.6f}), 4);
}

// Ties one stage together: progress and sponge must point at the same card, or rubbing one mud
// would be measured on another. The returned values follow the field order of Clean_Lvl.
Clean_Lvl MakeStage(Level7* level, Stage s, SpritePtr dirt, AudioSource* rub) {
    GameObject* mud = Make("Dirt", s.t, kPicture + Vector3{0, 0, -0.1f});
    AddSprite(mud, std::move(dirt), 6);
    auto* card = mud->AddComponent<ScratchCard>();
    card->brushRadius = 0.6f;
    // Scratching starts switched off, so a finger on the mud alone removes nothing; it is on only
    // while the sponge is held.
    card->InputEnabled = false;
    auto* progress = mud->AddComponent<EraseProgress>();
    progress->card = card;

    // The sponge waits below the picture, in front of the mud both in depth and in sorting order.
    GameObject* sponge = Make("Sponge", s.t, {0, -4.7f, -0.2f});
    AddSprite(sponge, Sprites::Emoji("🧽", 1.8f), 9);
    sponge->AddComponent<BoxCollider2D>()->set_size({1.8f, 1.6f});
    auto* drag = sponge->AddComponent<PaintDrag>();
    drag->screenPoint = {0, 0, 10};
    drag->_scratchCard = card;
    drag->ClothRubbingSound = rub;
    (void)level;
    return {drag, s.scene, card, progress};
}

GameObject* BuildLevel7(Transform* parent) {
    GameObject* root = GameObject::Create("Level7", parent);
    auto* level = root->AddComponent<Level7>();
    Transform* rt = root->transform();

    // One looping sound source serves all three sponges; it belongs to the root because the stages
    // are hidden in turn.
    auto* rub = Make("ClothRubbingSound", rt, {})->AddComponent<AudioSource>();
    rub->set_clip(AudioClips::Get("loop_shaker"));
    rub->set_loop(true);
    level->ClothRubbingSound = rub;

    Stage door = MakeScene("DoorStage", rt);
    MakeDoor(door.t);
    // The order of these pushes is the order of play and what the stored "LVL_INDEX" selects: 0
    // door, 1 window, 2 mirror. Reordering them changes the surface a saved index leads to. The
    // mud is 0.2 larger than the door both ways, covering its edges by 0.1.
    level->lvls.push_back(MakeStage(level, door, Dirt("door mud", {4.6f, 7.4f}, false), rub));
    Stage window = MakeScene("WindowStage", rt);
    MakeWindow(window.t);
    level->lvls.push_back(MakeStage(level, window, Dirt("window mud", {5.5f, 5.5f}, false), rub));
    Stage mirror = MakeScene("MirrorStage", rt);
    MakeMirror(mirror.t);
    // The oval mud has exactly the size of the mirror's glass, so the rim stays visible around it.
    level->lvls.push_back(MakeStage(level, mirror, Dirt("mirror mud", {4.6f, 6.4f}, true), rub));

    MakeOverlay(level, root, "Drag the sponge over the mud", -640);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel7(Registry& r) { r.Add("gameLevels/Level7", BuildLevel7); }

}  // namespace levels
