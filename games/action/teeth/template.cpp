// The crocodile teeth template "TeethBurstManager": three crocodiles with open and shut mouths and their
// teeth.
#include "games/action/teeth/register.h"
#include "games/action/teeth/teeth.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "shell/burst.h"
#include "shell/common/shakes.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace teeth {
namespace {

// Builds the object tree of the crocodile level in code. BuildTeeth makes the root with its camera
// and manager, then hands the rows of its table to MakeCroc, which returns a ToothGroup of
// references for the manager to keep. Shape makes a sprite and Piece places it, with an order
// number that decides what is drawn in front. The crocodiles and the explosion are left inactive,
// so they stay hidden until something activates them.
SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, float angle = 0, float radius = 0.25f) {
    return ShapeSprite("teeth_shape", shape, size, c, {.radius = radius, .angle = angle});
}

GameObject* Piece(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order,
                  Color tint = Color::white()) {
    return MakeSpriteObject(name, parent, at, s, order, tint);
}

// One row of the table in BuildTeeth. The skin colour goes to the jaws, the dark one to the
// nostrils and the seam; teethPerJaw = 6 gives twelve teeth in the open mouth.
struct Croc {
    Color skin, dark;
    int teethPerJaw;
    float toothWidth;
};

// Eyes on top of the upper jaw, looking at the player.
void Eyes(Transform* jaw, float y) {
    // Positions are local to the jaw, so the eyes move with it. A jaw 3.6 high ends 1.8 above its
    // centre, so y = 2.1 sets the eyes across its top edge.
    for (float x : {-1.6f, 1.6f}) {
        Piece("Eye", jaw, {x, y, 0}, Shape(SpriteShape::Circle, {1.3f, 1.3f}, Color::white()), 6);
        Piece("Pupil", jaw, {x + 0.1f, y - 0.1f, 0},
              Shape(SpriteShape::Circle, {0.6f, 0.6f}, Color::Hex(0x212121)), 7);
    }
}

// Builds both mouths under one root and fills the group while doing so. The open mouth stays
// active and the shut one is switched off at the end, so one mouth shows at a time.
ToothGroup MakeCroc(Transform* parent, const std::string& name, const Croc& c) {
    ToothGroup g;
    GameObject* root = GameObject::Create(name, parent);
    root->transform()->set_localPosition({0, -1.0f, 0});
    g.toothObj = root;

    // The open mouth: jaws far apart with the red mouth between them and the teeth on both edges.
    GameObject* open = GameObject::Create("MouthOpen", root->transform());
    g.mouthOpen = open;
    // The red area spans y from -4.0 to 2.8, while the upper jaw starts at 2.4 and the lower one
    // ends at -3.6. The 0.4 overlaps leave no gap, and the jaws' higher order hides them.
    Piece("Inside", open->transform(), {0, -0.6f, 0},
          Shape(SpriteShape::RoundedRect, {9.4f, 6.8f}, Color::Hex(0xC62828)), 1);
    Piece("Tongue", open->transform(), {0, -2.6f, 0},
          Shape(SpriteShape::Capsule, {5.0f, 1.6f}, Color::Hex(0xEF5350)), 2);
    GameObject* upper = Piece("UpperJaw", open->transform(), {0, 4.2f, 0},
                              Shape(SpriteShape::RoundedRect, {10.2f, 3.6f}, c.skin, 0, 0.35f), 4);
    Eyes(upper->transform(), 2.1f);
    for (float x : {-0.6f, 0.6f})
        Piece("Nostril", upper->transform(), {x, 0.6f, 0}, Shape(SpriteShape::Circle, {0.35f, 0.35f}, c.dark),
              5);
    Piece("LowerJaw", open->transform(), {0, -5.2f, 0},
          Shape(SpriteShape::RoundedRect, {10.2f, 3.2f}, c.skin, 0, 0.35f), 4);

    const float span = 8.6f, tooth = c.toothWidth;
    const int n = c.teethPerJaw;
    for (int jaw = 0; jaw < 2; ++jaw) {
        for (int i = 0; i < n; ++i) {
            // Centres tooth i in one of n equal slots. With n = 6 a slot is about 1.43 wide, so
            // the centres run from -3.58 to 3.58 and teeth 1.1 wide keep gaps between them.
            float x = -span / 2 + span * ((float)i + 0.5f) / (float)n;
            // Upper teeth hang down from the upper jaw, lower teeth stand up from the lower jaw.
            float y = jaw == 0 ? 2.4f - tooth * 0.6f : -3.6f + tooth * 0.6f;
            // Numbering runs through the upper jaw and then the lower: with n = 6, Teeth1 to
            // Teeth6 are above and Teeth7 to Teeth12 below. The 0.6 in y is just under half the
            // 1.25 height factor, so the roots slightly overlap the jaw.
            GameObject* t = Piece("Teeth" + std::to_string(jaw * n + i + 1), open->transform(), {x, y, 0},
                                  Shape(SpriteShape::Triangle, {tooth, tooth * 1.25f}, Color::Hex(0xFFFDE7),
                                        jaw == 0 ? 180.0f : 0.0f),
                                  5);
            t->AddComponent<BoxCollider2D>()->set_size({tooth * 0.9f, tooth * 1.2f});
            // Pushed in the same order as the names, so index 0 belongs to Teeth1.
            g.teethBlasts.emplace_back(t->AddComponent<TeethBlast>());
        }
    }

    // The shut mouth: the jaws together, a zigzag of teeth where they meet.
    GameObject* shut = GameObject::Create("MouthClose", root->transform());
    g.mouthClose = shut;
    GameObject* top = Piece("UpperJaw", shut->transform(), {0, 1.6f, 0},
                            Shape(SpriteShape::RoundedRect, {10.2f, 3.6f}, c.skin, 0, 0.35f), 4);
    Eyes(top->transform(), 2.1f);
    Piece("LowerJaw", shut->transform(), {0, -1.6f, 0},
          Shape(SpriteShape::RoundedRect, {10.2f, 3.2f}, c.skin, 0, 0.35f), 4);
    // The upper jaw reaches down to -0.2 and the lower one up to 0, so this bar lies in the middle
    // of their overlap, drawn over both.
    Piece("Seam", shut->transform(), {0, -0.1f, 0}, Shape(SpriteShape::Rect, {9.6f, 0.15f}, c.dark), 5);
    shut->SetActive(false);
    return g;
}

// Orders 20 and 21 lift the picture and its burst above the crocodiles, whose highest order is 7.
GameObject* BuildBlast(Transform* parent) {
    GameObject* go = GameObject::Create("Explosion", parent);
    // No larger: the emoji is a 136-pixel picture and blurs past twice that on screen.
    Piece("Boom", go->transform(), {0, 0, 0}, Sprites::Emoji("💥", 2.7f), 20);
    AddBurst(go, {.color = Color::Hex(0xFFCA28),
                  .count = 36,
                  .speed = 7.0f,
                  .size = 0.5f,
                  .lifetime = 0.8f,
                  .radius = 0.8f,
                  .order = 21,
                  .playOnAwake = true});
    return go;
}

GameObject* BuildTeeth(Transform* parent) {
    GameObject* root = GameObject::Create("TeethBurstManager", parent);
    Camera* cam = MakeMainCamera(root->transform(), Color::Hex(0x4FC3F7));
    GameObject* camGo = cam->gameObject();

    auto* game = root->AddComponent<TeethBurstManager>();
    game->size = 9.6f;
    game->CamerShake = camGo->AddComponent<::CamerShake>();
    game->CamerShake->shakeMagnetude = 0.25f;

    GameObject* water = Piece("Water", root->transform(), {0, -7.6f, 0},
                              Shape(SpriteShape::Gradient, {11, 4.2f}, Color::Hex(0x01579B)), -5);
    (void)water;
    // Row order sets both the name and the place in _toothGroup: the first row becomes Crocodile1
    // at index 0. Fewer teeth go with a greater width, which keeps them within their slots.
    const Croc crocs[] = {
        {Color::Hex(0x43A047), Color::Hex(0x1B5E20), 6, 1.1f},
        {Color::Hex(0x00897B), Color::Hex(0x004D40), 5, 1.35f},
        {Color::Hex(0x7CB342), Color::Hex(0x33691E), 7, 0.95f},
    };
    for (size_t i = 0; i < std::size(crocs); ++i) {
        ToothGroup g = MakeCroc(root->transform(), "Crocodile" + std::to_string(i + 1), crocs[i]);
        g.toothObj->SetActive(false);
        game->_toothGroup.push_back(g);
    }

    GameObject* blast = Instantiate(Template{"Explosion", BuildBlast}, root->transform());
    blast->SetActive(false);
    game->explosion = blast;

    Canvas* canvas = kit::MakeCanvas("TeethCanvas", 5, root->transform());
    kit::MakeText("Hint", canvas->transform(),
                  {.pos = {0, -215}, .size = {1000, 120}, .anchor = kit::Anchor::Top()},
                  "Pull the teeth out...\nbut one of them bites!", 50, Color::white());

    game->audioSource = root->AddComponent<AudioSource>();
    game->clipTeethPop = AudioClips::Get("pop");
    game->mouthCloseclip = AudioClips::Get("hit");
    return root;
}

}  // namespace

// Registers the builder function itself under the template's name, not a finished object.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/TeethBurstManager", BuildTeeth); }

}  // namespace teeth
