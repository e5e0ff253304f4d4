// Template "Level22Spawner": pens of four colours rain from above a desk; the cup slides along the desk.
#include <string>

#include "levels/level22/level22.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Builds the scene for level 22: desk, spawner, cup and the pit below, with one caption, one pen
// template and ten in-cup pictures for each entry of kKinds. DrawPen serves both the falling pens
// and the small ones in the cup. Everything that depends on the target starts hidden or null,
// because the target is chosen only when the level starts; the spawner then shows one caption and
// sorts the templates, and the cup reveals pictures catch by catch.
struct Kind {
    const char* name;
    unsigned body, cap;
};
// The order is the order of the stages: a stored key of 2 makes GREEN the target, so moving
// entries changes what saved keys mean. A new entry also gets its caption, template and pictures
// from the loops below.
const Kind kKinds[] = {
    {"BLUE", 0x1E88E5, 0x0D47A1},
    {"RED", 0xE53935, 0xB71C1C},
    {"GREEN", 0x43A047, 0x1B5E20},
    {"PURPLE", 0x8E24AA, 0x4A148C},
};

// A pen's picture: barrel, cap on top, nib below; scaled for the ones standing in the cup.
void DrawPen(GameObject* go, const Kind& k, float s, int order) {
    // All lengths and offsets scale with s, so the proportions hold. At s = 1 the pen reaches from
    // about 0.98 above its centre to 1.1 below; at 0.55 it is about 1.14 tall.
    AddSprite(go, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(k.body), {0.34f * s, 1.7f * s}), order);
    AddSprite(Make("Cap", go->transform(), {0, 0.7f * s, -0.01f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(k.cap), {0.42f * s, 0.55f * s}), order + 1);
    GameObject* nib = Make("Nib", go->transform(), {0, -0.95f * s, 0});
    // Half a turn makes the triangle point downwards.
    nib->transform()->set_localEulerAngles({0, 0, 180});
    AddSprite(nib, Sprites::Shape(SpriteShape::Triangle, Color::Hex(0x37474F), {0.3f * s, 0.3f * s}), order);
}

Template PenTemplate(int kind) {
    // Captures the index alone; the lambda looks the kind up in kKinds, which lives as long as the
    // program.
    return Template{std::string("Pen") + kKinds[kind].name, [kind](Transform* parent) {
                        GameObject* go = GameObject::Create(std::string("Pen") + kKinds[kind].name, parent);
                        DrawPen(go, kKinds[kind], 1, 6);
                        auto* c = go->AddComponent<BoxCollider2D>();
                        c->set_size({0.4f, 2.0f});
                        // The pen is built inert, with its collider off and its body kinematic, so
                        // it can be placed and marked before it falls. Level22Pen::Drop undoes
                        // both.
                        c->set_enabled(false);
                        auto* rb = go->AddComponent<Rigidbody2D>();
                        rb->set_bodyType(RigidbodyType2D::Kinematic);
                        // Has no effect while the body is kinematic; once dropped, the pen falls
                        // with 0.55 of normal gravity.
                        rb->set_gravityScale(0.55f);
                        go->AddComponent<Level22Pen>();
                        return go;
                    }};
}

GameObject* BuildLevel22(Transform* parent) {
    GameObject* root = GameObject::Create("Level22", parent);
    Transform* rt = root->transform();

    AddSprite(Make("Desk", rt, {0, -9.0f, 0.5f}),
              Sprites::Shape(SpriteShape::Rect, Color::Hex(0x8D6E63), {12, 2.4f}), 0);

    GameObject* spawnerObj = Make("Spawner", rt, {0, 0, 0});
    auto* spawner = spawnerObj->AddComponent<Level22Spawner>();
    spawner->spawnPoint = Make("SpawnPoint", rt, {0, 11.5f, 0})->transform();
    spawner->timer = 1.2f;
    spawner->xRange = 4.4f;
    // One empty slot per kind that is not the target, three here. OnLevelStart only writes into
    // existing slots, so without this sizing no other kind would ever fall.
    spawner->otherPens.assign(std::size(kKinds) - 1, nullptr);

    GameObject* cupObj = Make("Cup", rt, {0, -6.6f, 0});
    auto* cup = cupObj->AddComponent<Level22Cup>();
    cup->spawner = spawner;
    // The same range as the spawner's, so the cup's centre can get under any spawn position.
    cup->xRange = 4.4f;
    cup->GrayColor = Color(0.45f, 0.45f, 0.45f, 1);
    AddSprite(cupObj, Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x78909C), {2.1f, 2.3f}), 5);
    AddSprite(Make("Rim", cupObj->transform(), {0, 1.05f, -0.02f}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x546E7A), {2.3f, 0.3f}), 6);
    auto* mouth = cupObj->AddComponent<BoxCollider2D>();
    // Covers only the opening, from 0.75 to 1.25 above the cup's centre, so a pen counts when it
    // reaches the top. The box sits on the cup's own object because Level22Cup handles the
    // trigger.
    mouth->set_size({1.8f, 0.5f});
    mouth->set_offset({0, 1.0f});
    mouth->set_isTrigger(true);
    auto* tm = MakeLabel("Count", cupObj->transform(), {0, -0.1f, -0.05f}, "", 60, Color::white(), 7, 0.16f);
    cup->collectionText = tm;

    for (int k = 0; k < int(std::size(kKinds)); ++k) {
        Pen p;
        p._pen = PenTemplate(k);
        TextMesh* t = MakeLabel(std::string("Title") + kKinds[k].name, rt, {0, 6.8f, 0},
                                std::string("Catch 10 ") + kKinds[k].name + " pens,\nno other colour", 60,
                                Color::Hex(kKinds[k].cap), 8, 0.13f);
        GameObject* title = t->gameObject();
        // All captions share one place; OnLevelStart switches on the target's alone.
        title->SetActive(false);
        p.title = title;
        // The catches stand in the cup, poking out over its rim.
        const float across[] = {-0.55f, 0.35f, -0.1f, 0.65f, -0.35f, 0.12f, 0.5f, -0.7f, 0.25f, -0.22f};
        // Ten matches the cup's default maxCount and the caption. The array across needs an entry
        // for each picture, so raise them together.
        for (int i = 0; i < 10; ++i) {
            // Odd pictures stand 0.12 higher, at 1.57 instead of 1.45, for an uneven row.
            float x = across[i], y = 1.45f + (i % 2 ? 0.12f : 0.f);
            GameObject* pic = Make(std::string("InCup") + kKinds[k].name + std::to_string(i), cupObj->transform(),
                                   {x, y, 0.05f});
            // Orders 3 and 4 lie behind the cup's 5, so the cup hides the lower ends and the pens
            // seem to stand inside it.
            DrawPen(pic, kKinds[k], 0.55f, 3);
            // Tilts by -6, 0 and 6 degrees in turn for i = 0, 1, 2, then repeats.
            pic->transform()->set_localEulerAngles({0, 0, (i % 3 - 1) * 6.f});
            pic->SetActive(false);
            p.pens_cup.push_back(pic);
        }
        spawner->_pen.push_back(std::move(p));
    }

    GameObject* pit = Make("PenTrigger", rt, {0, -12.5f, 0});
    auto* pitBox = pit->AddComponent<BoxCollider2D>();
    // Far wider than the spawn range of ±4.4, so pens knocked sideways still end up in it; its top
    // edge at y = -11.5 is well below the cup.
    pitBox->set_size({30, 2});
    pitBox->set_isTrigger(true);
    pit->AddComponent<Level22Trigger>();

    spawner->source = root->AddComponent<AudioSource>();
    spawner->pick = AudioClips::Get("pop_high");

    MakeOverlay(spawner, root, "Hold and slide the cup", -150);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel22(Registry& r) { r.Add("gameLevels/Level22Spawner", BuildLevel22); }

}  // namespace levels
