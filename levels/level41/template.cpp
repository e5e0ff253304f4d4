// Template "Level41": a juicer with its window of juice, a jug under its spout, the recipe card and three fruits.
#include "levels/level41/level41.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the level's objects under one root and hands the juicer references to the parts it
// drives. The root carries the countdown, the Level41Juicer component and the machine's trigger,
// so the juicer has to exist before MakeMachine and MakeJug fill in its fields. kFruits supplies
// each fruit's look, table place and recipe index, and that index picks its slot in fruitsInOrder.
// RegisterLevel41 only stores the builder under the level's key; the objects appear when it is
// called.
constexpr float kFruitRow = -5.6f;
constexpr float kJugY = -2.5f;

struct FruitLook {
    const char* name;
    const char* emoji;
    uint32_t juice;
    int index;  // place in the recipe
    float x;    // place on the table
};
// Listed by place on the table from left to right, not by recipe: the indices make the order
// Orange 0, Strawberry 1, Kiwi 2.
const FruitLook kFruits[3] = {{"Strawberry", "🍓", 0xE53935, 1, -3.2f},
                              {"Kiwi", "🥝", 0x8BC34A, 2, 0},
                              {"Orange", "🍊", 0xFFA000, 0, 3.2f}};

// The dynamic body makes the drop fall, and the trigger collider lets it overlap the jug's mouth
// without being knocked aside.
GameObject* BuildDrop(Transform* parent) {
    GameObject* go = Make("JuiceDrop", parent, {});
    AddSprite(go, Sprites::Shape(SpriteShape::Circle, Color::white(), {0.3f, 0.3f}), 5);
    auto* body = go->AddComponent<Rigidbody2D>();
    body->set_bodyType(RigidbodyType2D::Dynamic);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->set_radius(0.15f);
    c->set_isTrigger(true);
    return go;
}

void MakeRecipe(Transform* rt) {
    // Its bottom edge stays clear of the juicer's hopper below it.
    GameObject* card = Make("Recipe", rt, {0, 6.65f, 0.2f});
    // The card's bottom edge is at 6.65 - 0.85 = 5.8 and the hopper's top at 5.2 + 0.4 = 5.6. The
    // level's test wants a gap above 0.1, so moving or enlarging either one has to keep it.
    AddSprite(card, Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {8.4f, 1.7f}), 1);
    // Nothing links this list to kFruits, so a change of recipe must be made in both: position 0
    // here is the fruit with index 0.
    const char* order[3] = {"🍊", "🍓", "🥝"};
    for (int i = 0; i < 3; ++i) {
        float x = -2.6f + 2.6f * i;
        MakeLabel("Number", card->transform(), {x - 0.75f, 0, -0.01f}, std::to_string(i + 1), 80,
                  Color::Hex(0x6D4C41));
        AddSprite(Make("Step", card->transform(), {x + 0.35f, 0, -0.01f}), Sprites::Emoji(order[i], 1.3f), 3);
    }
}

GameObject* MakeJug(Transform* rt, Level41Juicer* juicer) {
    GameObject* jug = Make("Jug", rt, {0, kJugY, 0.1f});
    Transform* jt = jug->transform();
    auto* mask = Make("JugInside", jt, {0, 0, 0})->AddComponent<SpriteMask>();
    mask->sprite = Sprites::Shape(SpriteShape::Rect, Color::white(), {2.7f, 2.9f});
    // The juice starts below the jug's floor and rises a third of the jug for each fruit.
    GameObject* liquid = Make("LiquidInJug", jt, {0, -2.95f, 0});
    auto* lr = AddSprite(liquid, Sprites::Shape(SpriteShape::Rect, Color::Hex(0xFB8C00), {2.7f, 2.9f}), 3);
    lr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    juicer->LiquidInJug = liquid;
    // Liquid and mask are both 2.9 high, so the liquid's top is its y + 1.45. It starts at -1.5,
    // just under the mask's floor at -1.45, then reaches -0.5, 0.5 and 1.5, the last just past the
    // mask's top at 1.45.
    juicer->LiquidPositions = {-1.95f, -0.95f, 0.05f};
    AddSprite(Make("Glass", jt, {0, 0, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color(0.7f, 0.9f, 1, 0.35f), {3.0f, 3.2f}), 4);
    AddSprite(Make("Handle", jt, {1.75f, 0.2f, 0.01f}),
              Sprites::Shape(SpriteShape::Ring, Color(0.7f, 0.9f, 1, 0.8f), {1.2f, 1.8f}), 2);
    auto* j = jug->AddComponent<Level41Jug>();
    j->MeshMaterial = liquid;
    auto* mouth = jug->AddComponent<BoxCollider2D>();
    mouth->set_size({2.6f, 0.6f});
    mouth->set_offset({0, 1.0f});
    mouth->set_isTrigger(true);
    return jug;
}

void MakeMachine(Transform* rt, Level41Juicer* juicer) {
    AddSprite(Make("Body", rt, {0, 2.7f, 0.2f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xECEFF1), {4.2f, 4.6f}), 1);
    AddSprite(Make("Hopper", rt, {0, 5.2f, 0.15f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x78909C), {3.4f, 0.8f}), 2);
    AddSprite(Make("Window", rt, {0, 2.9f, 0.15f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x455A64), {3.0f, 2.0f}), 2);
    AddSprite(Make("Spout", rt, {0, 0.2f, 0.15f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x90A4AE), {0.6f, 0.8f}), 2);
    // The juice in the window takes each fruit's colour through its material.
    GameObject* juice = Make("MachineJuice", rt, {0, 2.9f, 0.1f});
    juice->AddComponent<MeshFilter>()->set_mesh(Mesh::Quad({2.7f, 1.7f}));
    auto* mr = juice->AddComponent<MeshRenderer>();
    mr->set_material(Material::Create("Unlit/Color"));
    mr->material()->SetColor("_Color", Color::Hex(0xCFD8DC));
    mr->sortingOrder = 3;
    juicer->mesh = mr;
    juicer->fruitPoint = Make("FruitPoint", rt, {0, 5.2f, 0})->transform();
    juicer->juicePoint = Make("JuicePoint", rt, {0, -0.3f, 0})->transform();
    // Any fruit dragged onto the machine goes in.
    auto* mouth = rt->gameObject()->AddComponent<BoxCollider2D>();
    // Covers y 0.3 to 5.7, which takes in body and hopper but stays above the drops' start at
    // -0.3, so they don't enter it. The collider sits on the root because the juicer component
    // there handles the trigger.
    mouth->set_size({4.2f, 5.4f});
    mouth->set_offset({0, 3.0f});
    mouth->set_isTrigger(true);
}

GameObject* BuildLevel41(Transform* parent) {
    GameObject* root = GameObject::Create("Level41", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* juicer = root->AddComponent<Level41Juicer>();
    Transform* rt = root->transform();

    MakeRecipe(rt);
    MakeMachine(rt, juicer);
    MakeJug(rt, juicer);
    juicer->juicePart = Template{"JuiceDrop", BuildDrop};

    AddSprite(Make("Table", rt, {0, kFruitRow - 0.3f, 0.3f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xD7CCC8), {10.2f, 2.4f}), 0);
    // Sized first because the slots are filled out of order: Strawberry comes first and goes to
    // slot 1. The indices must be 0 to 2 without repeats, or a slot stays empty.
    juicer->fruitsInOrder.resize(3);
    for (const FruitLook& f : kFruits) {
        GameObject* go = Make(f.name, rt, {f.x, kFruitRow, 0});
        AddSprite(go, Sprites::Emoji(f.emoji, 1.6f), 6);
        go->AddComponent<CircleCollider2D>()->set_radius(0.8f);
        auto* fruit = go->AddComponent<Level41Fruit>();
        fruit->color = Color::Hex(f.juice);
        fruit->index = f.index;
        fruit->_juicer = juicer;
        juicer->fruitsInOrder[(size_t)f.index] = fruit;
    }

    // The first visit's hint: a finger lifting the recipe's first fruit towards the machine.
    GameObject* hint = Make("Tutorial", rt, {3.2f, kFruitRow - 0.6f, -0.5f});
    GameObject* finger = Make("Finger", hint->transform(), {0.3f, 0, 0});
    AddSprite(finger, Sprites::Emoji("👆", 1.4f), 10);
    DOLocalMoveY(finger->transform(), 1.2f, 0.6f).SetLoops(-1, LoopType::Yoyo);
    // Hidden by default, so only a first visit has to switch it on.
    hint->SetActive(false);
    juicer->tutorial = hint;

    // Each sound gets its own source, so the machine can keep sounding while juice splashes.
    auto sound = [&](const std::string& name) {
        auto* s = Make(name, rt, {})->AddComponent<AudioSource>();
        return s;
    };
    juicer->source1 = sound("MachineSound");
    juicer->source2 = sound("JuiceSound");
    juicer->machine = AudioClips::Get("loop_bass");
    juicer->fruitAdded = AudioClips::Get("pop");
    juicer->pourJuice = AudioClips::Get("splash");
    MakeOverlay(juicer, root, "Juice the fruits in order", -770);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel41(Registry& r) { r.Add("gameLevels/Level41Juicer", BuildLevel41); }

}  // namespace levels
