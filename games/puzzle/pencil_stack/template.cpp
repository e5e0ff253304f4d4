// Pencil stacking's template "PencilGameController": three pencil sets of five pieces, each piece sliding
// across the centre line, the marks beside the pencil, the start button and the camera toggle.
#include "games/puzzle/pencil_stack/pencil_stack.h"
#include "games/puzzle/pencil_stack/register.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween_components.h"
#include "shell/grid_puzzle.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace pencil_stack {

// The one table behind the sprites, outlines, slides and check points, so their number and order
// agree. PieceSprite chooses shapes and colours by position in it, so moving or adding an entry
// means looking there too.
const std::vector<PieceDef>& Pieces() {
    // Bottom to top; each slides across the pencil's line, a little faster the higher it sits.
    static const std::vector<PieceDef> pieces = {
        {"Tip", 1.3f, 1.9f}, {"Body", 1.7f, 1.7f}, {"Body2", 1.7f, 1.5f}, {"Band", 0.55f, 1.35f}, {"Eraser", 0.9f, 1.2f}};
    return pieces;
}

namespace {

// Width of a piece, the lower edge of the lowest piece, and how far to either side of the line a
// slide reaches.
constexpr float kWidth = 1.5f, kBaseY = -3.6f, kTravel = 2.2f;

struct SetColours {
    uint32_t body, band, eraser;
};
// One entry for each set. BuildPencil counts to 3 when it fills pencil_group, so the two must be
// changed together.
const SetColours kSets[] = {{0xFFC107, 0xB0BEC5, 0xF48FB1}, {0x42A5F5, 0xFFD54F, 0xEF9A9A}, {0xAB47BC, 0xCFD8DC, 0x80CBC4}};

// Position decides the look: 0 is the triangle in a fixed colour, 3 takes the band colour, 4 is
// rounded in the eraser colour, and 1 and 2 take the body colour.
SpritePtr PieceSprite(size_t piece, const SetColours& c) {
    const Vector2 size{kWidth, Pieces()[piece].height};
    if (piece == 0)  // the point downwards
        return ShapeSprite("pencil_piece", SpriteShape::Triangle, size, Color::Hex(0xFFE0B2), {.angle = 180});
    return ShapeSprite("pencil_piece", piece == 4 ? SpriteShape::RoundedRect : SpriteShape::Rect, size,
                       Color::Hex(piece == 3   ? c.band
                                  : piece == 4 ? c.eraser
                                               : c.body),
                       {.radius = 0.3f});
}

// Centre height of a piece: the heights of those below it are added to the base, then half its
// own. Piece 1 gives -3.6 + 1.3 + 0.85 = -1.45, so neighbours touch without a gap.
float PieceY(size_t piece) {
    float y = kBaseY;
    for (size_t i = 0; i < piece; ++i) y += Pieces()[i].height;
    return y + Pieces()[piece].height / 2;
}

// Builds the faint pencil that shows where the pieces belong. It is made hidden, and the
// controller's Start switches on the one for the stored set.
GameObject* Outline(size_t set, Transform* parent) {
    GameObject* o = GameObject::Create("Outline" + std::to_string(set + 1), parent);
    for (size_t i = 0; i < Pieces().size(); ++i) {
        GameObject* ghost = GameObject::Create("Ghost", o->transform());
        ghost->transform()->set_position({0, PieceY(i), 0.5f});
        auto* sr = ghost->AddComponent<SpriteRenderer>(PieceSprite(i, kSets[set]));
        sr->color = Color(1, 1, 1, 0.22f);
        // Below the sliding pieces, which use order 2, so a piece covers its ghost.
        sr->sortingOrder = 0;
    }
    o->SetActive(false);
    return o;
}

// Made hidden for ShowMark to switch on, with an order above that of the pieces.
GameObject* Mark(const char* emoji, Transform* parent) {
    GameObject* m = GameObject::Create(emoji, parent);
    m->AddComponent<SpriteRenderer>(Sprites::Emoji(emoji, 0.9f))->sortingOrder = 5;
    m->SetActive(false);
    return m;
}

GameObject* BuildPencil(Transform* parent) {
    GameObject* root = GameObject::Create("PencilGameController", parent);
    GameObject* picture = nullptr;
    MakeCameraOverPicture(root->transform(), Color::Hex(0xE3F2FD), picture);
    auto* game = root->AddComponent<PencilGameController>();
    game->cam_img = picture;
    game->audioSource = root->AddComponent<AudioSource>();
    game->rightClip = AudioClips::Get("correct");
    game->wrongClip = AudioClips::Get("wrong");

    GameObject* back = MakeWorldBackdrop(root->transform(), Color::Hex(0xBBDEFB), {0, 0, 2}, {12, 20});
    // The centre line the pieces must stop on.
    GameObject* line = GameObject::Create("CentreLine", back->transform()->parent());
    auto* lr = line->AddComponent<LineRenderer>();
    lr->startWidth = lr->endWidth = 0.06f;
    lr->set_startColor(Color(1, 1, 1, 0.8f));
    lr->endColor = Color(1, 1, 1, 0.8f);
    lr->sortingOrder = -1;
    lr->set_positionCount(2);
    // Runs past the pencil at both ends: from -3.6 - 0.6 = -4.2 up to the top piece's centre at
    // 2.1 plus 1.2, which is 3.3.
    lr->SetPositions({{0, kBaseY - 0.6f, 0}, {0, PieceY(Pieces().size() - 1) + 1.2f, 0}});
    game->bg = back;

    for (size_t s = 0; s < 3; ++s) {
        PencilGroup g;
        // Filled in the order of Pieces(), the same order in which the renderers are added below.
        for (size_t i = 0; i < Pieces().size(); ++i) g.pencil_pieces_sp.push_back(PieceSprite(i, kSets[s]));
        g.outline = Outline(s, root->transform());
        game->pencil_group.push_back(g);
    }

    GameObject* play = GameObject::Create("Gameplay", root->transform());
    game->gameplay = play;
    for (size_t i = 0; i < Pieces().size(); ++i) {
        const PieceDef& p = Pieces()[i];
        GameObject* piece = GameObject::Create(p.name, play->transform());
        // Starts at the left end of the slide. The end value below has the same height, so the
        // piece moves level.
        piece->transform()->set_localPosition({-kTravel, PieceY(i), 0});
        // The first set's colours are a starting point; Start replaces the sprites with those of
        // the stored set.
        auto* sr = piece->AddComponent<SpriteRenderer>(PieceSprite(i, kSets[0]));
        sr->sortingOrder = 2;
        game->pencil_pieces_spr.push_back(sr);
        piece->AddComponent<Pencil>()->_pencilGameController = game;
        auto* anim = piece->AddComponent<DOTweenAnimation>();
        anim->animationType = DOTweenAnimation::AnimationType::LocalMove;
        anim->endValueV3 = {kTravel, PieceY(i), 0};
        // Time for one crossing: the Tip needs 1.9 seconds from -2.2 to 2.2 and as long again for
        // the way back.
        anim->duration = p.seconds;
        anim->easeType = Ease::InOutSine;
        // Swings back and forth without end, so a player who lets the piece pass gets another
        // chance on its return. The slide ends when Update pauses it.
        anim->loops = -1;
        anim->loopType = LoopType::Yoyo;
        // Kept off until Spawn brings the piece out in its turn.
        piece->SetActive(false);
        game->pencilAnim.push_back(anim);

        GameObject* check = GameObject::Create("Check", play->transform());
        // At x = 3.8, beyond the reach of a slide: a piece's centre gets to 2.2 and its edge to
        // 2.95.
        check->transform()->set_position({kTravel + 1.6f, PieceY(i), 0});
        // The tick must be added before the cross, because ShowMark tells them apart by child
        // position.
        Mark("✅", check->transform());
        Mark("❌", check->transform());
        game->checkPoint.push_back(check);
    }

    Canvas* canvas = kit::MakeCanvas("PencilCanvas", 5, root->transform());
    game->canvas = canvas;
    Transform* ct = canvas->transform();
    kit::MakeText("Goal", ct, {.pos = {0, -260}, .size = {1000, 100}, .anchor = kit::Anchor::Top()},
                  "Tap to stop each piece on the line", 56, Color::Hex(0x0D47A1));
    // The button handlers hold references that they test before use, so a press does nothing once
    // the game object is gone.
    Ref<PencilGameController> ref(game);
    Button* start = kit::MakeButton("StartBtn", ct, {.pos = {0, 330}, .size = {480, 170}, .anchor = kit::Anchor::Bottom()},
                                    "START", Color::Hex(0x43A047), nullptr, 72);
    Ref<GameObject> startGo(start->gameObject());
    start->onClick.AddListener([ref, startGo] {
        // The button leaves the screen on its first press, and the run begins with it.
        if (startGo) startGo->SetActive(false);
        if (ref) ref->GameStart();
    });
    kit::MakeButton("CameraBtn", ct, {.pos = {420, 230}, .size = {170, 150}, .anchor = kit::Anchor::Bottom()}, "📷",
                    [ref] { if (ref) ref->CameraChange(); }, Color::Hex(0x1E88E5), 80);
    return root;
}

}  // namespace

// Ties the builder to the template path under which the game is created.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/PencilGameController", BuildPencil); }

}  // namespace pencil_stack
