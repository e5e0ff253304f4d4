// Template "Level59": a cola bottle on a table, a hand swinging a mint above it, the window marked in blue.
#include "levels/level59/level59.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the scene and hands its objects to the Level59 component on the root, whose tap handler
// does the rest. The hand's endless tween carries the mint, its child, from side to side until a
// tap kills it. Then the mint is either moved down by its local y or released to physics, for
// which the bottle's outline and the mint's body are prepared here in their idle state. Hand path,
// neck and window are all centred on x 0, so they have to be moved together.
AudioSource* Sound(GameObject* root, const std::string& name, const std::string& clip, bool loop = false) {
    return MakeClipSource(root, name, clip, loop);
}

GameObject* BuildLevel59(Transform* parent) {
    GameObject* root = GameObject::Create("Level59", parent);
    auto* level = root->AddComponent<Level59>();
    Transform* rt = root->transform();
    // The whole play field takes the tap.
    root->AddComponent<BoxCollider2D>()->set_size({10.8f, 15.5f});
    // The mint hangs inside this box, so a solid one would get in the way of its fall.
    root->GetComponent<BoxCollider2D>()->set_isTrigger(true);
    level->DisableColor = Color(0.5f, 0.5f, 0.5f, 1);

    GameObject* table = Make("Table", rt, {0, -6.6f, 0.4f});
    AddSprite(table, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {10.6f, 1.2f}), 0);
    // Solid, to catch a mint that missed; its top is at -6.6 + 0.6 = -6.0, the bottle's base.
    table->AddComponent<BoxCollider2D>()->set_size({10.6f, 1.2f});

    // The bottle: body from y -6 to -0.6, neck up to 1.0; the mint's way in is the neck's 1.4 width.
    GameObject* bottle = Make("Bottle", rt, {0, 0, 0.2f});
    AddSprite(Make("Body", bottle->transform(), {0, -3.3f, 0}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x4E2A1E), {3.0f, 5.4f}), 4);
    AddSprite(Make("Neck", bottle->transform(), {0, 0.2f, 0}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x4E2A1E), {1.5f, 1.8f}), 4);
    AddSprite(Make("Label", bottle->transform(), {0, -3.0f, -0.01f}),
              Sprites::Text("COLA", Color::white(), Color::Hex(0xC62828), {3.0f, 1.2f}), 5);
    auto* outline = bottle->AddComponent<PolygonCollider2D>();
    // The silhouette, counterclockwise from the lower left: half-width 1.5 for the body, 0.75 for
    // the neck. It repeats the sprites' sizes and must change with them.
    outline->set_points({{-1.5f, -6.0f}, {1.5f, -6.0f}, {1.5f, -0.6f}, {0.75f, -0.6f}, {0.75f, 1.1f},
                         {-0.75f, 1.1f}, {-0.75f, -0.6f}, {-1.5f, -0.6f}});
    // Off while the mint swings and dips; the tap handler turns it on for a miss, so that the
    // falling mint hits the bottle.
    outline->set_enabled(false);
    level->Bottle = bottle;

    // The window: the hand's x must lie strictly inside it.
    level->mintRangeX = -0.4f;
    level->maxRangeX = 0.4f;
    GameObject* mark = Make("BlueRectange", rt, {0, 2.4f, 0.3f});
    // Wider than the window by about one mint: the mark ends at x 0.7, and a mint centred on the
    // bound 0.4 reaches 0.71.
    AddSprite(mark, Sprites::Shape(SpriteShape::RoundedRect, Color(0.2f, 0.55f, 1, 0.35f), {0.8f + 0.6f, 2.6f}), 1);
    level->BlueRectange = mark;

    GameObject* hand = Make("Hand", rt, {-3.6f, 4.6f, 0});
    AddSprite(hand, Sprites::Emoji("✊", 1.8f), 10);
    auto* swing = hand->AddComponent<DOTweenAnimation>();
    swing->animationType = DOTweenAnimation::AnimationType::LocalMove;
    swing->endValueV3 = {3.6f, 4.6f, 0};
    // The sine ease is fastest in the middle: the hand crosses the 0.8 wide window in about 0.12
    // s.
    swing->duration = 1.7f;
    swing->easeType = Ease::InOutSine;
    swing->loops = -1;
    swing->loopType = LoopType::Yoyo;
    level->Hand = hand;

    // The mint hangs under the fist, drawn behind the bottle so that it sinks into the neck.
    GameObject* mint = Make("Mint", hand->transform(), {0, -1.25f, 0.1f});
    AddSprite(mint, Sprites::Shape(SpriteShape::Circle, Color::Hex(0xFAFAFA), {0.62f, 0.62f}), 3);
    AddSprite(Make("Rim", mint->transform(), {0, 0, 0.01f}),
              Sprites::Shape(SpriteShape::Circle, Color::Hex(0xB0BEC5), {0.7f, 0.7f}), 2);
    mint->AddComponent<CircleCollider2D>()->set_radius(0.31f);
    // The body is required: the tap handler throws on a miss if there is none. Kinematic and
    // weightless, it follows the hand until that handler makes it dynamic.
    auto* body = mint->AddComponent<Rigidbody2D>();
    body->set_bodyType(RigidbodyType2D::Kinematic);
    body->set_gravityScale(0);
    // The dip ends at local y -3.215, which is 1.385 in the level with the hand at 4.6, so the
    // hand's height and that depth belong together.
    level->Mint = mint;

    const Vector3 foam[2] = {{-0.35f, 1.9f, 0}, {0.4f, 2.9f, 0}};
    for (int i = 0; i < 2; ++i) {
        GameObject* b = Make("Bubbles_" + std::to_string(i + 1), rt, foam[i]);
        AddSprite(b, Sprites::Emoji("🫧", i == 0 ? 1.6f : 1.2f), 12);
        // Shown by the tap handler once the dip has ended.
        b->SetActive(false);
        (i == 0 ? level->Bubbles_1 : level->Bubbles_2) = b;
    }

    level->DipSound = Sound(root, "DipSound", "splash");
    // Loops, so the foaming goes on through the 1.25 s between the dip and the win.
    level->FoamingSound = Sound(root, "FoamingSound", "bubble", true);
    level->MissSound = Sound(root, "MissSound", "bounce");
    MakeOverlay(level, root, "Tap when the mint is over the bottle", -800);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel59(Registry& r) { r.Add("gameLevels/Level59", BuildLevel59); }

}  // namespace levels
