// Template "Level47": a reference balloon on top, a row of three balloons sliding in, an arrow sliding below.
#include <string>

#include "levels/level47/level47.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the objects of Level 47 and wires them into its fields. The row and the arrow are handed
// over as templates, since the level makes a new one of each after every right hit that does not
// end it. The places, the card, the count, the sound and the pop effects are built once and
// reused. What is drawn here is only a start: the row's own Start picks the pictures, and
// OnLevelStart writes the count.
const unsigned kBalloonColours[] = {0xE53935, 0x1E88E5, 0x43A047, 0xFDD835, 0x8E24AA};

std::vector<SpritePtr> BalloonPictures() {
    std::vector<SpritePtr> v;
    for (unsigned c : kBalloonColours) v.push_back(Sprites::Shape(SpriteShape::Circle, Color::Hex(c), {1.4f, 1.7f}));
    return v;
}

GameObject* BuildRow(Transform* parent) {
    GameObject* row = GameObject::Create("BallonRow", parent);
    auto* group = row->AddComponent<BallonGroup>();
    group->ballon_sp = BalloonPictures();
    for (int i = 0; i < 3; ++i) {
        // The three stand at x = -2.6, 0 and 2.6.
        GameObject* b = Make("Ballon" + std::to_string(i), row->transform(), {-2.6f + 2.6f * i, 0, 0});
        // The arrow's trigger ignores anything without this tag.
        b->set_tag("P_1");
        auto* ballon = b->AddComponent<Ballon>();
        // A first picture only; SpawnBallon() replaces it when the row starts.
        ballon->sp = AddSprite(b, group->ballon_sp[0], 4);
        auto* cc = b->AddComponent<CircleCollider2D>();
        cc->set_radius(0.75f);
        cc->set_isTrigger(true);
        ballon->circleCollider = cc;
        AddSprite(Make("String", b->transform(), {0, -1.5f, 0.1f}),
                  Sprites::Shape(SpriteShape::Rect, Color::Hex(0x9E9E9E), {0.05f, 1.3f}), 3);
        group->_ballon.push_back(ballon);
    }
    return row;
}

// The origin lies in the middle of the shaft and up is the direction of flight, since Update()
// moves the arrow along transform()->up().
GameObject* BuildArrow(Transform* parent) {
    GameObject* a = GameObject::Create("Arrow", parent);
    a->AddComponent<ArrowLevel47>();
    AddSprite(Make("Shaft", a->transform(), {0, 0, 0}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x6D4C41), {0.12f, 1.6f}), 6);
    AddSprite(Make("Head", a->transform(), {0, 0.9f, 0}),
              Sprites::Shape(SpriteShape::Triangle, Color::Hex(0x455A64), {0.45f, 0.45f}), 6);
    AddSprite(Make("Feathers", a->transform(), {0, -0.75f, 0}),
              Sprites::Shape(SpriteShape::Diamond, Color::Hex(0xEF5350), {0.4f, 0.5f}), 6);
    auto* box = a->AddComponent<BoxCollider2D>();
    box->set_size({0.3f, 0.5f});
    // The box reaches from 0.6 to 1.1 above the origin, so the tip hits and the shaft and feathers
    // do not.
    box->set_offset({0, 0.85f});
    box->set_isTrigger(true);
    // The balloons carry no body, so the arrow brings the one for the pair. It is kinematic
    // because the script moves it through its transform.
    a->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    return a;
}

GameObject* BuildLevel47(Transform* parent) {
    GameObject* root = GameObject::Create("Level47", parent);
    Transform* rt = root->transform();
    auto* level = root->AddComponent<Level47>();
    level->ballon_group = Template{"BallonRow", BuildRow};
    level->Arrow = Template{"Arrow", BuildArrow};
    // At x = 9 the nearest balloon is centred at 9 - 2.6 = 6.4 with its edge at 5.7, so the row
    // waits well to the side; EndPos mirrors this on the left.
    level->start_pos = Make("StartPos", rt, {9, 1.2f, 0})->transform();
    level->mid_pos = Make("MidPos", rt, {0, 1.2f, 0})->transform();
    level->end_pos = Make("EndPos", rt, {-9, 1.2f, 0})->transform();
    level->mid_arrow = Make("MidArrow", rt, {0, -5, 0})->transform();
    // The sweep from -3 to 3 passes under the outer balloons at -2.6 and 2.6. Moving the balloons
    // further out means widening it too.
    level->min_arrow = Make("MinArrow", rt, {-3, -5, 0})->transform();
    level->max_arrow = Make("MaxArrow", rt, {3, -5, 0})->transform();
    // The same spot as MinArrow, where the sweep begins at distance 0, so the arrow does not jump
    // on its first frame.
    level->arrow_end_pos = Make("ArrowEndPos", rt, {-3, -5, 0})->transform();

    // The picture to hit, on a card above the rows.
    GameObject* card = Make("RefCard", rt, {0, 4.4f, 0.2f});
    AddSprite(card, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xFFFFFF), {2.4f, 2.4f}), 1);
    level->ref_img = AddSprite(Make("RefImg", card->transform(), {0, 0, -0.1f}), BalloonPictures()[0], 2);
    // Left empty, as OnLevelStart fills it with "0/5".
    auto* tm = MakeLabel("Count", rt, {3.0f, 4.4f, 0}, "", 60, Color::Hex(0x37474F), 3, 0.12f);
    level->ballon_count_txt = tm;

    // Pop effects: a burst that grows, then hides itself.
    for (int i = 0; i < 3; ++i) {
        GameObject* fx = Make("Pop" + std::to_string(i), rt, {0, 0, -0.2f});
        AddSprite(fx, Sprites::Shape(SpriteShape::Star, Color::Hex(0xFFF176), {1.6f, 1.6f}), 8);
        fx->AddComponent<Level47Pop>();
        // Hidden from the start, because GetTheFx() takes a hidden effect as a free one.
        fx->SetActive(false);
        level->BallonParticle.push_back(fx);
    }
    level->BallonSound = root->AddComponent<AudioSource>();
    level->BallonSound->set_clip(AudioClips::Get("pop"));

    MakeOverlay(level, root, "Tap to shoot the pictured balloon", -300);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel47(Registry& r) { r.Add("gameLevels/Level47", BuildLevel47); }

}  // namespace levels
