// Template "Level61": a cucumber on a chopping board, a knife sliding along it, the slices cut and still to cut.
#include "levels/level61/level61.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

constexpr float kKnifeStartX = -4.0f;

struct Look {
    const char* name;
    uint32_t skin, stripe;
    float length;
};

// One stage's vegetable: a capsule body, a paler stripe along it and darker seeds, all greyed on a loss.
GameObject* MakeCucumber(const Look& look, Transform* board, Level61* level) {
    GameObject* go = Make(look.name, board, {0, 0, 0.1f});
    auto keep = [&](SpriteRenderer* r) { level->SpritesToChangeColor.push_back(r); };
    keep(AddSprite(go, Sprites::Shape(SpriteShape::Capsule, Color::Hex(look.skin), {look.length, 1.3f}), 3));
    keep(AddSprite(Make("Stripe", go->transform(), {0, 0.22f, -0.01f}),
                   Sprites::Shape(SpriteShape::Capsule, Color::Hex(look.stripe), {look.length - 1.2f, 0.22f}), 4));
    for (int i = 0; i < 6; ++i) {
        float x = -look.length * 0.35f + i * look.length * 0.14f;
        keep(AddSprite(Make("Bump", go->transform(), {x, -0.25f + 0.12f * (i % 2), -0.01f}),
                       Sprites::Shape(SpriteShape::Circle, Color::Lerp(Color::Hex(look.skin), Color::black(), 0.3f),
                                      {0.14f, 0.14f}),
                       4));
    }
    go->SetActive(false);
    return go;
}

GameObject* BuildCutMark(Transform* parent) {
    GameObject* go = Make("CutMark", parent, {});
    AddSprite(go, Sprites::Shape(SpriteShape::Rect, Color::Hex(0xE6EE9C), {0.08f, 1.26f}), 5);
    return go;
}

GameObject* BuildLevel61(Transform* parent) {
    GameObject* root = GameObject::Create("Level61", parent);
    auto* level = root->AddComponent<Level61>();
    level->GrayColor = Color(0.5f, 0.5f, 0.5f, 1);
    Transform* rt = root->transform();

    GameObject* board = Make("Board", rt, {0, -0.5f, 0.3f});
    auto* wood = AddSprite(Make("Wood", board->transform(), {0, -0.2f, 0.2f}),
                           Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xBCAAA4), {10.2f, 3.2f}), 1);
    level->SpritesToChangeColor.push_back(wood);

    // Three stages, each a little longer to cut and quicker: the knife's run (8 units) sets the pace.
    const Look looks[3] = {{"Cucumber", 0x66BB6A, 0xA5D6A7, 8.6f},
                           {"StripedCucumber", 0x2E7D32, 0x81C784, 8.8f},
                           {"LongCucumber", 0x7CB342, 0xC5E1A5, 9.2f}};
    for (const Look& l : looks) level->lvls.push_back(MakeCucumber(l, board->transform(), level));
    level->stageTimes = {12, 10, 9};
    level->score_Counter = {5, 8, 12};
    level->speed = {0.9f, 1.1f, 1.4f};
    level->targetX = 4.0f;

    GameObject* mask = BuildCutMark(board->transform());
    mask->SetActive(false);
    level->mask = mask;
    level->maskModel = Template{"CutMark", BuildCutMark};

    // The knife's point is its edge: 0.89 above the cucumber's axis it rides clear, at -0.365 it is through.
    GameObject* knife = Make("Knife", board->transform(), {kKnifeStartX, 0.89f, -0.1f});
    auto keep = [&](SpriteRenderer* r) { level->SpritesToChangeColor.push_back(r); };
    keep(AddSprite(Make("Blade", knife->transform(), {0, 0.9f, 0}),
                   Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0xCFD8DC), {0.55f, 1.8f}), 6));
    keep(AddSprite(Make("Edge", knife->transform(), {-0.22f, 0.9f, -0.01f}),
                   Sprites::Shape(SpriteShape::Rect, Color::Hex(0x90A4AE), {0.1f, 1.8f}), 7));
    keep(AddSprite(Make("Handle", knife->transform(), {0, 2.35f, 0}),
                   Sprites::Shape(SpriteShape::RoundedRect, Color::Hex(0x5D4037), {0.45f, 1.2f}), 6));
    level->Knife = knife;
    // Where the knife's run ends.
    AddSprite(Make("EndFlag", board->transform(), {4.0f, 1.9f, 0}), Sprites::Emoji("🚩", 0.9f), 5);

    MakeLabel("SlicesLabel", rt, {0, 5.6f, 0}, "Slices", 70, Color::Hex(0x5D4037));
    // The counts stand off the slash by their near edge, so two digits keep the same gap as one.
    level->CountingText = MakeLabel("CountingText", rt, {-0.6f, 4.4f, 0}, "0", 110, Color::Hex(0x2E7D32));
    level->CountingText->anchor = TextAnchor::MiddleRight;
    MakeLabel("Slash", rt, {0, 4.4f, 0}, "/", 110, Color::Hex(0x5D4037));
    level->max_count_txt = MakeLabel("max_count_txt", rt, {0.6f, 4.4f, 0}, "5", 110, Color::Hex(0x5D4037));
    level->max_count_txt->anchor = TextAnchor::MiddleLeft;

    auto* slice = Make("SliceSound", rt, {})->AddComponent<AudioSource>();
    slice->set_clip(AudioClips::Get("cut"));
    level->SliceSound = slice;
    MakeOverlay(level, root, "Tap to slice before the knife reaches the flag", -640);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel61(Registry& r) { r.Add("gameLevels/Level61", BuildLevel61); }

}  // namespace levels
