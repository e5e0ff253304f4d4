// Fruit duel's template "FruitDuelManager": the split arena, the two swords, the item on its plate, the effects and labels.
#include "games/action/fruit_duel/fruit_duel.h"
#include "games/action/fruit_duel/register.h"
#include "platform/audio/audio.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace fruit_duel {
namespace {

// Builds the whole game in code and registers the builder under its template name. BuildFruitDuel
// creates the manager and controller, links them to each other, and fills their public fields with
// the arena, item, swords, particle bursts, labels and sounds made by the helpers above it. The
// manager and controller then only move, show and recolour these objects. Positions are taken from
// kLineY where possible, while sprite orders stack the arena at the back, then the item, the
// swords and the bursts.
const Color kRed = Color::Hex(0xE53935);
const Color kBlue = Color::Hex(0x1E88E5);
const Color kSteel = Color::Hex(0xECEFF1);
const Color kSteelDark = Color::Hex(0x90A4AE);
const Color kGrip = Color::Hex(0x3E2723);
// The swords' hit heights are -0.7 and 1.85, and (-0.7 + 1.85) / 2 = 0.575.
constexpr float kLineY = 0.575f;  // the partition, through the item's middle, halfway between the swords' hits

// One fruit: its emoji, the colours of its cut face (flesh in the middle, skin at the rim) and of its juice.
struct Fruit {
    const char* emoji;
    Color flesh, skin, juice;
};
// BuildFruitDuel spreads each row over three lists under the same index, so a row added here
// brings its front, back and juice colour together.
const Fruit kFruits[] = {
    {"🍉", Color::Hex(0xFF5252), Color::Hex(0x2E7D32), Color::Hex(0xFF1744)},
    {"🍊", Color::Hex(0xFFCC80), Color::Hex(0xF57C00), Color::Hex(0xFF9800)},
    {"🍎", Color::Hex(0xFFF8E1), Color::Hex(0xD32F2F), Color::Hex(0xFFF59D)},
    {"🥝", Color::Hex(0xC5E1A5), Color::Hex(0x6D4C41), Color::Hex(0x8BC34A)},
    {"🍋", Color::Hex(0xFFF9C4), Color::Hex(0xFBC02D), Color::Hex(0xFFEB3B)},
    {"🍑", Color::Hex(0xFFE0B2), Color::Hex(0xF06292), Color::Hex(0xFFB74D)},
};
const char* kHurdles[] = {"💣", "🪨", "🧱"};

// The sprite may be null, as for the item's two halves, whose pictures the controller sets later.
// A higher order is drawn in front.
GameObject* Piece(const std::string& name, Transform* parent, SpritePtr sprite, Vector3 pos, int order,
                  Color c = Color::white()) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->color = c;
    r->sortingOrder = order;
    return go;
}

GameObject* Marker(const std::string& name, Transform* parent, Vector3 pos) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    return go;
}

SpritePtr Shape(SpriteShape shape, Color c, Vector2 size, Color c2 = Color::white(), float angle = 0) {
    return ShapeSprite("", shape, size, c, {.color2 = c2, .angle = angle});
}

// A sword: the blade along +y of its art (down for the upper sword). The art sits off the object's origin so that
// at the hit pose (hitPos, -70 degrees) the middle of the blade lies on the item: the slash crosses the fruit.
GameObject* BuildSword(const std::string& name, Transform* parent, Vector3 rest, Vector3 hitPos, Color hilt,
                       bool pointsDown) {
    constexpr float kBladeMid = 1.55f;
    GameObject* sword = GameObject::Create(name, parent);
    sword->transform()->set_localPosition(rest);
    // The same 40 degrees to which Strike turns the sword back, so the first rest pose looks like
    // the later ones.
    sword->transform()->set_localEulerAngles({0, 0, 40});
    GameObject* art = GameObject::Create("Art", sword->transform());
    // Finds the item as seen from the sword in its hit pose; turning by +70 undoes the pose's -70.
    // For red the offset (-0.5, 1.275) becomes about (-1.37, -0.03).
    Vector3 item = Quaternion::Euler(0, 0, 70) * (Vector3{0, kLineY, 0} - hitPos);
    // Moves the art back by the distance from its origin to the middle of the blade, so that
    // middle falls on the item. Red's art ends up at about (-1.37, -1.58).
    art->transform()->set_localPosition(item - Vector3{0, pointsDown ? -kBladeMid : kBladeMid, 0});
    // Half a turn puts the blade's middle at -y, which is why the offset above changes sign for
    // this sword.
    if (pointsDown) art->transform()->set_localEulerAngles({0, 0, 180});
    Transform* a = art->transform();
    Piece("Blade", a, Shape(SpriteShape::Gradient, kSteelDark, {0.34f, 2.4f}, kSteel, 90), {0, kBladeMid, 0}, 20);
    Piece("Edge", a, Shape(SpriteShape::Rect, Color::white(), {0.06f, 2.3f}), {0.1f, kBladeMid - 0.05f, 0}, 21);
    // The blade reaches up to 1.55 + 1.2 = 2.75 and the tip begins at 2.675, so the two overlap
    // without a gap.
    Piece("Tip", a, Shape(SpriteShape::Triangle, kSteel, {0.34f, 0.45f}), {0, 2.9f, 0}, 20);
    Piece("Guard", a, Shape(SpriteShape::Capsule, hilt, {1.05f, 0.24f}), {0, 0.3f, 0}, 22);
    Piece("Grip", a, Shape(SpriteShape::RoundedRect, kGrip, {0.22f, 0.7f}), {0, -0.1f, 0}, 21);
    Piece("Pommel", a, Shape(SpriteShape::Circle, hilt, {0.32f, 0.32f}), {0, -0.5f, 0}, 22);
    return sword;
}

ParticleSystem* Burst(const std::string& name, Transform* parent, Vector3 pos, SpritePtr sprite, int count, MinMax speed,
                      float size, Color color, float gravity) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.6f;
    ps->main.loop = false;
    // The effect stays silent until a strike calls Play.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMax(0.35f, 0.6f);
    ps->main.startSpeed = speed;
    ps->main.startSize = MinMax(size * 0.5f, size);
    ps->main.startColor = color;
    ps->main.gravityModifier = gravity;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // No steady stream: one burst at time 0 gives count particles for each Play.
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, count}});
    ps->shape.shapeType = ParticleSystemShapeType::Circle;
    ps->shape.radius = 0.3f;
    ps->sizeOverLifetime.enabled = true;
    ps->sprite = std::move(sprite);
    // Above the swords' 20 to 22, so the spray is drawn over the blades.
    ps->sortingOrder = 40;
    return ps;
}

void BuildArena(Transform* root) {
    // The blue (computer's) half above the line, the red (player's) half below it.
    Piece("BlueHalf", root, Shape(SpriteShape::Gradient, Color::Hex(0xBBDEFB), {8.2f, 7.6f}, Color::Hex(0x64B5F6)),
          {0, kLineY + 3.8f, 0}, -50);
    Piece("RedHalf", root, Shape(SpriteShape::Gradient, Color::Hex(0xEF9A9A), {8.2f, 7.6f}, Color::Hex(0xFFCDD2)),
          {0, kLineY - 3.8f, 0}, -50);
    Piece("Table", root, Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {8.2f, 0.5f}), {0, kLineY - 0.9f, 0}, -45);
    Piece("Plate", root, Shape(SpriteShape::Circle, Color::white(), {2.6f, 0.7f}), {0, kLineY - 0.8f, 0}, -44);
    Piece("PlateRim", root, Shape(SpriteShape::Ring, Color::Hex(0xB0BEC5), {2.6f, 0.7f}), {0, kLineY - 0.8f, 0}, -43);
}

// The score card (the player's points), the computer's name, the start hint and the fade cover.
void BuildLabels(Transform* root, FruitDuelManager* game) {
    Canvas* canvas = kit::MakeCanvas("FruitDuelUi", 5, root);
    Canvas::ForceUpdateCanvases();
    game->canvas = canvas;
    Transform* ct = canvas->transform();

    Image* card = kit::MakeImage("ScoreCard", ct, Box{.pos = {-280, 150}, .size = {360, 130}, .anchor = Anchor::Bottom()},
                                 "panel", kRed.WithAlpha(0.85f));
    // HandleTouchInput ignores touches that lie over the UI, and this card sits in the player's
    // half, so it must not catch them.
    card->set_raycastTarget(false);
    Image* icon = kit::MakeImage("ScoreIcon", card->transform(), Box{.pos = {-105, 0}, .size = {95, 95}}, "emoji:🍉");
    icon->set_raycastTarget(false);
    icon->set_preserveAspect(true);
    // The starting text matches what UpdatePointsTableFunc writes for a score of 0.
    Text* score = kit::MakeText("ScoreTxt", card->transform(), Box{.pos = {45, 0}, .size = {200, 120}}, "00", 84,
                                Color::white());
    score->set_raycastTarget(false);
    game->scoretxt = score;

    Image* cpu = kit::MakeImage("CpuCard", ct, Box{.pos = {-290, -250}, .size = {330, 110}, .anchor = Anchor::Top()}, "panel",
                                kBlue.WithAlpha(0.85f));
    cpu->set_raycastTarget(false);
    Image* bot = kit::MakeImage("CpuIcon", cpu->transform(), Box{.pos = {-95, 0}, .size = {85, 85}}, "emoji:🤖");
    bot->set_raycastTarget(false);
    bot->set_preserveAspect(true);
    kit::MakeText("CpuTxt", cpu->transform(), Box{.pos = {40, 0}, .size = {200, 100}}, "CPU", 60, Color::white())
        ->set_raycastTarget(false);

    Image* hint = kit::MakeImage("Hint", ct, Box{.pos = {0, -330}, .size = {820, 120}}, "panel", Color::black().WithAlpha(0.45f));
    hint->set_raycastTarget(false);
    kit::MakeText("HintTxt", hint->transform(), Box{.size = {800, 110}}, "Tap below the line to slash first!", 48,
                  Color::white())
        ->set_raycastTarget(false);
    // CountDownFunc hides this object when the battle begins.
    game->hint = hint->gameObject();

    // Starts opaque over the full area; the manager's Start fades it to nothing in 0.4 s and then
    // switches it off.
    Image* fade = kit::MakeImage("FadePanel", ct, kit::Full(), "square", Color::Hex(0x263238));
    fade->set_raycastTarget(false);  // the taps of the battle go through once it has faded
    game->FadePanel = fade;
}

AudioSource* Source(GameObject* host, const std::string& clip) { return MakeClipSource(host, clip, clip); }

GameObject* BuildFruitDuel(Transform* parent) {
    GameObject* root = GameObject::Create("FruitDuel", parent);
    auto* game = root->AddComponent<FruitDuelManager>();
    GameObject* ctrlGo = GameObject::Create("FruitDuelController", root->transform());
    auto* duel = ctrlGo->AddComponent<FruitDuelController>();
    // The links go both ways: the manager starts and stops the controller, and the controller
    // reports points and sounds to the manager.
    game->_fruitDuelController = duel;
    duel->_fruitDuelManager = game;
    // Seconds per level, indexed by LvlNo. The length of this list also decides where the stored
    // level wraps.
    game->game_timer = {20, 25, 30};

    Transform* rt = root->transform();
    BuildArena(rt);
    GameObject* line = Piece("CenterPartitionLine", rt, Shape(SpriteShape::Rect, Color::white(), {8.2f, 0.06f}),
                             {0, kLineY, 0}, -42, Color::white().WithAlpha(0.7f));
    duel->CenterPartitionLine = line;

    duel->FruitFrontDefaultPos = Marker("FruitFrontDefaultPos", rt, {0, kLineY, 0});
    // Strike copies a marker's local position to the item, so the markers and the item must share
    // one parent. Red's cuts fly right and down, blue's left and up.
    duel->FruitFrontRightPos = Marker("FruitFrontRightPos", rt, {2.6f, kLineY - 0.9f, 0});
    duel->FruitFrontLeftPos = Marker("FruitFrontLeftPos", rt, {-2.6f, kLineY + 0.9f, 0});

    // One order below the front, so it stays behind the whole fruit and comes into view when the
    // front flies off.
    GameObject* back = Piece("FruitBack", rt, nullptr, {0, kLineY, 0}, 9);
    back->SetActive(false);
    duel->FruitBack = back;
    GameObject* front = Piece("FruitOrHurdle", rt, nullptr, {0, kLineY, 0}, 10);
    // Both halves stay hidden through the countdown, until StartGame switches them on.
    front->SetActive(false);
    duel->FruitOrHurdle = front;
    for (const Fruit& f : kFruits) {
        duel->FruitFrontSprites.push_back(Sprites::Emoji(f.emoji, 1.9f));
        duel->FruitBackSprites.push_back(Shape(SpriteShape::RadialGradient, f.flesh, {1.6f, 1.6f}, f.skin));
        duel->FruitParticleColors.push_back(f.juice);
    }
    for (const char* h : kHurdles) duel->HurdleSprites.push_back(Sprites::Emoji(h, 1.9f));

    // The rest and hit positions repeat those in HitRedSword and HitBlueSword. They must change
    // together, or the blade's middle no longer crosses the item.
    duel->RedSword = BuildSword("RedSword", rt, {0, -3.17f, 0}, {0.5f, -0.7f, 0}, kRed, false);
    duel->BlueSword = BuildSword("BlueSword", rt, {0, 4.15f, 0}, {0.5f, 1.85f, 0}, kBlue, true);

    SpritePtr drop = Shape(SpriteShape::Circle, Color::white(), {0.3f, 0.3f});
    // White is only a start: ShowFruit gives the burst the juice colour of each new fruit.
    duel->FruitHitParticle = Burst("FruitHitParticle", rt, {0, kLineY, 0}, drop, 24, MinMax(2, 5), 0.3f, Color::white(), 1);
    SpritePtr spark = Sprites::Emoji("✨", 0.5f);
    duel->RedHurdleHitParticles =
        Burst("RedHurdleHitParticles", rt, {0, kLineY - 0.6f, 0}, spark, 12, MinMax(2, 4), 0.45f, Color::white(), 0);
    duel->BlueHurdleHitParticles =
        Burst("BlueHurdleHitParticles", rt, {0, kLineY + 0.6f, 0}, spark, 12, MinMax(2, 4), 0.45f, Color::white(), 0);

    duel->shaker = ctrlGo->AddComponent<My_Shaker>();

    BuildLabels(rt, game);
    game->WhistleSound = Source(root, "whistle");
    // The clip names matter beyond this function: the tests count started sounds by "cut" and
    // "swoosh".
    game->FruitCuttingSound = Source(root, "cut");
    game->HurdleHittingSound = Source(root, "hit");
    game->ClickSound = Source(root, "click");
    game->SwingSound = Source(root, "swoosh");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/FruitDuelManager", BuildFruitDuel); }

}  // namespace fruit_duel
