// Template "Level25Manager": nine pieces of rubbish on the floor and three bins (food, paper, plastic) in a new
// order on every start.
#include "levels/level25/level25.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

using TrashType = Level25Bin::TrashType;

// Builds the sorting scene: a floor, three bins with a slot each, and nine pieces scattered over
// the floor. One number, the kind, ties it together: it picks a bin's look, its row of pieces and
// the TrashType given to both. The manager gets lists of bins, slots and pieces, and each bin gets
// a list of its own pieces. At the start of play the manager shuffles the bins over the slots, and
// each drop is judged by comparing types.
struct BinLook {
    const char* label;
    const char* icon;
    uint32_t body, lid;
};
// The order must follow TrashType (Organic 0, Paper 1, Plastic 2), because MakeBin casts the index
// to the type. The rows of kTrash keep the same order.
const BinLook kBins[3] = {{"FOOD", "🍂", 0x66BB6A, 0x388E3C},
                          {"PAPER", "📄", 0x42A5F5, 0x1565C0},
                          {"PLASTIC", "♻️", 0xFFCA28, 0xF9A825}};
const char* const kTrash[3][3] = {{"🍌", "🍎", "🦴"}, {"📰", "📦", "✉️"}, {"🧴", "🥤", "🛍️"}};

Level25Bin* MakeBin(Level25Manager* level, Transform* root, int kind) {
    const BinLook& look = kBins[kind];
    // Every bin is made at x 0, one on top of another; OnLevelStart moves each to its slot.
    GameObject* go = Make(std::string("Bin") + look.label, root, {0, -5.6f, 0.3f});
    SpriteDef body{.name = "level25_bin", .shape = SpriteShape::RoundedRect, .color = Color::Hex(look.body),
                   .size = {2.8f, 3.2f}, .radius = 0.12f};
    SpriteDef lid{.name = "level25_lid", .shape = SpriteShape::RoundedRect, .color = Color::Hex(look.lid),
                  .size = {3.1f, 0.5f}, .radius = 0.3f};
    AddSprite(go, Sprites::Make(body), 0);
    AddSprite(Make("Lid", go->transform(), {0, 1.75f, -0.01f}), Sprites::Make(lid), 1);
    AddSprite(Make("Icon", go->transform(), {0, 0.35f, -0.02f}), Sprites::Emoji(look.icon, 1.3f), 2);
    MakeLabel("Label", go->transform(), {0, -0.9f, -0.02f}, look.label, 60, Color::white(), 3, 0.075f);
    auto* col = go->AddComponent<BoxCollider2D>();
    // Slightly taller than the 3.2 body, so a piece let go at the lid counts too. Bins stand 3.3
    // apart, which leaves 0.5 between their boxes; a piece 1.4 wide can touch two, and Drop then
    // takes the first in the bin list.
    col->set_size({2.8f, 3.6f});
    auto* bin = go->AddComponent<Level25Bin>();
    bin->type = TrashType(kind);
    bin->manager = level;
    bin->col = col;
    return bin;
}

GameObject* BuildLevel25(Transform* parent) {
    GameObject* root = GameObject::Create("Level25Manager", parent);
    auto* level = root->AddComponent<Level25Manager>();
    root->AddComponent<FailTimer>()->timerEnd = 30;
    level->GrayColor = Color(0.55f, 0.55f, 0.55f, 1);
    level->source = root->AddComponent<AudioSource>();
    level->solidPick = AudioClips::Get("tap");
    level->plasticPick = AudioClips::Get("click");
    level->solidDrop = AudioClips::Get("pop_low");
    level->plasticDrop = AudioClips::Get("bubble");
    Transform* rt = root->transform();

    SpriteDef floor{.name = "level25_floor", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xD7CCC8),
                    .size = {9.8f, 8.6f}, .radius = 0.06f};
    // Its top edge stays below the line of help.
    AddSprite(Make("Floor", rt, {0, 1.8f, 1}), Sprites::Make(floor), -2);
    for (int k = 0; k < 3; ++k) {
        // A slot is added with each bin, so both lists have the same length when OnLevelStart
        // pairs them by index.
        level->bins.push_back(MakeBin(level, rt, k));
        level->bins_tranform.push_back(Make("BinSlot" + std::to_string(k + 1), rt, {-3.3f + 3.3f * float(k), -5.6f, 0.3f})->transform());
    }
    // The pieces in a mixed order on the floor.
    const int spot[9] = {4, 0, 7, 2, 8, 5, 1, 6, 3};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) {
            int i = k * 3 + j, s = spot[i];
            // The spot gives column s % 3 and row s / 3, with the middle row pushed right by 0.5
            // and the others left by 0.3. For example, piece 0 has spot 4, column 1 and row 1, and
            // lands at x -3.0 + 3.0 + 0.5 = 0.5 and y 5.0 - 2.8 = 2.2.
            Vector3 at{-3.0f + 3.0f * float(s % 3) + (s / 3 == 1 ? 0.5f : -0.3f), 5.0f - 2.8f * float(s / 3), 0};
            GameObject* go = Make("Trash" + std::to_string(i + 1), rt, at);
            auto* t = go->AddComponent<Level25Trash>();
            t->manager = level;
            t->type = TrashType(k);
            t->spriteRenderer = AddSprite(go, Sprites::Emoji(kTrash[k][j], 1.6f), 1);
            auto* c = go->AddComponent<BoxCollider2D>();
            c->set_size({1.4f, 1.4f});
            // The pieces are triggers, which is why Drop sets useTriggers on its filter when it
            // asks what lies on a bin.
            c->set_isTrigger(true);
            // TrashesOff and ColorChangeFunc go through this list, so a piece missing from it
            // would stay draggable and coloured after a loss.
            level->trashs.push_back(t);
            // The bins are still in build order here, so index k is the bin of type k; after the
            // shuffle it need not be. The length of this list is the count the bin must reach,
            // three for each.
            level->bins[(size_t)k]->trashes.push_back(t);
        }
    }
    MakeOverlay(nullptr, root, "Put each piece in its bin", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel25(Registry& r) { r.Add("gameLevels/Level25Manager", BuildLevel25); }

}  // namespace levels
