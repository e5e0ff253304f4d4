// The pop-it puzzle's template "PuzzlePopManager": three pictures to complete with four pieces each, a pop-it
// toy after each, the glow pool and the retry button.
#include "games/puzzle/pop_it/pop_it.h"
#include "games/puzzle/pop_it/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/common/misc_components.h"
#include "shell/common/pools.h"
#include "shell/grid_puzzle.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace pop_it {

// Builds the whole pop-it scene in code from a fixed table. For each entry BuildPuzzle makes a
// picture with shadow slots, a tray of pieces to drag and a bubble toy, and files them in the
// manager's lists in table order. BuildPop creates the root and the manager first, because each
// slot keeps a pointer to that manager. The first puzzle starts active and the others start
// hidden. register_templates only hands BuildPop to the registry under its key.
const std::vector<PuzzleDef>& Puzzles() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Slot positions are relative to the picture's centre.
    static const std::vector<PuzzleDef> puzzles = {
        {"👽", 0x9CCC65, 6,
         {{"Hat", "🎩", {0, 2.6f}}, {"Glasses", "🕶️", {0, 0.2f}}, {"Bow", "🎀", {-2.6f, 1.4f}}, {"Flower", "🌸", {2.6f, 1.4f}}}},
        {"⛄", 0x81D4FA, 8,
         {{"Hat", "🎩", {0, 2.6f}}, {"Scarf", "🧣", {0, -2.4f}}, {"Glove", "🧤", {-2.6f, -0.8f}}, {"Star", "⭐", {2.6f, 1.6f}}}},
        {"🎂", 0xF8BBD0, 10,
         {{"Candle", "🕯️", {0, 2.6f}}, {"Cherry", "🍒", {-2.6f, 1.2f}}, {"Berry", "🍓", {2.6f, 1.2f}}, {"Bear", "🧸", {0, -2.6f}}}},
    };
    return puzzles;
}

namespace {

// World units. The picture's centre stands at 3.2, so a slot at {0, 2.6} ends up at world height
// 5.8.
constexpr float kPictureY = 3.2f, kSlotSize = 2.2f, kTrayY = -8.2f;
// Tray pieces are shown this much smaller than their slot; a picked piece grows back.
constexpr float kGrow = 2.6f, kGrowThird = 1.9f;

// Static because the pool is given this template's address; a local one would leave it a dangling
// pointer.
const Template& GlowTemplate() {
    static Template t{"PuzzlePopManager/Glow", [](Transform* parent) {
                          GameObject* go = GameObject::Create("Glow", parent);
                          go->set_tag("Glow");
                          // Order 60 draws the glow over the tray pieces at 51 and the hand at 40.
                          go->AddComponent<SpriteRenderer>(Sprites::Emoji("✨", 1.6f))->sortingOrder = 60;
                          go->AddComponent<DisableObjects>();
                          return go;
                      }};
    return t;
}

// Lays a dome and a bubble on the same spot for each grid place and lists only the bubble sprites
// in the toy. The toy is returned inactive, and as a child of the picture it is also hidden
// whenever the picture is.
GameObject* BuildPopit(int index, int need, Color colour, Transform* parent) {
    GameObject* go = GameObject::Create("Popit" + std::to_string(index + 1), parent);
    // A world position, so the toy sits at -4.6 although its parent picture stands at 3.2.
    go->transform()->set_position({0, -4.6f, 0});
    auto* pop = go->AddComponent<Popit>();
    AddGridSprite(go, GridShape(SpriteShape::RoundedRect, 9.0f), colour, 20);
    // The toy's own collider sits out of reach of touches.
    auto* own = go->AddComponent<BoxCollider2D>();
    own->set_size({0.01f, 0.01f});
    own->set_offset({0, -30});
    // The grid must hold at least `need` bubbles: needs of 6 and 8 get 3 rows, 12 bubbles, and a
    // need of 10 gets 4 rows, 16 bubbles.
    const int cols = 4, rows = 3 + (need > 8 ? 1 : 0);
    const float gap = 2.0f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Centres the grid on the toy: the columns fall at -3, -1, 1 and 3, and three rows at
            // -2, 0 and 2.
            Vector3 at{(c - (cols - 1) / 2.f) * gap, (r - (rows - 1) / 2.f) * gap, 0};
            GameObject* dome = GameObject::Create("Dome", go->transform());
            dome->transform()->set_localPosition(at);
            AddGridSprite(dome, GridShape(SpriteShape::Circle, 1.6f), Color(1, 1, 1, 0.55f), 21);
            GameObject* b = GameObject::Create("Bubble", go->transform());
            b->transform()->set_localPosition(at);
            pop->bubble.push_back(AddGridSprite(b, GridShape(SpriteShape::Circle, 1.2f), colour * 0.7f, 22));
            // Wider than the drawn bubble to suit a finger, yet with a gap of 2.0 two neighbouring
            // circles stay 0.4 apart, so one touch point cannot hit both.
            b->AddComponent<CircleCollider2D>()->set_radius(0.8f);
        }
    go->SetActive(false);
    return go;
}

void BuildPuzzle(const PuzzleDef& def, int index, Transform* root, PuzzlePopManager* mgr) {
    GameObject* pic = GameObject::Create("Picture" + std::to_string(index + 1), root);
    pic->transform()->set_position({0, kPictureY, 0});
    AddGridSprite(pic, GridShape(SpriteShape::Circle, 8.6f), Color::Hex(def.colour), 1);
    GameObject* face = GameObject::Create("Face", pic->transform());
    face->AddComponent<SpriteRenderer>(Sprites::Emoji(def.picture, 2.7f))->sortingOrder = 2;
    GameObject* tray = GameObject::Create("Pieces" + std::to_string(index + 1), root);
    const bool third = index == 2;
    // Sets the tray size: 2.2 / 2.6 is about 0.85 units for the first two puzzles, and 2.2 / 1.9
    // about 1.16 for the third.
    const float grow = third ? kGrowThird : kGrow;
    for (size_t k = 0; k < def.pieces.size(); ++k) {
        const PieceDef& p = def.pieces[k];
        GameObject* slot = GameObject::Create(p.name, pic->transform());
        slot->transform()->set_localPosition({p.at.x, p.at.y, 0});
        auto* hint = slot->AddComponent<SpriteRenderer>(Sprites::Emoji(p.emoji, kSlotSize));
        // A black tint at low alpha turns the coloured emoji into a faint silhouette that shows
        // where the piece belongs.
        hint->color = Color(0, 0, 0, 0.28f);
        hint->sortingOrder = 3;
        auto* s = slot->AddComponent<PuzzlePopitScript>();
        auto* box = slot->AddComponent<BoxCollider2D>();
        // 1.32 units across, smaller than the 2.2 drawn, which keeps the triggers of neighbouring
        // slots well apart.
        box->set_size({kSlotSize * 0.6f, kSlotSize * 0.6f});
        box->set_isTrigger(true);
        s->BoxCollider2D = box;
        s->PuzzlePopManager = mgr;
        GameObject* placed = GameObject::Create("Placed", slot->transform());
        // Full-colour copy one order above the silhouette, hidden at first; the slot script gets
        // its renderer below.
        placed->AddComponent<SpriteRenderer>(Sprites::Emoji(p.emoji, kSlotSize))->sortingOrder = 4;
        placed->SetActive(false);
        s->SpriteRenderer = placed->GetComponent<SpriteRenderer>();

        GameObject* plate = GameObject::Create("Plate", tray->transform());
        // Centres a row of exactly four: x runs -4.5, -1.5, 1.5, 4.5. A puzzle with another number
        // of pieces would sit off centre.
        plate->transform()->set_position({(float(k) - 1.5f) * 3.0f, kTrayY, 1});
        AddGridSprite(plate, GridShape(SpriteShape::Circle, 2.2f), Color::Hex(0xFFE0B2), -5);
        GameObject* piece = GameObject::Create(p.name, tray->transform());
        piece->transform()->set_position({(float(k) - 1.5f) * 3.0f, kTrayY, 0});
        piece->AddComponent<SpriteRenderer>(Sprites::Emoji(p.emoji, kSlotSize))->sortingOrder = 51;
        // The tray piece is drawn `grow` times smaller than its slot; picked, it scales up to the slot's size.
        piece->GetComponent<SpriteRenderer>()->set_sprite(Sprites::Emoji(p.emoji, kSlotSize / grow));
        auto* pb = piece->AddComponent<BoxCollider2D>();
        pb->set_size({1.2f, 1.2f});  // about the plate under it, for a finger
        pb->set_isTrigger(true);
        // Carries the same test that chose `grow`; the two must agree, or the piece would scale by
        // the wrong factor.
        piece->AddComponent<PuzzlePopDrag>()->isThird = third;
    }
    // One entry goes into each of the four lists per puzzle, so the same index means the same
    // puzzle in all of them. Adding to one list without the others breaks that match.
    mgr->Alien.push_back(pic);
    mgr->uiParts.push_back(tray);
    mgr->puzzlePopActive.push_back(BuildPopit(index, def.need, Color::Hex(def.colour), pic->transform()));
    mgr->countPopPiece.push_back(def.need);
    if (index > 0) {
        pic->SetActive(false);
        tray->SetActive(false);
    }
}

GameObject* BuildPop(Transform* parent) {
    GameObject* root = GameObject::Create("PuzzlePopManager", parent);
    auto* mgr = root->AddComponent<PuzzlePopManager>();
    mgr->PopSource = root->AddComponent<AudioSource>();
    mgr->confetsorce = root->AddComponent<AudioSource>();
    mgr->confetsorce->set_clip(AudioClips::Get("cheer"));
    mgr->clip = AudioClips::Get("pop");
    mgr->successClip = AudioClips::Get("correct");
    mgr->snatchclip = AudioClips::Get("pop_high");
    mgr->shineClip = AudioClips::Get("coin");
    mgr->pickClip = AudioClips::Get("tap");
    mgr->returnClip = AudioClips::Get("swoosh");

    MakeWorldBackdrop(root->transform(), Color::Hex(0xFFF3E0), {0, 0, 2}, {20, 30});

    // Table order matters: the index names the objects, picks the third puzzle's scale and decides
    // which puzzle starts visible.
    for (size_t i = 0; i < Puzzles().size(); ++i) BuildPuzzle(Puzzles()[i], int(i), root->transform(), mgr);

    GameObject* hand = GameObject::Create("Hand", root->transform());
    hand->transform()->set_position({2.5f, -6.2f, 0});
    hand->AddComponent<SpriteRenderer>(Sprites::Emoji("👆", 2.0f))->sortingOrder = 40;
    hand->SetActive(false);
    mgr->hand = hand;

    auto* pool = GameObject::Create("Pool", root->transform())->AddComponent<ObjectPooling>();
    // The pool's tag is the same "Glow" that the template sets on its objects; change both
    // together.
    pool->_pool.push_back({&GlowTemplate(), 4, "Glow"});

    Canvas* canvas = kit::MakeCanvas("PopItCanvas", 5, root->transform());
    mgr->_canvas.push_back(canvas);
    Transform* ct = canvas->transform();
    kit::MakeText("Goal", ct, {.pos = {0, -250}, .size = {1000, 100}, .anchor = kit::Anchor::Top()},
                  "Finish the picture, then pop!", 60, Color::Hex(0x5D4037));
    // The button's callback holds a Ref and tests it, so a press after the manager is gone does
    // nothing.
    Ref<PuzzlePopManager> ref(mgr);
    Button* retry = kit::MakeButton("RetryBtn", ct, {.pos = {440, -400}, .size = {150, 130}, .anchor = kit::Anchor::Top()},
                                    "🔄", [ref] { if (ref) ref->Retry(); }, Color::Hex(0xFF8A65), 70);
    mgr->retry = retry->gameObject();
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/PuzzlePopManager", BuildPop); }

}  // namespace pop_it
