// Template "MemoryMatchController": twelve cards in four rows of three, six pictures twice, pairs laid apart.
#include "levels/memory_pairs/memory_pairs.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Lays out the cards and hands them to the controller, which deals the pictures when the level
// starts. The builder never gives a card its front: it fills cardFronts and cardObjects, and the
// order of the two lists decides which cards match. That is why the cards are created in index
// order and kCell alone scatters them over the grid. Twelve cards need exactly two rounds of the
// six fronts.
const char* const kFronts[MemoryMatchController::kPairs] = {"🍎", "🐶", "⭐", "🚗", "🎈", "🍕"};
// The grid cell of card i; cards i and i + 6 are a pair.
const int kCell[12] = {0, 7, 3, 10, 5, 8, 9, 2, 11, 4, 1, 6};
constexpr float kCard = 3.2f;  // drawn at the rest scale of 0.7

// Only prepares a source with its clip; the controller plays it on a turn, a match or a mismatch.
AudioSource* Sound(GameObject* root, const char* name, const char* clip) {
    auto* s = Make(name, root->transform(), {})->AddComponent<AudioSource>();
    s->set_clip(AudioClips::Get(clip));
    return s;
}

GameObject* BuildMemoryPairs(Transform* parent) {
    GameObject* root = GameObject::Create("MemoryMatchController", parent);
    auto* level = root->AddComponent<MemoryMatchController>();
    level->FlipSound = Sound(root, "FlipSound", "swoosh");
    level->MatchSound = Sound(root, "MatchSound", "correct");
    level->WrongSound = Sound(root, "WrongSound", "wrong");
    for (const char* f : kFronts) level->cardFronts.push_back(Sprites::Emoji(f, 2.4f));

    SpriteDef back{.name = "memory_back", .shape = SpriteShape::Text, .color = Color::Hex(0x7E57C2),
                   .size = {kCard, kCard}, .radius = 0.14f, .text = "?", .textColor = Color::Hex(0xD1C4E9)};
    SpriteDef plate{.name = "memory_plate", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xFFFFFF),
                    .size = {kCard, kCard}, .radius = 0.14f};
    // The same two sprites serve all twelve cards.
    SpritePtr backSprite = Sprites::Make(back), plateSprite = Sprites::Make(plate);
    for (int i = 0; i < 12; ++i) {
        // Each cell from 0 to 11 occurs once in kCell; a repeated one would stack two cards. Card
        // 1 has cell 7, so column 1 and row 2, at x = 0 and y = 4.3 - 5.5 = -1.2.
        int cell = kCell[i];
        Vector3 at{-2.9f + 2.9f * float(cell % 3), 4.3f - 2.75f * float(cell / 3), 0};
        GameObject* go = Make("Card" + std::to_string(i + 1), root->transform(), at);
        go->transform()->set_localScale({MemoryMatchCard::kRestScale, MemoryMatchCard::kRestScale, MemoryMatchCard::kRestScale});
        auto* card = go->AddComponent<MemoryMatchCard>();
        card->_memoryMatchController = level;
        card->cardBack = backSprite;
        // The plate lies just behind the picture with order 0 against 1, the same values
        // SetOrder(0) would give.
        card->facePlate = AddSprite(Make("Plate", go->transform(), {0, 0, 0.01f}), plateSprite, 0);
        card->_spriteRenderer = AddSprite(go, backSprite, 1);
        // The size is in the card's own units, so at rest it covers 3.2 * 0.7 = 2.24. With columns
        // 2.9 and rows 2.75 apart, neighbours do not overlap.
        go->AddComponent<BoxCollider2D>()->set_size({kCard, kCard});
        level->cardObjects.push_back(card);
        level->cardObjectsPos.push_back(go);
    }
    GameObject* first = Make("FirstMatched", root->transform(), {-1.2f, 7.6f, 0});
    GameObject* second = Make("SecondMatched", root->transform(), {1.2f, 7.6f, 0});
    // Matched cards shrink to this scale. It outlasts the flight, while the position is overridden
    // by the later move in ToMatchedPlace.
    for (GameObject* g : {first, second}) g->transform()->set_localScale({0.3f, 0.3f, 0.3f});
    level->firstCardMatchecPos = first;
    level->secondCardMatchedPos = second;
    // With no level given, the hint canvas is made but not stored in a CanvasOverlay.
    MakeOverlay(nullptr, root, "Remember them, then find the pairs", -720);
    return root;
}

}  // namespace

MG_STARTUP void RegisterMemoryPairs(Registry& r) {
    r.Add("gameLevels/MemoryMatchController", BuildMemoryPairs);
}

}  // namespace levels
