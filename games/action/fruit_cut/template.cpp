// The knife fruit cut template "FruitCutController": fruits, fruits guarded by circling balls, the knife.
#include <map>

#include "games/action/fruit_cut/fruit_cut.h"
#include "games/action/fruit_cut/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace fruit_cut {
namespace {

// Builds the whole game in code and registers it under one template name. The root gets a camera,
// a backdrop, the knife with its marker transforms, and the score texts; the controller gets lists
// of templates that build a plain or a guarded fruit when one is spawned. Tags link the built
// objects to the knife's trigger handler: "P_2" for a fruit, "P_1" for a ball. The halves of each
// fruit picture sit in one cache, shared by the closures that build targets.
constexpr float kFruitSize = 3.0f;  // within twice the emoji bitmap on screen
const char* const kFruits[] = {"🍉", "🍎", "🍊", "🍋", "🍑", "🍐", "🍍", "🥥", "🍈", "🍅"};

// A fruit drawn as two halves of its picture: the lower half stays, the upper half is the piece that flies
// off.
struct Halves {
    SpritePtr lower, upper;
};
using HalfCache = std::map<std::string, Halves>;

// Cuts a picture on first request and returns the stored halves after that. The reference stays
// valid while the cache lives, because a std::map does not move its entries when others are added.
const Halves& HalvesOf(HalfCache& cache, const std::string& emoji) {
    auto it = cache.find(emoji);
    if (it != cache.end()) return it->second;
    SpritePtr whole = Sprites::Emoji(emoji, kFruitSize);
    const TexturePtr& tex = whole->texturePtr();
    Rect r = whole->rect;
    // Rounding down keeps the cut on a whole pixel, and the upper half takes the remainder: a
    // height of 101 gives 50 below and 51 above.
    float half = std::floor(r.height * 0.5f);
    Halves h;
    // Each half keeps the whole picture's centre as its pivot, so the two sit together as one fruit.
    h.lower = Sprite::Create(tex, Rect{r.x, r.y, r.width, half}, {0.5f, 1.0f}, whole->pixelsPerUnit);
    h.upper = Sprite::Create(tex, Rect{r.x, r.y + half, r.width, r.height - half}, {0.5f, 0.0f},
                             whole->pixelsPerUnit);
    return cache.emplace(emoji, h).first->second;
}

GameObject* MakeFruit(Transform* parent, HalfCache& cache, const std::string& emoji) {
    GameObject* go = GameObject::Create("Fruit", parent);
    go->set_tag("P_2");
    auto* col = go->AddComponent<CircleCollider2D>();
    // 3.0 * 0.42 = 1.26, a little inside the picture's half size of 1.5, so the blade has to reach
    // into the fruit's square to count.
    col->set_radius(kFruitSize * 0.42f);
    col->set_isTrigger(true);
    auto* fruit = go->AddComponent<FruitController>();
    fruit->col = col;
    const Halves& h = HalvesOf(cache, emoji);
    GameObject* lower = GameObject::Create("Lower", go->transform());
    lower->AddComponent<SpriteRenderer>(h.lower)->sortingOrder = 3;
    GameObject* piece = GameObject::Create("Piece", go->transform());
    piece->AddComponent<SpriteRenderer>(h.upper)->sortingOrder = 4;
    fruit->piece = piece->transform();
    return go;
}

GameObject* BuildFruit(Transform* parent, HalfCache& cache, const std::string& emoji) {
    // The wrapper gives _spawn one object to scale and destroy, and lets a guarded target put its
    // ring beside the fruit, so that the fruit does not turn with the balls.
    GameObject* root = GameObject::Create("FruitTarget", parent);
    MakeFruit(root->transform(), cache, emoji);
    return root;
}

// A fruit with balls circling it: the knife must go through a gap.
GameObject* BuildGuarded(Transform* parent, HalfCache& cache, const std::string& fruit,
                         const std::vector<const char*>& balls, float degPerSecond) {
    GameObject* root = BuildFruit(parent, cache, fruit);
    root->set_name("BallTarget");
    GameObject* ring = GameObject::Create("Orbit", root->transform());
    const float radius = 2.45f;
    for (size_t i = 0; i < balls.size(); ++i) {
        // Even spacing: three balls sit at 0, 120 and 240 degrees. Their centres are then about
        // 4.24 apart, which leaves a gap of about 3.0 between colliders for a blade 0.45 wide.
        float a = (float)i * 360.0f / (float)balls.size();
        GameObject* b = GameObject::Create("Ball", ring->transform());
        b->set_tag("P_1");
        b->transform()->set_localPosition(
            {radius * std::cos(a * Mathf::Deg2Rad), radius * std::sin(a * Mathf::Deg2Rad), 0});
        b->AddComponent<SpriteRenderer>(Sprites::Emoji(balls[i], 1.35f))->sortingOrder = 5;
        b->AddComponent<CircleCollider2D>()->set_radius(0.62f);
    }
    // The sign of the speed sets the direction and its size the time of one turn: -90 gives a
    // clockwise turn in 4 s, 160 one in 2.25 s. The speed must not be 0, as it divides.
    // FastBeyond360 keeps the full 360 degrees from being shortened to no turn at all.
    DOLocalRotate(ring->transform(), {0, 0, degPerSecond < 0 ? -360.0f : 360.0f},
                  360.0f / std::abs(degPerSecond), RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    return root;
}

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white(), float angle = 0) {
    return ShapeSprite("fruit_cut_shape", shape, size, c, {.color2 = c2, .angle = angle});
}

GameObject* BuildFruitCut(Transform* parent, std::shared_ptr<HalfCache> cache) {
    GameObject* root = GameObject::Create("FruitCutController", parent);
    MakeMainCamera(root->transform(), Color::Hex(0x6D4C41), 10.68f);

    // A chopping board behind the target and a darker edge at the bottom where the knife waits.
    GameObject* board = GameObject::Create("Board", root->transform());
    // The camera shows 2 * 10.68 = 21.36 units of height, so a board of 21.6 covers it from top to
    // bottom.
    board
        ->AddComponent<SpriteRenderer>(
            Shape(SpriteShape::Gradient, {12.2f, 21.6f}, Color::Hex(0x8D6E63), Color::Hex(0xBCAAA4)))
        ->sortingOrder = -10;
    GameObject* plate = GameObject::Create("Plate", root->transform());
    // Radius 3.2, just enough to hold the circling balls, whose pictures reach 2.45 + 0.675 =
    // 3.125 from the centre.
    plate->AddComponent<SpriteRenderer>(Shape(SpriteShape::Circle, {6.4f, 6.4f}, Color(1, 1, 1, 0.35f)))
        ->sortingOrder = -5;

    auto* game = root->AddComponent<FruitCutController>();
    std::vector<std::string> fruits(std::begin(kFruits), std::end(kFruits));
    // The closures run long after this function has returned, so each holds its own copy of the
    // name and a share of the cache.
    for (const std::string& f : fruits)
        game->fruits.push_back(
            Template{"Fruit", [cache, f](Transform* p) { return BuildFruit(p, *cache, f); }});
    struct Guard {
        const char* fruit;
        std::vector<const char*> balls;
        // Degrees per second; a negative value circles clockwise.
        float speed;
    };
    const Guard guards[] = {
        {"🍎", {"⚽", "⚽"}, 110},      {"🍊", {"🏀", "🏀", "🏀"}, -90}, {"🍉", {"🏐", "🏐"}, 160},
        {"🍋", {"🎱", "🎱", "🎱"}, 120}, {"🍑", {"⚾", "⚾"}, -140},
    };
    for (const Guard& g : guards)
        game->balls.push_back(Template{"Balls", [cache, g](Transform* p) {
                                           return BuildGuarded(p, *cache, g.fruit, g.balls, g.speed);
                                       }});

    // The knife waits at the bottom, blade up; its throw ends with the blade in the target's middle.
    GameObject* start = GameObject::Create("KnifeStart", root->transform());
    start->transform()->set_position({0, -7.6f, 0});
    GameObject* end = GameObject::Create("KnifeEnd", root->transform());
    // The blade's collider spans 0.5 to 2.1 above the knife's origin, so at the end of the throw
    // it covers y -1.4 to 0.2. That reaches the fruit's middle and crosses the lower part of the
    // ball orbit at y -2.45 on the way.
    end->transform()->set_position({0, -1.9f, 0});
    GameObject* turn = GameObject::Create("KnifeTurn", root->transform());
    // Only the rotation of this marker is used: the knife makes a half turn towards it after a
    // throw.
    turn->transform()->set_rotation(Quaternion::Euler(0, 0, 180));
    GameObject* knifeGo = GameObject::Create("Knife", root->transform());
    // Must match KnifeStart, or the first throw would leave from a different place than the later
    // ones.
    knifeGo->transform()->set_position({0, -7.6f, 0});
    auto* body = knifeGo->AddComponent<Rigidbody2D>();
    // Tweens move the knife, so gravity and collisions must not; the body is still needed for
    // trigger events.
    body->set_bodyType(RigidbodyType2D::Kinematic);
    auto* blade = knifeGo->AddComponent<BoxCollider2D>();
    blade->set_size({0.45f, 1.6f});
    blade->set_offset({0, 1.3f});
    // The balls' colliders are not set as triggers, so it is this flag that makes a ball arrive in
    // OnTriggerEnter2D.
    blade->set_isTrigger(true);
    GameObject* picture = GameObject::Create("Picture", knifeGo->transform());
    picture->transform()->set_localPosition({0, 0.3f, 0});
    picture->transform()->set_localRotation(
        Quaternion::Euler(0, 0, 135));  // the picture's blade points up-left
    picture->AddComponent<SpriteRenderer>(Sprites::Emoji("🔪", 3.0f))->sortingOrder = 8;
    auto* knife = knifeGo->AddComponent<KnifeController>();
    knife->start_transform = start->transform();
    knife->end_transform = end->transform();
    knife->rot_Target = turn->transform();
    knife->rotationSpeed = 10;
    knife->audioSource = knifeGo->AddComponent<AudioSource>();
    knife->throwClip = AudioClips::Get("whoosh");
    knife->cutClip = AudioClips::Get("cut");
    knife->clangClip = AudioClips::Get("hit");
    game->p_knife = knife;

    Canvas* canvas = kit::MakeCanvas("FruitCutCanvas", 5, root->transform());
    Transform* ct = canvas->transform();
    kit::MakeText("ScoreLabel", ct, {.pos = {0, -190}, .size = {500, 80}, .anchor = kit::Anchor::Top()},
                  "SCORE", 56, Color(1, 1, 1, 0.85f));
    game->score_txt = kit::MakeText(
        "ScoreTxt", ct, {.pos = {0, -300}, .size = {500, 160}, .anchor = kit::Anchor::Top()}, "00", 140);
    kit::MakeText("Hint", ct, {.pos = {0, -440}, .size = {1000, 80}, .anchor = kit::Anchor::Top()},
                  "Tap to throw: cut the fruit, miss the balls", 40, Color(1, 1, 1, 0.9f));
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    auto cache = std::make_shared<HalfCache>();  // the fruit halves, cut once per run
    r.Add("gameLevels/FruitCutController",
          [cache](Transform* parent) { return BuildFruitCut(parent, cache); });
}

}  // namespace fruit_cut
