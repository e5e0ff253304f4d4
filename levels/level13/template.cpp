// Template "Level13Boat": a river between two banks, three animals on the near bank and a canoe to ferry them across
// in the order the sign asks for.
#include "levels/level13/level13.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "shell/fail_timer.h"
#include "shell/ui_kit.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the river scene in code and wires it to Level13Boat. Three bands make the ground, then
// come the boat with its seat and sounds, a row of shared slots for each stop, the animals with
// points of their own, and last the sign. The shared slots and the animals' points start at the
// same coordinates but are separate transforms, so moving one leaves the other in place. The
// builder is registered under a path and runs when that template is asked for.
struct Animal {
    const char *emoji, *task;
};
const Animal kAnimals[3] = {{"🐶", "Take the puppy across"}, {"🐱", "Take the kitten across"},
                            {"🐰", "Take the bunny across"}};
constexpr float kNearY = -4.8f, kPickY = -1.7f, kDropY = 3.2f, kFarY = 5.7f;
// Slots 0, 1 and 2 come out at -3.3, 0 and 3.3, centred on the river.
float SlotX(int i) { return -3.3f + 3.3f * float(i); }

void Band(Transform* root, const char* name, float y, float h, uint32_t rgb) {
    SpriteDef d{.name = name, .shape = SpriteShape::Rect, .color = Color::Hex(rgb), .size = {11.6f, h}};
    AddSprite(Make(name, root, {0, y, 2}), Sprites::Make(d), -10);
}

GameObject* BuildLevel13(Transform* parent) {
    GameObject* root = GameObject::Create("Level13Boat", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();
    // The three bands must meet without a gap: 7.25 less half of 5.5 is 4.5, the river's top, and
    // -6.25 plus half of 7.5 is -2.5, its bottom.
    Band(rt, "FarBank", 7.25f, 5.5f, 0x9CCC65);
    Band(rt, "River", 1.0f, 7.0f, 0x4FC3F7);
    Band(rt, "NearBank", -6.25f, 7.5f, 0xAED581);

    GameObject* boatGo = Make("Boat", rt, {0, 0.8f, 0});
    AddSprite(boatGo, Sprites::Emoji("🛶", 2.6f), 2);
    boatGo->AddComponent<BoxCollider2D>()->set_size({2.8f, 1.8f});
    auto* boat = boatGo->AddComponent<Level13Boat>();
    boat->source1 = boatGo->AddComponent<AudioSource>();
    boat->source2 = boatGo->AddComponent<AudioSource>();
    boat->boatMove = AudioClips::Get("loop_bass");
    boat->tap = AudioClips::Get("tap");
    boat->drop = AudioClips::Get("splash");
    // A child of the boat, so it travels along; all three animals share it as their boatPoint.
    Transform* seat = Make("Seat", boatGo->transform(), {0, 0.55f, -0.1f})->transform();

    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        boat->items_transform.push_back(Make("NearSlot" + n, rt, {SlotX(i), kNearY, 0})->transform());
        boat->itemsFinal_transform.push_back(Make("FarSlot" + n, rt, {SlotX(i), kFarY, 0})->transform());
        // Despite its name this list holds the stops off the near bank, at kPickY, not places on
        // the far side.
        boat->itemsFinal_transformFinal.push_back(Make("PickSlot" + n, rt, {SlotX(i), kPickY, 0})->transform());
    }
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        GameObject* go = Make("Animal" + n, rt, {SlotX(i), kNearY, -0.2f});
        AddSprite(go, Sprites::Emoji(kAnimals[i].emoji, 1.6f), 3);
        go->AddComponent<BoxCollider2D>()->set_size({1.6f, 1.6f});
        auto* item = go->AddComponent<Level13Item>();
        item->boatPoint = seat;
        item->otherPoint = Make("Landing" + n, rt, {SlotX(i), kFarY, 0})->transform();
        item->target = Make("PickUp" + n, rt, {SlotX(i), kPickY, 0})->transform();
        item->boatPlacement = Make("DropOff" + n, rt, {SlotX(i), kDropY, 0})->transform();
        // The braces fill the members by position, so their order must match the struct. The inner
        // pair lists the near stop before the far one.
        boat->items_group.push_back({item, kAnimals[i].task, item->otherPoint, {item->target, item->boatPlacement}});
    }

    Canvas* canvas = kit::MakeCanvas("Canvas", 1, rt);
    Image* sign = kit::MakeImage("Sign", canvas->transform(), {.pos = {0, 700}, .size = {900, 130}}, "panel",
                                 Color(1, 1, 1, 0.85f));
    sign->set_raycastTarget(false);
    Text* task = kit::MakeText("TargetTxt", sign->transform(), {.size = {880, 120}}, "", 58, Color::Hex(0x33691E));
    task->set_raycastTarget(false);
    boat->canvas = canvas;
    boat->targetTxt = task;
    // The text is a child of the sign, so switching this object off hides both.
    boat->taskSign = sign->gameObject();
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel13(Registry& r) { r.Add("gameLevels/Level13Boat", BuildLevel13); }

}  // namespace levels
