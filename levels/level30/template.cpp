// Template "Level30Manager": a coconut with its husk peels turning high up, a knife waiting at the bottom.
#include <string>

#include "levels/level30/level30.h"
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

// Builds the coconut level's object tree and registers its builder. BuildLevel30 makes three
// layouts through BuildLayout and stores each one's root, nut and peels in the manager's
// _lvl30Group. BuildKnife serves both the knife placed at the start and the knifeModel template,
// so the two are made alike. Nut and peels carry the same tag and trigger colliders, and only the
// type in their Level30Hit tells them apart.
GameObject* BuildKnife(Transform* parent) {
    GameObject* k = GameObject::Create("Knife", parent);
    k->AddComponent<Level30Knife>()->speed = 22;
    AddSprite(Make("Blade", k->transform(), {0, 0.55f, 0}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xCFD8DC), {0.32f, 1.4f}), 6);
    AddSprite(Make("Handle", k->transform(), {0, -0.55f, 0}),
              Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x5D4037), {0.38f, 0.9f}), 6);
    auto* box = k->AddComponent<BoxCollider2D>();
    box->set_size({0.3f, 0.4f});
    // Only the tip can hit: the box spans 0.9 to 1.3 above the knife's origin, while the blade is
    // drawn from -0.15 to 1.25.
    box->set_offset({0, 1.1f});
    box->set_isTrigger(true);
    k->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    return k;
}

// One layout: the nut and its peels spread round the rim at the given angles.
Level30Group BuildLayout(Transform* parent, const std::string& name, const std::vector<float>& angles) {
    Level30Group g;
    GameObject* lvl = Make(name, parent, {0, 0, 0});
    GameObject* nut = Make("Coconut", lvl->transform(), {0, 3.2f, 0});
    nut->set_tag("P_1");
    AddSprite(nut, Sprites::Emoji("🥥", 2.6f), 3);
    auto* nutCollider = nut->AddComponent<CircleCollider2D>();
    nutCollider->set_radius(1.15f);
    nutCollider->set_isTrigger(true);
    nut->AddComponent<Level30Hit>()->type = Level30Hit::Type::Coconut;
    for (size_t i = 0; i < angles.size(); ++i) {
        // The arm sits on the nut's centre and carries only the rotation, so one fixed offset
        // places each peel on the rim. At angle 0 the peel hangs straight below the nut; at 90 the
        // offset (0, -1.45) swings round to (1.45, 0), on the right.
        GameObject* arm = Make("PeelArm" + std::to_string(i), nut->transform(), {0, 0, 0});
        arm->transform()->set_localEulerAngles({0, 0, angles[i]});
        GameObject* peel = Make("Peel" + std::to_string(i), arm->transform(), {0, -1.45f, -0.1f});
        peel->set_tag("P_1");
        AddSprite(peel, Sprites::Shape(SpriteShape::Capsule, Color::Hex(0x6D4C2F), {1.0f, 0.5f}), 4);
        auto* c = peel->AddComponent<CircleCollider2D>();
        // Covers 1.10 to 1.80 from the nut's centre. The nut's own circle ends at 1.15, so a knife
        // coming in at a peel meets the peel first.
        c->set_radius(0.35f);
        c->set_isTrigger(true);
        auto* hit = peel->AddComponent<Level30Hit>();
        hit->type = Level30Hit::Type::Peel;
        g.peels.push_back(hit);
    }
    // Each layout starts hidden, and nothing in this builder shows one.
    lvl->SetActive(false);
    g.lvl = lvl;
    g.coconut = nut->transform();
    return g;
}

GameObject* BuildLevel30(Transform* parent) {
    GameObject* root = GameObject::Create("Level30", parent);
    root->AddComponent<FailTimer>()->timerEnd = 30;
    Transform* rt = root->transform();
    auto* m = root->AddComponent<Level30Manager>();
    m->_lvl30Group.push_back(BuildLayout(rt, "Layout0", {0, 120, 240}));
    m->_lvl30Group.push_back(BuildLayout(rt, "Layout1", {0, 90, 180, 270}));
    // The tightest layout: peel centres 72 degrees apart are about 1.7 units from each other,
    // which leaves about 1 unit of bare rim between two peel circles.
    m->_lvl30Group.push_back(BuildLayout(rt, "Layout2", {0, 72, 144, 216, 288}));
    m->minRotatingAngle = 30;
    m->maxRotatingAngle = 90;
    m->LerpTypes = {LerpType::Liner, LerpType::EaseInOutQuad, LerpType::EaseOutCubic, LerpType::EaseInOutQuart};

    m->knifeModel = Template{"Knife", BuildKnife};
    GameObject* first = BuildKnife(rt);
    first->transform()->set_position({0, -5.5f, 0});
    m->knife = first->GetComponent<Level30Knife>();

    // Lies well below the knife's start at -5.5, and is 30 wide so that a knife falling off to the
    // side still meets it.
    GameObject* pit = Make("KnifeTrigger", rt, {0, -13, 0});
    auto* pitBox = pit->AddComponent<BoxCollider2D>();
    pitBox->set_size({30, 2});
    pitBox->set_isTrigger(true);
    pit->AddComponent<Level30Trigger>();

    m->source1 = root->AddComponent<AudioSource>();
    m->source2 = root->AddComponent<AudioSource>();
    m->_throw = AudioClips::Get("whoosh");
    m->slash = AudioClips::Get("cut");

    MakeOverlay(m, root, "Tap to knock off every peel, miss the nut", -150);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel30(Registry& r) { r.Add("gameLevels/Level30Manager", BuildLevel30); }

}  // namespace levels
