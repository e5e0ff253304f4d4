// The bomb-chips templates: "BombChipsManager" (hearts) and "BombChipsKissOrSlap" (items), set-up and play
// boards.
#include "games/puzzle/bomb_chips/bomb_chips.h"
#include "games/puzzle/bomb_chips/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "shell/burst.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace bomb_chips {
namespace {

// Red stands for the player and blue for the computer on covers, chips and banners alike.
const Color kRed = Color::Hex(0xC62828), kBlue = Color::Hex(0x1565C0), kCream = Color::Hex(0xFFF6E0);
const Color kInk = Color::Hex(0x2D2A32);

SpritePtr Rounded(const std::string& name, Vector2 size, Color c, float radius = 0.18f) {
    return ShapeSprite(name, SpriteShape::RoundedRect, size, c, {.radius = radius});
}

// A poker chip in the board's colour: the safe face.
SpritePtr Chip(Color c, float size) {
    return ShapeSprite("bomb_chips_chip", SpriteShape::Ring, {size, size}, c,
                       {.color2 = Color::white(), .thickness = 0.3f});
}

// One card: a press target with a cover in the side's colour and a face that shows a chip, a bomb or an item.
BombChipCard* MakeCard(Transform* parent, int index, Vector3 pos, float size, Color side) {
    GameObject* go = GameObject::Create("Card" + std::to_string(index), parent);
    go->transform()->set_localPosition(pos);
    // The collider sits on the card's root, not on the cover: cover and face are switched on and
    // off, and a marked card must still take the tap that turns it back.
    go->AddComponent<BoxCollider2D>()->set_size({size, size});
    auto* card = go->AddComponent<BombChipCard>();
    card->cardIndex = index;

    GameObject* cover = GameObject::Create("Cover", go->transform());
    // Within a card the sorting orders run from 2 to 4: plate, rim, picture. The shade at 8 and
    // the burst at 9 count on staying above them.
    AddSprite(cover, Rounded("bomb_chips_cover", {size, size}, side), 2);
    GameObject* rim = GameObject::Create("Rim", cover->transform());
    AddSprite(rim, Rounded("bomb_chips_rim", {size * 0.82f, size * 0.82f}, Color(1, 1, 1, 0.22f)), 3);
    GameObject* mark = GameObject::Create("Mark", cover->transform());
    AddSprite(mark, Sprites::Text("?", Color::white(), Color::clear(), {size * 0.6f, size * 0.6f}), 4);

    // The picture is on Face itself and its cream plate on a child, so dealing a board changes one
    // sprite while hiding Face hides both. The bomb is a starting picture that the deal can
    // replace.
    GameObject* face = GameObject::Create("Face", go->transform());
    AddSprite(face, Sprites::Emoji("💣", size * 0.62f), 4);
    GameObject* back = GameObject::Create("FaceBack", face->transform());
    AddSprite(back, Rounded("bomb_chips_face", {size, size}, kCream), 2);
    // Cards begin covered. Cover and face are meant to be active in turn, never both at rest.
    face->SetActive(false);

    card->cover = cover;
    card->face = face;
    return card;
}

std::vector<Ref<BombChipCard>> MakeBoard(Transform* board, float size, float spacing, Color side) {
    std::vector<Ref<BombChipCard>> cards;
    for (int i = 0; i < 9; ++i) {
        // The middle card is the board's origin and rows run downwards. With spacing 1.8, card 0
        // lands at (-1.8, 1.8), card 4 at (0, 0) and card 5, row 1 and column 2, at (1.8, 0). A
        // card's position in the returned list equals its cardIndex, which the bomb indices rely
        // on.
        int row = i / 3, col = i % 3;
        cards.emplace_back(MakeCard(board, i, {(col - 1) * spacing, (1 - row) * spacing, 0}, size, side));
    }
    return cards;
}

// Darkens the board whose side is not in turn. It is given no collider, so it doesn't stop taps;
// the manager has to refuse them itself.
GameObject* MakeShade(Transform* parent, float span) {
    GameObject* go = GameObject::Create("BlackLayer", parent);
    AddSprite(go, Rounded("bomb_chips_shade", {span, span}, Color(0.05f, 0.05f, 0.1f, 0.55f), 0.06f), 8);
    go->SetActive(false);
    return go;
}

GameObject* BuildFindEffect(Transform* parent) {
    GameObject* go = GameObject::Create("FindEffect", parent);
    AddBurst(go, {.color = Color::Hex(0xFFB300),
                  .count = 24,
                  .speed = 4.0f,
                  .size = 0.3f,
                  .lifetime = 0.8f,
                  .radius = 0.5f,
                  .order = 9});
    return go;
}

// A row of three hearts with their broken copies laid over them, hidden until a heart breaks.
void MakeHearts(Transform* parent, Vector3 at, std::vector<Ref<GameObject>>& hearts,
                std::vector<Ref<GameObject>>& broken) {
    for (int i = 0; i < 3; ++i) {
        // Centred on `at`, 0.95 apart: with x = 1.6 the hearts stand at 0.65, 1.6 and 2.55.
        Vector3 p = at + Vector3{(i - 1) * 0.95f, 0, 0};
        GameObject* h = GameObject::Create("Heart" + std::to_string(i + 1), parent);
        h->transform()->set_localPosition(p);
        AddSprite(h, Sprites::Emoji("❤️", 0.8f), 5);
        GameObject* b = GameObject::Create("BrokenHeart" + std::to_string(i + 1), parent);
        b->transform()->set_localPosition(p);
        AddSprite(b, Sprites::Emoji("💔", 0.8f), 5);
        b->SetActive(false);
        // Both lists grow together, so one index names a heart and its broken copy, and breaking
        // it is a swap of which one is active.
        hearts.emplace_back(h);
        broken.emplace_back(b);
    }
}

RectTransform* MakeBanner(const std::string& name, Transform* canvas, const std::string& label, Color color) {
    Image* card = kit::MakeImage(name, canvas, {.pos = {0, 0}, .size = {760, 220}}, "", color);
    kit::MakeText("Label", card->transform(), {.size = {740, 200}}, label, 96);
    auto* rt = dynamic_cast<RectTransform*>(card->transform());
    // Active but scaled to nothing, so the banner stays unseen until the turn indicator scales it
    // up.
    rt->set_localScale({0, 0, 0});
    return rt;
}

SpritePtr CountPicture(const std::string& label, Color c) {
    // The label is part of the sprite's name, which keeps the four count pictures apart.
    return TextSprite("bomb_chips_count_" + label, label, {4.2f, 4.2f}, Color::white(),
                      {.background = c, .radius = 0.5f});
}

}  // namespace

// Builds either mode under `parent` and fills the manager's fields on the way. Each mode leaves
// the other's parts unset: the hearts game has no RedPointsTxt or BluePointsTxt, the item game no
// heart lists and no pointsTablePanel. Code that runs in both modes must allow for that.
GameObject* BuildBombChips(Transform* parent, bool kissOrSlap) {
    GameObject* root = GameObject::Create(kissOrSlap ? "BombChipsKissOrSlap" : "BombChipsManager", parent);
    auto* m = root->AddComponent<BombChipsManager>();
    m->kissOrSlapMode = kissOrSlap;
    m->isFirstTarget = false;  // the set-up comes first

    GameObject* camGo = GameObject::Create("BoomChipsCam", root->transform());
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the visible height, so the view spans 19.2 units, from 9.6 down to -9.6. The board and
    // heart positions below are chosen to fit in it.
    cam->orthographicSize = 9.6f;
    cam->backgroundColor = m->player1CamColor;
    m->boomChipsCam = cam;

    // Set-up: the player hides three bombs (or items) on the computer's board.
    GameObject* setup = GameObject::Create("TargetForOpponent", root->transform());
    m->targetForOpponent = setup;
    // Three cards span 2 * 2.45 + 2.2 = 7.1 units, which leaves a margin of 0.3 on each side of
    // the 7.7 plate.
    const float setupCard = 2.2f, setupSpacing = 2.45f;
    for (int board = 1; board <= 2; ++board) {
        GameObject* b = GameObject::Create("SetTargetPlayer" + std::to_string(board), setup->transform());
        // Both set-up boards lie on the same spot, so they are to be shown one at a time; together
        // their colliders would overlap.
        b->transform()->set_localPosition({0, 0.6f, 0});
        GameObject* back = GameObject::Create("BoardBack", b->transform());
        AddSprite(back, Rounded("bomb_chips_board", {7.7f, 7.7f}, Color(1, 1, 1, 0.18f), 0.06f), 1);
        // The list of cards is dropped here: set-up cards are reached as children of the board.
        // BoardBack is a child too, so a walk over the children must check for BombChipCard.
        MakeBoard(b->transform(), setupCard, setupSpacing, board == 1 ? kRed : kBlue);
        (board == 1 ? m->setTargetPlayer1 : m->setTargetPlayer2) = b;
    }
    // A sprite with a collider in the world, not a canvas button, so it is pressed in the same way
    // as the cards. Being under the set-up, it disappears with it.
    GameObject* next = GameObject::Create("NextBtn", setup->transform());
    next->transform()->set_localPosition({0, -5.4f, 0});
    AddSprite(next, Sprites::Text("NEXT  ▶", Color::white(), Color::Hex(0x2E7D32), {4.0f, 1.5f}), 5);
    next->AddComponent<BoxCollider2D>()->set_size({4.0f, 1.5f});
    next->AddComponent<BombChipNextBtn>();
    m->nextButton = next;

    // Play: the computer's board above, the player's below, each with its hearts and its shade.
    GameObject* play = GameObject::Create("BoomChipsGamePlay", root->transform());
    m->boomChipsGamePlay = play;
    // Cards span 2 * 1.8 + 1.6 = 5.2 units on a plate of 5.7. With the boards at 3.7 and -3.9 the
    // plates end at 0.85 and -1.05, which leaves a strip between them for the goal text.
    const float playCard = 1.6f, playSpacing = 1.8f;
    GameObject* board2 = GameObject::Create("Player2Board", play->transform());
    board2->transform()->set_localPosition({0, 3.7f, 0});
    GameObject* board1 = GameObject::Create("Player1Board", play->transform());
    board1->transform()->set_localPosition({0, -3.9f, 0});
    for (GameObject* b : {board2, board1}) {
        GameObject* back = GameObject::Create("BoardBack", b->transform());
        AddSprite(back, Rounded("bomb_chips_board", {5.7f, 5.7f}, Color(1, 1, 1, 0.18f), 0.06f), 1);
    }
    m->player2BoardCover = MakeBoard(board2->transform(), playCard, playSpacing, kBlue);
    m->player1BoardCover = MakeBoard(board1->transform(), playCard, playSpacing, kRed);
    m->blackLayerP2 = MakeShade(board2->transform(), 5.8f);
    m->blackLayerP1 = MakeShade(board1->transform(), 5.8f);
    // 0.62 of the card is also the size MakeCard gives the face picture, so a dealt sprite fits
    // the plate as the first one did.
    m->player1Chip = Chip(kRed, playCard * 0.62f);
    m->player2Chip = Chip(kBlue, playCard * 0.62f);
    m->player1Bomb = m->player2Bomb = Sprites::Emoji("💣", playCard * 0.62f);
    // Both lists are filled in the same order, so an index means the same item on either side.
    for (const char* item : {"💋", "🖐️"}) {
        m->player1Items.push_back(Sprites::Emoji(item, playCard * 0.62f));
        m->player2Items.push_back(Sprites::Emoji(item, playCard * 0.62f));
    }
    if (!kissOrSlap) {
        GameObject* table = GameObject::Create("PointsTablePanel", play->transform());
        // Outside the boards: the upper plate ends at 6.55 and the lower at -6.75, so hearts 0.8
        // tall clear both.
        MakeHearts(table->transform(), {1.6f, 7.55f, 0}, m->player2Hearst, m->player2BrokenHeart);
        MakeHearts(table->transform(), {1.6f, -8.15f, 0}, m->player1Hearts, m->player1BrokenHeart);
        m->pointsTablePanel = table;
    }
    // Holds the builder, not a built object, so no burst exists in the scene until one is spawned
    // from it.
    m->findEffect = Template{"FindEffect", BuildFindEffect};

    // Each screen's texts sit on a canvas under that screen, so they come and go with it.
    const std::string hidden = kissOrSlap ? "3 surprises" : "3 bombs";
    Transform* st = kit::MakeCanvas("SetupCanvas", 4, setup->transform())->transform();
    kit::MakeText("SetupTitle", st, {.pos = {0, -270}, .size = {980, 120}, .anchor = kit::Anchor::Top()},
                  "Hide " + hidden + "!", 84);
    kit::MakeText("SetupHint", st, {.pos = {0, -380}, .size = {1000, 90}, .anchor = kit::Anchor::Top()},
                  "Tap 3 CPU cards, then NEXT", 50, Color(1, 1, 1, 0.85f));
    Transform* pt = kit::MakeCanvas("PlayCanvas", 4, play->transform())->transform();
    kit::MakeText("CpuLabel", pt, {.pos = {-240, -215}, .size = {300, 110}, .anchor = kit::Anchor::Top()},
                  "CPU", 76);
    kit::MakeText("YouLabel", pt, {.pos = {-240, 215}, .size = {300, 110}, .anchor = kit::Anchor::Bottom()},
                  "YOU", 76);
    kit::MakeText("Goal", pt, {.pos = {0, 25}, .size = {1000, 80}},
                  kissOrSlap ? "Find your 3 surprises first!" : "Three bombs and you're out!", 46,
                  Color(1, 1, 1, 0.9f));
    if (kissOrSlap) {
        kit::MakeText("CpuFound", pt, {.pos = {60, -215}, .size = {330, 110}, .anchor = kit::Anchor::Top()},
                      "Found", 60);
        m->BluePointsTxt =
            kit::MakeText("BluePointsTxt", pt,
                          {.pos = {270, -215}, .size = {140, 120}, .anchor = kit::Anchor::Top()}, "0", 96);
        kit::MakeText("YouFound", pt, {.pos = {60, 215}, .size = {330, 110}, .anchor = kit::Anchor::Bottom()},
                      "Found", 60);
        m->RedPointsTxt =
            kit::MakeText("RedPointsTxt", pt,
                          {.pos = {270, 215}, .size = {140, 120}, .anchor = kit::Anchor::Bottom()}, "0", 96);
    }
    // Under the root rather than a screen, so the back button, banners and countdown survive the
    // change from set-up to play. Its order of 5 puts them over the screens' texts at 4.
    Canvas* canvas = kit::MakeCanvas("BombChipsCanvas", 5, root->transform());
    Transform* ct = canvas->transform();

    // The button keeps this Ref instead of the raw pointer, so a press that arrives after the
    // manager is destroyed finds it empty and does nothing.
    Ref<BombChipsManager> mref(m);
    kit::MakeButton(
        "BackBtn", ct, {.pos = {-90, 90}, .size = {130, 130}, .anchor = kit::Anchor::BottomRight()}, "↩",
        [mref] {
            if (mref) mref->BackBtnFunc();
        },
        Color::Hex(0xEF6C00), 70);

    m->redTurn = MakeBanner("RedTurn", ct, "YOUR TURN", kRed);
    m->blueTurn = MakeBanner("BlueTurn", ct, "CPU TURN", kBlue);

    Image* panel = kit::MakePanel("CountDownPanel", ct, Color(0, 0, 0, 0.45f));
    m->CountDownImg =
        kit::MakeImage("CountDownImg", panel->transform(), {.size = {420, 420}}, "", Color::white());
    // The order is the order of the countdown, and index 3 must stay "GO!". The label is wrapped
    // in a std::string because == on two char pointers would compare addresses, not text.
    for (const char* label : {"3", "2", "1", "GO!"})
        m->CountDownSprites.push_back(
            CountPicture(label, std::string(label) == "GO!" ? Color::Hex(0x2E7D32) : kInk));
    m->CountDownPanel = panel->gameObject();
    panel->gameObject()->SetActive(false);

    // Has no clip of its own: it serves the short effects, whose clips are set apart below.
    m->AudioSource = root->AddComponent<AudioSource>();
    m->tap = AudioClips::Get("tap");
    m->chips = AudioClips::Get("coin");
    // One field for the sound of a find, which is good news in the item game and bad news in the
    // hearts game.
    m->bombExp = AudioClips::Get(kissOrSlap ? "cheer" : "explosion");
    m->cardFlip = AudioClips::Get("swoosh");
    m->click = AudioClips::Get("click");
    // Each of these sounds gets its own object and source with the clip already set, so starting
    // one doesn't replace the clip of another.
    auto source = [root](const char* clip) {
        GameObject* go = GameObject::Create(std::string("Sound_") + clip, root->transform());
        auto* s = go->AddComponent<AudioSource>();
        s->set_clip(AudioClips::Get(clip));
        return s;
    };
    m->WinSound = source("win");
    m->CountSound = source("tick");
    m->WhistleSound = source("whistle");
    m->ClickSound = source("click");
    return root;
}

MG_STARTUP void register_templates(Registry& r) {
    // The keys carry the "gameLevels/" prefix while the root objects are named without it. Both
    // lead to the same builder, and nothing is built until a template is asked for.
    r.Add("gameLevels/BombChipsManager", [](Transform* parent) { return BuildBombChips(parent, false); });
    r.Add("gameLevels/BombChipsKissOrSlap", [](Transform* parent) { return BuildBombChips(parent, true); });
}

}  // namespace bomb_chips
