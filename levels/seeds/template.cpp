// Templates "Level2" (sprouts in a garden bed) and "Level3" (seeds back into a melon): thirty seeds, thirty slots, a hand.
#include <cmath>

#include "levels/outline/outline_kit.h"
#include "levels/seeds/seed_levels.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the two seed levels. Each builder draws its scenery and lays out thirty slots whose
// pictures start disabled, pushing them to SeedsPos in the order in which the carries will fill
// them. MakeSeeds then scatters thirty tappable seeds below, and MakeHandAndText supplies the
// hand, the counter text and the tap sound that the level's carry uses.
constexpr float kSeedRadius = 0.65f;  // collider: about 125 screen points across, a finger's width

// A steady scatter: the same spot for the same index on every start.
float Jitter(int i, int salt) { return std::sin(float(i * 12.9898f + salt * 78.233f)) * 0.22f; }

template <typename Click>
void MakeSeeds(SeedLevel* level, Transform* root, SpritePtr sprite, bool turned) {
    for (int i = 0; i < SeedLevel::kSeedsToWin; ++i) {
        // Six columns and five rows, each spot shifted by at most 0.22 either way. Seed 7 stands
        // in column 1, row 1, around (-2.4, -3.25).
        int c = i % 6, r = i / 6;
        Vector3 p{-4.0f + 1.6f * float(c) + Jitter(i, 1), -1.9f - 1.35f * float(r) + Jitter(i, 2), 0};
        GameObject* seed = Make("Seed" + std::to_string(i + 1), root, p);
        // 47 and 360 have no common factor, so the thirty turns all differ; seed 8 gets 376 - 360
        // = 16 degrees.
        if (turned) seed->transform()->set_localEulerAngles({0, 0, float((i * 47) % 360)});
        AddSprite(seed, sprite, 3);
        seed->AddComponent<CircleCollider2D>()->set_radius(kSeedRadius);
        // Without this link a press on the seed only logs an error.
        seed->AddComponent<Click>()->level = level;
    }
}

void MakeHandAndText(SeedLevel* level, GameObject* root, float textY) {
    GameObject* hand = Make("Hand", root->transform(), {4.4f, -8.8f, -0.5f});
    // Sorting order 20 keeps the hand above the seeds at 3 and the slots at 2 or 4.
    AddSprite(hand, Sprites::Emoji("🤏", 1.5f), 20);
    level->Hand = hand;

    // The text must agree with the level's starting value of remaining; FinishCarry rewrites it in
    // the same form after each seed.
    auto* tm = MakeLabel("CountTxt", root->transform(), {0, textY, 0}, "Collect 30 Seeds", 60,
                         Color::Hex(0x3E2723), 6, 0.12f);
    level->CountTxt = tm;

    auto* tap = root->AddComponent<AudioSource>();
    tap->set_clip(AudioClips::Get("pop"));
    level->TapSound = tap;
}

GameObject* BuildLevel2(Transform* parent) {
    GameObject* root = GameObject::Create("Level2", parent);
    auto* level = root->AddComponent<Level2>();
    Transform* rt = root->transform();

    GameObject* bed = Make("Bed", rt, {0, 4.4f, 0.5f});
    SpriteDef bedDef{.name = "level2_bed", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0x8D6E63),
                     .size = {10.2f, 7.0f}, .radius = 0.08f};
    AddSprite(bed, Sprites::Make(bedDef), 0);

    SpritePtr hole = Sprites::Shape(SpriteShape::Circle, Color::Hex(0x4E342E), {0.55f, 0.4f});
    SpritePtr sprout = Sprites::Emoji("🌱", 1.0f);
    for (int i = 0; i < SeedLevel::kSeedsToWin; ++i) {
        int c = i % 6, r = i / 6;
        Vector3 p{-4.0f + 1.6f * float(c), 6.9f - 1.25f * float(r), 0};
        // The hole is a separate sprite, a little below and behind the slot, so it shows while the
        // slot is still empty.
        AddSprite(Make("Hole" + std::to_string(i + 1), rt, p + Vector3{0, -0.3f, 0.2f}), hole, 1);
        GameObject* slot = Make("SeedPos" + std::to_string(i + 1), rt, p);
        // FinishCarry enables this renderer when a seed arrives.
        AddSprite(slot, sprout, 2)->set_enabled(false);
        level->SeedsPos.push_back(slot);
    }
    MakeSeeds<Level2SeedClick>(level, rt, Sprites::Emoji("🌰", 0.85f), false);
    MakeHandAndText(level, root, 0.15f);
    return root;
}

GameObject* BuildLevel3(Transform* parent) {
    GameObject* root = GameObject::Create("Level3", parent);
    auto* level = root->AddComponent<Level3>();
    Transform* rt = root->transform();

    Vector3 centre{0, 3.9f, 0};
    GameObject* rind = Make("Rind", rt, centre + Vector3{0, 0, 0.6f});
    AddSprite(rind, Sprites::Shape(SpriteShape::Circle, Color::Hex(0x2E7D32), {8.4f, 8.4f}), 0);
    GameObject* white = Make("Pith", rt, centre + Vector3{0, 0, 0.55f});
    // The three discs share a centre and shrink from 8.4 to 7.8 to 7.3, so each leaves a thin ring
    // of the one beneath: 0.3 of rind, 0.25 of pith.
    AddSprite(white, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xE8F5E9), {7.8f, 7.8f}), 0)->sortingOrder = 1;
    GameObject* flesh = Make("Flesh", rt, centre + Vector3{0, 0, 0.5f});
    AddSprite(flesh, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xEF5350), {7.3f, 7.3f}), 2);

    // Seeds and slots share this sprite, so a seed looks the same once it is placed.
    SpritePtr seedSprite = Sprites::Shape(SpriteShape::Circle, Color::Hex(0x212121), {0.42f, 0.7f});
    SpritePtr mark = Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFFCDD2), {0.3f, 0.5f});
    // Three rings of spots: 6, 10 and 14.
    const int rings[3] = {6, 10, 14};
    const float radii[3] = {1.05f, 2.1f, 3.05f};
    for (int ring = 0; ring < 3; ++ring) {
        for (int k = 0; k < rings[ring]; ++k) {
            // The middle ring is offset by half a step, so its first spot is at 18 degrees. The
            // outer ring's offset is one whole step, which changes where it starts but not the set
            // of angles.
            float a = (float(k) + 0.5f * float(ring)) / float(rings[ring]) * 6.2831853f;
            Vector3 p = centre + Vector3{std::cos(a) * radii[ring], std::sin(a) * radii[ring], 0};
            int n = (int)level->SeedsPos.size() + 1;
            GameObject* m = Make("Spot" + std::to_string(n), rt, p + Vector3{0, 0, 0.2f});
            // Points the mark's long axis away from the centre: at 18 degrees it turns by -72. The
            // slot itself is left unturned, as it takes the seed's rotation on arrival.
            m->transform()->set_localEulerAngles({0, 0, a * 57.29578f - 90});
            AddSprite(m, mark, 3);
            GameObject* slot = Make("SeedPos" + std::to_string(n), rt, p);
            AddSprite(slot, seedSprite, 4)->set_enabled(false);
            level->SeedsPos.push_back(slot);
        }
    }
    MakeSeeds<Level3SeedClick>(level, rt, seedSprite, true);
    MakeHandAndText(level, root, -0.75f);
    return root;
}

}  // namespace

MG_STARTUP void RegisterSeedLevels(Registry& r) {
    r.Add("gameLevels/Level2", BuildLevel2);
    r.Add("gameLevels/Level3", BuildLevel3);
}

}  // namespace levels
