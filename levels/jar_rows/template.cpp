// Templates "Level28Order" (honey jars, fullest first; then jam jars, emptiest first) and "Level64" (towers of
// blocks, tallest first; then shortest first), four pieces a row.
#include "levels/jar_rows/jar_rows.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Both the pieces in a row and the steps of fill, so each slot has a level of its own.
constexpr int kPerRow = 4;
constexpr float kUpperY = 3.2f, kLowerY = -3.6f;

struct Look {
    uint32_t upperFill, lowerFill;
    bool glass;          // a jar around the fill, or a bare tower on a plinth
    float fillWidth, fullHeight;
    const char *upperHint, *lowerHint;
    uint32_t card;
};

// Slots 0 to 3 stand at -3.75, -1.25, 1.25 and 3.75, centred on 0. The start and the step suit
// four pieces; another kPerRow needs new ones.
float X(int slot) { return -3.75f + 2.5f * float(slot); }

// The fill of level (1..4) out of 4: the picture a piece shows, standing on its bottom edge.
SpritePtr Fill(const Look& look, uint32_t rgb, int level, const std::string& name) {
    // The height grows with the level: jars with a full height of 2.4 show 0.6 at level 1 and 2.4
    // at level 4. The pivot at the bottom edge keeps all levels standing on one line.
    SpriteDef d{.name = name + std::to_string(level), .shape = SpriteShape::RoundedRect, .color = Color::Hex(rgb),
                .size = {look.fillWidth, look.fullHeight * float(level) / kPerRow}, .pivot = {0.5f, 0},
                .radius = look.glass ? 0.15f : 0.1f};
    return Sprites::Make(d);
}

GameObject* Hint(Transform* parent, const std::string& name, const std::string& text, float y) {
    return MakeLabel(name, parent, {0, y, 0}, text, 60, Color::Hex(0x37474F), 5)->gameObject();
}

// Returns the jars in slot order, so a jar's place in the list equals its starting index.
template <typename Jar>
std::vector<Ref<RowJar>> MakeRow(JarRows* level, Transform* root, const Look& look, bool upperRow) {
    std::vector<Ref<RowJar>> jars;
    float y = upperRow ? kUpperY : kLowerY;
    // Measured from the piece's centre: -1.3 for the jars and -1.7 for the towers. The fill starts
    // 0.05 above it.
    float bottom = -look.fullHeight / 2 - 0.1f;
    for (int s = 0; s < kPerRow; ++s) {
        GameObject* go = Make(std::string(upperRow ? "Upper" : "Lower") + std::to_string(s + 1), root, {X(s), y, 0});
        if (look.glass) {
            SpriteDef glass{.name = "jar_glass", .shape = SpriteShape::RoundedRect, .color = Color(0.88f, 0.96f, 1, 0.9f),
                            .size = {look.fillWidth + 0.35f, look.fullHeight + 0.35f}, .radius = 0.2f};
            SpriteDef lid{.name = "jar_lid", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0x8D6E63),
                          .size = {look.fillWidth + 0.5f, 0.45f}, .radius = 0.3f};
            // Glass, fill and lid take orders 0, 1 and 2, so the fill shows in front of the glass
            // and the lid covers both.
            AddSprite(go, Sprites::Make(glass), 0);
            AddSprite(Make("Lid", go->transform(), {0, look.fullHeight / 2 + 0.35f, -0.02f}), Sprites::Make(lid), 2);
        } else {
            SpriteDef plinth{.name = "tower_plinth", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0x795548),
                             .size = {look.fillWidth + 0.5f, 0.35f}, .radius = 0.3f};
            AddSprite(Make("Plinth", go->transform(), {0, bottom - 0.1f, -0.02f}), Sprites::Make(plinth), 2);
        }
        // Each piece is built with the full picture; the levels to sort come from the lists that
        // SetStartOrder deals.
        auto* fill = AddSprite(Make("Fill", go->transform(), {0, bottom + 0.05f, -0.01f}),
                               Fill(look, upperRow ? look.upperFill : look.lowerFill, kPerRow, "fill"), 1);
        // The tap area is wider than the fill but narrower than the 2.5 between slots: 2.1 for
        // jars and 2.0 for towers, so neighbours don't overlap.
        go->AddComponent<BoxCollider2D>()->set_size({look.fillWidth + 0.5f, look.fullHeight + 0.8f});
        auto* jar = go->AddComponent<Jar>();
        jar->order = level;
        jar->index = s;
        jar->isUpper = upperRow;
        jar->picture = fill;
        // At scale zero the collider has no area either, so taps miss the piece until
        // EnableLowerJars grows it to 1.
        if (!upperRow) go->transform()->set_localScale({0, 0, 0});  // waits for the upper row
        jars.push_back(jar);
    }
    return jars;
}

template <typename Level, typename Jar>
Level* BuildRows(GameObject* root, const Look& look) {
    auto* level = root->AddComponent<Level>();
    Transform* rt = root->transform();
    // Two sources, so the tap of a selection and the whoosh of a swap each play on their own.
    level->source1 = root->AddComponent<AudioSource>();
    level->source2 = root->AddComponent<AudioSource>();
    level->change = AudioClips::Get("whoosh");
    level->caught = AudioClips::Get("tap");
    // The number k is the slot where a picture belongs. For k 0 the upper row gets level 4 and the
    // lower level 1; for k 3 it is the reverse.
    for (int k = 0; k < kPerRow; ++k) {
        // Upper: slot 0 takes the fullest; lower: slot 0 takes the emptiest.
        level->upper.push_back({k, Fill(look, look.upperFill, kPerRow - k, "upper")});
        level->lower.push_back({k, Fill(look, look.lowerFill, k + 1, "lower")});
    }
    // A card behind each row; the lower one waits empty until its row grows in.
    for (float y : {kUpperY, kLowerY}) {
        SpriteDef card{.name = "rows_card", .shape = SpriteShape::RoundedRect, .color = Color::Hex(look.card),
                       .size = {10.4f, 5.9f}, .radius = 0.06f};
        // The shift of 0.55 makes room for the hint above the pieces. The upper card spans 0.8 to
        // 6.7 and the lower -6.0 to -0.1, so they stay apart.
        AddSprite(Make("Card", rt, {0, y + 0.55f, 1}), Sprites::Make(card), -2);
    }
    level->upperJars = MakeRow<Jar>(level, rt, look, true);
    level->lowerJars = MakeRow<Jar>(level, rt, look, false);
    level->HighToLowTxtObj = Hint(rt, "HighToLowTxt", look.upperHint, kUpperY + 2.6f);
    level->LowToHighTxtObj = Hint(rt, "LowToHighTxt", look.lowerHint, kLowerY + 2.6f);
    // EnableLowerJars shows it once the lower row has grown in.
    level->LowToHighTxtObj->SetActive(false);
    return level;
}

const Look kJars{0xFFB300, 0xD81B60, true, 1.6f, 2.4f, "Tap two jars to swap: fullest first", "Now emptiest first",
                 0xFFF8E1};
const Look kTowers{0x42A5F5, 0x66BB6A, false, 1.5f, 3.2f, "Tap two to swap: tallest first", "Now shortest first",
                   0xE8EAF6};

GameObject* BuildLevel28(Transform* parent) {
    GameObject* root = GameObject::Create("Level28Order", parent);
    // The timer sits on the level's own root, so that TrickLevel::Start can find it through
    // FailTimer::inst.
    root->AddComponent<FailTimer>()->timerEnd = 30;
    BuildRows<Level28Order, Level28Jar>(root, kJars);
    return root;
}

GameObject* BuildLevel64(Transform* parent) {
    GameObject* root = GameObject::Create("Level64", parent);
    auto* level = BuildRows<Level64, Level64Order>(root, kTowers);
    // Set after the constructor has run, so it replaces the seconds taken from the level table.
    level->TimeLeft = 40;
    GameObject* overlay = MakeOverlay(nullptr, root, "Sort both rows", -830);
    // Handed over so that OnLevelStart can give the canvas the main camera, which the template
    // doesn't look up.
    level->_canvas = overlay->GetComponent<Canvas>();
    return root;
}

}  // namespace

// Each key ends in the name of the level's class, and the picture tests look templates up by class
// name, so the two must change together.
MG_STARTUP void RegisterJarRows(Registry& r) {
    r.Add("gameLevels/Level28Order", BuildLevel28);
    r.Add("gameLevels/Level64", BuildLevel64);
}

}  // namespace levels
