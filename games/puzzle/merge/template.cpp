// The merge game's template "GameManager_Sugarfold": the jar, eleven piece templates in three themes, the
// loss line, the booster bar with its rewarded covers, the knife and rainbow ball, the panels and the pools.
#include <algorithm>

#include "games/puzzle/merge/merge.h"
#include "games/puzzle/merge/merge_parts.h"
#include "games/puzzle/merge/merge_tweens.h"
#include "games/puzzle/merge/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "services/rewarded_video_ad_caller.h"
#include "shell/burst.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;
using namespace Sugarfold;

namespace merge {
namespace {

// The jar: inner walls at x = ±3.7, the floor's top at kFloorY, the loss line at kDeadY.
constexpr float kHalfWidth = 3.7f, kFloorY = -5.0f, kDeadY = 4.6f, kJarTop = 5.4f;

// Indexed by FruitType, like the emoji and juice tables below, so a new type needs an entry at the
// same place in each. A table left short still compiles and ends in a radius of 0 or a null emoji.
// The radius feeds the collider, the mass and the picture size.
const float kRadius[kFruitTypeCount] = {0.33f, 0.42f, 0.52f, 0.63f, 0.76f, 0.9f, 1.04f, 1.19f, 1.35f, 1.53f, 1.75f};
const char* const kCandy[kFruitTypeCount] = {"🫐", "🍋", "🍅", "🍊", "🍎", "🥝", "🍇", "🍈", "🥥", "🍍", "🍉"};
const char* const kBalls[kFruitTypeCount] = {"🎱", "⚾", "🥎", "🎾", "🏐", "⚽", "🏀", "🪩", "🌕", "🌍", "🌞"};
const char* const kDonuts[kFruitTypeCount] = {"🍬", "🍭", "🍪", "🍩", "🧁", "🥮", "🍮", "🥧", "🍰", "🎂", "🍯"};
// Kept by type, not by theme: type i has the same juice colour in all three themes.
const uint32_t kJuice[kFruitTypeCount] = {0x3949AB, 0xFDD835, 0xE53935, 0xFB8C00, 0xD32F2F, 0x7CB342,
                                          0x8E24AA, 0xC0CA33, 0x8D6E63, 0xFFB300, 0xE91E63};
// The theme number is the index here. The order fruits, balls, donuts is repeated in Data(), the
// shop and the info panel, and has to change in all of them together.
const char* const* const kThemeEmoji[kThemeCount] = {kCandy, kBalls, kDonuts};

// The two halves a knife leaves: the left and right half of the piece's picture, each standing at the centre.
// Painted from the whole picture the first time a knife shows them.
std::vector<SpritePtr> Halves(const SpritePtr& whole) {
    // A missing picture gives an empty list, so a user of the result must not assume two entries.
    if (!whole) return {};
    // Halving drops the remainder. A picture 101 pixels wide gives half = 50: the left copies
    // columns 0 to 49, the right starts at w - half = 51 and copies 51 to 100, and the middle
    // column goes to neither. With an even width the halves meet exactly.
    int w = (int)whole->rect.width, h = (int)whole->rect.height, half = w / 2;
    // The painters hold their own copy of the sprite pointer, because they may run long after this
    // function has returned.
    auto paint = [whole, half](int from) {
        return [whole, half, from](Texture& t) {
            const Texture* src = whole->texture();
            // Capped by the smaller texture so that no row is read or written past the end of
            // either.
            int rows = std::min(t.height(), src->height());
            for (int y = 0; y < rows; ++y)
                std::copy_n(src->row(y) + (size_t)from * 4, (size_t)half * 4, t.row(y));
        };
    };
    // The left half has its pivot on its right edge and the right half on its left edge. Both cut
    // edges thus lie on the object's origin, and two halves at the same place make up the whole
    // picture.
    return {Sprite::Lazy(whole->name + "/left", half, h, whole->pixelsPerUnit, {1, 0.5f}, paint(0)),
            Sprite::Lazy(whole->name + "/right", half, h, whole->pixelsPerUnit, {0, 0.5f}, paint(w - half))};
}

// The pictures of every theme, made once and shared by every copy of the template.
ObjectDataSO& Data() {
    // Built on first use. The controller and the broken-piece template keep pointers to it, which
    // stay valid because a function-local static lives until the program ends. A change made
    // through one of them is seen by every copy of the game.
    static ObjectDataSO data = [] {
        ObjectDataSO d;
        std::vector<FruitData>* lists[kThemeCount] = {&d.fruits, &d.balls, &d.donuts};
        for (int th = 0; th < kThemeCount; ++th)
            for (int i = 0; i < kFruitTypeCount; ++i) {
                FruitData f;
                f.type = FruitType(i);
                // Twice the radius is the diameter, and 1.08 lets the picture reach a little past
                // the collider: type 0 has a collider 0.66 across and a picture size of 0.7128.
                f.sprite = Sprites::Emoji(kThemeEmoji[th][i], 2 * kRadius[i] * 1.08f);
                f.pieces = Halves(f.sprite);
                f.color = Color::Hex(kJuice[i]);
                lists[th]->push_back(f);
            }
        return d;
    }();
    return data;
}

// The icons share one size, 1.4, whatever the type's radius, unlike the sprites in Data(), so
// small types stay readable on the screen.
std::vector<SpritePtr> ThemeIcons(int th) {
    std::vector<SpritePtr> v;
    for (int i = 0; i < kFruitTypeCount; ++i) v.push_back(Sprites::Emoji(kThemeEmoji[th][i], 1.4f));
    return v;
}

// The first call builds the templates for all types. The vector holds pointers rather than the
// templates themselves, so a template keeps its address while the vector grows and BuildMerge can
// store &FruitTemplate(i). An index outside the table throws from at().
const Template& FruitTemplate(int i) {
    static std::vector<std::unique_ptr<Template>> owned;
    if (owned.empty())
        for (int k = 0; k < kFruitTypeCount; ++k) {
            auto t = std::make_unique<Template>();
            t->name = Str("GameManager_Sugarfold/Fruit", k);
            // k is captured by value because the builder runs after the loop variable is gone.
            t->build = [k](Transform* parent) {
                GameObject* go = GameObject::Create(Str("Fruit ", FruitTypeName(FruitType(k))), parent);
                auto* sr = go->AddComponent<SpriteRenderer>(Data().fruits[(size_t)k].sprite);
                sr->sortingOrder = 5;
                auto* rb = go->AddComponent<Rigidbody2D>();
                // Physics starts switched off, so a fresh copy stays where it is put until
                // something turns its simulation on.
                rb->set_simulated(false);
                // The mass grows with the square of the radius over a base of 0.5, from about 0.61
                // for type 0 to about 3.56 for type 10. The base keeps that ratio near 6, where
                // the areas alone differ about 28 times.
                rb->set_mass(0.5f + kRadius[k] * kRadius[k]);
                // Made inside the builder, so each copy has a material of its own and changing one
                // at run time leaves the others alone.
                auto mat = std::make_shared<PhysicsMaterial2D>();
                mat->friction = 0.3f;
                mat->bounciness = 0.05f;
                auto* col = go->AddComponent<CircleCollider2D>();
                col->set_radius(kRadius[k]);
                col->set_sharedMaterial(mat);
                auto* f = go->AddComponent<Fruit>();
                f->MyType = FruitType(k);
                // Repeats the collider's radius for the script; both come from kRadius and have to
                // stay equal.
                f->raduis = kRadius[k];
                f->ballSprite = sr;
                return go;
            };
            owned.push_back(std::move(t));
        }
    return *owned.at((size_t)i);
}

const Template& BrokenTemplate() {
    static Template t{"GameManager_Sugarfold/BrokenObject", [](Transform* parent) {
                          GameObject* go = GameObject::Create("BrokenObject", parent);
                          auto* b = go->AddComponent<BrokenObject>();
                          b->objectData = &Data();
                          // Two objects, to match the two sprites that Halves returns for a piece.
                          // Changing one count means changing the other.
                          for (int i = 0; i < 2; ++i) {
                              GameObject* half = GameObject::Create(Str("Half", i), go->transform());
                              half->AddComponent<SpriteRenderer>()->sortingOrder = 6;
                              auto* rb = half->AddComponent<Rigidbody2D>();
                              rb->set_simulated(false);
                              rb->set_mass(0.3f);
                              // A sensor gives the half a body that turns; it pushes nothing aside.
                              auto* feel = half->AddComponent<CircleCollider2D>();
                              feel->set_radius(0.3f);
                              feel->set_isTrigger(true);
                              b->pieces.push_back(half);
                          }
                          GameObject* juice = GameObject::Create("Juice", go->transform());
                          BurstDef d;
                          d.count = 18;
                          d.speed = 5;
                          d.size = 0.25f;
                          d.lifetime = 0.6f;
                          d.order = 7;
                          b->particleSystems.push_back(AddBurst(juice, d));
                          return go;
                      }};
    return t;
}

const Template& KnifeTemplate() {
    static Template t{"GameManager_Sugarfold/Knife", [](Transform* parent) {
                          GameObject* go = GameObject::Create("Knife", parent);
                          // The picture is a child so that its turn leaves the root's upright 0.5
                          // by 1.6 collider alone. Turning the root instead would lay the collider
                          // on its side.
                          GameObject* pic = GameObject::Create("Picture", go->transform());
                          // The emoji's blade points right; turned so that it falls point first.
                          pic->transform()->set_localEulerAngles({0, 0, -90});
                          pic->AddComponent<SpriteRenderer>(Sprites::Emoji("🔪", 1.8f))->sortingOrder = 8;
                          auto* rb = go->AddComponent<Rigidbody2D>();
                          rb->set_simulated(false);
                          rb->set_gravityScale(1.5f);
                          // Frozen rotation keeps the point down during the fall. The collider is
                          // a trigger, so the knife passes through what it touches instead of
                          // being stopped or pushed aside.
                          rb->set_freezeRotation(true);
                          auto* col = go->AddComponent<BoxCollider2D>();
                          col->set_size({0.5f, 1.6f});
                          col->set_isTrigger(true);
                          auto* k = go->AddComponent<Knife>();
                          k->brokenObject = &BrokenTemplate();
                          k->rigidbody = rb;
                          return go;
                      }};
    return t;
}

const Template& RainbowTemplate() {
    static Template t{"GameManager_Sugarfold/RainbowBall", [](Transform* parent) {
                          GameObject* go = GameObject::Create("RainbowBall", parent);
                          // A diameter of 1 matches the solid collider's radius of 0.5 below, so
                          // the drawn ball rests visibly on what it touches.
                          go->AddComponent<SpriteRenderer>(Sprites::Shape(SpriteShape::Circle, Color::white(), {1, 1}))
                              ->sortingOrder = 7;
                          GameObject* pic = GameObject::Create("Rainbow", go->transform());
                          pic->AddComponent<SpriteRenderer>(Sprites::Emoji("🌈", 0.8f))->sortingOrder = 8;
                          auto* rb = go->AddComponent<Rigidbody2D>();
                          rb->set_simulated(false);
                          // It rests on the floor or a pile like a piece and feels a touch just before it.
                          go->AddComponent<CircleCollider2D>()->set_radius(0.5f);
                          auto* feel = go->AddComponent<CircleCollider2D>();
                          // This reaches 0.06 past the solid collider. It has to stay the larger
                          // of the two, or a piece would be held off by the solid one before the
                          // sensor felt it.
                          feel->set_radius(0.56f);
                          feel->set_isTrigger(true);
                          go->AddComponent<RainbowBall>()->rigidbody = rb;
                          return go;
                      }};
    return t;
}

const Template& StarTemplate() {
    static Template t{"GameManager_Sugarfold/StarExplosion", [](Transform* parent) {
                          GameObject* go = GameObject::Create("StarExplosion", parent);
                          BurstDef d;
                          d.color = Color::Hex(0xFFF176);
                          d.count = 16;
                          d.speed = 4;
                          d.size = 0.22f;
                          d.lifetime = 0.5f;
                          d.order = 9;
                          AddBurst(go, d);
                          go->AddComponent<PoolObjectType>();
                          return go;
                      }};
    return t;
}

SpritePtr Shape(SpriteShape s, Color c, Vector2 size, Color c2 = Color::white()) {
    return ShapeSprite("merge_shape", s, size, c, {.color2 = c2});
}

// The position is in world space even under a parent. DeadLine passes y = 4.6 below a parent that
// already stands at 4.6 and ends up at 4.6, not at 9.2.
GameObject* SpriteAt(const std::string& name, Transform* parent, Vector3 at, const SpritePtr& s, int order,
                     Color tint = Color::white()) {
    return MakeSpriteObject(name, parent, at, s, order, tint, SpritePlace::World);
}

GameObject* Wall(const std::string& name, Transform* parent, Vector3 at, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_position(at);
    go->AddComponent<BoxCollider2D>()->set_size(size);
    return go;
}

// A rewarded cover over a booster or lock: a tap asks for an ad, the reward runs onReward.
GameObject* RewardedCover(const std::string& name, Transform* parent, const kit::Box& box, const std::string& label,
                          std::function<void()> onReward) {
    Image* card = kit::MakeImage(name, parent, box, Shape(SpriteShape::RoundedRect, Color::white(), {2, 2}),
                                 Color(0.1f, 0.1f, 0.15f, 0.82f));
    // The label ignores raycasts, so a tap on the text reaches the card and its button.
    kit::MakeText("Label", card->transform(), kit::Full(), label, 44)->set_raycastTarget(false);
    auto* caller = card->gameObject()->AddComponent<RewardedVideoAdCaller1>();
    caller->isSugarfold = true;
    // The button below only asks for the ad; onReward hangs on the caller's rewardEvent, so a tap
    // by itself grants nothing.
    caller->rewardEvent.push_back(std::move(onReward));
    auto* b = card->gameObject()->AddComponent<Button>();
    // The listener holds a Ref and tests it, so a click that comes after the caller is gone does
    // nothing.
    Ref<RewardedVideoAdCaller1> ref(caller);
    b->onClick.AddListener([ref] { if (ref) ref->WatchRewardedVideo(); });
    return card->gameObject();
}

// Returns the card, which takes the content, and hands back the root, which is the object to show
// and hide. The root argument is written and then dereferenced, so it must not be null. Panels
// come out hidden.
Image* Popup(const std::string& name, Transform* parent, Vector2 size, GameObject** root) {
    Image* card = kit::MakePopup(name, parent, size, root, Color::Hex(0xFFF3E0));
    (*root)->SetActive(false);
    return card;
}

// Wires the whole tree while the root is inactive and wakes it with the last call, so components
// find their fields set. New parts belong before that call. Callbacks capture Refs by value and
// test them, because the local variables here are gone when a button is pressed.
GameObject* BuildMerge(Transform* parent) {
    GameObject* root = GameObject::Create("GameManager_Sugarfold", parent);
    root->SetActive(false);  // fields first, then Awake
    auto* gm = root->AddComponent<GameManager_Sugarfold>();
    Ref<GameManager_Sugarfold> g(gm);
    gm->gameCamera = MakeMainCamera(root->transform(), Color::Hex(0xFCE4EC), 10);
    gm->objectData = &Data();
    // Pushed in type order, so the place in the list equals the type number.
    for (int i = 0; i < kFruitTypeCount; ++i) gm->fruits.push_back({&FruitTemplate(i), FruitType(i), kRadius[i]});
    gm->fruitsUI = ThemeIcons(0);
    gm->ballsUI = ThemeIcons(1);
    gm->donutsUI = ThemeIcons(2);
    // Above the jar's top at 5.4, and already inside the loss trigger, which spans 4.6 to 10.6.
    gm->YSpawnPosition = 6.4f;
    gm->TimeBetweenSpawnes = 0.7f;
    gm->knife = &KnifeTemplate();
    gm->rainBall = &RainbowTemplate();
    Transform* rt = root->transform();

    // Background, jar and walls.
    GameObject* bg = SpriteAt("Background", rt, {0, 0, 5}, nullptr, -10);
    auto* change = bg->AddComponent<BackgroundChange>();
    change->fruitBG = {Shape(SpriteShape::Gradient, Color::Hex(0xFFE0B2), {11.5f, 20.5f}, Color::Hex(0xF8BBD0)),
                       Shape(SpriteShape::Gradient, Color::Hex(0xFFF9C4), {11.5f, 20.5f}, Color::Hex(0xFFCCBC))};
    change->ballBG = {Shape(SpriteShape::Gradient, Color::Hex(0xC8E6C9), {11.5f, 20.5f}, Color::Hex(0xB3E5FC))};
    change->donutBG = {Shape(SpriteShape::Gradient, Color::Hex(0xF8BBD0), {11.5f, 20.5f}, Color::Hex(0xE1BEE7))};
    // 5.4 - (-5.0) = 10.4. The jar's picture is centred at y = 0.2 and made 0.3 larger than the
    // inside, 7.7 by 10.7, which leaves a rim of 0.15 on every side.
    float jarH = kJarTop - kFloorY;
    SpriteAt("Jar", rt, {0, (kJarTop + kFloorY) / 2, 1},
             Shape(SpriteShape::RoundedRect, Color(1, 1, 1, 0.45f), {2 * kHalfWidth + 0.3f, jarH + 0.3f}), -5);
    // Only the picture: 0.6 high and centred 0.3 below kFloorY, its top edge lies at -5.0, level
    // with the top of the collider made below under the same name.
    SpriteAt("Floor", rt, {0, kFloorY - 0.3f, 0}, Shape(SpriteShape::RoundedRect, Color::Hex(0x8D6E63), {8.2f, 0.6f}),
             -4);
    // A wall is 1 thick and centred half a unit outside the jar, so its inner face lands on the
    // limit: -4.2 + 0.5 = -3.7. The walls run from -15 to 15, well past the spawn height, so a
    // piece is also held sideways above the jar's top.
    Wall("LeftWall", rt, {-kHalfWidth - 0.5f, 0, 0}, {1, 30});
    Wall("RightWall", rt, {kHalfWidth + 0.5f, 0, 0}, {1, 30});
    // The top is at -5.5 + 0.5 = -5.0. At 12 wide the floor reaches past the walls' outer faces at
    // 4.7, so the corners have no gap.
    Wall("Floor", rt, {0, kFloorY - 0.5f, 0}, {12, 1});

    // The loss line: a trigger above it, the red line shown while pieces come near.
    GameObject* dz = GameObject::Create("DeadZone", rt);
    dz->transform()->set_position({0, kDeadY, 0});
    auto* dzc = dz->AddComponent<BoxCollider2D>();
    dzc->set_size({2 * kHalfWidth, 6});
    // Half the height of 6, which puts the lower edge on the object's own position. The trigger
    // covers 4.6 to 10.6 and follows kDeadY; a new height needs a new offset.
    dzc->set_offset({0, 3});
    dzc->set_isTrigger(true);
    auto* dead = dz->AddComponent<DeadZone>();
    GameObject* line = SpriteAt("DeadLine", dz->transform(), {0, kDeadY, 0},
                                Shape(SpriteShape::Rect, Color::Hex(0xE53935), {2 * kHalfWidth, 0.08f}), 4);
    // finalAlpha keeps its default of 0, so the line blinks fully out and back, 0.35 seconds each
    // way. The tween starts on enable, so showing the line is enough to start the blinking.
    line->AddComponent<TweenAlphaLoop>()->duration = 0.35f;
    line->SetActive(false);
    dead->sprite = line->GetComponent<SpriteRenderer>();
    gm->deadZone = dead;
    GameObject* wz = GameObject::Create("Warning", rt);
    // With a height of 1.2 the band covers 2.8 to 4.0 and ends 0.6 below the loss line, so a
    // growing pile meets it before it meets the loss trigger.
    wz->transform()->set_position({0, kDeadY - 1.2f, 0});
    auto* wzc = wz->AddComponent<BoxCollider2D>();
    wzc->set_size({2 * kHalfWidth - 0.2f, 1.2f});  // clear of the walls: only pieces count
    wzc->set_isTrigger(true);
    auto* warn = wz->AddComponent<Warning>();
    warn->deadZone = dead;
    // This filter leaves out pieces on kHeldLayer; the second one takes them in as well as layer
    // 0.
    warn->contactFilter.SetLayerMask(1 << 0);
    warn->destroyContactFilter.SetLayerMask((1 << 0) | (1 << Fruit::kHeldLayer));
    warn->collider = wzc;
    gm->warning = warn;

    // Aim marker and the area where a press must begin.
    GameObject* aim = GameObject::Create("AimLine", rt);
    aim->transform()->set_position({0, 1, 0});
    // Placed in world space at y = 0.2 and 10.4 long, the line runs from the floor to the jar's
    // top although its parent stands at 1. Moving the parent sideways carries it along.
    SpriteAt("Line", aim->transform(), {0, (kFloorY + kJarTop) / 2, 0},
             Shape(SpriteShape::Rect, Color(1, 1, 1, 0.55f), {0.07f, jarH}), 0);
    gm->AimLine = aim->transform();
    GameObject* click = GameObject::Create("ClickArea", rt);
    click->transform()->set_position({0, 0.6f, 0});
    auto* cc = click->AddComponent<BoxCollider2D>();
    // Covers x from -6 to 6 and y from -6.4 to 7.6, wider than the jar, so a press a little beside
    // it still falls inside.
    cc->set_size({12, 14});
    cc->set_isTrigger(true);
    click->set_layer(2);  // ignore raycast: only the controller's point test reads it
    gm->clickCollider = cc;

    // Audio.
    GameObject* audio = GameObject::Create("AudioCaller", rt);
    auto* ac = audio->AddComponent<AudioCaller>();
    ac->musicSource = audio->AddComponent<AudioSource>();
    ac->soundSource1 = audio->AddComponent<AudioSource>();
    ac->soundSource2 = audio->AddComponent<AudioSource>();
    ac->soundSource3 = audio->AddComponent<AudioSource>();
    ac->mergeSfx = {AudioClips::Get("pop_high"), AudioClips::Get("bubble")};
    ac->popSfx = {AudioClips::Get("pop"), AudioClips::Get("pop_low")};
    ac->sfx_click = AudioClips::Get("click");
    ac->sfx_win = AudioClips::Get("win");
    ac->sfx_firework = AudioClips::Get("explosion");
    ac->sfx_watermelon = AudioClips::Get("cheer");
    gm->audioCaller = ac;

    // Effect pool.
    GameObject* pools = GameObject::Create("ObjectPoolManager", rt);
    auto* pm = pools->AddComponent<ObjectPoolManager>();
    GameObject* stars = GameObject::Create("StarExplosionPool", pools->transform());
    // Off while its fields are filled, then on again. Left off, the pool would stay asleep when
    // the root wakes.
    stars->SetActive(false);
    auto* sp = stars->AddComponent<ObjectPoolController>();
    sp->poolObject = &StarTemplate();
    // Longer than the star burst's lifetime of 0.5, so the stars are gone before their object
    // returns to the pool.
    sp->timeToDespawn = 0.7f;
    stars->SetActive(true);
    pm->starExplosionPool = sp;

    // Screen.
    Canvas* canvas = kit::MakeCanvas("MergeCanvas", 5, rt);
    // MainCan is not set here; the component then works on the CanvasScaler of its own object.
    canvas->gameObject()->AddComponent<CanvasSetting>();
    gm->canvas = canvas;
    Transform* ct = canvas->transform();
    Image* scoreCard = kit::MakeImage("ScoreCard", ct, {.pos = {0, -215}, .size = {300, 110}, .anchor = kit::Anchor::Top()},
                                      Shape(SpriteShape::RoundedRect, Color::white(), {3.4f, 1.5f}), Color(1, 1, 1, 0.8f));
    // This card and the next-piece card ignore raycasts, so they do not take presses meant for
    // what lies beneath.
    scoreCard->set_raycastTarget(false);
    gm->ScoreText = kit::MakeText("ScoreText", scoreCard->transform(), kit::Full(), "0", 90, Color::Hex(0xAD1457));
    Image* nextCard = kit::MakeImage("NextCard", ct, {.pos = {-110, -245}, .size = {160, 140}, .anchor = kit::Anchor::TopRight()},
                                     Shape(SpriteShape::RoundedRect, Color::white(), {1.9f, 1.9f}), Color(1, 1, 1, 0.8f));
    nextCard->set_raycastTarget(false);
    kit::MakeText("NextLabel", nextCard->transform(), {.pos = {0, 46}, .size = {160, 40}}, "NEXT", 30,
                  Color::Hex(0x6D4C41));
    gm->NextFruitUI = kit::MakeImage("NextFruit", nextCard->transform(), {.pos = {0, -18}, .size = {90, 90}},
                                     gm->fruitsUI[0], Color::white());
    gm->NextFruitUI->set_raycastTarget(false);

    // Compliments over the jar.
    auto* compliment = canvas->gameObject()->AddComponent<Compliment>();
    for (const char* word : {"Great!", "Sweet!", "Awesome!", "Yummy!", "Juicy!"})
        compliment->complimentSprites.push_back(Sprites::Text(word, Color::Hex(0xD81B60), Color(0, 0, 0, 0), {4, 1}));
    // The rows stand at y = 330, 200 and 70. At 140 high and 130 apart their boxes overlap by 10.
    for (int i = 0; i < 3; ++i) {
        Image* img = kit::MakeImage(Str("Compliment", i), ct, {.pos = {0, 330.f - 130.f * i}, .size = {560, 140}},
                                    compliment->complimentSprites[0], Color::white());
        img->set_raycastTarget(false);
        // Switching the image on starts the fade: 0.5 seconds of rest, 0.6 of fading, then
        // EndCompliment after 1.1 seconds. The image is therefore left switched off below;
        // otherwise the fade would run as soon as the root wakes.
        auto* fade = img->gameObject()->AddComponent<TweenAlphaOnce>();
        fade->duration = 0.6f;
        fade->initialDelay = 0.5f;
        fade->finalAlpha = 0;
        Ref<Compliment> cref(compliment);
        Ref<Image> iref(img);
        fade->CompleteEvent = [cref, iref] { if (cref && iref) cref->EndCompliment(iref.get()); };
        img->gameObject()->SetActive(false);
        compliment->images.push_back(img);
    }
    gm->compliment = compliment;

    // The booster bar.
    GameObject* bar = kit::MakeRect("BoosterBar", ct, {.pos = {0, 320}, .size = {1000, 200}, .anchor = kit::Anchor::Bottom()})
                          ->gameObject();
    struct Booster {
        const char* name;
        const char* emoji;
        std::function<void()> use, reward;
    };
    // The button runs the first callback and its cover the second, once the ad has paid out. The
    // order here is shared with covers and coverNames and with the index tests in the loop.
    const Booster boosters[4] = {
        {"KnifeBtn", "🔪", [g] { if (g) g->GiveKnife(); }, [g] { if (g) g->KnifeReward(); }},
        {"ShuffleBtn", "🔀", [g] { if (g) g->ReshuffleAllFruits(); }, [g] { if (g) g->ShuffleReward(); }},
        {"LevelUpBtn", "⏫", [g] { if (g) g->LevelUpFruits(3); }, [g] { if (g) g->LevelUpReward(); }},
        {"RainbowBtn", "🌈", [g] { if (g) g->GiveRainbowBall(); }, [g] { if (g) g->RainbowBallReward(); }},
    };
    // Pointers to the controller's fields let one loop fill all four. In a different order, a
    // cover would reward one booster while the controller held it as another's.
    Ref<GameObject>* covers[4] = {&gm->knifeAdBlocker, &gm->shuffleAdBlocker, &gm->levelUpAdBlocker,
                                  &gm->rainBallAdBlocker};
    const char* coverNames[4] = {"KnifeAdBlocker", "ShuffleAdBlocker", "LevelUpAdBlocker", "RainbowAdBlocker"};
    for (int i = 0; i < 4; ++i) {
        // The centres are -375, -125, 125 and 375, and a width of 190 leaves 60 between
        // neighbours.
        kit::Box box{.pos = {-375.f + 250.f * i, 0}, .size = {190, 180}};
        // The cover made at the end of this pass has the same parent and box and comes later, so
        // while active it lies over the button and takes its taps.
        Button* b = kit::MakeButton(boosters[i].name, bar->transform(), box, boosters[i].emoji, boosters[i].use,
                                    Color::Hex(0xFFFFFF), 110);
        // Tied to the order of boosters: entry 0 is the knife and entry 3 the rainbow ball. The
        // other two buttons are not handed to the controller.
        if (i == 0) gm->knifeBtn = b;
        if (i == 3) gm->RainbowBtn = b;
        *covers[i] = RewardedCover(coverNames[i], bar->transform(), box, "▶️ +1", boosters[i].reward);
    }
    // A little larger than the bar, 1040 by 220 against 1000 by 200, and made after it, so once
    // shown it lies over all four boosters and their covers.
    Image* blocker = kit::MakeImage("BottomBarBlocker", ct, {.pos = {0, 320}, .size = {1040, 220}, .anchor = kit::Anchor::Bottom()},
                                    Shape(SpriteShape::RoundedRect, Color::white(), {10.4f, 2.2f}), Color(0, 0, 0, 0.35f));
    blocker->gameObject()->SetActive(false);
    gm->bottomBarBlocker = blocker->gameObject();

    // Top buttons: settings, shop, the chain of types.
    GameObject* settingsRoot = nullptr;
    // The panels are made before the buttons that open them because the callbacks capture their
    // roots. Being older siblings they would lie under those buttons, which the reordering near
    // the end puts right.
    Image* settings = Popup("SettingsPanel", ct, {820, 900}, &settingsRoot);
    GameObject* shopRoot = nullptr;
    Image* shop = Popup("ShopPanel", ct, {900, 660}, &shopRoot);
    GameObject* infoRoot = nullptr;
    Image* info = Popup("InfoPanel", ct, {980, 700}, &infoRoot);
    Ref<GameObject> sref(settingsRoot), shref(shopRoot), iref(infoRoot);
    kit::MakeButton("SettingsBtn", ct, {.pos = {90, -215}, .size = {120, 110}, .anchor = kit::Anchor::TopLeft()}, "🎛️",
                    [g, sref] {
                        if (sref) sref->SetActive(true);
                        if (g) g->ShowSettingsPanel();
                    }, Color::Hex(0xFFFFFF), 80);
    kit::MakeButton("ShopBtn", ct, {.pos = {230, -215}, .size = {120, 110}, .anchor = kit::Anchor::TopLeft()}, "🎨",
                    [g, shref] {
                        if (shref) shref->SetActive(true);
                        // The shop uses the same pair of calls as the settings panel,
                        // ShowSettingsPanel on opening and HideSettingsPanel on closing. A new way
                        // to close either panel has to make the second call too.
                        if (g) g->ShowSettingsPanel();
                    }, Color::Hex(0xFFFFFF), 80);
    // Unlike the two buttons before it, this one shows nothing itself: the controller is given the
    // panel and the chains further down and does the switching.
    kit::MakeButton("InfoBtn", ct, {.pos = {-270, -215}, .size = {120, 110}, .anchor = kit::Anchor::TopRight()}, "❔",
                    [g] { if (g) g->FruitInfoPressed(); }, Color::Hex(0xFFFFFF), 80);

    // Settings: the sub-game's own switches, replay and home.
    Transform* st = settings->transform();
    kit::MakeText("Title", st, {.pos = {0, 360}, .size = {700, 110}}, "Settings", 80, Color::Hex(0x6D4C41));
    auto* sm = settings->gameObject()->AddComponent<SettingsManager>();
    sm->onSprite = Sprites::Emoji("✅", 1);
    sm->offSprite = Sprites::Emoji("❌", 1);
    Ref<SettingsManager> smr(sm);
    const char* rows[3] = {"🎵 Music", "🔊 Sound", "📳 Vibration"};
    for (int i = 0; i < 3; ++i) {
        float y = 200.f - 150.f * i;
        kit::MakeText(Str("Row", i), st, {.pos = {-110, y}, .size = {480, 110}}, rows[i], 60, Color::Hex(0x5D4037));
        auto* img = kit::MakeImage(Str("Switch", i), st, {.pos = {250, y}, .size = {120, 120}}, sm->onSprite,
                                   Color::white());
        auto* b = img->gameObject()->AddComponent<Button>();
        b->set_targetGraphic(img);
        // i is captured by value, so each switch keeps its own row number; the branches follow the
        // order of the rows table.
        b->onClick.AddListener([smr, i] {
            if (!smr) return;
            if (i == 0) smr->MusicPressed();
            else if (i == 1) smr->SoundPressed();
            else smr->VibratePressed();
        });
        // Replaces the names Switch0 to Switch2. These conditions, the assignment after them and
        // the listener above share one row order and must change together.
        img->gameObject()->set_name(i == 0 ? "MusicBtn" : i == 1 ? "SoundBtn" : "VibrateBtn");
        (i == 0 ? sm->musicBtn : i == 1 ? sm->soundBtn : sm->vibrateBtn) = b;
    }
    kit::MakeButton("ReplayBtn", st, {.pos = {-200, -290}, .size = {300, 130}}, "🔄 Replay", Color::Hex(0x43A047),
                    [g] { if (g) g->ReplayLevelBtn(); });
    kit::MakeButton("HomeBtn", st, {.pos = {200, -290}, .size = {300, 130}}, "🏠 Home", Color::Hex(0x1E88E5),
                    [g] { if (g) g->BackPressed(); });
    kit::MakeButton("CloseSettings", st, {.pos = {350, 390}, .size = {110, 110}}, "✖", Color::Hex(0xE53935),
                    [g, sref] {
                        if (sref) sref->SetActive(false);
                        if (g) g->HideSettingsPanel();
                    });

    // The theme shop.
    Transform* sht = shop->transform();
    kit::MakeText("Title", sht, {.pos = {0, 240}, .size = {800, 110}}, "Themes", 80, Color::Hex(0x6D4C41));
    auto* shopM = shop->gameObject()->AddComponent<ShopManager>();
    shopM->playSprite = Sprites::Emoji("▶️", 1);
    shopM->selectedSprite = Sprites::Emoji("✅", 1);
    Ref<ShopManager> shr(shopM);
    const char* themeFace[kThemeCount] = {"🍉", "⚽", "🍩"};
    for (int k = 0; k < kThemeCount; ++k) {
        // The centres are -280, 0 and 280. Three themes fill the card's width of 900, so a fourth
        // needs a new layout.
        kit::Box box{.pos = {-280.f + 280.f * k, -50}, .size = {240, 360}};
        Button* tb = kit::MakeButton(Str("Theme", k), sht, box, "", Color::Hex(0xFFFFFF),
                                     [shr, k] { if (shr) shr->SelectTheme(k); });
        // The first child shows whether the theme is the one in play.
        Image* state = kit::MakeImage("State", tb->transform(), {.pos = {0, -110}, .size = {100, 100}},
                                      shopM->playSprite, Color::white());
        state->set_raycastTarget(false);
        // Makes State child 0 even if the button already has children of its own. Without it,
        // whatever reads the first child could change the wrong picture.
        state->transform()->SetAsFirstSibling();
        kit::MakeImage("Face", tb->transform(), {.pos = {0, 50}, .size = {170, 170}}, Sprites::Emoji(themeFace[k], 1.7f),
                       Color::white())
            ->set_raycastTarget(false);
        shopM->themeBtn.push_back(tb->gameObject());
        GameObject* lock = nullptr;
        // Theme 0 has no lock, and a null is pushed in its place so that locks and themeBtn share
        // the theme as index: locks[2] belongs to theme 2. Users of the list must expect the null.
        if (k > 0)
            lock = RewardedCover(Str("ThemeLock", k), sht, box, "🔒\n▶️ Ad", [shr, k] { if (shr) shr->ThemeReward(k); });
        shopM->locks.push_back(lock);
    }
    kit::MakeButton("CloseShop", sht, {.pos = {390, 270}, .size = {110, 110}}, "✖", Color::Hex(0xE53935), [g, shref] {
        if (shref) shref->SetActive(false);
        if (g) g->HideSettingsPanel();
    });

    // The chain of types, per theme.
    Transform* it = info->transform();
    kit::MakeText("Title", it, {.pos = {0, 260}, .size = {800, 110}}, "Merge chain", 70, Color::Hex(0x6D4C41));
    gm->InfoPanel = infoRoot;
    // Pointers to the controller's fields in theme order, so that one loop fills the chain and the
    // list for each theme.
    Ref<GameObject>* chains[kThemeCount] = {&gm->fruitChain, &gm->ballChain, &gm->donutChain};
    std::vector<Ref<GameObject>>* infos[kThemeCount] = {&gm->infoFruits, &gm->infoBalls, &gm->infoDonuts};
    for (int th = 0; th < kThemeCount; ++th) {
        GameObject* chain = kit::MakeRect(Str("Chain", th), it, {.pos = {0, -20}, .size = {900, 400}})->gameObject();
        for (int i = 0; i < kFruitTypeCount; ++i) {
            // Six types go in the upper row and five, centred, in the lower: i = 5 gives x = 300,
            // i = 6 gives -240 and i = 10 gives 240. A twelfth type would put the lower row off
            // centre.
            float x = i < 6 ? -300.f + 120.f * i : -240.f + 120.f * (i - 6), y = i < 6 ? 90.f : -90.f;
            kit::MakeImage(Str("Type", i), chain->transform(), {.pos = {x, y}, .size = {100, 100}},
                           Sprites::Emoji(kThemeEmoji[th][i], 1), Color::white())
                ->set_raycastTarget(false);
        }
        // The chains start hidden. Each list holds the panel's root together with one chain, so
        // switching on a single list brings up the panel with only that theme's pieces.
        chain->SetActive(false);
        *chains[th] = chain;
        *infos[th] = {infoRoot, chain};
    }
    kit::MakeButton("CloseInfo", it, {.pos = {0, -270}, .size = {300, 120}}, "OK", Color::Hex(0x43A047),
                    [g] { if (g) g->CloseInfoFruits(); });

    // The big-piece offer.
    GameObject* offerRoot = nullptr;
    // Made before the continue panel, so without the reordering at the end that panel would cover
    // this offer.
    Image* offer = Popup("FruitPopup", ct, {760, 720}, &offerRoot);
    auto* popup = offerRoot->AddComponent<CustomFruitPopup>();
    Transform* ot = offer->transform();
    kit::MakeText("Title", ot, {.pos = {0, 250}, .size = {700, 110}}, "Take a big one?", 66, Color::Hex(0x6D4C41));
    // Type 7 of the fruit theme is the picture it starts with; the index has to stay below
    // kFruitTypeCount.
    popup->fruitImg = kit::MakeImage("OfferFruit", ot, {.pos = {0, 40}, .size = {240, 240}}, gm->fruitsUI[7], Color::white());
    Ref<CustomFruitPopup> pref(popup);
    // A rewarded cover used as a plain button: the piece is given only after the ad, through the
    // reward callback. The next line turns its dark card green.
    GameObject* take = RewardedCover("TakeFruitBtn", ot, {.pos = {-160, -230}, .size = {280, 130}}, "▶️ Take it",
                                     [pref] { if (pref) pref->GetTheFruit(); });
    take->GetComponent<Image>()->set_color(Color::Hex(0x43A047));
    kit::MakeButton("ClosePopup", ot, {.pos = {170, -230}, .size = {260, 130}}, "No, thanks", Color::Hex(0x9E9E9E),
                    [pref] { if (pref) pref->ClosePressed(); });
    gm->fruitPopup = popup;

    // The continue panel, its lose event, and the 3-2-1 panel: kept down; the shell's fail panel ends the game.
    GameObject* contRoot = nullptr;
    Image* cont = Popup("ContinuePanel", ct, {700, 500}, &contRoot);
    kit::MakeText("Title", cont->transform(), {.pos = {0, 120}, .size = {600, 110}}, "Clear the top?", 64,
                  Color::Hex(0x6D4C41));
    kit::MakeButton("ContinueBtn", cont->transform(), {.pos = {0, -100}, .size = {360, 130}}, "Clear", Color::Hex(0x43A047),
                    [g] { if (g) g->ContinuePressed(); });
    contRoot->AddComponent<AnimationEvents>();
    gm->continuePanel = contRoot;
    GameObject* countRoot = nullptr;
    Image* count = Popup("TimerePanel", ct, {600, 400}, &countRoot);
    // The component sits on the canvas, not on the panel it controls, because the panel starts
    // hidden and a component there would not be running.
    auto* loading = canvas->gameObject()->AddComponent<AdLoading>();
    loading->timerePanel = countRoot;
    loading->timertxt = kit::MakeText("Count", count->transform(), kit::Full(), "03", 160, Color::Hex(0xAD1457));

    // Pop-ups over everything else on the game's screen, the offer and the count on top.
    for (GameObject* p : {settingsRoot, shopRoot, infoRoot, contRoot, offerRoot, countRoot}) p->transform()->SetAsLastSibling();

    // Wakes everything at once, after the references are in place and the panels are ordered.
    // Fields set after this line would come too late for Awake.
    root->SetActive(true);
    return root;
}

}  // namespace

// The builder is handed over, not run, so nothing is created until the template is asked for by
// this key. The function stands outside the unnamed namespace because register.h declares it for
// other files.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/GameManager_Sugarfold", BuildMerge); }

}  // namespace merge
