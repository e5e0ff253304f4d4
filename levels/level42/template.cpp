// Template "Level42Cat": a cat on a shelf with its paw ready, a rat running along the floor below.
#include "levels/level42/level42.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/fail_timer.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

GameObject* BuildLevel42(Transform* parent) {
    GameObject* root = GameObject::Create("Level42", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();

    GameObject* floor = Make("Floor", rt, {0, -4.6f, 0.5f});
    auto* floorSprite = AddSprite(floor, Sprites::Shape(SpriteShape::Rect, Color::Hex(0xBCAAA4), {10.8f, 2.0f}), 0);
    GameObject* shelf = Make("Shelf", rt, {0, 2.3f, 0.5f});
    auto* shelfSprite = AddSprite(shelf, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {5.0f, 0.5f}), 0);
    GameObject* hole = Make("MouseHole", rt, {4.6f, -3.2f, 0.45f});
    AddSprite(hole, Sprites::Shape(SpriteShape::Capsule, Color::Hex(0x3E2723), {1.2f, 1.6f}), 1);

    GameObject* catObj = Make("Cat", rt, {0, 3.9f, 0});
    auto* cat = catObj->AddComponent<Level42Cat>();
    cat->GrayColor = Color(0.5f, 0.5f, 0.5f, 1);

    // The paw: the cat's first child, a trigger that strikes down to the floor.
    GameObject* paw = Make("Paw", catObj->transform(), {0, -1.4f, -0.1f});
    auto* pawSprite = AddSprite(paw, Sprites::Emoji("🐾", 1.3f), 8);
    auto* pawBox = paw->AddComponent<BoxCollider2D>();
    pawBox->set_size({1.2f, 1.2f});
    pawBox->set_isTrigger(true);
    auto* pawBody = paw->AddComponent<Rigidbody2D>();
    pawBody->set_bodyType(RigidbodyType2D::Kinematic);
    cat->trigger = paw->AddComponent<Level42Trigger>();
    cat->paw = paw->transform();
    cat->strikeDepth = 5.8f;
    auto* catSprite = AddSprite(catObj, Sprites::Emoji("🐈", 2.6f), 6);

    // Where the paw lands.
    GameObject* line = Make("DotLine", rt, {0, -0.4f, 0.2f});
    cat->DotLine = AddSprite(line, Sprites::Shape(SpriteShape::Rect, Color(0.9f, 0.3f, 0.3f, 0.5f), {0.12f, 5.4f}), 2);

    GameObject* ratObj = Make("Rat", rt, {0, -3.6f, 0});
    auto* rat = ratObj->AddComponent<Level42Rat>();
    rat->xRange = 3.4f;
    rat->speed = 5;
    // It first runs left; each turn flips the scale's sign, which then says which end comes next.
    ratObj->transform()->set_localScale({-1, 1, 1});
    ratObj->AddComponent<BoxCollider2D>()->set_size({1.3f, 0.8f});
    GameObject* ratBody = Make("Body", ratObj->transform(), {0, 0, 0});
    auto* ratSprite = AddSprite(ratBody, Sprites::Emoji("🐀", 1.6f), 5);
    ratSprite->flipX = true;  // drawn facing the way it runs
    DOLocalMoveY(ratBody->transform(), 0.1f, 0.12f).SetLoops(-1, LoopType::Yoyo);
    cat->rat = rat;

    cat->ColorsToDisable = {catSprite, pawSprite, ratSprite, shelfSprite, floorSprite};
    cat->source1 = root->AddComponent<AudioSource>();
    cat->source2 = root->AddComponent<AudioSource>();
    cat->forkHit = AudioClips::Get("whoosh");
    cat->attackHit = AudioClips::Get("hit");

    MakeOverlay(cat, root, "Tap to pounce on the rat", 620);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel42(Registry& r) { r.Add("gameLevels/Level42Cat", BuildLevel42); }

}  // namespace levels
