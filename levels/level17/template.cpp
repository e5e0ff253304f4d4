// Template "Level17Basket": an apple tree over a meadow, a basket that slides along the grass.
#include "levels/level17/level17.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the level's object tree and registers the builder under the template's name. The basket
// is the hub: its pile images, apples, label and sounds are all handed to it here, so it has to
// exist before the apples are made and listed. An apple starts as a still body without contact and
// carries its own broken halves, hidden. Sorting orders, not depth alone, decide what covers what:
// trunk 0, leaves 1, ground and count plate 2, label 3, pile 4, basket 5, apples 6.
Level17Apple* MakeApple(Transform* parent, int i, Vector3 at) {
    GameObject* a = Make("Apple" + std::to_string(i), parent, at);
    AddSprite(a, Sprites::Emoji("🍎", 1.0f), 6);
    // Children 0 and 1: the two halves, shown when it breaks on the ground.
    for (int h = 0; h < 2; ++h) {
        GameObject* half = Make(h ? "RightHalf" : "LeftHalf", a->transform(), {h ? 0.28f : -0.28f, -0.15f, 0});
        half->transform()->set_localEulerAngles({0, 0, h ? -25.f : 25.f});
        auto* r = AddSprite(half, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xD32F2F), {0.55f, 0.4f}), 6);
        // Only the renderer is off; the object stays active and keeps its place as child 0 or 1.
        r->set_enabled(false);
    }
    auto* c = a->AddComponent<CircleCollider2D>();
    c->set_radius(0.42f);
    // With no collider a hanging apple can't touch its neighbours or set off a trigger.
    c->set_enabled(false);
    auto* rb = a->AddComponent<Rigidbody2D>();
    // Gravity doesn't move a kinematic body, so the scale below matters only once the body turns
    // dynamic.
    rb->set_bodyType(RigidbodyType2D::Kinematic);
    rb->set_gravityScale(2.5f);
    return a->AddComponent<Level17Apple>();
}

GameObject* BuildLevel17(Transform* parent) {
    GameObject* root = GameObject::Create("Level17", parent);
    Transform* rt = root->transform();

    // The tree, its canopy clear of the top bar; the apples hang in it.
    const Vector3 tree{0, -1.4f, 0};
    AddSprite(Make("Trunk", rt, tree + Vector3{0, 1.8f, 0.6f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x6D4C41), {1.3f, 6.0f}), 0);
    const Vector3 leaves[] = {{0, 6.4f, 0.5f}, {-3.0f, 5.6f, 0.5f}, {3.0f, 5.6f, 0.5f}, {-1.6f, 7.6f, 0.5f},
                              {1.6f, 7.6f, 0.5f}, {0, 4.7f, 0.5f}};
    for (int i = 0; i < 6; ++i)
        AddSprite(Make("Leaves" + std::to_string(i), rt, tree + leaves[i]),
                  Sprites::Shape(SpriteShape::Circle, Color::Hex(i % 2 ? 0x388E3C : 0x43A047), {4.4f, 3.4f}), 1);

    GameObject* ground = Make("Ground", rt, {0, -9.6f, 0.4f});
    AddSprite(ground, Sprites::Shape(SpriteShape::Rect, Color::Hex(0x7CB342), {11.5f, 1.4f}), 2);
    auto* gb = ground->AddComponent<BoxCollider2D>();
    // Wider than the 11.5 of visible grass: it reaches x -8 to 8, so an apple coming down near the
    // edge still meets it.
    gb->set_size({16, 1.0f});
    // A trigger reports the contact without pushing back.
    gb->set_isTrigger(true);
    ground->AddComponent<Level17Trigger>();

    GameObject* basketObj = Make("Basket", rt, {0, -7.2f, 0});
    auto* basket = basketObj->AddComponent<Level17Basket>();
    basket->timer = 1.1f;
    basket->xRange = 4.4f;
    // The caught apples pile up in the basket, drawn behind its front.
    for (int i = 0; i < 10; ++i) {
        // Two rows of five. Image 7 has column 2 and row 1: x = -0.75 + 0.76 = 0.01, y = 0.35 +
        // 0.3 = 0.65. The row needs the whole-number division, done before the cast.
        float x = -0.75f + 0.38f * float(i % 5), y = 0.35f + 0.3f * float(i / 5);
        GameObject* img = Make("InBasket" + std::to_string(i), basketObj->transform(), {x, y, 0.05f});
        AddSprite(img, Sprites::Emoji("🍎", 0.6f), 4);
        img->SetActive(false);
        // The list keeps the order of the pile, bottom row first, left to right.
        basket->appleImgs.push_back(img);
    }
    AddSprite(basketObj, Sprites::Emoji("🧺", 2.2f), 5);
    auto* mouth = basketObj->AddComponent<BoxCollider2D>();
    // Narrower than the 2.2 basket picture. With the offset it spans y -7.15 to -6.65 at the
    // start, so an apple has to come in near the top.
    mouth->set_size({1.7f, 0.5f});
    mouth->set_offset({0, 0.3f});
    mouth->set_isTrigger(true);

    // Offsets from the tree's origin at y -1.4: the first apple hangs at 5.2 - 1.4 = 3.8.
    const Vector3 hang[] = {{-3.6f, 5.2f, 0}, {-2.4f, 6.6f, 0}, {-1.3f, 4.9f, 0}, {-0.5f, 7.4f, 0},
                            {0.6f, 5.8f, 0},  {1.5f, 7.0f, 0},  {2.5f, 5.0f, 0},  {3.5f, 6.1f, 0},
                            {-3.0f, 4.3f, 0}, {3.0f, 4.2f, 0},  {-1.8f, 8.2f, 0}, {1.9f, 8.3f, 0}};
    // Two more than the ten needed, so up to two can be missed.
    for (int i = 0; i < 12; ++i) basket->apples.push_back(MakeApple(rt, i, tree + hang[i]));

    auto* tm = MakeLabel("AppleCount", rt, tree + Vector3{0, 2.4f, 0}, "", 60, Color::Hex(0xFFFFFF), 3, 0.16f);
    basket->appleCount_txt = tm;
    // A dark plate under the white count: it spans the trunk and the pale sky beside it.
    AddSprite(Make("CountPlate", tm->transform(), {0, 0, 0.05f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {3.4f, 1.3f}), 2)
        ->color = Color::Hex(0x4E342E);

    basket->source1 = root->AddComponent<AudioSource>();
    basket->source2 = root->AddComponent<AudioSource>();
    basket->drop = AudioClips::Get("whoosh");
    basket->caught = AudioClips::Get("pop_high");

    MakeOverlay(basket, root, "Slide the basket: catch 10 apples", -420);
    return root;
}

}  // namespace

// Passes the builder itself, not a built level.
MG_STARTUP void RegisterLevel17(Registry& r) { r.Add("gameLevels/Level17Basket", BuildLevel17); }

}  // namespace levels
