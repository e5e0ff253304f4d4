// Template "Level19Manager": three figures to put together (a snowman, a child, a robot); each part's shadow shows its
// place, and the parts lie scattered below.
#include "levels/level19/level19.h"
#include "levels/outline/outline_kit.h"
#include "levels/templates.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"
#include "shell/sprite_parts.h"

using namespace engine;
using namespace levels::outline_kit;

namespace levels {
namespace {

// Each entry serves twice in BuildLayout, as the dark shadow and as the loose piece. The figures
// fill it by position, which is why an empty {} for box stands in front of face. home is measured
// before BuildLayout lowers the figure by 1.1.
struct Part {
    SpritePtr sprite;
    Vector2 home;  // place in the figure
    float turn = 0;
    Vector2 box{};  // collider; the sprite's size when empty
    const char* face = nullptr;  // an emoji drawn on the part
    float faceSize = 0;
};

SpritePtr Shape(const char* name, SpriteShape s, uint32_t rgb, Vector2 size, float radius = 0.2f) {
    return ShapeSprite(name, s, size, Color::Hex(rgb), {.radius = radius});
}

// Neighbours overlap so no gap shows: the base circle reaches up to 0.6 + 1.8 = 2.4, and the
// middle one starts at 3.5 - 1.35 = 2.15.
std::vector<Part> Snowman() {
    return {
        {Shape("l19_snow_base", SpriteShape::Circle, 0xFAFAFA, {3.6f, 3.6f}), {0, 0.6f}},
        {Shape("l19_snow_mid", SpriteShape::Circle, 0xFAFAFA, {2.7f, 2.7f}), {0, 3.5f}, 0, {}, "🧣", 1.6f},
        {Shape("l19_snow_head", SpriteShape::Circle, 0xFAFAFA, {2.0f, 2.0f}), {0, 5.7f}, 0, {}, "🥕", 0.9f},
        {Sprites::Emoji("🎩", 1.8f), {0, 7.3f}},
    };
}

std::vector<Part> Child() {
    // Both arms share one sprite, as do both legs; opposite signs of x and turn mirror them.
    // BuildLayout still gives each copy its own target.
    SpritePtr arm = Shape("l19_child_arm", SpriteShape::Capsule, 0xFFCC80, {0.9f, 2.8f});
    SpritePtr leg = Shape("l19_child_leg", SpriteShape::Capsule, 0x3949AB, {1.0f, 3.0f});
    return {
        {Sprites::Emoji("😀", 2.2f), {0, 7.0f}},
        {Shape("l19_child_shirt", SpriteShape::RoundedRect, 0xE53935, {2.6f, 3.0f}), {0, 4.3f}},
        {arm, {-2.0f, 4.3f}, -25},
        {arm, {2.0f, 4.3f}, 25},
        {leg, {-0.75f, 1.4f}, -6},
        {leg, {0.75f, 1.4f}, 6},
    };
}

std::vector<Part> Robot() {
    SpritePtr arm = Shape("l19_robot_arm", SpriteShape::Capsule, 0x90A4AE, {0.9f, 2.8f});
    SpritePtr leg = Shape("l19_robot_leg", SpriteShape::RoundedRect, 0x546E7A, {1.1f, 2.5f});
    return {
        {Sprites::Emoji("🤖", 2.4f), {0, 7.1f}},
        {Shape("l19_robot_body", SpriteShape::RoundedRect, 0xB0BEC5, {3.0f, 3.1f}, 0.12f), {0, 4.3f}, 0, {}, "❤️", 1.0f},
        {arm, {-2.25f, 4.5f}, -35},
        {arm, {2.25f, 4.5f}, 35},
        {leg, {-0.9f, 1.5f}, -10},
        {leg, {0.9f, 1.5f}, 10},
    };
}

// Spots in the lower half, in a fixed mix.
Vector3 Spot(int i, int n) {
    // The factor 5 visits every cell once as long as n is not a multiple of 5: four parts get
    // cells 2, 3, 0, 1 and six get 2, 1, 0, 5, 4, 3. Five parts would all land in cell 2.
    int k = (i * 5 + 2) % n;
    float x = -3.6f + 3.6f * float(k % 3);
    // Three cells make a row, and rows shift left and right in turn. With i = 3 and n = 6, k is 5,
    // column 2 of row 1, so x = 3.6 + 0.4 = 4.0 and y = -6.3.
    return {x + (k / 3 % 2 ? 0.4f : -0.4f), -3.0f - 3.3f * float(k / 3), 0};
}

void BuildLayout(Level19Manager* level, GameObject* root, int index, const std::vector<Part>& parts, uint32_t sky) {
    GameObject* lvl = Make("Lvl" + std::to_string(index + 1), root->transform(), {0, 0, 0});
    AddSprite(Make("Sky", lvl->transform(), {0, 0, 2}), Shape("l19_sky", SpriteShape::Rect, sky, {12, 20}), -3);
    Lvl19 entry;
    entry.lvl = lvl;
    int n = (int)parts.size();
    for (int i = 0; i < n; ++i) {
        const Part& p = parts[(size_t)i];
        std::string no = std::to_string(i + 1);
        // The figures stand low enough that the robot's antenna, the tallest top, clears the title.
        Vector3 home{p.home.x, p.home.y - 1.1f, 0};
        // Half a unit back and in order -1, the shadow lies between the sky at -3 and the pieces
        // at 1.
        GameObject* shadow = Make("Shadow" + no, lvl->transform(), home + Vector3{0, 0, 0.5f});
        shadow->transform()->set_localEulerAngles({0, 0, p.turn});
        AddSprite(shadow, p.sprite, -1, Color(0.1f, 0.12f, 0.2f, 0.3f));

        GameObject* go = Make("Piece" + no, lvl->transform(), Spot(i, n));
        // The piece already has its shadow's turn, so moving it is enough to make the two match.
        go->transform()->set_localEulerAngles({0, 0, p.turn});
        AddSprite(go, p.sprite, 1);
        // As a child of the piece, the face travels with it; the shadow gets none.
        if (p.face) AddSprite(Make("Face", go->transform(), {0, 0, -0.01f}), Sprites::Emoji(p.face, p.faceSize), 2);
        Vector2 box = p.box.x > 0 ? p.box : p.sprite->size();
        // Thin parts get at least 1.2 each way: a 0.9 by 2.8 arm has a 1.2 by 2.8 box.
        go->AddComponent<BoxCollider2D>()->set_size({std::max(box.x, 1.2f), std::max(box.y, 1.2f)});
        auto* piece = go->AddComponent<Level19Piece>();
        piece->manager = level;
        // A world position taken once; it does not follow if the level moves later.
        piece->targetPos = lvl->transform()->TransformPoint(home);
        entry.pieces.push_back(piece);
    }
    lvl->SetActive(false);
    // push_back stores a copy, so the list of pieces must be complete by now.
    level->_lvl19.push_back(entry);
}

GameObject* BuildLevel19(Transform* parent) {
    GameObject* root = GameObject::Create("Level19Manager", parent);
    auto* level = root->AddComponent<Level19Manager>();
    root->AddComponent<FailTimer>()->timerEnd = 30;
    auto* src = root->AddComponent<AudioSource>();
    level->source = src;
    level->pick = AudioClips::Get("tap");
    level->apply = AudioClips::Get("pop");
    BuildLayout(level, root, 0, Snowman(), 0x90CAF9);
    BuildLayout(level, root, 1, Child(), 0xE8F5E9);
    BuildLayout(level, root, 2, Robot(), 0xFFF3E0);
    MakeOverlay(nullptr, root, "Put every part in its place", 740);
    return root;
}

}  // namespace

MG_STARTUP void RegisterLevel19(Registry& r) { r.Add("gameLevels/Level19Manager", BuildLevel19); }

}  // namespace levels
