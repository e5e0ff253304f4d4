// The dot-connect puzzle's template "DotConnectLevelManager" and one board template per shipped board.
#include <memory>

#include "games/puzzle/dot_connect/dot_connect.h"
#include "games/puzzle/dot_connect/dot_board.h"
#include "games/puzzle/dot_connect/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/layers.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "shell/common/misc_components.h"
#include "shell/grid_puzzle.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace dot_connect {
namespace {

// Shared by the card and the cells, so the whole board shifts down together and leaves space for
// the texts at the top.
constexpr float kBoardY = -0.6f;
// One entry per pair, in the same order as "kNames" and DotColorSelect. If kMaxPairs grows, extend
// both tables: a missing name would be a null pointer handed to a string.
const uint32_t kColours[kMaxPairs] = {0x1E88E5, 0x43A047, 0xFDD835, 0xFB8C00, 0x8E24AA};
const char* const kNames[kMaxPairs] = {"Blue", "Green", "Yellow", "Orange", "Violet"};

float Spacing(const DotBoardSpec& b) { return std::min(2.5f, 12.0f / float(std::max(b.cols, 1))); }

Vector3 CellPosition(const DotBoardSpec& b, GridCell c) {
    // Centres the grid on x = 0 and y = kBoardY. Four columns at spacing 2.5 land on -3.75, -1.25,
    // 1.25 and 3.75; rows count upwards.
    float s = Spacing(b);
    return {(c.col - (b.cols - 1) * 0.5f) * s, (c.row - (b.rows - 1) * 0.5f) * s + kBoardY, 0};
}

// One level data asset for every board: colours and names by pair, budgets by board.
std::shared_ptr<DotsData> SharedData() {
    // Built on the first call and kept for the life of the program, so every board gets the same
    // pointer.
    static std::shared_ptr<DotsData> data = [] {
        auto d = std::make_shared<DotsData>();
        for (int i = 0; i < kMaxPairs; ++i) {
            d->colors.push_back(Color::Hex(kColours[i]));
            d->dotName.push_back(kNames[i]);
        }
        const auto& boards = ShippedDotBoards();
        for (size_t k = 0; k < boards.size(); ++k) {
            d->Moves.push_back(boards[k].moves);
            LevelDot level{"Level " + std::to_string(k + 1), {}, boards[k].moves};
            for (size_t p = 0; p < boards[k].paths.size(); ++p)
                level.Dots.push_back({kNames[p], DotColorSelect(int(p))});
            d->LevelDots.push_back(std::move(level));
        }
        return d;
    }();
    return data;
}

GameObject* BuildDot(const DotBoardSpec& spec, GridCell c, Transform* pair) {
    GameObject* dot = GameObject::Create("Dot", pair);
    dot->transform()->set_position(CellPosition(spec, c));
    dot->AddComponent<CircleCollider2D>()->set_radius(0.5f);
    // Created white, as the pair's colour is kept in the shared level data. Order 3 draws the dot
    // above its line at 2 and its ring at 1.
    AddGridSprite(dot, GridShape(SpriteShape::Circle, 1.0f), Color::white(), 3);
    auto* ball = dot->AddComponent<DotConnectBalls>();
    GameObject* ring = GameObject::Create("Ring", dot->transform());
    ring->transform()->set_localPosition({0, 0, 0});
    // Zero scale hides the ring without deactivating it.
    ring->transform()->set_localScale({0, 0, 0});
    auto* rs = AddGridSprite(ring, GridShape(SpriteShape::Ring, 2.0f), Color::white(), 1);
    rs->color.a = 0.6f;
    ball->ring = ring;
    return dot;
}

GameObject* BuildBoard(const DotBoardSpec& spec, int index, Transform* parent) {
    GameObject* root = GameObject::Create("DotBoard" + std::to_string(index + 1), parent);
    auto* ctl = root->AddComponent<DotConnectLineController>();
    ctl->dotsData = SharedData();
    // The layer names must exist by now, which is why register_templates names them first.
    ctl->dotLayerMask = LayerMask::GetMask({"Default", "Line"});

    // The board's card and a faint mark at every grid point.
    float s = Spacing(spec);
    GameObject* card = GameObject::Create("Card", root->transform());
    card->transform()->set_position({0, kBoardY, 0.2f});
    // One spacing per cell plus a 0.6 margin, so five columns at 2.4 give a card 12.6 wide.
    card->transform()->set_localScale({spec.cols * s + 0.6f, spec.rows * s + 0.6f, 1});
    AddGridSprite(card, GridShape(SpriteShape::RoundedRect, 1), Color::Hex(0x12152B), -2);
    for (int r = 0; r < spec.rows; ++r)
        for (int c = 0; c < spec.cols; ++c) {
            // Parented to the board root rather than to the card, whose scale would stretch the
            // mark and shift its place.
            GameObject* mark = GameObject::Create("Mark", card->transform()->parent());
            // Depth 0.1 puts the marks between the card at 0.2 and the dots at 0.
            mark->transform()->set_position(CellPosition(spec, {c, r}) + Vector3{0, 0, 0.1f});
            AddGridSprite(mark, GridShape(SpriteShape::Circle, 0.3f), Color::Hex(0x2B3160), -1);
        }

    int lineColliderLayer = LayerMask::NameToLayer("LineCollider");
    for (size_t p = 0; p < spec.paths.size(); ++p) {
        GameObject* pairGo = GameObject::Create(std::string("Pair ") + kNames[p], root->transform());
        // An undrawn pair starts outside the controller's layer mask; it moves to "Line" when
        // joined and back here when erased.
        pairGo->set_layer(lineColliderLayer);
        auto* lr = pairGo->AddComponent<LineRenderer>();
        lr->startWidth = lr->endWidth = 0.34f;
        lr->numCapVertices = 6;
        lr->numCornerVertices = 4;
        lr->sortingOrder = 2;
        lr->set_positionCount(0);
        auto* ec = pairGo->AddComponent<EdgeCollider2D>();
        // Line and collider both start empty, so nothing is drawn or hit before the first stroke.
        ec->set_points({});
        auto* lc = pairGo->AddComponent<LineConnector>();
        lc->LineRenderer = lr;
        lc->EdgeCollider = ec;
        // Only the ends of the solution become dots; the cells between them are not shown to the
        // player. The path must not be empty, as front and back have no meaning then.
        for (GridCell end : {spec.paths[p].front(), spec.paths[p].back()}) {
            GameObject* dot = BuildDot(spec, end, pairGo->transform());
            lc->dots.push_back(dot);
            lc->dotsSpr.push_back(dot->GetComponent<SpriteRenderer>());
        }
        // Pairs keep the order of the spec's paths, so index p means the same pair in both lists
        // and in the colour table.
        ctl->dotsPairData.push_back(lc);
    }
    return root;
}

// Makes both effects from one recipe: a looping trickle for the stroke, or a single short burst
// for a join. Neither plays on awake, so the caller has to start it.
ParticleSystem* MakeSparks(GameObject* go, bool burst) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = !burst;
    ps->main.duration = burst ? 0.6f : 1.0f;
    ps->main.startLifetime = MinMax(burst ? 0.6f : 0.3f);
    ps->main.startSpeed = MinMax(burst ? 2.0f : 0.4f, burst ? 5.0f : 1.2f);
    ps->main.startSize = MinMax(0.2f, 0.4f);
    ps->main.maxParticles = burst ? 16 : 40;
    // In world space the sparks stay where they were emitted, so a moving emitter leaves a trail
    // instead of dragging them along.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // The trickle has about 40 x 0.3 = 12 particles alive at once, well under its cap of 40. The
    // burst has no steady rate and throws 14 at time 0, under its cap of 16.
    ps->emission.rateOverTime = MinMax(burst ? 0.f : 40.f);
    if (burst) ps->emission.SetBursts({{0, 14}});
    ps->shape.shapeType = ParticleSystemShapeType::Circle;
    ps->shape.radius = burst ? 0.3f : 0.1f;
    ps->sizeOverLifetime.enabled = true;
    ps->sortingOrder = 6;
    return ps;
}

// Assembles the manager with its sounds, effects, texts and buttons. No board is built here; the
// manager only receives the templates and an empty "Boards" parent.
GameObject* BuildGame(Transform* parent) {
    GameObject* root = GameObject::Create("DotConnectLevelManager", parent);
    auto* mgr = root->AddComponent<DotConnectLevelManager>();
    mgr->Levels = BoardTemplates();
    mgr->parentGb = GameObject::Create("Boards", root->transform());

    // Each call adds a separate AudioSource to the root, so one sound does not cut off another.
    auto source = [root](const char* clip, bool loop) {
        auto* a = root->AddComponent<AudioSource>();
        a->set_clip(AudioClips::Get(clip));
        a->set_loop(loop);
        return a;
    };
    mgr->conectSoruce = source("pop_high", false);
    mgr->levelComplete = source("win", false);
    mgr->levelLose = source("lose", false);
    AudioSource* draw = source("loop_shaker", true);
    // The loop starts on awake but silent, so nothing is heard before a stroke raises it.
    draw->set_volume(0);
    draw->playOnAwake = true;
    mgr->lineDraw = draw;

    // A backdrop behind the board, whatever the shell's camera clears to.
    MakeWorldBackdrop(root->transform(), Color::Hex(0x1B1F3B), {0, 0, 1}, {40, 40});

    GameObject* trail = GameObject::Create("DrawSparks", root->transform());
    mgr->lineDrawpart.push_back(MakeSparks(trail, false));
    GameObject* poolGo = GameObject::Create("JoinEffects", root->transform());
    auto* pool = poolGo->AddComponent<Dovetrim::SimplePool>();
    for (int i = 0; i < 3; ++i) {
        GameObject* fx = GameObject::Create("JoinEffect", poolGo->transform());
        MakeSparks(fx, true)->main.startColor = MinMaxColor(Color::Hex(0xFFF59D), Color::white());
        fx->AddComponent<DisableObjects>();
        // Inactive means free to the pool, so all three effects are available from the start.
        fx->SetActive(false);
        pool->pool.push_back(fx);
    }
    mgr->pool = pool;

    Canvas* canvas = kit::MakeCanvas("DotConnectCanvas", 5, root->transform());
    mgr->Canvas = canvas;
    Transform* ct = canvas->transform();
    mgr->levelText = kit::MakeText("LevelText", ct, {.pos = {0, -260}, .size = {900, 130}, .anchor = kit::Anchor::Top()},
                                   "Level 1", 84);
    mgr->CountText = kit::MakeText("CountText", ct, {.pos = {0, -380}, .size = {900, 100}, .anchor = kit::Anchor::Top()},
                                   "Moves Left: 0", 60, Color::Hex(0xFFD54F));
    // The buttons hold a Ref and test it before use, so a tap that outlives the manager does
    // nothing instead of using a dead pointer.
    Ref<DotConnectLevelManager> ref(mgr);
    const Color buttonColour = Color::Hex(0x3949AB);
    kit::MakeButton("ReplayBtn", ct, {.pos = {-200, 240}, .size = {320, 170}, .anchor = kit::Anchor::Bottom()}, "🔄",
                    [ref] { if (ref) ref->Replay(); }, buttonColour, 90);
    Button* skip = kit::MakeButton("SkipBtn", ct, {.pos = {200, 240}, .size = {320, 170}, .anchor = kit::Anchor::Bottom()},
                                   "⏭️", [ref] { if (ref) ref->SkipLevelRewarded(); }, buttonColour, 90);
    // A child of the skip button, so the badge moves and hides with it.
    Image* ad = kit::MakeImage("SkipAd", skip->transform(), {.pos = {130, 60}, .size = {96, 96}},
                               Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {1, 1}), Color::Hex(0xFB8C00));
    kit::MakeText("AdText", ad->transform(), {.size = {96, 96}}, "AD", 40);
    return root;
}

// The two layers the lines move between, named once in free user slots.
void EnsureLayer(const std::string& name) {
    // A name that already has a slot keeps it, so registering again, as each test world does, uses
    // up no further layers.
    if (LayerMask::NameToLayer(name) >= 0) return;
    // Layers fit a 32-bit mask, and the search starts at 8, the first user slot. If all are taken
    // the function returns without naming one.
    for (int l = 8; l < 32; ++l)
        if (LayerMask::LayerToName(l).empty()) {
            LayerMask::SetLayerName(l, name);
            // Stop at the first free slot; going on would give the same name to all the others.
            return;
        }
}

}  // namespace

const std::vector<const Template*>& BoardTemplates() {
    // Made once and returned by reference, so the pointers the manager copies stay valid between
    // games.
    static const std::vector<const Template*> list =
        MakeBoardTemplates("DotConnectLevelManager", ShippedDotBoards().size(), [](size_t i, Transform* parent) {
            // The index picks the spec and also names the board, so entry i of the list is always
            // shipped board i.
            return BuildBoard(ShippedDotBoards()[i], int(i), parent);
        });
    return list;
}

MG_STARTUP void register_templates(Registry& r) {
    // Both names must be in place before any board is built, because BuildBoard turns them into a
    // mask and a layer number.
    EnsureLayer("Line");
    EnsureLayer("LineCollider");
    r.Add("gameLevels/DotConnectLevelManager", BuildGame);
}

}  // namespace dot_connect
