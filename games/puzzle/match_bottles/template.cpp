// The bottle-matching game's template "MatchBottle": two rows of the same bottles, a cover, badges and
// points.
#include <set>

#include "games/puzzle/match_bottles/match_bottles.h"
#include "games/puzzle/match_bottles/register.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "shell/burst.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace match_bottles {
namespace {

// Builds the whole bottle-matching screen in code and registers the builder as a template. The
// emoji list is first reduced to distinct sprites, and that single sprite list feeds both rows.
// The manager component goes onto the root early; the camera, rows, cover, score texts, badges and
// sounds are then handed to it through its fields. No game rule is applied here beyond dropping
// repeated bottles.
constexpr float kBottleSize = 1.7f;
constexpr float kSpacing = 2.05f;
// Also given to the manager as the cover's target height, so moving the answer row moves that
// target with it.
constexpr float kAnswerY = 3.0f;
constexpr float kPlayerY = -3.2f;

Transform* MakeRow(const std::string& name, Transform* parent, float y,
                   const std::vector<SpritePtr>& sprites) {
    GameObject* row = GameObject::Create(name, parent);
    row->transform()->set_localPosition({0, y, 0});
    // Centres the row on x = 0. Five sprites give -(5 - 1) * 0.5 * 2.05 = -4.1, so the bottles
    // stand at -4.1, -2.05, 0, 2.05 and 4.1. The size becomes a float before 1 is taken off, so an
    // empty list does not wrap round and simply makes an empty row.
    float x0 = -(float(sprites.size()) - 1) * 0.5f * kSpacing;
    for (size_t i = 0; i < sprites.size(); ++i) {
        GameObject* b = GameObject::Create("Bottle" + std::to_string(i + 1), row->transform());
        b->transform()->set_localPosition({x0 + float(i) * kSpacing, 0, 0});
        auto* sr = b->AddComponent<SpriteRenderer>(sprites[i]);
        sr->sortingOrder = 2;
        // A soft shelf under each bottle so the rows read as rows.
        GameObject* shelf = GameObject::Create("Shelf", b->transform());
        // A child of the bottle, 1.7 * 0.55 = 0.935 below its centre, so the shelf travels along
        // when the bottle is moved.
        shelf->transform()->set_localPosition({0, -kBottleSize * 0.55f, 0});
        auto* ss = shelf->AddComponent<SpriteRenderer>(
            ShapeSprite("match_bottles_shape", SpriteShape::Capsule, {1.7f, 0.25f}, Color::white()));
        ss->color = Color(0, 0, 0, 0.25f);
        // One below the bottle's order, so the bottle is drawn over its shelf.
        ss->sortingOrder = 1;
    }
    return row->transform();
}

RectTransform* MakeBadge(const std::string& name, Transform* canvas, const std::string& label, Color color) {
    Image* card = kit::MakeImage(name, canvas, {.pos = {0, 0}, .size = {760, 220}}, "", color);
    kit::MakeText("Label", card->transform(), {.size = {740, 200}}, label, 96);
    auto* rt = dynamic_cast<RectTransform*>(card->transform());
    // The badge is active but has no size, so it stays invisible until something scales it up.
    rt->set_localScale({0, 0, 0});
    return rt;
}

// Passed on inside a Template instead of being called below, so the screen starts without a burst.
// Its order of 5 draws over the bottles at 2 and under the cover at 10.
GameObject* BuildSparkle(Transform* parent) {
    GameObject* go = GameObject::Create("MatchParticles", parent);
    AddBurst(go, {.color = Color::Hex(0xFFD54F),
                  .count = 18,
                  .speed = 3.5f,
                  .size = 0.25f,
                  .lifetime = 0.7f,
                  .radius = 0.4f,
                  .angle = 35,
                  .order = 5});
    return go;
}

}  // namespace

const std::vector<std::string>& DefaultBottles() {
    // Built on the first call and kept for the rest of the program, which is why a reference can
    // be returned.
    static const std::vector<std::string> b = {"🍾", "🧃", "🥛", "🍼", "🧴"};
    return b;
}

// Bottles keep the order of their first appearance: the list A, B, A logs one error and gives each
// row A, then B.
GameObject* BuildMatchBottle(Transform* parent, const std::vector<std::string>& bottles) {
    std::vector<SpritePtr> sprites;
    std::set<std::string> seen;
    for (const auto& e : bottles) {
        if (!seen.insert(e).second) {
            Debug::LogError("MatchBottle: bottle " + e + " is listed twice; the copy is left out");
            continue;
        }
        sprites.push_back(Sprites::Emoji(e, kBottleSize));
    }

    GameObject* root = GameObject::Create("MatchBottle", parent);
    auto* m = root->AddComponent<MatchBottleManager>();

    // The manager's own Player1Color goes into the camera, so the component has to be added before
    // this call.
    Camera* cam = MakeMainCamera(root->transform(), m->Player1Color);
    m->TurnCamera = cam;

    // The same sprite objects in both rows: bottles are told apart by the sprite they show.
    m->BottleRow2 = MakeRow("AnswerRow", root->transform(), kAnswerY, sprites);
    m->BottleRow1 = MakeRow("PlayerRow", root->transform(), kPlayerY, sprites);
    m->QuestionSprite = Sprites::Emoji("❓", kBottleSize);

    GameObject* cover = GameObject::Create("WhiteCover", root->transform());
    cover->transform()->set_position({0, 12.5f, 0});
    // Five bottles span 4 * 2.05 + 1.7 = 9.9 units, which the 10.6 wide cover hides. A sixth would
    // make it 11.95 and stick out at the sides, so a longer list needs a wider cover.
    auto* cs = cover->AddComponent<SpriteRenderer>(ShapeSprite(
        "match_bottles_shape", SpriteShape::RoundedRect, {10.6f, 2.9f}, Color::white(), {.radius = 0.15f}));
    // Above the sparkles, bottles and shelves, so nothing of the answer row shows through.
    cs->sortingOrder = 10;
    m->WhiteCover = cover->transform();
    m->WhiteCoverTargetY = kAnswerY;

    Canvas* canvas = kit::MakeCanvas("MatchBottleCanvas", 5, root->transform());
    Transform* ct = canvas->transform();
    kit::MakeText("CpuLabel", ct, {.pos = {-200, -300}, .size = {400, 110}, .anchor = kit::Anchor::Top()},
                  "CPU", 72);
    m->Player2CorrectText = kit::MakeText(
        "CpuPoints", ct, {.pos = {150, -300}, .size = {240, 130}, .anchor = kit::Anchor::Top()}, "0", 100);
    kit::MakeText("YouLabel", ct, {.pos = {-200, 300}, .size = {400, 110}, .anchor = kit::Anchor::Bottom()},
                  "YOU", 72);
    m->Player1CorrectText = kit::MakeText(
        "YouPoints", ct, {.pos = {150, 300}, .size = {240, 130}, .anchor = kit::Anchor::Bottom()}, "0", 100);
    m->redTurn = MakeBadge("RedTurn", ct, "YOUR TURN", Color::Hex(0xC62828));
    m->blueTurn = MakeBadge("BlueTurn", ct, "CPU TURN", Color::Hex(0x1565C0));

    m->MatchParticles = Template{"MatchParticles", BuildSparkle};
    m->AudioSource = root->AddComponent<AudioSource>();
    m->bottleMove = AudioClips::Get("swoosh");
    m->bottleTap = AudioClips::Get("tap");
    m->bottleMatch = AudioClips::Get("correct");
    m->bottleWrong = AudioClips::Get("wrong");
    // Each of these clips gets its own child object and source with the clip already set, apart
    // from the source on the root.
    auto source = [root](const char* clip) {
        GameObject* go = GameObject::Create(std::string("Sound_") + clip, root->transform());
        auto* s = go->AddComponent<AudioSource>();
        s->set_clip(AudioClips::Get(clip));
        return s;
    };
    m->WinSound = source("win");
    m->WhistleSound = source("whistle");
    m->ClickSound = source("click");
    return root;
}

// Hands over a builder, not a finished game, so each call of it makes a fresh tree with the
// default bottles.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/MatchBottle",
          [](Transform* parent) { return BuildMatchBottle(parent, DefaultBottles()); });
}

}  // namespace match_bottles
