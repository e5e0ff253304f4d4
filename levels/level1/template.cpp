// Template "Level1": a time bomb with three coloured wires, each with its blue mark, and a needle per wire.
#include "levels/level1/level1.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/burst.h"
#include "shell/common/pools.h"
#include "shell/helpers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the bomb level's object tree and fills in the fields that Level1 and its needles work
// from. The bomb carries the clock, the fuse and the three wires, each wire with its own mark and
// needle; the places, the burst and the sounds hang on the root beside it. The needles are left
// inactive, because Level1 shows them one at a time. A wire and its place are added in the same
// pass, which keeps the two lists equally long for the shuffle.
constexpr float kHalf = 3.6f;  // a wire runs from -kHalf to +kHalf

SpritePtr WireHalf(int i, Color c, float length) {
    // The name carries the wire's number and the length, so the full half and the shorter cut half
    // of one wire are told apart.
    SpriteDef d{.name = "level1_wire" + std::to_string(i) + "_" + std::to_string(int(length * 100)),
                .shape = SpriteShape::RoundedRect,
                .color = c,
                .size = {length, 0.34f},
                .radius = 0.5f};
    return Sprites::Make(d);
}

AudioSource* Sound(GameObject* root, const std::string& name, const std::string& clip) {
    return MakeClipSource(root, name, clip);
}

GameObject* BuildLevel1(Transform* parent) {
    GameObject* root = GameObject::Create("Level1", parent);
    auto* level = root->AddComponent<Level1>();
    level->TimeLeft = 25;
    Transform* rt = root->transform();

    GameObject* bomb = Make("Bomb", rt, {0, 0, 0.5f});
    AddSprite(bomb, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x37474F), {9.4f, 9.0f}), 0);
    AddSprite(Make("Panel", bomb->transform(), {0, -0.6f, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x546E7A), {8.6f, 6.6f}), 1);
    GameObject* clock = Make("Clock", bomb->transform(), {0, 3.6f, -0.02f});
    AddSprite(clock, Sprites::Emoji("⏰", 1.5f), 2);
    GameObject* fuse = Make("Fuse", bomb->transform(), {3.7f, 4.9f, -0.02f});
    AddSprite(fuse, Sprites::Emoji("🧨", 1.3f), 2);
    // The ticking look: the clock and the fuse pulse until the bomb is defused.
    DOScale(clock->transform(), 1.12f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    DOScale(fuse->transform(), 1.15f, 0.3f).SetLoops(-1, LoopType::Yoyo);
    // These are the pulsing clock and fuse, not the needles; LevelCompleted kills the tweens on
    // the first two entries, so both belong at the front.
    level->Nidles = {clock, fuse};
    // The wires and needles are children of the bomb, so switching it off on a loss removes them
    // too.
    level->ObjsToDisable = {bomb};

    const Color colors[3] = {Color::Hex(0xE53935), Color::Hex(0x43A047), Color::Hex(0xFDD835)};
    // Measured from the wire's middle, so a mark moves with its wire in the shuffle. With a width
    // of 1.2, the mark at -1.9 spans -2.5 to -1.3, well inside the wire's ends.
    const float markX[3] = {1.6f, -1.9f, 0.4f};
    const float rows[3] = {1.7f, -0.6f, -2.9f};
    for (int i = 0; i < 3; ++i) {
        Wire w;
        GameObject* go = Make("Wire" + std::to_string(i + 1), bomb->transform(), {0, rows[i], -0.05f});
        w.wire = go;
        // Each half is centred a quarter of the wire from the middle: the left one, 3.6 long
        // around -1.8, reaches from -3.6 to 0 and meets the right one there.
        auto* l = AddSprite(Make("Left", go->transform(), {-kHalf / 2, 0, 0}), WireHalf(i, colors[i], kHalf), 3);
        auto* r = AddSprite(Make("Right", go->transform(), {kHalf / 2, 0, 0}), WireHalf(i, colors[i], kHalf), 3);
        w.WiresRenderer = {l, r};
        // Both halves shrink about their middles: the gap opens at the centre, the outer ends hide under the
        // terminals.
        w.WireCutSprite = WireHalf(i, colors[i], kHalf - 0.8f);
        for (float x : {-kHalf, kHalf})
            AddSprite(Make("Terminal", go->transform(), {x, 0, -0.02f}),
                      Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x263238), {0.9f, 0.6f}), 5);
        GameObject* mark = Make("BlueMark", go->transform(), {markX[i], 0, -0.01f});
        w.RectangleBlueWire =
            AddSprite(mark, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x1E88E5), {1.2f, 0.7f}), 4);
        auto* box = mark->AddComponent<BoxCollider2D>();
        box->set_size({1.2f, 0.7f});
        box->set_isTrigger(true);
        mark->AddComponent<BlueRectangle>();

        // The sweep starts at the wire's left end, and the tween swings it between there and xPos
        // at the right end.
        GameObject* needle = Make("Needle", go->transform(), {-kHalf, 1.0f, -0.1f});
        AddSprite(needle, Sprites::Emoji("🔻", 1.3f), 6);
        auto* nb = needle->AddComponent<BoxCollider2D>();
        // The mark is 1.2 wide and this box 0.2, so they overlap over 1.4 of the 7.2 travelled:
        // about 0.62 s of a 3.2 s sweep, but only 0.25 s of a 1.3 s one.
        nb->set_size({0.2f, 1.6f});
        // The box hangs below the needle's centre, from 0.7 under the wire to 0.9 above it. It
        // crosses its own mark but stays clear of those in the neighbouring rows, 2.3 away.
        nb->set_offset({0, -0.9f});
        nb->set_isTrigger(true);
        // Kinematic, so that the tween alone moves the needle and gravity does not pull it down.
        needle->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
        auto* n = needle->AddComponent<Niddle_Level1>();
        n->level1 = level;
        n->xPos = kHalf;
        // Being inactive also delays the needle's Start, which must not take its sweep time before
        // its turn comes.
        needle->SetActive(false);
        w.Niddle = needle;
        level->wire.push_back(w);
        // The places, top to bottom: the first place holds the wire to cut first.
        level->wires_pos.push_back(Make("WirePos" + std::to_string(i + 1), rt, {0, rows[i], -0.05f})->transform());
    }

    // Placed on the root, since the bomb is switched off just before the burst plays.
    GameObject* boom = Make("BombParticle", rt, {0, 0, -0.5f});
    level->BombParticle = AddBurst(boom, {.color = Color::Hex(0xFF7043),
                                          .count = 60,
                                          .speed = 7.0f,
                                          .size = 0.9f,
                                          .lifetime = 1.0f,
                                          .radius = 1.5f,
                                          .duration = 0.5f,
                                          .order = 20});

    level->wireCutSound = Sound(root, "WireCutSound", "cut");
    level->bombSound = Sound(root, "BombSound", "explosion");
    AudioSource* tick = Sound(root, "BombTimerSound", "tick");
    tick->set_loop(true);
    tick->playOnAwake = true;
    level->bombTimerSound = tick;
    GameObject* overlay = MakeOverlay(level, root, "Tap when the needle is on the blue mark", -700);
    level->UIPanelOverlay = overlay;
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel1(Registry& r) { r.Add("gameLevels/Level1", BuildLevel1); }

}  // namespace levels
