// Template "Level4": three grids of stars (3x3, 4x4, 5x5), the set number above them.
#include "levels/level4/level4.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

struct SetLayout {
    int side;       // stars per row and per column
    float spacing;  // between star centres
    float size;     // the star picture before the set's scale
};

constexpr SetLayout kSets[3] = {{3, 2.9f, 3.0f}, {4, 2.3f, 2.8f}, {5, 1.9f, 2.7f}};

GameObject* BuildLevel4(Transform* parent) {
    GameObject* root = GameObject::Create("Level4", parent);
    auto* level = root->AddComponent<Level4>();
    Transform* rt = root->transform();
    // Each colour's twin is a shade darker: plain to see once found, easy to miss at a glance.
    const uint32_t base[] = {0xFFD54F, 0x4FC3F7, 0xF06292, 0x81C784, 0xBA68C8, 0xFF8A65};
    for (uint32_t c : base) {
        Color col = Color::Hex(c);
        level->starColors.push_back(col);
        level->starColorsDarker.push_back(Color(col.r * 0.8f, col.g * 0.8f, col.b * 0.8f, 1));
    }

    for (int set = 0; set < 3; ++set) {
        const SetLayout& l = kSets[set];
        GameObject* setObj = Make("StarsSet_" + std::to_string(set + 1), rt, {0, -0.6f, 0});
        auto& stars = set == 0 ? level->StarsOfSet_1 : set == 1 ? level->StarsOfSet_2 : level->StarsOfSet_3;
        const float half = (l.side - 1) * l.spacing / 2;
        for (int i = 0; i < l.side * l.side; ++i) {
            Vector3 p{-half + (i % l.side) * l.spacing, half - (i / l.side) * l.spacing, 0};
            GameObject* s = Make("Star_" + std::to_string(i + 1), setObj->transform(), p);
            // Child 0: the highlight that grows from nothing on the tap.
            GameObject* glow = Make("Highlight", s->transform(), {0, 0, 0.05f});
            AddSprite(glow, Sprites::Shape(SpriteShape::Ring, Color(1, 1, 1, 0.8f), {l.size, l.size}), 1);
            glow->transform()->set_localScale({0, 0, 1});
            auto* r = AddSprite(s, Sprites::Shape(SpriteShape::Star, Color::white(), {l.size, l.size}), 2);
            s->AddComponent<CircleCollider2D>()->set_radius(l.size * 0.45f);
            s->transform()->set_localScale({0, 0, 1});
            auto* click = s->AddComponent<StarClickLevel4>();
            click->level4 = level;
            click->starSetNumber = StarClickLevel4::StarSetNumber(set);
            stars.push_back(r);
        }
        setObj->SetActive(false);
        (set == 0 ? level->StarsSet_1 : set == 1 ? level->StarsSet_2 : level->StarsSet_3) = setObj;
    }

    auto* tm = MakeLabel("numberTxt", rt, {0, 6.0f, 0}, "1/3", 90, Color::Hex(0x37474F), 5);
    level->numberTxt = tm;

    auto sound = [&](const std::string& name, const std::string& clip) {
        auto* s = Make(name, rt, {})->AddComponent<AudioSource>();
        s->set_clip(AudioClips::Get(clip));
        return s;
    };
    level->TapSound = sound("TapSound", "pop");
    level->TapWrongSound = sound("TapWrongSound", "wrong");
    MakeOverlay(level, root, "Tap the star that is a little darker", -700);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel4(Registry& r) { r.Add("gameLevels/Level4", BuildLevel4); }

}  // namespace levels
