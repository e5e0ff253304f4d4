// Template "Level63": a pond with ten fish and a hand on either bank that reaches for the fish tapped.
#include "levels/level63/level63.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// The root sits at the palm's centre, so moving the root to a HandPos lays the palm right on the
// fish. left only picks the side on which the arm trails.
GameObject* MakeHand(const std::string& name, Transform* parent, Vector3 pos, bool left) {
    GameObject* hand = Make(name, parent, pos);
    const Color skin = Color::Hex(0xF1C27D);
    // The arm trails back off the screen's edge; the palm is the hand's point.
    AddSprite(Make("Arm", hand->transform(), {left ? -2.6f : 2.6f, 0, 0.01f}),
              Sprites::Shape(SpriteShape::Capsule, Color::Hex(0x5C6BC0), {5.0f, 0.9f}), 5);
    // The arm's inner end stops 0.1 from the centre (2.6 - 5.0 / 2), well under the palm's radius
    // of 0.65, so no gap shows.
    AddSprite(Make("Palm", hand->transform(), {0, 0, 0}), Sprites::Shape(SpriteShape::Circle, skin, {1.3f, 1.3f}), 6);
    return hand;
}

GameObject* BuildLevel63(Transform* parent) {
    GameObject* root = GameObject::Create("Level63", parent);
    auto* level = root->AddComponent<Level63>();
    // Eight catches need at least 8 x 0.6 = 4.8 s of hand movement out of these 30.
    level->TimeLeft = 30;
    level->GrayColor = Color(0.5f, 0.5f, 0.5f, 1);
    Transform* rt = root->transform();

    AddSprite(Make("Pond", rt, {0, -0.8f, 0.5f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x4FC3F7), {8.6f, 10.0f}), 0);

    GameObject* left = MakeHand("HandLeft", rt, {-5.0f, -0.8f, 0}, true);
    GameObject* right = MakeHand("HandRight", rt, {5.0f, -0.8f, 0}, false);
    level->Hand = {left, right};

    // The sign of x chooses both the bank and the way the fish faces, so keep x away from 0. As
    // listed, each hand gets five fish, and all ten lie inside the pond (x within 4.3, y from -5.8
    // to 4.2).
    const Vector2 spots[10] = {{-2.8f, 3.2f}, {0.4f, 3.4f}, {2.9f, 2.3f}, {-1.4f, 1.6f}, {1.6f, 0.4f},
                               {-3.0f, -0.4f}, {-0.6f, -1.4f}, {2.6f, -2.2f}, {-2.4f, -3.4f}, {0.8f, -4.3f}};
    for (int i = 0; i < 10; ++i) {
        Vector3 p{spots[i].x, spots[i].y, 0.2f};
        GameObject* go = Make("Fish_" + std::to_string(i + 1), rt, p);
        auto* r = AddSprite(go, Sprites::Emoji(i % 2 ? "🐠" : "🐟", 1.6f), 3);
        r->flipX = spots[i].x > 0;
        // The points are in the fish's own space: a tap box 1.6 wide and 1.1 high around its
        // centre.
        go->AddComponent<PolygonCollider2D>()->set_points({{-0.8f, -0.55f}, {0.8f, -0.55f}, {0.8f, 0.55f}, {-0.8f, 0.55f}});
        auto* fish = go->AddComponent<Fish>();
        fish->_level63 = level;
        fish->index = i;
        fish->Hand = spots[i].x < 0 ? left : right;
        // The target hangs on the level, not on the fish, so it shares the hand's parent. Its z is
        // 0 like the hand's, not the fish's 0.2, so the reach doesn't change the hand's depth.
        fish->HandPos = Make("HandPos_" + std::to_string(i + 1), rt, {spots[i].x, spots[i].y, 0});
        level->fishes.push_back(fish);
    }

    auto sound = [&](const std::string& name, const std::string& clip) {
        auto* s = Make(name, rt, {})->AddComponent<AudioSource>();
        s->set_clip(AudioClips::Get(clip));
        return s;
    };
    level->CatchSound = sound("CatchSound", "whoosh");
    level->CatchSound2 = sound("CatchSound2", "splash");
    MakeOverlay(level, root, "Catch 8 fish", -800);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel63(Registry& r) { r.Add("gameLevels/Level63", BuildLevel63); }

}  // namespace levels
