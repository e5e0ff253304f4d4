// Template "Level21": a basket with a hole above a sleeping cat, a chute over it and three ball buttons below.
#include <cmath>
#include <string>

#include "levels/level21/level21.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the whole of level 21 in code and registers the builder under "gameLevels/Level21". The
// BallKind constants feed both the ball templates, whose lambdas run when a ball is instantiated,
// and the pictures on the buttons, so a ball and its button share one source. BuildLevel21 adds
// the Level21 component first because the hit zone and the buttons store a pointer to it. Sprites
// and texts are gathered while they are made and handed to the level as its recolouring lists near
// the end.
struct BallKind {
    const char* name;
    const char* emoji;
    float radius, mass, bounce;
};
constexpr BallKind kFootball{"Football", "⚽", 0.55f, 0.8f, 0.5f};
constexpr BallKind kTennis{"Tennisball", nullptr, 0.3f, 0.3f, 0.7f};
constexpr BallKind kBasket{"Baskitball", "🏀", 0.7f, 1.5f, 0.35f};
constexpr float kDropY = 4.0f;
// The planks end at x = ±0.62, a gap of about 1.24. A football (diameter 1.1) and a tennis ball
// (0.6) fit through, a basketball (1.4) does not; changing a radius or kHoleHalf can break that.
constexpr float kBasketHalf = 2.1f, kHoleHalf = 0.62f, kHoleY = -1.8f;

// The tennis emoji shows a racket too: that ball is drawn as a plain yellow-green circle.
SpritePtr BallPicture(const BallKind& k, float size) {
    // Callers pass a size with a 1.08 margin meant for the emoji; dividing it out makes the plain
    // circle as wide as its collider: 2 * 0.3 * 1.08 = 0.648 for the tennis ball, back to 0.6.
    if (!k.emoji) return Sprites::Shape(SpriteShape::Circle, Color::Hex(0xCDDC39), {size / 1.08f, size / 1.08f});
    return Sprites::Emoji(k.emoji, size);
}

Template BallTemplate(const BallKind& k) {
    // The lambda keeps its own copy of the kind, since it runs long after BallTemplate has
    // returned and the reference may be gone.
    return Template{k.name, [k](Transform* parent) {
                        GameObject* b = Make(k.name, parent, {0, kDropY, 0});
                        AddSprite(b, BallPicture(k, 2 * k.radius * 1.08f), 6);
                        auto* c = b->AddComponent<CircleCollider2D>();
                        c->set_radius(k.radius);
                        c->set_sharedMaterial(std::make_shared<PhysicsMaterial2D>(
                            PhysicsMaterial2D{.name = k.name, .friction = 0.4f, .bounciness = k.bounce}));
                        auto* rb = b->AddComponent<Rigidbody2D>();
                        rb->set_mass(k.mass);
                        // Continuous detection sweeps the ball along its path; with discrete steps
                        // a fast ball could skip past the planks, which are only 0.2 thick.
                        rb->set_collisionDetectionMode(CollisionDetectionMode2D::Continuous);
                        b->AddComponent<Level21Balls>();
                        return b;
                    }};
}

GameObject* BuildLevel21(Transform* parent) {
    GameObject* root = GameObject::Create("Level21", parent);
    Transform* rt = root->transform();
    auto* level = root->AddComponent<Level21>();
    level->GrayColor = Color(0.5f, 0.5f, 0.5f, 1);
    level->Football = BallTemplate(kFootball);
    level->Tennisball = BallTemplate(kTennis);
    level->Baskitball = BallTemplate(kBasket);

    // Becomes SpritesToChangeColor at the end. The pictures on the buttons are not added, so the
    // list holds the button discs but not the balls drawn on them.
    std::vector<Ref<SpriteRenderer>> grey;
    grey.push_back(MakeSolidBox("Floor", rt, {0, -7.3f, 0.5f}, {10.8f, 4.6f}, 0xD7CCC8, 0));
    // The basket: two walls and a floor sloping down to a hole in its middle. Only a basketball is too big to
    // drop through; until one sits in the hole, any other ball falls through onto the cat.
    grey.push_back(MakeSolidBox("BasketLeft", rt, {-kBasketHalf - 0.15f, kHoleY + 2.1f, 0.2f}, {0.3f, 4.6f}, 0x8D6E63, 3));
    // Each wall is 0.3 wide and centred 0.15 beyond kBasketHalf, so its inner face lies at x =
    // ±2.1, where the planks end. It reaches from y = -2.0 to 2.6, leaving the top open below the
    // drop height of 4.
    grey.push_back(MakeSolidBox("BasketRight", rt, {kBasketHalf + 0.15f, kHoleY + 2.1f, 0.2f}, {0.3f, 4.6f}, 0x8D6E63, 3));
    for (int side : {-1, 1}) {
        Vector2 inner{side * kHoleHalf, kHoleY}, outer{side * kBasketHalf, kHoleY + 0.5f};
        Vector2 mid = (inner + outer) * 0.5f, d = outer - inner;
        // Lowering the centre by 0.1, half the thickness, puts the plank's upper face roughly on
        // the line from inner to outer.
        auto* plank = MakeSolidBox(side < 0 ? "BasketFloorLeft" : "BasketFloorRight", rt, {mid.x, mid.y - 0.1f, 0.2f},
                            {d.magnitude(), 0.2f}, 0x8D6E63, 3);
        // On the right d is (1.48, 0.5), an angle of about 18.7 degrees. On the left it is (-1.48,
        // 0.5), about 161.3; the added half turn gives 341.3, or -18.7, so both planks fall
        // towards the hole without the left one being upside down.
        plank->transform()->set_localEulerAngles({0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg + (side < 0 ? 180.f : 0.f)});
        grey.push_back(plank);
    }
    // The chute the balls come out of.
    grey.push_back(AddSprite(Make("Chute", rt, {0, kDropY + 1.1f, 0.3f}),
                             Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x78909C), {1.8f, 1.2f}), 2));

    // The cat asleep under the basket: a ball that lands on it wakes it.
    GameObject* zone = Make("HitZone", rt, {0, -4.0f, 0});
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->set_size({3.6f, 1.2f});
    // As a trigger the zone reports a ball without stopping it. The ball goes on to the floor,
    // whose top is at y = -5.0, just below the zone's lower edge at -4.6.
    box->set_isTrigger(true);
    zone->AddComponent<Level21HitCollider>()->level21 = level;
    grey.push_back(AddSprite(Make("Cushion", zone->transform(), {0, -0.45f, 0.1f}),
                             Sprites::Shape(SpriteShape::Capsule, Color::Hex(0xE57373), {3.0f, 0.6f}), 3));
    grey.push_back(AddSprite(Make("Cat", zone->transform(), {0, 0.1f, 0}), Sprites::Emoji("😺", 1.3f), 4));

    // The three buttons, each with its count.
    const BallKind* kinds[] = {&kFootball, &kTennis, &kBasket};
    // Runs parallel to kinds and counts: one index must mean the same ball in all three, or a
    // button would show one ball and stand for another.
    const BallType types[] = {BallType::football, BallType::tennisball, BallType::basketball};
    // Addresses of the level's own fields, so the loop can store each new label straight into the
    // matching one.
    Ref<TextMesh>* counts[] = {&level->footballCountTxt, &level->tenisballCountTxt, &level->baskitballCountTxt};
    for (int i = 0; i < 3; ++i) {
        GameObject* b = Make(std::string(kinds[i]->name) + "Button", rt, {-3.2f + 3.2f * i, -6.8f, 0});
        grey.push_back(AddSprite(b, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFFF8E1), {2.0f, 2.0f}), 5));
        AddSprite(Make("Picture", b->transform(), {0, 0, -0.1f}), BallPicture(*kinds[i], 1.3f), 6);
        // Matches the disc, which is 2.0 across, so the whole visible button takes the tap.
        b->AddComponent<CircleCollider2D>()->set_radius(1.0f);
        auto* click = b->AddComponent<BallClickLevel21>();
        click->level21 = level;
        click->balltype = types[i];
        TextMesh* t =
            MakeLabel("Count", b->transform(), {0.95f, 0.8f, -0.2f}, "3", 60, Color::Hex(0x37474F), 10);
        *counts[i] = t;
        level->TextsToChangeColor.push_back(t);
    }
    TextMesh* cd = MakeLabel("CountDown", rt, {0, 2.0f, 0}, "3", 60, Color::Hex(0xE65100), 10, 0.3f);
    // Hidden at the start, but still listed below so that it changes colour with the button
    // counts.
    cd->set_enabled(false);
    level->countDownTxt = cd;
    level->TextsToChangeColor.push_back(cd);
    level->SpritesToChangeColor = grey;

    level->TapSound = root->AddComponent<AudioSource>();
    level->TapSound->set_clip(AudioClips::Get("pop"));

    MakeOverlay(level, root, "Drop all nine balls without waking the cat", 700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel21(Registry& r) { r.Add("gameLevels/Level21", BuildLevel21); }

}  // namespace levels
