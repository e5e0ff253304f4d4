// Basketball's template "BasketBall": a gym court, a hoop, a shooter with a throw animation, a ball pool, its camera and labels.
#include <cmath>

#include "games/action/basketball/basketball.h"
#include "games/action/basketball/register.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace basketball {
namespace {

// Where things stand, in metres: the shooter at the origin facing +z, the hoop ahead.
const Vector3 kHold{0, 2.0f, 0.25f};      // the ball in the hands, ready
const Vector3 kRelease{0, 2.35f, 0.4f};   // the ball at the release frame
// The hoop's parts, the painted key and the pole's length are all derived from this point, so
// changing it moves them together. The camera, the swipe pad and the walls have their own fixed
// coordinates and would have to be moved by hand.
const Vector3 kRim{0, 3.25f, 3.25f};      // the rim's centre
constexpr float kRimRadius = 0.3f;
constexpr float kRimTube = 0.025f;
// The rim's tube leaves a clear opening 0.3 - 0.025 = 0.275 m in radius, so a centred ball has
// about 0.155 m of play on each side.
constexpr float kBallRadius = 0.12f;
constexpr float kBallMass = 0.55f;
constexpr int kPoolSize = 5;

const Color kWood = Color::Hex(0xD9A066);
const Color kPaint = Color::Hex(0xC0504D);
const Color kLine = Color::Hex(0xFFF8E7);
const Color kWall = Color::Hex(0x5B7CFA);
const Color kOrange = Color::Hex(0xF36F21);
const Color kSkin = Color::Hex(0xC68642);
const Color kJersey = Color::Hex(0xFFC400);
const Color kShorts = Color::Hex(0x263238);

// Adds default rotation and scale to MeshPart. Callers use the returned renderer to set a sorting
// order or to reach the new object.
MeshRenderer* Part(const std::string& name, Transform* parent, MeshPtr mesh, Vector3 pos, Color color,
                   Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    return MeshPart(name, parent, std::move(mesh), pos, color, euler, scale);
}

// Mesh and collider take the same size vector, so the visible faces are the ones a ball bounces
// off. Each call makes its own physics material, so one surface's bounce can be tuned without
// touching another's.
BoxCollider* SolidBox(const std::string& name, Transform* parent, Vector3 pos, Vector3 size, Color color,
                      const std::string& tag, float bounce, int order = 0) {
    MeshRenderer* mr = Part(name, parent, Mesh::Box(size), pos, color);
    mr->sortingOrder = order;
    GameObject* go = mr->gameObject();
    go->set_tag(tag);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_sharedMaterial(std::make_shared<PhysicMaterial>(PhysicMaterial{.name = name, .bounciness = bounce}));
    return box;
}

void Wall(const std::string& name, Transform* parent, Vector3 pos, Vector3 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->set_tag("Wall");
    go->transform()->set_localPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_sharedMaterial(std::make_shared<PhysicMaterial>(PhysicMaterial{.name = name, .bounciness = 0.5f}));
}

// A painted stripe lying on the floor.
void FloorPaint(const std::string& name, Transform* parent, Vector3 centre, Vector2 size, Color c, int order) {
    // The stripe lies flat, so size.y becomes its extent along z.
    MeshRenderer* mr = Part(name, parent, Mesh::Box({size.x, 0.01f, size.y}), centre, c);
    mr->sortingOrder = order;
}

// The floor box is 0.2 m thick and centred at -0.1, which puts its top at y = 0, the height the
// shoes and the paint are measured from. It runs from z = -2.5 to 9.5, and the side walls cover
// the same stretch.
void BuildCourt(Transform* root) {
    GameObject* court = GameObject::Create("Court", root);
    Transform* ct = court->transform();
    // The floor is the ground every missed ball lands on: its first touch ends the ball's flight.
    SolidBox("Floor", ct, {0, -0.1f, 3.5f}, {12, 0.2f, 12}, kWood, "P_1", 0.75f, -100);
    // Paint is layered by height as well as by sorting order. The key's top is at 0.003 + 0.005 =
    // 0.008 and the lines' tops are at 0.011; surfaces sharing one plane would flicker. The key
    // runs from z = -0.35 to 4.45, with the free throw line on its near edge.
    FloorPaint("Key", ct, {0, 0.003f, kRim.z - 1.2f}, {3.6f, 4.8f}, kPaint, -95);
    FloorPaint("FreeThrowLine", ct, {0, 0.006f, kRim.z - 3.6f}, {3.6f, 0.08f}, kLine, -94);
    FloorPaint("KeyLeft", ct, {-1.8f, 0.006f, kRim.z - 1.2f}, {0.08f, 4.8f}, kLine, -94);
    FloorPaint("KeyRight", ct, {1.8f, 0.006f, kRim.z - 1.2f}, {0.08f, 4.8f}, kLine, -94);
    FloorPaint("Baseline", ct, {0, 0.006f, kRim.z + 1.3f}, {10, 0.08f}, kLine, -94);
    // Walls keep wild throws on the court; they are not ground, so a ball may still drop in after one.
    // The walls are only colliders: the camera's background colour paints them, which saves filling the screen twice.
    Wall("BackWall", ct, {0, 4, 9.5f}, {12, 8, 0.3f});
    Wall("WallLeft", ct, {-5, 4, 3.5f}, {0.3f, 8, 12});
    Wall("WallRight", ct, {5, 4, 3.5f}, {0.3f, 8, 12});
    // The back wall's front face is at 9.5 - 0.15 = 9.35. The stripe is 0.05 deep around 9.32, so
    // it ends at 9.345 and stays just in front of that face.
    MeshRenderer* stripe = Part("WallStripe", ct, Mesh::Box({12, 0.5f, 0.05f}), {0, 1.2f, 9.32f}, Color::Hex(0xFFC400));
    stripe->sortingOrder = -98;
}

// The board, the rim (a ring of small colliders a ball can bounce on), the net and the basket trigger.
GameObject* BuildHoop(Transform* root) {
    GameObject* hoop = GameObject::Create("Hoop", root);
    Transform* ht = hoop->transform();
    // With the origin at the rim's centre, the positions below are offsets from it: negative y is
    // under the ring and positive z is towards the board. The confetti hung from the hoop later
    // relies on this too.
    ht->set_position(kRim);
    // This gives 0.3 + 0.025 + 0.17 = 0.495. The board is 0.05 thick, so its front face is at
    // 0.47, which leaves 0.145 m between it and the ring's outer edge.
    float boardZ = kRimRadius + kRimTube + 0.17f;
    SolidBox("Backboard", ht, {0, 0.4f, boardZ}, {1.5f, 1.0f, 0.05f}, Color::white(), "Board", 0.6f, -20);
    // Two thin plates make a frame: white 0.5 by 0.37 over paint 0.6 by 0.45 leaves a border of
    // 0.05 at the sides and 0.04 above and below. The smaller z and the higher sorting order both
    // keep the white plate in front.
    Part("BoardSquare", ht, Mesh::Box({0.6f, 0.45f, 0.01f}), {0, 0.3f, boardZ - 0.03f}, kPaint)->sortingOrder = -19;
    Part("BoardSquareIn", ht, Mesh::Box({0.5f, 0.37f, 0.01f}), {0, 0.3f, boardZ - 0.035f}, Color::white())->sortingOrder =
        -18;
    SolidBox("Bracket", ht, {0, -0.03f, kRimRadius + 0.1f}, {0.12f, 0.04f, 0.2f}, Color::Hex(0x9E9E9E), "Board", 0.3f);
    // The mesh is one unit high and gets its length from the y scale: 3.25 + 0.8 = 4.05 m. Centred
    // at half the rim's height, it runs past the floor at one end and the rim at the other.
    Part("Pole", ht, Mesh::Cylinder(0.08f, 1), {0, -kRim.y / 2, boardZ + 0.35f}, Color::Hex(0x37474F), {},
         {1, kRim.y + 0.8f, 1})->sortingOrder = -30;
    Part("PoleArm", ht, Mesh::Box({0.1f, 0.1f, 0.35f}), {0, 0.2f, boardZ + 0.18f}, Color::Hex(0x37474F))->sortingOrder = -30;

    // Rim, net and balls share one sorting order so a ball can drop between the front and the back of the ring.
    Part("Rim", ht, Mesh::Torus(kRimRadius, kRimTube, 32, 8), {}, kOrange);
    GameObject* ring = GameObject::Create("RimColliders", ht);
    auto steel = std::make_shared<PhysicMaterial>(PhysicMaterial{.name = "Rim", .bounciness = 0.45f});
    // A capsule has no hole, so the ring is assembled from straight pieces, one every 22.5
    // degrees, each standing for an arc of about 0.118 m. Fewer pieces would give the ball a more
    // angular ring to bounce on.
    constexpr int kSegments = 16;
    float segment = 2 * Mathf::PI * kRimRadius / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        float a = 2 * Mathf::PI * i / kSegments;
        GameObject* go = GameObject::Create("RimPiece", ring->transform());
        go->set_tag("Rim");
        go->transform()->set_localPosition({std::cos(a) * kRimRadius, 0, std::sin(a) * kRimRadius});
        // Lengthwise along the ring's tangent.
        go->transform()->set_localRotation(Quaternion::LookRotation({-std::sin(a), 0, std::cos(a)}));
        auto* cap = go->AddComponent<CapsuleCollider>();
        // Direction 2 is the z axis, the one LookRotation has just turned onto the tangent. With
        // another axis the pieces would stand across the ring.
        cap->set_direction(2);
        cap->set_radius(kRimTube);
        // A capsule's height includes its round ends, so two radii are added: 0.118 + 0.05 is
        // about 0.168 m. The straight part then spans a whole segment and neighbouring ends
        // overlap, leaving no gaps in the ring.
        cap->set_height(segment + 2 * kRimTube);
        cap->set_sharedMaterial(steel);
    }
    // The net narrows from the rim's radius to 0.18 m. No collider is added for it here. Drawing
    // both sides matters because the inside of its far half is seen through the front.
    MeshRenderer* net = Part("Net", ht, OpenTube(kRimRadius, kRimRadius * 0.6f, 0.42f, 16), {}, Color::white().WithAlpha(0.55f));
    net->twoSided = true;

    // A ball counts once it drops through the ring: the trigger sits just under it, narrower than the ring.
    GameObject* basket = GameObject::Create("BasketTrigger", ht);
    basket->set_tag("P_2");
    basket->transform()->set_localPosition({0, -0.15f, 0});
    auto* trig = basket->AddComponent<BoxCollider>();
    // The box reaches from 0.075 to 0.225 m below the rim's plane. Its corners are about 0.255 m
    // from the axis, inside the 0.275 m opening, so a ball falling straight down outside the ring
    // does not touch it.
    trig->set_size({0.36f, 0.15f, 0.36f});
    trig->set_isTrigger(true);
    return hoop;
}

MeshRenderer* Limb(const std::string& name, Transform* parent, Color c) {
    // A unit-high cylinder the hand rig stretches from the shoulder to the hand.
    return Part(name, parent, Mesh::Cylinder(0.05f, 1, 12), {}, c);
}

// Builds two states driven by one bool. Setting Throw leaves Idle; the non-looping clip then holds
// its last pose until the bool is cleared, and a 0.15 s blend leads back. The track names must
// match BallHold and Body, the children BuildShooter creates under the player.
AnimatorControllerPtr ShooterController() {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    idle->loop = true;
    idle->length = 1.2f;
    // First and last keys are equal, so the 1.2 s loop repeats without a jump.
    idle->tracks = {
        AnimationTrack::Position("BallHold", {{0, kHold}, {0.6f, kHold + Vector3{0, -0.04f, 0}}, {1.2f, kHold}}),
        AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.6f, {0, -0.02f, 0}}, {1.2f, {0, 0, 0}}}),
    };
    auto throwClip = std::make_shared<AnimationClip>();
    throwClip->name = "Throw";
    throwClip->loop = false;
    throwClip->length = 0.6f;
    // Dip, rise, release at the top; the ball's hold point stays at the release spot afterwards.
    throwClip->tracks = {
        AnimationTrack::Position("BallHold",
                                 {{0, kHold}, {0.1f, kHold + Vector3{0, -0.15f, -0.05f}}, {0.25f, kRelease}, {0.6f, kRelease}}),
        AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.1f, {0, -0.08f, 0}}, {0.25f, {0, 0.12f, 0}}, {0.6f, {0, 0, 0}}}),
    };
    // The event time equals the key at which BallHold reaches kRelease and the body is at its
    // highest. Change them together, or the event fires before or after the hands reach the
    // release spot.
    throwClip->events = {AnimationEvent{.time = 0.25f, .functionName = "Throw"}};

    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = "Shooter";
    ctrl->states = {AnimatorState{.name = "Idle", .clip = idle}, AnimatorState{.name = "Throw", .clip = throwClip}};
    ctrl->defaultState = "Idle";
    ctrl->parameters = {AnimatorParameter{.name = "Throw", .type = AnimatorControllerParameterType::Bool}};
    ctrl->transitions = {
        AnimatorTransition{.from = "Idle", .to = "Throw", .conditions = {{"Throw", AnimatorConditionMode::If}}},
        AnimatorTransition{.from = "Throw", .to = "Idle", .conditions = {{"Throw", AnimatorConditionMode::IfNot}},
                           .duration = 0.15f},
    };
    return ctrl;
}

// The shooter seen from behind: legs, shorts, jersey with a number, head, arms that reach for the ball.
GameObject* BuildShooter(Transform* root, BasketBallGameController* game) {
    GameObject* player = GameObject::Create("Player", root);
    Transform* pt = player->transform();
    // The shoulders hang from Body, while the hands, their goals and BallHold hang from the
    // player. Moving the body therefore shifts the shoulders but not the hands, and the arm
    // segments have to bridge the difference.
    GameObject* body = GameObject::Create("Body", pt);
    Transform* bt = body->transform();
    for (float x : {-0.11f, 0.11f}) {
        Part("Leg", bt, Mesh::Capsule(0.075f, 0.85f, 12), {x, 0.45f, 0}, kSkin);
        Part("Shoe", bt, Mesh::Box({0.13f, 0.08f, 0.26f}), {x, 0.04f, 0.04f}, Color::white());
    }
    Part("Shorts", bt, Mesh::Cylinder(0.2f, 0.3f, 16), {0, 0.88f, 0}, kShorts, {}, {1, 1, 0.75f});
    Part("Jersey", bt, Mesh::Capsule(0.21f, 0.7f, 16), {0, 1.25f, 0}, kJersey, {}, {1, 1, 0.7f});
    GameObject* number = GameObject::Create("Number", bt);
    // The jersey's depth is 0.21 * 0.7 = 0.147, so -0.16 places the number just outside its back,
    // on the side the camera sees.
    number->transform()->set_localPosition({0, 1.3f, -0.16f});
    number->transform()->set_localEulerAngles({0, 180, 0});
    auto* num = number->AddComponent<TextMesh>();
    num->text = "23";
    num->fontSize = 40;
    num->characterSize = 0.045f;
    num->anchor = TextAnchor::MiddleCenter;
    num->alignment = TextAlignment::Center;
    num->color = kShorts;
    num->sortingOrder = 2;
    Part("Neck", bt, Mesh::Cylinder(0.06f, 0.12f, 12), {0, 1.55f, 0}, kSkin);
    Part("Head", bt, Mesh::Sphere(0.13f, 16, 12), {0, 1.7f, 0.01f}, kSkin);
    // Slightly larger than the head and shifted up and back, so it covers the crown and leaves the
    // face clear.
    Part("Hair", bt, Mesh::Sphere(0.135f, 16, 12), {0, 1.73f, -0.015f}, Color::Hex(0x2B1B0E));

    GameObject* hold = GameObject::Create("BallHold", pt);
    hold->transform()->set_localPosition(kHold);
    // Both clips move this object, so whatever hangs from it follows the hold point.
    // BuildBasketBall parents the spawn effect to it, which is why it must be set before that
    // step.
    game->ballTransform = hold->transform();

    auto* hands = player->AddComponent<HandIkController>();
    // Makes one arm and returns it with its goal object. For x = 0.24 the hand and goal start at
    // 0.144, close to the 0.15 side offset of a ball's hand targets, and about 0.57 m from the
    // shoulder, within the 0.68 reach.
    auto arm = [&](const char* side, float x) {
        HandIkController::Arm a;
        GameObject* shoulder = GameObject::Create(std::string(side) + "Shoulder", bt);
        shoulder->transform()->set_localPosition({x, 1.48f, 0});
        Part(std::string(side) + "ShoulderBall", shoulder->transform(), Mesh::Sphere(0.075f, 12, 8), {}, kJersey);
        a.shoulder = shoulder->transform();
        a.segment = Limb(std::string(side) + "Arm", pt, kSkin)->transform();
        a.hand = Part(std::string(side) + "Hand", pt, Mesh::Sphere(0.055f, 12, 8), {x * 0.6f, 2.0f, 0.2f}, kSkin)->transform();
        a.reach = 0.68f;
        GameObject* goal = GameObject::Create(std::string(side) + "ArmIK", pt);
        goal->transform()->set_localPosition({x * 0.6f, 2.0f, 0.2f});
        return std::pair{a, goal->transform()};
    };
    auto [left, leftGoal] = arm("Left", -0.24f);
    auto [right, rightGoal] = arm("Right", 0.24f);
    hands->leftArm = left;
    hands->rightArm = right;
    hands->leftArmIK = leftGoal;
    hands->rightArmIK = rightGoal;
    game->_handIkControllers = hands;

    auto* anim = player->AddComponent<Animator>();
    anim->runtimeAnimatorController = ShooterController();
    game->anim = anim;
    player->AddComponent<BasketBallEvent>();
    return player;
}

// Sets up a one-shot effect: there is no steady rate, and the whole count is released at time 0.
// With playOnAwake off, something else has to play it. Lifetimes run from 0.6 of the given value
// up to it, so confetti lasts 0.72 to 1.2 s.
ParticleSystem* Burst(const std::string& name, Transform* parent, Vector3 pos, const std::string& sprite, int count,
                      MinMax speed, float size, float lifetime, float gravity) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = lifetime;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMax(lifetime * 0.6f, lifetime);
    ps->main.startSpeed = speed;
    ps->main.startSize = MinMax(size * 0.6f, size);
    ps->main.gravityModifier = gravity;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, count}});
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.1f;
    ps->sizeOverLifetime.enabled = true;
    if (!sprite.empty()) ps->sprite = Sprites::Get(sprite);
    ps->sortingOrder = 30;
    return ps;
}

// Makes one pooled ball and hands its camera, body, hand targets, trace line and fire object to
// ThrowBasketBall. The index only serves the name: index 0 gives Ball1.
GameObject* BuildBall(Transform* parent, int index, Camera* cam) {
    GameObject* ball = GameObject::Create("Ball" + std::to_string(index + 1), parent);
    ball->set_tag("Ball");
    ball->AddComponent<MeshFilter>()->sharedMesh = Mesh::Sphere(kBallRadius, 20, 14);
    auto* mr = ball->AddComponent<MeshRenderer>();
    auto mat = Material::Create("Standard");
    mat->set_color(kOrange);
    mr->set_sharedMaterial(mat);
    // The seams are two upright rings at right angles to each other. Their radius is 1% larger
    // than the ball's, so they stand out of the surface instead of being hidden by it.
    Part("Seam", ball->transform(), Mesh::Torus(kBallRadius * 1.01f, 0.006f, 24, 4), {}, Color::Hex(0x1B1B1B), {90, 0, 0});
    Part("Seam", ball->transform(), Mesh::Torus(kBallRadius * 1.01f, 0.006f, 24, 4), {}, Color::Hex(0x1B1B1B), {0, 0, 90});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->set_radius(kBallRadius);
    sphere->set_sharedMaterial(std::make_shared<PhysicMaterial>(PhysicMaterial{.name = "Ball", .bounciness = 0.7f}));
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->set_mass(kBallMass);
    rb->set_angularDrag(0.5f);
    // While kinematic, the ball ignores gravity and can stay in the hands. This has to be switched
    // off before physics can carry a throw.
    rb->set_isKinematic(true);
    // The board and the rim's tube are only 0.05 m thick. At 8 m/s a 0.02 s step would carry the
    // ball 0.16 m, so checking end positions alone could miss a contact.
    rb->set_collisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);

    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.3f;
    trail->startWidth = kBallRadius * 1.4f;
    trail->endWidth = 0;
    trail->startColor = Color::Hex(0xFFE082).WithAlpha(0.45f);
    trail->endColor = Color::Hex(0xFFE082).WithAlpha(0);

    auto* tb = ball->AddComponent<ThrowBasketBall>();
    tb->cam = cam;
    tb->rb = rb;
    // The hand targets sit 0.03 m outside the ball's surface, a little below and behind its
    // centre. As children of the ball they move and turn with it.
    GameObject* l = GameObject::Create("LeftTarget", ball->transform());
    l->transform()->set_localPosition({-kBallRadius - 0.03f, -0.03f, -0.05f});
    GameObject* r = GameObject::Create("RightTarget", ball->transform());
    r->transform()->set_localPosition({kBallRadius + 0.03f, -0.03f, -0.05f});
    tb->left_target = l->transform();
    tb->right_target = r->transform();

    GameObject* traceGo = GameObject::Create("Trace", ball->transform());
    auto* line = traceGo->AddComponent<LineRenderer>();
    line->startColor = Color::white();
    line->endColor = Color::Hex(0xFFE082);
    line->sortingOrder = 60;
    line->set_enabled(false);
    tb->lineRenderer = line;
    tb->maxSize = 20;

    // At 40 particles a second living 0.25 to 0.45 s, about 10 to 18 flames are alive at once.
    // They are simulated in world space, so they stay behind a moving ball as a tail. The object
    // is kept inactive until the fire is wanted.
    GameObject* fire = GameObject::Create("FireParticles", ball->transform());
    auto* flames = fire->AddComponent<ParticleSystem>();
    flames->main.loop = true;
    flames->main.playOnAwake = false;
    flames->main.startLifetime = MinMax(0.25f, 0.45f);
    flames->main.startSpeed = MinMax(0.2f, 0.6f);
    flames->main.startSize = MinMax(0.12f, 0.22f);
    flames->main.simulationSpace = ParticleSystemSimulationSpace::World;
    flames->emission.rateOverTime = 40;
    flames->shape.shapeType = ParticleSystemShapeType::Sphere;
    flames->shape.radius = kBallRadius;
    flames->sizeOverLifetime.enabled = true;
    flames->sprite = Sprites::Get("emoji:🔥");
    flames->sortingOrder = 12;
    fire->AddComponent<EffectOnEnable>();
    fire->SetActive(false);
    tb->FireParticles = fire;

    ball->SetActive(false);  // free in the pool until placed
    return ball;
}

// The game's own labels: the score card under the shell's timer, the countdown, the "+5" pop.
void BuildLabels(Transform* root, BasketBallGameController* game) {
    Canvas* canvas = kit::MakeCanvas("GamePlayUi", 10, root);
    Canvas::ForceUpdateCanvases();
    Transform* ct = canvas->transform();
    game->gamePlay_Ui = canvas->gameObject();

    Image* card = kit::MakeImage("ScoreCard", ct, Box{.pos = {0, -250}, .size = {330, 120}, .anchor = Anchor::Top()},
                                 "panel", Color::black().WithAlpha(0.35f));
    // The card and its icon are not raycast targets, so they do not catch touches meant for what
    // lies behind them.
    card->set_raycastTarget(false);
    Image* icon = kit::MakeImage("ScoreIcon", card->transform(), Box{.pos = {-95, 0}, .size = {90, 90}}, "emoji:🏀");
    icon->set_raycastTarget(false);
    icon->set_preserveAspect(true);
    game->showScoreTxt = kit::MakeText("ScoreTxt", card->transform(), Box{.pos = {45, 0}, .size = {190, 110}}, "00", 80,
                                       Color::white());

    Text* counter = kit::MakeText("CounterTxt", ct, Box{.pos = {0, 250}, .size = {700, 320}}, "", 260,
                                  Color::Hex(0xFFC400));
    game->countertxt = counter;

    // The label is built once and kept inactive, so showing it is a matter of activating the
    // object. EffectOnEnable is set to pop it and hide it after 0.8 s.
    Text* plus = kit::MakeText("PlusFive", ct, Box{.pos = {0, 520}, .size = {400, 200}}, "+5", 150, Color::Hex(0x76FF03));
    auto* popFx = plus->gameObject()->AddComponent<EffectOnEnable>();
    popFx->pop = true;
    popFx->hideAfter = 0.8f;
    plus->gameObject()->SetActive(false);
    game->counttxt = plus->gameObject();
}

// The order of steps matters. The controller comes first because the builders write references
// into it, the camera must exist before the balls that receive it, and the hoop and the shooter's
// hold point must exist before effects are attached to them.
GameObject* BuildBasketBall(Transform* parent) {
    GameObject* root = GameObject::Create("BasketBall", parent);
    auto* game = root->AddComponent<BasketBallGameController>();

    GameObject* camGo = GameObject::Create("GameCamera", root->transform());
    camGo->transform()->set_position({0, 2.3f, -3.5f});
    // The negative pitch tilts the view up by two degrees, towards the rim 6.75 m ahead of the
    // camera.
    camGo->transform()->set_eulerAngles({-2, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 40;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 60;
    cam->depth = 1;  // over the scene's flat camera
    cam->backgroundColor = kWall;
    game->camera = cam;

    GameObject* sun = GameObject::Create("Sun", root->transform());
    sun->transform()->set_eulerAngles({50, -25, 0});
    sun->AddComponent<Light>()->intensity = 0.9f;

    BuildCourt(root->transform());
    GameObject* hoop = BuildHoop(root->transform());
    BuildShooter(root->transform(), game);

    // A swipe starts on this pad: an invisible trigger in front of the ball covering the lower half of the
    // screen, below the hoop, so a touch on the ball or under it begins a throw.
    GameObject* pad = GameObject::Create("SwipePad", root->transform());
    pad->set_tag("P_1");
    // The pad is 2.9 m ahead of the camera, where the middle of the view is at about y = 2.4. Its
    // top is 1.85 + 0.55 = 2.4, which gives the lower half of the screen. Moving or tilting the
    // camera means refitting the pad.
    pad->transform()->set_position({0, 1.85f, -0.6f});
    auto* padBox = pad->AddComponent<BoxCollider>();
    padBox->set_size({1.6f, 1.1f, 0.1f});
    padBox->set_isTrigger(true);

    GameObject* pool = GameObject::Create("Balls", root->transform());
    for (int i = 0; i < kPoolSize; ++i) game->_balls.push_back(BuildBall(pool->transform(), i, cam));

    GameObject* spawn = GameObject::Create("SpawnFx", game->ballTransform.get());
    Burst("Sparkles", spawn->transform(), {}, "emoji:✨", 10, MinMax(0.6f, 1.4f), 0.14f, 0.5f, 0);
    spawn->AddComponent<EffectOnEnable>()->hideAfter = 0.6f;
    spawn->SetActive(false);
    game->spawn_fx = spawn;

    GameObject* confetti = GameObject::Create("Confetti", hoop->transform());
    ParticleSystem* c1 = Burst("ConfettiA", confetti->transform(), {0, -0.2f, 0}, "", 30, MinMax(2, 4), 0.09f, 1.2f, 0.6f);
    c1->main.startColor = MinMaxColor(Color::Hex(0xFF4081), Color::Hex(0xFFEB3B));
    ParticleSystem* c2 = Burst("ConfettiB", confetti->transform(), {0, -0.2f, 0}, "", 30, MinMax(2, 4), 0.09f, 1.2f, 0.6f);
    c2->main.startColor = MinMaxColor(Color::Hex(0x40C4FF), Color::Hex(0x69F0AE));
    // The longest confetti particle lives 1.2 s, so hiding after 1.4 s does not cut it off. Keep
    // this value above the lifetime passed to Burst.
    confetti->AddComponent<EffectOnEnable>()->hideAfter = 1.4f;
    confetti->SetActive(false);
    game->confett = confetti;

    BuildLabels(root->transform(), game);

    auto* src = root->AddComponent<AudioSource>();
    game->audiosource = src;
    game->shoot_Clip = AudioClips::Get("swoosh");
    game->bounce_Clip = AudioClips::Get("bounce");
    game->success_Clip = AudioClips::Get("cheer");
    game->timer_Clip = AudioClips::Get("tick");
    return root;
}

}  // namespace

// The function itself is registered, not a finished object, so each call of it builds a fresh
// hierarchy under the parent it is given.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/BasketBall", BuildBasketBall); }

}  // namespace basketball
