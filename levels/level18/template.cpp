// Template "Level18Manager": an order card of four cones at the top, four empty cones, four fruit flavours below.
#include "levels/level18/level18.h"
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

// Builds the level from two small tables, one for the flavours and one for what each cone wants. A
// flavour's position in its table is its number everywhere: as the sprite index, as the button's
// index and as a cone's target. While building, the code sorts renderers into two lists on the
// manager: those that turn grey at a loss and those of the order card that fade away. A renderer
// left out of both keeps its look to the end.
struct Flavour {
    const char* fruit;
    uint32_t colour;
};
const Flavour kFlavours[4] = {{"🍓", 0xF48FB1}, {"🍌", 0xFFE082}, {"🫐", 0x7986CB}, {"🥝", 0xAED581}};
// Each flavour is wanted once. Cone 0 wants entry 2, the blueberry.
const int kTargets[4] = {2, 0, 3, 1};  // the flavour each cone wants, left to right

SpritePtr Cone(float w, float h) {
    // Turned by 180 degrees so that the triangle stands on its tip.
    SpriteDef d{.name = "level18_cone", .shape = SpriteShape::Triangle, .color = Color::Hex(0xD7A86E),
                .size = {w, h}, .angle = 180};
    return Sprites::Make(d);
}
SpritePtr Scoop(Color c, float size) { return Sprites::Shape(SpriteShape::Circle, c, {size, size}); }

// A cone with a scoop on top; returns the scoop's renderer.
SpriteRenderer* MakeCone(GameObject* go, float scale, SpritePtr scoop, Level18Manager* level) {
    Transform* t = go->transform();
    SpriteRenderer* cone = AddSprite(Make("Cone", t, {0, -0.55f * scale, 0}), Cone(1.5f * scale, 2.4f * scale), 1);
    SpriteRenderer* top = AddSprite(Make("Scoop", t, {0, 0.55f * scale, -0.01f}), std::move(scoop), 2);
    // Only the cone is listed here; the caller adds the returned scoop once it has stored it.
    level->SpritesToChangeColor.push_back(cone);
    return top;
}

GameObject* BuildLevel18(Transform* parent) {
    GameObject* root = GameObject::Create("Level18Manager", parent);
    auto* level = root->AddComponent<Level18Manager>();
    root->AddComponent<FailTimer>()->timerEnd = 30;
    level->GrayColor = Color(0.55f, 0.55f, 0.55f, 1);
    auto* src = root->AddComponent<AudioSource>();
    level->source = src;
    level->pick = AudioClips::Get("tap");
    level->apply = AudioClips::Get("pop_high");
    // Pushed in table order, since cones look their topping up by flavour number.
    for (const Flavour& f : kFlavours) level->iceSprites.push_back(Scoop(Color::Hex(f.colour), 1.55f));
    Transform* rt = root->transform();

    // The order card: what each cone wants, shown until the second cone is filled.
    SpriteDef card{.name = "level18_card", .shape = SpriteShape::RoundedRect, .color = Color::Hex(0xFFF8E1),
                   .size = {10.2f, 4.4f}, .radius = 0.12f};
    GameObject* order = Make("Order", rt, {0, 5.6f, 0.5f});
    // The card's nine renderers, this one plus a cone and a scoop for each of four, go only into
    // the fading list, so a loss doesn't grey them.
    level->target_rend.push_back(AddSprite(order, Sprites::Make(card), -1));
    for (int i = 0; i < 4; ++i) {
        // Centres at x -3.6, -1.2, 1.2 and 3.6, inside the card's half width of 5.1.
        GameObject* mini = Make("Wanted" + std::to_string(i + 1), order->transform(), {-3.6f + 2.4f * float(i), -0.1f, -0.1f});
        SpriteRenderer* cone = AddSprite(Make("Cone", mini->transform(), {0, -0.45f, 0}), Cone(1.0f, 1.6f), 1);
        // Two lookups: for i = 0 the target is 2, and entry 2 gives 0x7986CB.
        SpriteRenderer* top = AddSprite(Make("Scoop", mini->transform(), {0, 0.45f, -0.01f}),
                                        Scoop(Color::Hex(kFlavours[kTargets[i]].colour), 1.05f), 2);
        level->target_rend.push_back(cone);
        level->target_rend.push_back(top);
    }

    // The cones to fill.
    SpritePtr empty = Scoop(Color::Hex(0xFAFAFA), 1.55f);
    for (int i = 0; i < 4; ++i) {
        GameObject* go = Make("Ice" + std::to_string(i + 1), rt, {-3.9f + 2.6f * float(i), 0.2f, 0});
        auto* ice = go->AddComponent<Level18Ice>();
        ice->manager = level;
        // The same table coloured the card above, so the card and the judgement can't disagree.
        ice->targetIndex = kTargets[i];
        ice->iceCream = MakeCone(go, 1, empty, level);
        level->SpritesToChangeColor.push_back(ice->iceCream);
        // Cones stand 2.6 apart and the box is 2.2 wide, which leaves 0.4 between neighbours, so a
        // tap hits one cone at most.
        go->AddComponent<BoxCollider2D>()->set_size({2.2f, 3.6f});
        level->ices.push_back(ice);
    }

    // The flavours, each a fruit on a round tile, and the ring that marks the chosen one.
    GameObject* mark = Make("Chosen", rt, {-3.9f, -6.2f, 0.3f});
    SpriteDef ring{.name = "level18_ring", .shape = SpriteShape::Ring, .color = Color::Hex(0xFF7043),
                   .size = {2.45f, 2.45f}, .thickness = 0.08f};
    // Drawn behind the tiles, and at 2.45 against their 2.1 it shows as a rim.
    AddSprite(mark, Sprites::Make(ring), 0);
    // The mark starts at x -3.9, under flavour 0, which matches the manager's initial choice.
    level->selectionMark = mark->transform();
    for (int i = 0; i < 4; ++i) {
        GameObject* go = Make("Flavour" + std::to_string(i + 1), rt, {-3.9f + 2.6f * float(i), -6.2f, 0});
        SpriteRenderer* tile = AddSprite(go, Scoop(Color::Hex(kFlavours[i].colour), 2.1f), 1);
        AddSprite(Make("Fruit", go->transform(), {0, 0, -0.01f}), Sprites::Emoji(kFlavours[i].fruit, 1.3f), 2);
        // The tile turns grey at a loss, while the fruit on it isn't listed and keeps its colours.
        level->SpritesToChangeColor.push_back(tile);
        // Half the tile's 2.1, so the whole disc takes the tap and nothing outside it does.
        go->AddComponent<CircleCollider2D>()->set_radius(1.05f);
        auto* f = go->AddComponent<Level18Fruit>();
        f->manager = level;
        f->index = i;
    }
    MakeOverlay(nullptr, root, "Remember the order, then fill the cones", -260);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel18(Registry& r) { r.Add("gameLevels/Level18Manager", BuildLevel18); }

}  // namespace levels
