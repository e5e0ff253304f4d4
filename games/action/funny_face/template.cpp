// The funny face template "PartsMovement": three heads, six falling parts each, the mode panel and the
// hearts.
#include <algorithm>

#include "games/action/funny_face/funny_face.h"
#include "games/action/funny_face/register.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"
#include "shell/burst.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace funny_face {
namespace {

// Builds the whole game tree in code and hands its pieces to PartsMovement. Each head gets six
// slots, and a part is a child of its slot, so local zero is the right place wherever the slot
// sits. BuildFunnyFace fills the lists that the game indexes by character, mode or heart, and adds
// the camera, the two trigger areas, the burst, the canvas and the sounds. The tree starts in a
// waiting state, with heads and fade inactive and the animator off, until a mode button calls
// SelMode.
const Vector3 kHead{0, -0.3f, 0};

SpritePtr Shape(SpriteShape shape, Vector2 size, Color c) {
    return ShapeSprite("funny_face_shape", shape, size, c);
}

GameObject* Sprite(const std::string& name, Transform* parent, Vector3 local, const SpritePtr& s, int order,
                   bool flipX = false) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(local);
    auto* sr = go->AddComponent<SpriteRenderer>(s);
    sr->sortingOrder = order;
    sr->flipX = flipX;
    return go;
}

struct Head {
    const char* name;
    Color skin, hair;
    const char* reference;
};

// A slot holds a part at its right place (local 0); the part drops from local y 8 to -8 through it.
Characters MakeCharacter(Transform* root, const Head& h, GameObject** out) {
    GameObject* c = GameObject::Create(h.name, root);
    // A world position, shared with the face area, so that head and trigger stay lined up.
    c->transform()->set_position(kHead);
    *out = c;
    Sprite("Face", c->transform(), {0, 0, 0}, Shape(SpriteShape::Circle, {6.0f, 6.6f}, h.skin), 1);
    Sprite("Hair", c->transform(), {0, 2.7f, 0}, Shape(SpriteShape::Capsule, {4.6f, 1.3f}, h.hair), 2);
    // Faint guides where each part belongs.
    struct Place {
        const char* emoji;
        Vector3 at;
        float size;
        bool flip;
    };
    // The order here is the drop order, and there must be six, since the game decides its result
    // once the count passes 5. Positions are relative to the head: the mouth ends up at y -0.3 -
    // 1.6 = -1.9.
    const Place places[] = {
        {"👁️", {-1.2f, 0.9f, 0}, 1.4f, false}, {"👁️", {1.2f, 0.9f, 0}, 1.4f, false},
        {"👃", {0, -0.2f, 0}, 1.3f, false},          {"👄", {0, -1.6f, 0}, 1.6f, false},
        {"👂", {-3.15f, 0.1f, 0}, 1.4f, true},       {"👂", {3.15f, 0.1f, 0}, 1.4f, false}};
    Characters ch;
    ch.name = h.name;
    int i = 0;
    for (const Place& p : places) {
        GameObject* slot = GameObject::Create("Slot" + std::to_string(++i), c->transform());
        slot->transform()->set_localPosition(p.at);
        GameObject* ghost =
            Sprite("Guide", slot->transform(), {0, 0, 0}, Sprites::Emoji(p.emoji, p.size), 2, p.flip);
        ghost->GetComponent<SpriteRenderer>()->color = Color(0, 0, 0, 0.12f);
        // Starts 8 above its slot, where the fall begins. It has the guide's emoji, size and flip,
        // so a perfect stop covers the guide.
        GameObject* part =
            Sprite("Part", slot->transform(), {0, 8, 0}, Sprites::Emoji(p.emoji, p.size), 4, p.flip);
        part->set_tag("BodyParts");
        // The box is cut down from the size given to the emoji: 1.4 gives 0.98 by 0.84.
        part->AddComponent<BoxCollider2D>()->set_size({p.size * 0.7f, p.size * 0.6f});
        // Kinematic, so that gravity leaves the part alone and the tweens decide where it is.
        part->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
        ch.faceParts.emplace_back(part);
    }
    c->SetActive(false);
    return ch;
}

AnimatorControllerPtr Bob() {
    // The first and last keys are equal, so the loop has no jump.
    auto bob = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Bob",
        .length = 2.4f,
        .loop = true,
        .tracks = {AnimationTrack::Scale("Face",
                                         {{0, {1, 1, 1}}, {1.2f, {1.03f, 0.98f, 1}}, {2.4f, {1, 1, 1}}})},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Bob", .clip = bob}};
    return ctl;
}

GameObject* BuildFunnyFace(Transform* parent) {
    GameObject* root = GameObject::Create("PartsMovement", parent);
    auto* game = root->AddComponent<PartsMovement>();
    // The mode buttons capture this handle instead of the raw pointer, so that they can test it
    // before the call.
    Ref<PartsMovement> g(game);

    GameObject* camGo = GameObject::Create("FaceCamera", root->transform());
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the view height, so the view reaches from -9.6 to 9.6. An eye waiting at 8.6 falls
    // inside it, which is why StartGame hides the part renderers.
    cam->orthographicSize = 9.6f;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0xB2EBF2);
    game->cam = cam;

    const Head heads[] = {{"Sunny", Color::Hex(0xFFCC80), Color::Hex(0x6D4C41), "🙂"},
                          {"Zorp", Color::Hex(0xAED581), Color::Hex(0x33691E), "👽"},
                          {"Pumpkin", Color::Hex(0xFFB74D), Color::Hex(0x2E7D32), "🎃"}};
    // The three lists grow together, so one selCharacter index picks the head's parts, its object
    // and its reference picture.
    for (const Head& h : heads) {
        GameObject* go = nullptr;
        game->characters.push_back(MakeCharacter(root->transform(), h, &go));
        game->characterGb.emplace_back(go);
        game->ref_sp.push_back(Sprites::Emoji(h.reference, 1.6f));
    }
    // Both swings cover the same range and differ in the end they go to first; giveValue switches
    // between them.
    game->limitXvalue = {-2.4f, 2.4f};
    game->values = {{{0, 1}}, {{1, 0}}};
    game->animator = root->AddComponent<Animator>();
    game->animator->runtimeAnimatorController = Bob();
    game->animator->set_enabled(false);

    // The face area counts parts that reach the face; the bottom line costs a heart.
    GameObject* face = GameObject::Create("FaceArea", root->transform());
    face->transform()->set_position(kHead);
    auto* fc = face->AddComponent<BoxCollider2D>();
    // Centred at -0.3, this spans y from -3.5 to 2.9, well below the height where parts wait.
    fc->set_size({7.6f, 6.4f});
    fc->set_isTrigger(true);
    face->AddComponent<FaceTrigger>()->partsMovement = game;
    GameObject* bottom = GameObject::Create("Bottom", root->transform());
    // A full fall has to cross this line for a miss to register. The eyes sit highest, at 0.6, and
    // end at 0.6 - 8 = -7.4, below the line's -6.6.
    bottom->transform()->set_position({0, -6.6f, 0});
    auto* bc = bottom->AddComponent<BoxCollider2D>();
    bc->set_size({11, 0.6f});
    bc->set_isTrigger(true);
    bottom->AddComponent<PartsTrigger>()->partsMovement = game;
    Sprite("DangerLine", root->transform(), {0, -6.6f, 0},
           Shape(SpriteShape::Rect, {11, 0.12f}, Color::Hex(0xE53935)), 3);

    GameObject* burst = GameObject::Create("StarBurst", root->transform());
    auto* ps = AddBurst(burst, {.color = Color::Hex(0xFFD600),
                                .count = 18,
                                .speed = 3.5f,
                                .size = 0.3f,
                                .lifetime = 0.6f,
                                .duration = 0.3f,
                                .order = 8});
    game->starBurst = ps;

    Canvas* canvas = kit::MakeCanvas("FaceCanvas", 5, root->transform());
    Transform* ct = canvas->transform();
    kit::MakeText("RefLabel", ct, {.pos = {-330, -230}, .size = {300, 60}, .anchor = kit::Anchor::Top()},
                  "Make:", 44, Color::Hex(0x37474F));
    game->ref_img =
        kit::MakeImage("RefImg", ct, {.pos = {-330, -330}, .size = {150, 150}, .anchor = kit::Anchor::Top()});
    game->ref_img->set_raycastTarget(false);
    // Start may not have checked the index yet, so it is clamped here; StartGame sets the picture
    // again for the chosen head.
    game->ref_img->set_sprite(
        game->ref_sp.at((size_t)std::clamp(PartsMovement::selCharacter, 0, (int)game->ref_sp.size() - 1)));
    // Two hearts, matching countHeart. They are hidden from the end of the list, so Heart2 at x
    // 370 goes first.
    for (int i = 0; i < 2; ++i) {
        Image* heart = kit::MakeImage(
            "Heart" + std::to_string(i + 1), ct,
            {.pos = {250.0f + i * 120, -280}, .size = {110, 110}, .anchor = kit::Anchor::Top()},
            "emoji:❤️");
        heart->set_raycastTarget(false);
        game->heartGb.emplace_back(heart->gameObject());
    }
    game->modeImg =
        kit::MakeImage("ModeImg", ct, {.pos = {0, -280}, .size = {120, 120}, .anchor = kit::Anchor::Top()});
    game->modeImg->set_raycastTarget(false);
    // Indexed by the mode number, so the order must follow Easy, Normal, Hard.
    game->modeSpr = {Sprites::Get("emoji:🙂"), Sprites::Get("emoji:😬"), Sprites::Get("emoji:😈")};
    game->modeImg->set_sprite(game->modeSpr[0]);
    Text* hint =
        kit::MakeText("TapToPlay", ct, {.pos = {0, 330}, .size = {1000, 90}, .anchor = kit::Anchor::Bottom()},
                      "Tap to drop a part, tap to stop it!", 46, Color::Hex(0x37474F));
    game->tapToPlaygb = hint->gameObject();

    Image* panel = kit::MakePanel("ModeSelPanel", ct, Color(0, 0, 0, 0.55f));
    kit::MakeCard("Card", panel->transform(), {.size = {860, 980}});
    kit::MakeText("Title", panel->transform(), {.pos = {0, 360}, .size = {800, 120}}, "Funny Face", 96,
                  Color::Hex(0x2D2A32));
    kit::MakeText("Sub", panel->transform(), {.pos = {0, 250}, .size = {800, 80}}, "Pick how hard", 52,
                  Color::Hex(0x5D4037));
    struct ModeRow {
        const char* label;
        int num;
        Color color;
    };
    // Rows go 190 apart, at 90, -100 and -290; with buttons 150 high this leaves gaps of 40.
    float y = 90;
    for (ModeRow m : {ModeRow{"Easy: tap to stop", 0, Color::Hex(0x43A047)},
                      ModeRow{"Normal: stop, then aim", 1, Color::Hex(0x1E88E5)},
                      ModeRow{"Hard: stop, aim, size", 2, Color::Hex(0xE53935)}}) {
        int num = m.num;
        kit::MakeButton(
            std::string("Mode") + std::to_string(num), panel->transform(),
            {.pos = {0, y}, .size = {700, 150}}, m.label,
            [g, num] {
                if (g) g->SelMode(num);
            },
            m.color, 52);
        y -= 190;
    }
    game->modeSelPanel = panel->gameObject();
    // Above the mode panel: while the choice plays in, a second mode tap must not start the game again.
    GameObject* fade = kit::MakePanel("BFade", ct, Color(1, 1, 1, 0.55f))->gameObject();
    // Made after the mode panel on the same canvas, which puts it on top; ModeRoutine shows it for
    // the length of the intro.
    fade->SetActive(false);
    game->bFade = fade;

    GameObject* sounds = GameObject::Create("Sounds", root->transform());
    game->sfxsoruce = sounds->AddComponent<AudioSource>();
    game->sfxsoruce->set_clip(AudioClips::Get("correct"));
    GameObject* wrong = GameObject::Create("Wrong", root->transform());
    // A source of its own, so that the miss sound and the placing sound each keep their clip.
    game->wrongSfx = wrong->AddComponent<AudioSource>();
    game->wrongSfx->set_clip(AudioClips::Get("wrong"));
    return root;
}

}  // namespace

// Passes the function itself; no game object is made here.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/PartsMovement", BuildFunnyFace); }

}  // namespace funny_face
