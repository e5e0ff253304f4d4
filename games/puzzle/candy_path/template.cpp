// The numbered candy path's template "CandyMatchController": a 4 x 5 graph of candies with its links, the
// layouts, the backdrop with the live camera picture behind it and the camera button.
#include "games/puzzle/candy_path/candy_path.h"
#include "games/puzzle/candy_path/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/grid_puzzle.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace candy_path {

// Builds the candy board in code: BuildCandy makes the cameras and controller, the backdrop, the
// twenty candies, their links and the screen texts, and register_templates offers it to the shell
// by name. A candy is known by its position p, counted row by row from the top left; NodePosition,
// the layouts, the neighbour lists and the controller's nodes list share that numbering. The nodes
// must exist before they are linked, since a neighbour list also refers to candies further on.
extern const int kCols = 4, kRows = 5;

// Positions are zero-based: in {9, 6} the red 4 is at row 2, column 1 and the red 10 at row 1,
// column 2. CANDY_MATCH_INDEX counts along this list, so inserting a pair in the middle changes
// what a stored index means.
const std::vector<std::pair<int, int>>& Layouts() {
    // Positions of the red 4 and the red 10; each has a ten-step walk (checked by the test).
    static const std::vector<std::pair<int, int>> layouts = {{9, 6}, {13, 2}, {2, 8}, {17, 11}, {1, 12}};
    return layouts;
}

namespace {

const char* const kCandies[] = {"🍬", "🍭", "🍩", "🧁", "🍫"};
// World units between candy centres; with a collider diameter of 1.7 a gap of 0.6 stays between
// neighbours, where a touch hits no candy.
constexpr float kSpacing = 2.3f, kBoardY = -0.4f;

// Centres the grid on x = 0 and y = kBoardY. Position 0 lands at (-3.45, 4.2) and position 19 at
// (3.45, -5.0).
Vector3 NodePosition(int p) {
    int c = p % kCols, r = p / kCols;
    return {(c - (kCols - 1) * 0.5f) * kSpacing, ((kRows - 1) * 0.5f - r) * kSpacing + kBoardY, 0};
}

GameObject* Disc(const char* name, Transform* parent, float size, Color c, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition({0, 0, 0});
    AddGridSprite(go, GridShape(SpriteShape::Circle, size), c, order);
    return go;
}

Node* BuildNode(int p, Transform* parent, CandyMatchController* ctl) {
    GameObject* go = GameObject::Create("Candy " + std::to_string(p + 1), parent);
    go->set_tag("Candy");
    go->transform()->set_position(NodePosition(p));
    go->AddComponent<CircleCollider2D>()->set_radius(0.85f);
    auto* n = go->AddComponent<Node>();
    // Distinct identities away from the red candies' 3 and 9.
    n->index = 20 + p;
    // Sorting orders stack the parts: links 0, plate 1, green or red disc 2, picture 3, badge 4,
    // number 5. The coloured discs and the badge start hidden.
    Disc("Plate", go->transform(), 1.6f, Color(1, 1, 1, 0.85f), 1);
    n->greenCandy = Disc("Green", go->transform(), 1.6f, Color::Hex(0x43A047), 2);
    n->greenCandy->SetActive(false);
    n->redCandy = Disc("Red", go->transform(), 1.6f, Color::Hex(0xE53935), 2);
    n->redCandy->SetActive(false);
    GameObject* pic = GameObject::Create("Picture", go->transform());
    pic->transform()->set_localPosition({0, 0, 0});
    auto* sr = pic->AddComponent<SpriteRenderer>(Sprites::Emoji(kCandies[0], 1.1f));
    sr->sortingOrder = 3;
    ctl->candy_spRend.push_back(sr);

    GameObject* badge = Disc("Badge", go->transform(), 0.8f, Color::Hex(0x263238), 4);
    badge->transform()->set_localPosition({0.55f, 0.55f, 0});
    GameObject* label = GameObject::Create("Number", badge->transform());
    label->transform()->set_localPosition({0, 0, 0});
    auto* tm = label->AddComponent<TextMesh>();
    tm->fontSize = 50;
    tm->characterSize = 0.09f;
    tm->anchor = TextAnchor::MiddleCenter;
    tm->alignment = TextAlignment::Center;
    tm->fontStyle = FontStyle::Bold;
    tm->color = Color::white();
    tm->sortingOrder = 5;
    n->countObj = badge;
    n->countxt = tm;
    badge->SetActive(false);
    return n;
}

// Draws the line only; the neighbour lists are filled in BuildCandy.
void Link(Transform* parent, int a, int b) {
    GameObject* go = GameObject::Create("Link", parent);
    auto* lr = go->AddComponent<LineRenderer>();
    lr->startWidth = lr->endWidth = 0.22f;
    lr->set_startColor(Color(1, 1, 1, 0.55f));
    lr->endColor = Color(1, 1, 1, 0.55f);
    lr->sortingOrder = 0;
    lr->set_positionCount(2);
    lr->SetPositions({NodePosition(a), NodePosition(b)});
}

GameObject* BuildCandy(Transform* parent) {
    GameObject* root = GameObject::Create("CandyMatchController", parent);
    // The cameras first (the sky camera behind clears to candy pink, or the live picture replaces it): the controller takes the main camera when it wakes.
    GameObject* pictureBehind = nullptr;
    MakeCameraOverPicture(root->transform(), Color::Hex(0xF8BBD0), pictureBehind);
    auto* ctl = root->AddComponent<CandyMatchController>();
    ctl->cam_img = pictureBehind;
    ctl->audioSource = root->AddComponent<AudioSource>();
    ctl->pickSfx = AudioClips::Get("pop");
    for (const char* c : kCandies) ctl->candy_sp.push_back(Sprites::Emoji(c, 1.1f));
    for (auto [r4, r10] : Layouts()) ctl->_randnumbers.push_back({{r4, r10}});

    GameObject* back = GameObject::Create("Backdrop", root->transform());
    const char* deco[] = {"🍬", "🍭", "🍩", "🍫", "🧁", "🍪"};
    for (int k = 0; k < 12; ++k) {
        GameObject* d = GameObject::Create("Deco", back->transform());
        // Three columns by four rows, odd rows shifted 1.6 to the right: k = 4 is column 1 of row
        // 1 and goes to (1.6, 2.6).
        d->transform()->set_position({-4.4f + (k % 3) * 4.4f + (k / 3 % 2) * 1.6f, 7.8f - (k / 3) * 5.2f, 1});
        auto* sr = d->AddComponent<SpriteRenderer>(Sprites::Emoji(deco[k % 6], 1.2f));
        sr->color = Color(1, 1, 1, 0.25f);
        sr->sortingOrder = -5;
    }
    ctl->bg = back;

    GameObject* play = GameObject::Create("GamePlay", root->transform());
    ctl->gamePlay = play;
    for (int p = 0; p < kCols * kRows; ++p) ctl->nodes.push_back(BuildNode(p, play->transform(), ctl));
    for (int p = 0; p < kCols * kRows; ++p) {
        int c = p % kCols, r = p / kCols;
        // Each call adds one direction to p's list; q's turn adds the other. The line is drawn
        // only from the lower position, so the 31 neighbouring pairs get one line each instead of
        // two.
        auto link = [&](int q) {
            ctl->nodes[size_t(p)]->nextNodes.push_back(ctl->nodes[size_t(q)]);
            if (q > p) Link(play->transform(), p, q);
        };
        // The edge checks keep links inside the grid: p = 3 ends its row, so it gets 7 and 2 but
        // not 4, which starts the next row.
        if (r > 0) link(p - kCols);
        if (c < kCols - 1) link(p + 1);
        if (r < kRows - 1) link(p + kCols);
        if (c > 0) link(p - 1);
    }
    GameObject::Create("Detector", play->transform())->AddComponent<NodeDetectot>();

    Canvas* canvas = kit::MakeCanvas("CandyCanvas", 5, root->transform());
    ctl->canvas = canvas;
    Transform* ct = canvas->transform();
    kit::MakeText("Goal", ct, {.pos = {0, -300}, .size = {1000, 110}, .anchor = kit::Anchor::Top()},
                  "Slide over the candies 1 to 10", 58, Color::Hex(0x880E4F));
    kit::MakeText("Rule", ct, {.pos = {0, -390}, .size = {1000, 80}, .anchor = kit::Anchor::Top()},
                  "Step 4 and step 10 must be the red candies", 44, Color::Hex(0xAD1457), false);
    // The button keeps a Ref and tests it at the click, so a click after the controller is gone
    // does nothing.
    Ref<CandyMatchController> ref(ctl);
    Button* camBtn = kit::MakeButton("CameraBtn", ct, {.pos = {0, 235}, .size = {200, 160}, .anchor = kit::Anchor::Bottom()},
                                     "📷", [ref] { if (ref) ref->CameraChange(); }, Color::Hex(0xEC407A), 90);
    (void)camBtn;
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/CandyMatchController", BuildCandy); }

}  // namespace candy_path
