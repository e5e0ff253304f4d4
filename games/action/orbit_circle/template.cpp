// The orbit circle template "YellowRedCircleController": a ring of cover pieces over a rainbow, the player's
// circle and two enemies on the same orbit.
#include <cmath>

#include "games/action/orbit_circle/orbit_circle.h"
#include "games/action/orbit_circle/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/common/camera_background.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace orbit_circle {
namespace {

// Assembles the orbit level as one object tree and hands its parts to the controller; the rules of
// play live in the components it attaches. Gameplay holds the star, the rainbow, the cover and the
// circles, so hiding it clears the field while the backdrop and canvas stay. Tags join the pieces
// at run time: P_1 marks the player's hitbox, which erases cover, and P_2 marks the enemies, which
// end the game. The hitbox and the enemies start switched off and wait for the player's GameStart.
const Vector3 kCenter{0, -0.4f, 0};
// Shared by the circles, the track and the outer band, so changing it moves them together; the
// rainbow's size is set separately.
constexpr float kOrbit = 3.0f;

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(), float thickness = 0.1f) {
    return ShapeSprite("orbit_shape", shape, size, c, {.color2 = c2, .thickness = thickness});
}

GameObject* Sprite(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order,
                   Color tint = Color::white()) {
    return MakeSpriteObject(name, parent, at, s, order, tint, SpritePlace::World);
}

// A band of cover tiles around the centre; under them lies the colour the player uncovers.
void CoverBand(Transform* parent, float radius, int pieces, float size) {
    // Even steps around the full circle. With 26 pieces at radius 3 the centres are about 0.72
    // apart, less than the 0.85 width, so neighbours overlap and leave no gap along the band.
    for (int i = 0; i < pieces; ++i) {
        float a = 2 * Mathf::PI * (float)i / (float)pieces;
        Vector3 at = kCenter + Vector3{std::cos(a) * radius, std::sin(a) * radius, 0};
        GameObject* p =
            Sprite("Piece", parent, at, Shape(SpriteShape::Circle, {size, size}, Color::Hex(0x546E7A)), 3);
        auto* col = p->AddComponent<CircleCollider2D>();
        // 0.4 of the size is 0.34, a little less than the drawn radius of 0.425, so a piece goes
        // only when the hitbox is slightly inside its edge.
        col->set_radius(size * 0.4f);
        col->set_isTrigger(true);
        // The piece keeps its own collider at hand to switch it off at the moment it is erased.
        p->AddComponent<ChildCollider>()->col = col;
    }
}

GameObject* Circle(const std::string& name, Transform* parent, const std::string& emoji, float angleDeg,
                   circleController::Controller kind, Transform* center) {
    float a = angleDeg * Mathf::Deg2Rad;
    GameObject* go = Sprite(name, parent, kCenter + Vector3{std::cos(a) * kOrbit, std::sin(a) * kOrbit, 0},
                            Sprites::Emoji(emoji, 0.95f), 6);
    auto* body = go->AddComponent<Rigidbody2D>();
    // The circles are moved by setting their transforms; a kinematic body still takes part in
    // trigger contacts without gravity pulling it off the orbit.
    body->set_bodyType(RigidbodyType2D::Kinematic);
    auto* c = go->AddComponent<circleController>();
    c->controller = kind;
    c->center = center;
    // Must match the radius used for the position above: the component reads its angle from that
    // position and then places itself at this radius, so a different value would make it jump.
    c->orbitRadius = kOrbit;
    c->body = body;
    return go;
}

GameObject* BuildOrbit(Transform* parent) {
    GameObject* root = GameObject::Create("YellowRedCircleController", parent);
    auto* game = root->AddComponent<YellowRedCircleController>();
    Ref<YellowRedCircleController> g(game);

    MakeMainCamera(root->transform(), Color::Hex(0x1A237E), 7.32f);

    // The 15 units of height cover the camera's 14.64, twice its size of 7.32.
    GameObject* bg =
        Sprite("Backdrop", root->transform(), {0, 0, 0},
               Shape(SpriteShape::Gradient, {9, 15}, Color::Hex(0x1A237E), Color::Hex(0x4A148C)), -10);
    game->_bg = bg;

    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gameplay = play;
    GameObject* centre = Sprite("Centre", play->transform(), kCenter, Sprites::Emoji("⭐", 1.2f), 2);
    // The colour under the cover: a rainbow ring the erased pieces reveal.
    Sprite("Rainbow", play->transform(), kCenter,
           Shape(SpriteShape::Ring, {7.6f, 7.6f}, Color::Hex(0xFFEB3B), Color::Hex(0xE91E63), 0.42f), 1);
    // 6.05 across is about twice the orbit radius, so the thin line marks the path the circles
    // ride.
    Sprite("Track", play->transform(), kCenter,
           Shape(SpriteShape::Ring, {6.05f, 6.05f}, Color(1, 1, 1, 0.25f), Color(1, 1, 1, 0.25f), 0.015f), 2);
    // The controller takes the number of children here as the total to erase, 26 + 17 = 43, so
    // nothing but cover pieces may be put under it.
    GameObject* cover = GameObject::Create("MaskParent", play->transform());
    CoverBand(cover->transform(), kOrbit, 26, 0.85f);
    // This band lies at radius 1.95, 1.05 from the orbit. Hitbox and piece reach 0.42 + 0.34 =
    // 0.76 together, so riding the orbit clears the outer band but the inner one needs a dive,
    // which goes down to radius 1.5.
    CoverBand(cover->transform(), kOrbit - 1.05f, 17, 0.85f);
    game->mask_parent = cover->transform();

    GameObject* player = Circle("Player", play->transform(), "🟡", -90,
                                circleController::Controller::PLAYER, centre->transform());
    // The hitbox is a child with its own tag, so that pieces react to it and not to the circle's
    // object. It starts 0.5 off centre and disabled, and GameStart slides it to the centre before
    // enabling it, so no piece is erased before play.
    GameObject* hitbox = GameObject::Create("PlayerCollider", player->transform());
    hitbox->set_tag("P_1");
    hitbox->transform()->set_localPosition({0, 0.5f, 0});
    auto* hc = hitbox->AddComponent<CircleCollider2D>();
    hc->set_radius(0.42f);
    hc->set_isTrigger(true);
    hc->set_enabled(false);
    auto* pc = player->GetComponent<circleController>();
    pc->child_transform = hitbox;
    // Overrides the component's default of 2, so the player sets off from rest and gains speed up
    // to 1.3 radians per second.
    pc->orbitSpeed = 0;
    pc->max_speedl = 1.3f;
    game->playerController = pc;
    // The player starts at -90 degrees and its angle grows, while the enemies' angles fall, so
    // they meet head on with 180 and 290 degrees to close.
    for (float a : {90.0f, 200.0f}) {
        GameObject* e = Circle("Enemy", play->transform(), "🔴", a, circleController::Controller::ENEMY,
                               centre->transform());
        e->set_tag("P_2");
        auto* ec = e->AddComponent<CircleCollider2D>();
        ec->set_radius(0.4f);
        ec->set_isTrigger(true);
        e->GetComponent<circleController>()->orbitSpeed = -0.03f;
        // GameStart activates whatever is in the enemies list, so an enemy left out of that list
        // would stay hidden.
        e->SetActive(false);
        game->enemies.emplace_back(e);
    }

    Canvas* canvas = kit::MakeCanvas("OrbitCanvas", 5, root->transform());
    game->_canvas = {canvas};
    Transform* ct = canvas->transform();
    game->cam_face = MakeLiveCameraPicture(ct, {bg});
    Image* track =
        kit::MakeImage("ColorSlider", ct, {.pos = {0, -260}, .size = {700, 44}, .anchor = kit::Anchor::Top()},
                       "panel", Color(1, 1, 1, 0.25f));
    // The bar only displays progress: neither of its pictures takes raycasts, and the slider is
    // not interactable.
    track->set_raycastTarget(false);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = kit::MakeRect("FillArea", track->transform(), kit::Full());
    Image* fill = kit::MakeImage("Fill", fillArea, kit::Full(), "panel", Color::Hex(0xFFD54F));
    fill->set_raycastTarget(false);
    // The cast relies on the fill being a UI object, whose transform is a RectTransform.
    slider->set_fillRect(static_cast<RectTransform*>(fill->transform()));
    slider->set_interactable(false);
    game->color_slider = slider;
    game->colorFill_txt = kit::MakeText(
        "ColorFillTxt", ct, {.pos = {0, -350}, .size = {400, 110}, .anchor = kit::Anchor::Top()}, "00%", 84);

    Image* start = kit::MakePanel("TapToStart", ct, Color(0, 0, 0, 0.35f));
    kit::MakeText("Title", start->transform(), {.pos = {0, 520}, .size = {1000, 120}}, "Wipe the ring clean!",
                  80);
    kit::MakeText("Hint", start->transform(), {.pos = {0, -560}, .size = {1000, 200}},
                  "Tap to dive inward.\nDodge the red circles!\n\nTap to start", 56, Color::Hex(0xFFF59D));
    // The button sits on the panel itself, not on the hint text, so the panel's whole area starts
    // the game.
    auto* startBtn = start->gameObject()->AddComponent<Button>();
    startBtn->set_targetGraphic(start);
    startBtn->onClick.AddListener([g] {
        if (g) g->StartTheGame();
    });
    game->tapTostart = start->gameObject();

    Image* alert = kit::MakePanel("AlertScreen", ct, Color::Hex(0xD50000).WithAlpha(0.45f), false);
    kit::MakeText("AlertText", alert->transform(), {.pos = {0, 0}, .size = {900, 160}}, "Ouch!", 130);
    alert->gameObject()->SetActive(false);
    game->alert_screen = alert->gameObject();

    MakeCameraButton(ct, {.pos = {-100, 110}, .size = {140, 140}, .anchor = kit::Anchor::BottomRight()}, [g] {
        if (g) g->CameraChange();
    });

    game->audiosource = root->AddComponent<AudioSource>();
    game->jump_clip = AudioClips::Get("jump");
    game->alert_clip = AudioClips::Get("wrong");
    // The loop gets a separate source at volume 0, so SoundLoop can change its volume without
    // touching the jump and alert sounds on the root's source.
    GameObject* loop = GameObject::Create("DragSound", root->transform());
    game->drag_source = loop->AddComponent<AudioSource>();
    game->drag_source->set_clip(AudioClips::Get("loop_shaker"));
    game->drag_source->set_loop(true);
    game->drag_source->set_volume(0);
    return root;
}

}  // namespace

// The string is the key under which the builder is registered, so it must stay the same as the
// name used to ask for the level.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/YellowRedCircleController", BuildOrbit); }

}  // namespace orbit_circle
