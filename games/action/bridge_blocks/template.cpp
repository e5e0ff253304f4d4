// The bridge blocks template "DrawBridgeController": two cliffs over a river, four blocks that rise and sink
// in the gap, four animals to choose (three unlocked by a rewarded ad) and the start button.
#include "games/action/bridge_blocks/bridge_blocks.h"
#include "games/action/bridge_blocks/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween_components.h"
#include "platform/ui/ui.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace bridge_blocks {
namespace {

constexpr float kRoadY = 0.5f;    // the top of both cliffs: the road the bridge must carry on
constexpr float kGapHalf = 2.6f;  // the gap runs from -kGapHalf to kGapHalf
constexpr int kBlocks = 4;
constexpr float kBlockHeight = 0.7f;
const char* const kAnimals[] = {"🐶", "🐱", "🐷", "🐼"};

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white()) {
    return ShapeSprite("bridge_shape", shape, size, c, {.color2 = c2});
}

GameObject* Piece(const std::string& name, Transform* parent, SpritePtr sprite, Vector3 pos, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_position(pos);
    go->AddComponent<SpriteRenderer>(std::move(sprite))->sortingOrder = order;
    return go;
}

GameObject* Cliff(Transform* parent, float x0, float x1) {
    const float w = x1 - x0, h = 12;
    GameObject* go = Piece("Cliff", parent,
                           Shape(SpriteShape::Gradient, {w, h}, Color::Hex(0x6D4C41), Color::Hex(0x8D6E63)),
                           {(x0 + x1) / 2, kRoadY - h / 2, 0}, 1);
    Piece("Grass", go->transform(), Shape(SpriteShape::Rect, {w, 0.3f}, Color::Hex(0x66BB6A)),
          {(x0 + x1) / 2, kRoadY - 0.15f, 0}, 2);
    go->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Static);
    go->AddComponent<BoxCollider2D>()->set_size({w, h});
    return go;
}

GameObject* BuildBridge(Transform* parent) {
    GameObject* root = GameObject::Create("DrawBridgeController", parent);
    auto* game = root->AddComponent<DrawBridgeController>();
    Ref<DrawBridgeController> g(game);
    Transform* rt = root->transform();

    MakeMainCamera(rt, Color::Hex(0x81D4FA), 10);
    Piece("Sky", rt, Shape(SpriteShape::Gradient, {12, 20}, Color::Hex(0xE1F5FE), Color::Hex(0x4FC3F7)),
          {0, 0, 0}, -10);
    Piece("Sun", rt, Sprites::Emoji("☀️", 2.2f), {3.6f, 6.6f, 0}, -9);

    Cliff(rt, -6, -kGapHalf);
    Cliff(rt, kGapHalf, 6);

    // The river at the bottom of the gap takes whatever falls.
    GameObject* river =
        Piece("River", rt,
              Shape(SpriteShape::Gradient, {2 * kGapHalf, 3}, Color::Hex(0x1565C0), Color::Hex(0x42A5F5)),
              {0, -8.5f, 0}, 0);
    river->set_tag("P_6");
    auto* rc = river->AddComponent<BoxCollider2D>();
    rc->set_size({2 * kGapHalf, 3});
    rc->set_isTrigger(true);
    river->AddComponent<BridgeHazard>();

    // The flag on the far side.
    GameObject* goal = Piece("Goal", rt, Sprites::Emoji("🏁", 1.6f), {4.6f, kRoadY + 0.9f, 0}, 3);
    auto* gc = goal->AddComponent<BoxCollider2D>();
    gc->set_size({0.8f, 3});
    gc->set_isTrigger(true);
    goal->AddComponent<Complete>()->_drawController = g;

    // The blocks: each rises and sinks in its own part of the gap until a tap fixes it.
    const float w = 2 * kGapHalf / kBlocks;
    const Color colors[] = {Color::Hex(0xFFB300), Color::Hex(0xE53935), Color::Hex(0x43A047),
                            Color::Hex(0x8E24AA)};
    // Slow near the road, so a tap can stop a block within a finger's timing of level.
    const float periods[] = {2.4f, 2.1f, 1.85f, 1.6f};
    // Rounded edges, the same outer size: the animal rides over the small steps between nearly level blocks.
    constexpr float kEdge = 0.15f;
    for (int i = 0; i < kBlocks; ++i) {
        const float x = -kGapHalf + w * (i + 0.5f);
        GameObject* b = Piece(Str("Block", i + 1), rt,
                              Shape(SpriteShape::RoundedRect, {w - 0.04f, kBlockHeight}, colors[i]),
                              {x, kRoadY - 3.2f, 0}, 3);
        auto* body = b->AddComponent<Rigidbody2D>();
        body->set_bodyType(RigidbodyType2D::Kinematic);
        auto* box = b->AddComponent<BoxCollider2D>();
        box->set_size({w - 0.04f - 2 * kEdge, kBlockHeight - 2 * kEdge});
        box->set_edgeRadius(kEdge);
        auto* sweep = b->AddComponent<DOTweenAnimation>();
        sweep->animationType = DOTweenAnimation::AnimationType::Move;
        sweep->endValueV3 = {x, kRoadY + 1.6f, 0};
        sweep->duration = periods[i];
        sweep->easeType = Ease::InOutSine;
        sweep->loops = -1;
        sweep->loopType = LoopType::Yoyo;
        b->SetActive(false);
        game->bridgeBlocks.push_back(b);
    }
    // A dashed guide shows the road height across the gap.
    Piece("Guide", rt, Shape(SpriteShape::Rect, {2 * kGapHalf, 0.06f}, Color(1, 1, 1, 0.7f)), {0, kRoadY, 0},
          2);

    // The animals wait on the near side; each slides over the bridge once pushed.
    auto slippery = std::make_shared<PhysicsMaterial2D>();
    slippery->name = "Paws";
    slippery->friction = 0.05f;
    for (const char* a : kAnimals) {
        GameObject* go = Piece(Str("Animal", a), rt, Sprites::Emoji(a, 1.5f), {-4.4f, kRoadY + 0.7f, 0}, 4);
        go->set_tag("Animal");
        auto* body = go->AddComponent<Rigidbody2D>();
        body->set_bodyType(RigidbodyType2D::Kinematic);
        body->set_freezeRotation(true);
        body->set_mass(0.18f);  // light enough that the push carries it over those steps
        auto* col = go->AddComponent<CircleCollider2D>();
        col->set_radius(0.68f);
        col->set_sharedMaterial(slippery);
        auto* an = go->AddComponent<Animal>();
        an->_audiosource = go->AddComponent<AudioSource>();
        an->animalClip = AudioClips::Get("jump");
        an->jumpClip = AudioClips::Get("bounce");
        game->animals.push_back(go);
    }

    Canvas* canvas = kit::MakeCanvas("BridgeCanvas", 5, rt);
    game->canvas = canvas;
    Transform* ct = canvas->transform();
    kit::MakeText("Hint", ct, {.pos = {0, -250}, .size = {1000, 120}, .anchor = kit::Anchor::Top()},
                  "Tap to stop each block level with the road!", 46, Color::Hex(0x0D47A1));
    GameObject* select = kit::MakeRect("SelectPanel", ct, kit::Full())->gameObject();
    game->selectGB = select;
    kit::MakeText("Pick", select->transform(),
                  {.pos = {0, 560}, .size = {1000, 90}, .anchor = kit::Anchor::Bottom()}, "Pick who crosses",
                  52, Color::white());
    for (int i = 0; i < (int)std::size(kAnimals); ++i) {
        Button* b = kit::MakeButton(
            Str("Select", i), select->transform(),
            {.pos = {-330.f + 220.f * i, 410}, .size = {190, 190}, .anchor = kit::Anchor::Bottom()}, "",
            [g, i] {
                if (g) g->SelectAnimal(i);
            },
            Color::Hex(0xFFF8E1));
        kit::MakeImage("Face", b->transform(), {.pos = {-12, -12}, .size = {120, 120}},
                       Str("emoji:", kAnimals[i]))
            ->set_raycastTarget(false);
        Image* lock = kit::MakeImage("Lock", b->transform(), {.pos = {62, 62}, .size = {76, 76}}, "emoji:🔒");
        lock->set_raycastTarget(false);
        lock->transform()->SetSiblingIndex(0);
        game->selection_btn.push_back(b->gameObject());
    }
    kit::MakeButton("StartBtn", select->transform(),
                    {.pos = {0, 200}, .size = {520, 160}, .anchor = kit::Anchor::Bottom()}, "START", [g] {
                        if (g) g->TapToStart();
                    });

    game->audiosource = root->AddComponent<AudioSource>();
    game->spawnfx = AudioClips::Get("pop");
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/DrawBridgeController", BuildBridge); }

}  // namespace bridge_blocks
