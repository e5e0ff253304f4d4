// The ball bounce template "BallBounceManager": three lanes of holed walls, the themed ball, its camera and panels.
#include <string>
#include <vector>

#include "games/voice_quiz/ball_bounce/ball_bounce.h"
#include "games/voice_quiz/ball_bounce/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/camera_change.h"
#include "shell/common/camera_background.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"
#include "shell/voice_gauge.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace ball_bounce {
namespace {

// The ball's centre rolls at height 0 on the lane; walls stand across the lane along +z.
constexpr float kBallRadius = 0.28f;
// The floor's top lies one radius, 0.28, beneath the ball's centre, so a ball at height 0 just
// touches it. Wall bottoms, tiles and the shadow are all placed from this level.
constexpr float kFloorTop = -kBallRadius;
constexpr float kLaneWidth = 3.2f;
constexpr float kWallTop = 5.4f;  // above the highest tap, so the ball never sails over
constexpr float kWallDepth = 0.4f;
constexpr float kHoleHalfHeight = 0.5f, kHoleHalfWidth = 0.65f;
// Walls stand at z 10, 19, 28 and so on, measured from the lane's origin.
constexpr float kFirstWall = 10, kWallGap = 9;
// Scenery takes orders -3000 to -2989, the floor tiles -2000 and the ball's shadow -1999. Keep
// these ranges apart, so that ground, lane and shadow hold their ranking.
constexpr int kSceneryOrder = -3000, kFloorOrder = -2000;

const Color kInk = Color::Hex(0x263238);
const Color kSky = Color::Hex(0x9AD8FF);
// One colour per hole height, low to high, on the walls and on the height gauge's marks.
const Color kHoleColours[4] = {Color::Hex(0x66BB6A), Color::Hex(0x42A5F5), Color::Hex(0xFFA726), Color::Hex(0xEC407A)};

// The lanes have 4, 5 and 6 walls. BuildBallBounce sizes the floor and scenery from the third one,
// so that one must stay the longest.
const std::vector<HoleType> kLanes[3] = {
    {HoleType::Type1, HoleType::Type2, HoleType::Typ3, HoleType::Type2},
    {HoleType::Type2, HoleType::Type4, HoleType::Type1, HoleType::Typ3, HoleType::Type2},
    {HoleType::Type1, HoleType::Typ3, HoleType::Type4, HoleType::Type2, HoleType::Type4, HoleType::Type1},
};

// One row sets both a ball look and a lane look. A row's index is the theme number passed to
// PathLook, BallLook and ThemeSelection, so reordering rows changes what a choice means.
struct Theme {
    const char* emoji;
    const char* title;
    Color ball, seam, floorA, floorB;
};
const Theme kThemeDefs[kThemes] = {
    {"🏀", "Hoops", Color::Hex(0xF36F21), Color::Hex(0x1B1B1B), Color::Hex(0xD9A066), Color::Hex(0xC98F55)},
    {"⚽", "Pitch", Color::Hex(0xFAFAFA), Color::Hex(0x212121), Color::Hex(0x7CB342), Color::Hex(0x689F38)},
    {"🎾", "Court", Color::Hex(0xD4E157), Color::Hex(0xFFFFFF), Color::Hex(0x5C8DD6), Color::Hex(0x4A7BC4)},
    {"🪐", "Space", Color::Hex(0x9575CD), Color::Hex(0xFFD54F), Color::Hex(0x37306B), Color::Hex(0x2A2456)},
};

// The result indexes kHoleColours, so the enum's values must stay within 0 to 3.
int TypeIndex(HoleType t) { return (int)t; }

// Builds a coloured box and, when a tag is given, a trigger of the same size on it. With a null
// tag the box is only drawn and the result is null.
BoxCollider* Block(const std::string& name, Transform* parent, Vector3 centre, Vector3 size, Color c, const char* tag) {
    MeshRenderer* mr = MeshPart(name, parent, Mesh::Box(size), centre, c);
    GameObject* go = mr->gameObject();
    if (!tag) return nullptr;
    go->set_tag(tag);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(size);
    // A trigger reports the overlap but doesn't push the ball away, so turning the ball back is
    // left to the code that handles the contact.
    box->set_isTrigger(true);
    return box;
}

// The finish stands one gap behind the last wall: with 4 walls the last is at 10 + 9 * 3 = 37 and
// the end at 46.
float LaneEnd(size_t walls) { return kFirstWall + kWallGap * (float)walls; }

// A wall across the lane with one square hole at its type's height; the hole's trigger sits in its back half,
// so a ball that meets the wall's face is turned back before it could count the hole.
Holes* HoledWall(Transform* lane, int i, HoleType type) {
    // The wall's parts are children placed relative to this object, so their heights are lane
    // heights and their z is measured from the wall's middle.
    GameObject* go = GameObject::Create("Wall" + std::to_string(i), lane);
    go->transform()->set_localPosition({0, 0, kFirstWall + kWallGap * (float)i});
    Transform* wt = go->transform();
    auto* hole = go->AddComponent<Holes>();
    hole->_holType = type;
    const float h = HoleHeight(type);
    // See-through, so the ball still shows once the camera follows it past a wall.
    const Color c = kHoleColours[TypeIndex(type)].WithAlpha(0.6f);
    // These are the opening's lower and upper edges. For a hole height of 1 they are 0.5 and 1.5,
    // so the low block fills -0.28 to 0.5 and the high one 1.5 to 5.4. A height must stay between
    // 0.22 and 4.9, or one of the blocks gets no positive size.
    const float lowTop = h - kHoleHalfHeight, highBottom = h + kHoleHalfHeight;
    // Each side piece is 1.6 - 0.65 = 0.95 wide and centred at 1.125 from the middle, so it
    // reaches from the opening to the lane's edge.
    const float sideWidth = kLaneWidth / 2 - kHoleHalfWidth;
    Block("Low", wt, {0, (kFloorTop + lowTop) / 2, 0}, {kLaneWidth, lowTop - kFloorTop, kWallDepth}, c, "Wall");
    Block("High", wt, {0, (highBottom + kWallTop) / 2, 0}, {kLaneWidth, kWallTop - highBottom, kWallDepth}, c, "Wall");
    for (float side : {-1.f, 1.f})
        Block(side < 0 ? "Left" : "Right", wt, {side * (kHoleHalfWidth + sideWidth / 2), h, 0},
              {sideWidth, 2 * kHoleHalfHeight, kWallDepth}, c, "Wall");
    // A white frame round the hole, so its height reads from afar.
    const Color frame = Color::white();
    // The extra 0.16 covers the two side bars of 0.08, which closes the corners. The frame's back
    // lies 0.005 in front of the wall's face, so the two surfaces don't share a plane and flicker.
    // The frame has no collider.
    MeshPart("FrameTop", wt, Mesh::Box({2 * kHoleHalfWidth + 0.16f, 0.08f, 0.05f}), {0, highBottom + 0.04f, -kWallDepth / 2 - 0.03f}, frame);
    MeshPart("FrameBottom", wt, Mesh::Box({2 * kHoleHalfWidth + 0.16f, 0.08f, 0.05f}), {0, lowTop - 0.04f, -kWallDepth / 2 - 0.03f}, frame);
    for (float side : {-1.f, 1.f})
        MeshPart("FrameSide", wt, Mesh::Box({0.08f, 2 * kHoleHalfHeight, 0.05f}), {side * (kHoleHalfWidth + 0.04f), h, -kWallDepth / 2 - 0.03f},
                 frame);
    GameObject* trig = GameObject::Create("HoleTrigger", wt);
    trig->set_tag("Holes");
    // The box spans z 0.1 to 0.2, ending flush with the wall's back. That is 0.3 behind the front
    // face, so the wall's own triggers are met first.
    trig->transform()->set_localPosition({0, h, kWallDepth / 2 - 0.05f});
    auto* box = trig->AddComponent<BoxCollider>();
    box->set_size({0.3f, 0.3f, 0.1f});
    box->set_isTrigger(true);
    // The contact lands on this child object, so it needs a link to the Holes component on the
    // wall's root.
    trig->AddComponent<HolesCollide>()->_hole = hole;
    return hole;
}

// Builds one lane and chains its holes in rolling order, starting from the level's _startingHole.
// The last hole gets no _next, which marks the chain's end.
GameObject* Lane(Transform* parent, int index) {
    const std::vector<HoleType>& types = kLanes[index];
    GameObject* root = GameObject::Create("Lane" + std::to_string(index), parent);
    Transform* rt = root->transform();
    auto* level = root->AddComponent<BounceLevel>();
    Holes* prev = nullptr;
    for (size_t i = 0; i < types.size(); ++i) {
        Holes* h = HoledWall(rt, (int)i, types[i]);
        // The previous wall can be linked only now that its follower exists. The first wall has no
        // predecessor and becomes the level's start.
        if (prev) prev->_next = h;
        else level->_startingHole = h;
        prev = h;
    }
    // The finish arch with its trigger.
    const float end = LaneEnd(types.size());
    for (float side : {-1.f, 1.f})
        MeshPart("FinishPost", rt, Mesh::Box({0.25f, 3.6f, 0.25f}), {side * (kLaneWidth / 2 + 0.1f), 1.5f, end}, Color::Hex(0x212121));
    GameObject* banner = GameObject::Create("FinishBanner", rt);
    // The lettering stands 0.15 in front of the arch. The bar behind it reaches forward by just
    // 0.075, so it doesn't cover the text.
    banner->transform()->set_localPosition({0, 3.4f, end - 0.15f});
    auto* text = banner->AddComponent<TextMesh>();
    text->text = "FINISH";
    text->fontSize = 80;
    text->characterSize = 0.1f;
    text->anchor = TextAnchor::MiddleCenter;
    text->alignment = TextAlignment::Center;
    text->color = Color::white();
    // The bar is 3.65 wide, which brings its ends level with the outer sides of the posts at 1.825
    // from the middle.
    MeshPart("FinishBar", rt, Mesh::Box({kLaneWidth + 0.45f, 0.6f, 0.15f}), {0, 3.4f, end}, Color::Hex(0x212121));
    GameObject* finish = GameObject::Create("Finish", rt);
    // The trigger spans 0.2 to 0.8 behind the arch, so the ball's centre has passed the posts
    // before or about when the finish is reported.
    finish->transform()->set_localPosition({0, 1.5f, end + 0.5f});
    auto* box = finish->AddComponent<BoxCollider>();
    box->set_size({kLaneWidth, 3.5f, 0.6f});
    box->set_isTrigger(true);
    finish->AddComponent<LevelComplete_BallBounce>();
    return root;
}

// The lane's look for a theme: striped tiles along the longest lane, with a solid floor under the ball's drop.
GameObject* PathLook(Transform* parent, int theme, float length) {
    const Theme& t = kThemeDefs[theme];
    GameObject* root = GameObject::Create(std::string("Path") + t.title, parent);
    int n = 0;
    // Tiles are 3 long and placed by their centre, hence z + 1.5. With a length of 76 the loop
    // lays 28 of them, from -8 to exactly 76, switching colour by the parity of n.
    for (float z = -8; z < length; z += 3, ++n)
        MeshPart("Tile", root->transform(), Mesh::Box({kLaneWidth, 0.2f, 3}), {0, kFloorTop - 0.1f, z + 1.5f},
                 n % 2 ? t.floorA : t.floorB)
            ->sortingOrder = kFloorOrder;
    return root;
}

GameObject* Scenery(Transform* parent, float length) {
    GameObject* env = GameObject::Create("Environment", parent);
    Transform* et = env->transform();
    // The ground's top is 0.25 below the lane's surface and 0.05 below the tiles' underside, so
    // they don't overlap. It runs 20 beyond both 0 and the given length.
    MeshPart("Ground", et, Mesh::Box({60, 0.2f, length + 40}), {0, kFloorTop - 0.35f, length / 2}, Color::Hex(0x81C784))
        ->sortingOrder = kSceneryOrder;
    for (int i = 0; i < 12; ++i) {
        float z = -4 + 7.f * (float)i;
        for (float side : {-1.f, 1.f}) {
            // The distance cycles through 4.2, 5.2 and 6.2, and the right side is one step ahead.
            // Row 0 has trees at -4.2 and 5.2, so a row isn't mirrored. Even the nearest crown
            // stays 3.3 from the middle, clear of the lane.
            float x = side * (4.2f + (float)((i + (side > 0)) % 3));
            MeshPart("Trunk", et, Mesh::Cylinder(0.15f, 1.2f, 8), {x, kFloorTop + 0.4f, z}, Color::Hex(0x795548))->sortingOrder =
                kSceneryOrder + 10;
            MeshPart("Crown", et, Mesh::Sphere(0.9f, 12, 8), {x, kFloorTop + 1.8f, z}, i % 2 ? Color::Hex(0x43A047) : Color::Hex(0x2E7D32))
                ->sortingOrder = kSceneryOrder + 11;
        }
    }
    return env;
}

// A ball look: a sphere with two seams (or a ring for the planet).
GameObject* BallLook(Transform* ball, int theme) {
    // The looks are plain meshes; the one collider sits on the ball itself, so changing theme
    // leaves the physics as it is.
    const Theme& t = kThemeDefs[theme];
    GameObject* look = GameObject::Create(std::string("Ball") + t.title, ball);
    MeshPart("Sphere", look->transform(), Mesh::Sphere(kBallRadius, 20, 14), {}, t.ball);
    // Index 3 is the planet. Its ring has 1.6 times the ball's radius and is tilted, while the
    // other themes get two seams at right angles.
    if (theme == 3) {
        MeshPart("Ring", look->transform(), Mesh::Torus(kBallRadius * 1.6f, 0.03f, 28, 4), {}, t.seam, {70, 0, 20});
    } else {
        // The seam's radius is slightly above the sphere's, so the line stands out of the surface
        // instead of being buried in it.
        MeshPart("Seam", look->transform(), Mesh::Torus(kBallRadius * 1.01f, 0.012f, 24, 4), {}, t.seam, {90, 0, 0});
        MeshPart("Seam", look->transform(), Mesh::Torus(kBallRadius * 1.01f, 0.012f, 24, 4), {}, t.seam, {0, 0, 90});
    }
    // The looks share one spot on the ball, so they start hidden and the chosen one is switched on
    // later.
    look->SetActive(false);
    return look;
}

// Builds the control card's animator. It rests in Idle, which has no clip, and no transition is
// defined here, so "selection" has to be played by name.
std::shared_ptr<AnimatorController> SlideOut() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "selection";
    // The card shrinks to nothing in 0.25 seconds and is switched off at that same moment. The
    // empty path means the animator's own object, so its children go with it.
    clip->tracks = {AnimationTrack::Scale("", {{0.f, Vector3{1, 1, 1}}, {0.25f, Vector3{0, 0, 0}}}),
                    AnimationTrack::Active("", {{0.f, true}, {0.25f, false}})};
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "ControlPanel";
    ctl->states = {AnimatorState{.name = "Idle"}, AnimatorState{.name = "selection", .clip = clip}};
    ctl->defaultState = "Idle";
    return ctl;
}

// A hint card at the top of the screen.
GameObject* Hint(const std::string& name, Transform* parent, const std::string& text) {
    // Both the card and its text ignore touches, so a hint doesn't block a press meant for the
    // game under it.
    Image* bg = kit::MakeImage(name, parent, Box{.pos = {0, -260}, .size = {940, 130}, .anchor = Anchor::Top()}, "panel",
                               Color::black().WithAlpha(0.4f));
    bg->set_raycastTarget(false);
    kit::MakeText("Text", bg->transform(), Box{.size = {900, 120}}, text, 50, Color::white())->set_raycastTarget(false);
    bg->gameObject()->SetActive(false);
    return bg->gameObject();
}

// Builds the panels and hands them to the manager, and the gauge to the ball. Both must exist
// beforehand, and the manager's fields are empty until this has run.
void BuildUi(Transform* rt, BallBounceManager* m, BallMovement* ball) {
    Canvas* canvas = kit::MakeCanvas("BallBounceUi", -5, rt);
    Canvas::ForceUpdateCanvases();
    Transform* ct = canvas->transform();
    // The button callbacks hold this reference and test it before use, because a press could
    // arrive after the manager is gone.
    Ref<BallBounceManager> h = m;

    // While rolling: the ball's height beside the hole heights.
    Image* play = kit::MakePanel("GamePlay", ct, Color::clear(), false);
    // The panel is invisible but could still catch touches, which would keep them from reaching
    // what lies behind it.
    play->set_raycastTarget(false);
    ball->s = MakeLevelGauge("HeightGauge", play->transform(), Box{.pos = {90, 140}, .size = {70, 900}, .anchor = Anchor{{0, 0.5f}, {0, 0.5f}}},
                             Color::Hex(0xFFFFFF), 4.5f, true);
    for (int k = 0; k < 4; ++k) {
        // The gauge is 900 tall, measured from its centre, and stands for heights 0 to 4.5, so one
        // unit is 200 pixels. A hole at 1.5 gets its mark at -450 + 300 = -150. Change the 900 and
        // 4.5 here together with the gauge's own values.
        float y = -450 + 900 * HoleHeight((HoleType)k) / 4.5f;
        Image* mark = kit::MakeImage("HoleMark", ball->s->transform(), Box{.pos = {0, y}, .size = {96, 16}}, "panel", kHoleColours[k]);
        mark->set_raycastTarget(false);
    }
    play->gameObject()->SetActive(false);
    m->gamePlayUI = play->gameObject();

    m->tap = Hint("TapHint", ct, "👆 Hold to lift the ball to the hole");
    m->speak = Hint("SpeakHint", ct, "🎤 Hum to lift the ball, louder goes higher");

    // The two start buttons share place, look and action and differ in name and label. Both start
    // hidden, and showing them together would stack them.
    auto playButton = [&](const std::string& name, const std::string& label) {
        Button* b = kit::MakeButton(name, ct, Box{.pos = {0, -200}, .size = {640, 200}}, label, [h] {
            if (h) h->StartMoving();
        }, Color::Hex(0x43A047), 76);
        b->gameObject()->SetActive(false);
        return b->gameObject();
    };
    m->taptoplay = playButton("TapToPlay", "▶ Tap to play");
    m->speaktoplay = playButton("SpeakToPlay", "▶ Speak to play");

    // Below the ball's path: a lifted ball stays in sight while the card is up.
    Image* tut = kit::MakeCard("Tutorial", ct, Box{.pos = {0, -570}, .size = {820, 330}},
                               Color::white().WithAlpha(0.92f));
    tut->set_raycastTarget(false);
    kit::MakeImage("Hand", tut->transform(), Box{.pos = {-280, 0}, .size = {170, 170}}, "emoji:👆")->set_raycastTarget(false);
    kit::MakeText("Text", tut->transform(), Box{.pos = {90, 0}, .size = {560, 300}},
                  "Each tap lifts the ball one step.\nHold it there; let go and it falls.", 44, kInk)
        ->set_raycastTarget(false);
    tut->gameObject()->SetActive(false);
    m->tutorialObj = tut->gameObject();

    // The theme panel: the first ball is free, the others come with a rewarded ad.
    Image* themes = kit::MakeCard("ThemeSelection", ct, Box{.pos = {0, -80}, .size = {1000, 820}});
    kit::MakeText("Title", themes->transform(), Box{.pos = {0, 320}, .size = {940, 110}}, "Pick a ball", 80, kInk);
    // The list has one entry per theme so that it can be indexed by theme number. Entry 0 stays
    // empty because the free ball has no badge.
    m->ad.assign(kThemes, {});
    for (int i = 0; i < kThemes; ++i) {
        const Theme& t = kThemeDefs[i];
        // The themes fill a grid of two columns: 0 and 1 at height 110, 2 and 3 at height -220,
        // with columns at -230 and 230.
        Vector2 at{-230 + 460 * (float)(i % 2), 110 - 330 * (float)(i / 2)};
        Button* b = kit::MakeButton("Theme" + std::to_string(i), themes->transform(), Box{.pos = at, .size = {400, 290}},
                                    std::string(t.emoji) + "\n" + t.title, [h, i] {
                                        if (h) h->ThemeSelection(i);
                                    }, Color::Hex(0x5C6BC0), 64);
        if (i > 0) {
            Image* badge = kit::MakeImage("AdBadge", b->transform(), Box{.pos = {140, 110}, .size = {130, 80}}, "panel",
                                          Color::Hex(0xFFC107));
            badge->set_raycastTarget(false);
            kit::MakeText("Label", badge->transform(), Box{.size = {130, 80}}, "🎬 Ad", 36, kInk)->set_raycastTarget(false);
            m->ad[i] = badge->gameObject();
        }
    }
    themes->gameObject()->SetActive(false);
    m->_themeSelection = themes->gameObject();

    // The control choice, first on screen.
    Image* control = kit::MakeCard("ControlPanel", ct, Box{.pos = {0, -80}, .size = {1000, 760}});
    kit::MakeText("Title", control->transform(), Box{.pos = {0, 290}, .size = {940, 110}}, "How will you play?", 76, kInk);
    kit::MakeText("Sub", control->transform(), Box{.pos = {0, 200}, .size = {940, 80}}, "Get the ball through every hole", 46,
                  Color::Hex(0x546E7A));
    // The number passed on is the control mode: 0 for tap here, 1 for voice below.
    kit::MakeButton("TapMode", control->transform(), Box{.pos = {-230, -60}, .size = {400, 360}}, "👆\nTap", [h] {
        if (h) h->SelectioOfController(0);
    }, Color::Hex(0x1E88E5), 72);
    kit::MakeButton("VoiceMode", control->transform(), Box{.pos = {230, -60}, .size = {400, 360}}, "🎤\nVoice", [h] {
        if (h) h->SelectioOfController(1);
    }, Color::Hex(0xE53935), 72);
    // The animator sits on the card itself, which the clip's empty path relies on.
    auto* anim = control->gameObject()->AddComponent<Animator>();
    anim->runtimeAnimatorController = SlideOut();
    m->selection_anim = anim;
    // The error card is a child of the control card, so it shrinks and disappears with it.
    Image* err = kit::MakeCard("Error", control->transform(), Box{.pos = {0, -430}, .size = {900, 200}}, Color::Hex(0xFFEBEE));
    err->set_raycastTarget(false);
    kit::MakeText("Message", err->transform(), Box{.size = {860, 180}},
                  "The microphone is off.\nAllow it in the settings, or play by tap.", 44, Color::Hex(0xC62828));
    err->gameObject()->SetActive(false);
    m->error = err->gameObject();

    MakeCameraButton(ct, Box{.pos = {-110, -420}, .size = {150, 150}, .anchor = Anchor::TopRight()}, [h] {
        if (h) h->EnableCam();
    });
}

// Builds the whole game under one root and returns it. Objects come before the components that
// refer to them, and the UI last, since it needs the manager and the ball.
GameObject* BuildBallBounce(Transform* parent) {
    GameObject* root = GameObject::Create("BallBounceManager", parent);
    Transform* rt = root->transform();
    auto* m = root->AddComponent<BallBounceManager>();

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->transform()->set_eulerAngles({45, -35, 0});
    sun->AddComponent<Light>()->intensity = 1.05f;

    // The longest lane has 6 walls, so it ends at 64. The extra 12 carries the floor past the
    // arch, giving 76.
    const float longest = LaneEnd(kLanes[2].size()) + 12;
    m->cameraToggle.picture = MakeCameraPictureBehind(rt, kSky);
    // Only the scenery is listed as a backdrop; the lane's tiles are kept separately in paths.
    m->cameraToggle.backdrops = {Scenery(rt, longest)};
    for (int t = 0; t < kThemes; ++t) {
        GameObject* p = PathLook(rt, t, longest);
        // Theme 0 is laid out from the start, so there is a lane to see before a theme is chosen.
        p->SetActive(t == 0);
        m->paths.push_back(p);
    }
    // One solid floor for the ball to land on at the finish.
    GameObject* floor = GameObject::Create("Floor", rt);
    // The collider's top matches the tiles' surface. With a length of 76 it runs from -8 to 84,
    // and unlike the walls it is not a trigger.
    floor->transform()->set_localPosition({0, kFloorTop - 0.1f, longest / 2});
    floor->AddComponent<BoxCollider>()->set_size({kLaneWidth, 0.2f, longest + 16});
    for (int i = 0; i < 3; ++i) {
        GameObject* lane = Lane(rt, i);
        // The lanes lie on top of each other at the same origin, so they are built switched off
        // and collected in lvls.
        lane->SetActive(false);
        m->lvls.push_back(lane);
    }

    // The ball wakes when its look is chosen; its microphone starts then.
    GameObject* ballGo = GameObject::Create("Ball", rt);
    ballGo->set_tag("Ball");
    auto* ball = ballGo->AddComponent<BallMovement>();
    ball->mic.audioSRC = ballGo->AddComponent<AudioSource>();
    // The order must follow the theme numbers, as it does in paths.
    for (int t = 0; t < kThemes; ++t) m->balls.push_back(BallLook(ballGo->transform(), t));
    MeshPart("Shadow", ballGo->transform(), Mesh::Cylinder(kBallRadius, 0.001f, 16), {0, -kBallRadius + 0.01f, 0},
             Color::black().WithAlpha(0.25f))
        ->sortingOrder = kFloorOrder + 1;
    ballGo->AddComponent<SphereCollider>()->set_radius(kBallRadius);
    auto* rb = ballGo->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the ball stays where its script puts it until these two
    // settings are changed.
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    ballGo->SetActive(false);
    m->_ballMove = ball;

    GameObject* camGo = GameObject::Create("BallCamera", rt);
    camGo->set_tag("MainCamera");
    // The camera stands right of, above and behind the ball and turns back toward it. Its line of
    // sight passes about 1.2 above the ball's start, which leaves room in view for a lift.
    camGo->transform()->set_localPosition({1.2f, 3.4f, -7.5f});
    camGo->transform()->set_localEulerAngles({16, -8, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 55;
    // The ground ends at 96, which is 103.5 from the camera's start, so its far edge is inside
    // this range.
    cam->farClipPlane = 120;
    cam->clearFlags = CameraClearFlags::Depth;  // the camera behind paints the sky or the live picture
    m->cam = cam;
    // The component sits on the camera it moves, so cam here is its own transform.
    auto* follow = camGo->AddComponent<CameraFollow>();
    follow->toFollow = ballGo->transform();
    follow->cam = camGo->transform();

    auto* notes = root->AddComponent<AudioSource>();
    m->_audiosource = notes;
    // The notes are stored in rising pitch, so a higher index gives a higher note.
    for (const char* n : {"note_C4", "note_E4", "note_G4", "note_C5", "note_E5"}) m->audioclip.push_back(AudioClips::Get(n));

    BuildUi(rt, m, ball);
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/BallBounceManager", BuildBallBounce); }

}  // namespace ball_bounce
