// Template "Level8Controller": a claw machine with its glass case, the claw on a rail, a chute on the left, a toy
// on the floor (one per "ToyIndex"), and the lever and button on the panel below.
#include <string>

#include "levels/level8/level8.h"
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

// Builds the claw machine as one object tree under a root and wires its scripts together. The
// cabinet, claw, toys, drop zone and panel controls are made in that order, and the controller and
// button scripts are handed the parts as they appear. The sprite renderers gather in one list
// along the way, which goes to the button script near the end. The floor height feeds the chute,
// the toys and the claw's lowest point, so changing it moves these together.
constexpr float kFloorTop = -4.0f, kRailY = 7.0f;
// The chute lies left of the floor, under the claw's leftmost reach.
constexpr float kChuteLeft = -3.7f, kChuteRight = -1.1f;

struct Toy {
    const char* name;
    const char* emoji;
    float x;
};
constexpr Toy kToys[] = {{"Teddy", "🧸", 1.6f}, {"Panda", "🐼", 0.6f}, {"Duck", "🦆", 2.1f}, {"Octopus", "🐙", 1.1f}};

// Draws without adding a collider, unlike MakeSolidBox, so nothing in the case can bump into a
// panel.
SpriteRenderer* Panel(const std::string& name, Transform* parent, Vector3 pos, Vector2 size, unsigned colour, int order) {
    return AddSprite(Make(name, parent, pos), Sprites::Make({.shape = SpriteShape::RoundedRect, .color = Color::Hex(colour),
                                                              .size = size, .radius = 0.08f}),
                     order);
}

GameObject* BuildLevel8(Transform* parent) {
    GameObject* root = GameObject::Create("Level8", parent);
    root->AddComponent<Level8Manager>();
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();
    std::vector<Ref<SpriteRenderer>> grey;

    // The cabinet, its glass case and the panel.
    grey.push_back(Panel("Cabinet", rt, {0, -1.5f, 1.0f}, {12.6f, 21.0f}, 0xE91E63, 0));
    grey.push_back(Panel("Glass", rt, {0, 0.5f, 0.9f}, {11.2f, 16.2f}, 0xE3F2FD, 1));
    grey.push_back(Panel("ControlPanel", rt, {0, -9.6f, 0.9f}, {11.2f, 4.2f}, 0xAD1457, 1));
    // The floor runs from the chute's right edge to the glass's right edge at 5.6: centre (-1.1 +
    // 5.6) / 2 = 2.25, width 6.7. The centre sits half the 0.4 thickness lower, which puts the top
    // face exactly at kFloorTop.
    grey.push_back(MakeSolidBox("Floor", rt, {(kChuteRight + 5.6f) / 2, kFloorTop - 0.2f, 0.5f},
                                {5.6f - kChuteRight, 0.4f}, 0xF8BBD0, 2));
    // The lip reaches from -4.4 to -2.8, so it stands 1.2 above the floor as a barrier between the
    // toys and the chute.
    grey.push_back(MakeSolidBox("ChuteLip", rt, {kChuteRight + 0.15f, kFloorTop + 0.4f, 0.5f}, {0.3f, 1.6f}, 0xC2185B, 3));
    grey.push_back(MakeSolidBox("ChuteWall", rt, {kChuteLeft - 0.15f, kFloorTop - 1.5f, 0.5f}, {0.3f, 3.4f}, 0xC2185B, 3));
    // Its top face is at -4 - 3.4 + 0.2 = -7.2, the same height as the lower edge of the drop zone
    // below.
    grey.push_back(MakeSolidBox("ChuteBottom", rt, {(kChuteLeft + kChuteRight) / 2, kFloorTop - 3.4f, 0.5f},
                                {kChuteRight - kChuteLeft, 0.4f}, 0xC2185B, 3));
    grey.push_back(AddSprite(Make("ChuteLabel", rt, {(kChuteLeft + kChuteRight) / 2, kFloorTop - 1.2f, 0.4f}),
                             Sprites::Emoji("⬇️", 1.2f), 3));
    grey.push_back(MakeSolidBox("Rail", rt, {0, kRailY + 0.5f, 0.5f}, {10.4f, 0.3f}, 0x78909C, 3));

    auto* controller = root->AddComponent<Level8Controller>();
    auto* button = root->AddComponent<Level8Button>();
    // The two scripts point at each other, so both components have to exist before either link is
    // set.
    controller->button = button;
    button->controller = controller;
    // Close to the chute centre's distance from x = 0, which is (3.7 + 1.1) / 2 = 2.4. Moving the
    // chute means adjusting this too.
    controller->clawRange = 2.35f;
    controller->clawSpeed = 2;
    controller->isUpdating = true;
    button->clawMoveSpeed = 3;
    button->GrayColor = Color(0.5f, 0.5f, 0.5f, 1);

    // The claw: the mover rides the rail; the claw goes down inside it to the toys' height.
    GameObject* mover = Make("ClawMover", rt, {0, kRailY, 0});
    controller->clawMover = mover->transform();
    button->upPoint = Make("UpPoint", mover->transform(), {0, 0.3f, 0})->transform();
    GameObject* claw = Make("Claw", mover->transform(), {0, -0.8f, 0});
    controller->claw = claw->transform();
    grey.push_back(AddSprite(Make("Head", claw->transform(), {0, 0, -0.1f}),
                             Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x546E7A), {1.2f, 0.6f}), 7));
    for (int side : {-1, 1}) {
        // The tilt is 12 degrees on the left and -12 on the right, which turns the lower ends of
        // the fingers towards each other.
        GameObject* finger = Make(side < 0 ? "LeftFinger" : "RightFinger", claw->transform(), {side * 0.55f, -0.7f, -0.1f});
        finger->transform()->set_localEulerAngles({0, 0, side * -12.f});
        grey.push_back(AddSprite(finger, Sprites::Shape(SpriteShape::Capsule, Color::Hex(0x37474F), {0.22f, 1.1f}), 7));
    }
    // The grip point hangs 1.0 below the claw's origin, and the down point's height adds that 1.0
    // back. In numbers: local y -4 + 0.8 + 1.0 - 7 = -9.2 is -2.2 in the root's space, so the grip
    // lands at -3.2, the centre of a toy.
    button->clawPoint = Make("ClawPoint", claw->transform(), {0, -1.0f, 0})->transform();
    // Lowest: the grip point at the middle of a toy on the floor.
    button->downPoint = Make("DownPoint", mover->transform(), {0, kFloorTop + 0.8f + 1.0f - kRailY, 0})->transform();
    auto* cable = Make("Cable", rt, {})->AddComponent<LineRenderer>();
    cable->startWidth = cable->endWidth = 0.08f;
    cable->set_startColor(Color::Hex(0x455A64));
    cable->set_endColor(Color::Hex(0x455A64));
    cable->sortingOrder = 6;
    // The cable starts hidden and has no end points yet; the button script holds the renderer.
    cable->set_enabled(false);
    button->lineRenderer = cable;

    // The toys: kinematic until the claw lets go.
    for (const Toy& t : kToys) {
        // The centre is 0.8 above the floor and the collider's radius 0.7, so a resting toy starts
        // 0.1 clear of the floor instead of touching it.
        GameObject* toy = Make(t.name, rt, {t.x, kFloorTop + 0.8f, 0});
        grey.push_back(AddSprite(toy, Sprites::Emoji(t.emoji, 1.6f), 6));
        toy->AddComponent<CircleCollider2D>()->set_radius(0.7f);
        toy->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
        toy->AddComponent<Level8Panda>();
        // Toys stand as little as 0.5 apart while their colliders are 1.4 across, so showing
        // neighbours together would overlap them. They all start inactive.
        toy->SetActive(false);
        button->_toys.push_back(toy);
    }
    // Taken from the list after the loop, giving 4 here, so a row added to kToys raises the stage
    // count by itself.
    controller->stageCount = (int)button->_toys.size();

    GameObject* zone = Make("DropZone", rt, {(kChuteLeft + kChuteRight) / 2, kFloorTop - 2.6f, 0});
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    // The zone is 0.2 narrower than the chute, leaving 0.1 on either side, and fills y -7.2 to
    // -6.0. As a trigger it detects a toy without holding it up.
    zoneBox->set_size({kChuteRight - kChuteLeft - 0.2f, 1.2f});
    zoneBox->set_isTrigger(true);
    auto* judge = zone->AddComponent<Level8Trigger>();
    judge->controller = controller;
    judge->button = button;

    // The lever: a knob on a stick that slides half a unit either way.
    GameObject* leverBase = Make("LeverBase", rt, {-3.2f, -10.2f, 0.3f});
    grey.push_back(AddSprite(leverBase, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x263238), {2.4f, 0.5f}), 4));
    GameObject* knob = Make("Lever", rt, {-3.2f, -9.0f, 0});
    grey.push_back(AddSprite(knob, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFFEB3B), {1.4f, 1.4f}), 6));
    grey.push_back(AddSprite(Make("Stick", knob->transform(), {0, -0.7f, 0.1f}),
                             Sprites::Shape(SpriteShape::Rect, Color::Hex(0x90A4AE), {0.25f, 1.0f}), 5));
    auto* knobCol = knob->AddComponent<CircleCollider2D>();
    knobCol->set_radius(0.8f);
    knobCol->set_isTrigger(true);
    controller->lever = knobCol;

    GameObject* btn = Make("Button", rt, {3.2f, -9.6f, 0});
    auto* btnCol = btn->AddComponent<CircleCollider2D>();
    btnCol->set_radius(1.0f);
    btnCol->set_isTrigger(true);
    button->button = btnCol;
    GameObject* up = Make("UpSprite", btn->transform(), {0, 0.1f, 0});
    grey.push_back(AddSprite(up, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xF44336), {1.8f, 1.8f}), 6));
    GameObject* down = Make("DownSprite", btn->transform(), {0, -0.05f, 0});
    grey.push_back(AddSprite(down, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xB71C1C), {1.7f, 1.6f}), 6));
    // Both looks of the button exist from the start, and the pressed one waits inactive. It is in
    // the grey list like the raised one.
    down->SetActive(false);
    button->upSprite = up;
    button->downSprite = down;
    // Must stay after the last push_back, or sprites added later would be missing from the list.
    button->SpritesToChangeColor = grey;

    controller->source1 = root->AddComponent<AudioSource>();
    controller->source2 = root->AddComponent<AudioSource>();
    controller->move = AudioClips::Get("loop_bass");
    controller->tapButton = AudioClips::Get("click");
    controller->dropToy = AudioClips::Get("whoosh");
    controller->holdToy = AudioClips::Get("pop_high");
    controller->stickMove = AudioClips::Get("tick");
    controller->start = AudioClips::Get("coin");

    MakeOverlay(controller, root, "Grab the toy and drop it down the chute", 700);
    return root;
}

}  // namespace

// The template is found by this key, which differs from the root object's name "Level8".
MG_STARTUP void RegisterLevel8(Registry& r) { r.Add("gameLevels/Level8Controller", BuildLevel8); }

}  // namespace levels
