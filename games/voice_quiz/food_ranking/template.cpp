// Food ranking's template "FoodRankingController": a backdrop with its live camera swap and six boards of ten foods,
// each with the big shuffling picture, its name and ten rank slots.
#include <string>
#include <vector>

#include "games/voice_quiz/food_ranking/food_ranking.h"
#include "games/voice_quiz/food_ranking/register.h"
#include "platform/audio/audio.h"
#include "shell/common/camera_background.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace food_ranking {
namespace {

// Builds the game's object tree in code and hands the builder to the registry. BuildFoodRanking
// makes the root with the chooser and the backdrop, then calls BuildBoard for each entry of
// kBoards; that lays out the picture, name and sounds and calls RankSlot for the ten slots. The
// builders also fill in the references the controllers read at run time, so a part left unwired
// here is one the game logic will not find. Boards are left inactive, and the chooser's Start
// wakes one.
const Color kInk = Color::Hex(0x263238);

// One entry gives two pictures: sprite is looked up in the catalogue, while name is drawn as text
// for the player to read.
struct Food {
    const char* sprite;  // catalogue name
    const char* name;
};
struct Board {
    const char* title;
    std::vector<Food> foods;
};
// The order here is the order of play, since each board's place in lvls is what "FoodIndex"
// counts. A new entry becomes a new board with no other change. Ten foods match the ten slots; a
// shorter list would be won sooner.
const Board kBoards[] = {
    {"Fruit Ranking",
     {{"apple", "Apple"}, {"banana", "Banana"}, {"strawberry", "Strawberry"}, {"watermelon", "Watermelon"},
      {"grapes", "Grapes"}, {"pineapple", "Pineapple"}, {"cherry", "Cherries"}, {"peach", "Peach"},
      {"mango", "Mango"}, {"kiwi", "Kiwi"}}},
    {"Fast Food Ranking",
     {{"burger", "Burger"}, {"fries", "Fries"}, {"pizza", "Pizza"}, {"hotdog", "Hot Dog"}, {"taco", "Taco"},
      {"burrito", "Burrito"}, {"sandwich", "Sandwich"}, {"popcorn", "Popcorn"}, {"fried_shrimp", "Fried Shrimp"},
      {"poultry_leg", "Chicken Leg"}}},
    {"Sweets Ranking",
     {{"doughnut", "Donut"}, {"cookie", "Cookie"}, {"cake", "Cake"}, {"cupcake", "Cupcake"},
      {"ice_cream", "Ice Cream"}, {"lollipop", "Lollipop"}, {"candy", "Candy"}, {"chocolate_bar", "Chocolate"},
      {"pie", "Pie"}, {"custard", "Pudding"}}},
    {"Veggie Ranking",
     {{"carrot", "Carrot"}, {"broccoli", "Broccoli"}, {"corn", "Corn"}, {"tomato", "Tomato"}, {"potato", "Potato"},
      {"eggplant", "Eggplant"}, {"cucumber", "Cucumber"}, {"mushroom", "Mushroom"}, {"bell_pepper", "Pepper"},
      {"avocado", "Avocado"}}},
    {"Breakfast Ranking",
     {{"pancakes", "Pancakes"}, {"waffle", "Waffle"}, {"croissant", "Croissant"}, {"bagel", "Bagel"},
      {"fried_egg", "Fried Egg"}, {"bacon", "Bacon"}, {"cheese", "Cheese"}, {"bread", "Bread"},
      {"honey_pot", "Honey"}, {"coffee", "Coffee"}}},
    {"World Food Ranking",
     {{"sushi", "Sushi"}, {"ramen", "Ramen"}, {"spaghetti", "Spaghetti"}, {"curry", "Curry"},
      {"dumpling", "Dumpling"}, {"bento", "Bento"}, {"rice_ball", "Rice Ball"}, {"pretzel", "Pretzel"},
      {"baguette", "Baguette"}, {"fortune_cookie", "Fortune Cookie"}}},
};

// A catalogue food at points on screen, from a texture a little larger than that.
SpritePtr FoodPicture(const std::string& name, float points) {
    return CatalogueEmoji("FoodRanking", name, points, "food_ranking_" + name);
}

SpritePtr NamePicture(const std::string& name) {
    return TextSprite("food_ranking_name_" + name, name, {6.2f, 1.25f}, kInk,
                      {.background = Color::white(), .radius = 0.45f});
}

// Canvases in this render mode draw through a camera, which is assigned only at Start from the
// controllers' lists. A canvas made here must therefore be put in canvas_group or _canvas. The
// orders in use are 4 for the backdrop, 5 for play and 6 for the HUD.
Canvas* BoardCanvas(const std::string& name, int order, Transform* parent) {
    Canvas* c = kit::MakeCanvas(name, order, parent);
    c->set_renderMode(RenderMode::ScreenSpaceCamera);
    return c;
}

// The first three ranks get a colour each, and ranks 4 to 10 share the default.
Color RankColour(int rank) {
    switch (rank) {
        case 1: return Color::Hex(0xFFC107);
        case 2: return Color::Hex(0xB0BEC5);
        case 3: return Color::Hex(0xD7875A);
        default: return Color::Hex(0x7E57C2);
    }
}

// A slot row: the rank number on an empty card, then the badge and the food once placed.
FoodBtnPress* RankSlot(Transform* parent, int rank, Vector2 pos, FoodRankGameController* board) {
    const std::string n = std::to_string(rank);
    Image* card = kit::MakeImage("Slot" + n, parent, Box{.pos = pos, .size = {500, 150}}, "panel",
                                 Color::white().WithAlpha(0.9f));
    auto* button = card->gameObject()->AddComponent<Button>();
    button->set_targetGraphic(card);
    // The faint number marks the empty slot; the badge is later shown at the same point and covers
    // it.
    kit::MakeText("Rank", card->transform(), Box{.pos = {-160, 0}, .size = {150, 130}}, n, 84,
                  kInk.WithAlpha(0.35f));
    Image* badge = kit::MakeImage("Count", card->transform(), Box{.pos = {-160, 0}, .size = {120, 120}}, "circle",
                                  RankColour(rank));
    // The badge and the food take no raycasts, so a tap on them still reaches the card's button.
    badge->set_raycastTarget(false);
    kit::MakeText("Number", badge->transform(), Box{.size = {120, 120}}, n, 70, Color::white());
    // Starts hidden together with its number, which is its child; SetFood shows it through count.
    badge->gameObject()->SetActive(false);
    Image* food = kit::MakeImage("Food", card->transform(), Box{.pos = {70, 0}, .size = {130, 130}});
    food->set_raycastTarget(false);
    food->set_preserveAspect(true);
    food->gameObject()->SetActive(false);

    // Added once the parts exist, so its references can be set straight away: Start listens to
    // btn_press, and SetFood fills btn_img and shows count.
    auto* slot = card->gameObject()->AddComponent<FoodBtnPress>();
    slot->btn_img = food;
    slot->btn_press = button;
    slot->count = badge->gameObject();
    slot->rankGameController = board;
    return slot;
}

GameObject* BuildBoard(Transform* parent, const Board& b, int index, FoodRankingController* chooser) {
    GameObject* go = GameObject::Create("Board" + std::to_string(index), parent);
    auto* board = go->AddComponent<FoodRankGameController>();
    Canvas* play = BoardCanvas("BoardCanvas", 5, go->transform());
    Canvas* hud = BoardCanvas("BoardHud", 6, go->transform());
    // The HUD has to be last, because winning hides the back of this list and leaves the play
    // canvas up for a while longer.
    board->canvas_group = {play, hud};
    RectTransform* area = kit::MakeRect("Gameplay", play->transform(), kit::Full());
    // Only this area is switched off after the win; the canvas above it and the shared backdrop
    // are separate objects.
    board->gameplay = area->gameObject();

    kit::MakeText("Title", area, Box{.pos = {0, -250}, .size = {820, 110}, .anchor = Anchor::Top()}, b.title, 76,
                  Color::white());
    Image* glow = kit::MakeImage("Spot", area, Box{.pos = {0, 440}, .size = {450, 450}}, "circle",
                                 Color::white().WithAlpha(0.3f));
    glow->set_raycastTarget(false);
    Image* show = kit::MakeImage("FoodShow", area, Box{.pos = {0, 440}, .size = {400, 400}});
    show->set_raycastTarget(false);
    show->set_preserveAspect(true);
    board->foodShow_img = show;
    Image* name = kit::MakeImage("FoodName", area, Box{.pos = {0, 160}, .size = {620, 125}});
    name->set_raycastTarget(false);
    board->_nameImg = name;

    for (int r = 0; r < 10; ++r) {
        // The first five ranks go down the left column and the rest down the right. Rank 8 has r =
        // 7, so x is 262 and y is -70 - 2 * 170 = -410. Cards are 500 by 150, which leaves gaps of
        // 24 across and 20 down.
        Vector2 pos{r < 5 ? -262.f : 262.f, -70.f - (r % 5) * 170.f};
        // Pushed in rank order, so the entry at r is the slot of rank r + 1.
        board->_foodBtn.push_back(RankSlot(area, r + 1, pos, board));
    }
    int i = 0;
    // Each pass adds one entry to food_sp, _name and foodSelection_clip, so a single index finds a
    // food's picture, name and sound. Skipping one of them would shift every later food.
    for (const Food& f : b.foods) {
        board->food_sp.push_back(FoodPicture(f.sprite, 400));
        board->_name.push_back(NamePicture(f.name));
        // Each food rings its own note of a scale.
        static const char* notes[] = {"note_C5", "note_D5", "note_E5", "note_F5", "note_G5",
                                      "note_A5", "note_B5", "note_C6", "note_G4", "note_A4"};
        // The remainder keeps a longer list in range: an eleventh food, with i = 10, would ring
        // note_C5 again.
        board->foodSelection_clip.push_back(AudioClips::Get(notes[i % 10]));
        ++i;
    }

    // The button's callback holds a handle and tests it, so a tap after the chooser is gone does
    // nothing.
    Ref<FoodRankingController> c = chooser;
    board->camBtn = MakeCameraButton(hud->transform(),
                                     Box{.pos = {-110, -260}, .size = {150, 150}, .anchor = Anchor::TopRight()},
                                     [c] { if (c) c->ChangeTheCam(); });
    kit::MakeText("Hint", hud->transform(), Box{.pos = {0, 95}, .size = {980, 80}, .anchor = Anchor::Bottom()},
                  "Tap a rank for the food!", 52, Color::white());

    // The source hangs on the board itself and not on the play area, so hiding that area after the
    // win does not switch it off.
    board->audiosource = GameObject::Create("Sounds", go->transform())->AddComponent<AudioSource>();
    board->shuffle_clip = AudioClips::Get("loop_shaker");
    board->place_clip = AudioClips::Get("pop");
    // Left inactive so that only the board picked by the chooser starts to shuffle and make noise.
    go->SetActive(false);
    return go;
}

GameObject* BuildFoodRanking(Transform* parent) {
    GameObject* root = GameObject::Create("FoodRankingController", parent);
    auto* chooser = root->AddComponent<FoodRankingController>();
    Canvas* back = BoardCanvas("BackdropCanvas", 4, root->transform());
    // Lists just the backdrop's canvas; a board gives its own canvases their camera when it
    // starts.
    chooser->_canvas = {back};
    Image* bg = kit::MakePanel("Backdrop", back->transform(), Color::Hex(0xFFB74D), false);
    const std::tuple<const char*, float, float> deco[] = {{"emoji:🍴", -420, 640}, {"emoji:🏆", 430, 330}};
    for (auto [emoji, x, y] : deco)
        kit::MakeImage("Deco", bg->transform(), Box{.pos = {x, y}, .size = {150, 150}}, emoji,
                       Color::white().WithAlpha(0.3f))
            ->set_raycastTarget(false);
    chooser->bg = bg->gameObject();
    // The live picture shares the backdrop's canvas and is given the backdrop, the object it
    // trades places with when the camera is toggled.
    chooser->_webCam = MakeLiveCameraPicture(back->transform(), {bg->gameObject()});
    int i = 0;
    // The counter names the boards from "Board0" and runs in step with their places in lvls.
    for (const Board& b : kBoards) chooser->lvls.push_back(BuildBoard(root->transform(), b, i++, chooser));
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) {
    // Passes the builder itself, not a built tree, so each start can have a fresh set of boards
    // and slots.
    r.Add("gameLevels/FoodRankingController", BuildFoodRanking);
}

}  // namespace food_ranking
