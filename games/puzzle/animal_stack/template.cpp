// Animal stacking's template "AnimalStackController": the platform, the fall zone and the guide line in the
// stack's container, six animals, the drop button, the hint and the camera toggle.
#include "games/puzzle/animal_stack/animal_stack.h"
#include "games/puzzle/animal_stack/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/grid_puzzle.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace animal_stack {

// Builds the animal stacking scene and registers its builder under one template key. BuildStack
// creates the camera, the stack's container, the canvas and the sounds, and hands the pieces to
// the controller by filling its public fields, so the controller has no need to search for them.
// The animals are not created with the scene: the controller receives pointers to shared templates
// to create them from later. The buttons lead back to the controller through a checked Ref.
const char* const kAnimals[] = {"🐘", "🐻", "🐷", "🐮", "🐸", "🐼"};
const int kAnimalCount = 6;

namespace {

constexpr float kCameraY = 2.5f, kPlatformY = -1.8f;

// The first call builds the whole set and later calls reuse it. The static vector owns the
// templates through unique_ptr, so the addresses BuildStack stores in game->animals stay valid
// after it returns. k must be from 0 to kAnimalCount - 1, as it is not checked here.
const Template& AnimalTemplate(int k) {
    static std::vector<std::unique_ptr<Template>> owned;
    if (owned.empty())
        for (int i = 0; i < kAnimalCount; ++i) {
            auto t = std::make_unique<Template>();
            t->name = std::string("AnimalStackController/Animal") + std::to_string(i + 1);
            // i is captured by value because build runs after the loop has ended.
            t->build = [i](Transform* parent) {
                GameObject* go = GameObject::Create(std::string("Animal ") + kAnimals[i], parent);
                go->AddComponent<SpriteRenderer>(Sprites::Emoji(kAnimals[i], 1.4f))->sortingOrder = 3;
                auto* rb = go->AddComponent<Rigidbody2D>();
                // Without gravity the animal hangs where it appears; the drop later sets the scale
                // to 1.
                rb->set_gravityScale(0);
                // Half the height, 0.575, is the distance from an animal's centre to its top while
                // it stands upright.
                go->AddComponent<BoxCollider2D>()->set_size({1.2f, 1.15f});
                go->AddComponent<AnimalController>()->rb = rb;
                return go;
            };
            owned.push_back(std::move(t));
        }
    return *owned[size_t(k)];
}

GameObject* BuildStack(Transform* parent) {
    GameObject* root = GameObject::Create("AnimalStackController", parent);
    GameObject* picture = nullptr;
    Camera* cam = MakeCameraOverPicture(root->transform(), Color::Hex(0xB3E5FC), picture);
    cam->transform()->set_position({0, kCameraY, -10});
    auto* game = root->AddComponent<AnimalStackController>();
    game->cam_face = picture;
    for (int k = 0; k < kAnimalCount; ++k) game->animals.push_back(&AnimalTemplate(k));

    game->_bg = MakeWorldBackdrop(root->transform(), Color::Hex(0x81D4FA), {0, kCameraY, 2}, {10, 16});

    // Platform, fall zone, guide line and spawn point are all children of this container, so
    // shifting it moves them together and keeps their distances.
    GameObject* stack = GameObject::Create("LineMain", root->transform());
    game->line_main = stack;
    GameObject* platform = GameObject::Create("Platform", stack->transform());
    platform->transform()->set_position({0, kPlatformY, 0});
    // The scale turns the 1 x 1 collider into a 4.2 x 0.6 box. Its top lies at -1.8 + 0.3 = -1.5
    // and its edges at 2.1 either side, so an animal dropped at kMaxX (3.09 - 0.6 = 2.49) misses
    // it.
    platform->transform()->set_localScale({4.2f, 0.6f, 1});
    AddGridSprite(platform, GridShape(SpriteShape::RoundedRect, 1), Color::Hex(0x6D4C41), 1);
    platform->AddComponent<BoxCollider2D>()->set_size({1, 1});
    GameObject* fall = GameObject::Create("FallZone", stack->transform());
    fall->set_tag("P_3");
    fall->transform()->set_position({0, kPlatformY - 3.5f, 0});
    auto* fz = fall->AddComponent<BoxCollider2D>();
    fz->set_size({30, 1});
    // As a trigger the zone reports an animal passing into it instead of holding it up like a
    // second floor.
    fz->set_isTrigger(true);
    // The guide line marks the stack's top; the next animal appears 3 above it.
    GameObject* guide = GameObject::Create("GuideLine", stack->transform());
    guide->transform()->set_position({0, kPlatformY + 0.5f, 0});
    auto* gc = guide->AddComponent<BoxCollider2D>();
    gc->set_size({8, 0.05f});
    gc->set_isTrigger(true);
    // A kinematic body can be moved by script while gravity and contacts leave it where it is.
    guide->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
    guide->AddComponent<LineMove>();
    auto* lr = guide->AddComponent<LineRenderer>();
    lr->startWidth = lr->endWidth = 0.05f;
    lr->set_startColor(Color(1, 1, 1, 0.6f));
    lr->endColor = Color(1, 1, 1, 0.6f);
    // The points are relative to the guide, so the drawn line follows it and spans the same 8
    // units as its collider.
    lr->useWorldSpace = false;
    lr->set_positionCount(2);
    lr->SetPositions({{-4, 0, 0}, {4, 0, 0}});
    game->end_point = guide;
    game->start_point = platform;
    GameObject* spawn = GameObject::Create("SpawnPoint", stack->transform());
    game->spawn_transform = spawn;

    Canvas* canvas = kit::MakeCanvas("StackCanvas", 5, root->transform());
    game->canvas.push_back(canvas);
    Transform* ct = canvas->transform();
    game->score_txt = kit::MakeText("ScoreText", ct, {.pos = {0, -250}, .size = {800, 120}, .anchor = kit::Anchor::Top()},
                                    "Score: 00", 80, Color::Hex(0x01579B));
    // The button callbacks may outlive the controller, so they hold a Ref and do nothing once it
    // is gone.
    Ref<AnimalStackController> ref(game);
    Button* drop = kit::MakeButton("DropBtn", ct, {.pos = {0, 250}, .size = {420, 170}, .anchor = kit::Anchor::Bottom()},
                                   "", [ref] { if (ref) ref->DropTheAnimal(); }, Color::Hex(0x43A047), 70);
    game->drop_btn = drop;
    Image* green = kit::MakeImage("Green", drop->transform(), kit::Full(),
                                  Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {4.2f, 1.7f}), Color::Hex(0x43A047));
    kit::MakeText("Label", green->transform(), kit::Full(), "DROP ⬇️", 70);
    Image* grey = kit::MakeImage("Grey", drop->transform(), kit::Full(),
                                 Sprites::Shape(SpriteShape::RoundedRect, Color::white(), {4.2f, 1.7f}), Color::Hex(0x9E9E9E));
    kit::MakeText("Label", grey->transform(), kit::Full(), "WAIT", 70);
    // Both pictures cover the whole button, so they let touches through to it.
    green->set_raycastTarget(false);
    grey->set_raycastTarget(false);
    // The button starts on the grey WAIT face, matching isControlable, which starts out false.
    green->gameObject()->SetActive(false);
    game->green_dropBtn = green->gameObject();
    game->grey_dropBtn = grey->gameObject();
    Image* tut = kit::MakeCard("Tutorial", ct, {.pos = {0, -420}, .size = {900, 150}, .anchor = kit::Anchor::Top()});
    kit::MakeText("HowTo", tut->transform(), kit::Full(), "👆 Slide, tap to turn, then drop", 50, Color::Hex(0x37474F));
    // The hint card lets touches through, so a slide can begin on top of it.
    tut->set_raycastTarget(false);
    game->tutorial = tut->gameObject();
    game->sound = GameObject::Create("StackSounds", root->transform())->AddComponent<AudioSource>();
    game->turnClip = AudioClips::Get("tap");
    game->dropClip = AudioClips::Get("swoosh");
    game->landClip = AudioClips::Get("hit");
    game->fallClip = AudioClips::Get("fall");
    kit::MakeButton("CameraBtn", ct, {.pos = {420, 250}, .size = {170, 150}, .anchor = kit::Anchor::Bottom()}, "📷",
                    [ref] { if (ref) ref->CameraChange(); }, Color::Hex(0x0288D1), 80);
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/AnimalStackController", BuildStack); }

}  // namespace animal_stack
