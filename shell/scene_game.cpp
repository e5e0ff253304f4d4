// Scene 1 ("Game"): the menu, the play field, the HUD, the result and loading panels and the kept services.
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/ad_caller_script.h"
#include "services/ads_manager.h"
#include "services/am_analytics.h"
#include "services/analytics.h"
#include "services/firebase_manager.h"
#include "services/rewarded_video_ad_caller.h"
#include "shell/helpers.h"
#include "shell/joystick.h"
#include "shell/kept_services.h"
#include "shell/levels_manager.h"
#include "shell/my_vibrator.h"
#include "shell/register.h"
#include "shell/selection_menu.h"
#include "shell/settings.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace {
// Builds the scene numbered 1 wholly in code. BuildGameScene makes the kept services, camera,
// sounds and effects, then a canvas for the menu and HUD, a second one for the panels above them,
// and finally the loader. Along the way it hands the objects to UIManager, LevelSelection and
// LevelsManager, which share several of them. The menu table must be filled first, because the
// tiles, the loader and the next-level lists are all sized from it. The Home, Next, Replay and OK
// buttons look up the manager instance when pressed, so they keep no pointer into the scene.
const Color kBg = Color::Hex(0x5B7CFA);
const Color kCard = Color::Hex(0xFFF6E0);
const Color kGreen = Color::Hex(0x3BA55C);
const Color kBlue = Color::Hex(0x2F80ED);
const Color kOrange = Color::Hex(0xF2994A);
const Color kInk = Color::Hex(0x2D2A32);

// Takes the position first, then the size, measured from the anchor: At(0, -110, 900, 140,
// Anchor::Top()) is centred 110 below the top edge.
Box At(float x, float y, float w, float h, Anchor a = Anchor::Center()) { return Box{{x, y}, {w, h}, a}; }

AudioSource* MakeSource(GameObject* host, const std::string& clip, bool loop = false) {
    return MakeClipSource(host, clip, clip, loop);
}

// A burst of sparks: each flies out at its own speed, shrinks, fades and falls, from white-hot to the colour.
ParticleSystem* MakeFireworks(const std::string& name, Vector3 at, Color c) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 1.2f;
    ps->main.loop = false;
    ps->main.startLifetime = MinMax(0.8f, 1.5f);
    ps->main.startSpeed = MinMax(1.5f, 7.5f);
    ps->main.startSize = MinMax(0.22f, 0.45f);
    ps->main.startRotation = MinMax(0, 90);
    // Each spark starts somewhere between the given colour and a tint 60% of the way to white.
    ps->main.startColor = MinMaxColor(c, Color::Lerp(c, Color::white(), 0.6f));
    ps->main.gravityModifier = 0.35f;
    // The effect stays still after the scene is built, until something plays it.
    ps->main.playOnAwake = false;
    // No steady stream: the sparks come from the two bursts below, 70 at once and 30 more after
    // 0.12 s, 100 in all.
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, 70}, ParticleBurst{0.12f, 30}});
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.1f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 1;
    ps->sizeOverLifetime.end = 0.15f;
    ps->colorOverLifetime.enabled = true;
    // Both colour keys are white, so only the opacity changes: full until 60% of the spark's life,
    // then down to nothing. A spark living 1 s fades over its last 0.4 s.
    ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}}, {{1, 0}, {1, 0.6f}, {0, 1}});
    ps->rotationOverLifetime.enabled = true;
    ps->rotationOverLifetime.degreesPerSecond = 240;
    ps->sprite = Sprites::Make({.name = "spark", .shape = SpriteShape::Star, .size = {0.4f, 0.4f}, .sides = 4,
                                .innerRadius = 0.32f});
    return ps;
}

// One result panel: dim backdrop, a card, a heading, an emoji and the three buttons. The card keeps the top
// of the screen free for the medium rectangle that comes up on it.
GameObject* MakeResultPanel(Transform* parent, const std::string& name, const std::string& heading,
                            const std::string& emoji, Ref<GameObject>* picture, bool withScore, Text** score,
                            Text** best) {
    // The backdrop is the panel's root. The other pieces are its children, so switching this one
    // object shows or hides the whole panel.
    Image* dim = kit::MakePanel(name, parent, {0, 0, 0, 0.6f});
    Transform* p = dim->transform();
    // Centred at -40 and 880 high, the card spans -480 to 400. On a 1920-high canvas that leaves
    // 560 free above it. The heading (up to 390) and the lower buttons (down to -475) just fit, so
    // moving any of them means checking these edges.
    kit::MakeCard("Card", p, At(0, -40, 900, 880), kCard);
    kit::MakeText("Heading", p, At(0, 330, 820, 120), heading, 90, kInk);
    // Scaled in to 0.9: within twice the emoji bitmap.
    Image* pic = kit::MakeImage("Picture", p, At(0, 150, 240, 240), emoji);
    pic->set_preserveAspect(true);
    // Zero scale keeps the picture invisible even when the panel is shown, until something scales
    // it up through the reference handed out in picture.
    pic->transform()->set_localScale({0, 0, 0});
    if (picture) *picture = pic->gameObject();
    // With withScore set, score and best are written through without a check, so the caller must
    // pass both. Without it they are not touched and may be null. The picture pointer is optional
    // in either case.
    if (withScore) {
        kit::MakeText("ScoreLabel", p, At(-200, -10, 360, 80), "Score", 56, kInk);
        *score = kit::MakeText("Score", p, At(-200, -90, 360, 110), "0", 96, kBlue);
        kit::MakeText("BestLabel", p, At(200, -10, 360, 80), "Best", 56, kInk);
        *best = kit::MakeText("Best", p, At(200, -90, 360, 110), "0", 96, kOrange);
    }
    // The instance is looked up at the press, not when the panel is built: the loader does not
    // exist yet at that point. A press while there is none does nothing.
    auto next = [] {
        if (LevelsManager::instance) LevelsManager::instance->NextLevelBtnFunc();
    };
    auto replay = [] {
        if (LevelsManager::instance) LevelsManager::instance->ReplayLevel();
    };
    auto home = [] {
        if (UIManager::instance) UIManager::instance->BackBtnFunc();
    };
    kit::MakeButton("Next", p, At(0, -250, 640, 150), "Next  ▶", next, kGreen, 70);
    kit::MakeButton("Replay", p, At(-170, -410, 300, 130), "↻ Replay", replay, kBlue, 52);
    kit::MakeButton("Home", p, At(170, -410, 300, 130), "⌂ Home", home, kOrange, 52);
    // Results start hidden. The panel is switched off only once its children are in place.
    dim->gameObject()->SetActive(false);
    return dim->gameObject();
}

// A menu tile: a card with the game's picture, its title and the lock and badges.
SelectionButton* MakeTile(Transform* parent, const SelLevelData& row) {
    // The position is left at 0, 0 because the menu's grid places the tiles. The size matches the
    // grid's cell of 300 by 340, so a change to one needs the same change to the other.
    Image* card = kit::MakeImage(row.nameLevel, parent, At(0, 0, 300, 340), "panel", Color::white());
    auto* button = card->gameObject()->AddComponent<Button>();
    button->set_targetGraphic(card);
    Image* pic = kit::MakeImage("Picture", card->transform(), At(0, 40, 210, 210), "");
    pic->set_preserveAspect(true);
    // The picture, lock and badges take no touches, which leaves them to the card that carries the
    // button.
    pic->set_raycastTarget(false);
    Text* title = kit::MakeText("Title", card->transform(), At(0, -120, 280, 70), row.title, 38, kInk);
    title->set_resizeTextForBestFit(true);
    title->set_resizeTextMaxSize(38);  // short titles keep the common size; only long ones shrink
    // The lock and both badges start hidden and are handed to SelectionButton below.
    Image* lock = kit::MakeImage("Ad", card->transform(), At(100, 120, 90, 90), "emoji:🔒");
    lock->set_raycastTarget(false);
    lock->gameObject()->SetActive(false);
    Image* fresh = kit::MakeImage("New", card->transform(), At(-95, 130, 120, 60), "panel", Color::Hex(0xEB5757));
    kit::MakeText("Label", fresh->transform(), At(0, 0, 120, 60), "NEW", 34, Color::white());
    fresh->set_raycastTarget(false);
    fresh->gameObject()->SetActive(false);
    // Shares the NEW badge's place and size and is created after it, so with both active it would
    // cover NEW.
    Image* hot = kit::MakeImage("Hot", card->transform(), At(-95, 130, 120, 60), "panel", kOrange);
    kit::MakeText("Label", hot->transform(), At(0, 0, 120, 60), "HOT", 34, Color::white());
    hot->set_raycastTarget(false);
    hot->gameObject()->SetActive(false);
    auto* sb = card->gameObject()->AddComponent<SelectionButton>();
    sb->image = pic;
    sb->Ad = lock->gameObject();
    sb->newIcon = fresh->gameObject();
    sb->hotIcon = hot->gameObject();
    // The listener holds a Ref rather than the raw pointer, so it can test that the component
    // still exists before calling it.
    Ref<SelectionButton> ref = sb;
    button->onClick.AddListener([ref] {
        if (ref) ref->OnButtonPress();
    });
    return sb;
}

void BuildGameScene() {
    BuildKeptServices();
    // Bound by reference, so filling it here fills the shared table. A table that already has rows
    // is kept as it is, and building the scene again does not replace it.
    auto& table = MenuTable();
    if (table.empty()) table = BuildMenuTable();

    GameObject* camGo = MakeMainCamera(Color::Hex(0xEAF2FF));
    EventSystem::current();

    // The screen component wakes before the loader, so a template placed during the loader's wake finds it.
    GameObject* uiGo = GameObject::Create("UIManager");
    auto* ui = uiGo->AddComponent<UIManager>();
    GameObject* sounds = GameObject::Create("Sounds");
    ui->WinSound = MakeSource(sounds, "win");
    ui->LoseSound = MakeSource(sounds, "lose");
    ui->WrongSound = MakeSource(sounds, "wrong");
    AudioSource* music = MakeSource(sounds, "music_menu", true);
    music->set_volume(0.35f);
    music->playOnAwake = true;
    AudioSource* click = MakeSource(sounds, "click");
    ui->Fx_Fireworks = {MakeFireworks("Fireworks1", {-2.5f, 3, 0}, Color::Hex(0xFFD54F)),
                        MakeFireworks("Fireworks2", {2.5f, 4, 0}, Color::Hex(0xFF6F91))};
    ui->Fx_Heart = MakeFireworks("Heart", {0, 2, 0}, Color::Hex(0xFF4D6D));
    GameObject::Create("MyVibrator")->AddComponent<MyVibrator>();

    // Canvas: menu and HUD.
    Canvas* canvas = kit::MakeCanvas("Canvas", 0);
    ui->canvas = static_cast<RectTransform*>(canvas->transform());
    Image* menu = kit::MakePanel("SelectionScreen", canvas->transform(), kBg);
    kit::MakeText("Title", menu->transform(), At(0, -110, 900, 140, Anchor::Top()), "Mini Games", 96, Color::white());
    Image* listArea = kit::MakeImage("LevelSelectionPanel", menu->transform(), Box{{0, -80}, {1000, 1540}}, "",
                                     Color::white().WithAlpha(0.0f));
    auto* scroll = listArea->gameObject()->AddComponent<ScrollRect>();
    // Stretched over the whole list area. The mask on it cuts off tiles scrolled past its edges.
    RectTransform* viewport = kit::MakeRect("Viewport", listArea->transform(), Box{{0, 0}, {0, 0}, Anchor::Stretch()});
    viewport->gameObject()->AddComponent<RectMask2D>();
    // Hangs from the top edge with its pivot at the top, so it grows downwards as tiles are added.
    // Its height starts at 0 because the fitter below takes it from the grid.
    RectTransform* content = kit::MakeRect("Content", viewport, Box{{0, 0}, {1000, 0}, Anchor::Top(), {0.5f, 1}});
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    // Three columns of 300 with two gaps of 30 take 960 of the 1000 width. Ten tiles make 4 rows,
    // 4 * 340 + 3 * 30 = 1450 high, which fits the 1540 list area; 13 tiles make 5 rows, 1820
    // high, and scroll.
    grid->cellSize = {300, 340};
    grid->spacing = {30, 30};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->set_content(content);
    scroll->set_viewport(viewport);
    scroll->horizontal = false;
    scroll->vertical = true;
    // Anchored along the right edge from bottom to top, so a height of 0 means the full height of
    // the list. It is 14 wide and set in by 6.
    Image* barImg = kit::MakeImage("Scrollbar", listArea->transform(), Box{{-6, 0}, {14, 0}, {{1, 0}, {1, 1}}},
                                   "", Color::white().WithAlpha(0.3f));
    auto* bar = barImg->gameObject()->AddComponent<engine::Scrollbar>();
    bar->set_direction(engine::Scrollbar::Direction::BottomToTop);
    scroll->set_verticalScrollbar(bar);
    ui->Scrollbar = bar;
    ui->LevelSelectionPanel = menu->gameObject();

    auto* selection = menu->gameObject()->AddComponent<LevelSelection>();
    selection->scrollbar = bar;
    // Tiles are added in table order, so a button's place in btns matches its row in the table
    // that the loader also gets. All tiles share one click source.
    for (const SelLevelData& row : table) {
        SelectionButton* sb = MakeTile(content, row);
        sb->btnSound = click;
        selection->btns.push_back(sb);
    }

    Image* hud = kit::MakePanel("UIPanel", canvas->transform(), Color::clear());
    // The HUD panel covers the screen but is fully clear. Taking no touches itself, it lets those
    // between its widgets reach the game below.
    hud->set_raycastTarget(false);
    kit::MakeButton("Home", hud->transform(), At(90, -90, 130, 130, Anchor::TopLeft()), "⌂",
                    [] {
                        if (UIManager::instance) UIManager::instance->BackBtnFunc();
                    },
                    kOrange, 70);
    // The countdown text stands alone, so a game that hides it leaves nothing behind.
    Text* timer = kit::MakeText("TimerTxt", hud->transform(), At(0, -90, 360, 120, Anchor::Top()), "00:30", 84,
                                Color::Hex(0x2D2A32));
    ui->TimerTxt = timer;
    // Built without a picture and hidden. UIManager gets the Image rather than the button, so the
    // picture can be filled in later.
    Button* nextIcon = kit::MakeSpriteButton("NextIcon", hud->transform(), At(-100, -100, 160, 160, Anchor::TopRight()),
                                             "", [] {
                                                 if (LevelsManager::instance) LevelsManager::instance->NextLevelBtnFunc();
                                             });
    ui->nextLvlBtn = nextIcon->GetComponent<Image>();
    nextIcon->gameObject()->SetActive(false);
    ui->PercentageTxt_1 = kit::MakeText("PercentageTxt_1", hud->transform(), At(-250, -230, 300, 90, Anchor::Top()), "", 56,
                                        kInk);
    ui->PercentageTxt_2 = kit::MakeText("PercentageTxt_2", hud->transform(), At(250, -230, 300, 90, Anchor::Top()), "", 56,
                                        kInk);
    // Joystick, shown by the games that ask for it.
    Image* ring = kit::MakeImage("Joystick", hud->transform(), At(0, 330, 320, 320, Anchor::Bottom()), "ring",
                                 Color::white().WithAlpha(0.5f));
    Image* knob = kit::MakeImage("Knob", ring->transform(), At(0, 0, 140, 140), "circle", Color::white().WithAlpha(0.8f));
    // The knob lies over the ring's middle. Without this it would take the touches meant for the
    // ring, which carries the Joystick component.
    knob->set_raycastTarget(false);
    auto* joy = ring->gameObject()->AddComponent<Joystick>();
    joy->handle = knob->transform();
    ring->gameObject()->SetActive(false);
    ui->Joystick = ring->gameObject();
    ui->UIPanel = hud->gameObject();
    // Created after the menu, the HUD would otherwise be drawn over it and its buttons would take
    // the menu's presses. As first sibling it lies underneath.
    hud->transform()->SetAsFirstSibling();

    // Canvas1: results, loading and the permission panel, above the play field's widgets.
    Canvas* canvas1 = kit::MakeCanvas("Canvas1", 50);
    ui->canvas1 = static_cast<RectTransform*>(canvas1->transform());
    // Filled in by the lvlCompleteByScore call below, the one that passes withScore, so they may
    // be handed to UIManager only after it.
    Text* score = nullptr;
    Text* best = nullptr;
    ui->LevelCompletePanel = MakeResultPanel(canvas1->transform(), "LevelCompletePanel", "Well done!", "emoji:👍",
                                             &ui->HandOrThumb, false, nullptr, nullptr);
    ui->lvlCompleteByScore = MakeResultPanel(canvas1->transform(), "lvlCompleteByScore", "Great score!", "emoji:🏆",
                                             &ui->ScoreTrophy, true, &score, &best);
    // The heading is found by its object name, and the result is used without a check. Renaming
    // "Heading" in MakeResultPanel would break the scene build here.
    ui->ScoreHeading = ui->lvlCompleteByScore->transform()->Find("Heading")->GetComponent<Text>();
    ui->score_txt = score;
    ui->bestscore_txt = best;
    Ref<GameObject> emoji;
    ui->LevelFailPanel = MakeResultPanel(canvas1->transform(), "LevelFailPanel", "Oops!", "emoji:😵", &emoji, false,
                                         nullptr, nullptr);
    ui->Emoji = emoji;
    // The first face is the one the fail panel is built with; the other five are alternatives for
    // it.
    for (const char* e : {"😵", "😢", "🙈", "😬", "🤯", "😭"}) ui->EmojiSprites.push_back(Sprites::Get(std::string("emoji:") + e));
    // Sits at the same spot as the panel's picture and is added after it, so when shown it covers
    // the picture's middle.
    Image* bestObj = kit::MakeImage("BestScore", ui->LevelFailPanel->transform(), At(0, 150, 500, 200), "panel", kOrange);
    kit::MakeText("BestText", bestObj->transform(), At(0, 0, 480, 180), "Best 0", 80, Color::white());
    bestObj->gameObject()->SetActive(false);
    ui->BestScore = bestObj->gameObject();

    Image* precaution = kit::MakePanel("Precaution", canvas1->transform(), {0, 0, 0, 0.7f});
    kit::MakeCard("Card", precaution->transform(), At(0, 0, 880, 700), kCard);
    kit::MakeText("Message", precaution->transform(), At(0, 120, 780, 360),
                  "This game needs the camera or the microphone.\nAllow access in the settings of your phone.", 52, kInk);
    kit::MakeButton("Close", precaution->transform(), At(0, -200, 420, 140), "OK",
                    [] {
                        if (UIManager::instance) UIManager::instance->CameraPanel();
                    },
                    kGreen, 64);
    // Hidden until asked for. Its OK button goes through CameraPanel on UIManager rather than
    // switching the panel off itself.
    precaution->gameObject()->SetActive(false);
    ui->_precaution = precaution->gameObject();

    Image* loading = kit::MakePanel("LoadingPanel", canvas1->transform(), kBg);
    kit::MakeText("Text", loading->transform(), At(0, 120, 800, 140), "Loading…", 90, Color::white());
    kit::MakeImage("BarBg", loading->transform(), At(0, -60, 800, 60), "panel", Color::white().WithAlpha(0.35f));
    // Has the same place and size as the bar's background and is created after it, so it is drawn
    // on top.
    Image* fill = kit::MakeImage("Fill", loading->transform(), At(0, -60, 800, 60), "square", Color::Hex(0xFFD54F));
    fill->set_type(Image::Type::Filled);
    fill->set_fillMethod(Image::FillMethod::Horizontal);
    // The amount runs from 0 to 1 of the width: 0.25 would show 200 of the 800.
    fill->set_fillAmount(0);
    loading->gameObject()->SetActive(false);

    // Settings: a gear on the menu and on the HUD open the same panel, above the HUD and the results.
    BuildSettingsPanel({.canvas = canvas1->transform(),
                        .click = click,
                        .gears = {{.parent = menu->transform(), .name = "Settings", .pos = {-90, -90}},
                                  {.parent = hud->transform(), .name = "HudSettings", .pos = {240, -90}, .anchor = {0, 1}}}});

    // Made last because it is handed the menu, camera, canvas, music and loading panel built
    // above.
    GameObject* lmGo = GameObject::Create("LevelsManager");
    auto* lm = lmGo->AddComponent<LevelsManager>();
    lm->levelAssign = table;
    lm->SelectionScreen = menu->gameObject();
    lm->cam = camGo;
    lm->uiCan = canvas;
    lm->bgSource = music;
    lm->fillBar = fill;
    lm->LoadingPanel = loading->gameObject();
    ui->levelsManager = lm;
    // Closes the loop between menu and loader: the selection component was added before the loader
    // existed, so its link can be set only now.
    selection->levelManager = lm;
    // The menu shows only when no replay is under way (the screen component decides at its wake).
    menu->gameObject()->SetActive(!GameManager::Instance().isReplayLevel);
    // Gives both lists one empty slot for each table row, so a row's index is valid in them before
    // any picture is set: 20 rows give 20 nulls in each.
    for (size_t i = 0; i < table.size(); ++i) {
        ui->_nextLvlSp.push_back(nullptr);
        ui->arrangedNextLvlSp.push_back(nullptr);
    }
}
}  // namespace

// Hands over the builder without running it. The objects come into being when the registry's user
// builds scene 1, not at registration.
MG_STARTUP void RegisterGameScene(Registry& r) { r.AddScene(1, "Game", BuildGameScene); }
