// Template "Level52": six butterflies of six colours whose upper wings sit on the wrong lower wings.
#include "levels/level52/level52.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/sprite_parts.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

using PartType = Level52ButterflyPart::PartType;

// Indexed by butterfly id; both halves take their colour from here, which is how the player sees
// what belongs together.
const uint32_t kWings[6] = {0xE53935, 0xFB8C00, 0xFDD835, 0x43A047, 0x1E88E5, 0x8E24AA};
// Where each butterfly's upper wings start: every one on another's lower wings.
const int kTopSlot[6] = {2, 0, 1, 5, 3, 4};

// Two columns and three rows, filled from left to right. Slot 3 gives x = -2.6 + 5.2 = 2.6 and, as
// 3 / 2 is 1 in whole numbers, y = 3.8 - 4.6 = -0.8.
Vector3 Slot(int i) { return {-2.6f + 5.2f * float(i % 2), 3.8f - 4.6f * float(i / 2), 0}; }

SpritePtr Oval(const std::string& name, uint32_t rgb, Vector2 size) {
    return ShapeSprite(name, SpriteShape::Circle, size, Color::Hex(rgb));
}

Level52DragDrop* MakeHalf(Level52* level, Transform* root, int id, PartType type, Vector3 at, AudioSource* pick,
                          AudioSource* swap) {
    bool top = type == PartType::Top;
    std::string n = std::string(top ? "Top" : "Bottom") + std::to_string(id + 1);
    GameObject* go = Make(n, root, at);
    uint32_t c = kWings[id];
    if (top) {
        // The side mirrors the wing about the half's origin. The spot is a child of the wing and
        // is pushed outwards by the same sign, so the left one ends at -0.95 - 0.15 = -1.1.
        for (float side : {-1.f, 1.f}) {
            GameObject* wing = Make("Wing", go->transform(), {side * 0.95f, 0.75f, 0});
            AddSprite(wing, Oval("l52_upper", c, {1.9f, 1.6f}), 0);
            AddSprite(Make("Spot", wing->transform(), {side * 0.15f, 0.1f, -0.01f}), Oval("l52_spot", 0xFFFFFF, {0.6f, 0.55f}), 1);
        }
    } else {
        for (float side : {-1.f, 1.f})
            AddSprite(Make("Wing", go->transform(), {side * 0.75f, -0.6f, 0}), Oval("l52_lower", c, {1.4f, 1.3f}), 0);
        // The body belongs to the lower half, so it stays with the lower wings when upper wings
        // are swapped.
        SpriteDef body{.name = "l52_body", .shape = SpriteShape::Capsule, .color = Color::Hex(0x4E342E), .size = {0.4f, 2.6f}};
        AddSprite(Make("Body", go->transform(), {0, 0.1f, -0.02f}), Sprites::Make(body), 2);
    }
    auto* box = go->AddComponent<BoxCollider2D>();
    box->set_size(top ? Vector2{3.6f, 1.7f} : Vector2{2.8f, 1.4f});
    // The boxes sit over the wings, not the origin. The upper one covers y from -0.1 to 1.6 and
    // the lower one from -1.3 to 0.1, so stacked halves overlap in a strip 0.2 high.
    box->set_offset(top ? Vector2{0, 0.75f} : Vector2{0, -0.6f});
    // As triggers the halves can slide over each other, and the drag code hears of each meeting.
    box->set_isTrigger(true);
    auto* part = go->AddComponent<Level52ButterflyPart>();
    part->butterflyID = id;
    part->partType = type;
    auto* d = go->AddComponent<Level52DragDrop>();
    d->level52 = level;
    d->partType = type;
    d->PickSound = pick;
    d->SwapSound = swap;
    // Has to come after the pictures are added, since it numbers the renderers found at that
    // moment and replaces the orders given above.
    d->SetOrder(top ? 0 : -1);
    return d;
}

GameObject* BuildLevel52(Transform* parent) {
    GameObject* root = GameObject::Create("Level52", parent);
    auto* level = root->AddComponent<Level52>();
    Transform* rt = root->transform();
    auto* pick = Make("PickSound", rt, {})->AddComponent<AudioSource>();
    pick->set_clip(AudioClips::Get("tap"));
    auto* swap = Make("SwapSound", rt, {})->AddComponent<AudioSource>();
    swap->set_clip(AudioClips::Get("swoosh"));
    SpriteDef meadow{.name = "level52_meadow", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xDCEDC8),
                     .size = {10.4f, 14.6f}, .radius = 0.05f};
    // Its top edge stays below the line of help.
    AddSprite(Make("Meadow", rt, {0, -0.6f, 2}), Sprites::Make(meadow), -20);

    // The level keeps its pairs as six separate fields; this table lets the loop fill them by id.
    Level52::Pair* pairs[6] = {&level->Pair1, &level->Pair2, &level->Pair3, &level->Pair4, &level->Pair5, &level->Pair6};
    std::vector<Level52DragDrop*> tops, bottoms;
    for (int id = 0; id < 6; ++id) {
        // The lower wings lie a little deeper, so a press where the halves meet takes the upper ones.
        auto* b = MakeHalf(level, rt, id, PartType::Bottom, Slot(id) + Vector3{0, 0, 0.1f}, pick, swap);
        // No upper half starts at home. The places form two rings of three, 0 to 2 to 1 and 3 to 5
        // to 4, and each ring takes two swaps, so four are enough to win.
        auto* t = MakeHalf(level, rt, id, PartType::Top, Slot(kTopSlot[id]), pick, swap);
        // Pushed in id order, so the same index in both lists means the same butterfly.
        level->BottomParts.push_back(b->gameObject());
        level->TopParts.push_back(t->gameObject());
        *pairs[id] = {t->gameObject(), b->gameObject()};
        tops.push_back(t);
        bottoms.push_back(b);
    }
    // Each half starts attached to the half it sits on.
    for (int id = 0; id < 6; ++id) {
        // Needs its own loop, because upper half 0 sits on lower half 2, which is not yet made
        // when id 0 is built. The link is stored on both sides.
        tops[(size_t)id]->attachedPart = bottoms[(size_t)kTopSlot[id]]->gameObject();
        bottoms[(size_t)kTopSlot[id]]->attachedPart = tops[(size_t)id]->gameObject();
    }
    MakeOverlay(nullptr, root, "Swap the wings to match", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel52(Registry& r) { r.Add("gameLevels/Level52", BuildLevel52); }

}  // namespace levels
