// The singing choir's template "SingingGameController": a stage with four choir characters, each with a
// plain body and a costume body per voice, their control panels, the bar of voice buttons and the drag image.
#include "games/voice_quiz/singing_choir/register.h"
#include "games/voice_quiz/singing_choir/singing_choir.h"
#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/music_voices.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace singing_choir {
namespace {

// Builds the whole choir scene in code and registers it under the name the level is loaded by.
// BuildChoir makes the controller, the stage, the canvas and the drag image first, because the
// singers' panels hang on that canvas and the voice buttons keep pointers to the drag image.
// BuildCharacter and BuildVoiceButton both go through MusicVoices() in order, so a button's index
// is also the position of its costume in each singer's musicBodies. That shared order is what
// links a dropped voice to the right body. Play itself is left to the components; here they only
// get their references and starting state.
constexpr int kSingers = 4;
// Four singers stand at x -3.9, -1.3, 1.3 and 3.9. Their touch boxes are 2.2 wide, which leaves
// 0.4 between neighbours, so spacing and box width have to be changed together.
constexpr float kSingerSpacing = 2.6f;
constexpr float kSingerY = 0.6f;
// An orthographic size of 9.6 shows 19.2 units of height, so 100 pixels a unit stands for a
// reference height of 1920. If Fov changes, this must follow, or the panels no longer sit over
// their singers.
constexpr float kPxPerUnit = 100;  // the canvas reference height over the camera's view height
constexpr float kPanelKey = 120;   // a finger

SpriteRenderer* Shape(const std::string& name, Transform* parent, const SpriteDef& def, Vector3 at,
                      int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>(Sprites::Make(def));
    r->sortingOrder = order;
    return r;
}

SpriteDef Def(const std::string& name, SpriteShape shape, Vector2 size, Color c, Color c2 = Color::white()) {
    SpriteDef d;
    d.name = name;
    d.shape = shape;
    d.size = size;
    d.color = c;
    d.color2 = c2;
    d.radius = 0.35f;
    return d;
}

SpriteRenderer* Emoji(const std::string& name, Transform* parent, const std::string& e, float size,
                      Vector3 at, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>(Sprites::Emoji(e, size));
    r->sortingOrder = order;
    return r;
}

// A singer's touch area: what the drag image finds.
void BodyTrigger(GameObject* go) {
    go->set_tag("Default Body");
    auto* box = go->AddComponent<BoxCollider2D>();
    // Centred on the body's origin, the box runs from 2 below to 2 above it. That takes in the
    // robe, which spans -1.9 to 0.7, and the middle of the face at 1.35.
    box->set_size({2.2f, 4.0f});
    box->set_isTrigger(true);
}

// Bobbing and swaying while "move" is 1.
AnimatorControllerPtr SingController() {
    // Has no tracks, so an idle costume is not moved by it.
    auto idle = std::make_shared<AnimationClip>(AnimationClip{.name = "Idle", .length = 1, .loop = true});
    // Tracks find their targets by child name: "Robe", "Face" and "Note" must match the names
    // BuildCharacter gives a costume's children, or that part stops moving. First and last keys
    // are equal, so the loop has no jump.
    auto sing = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Sing",
        .length = 1.0f,  // a chord of the loops: the choir sways with the music
        .loop = true,
        .tracks = {AnimationTrack::Scale("Robe", {{0, {1, 1, 1}},
                                                  {0.25f, {1.04f, 0.95f, 1}},
                                                  {0.5f, {1, 1, 1}},
                                                  {0.75f, {1.04f, 0.95f, 1}},
                                                  {1, {1, 1, 1}}}),
                   AnimationTrack::Euler("Face", {{0, {0, 0, 0}}, {0.5f, {0, 0, 8}}, {1, {0, 0, 0}}}),
                   AnimationTrack::Position(
                       "Note", {{0, {0.9f, 2.2f, 0}}, {0.5f, {1.1f, 2.7f, 0}}, {1, {0.9f, 2.2f, 0}}}),
                   AnimationTrack::Fade("Note", {{0, 1}, {0.5f, 0.4f}, {1, 1}})}});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Idle", .clip = idle}, {.name = "Sing", .clip = sing}};
    ctl->defaultState = "Idle";
    ctl->parameters = {{.name = "move", .type = AnimatorControllerParameterType::Float}};
    // Both comparisons are strict: a "move" of 1 starts the swaying, 0 ends it, and exactly 0.5
    // leaves the current state as it is.
    ctl->transitions = {
        {.from = "Idle", .to = "Sing", .conditions = {{"move", AnimatorConditionMode::Greater, 0.5f}}},
        {.from = "Sing", .to = "Idle", .conditions = {{"move", AnimatorConditionMode::Less, 0.5f}}}};
    return ctl;
}

Character* BuildCharacter(Transform* root, Canvas* canvas, int i, const AnimatorControllerPtr& sing) {
    // Centres the row on x 0 for any number of singers: with four, i = 0 gives (0 - 1.5) * 2.6 =
    // -3.9.
    const float x = (i - (kSingers - 1) / 2.f) * kSingerSpacing;
    GameObject* go = GameObject::Create("Character" + std::to_string(i + 1), root);
    go->transform()->set_localPosition({x, kSingerY, 0});
    auto* ch = go->AddComponent<Character>();
    ch->DefaultColor = {255, 255, 255, 255};
    ch->alphaColor = {150, 150, 160, 110};

    // The plain body: a grey robe and a quiet face.
    GameObject* plain = GameObject::Create("DefaultBody", go->transform());
    Shape("Robe", plain->transform(),
          Def("choir_robe_plain", SpriteShape::RoundedRect, {2.0f, 2.6f}, Color::Hex(0x9E9E9E)),
          {0, -0.6f, 0}, 2);
    Emoji("Face", plain->transform(), "😶", 1.5f, {0, 1.35f, 0}, 3);
    // The plain body gets no audio source, animator or sprite list, so Body code must cope with
    // those being empty; isdefault tells it apart.
    auto* plainBody = plain->AddComponent<Body>();
    plainBody->isdefault = true;
    plainBody->character = ch;
    BodyTrigger(plain);
    ch->defaultBody = plain;

    int v = 0;
    for (const MusicVoice& voice : MusicVoices()) {
        GameObject* costume = GameObject::Create(std::string("Body") + voice.name, go->transform());
        SpriteRenderer* robe = Shape(
            "Robe", costume->transform(),
            Def(std::string("choir_robe_") + voice.name, SpriteShape::RoundedRect, {2.0f, 2.6f}, voice.color),
            {0, -0.6f, 0}, 2);
        // Child of the robe, so it stretches with the robe's animation. Its 1.15 counts from the
        // robe at -0.6, which puts the collar at 0.55 in the costume.
        SpriteRenderer* collar =
            Shape("Collar", robe->transform(),
                  Def("choir_collar", SpriteShape::Circle, {1.1f, 0.5f}, Color::white()), {0, 1.15f, 0}, 3);
        SpriteRenderer* face = Emoji("Face", costume->transform(), voice.emoji, 1.6f, {0, 1.35f, 0}, 4);
        SpriteRenderer* note = Emoji("Note", costume->transform(), "🎵", 0.7f, {0.9f, 2.2f, 0}, 5);
        auto* body = costume->AddComponent<Body>();
        body->character = ch;
        body->sp = {robe, collar, face, note};
        auto* src = costume->AddComponent<AudioSource>();
        src->set_clip(AudioClips::Get(voice.clip));
        // A voice is started once on a tick and then left running, so the loop flag is what keeps
        // it sounding past the first round.
        src->set_loop(true);
        src->set_volume(0.8f);
        body->audioSource = src;
        // The singers' costumes share this one controller, so an edit to its states or clips
        // reaches all of them.
        costume->AddComponent<Animator>()->runtimeAnimatorController = sing;
        BodyTrigger(costume);  // a singing character takes a new voice too
        costume->SetActive(false);
        ch->musicBodies.push_back(costume);
        ++v;
    }

    // The panel over the singer: mute, mute the others, take the voice off; its backdrop puts it away.
    // Finger-sized controls in two rows (two over one), its lower edge just over the singer's head.
    const Vector2 at{x * kPxPerUnit, (kSingerY + 3.1f) * kPxPerUnit + 78};
    Image* panel =
        kit::MakeImage("Panel" + std::to_string(i + 1), canvas->transform(),
                       Box{.pos = at, .size = {248, 252}}, "panel", Color::black().WithAlpha(0.55f));
    auto* hide = panel->gameObject()->AddComponent<Button>();
    // The class name needs its namespace here because the parameter called canvas hides it.
    auto* self = panel->gameObject()->AddComponent<singing_choir::canvas>();
    hide->onClick.AddListener([self] { self->SetInActiveSelf(); });
    ch->soundOn = Sprites::Get("emoji:🔊");
    ch->soundOff = Sprites::Get("emoji:🔇");
    ch->musicOn = Sprites::Get("emoji:🎶");
    ch->musicOff = Sprites::Get("emoji:🔕");
    Button* mute = kit::MakeSpriteButton("Mute" + std::to_string(i + 1), panel->transform(),
                                         Box{.pos = {-61, 63}, .size = {kPanelKey, kPanelKey}}, "emoji:🔊",
                                         [ch] { ch->SetTheSound(); });
    Button* solo = kit::MakeSpriteButton("Music" + std::to_string(i + 1), panel->transform(),
                                         Box{.pos = {61, 63}, .size = {kPanelKey, kPanelKey}}, "emoji:🎶",
                                         [ch] { ch->SetTheMusic(); });
    kit::MakeSpriteButton("TakeOff" + std::to_string(i + 1), panel->transform(),
                          Box{.pos = {0, -63}, .size = {kPanelKey, kPanelKey}}, "emoji:❌",
                          [ch] { ch->CancelTheMusic(); });
    ch->sound = mute->GetComponent<Image>();
    ch->music = solo->GetComponent<Image>();
    ch->_panel = panel->gameObject();
    return ch;
}

SelectionBtn* BuildVoiceButton(Transform* bar, int i, const MusicVoice& voice, SelectedCharacter* drag) {
    // Index 5 gives column 1, row 1, and so the place (-125, -125). The grid has room for eight
    // voices: index 8 would be row 2, which shares its height with row 1 and would cover the
    // button there.
    const int col = i % 4, row = i / 4;
    GameObject* go =
        kit::MakeImage(std::string("Voice") + voice.name, bar,
                       Box{.pos = {(col - 1.5f) * 250, row == 0 ? 125.f : -125.f}, .size = {220, 220}},
                       "rounded", voice.color)
            ->gameObject();
    go->AddComponent<Button>();  // pressed and released through SelectionBtn; scripts find it by name
    auto* btn = go->AddComponent<SelectionBtn>();
    btn->index = i;
    btn->isRewarded = voice.isRewarded;
    // Children in this order: the face, the rewarded badge (second child), the name, the placed marker.
    Image* face = kit::MakeImage("Face", go->transform(), Box{.pos = {0, 18}, .size = {140, 140}},
                                 std::string("emoji:") + voice.emoji);
    // The pictures on the button don't take the pointer, so a press anywhere on it lands on the
    // button's own image.
    face->set_raycastTarget(false);
    Image* badge =
        kit::MakeImage("AdBadge", go->transform(), Box{.pos = {78, 78}, .size = {84, 84}}, "emoji:🎬");
    badge->set_raycastTarget(false);
    Text* label = kit::MakeText("Name", go->transform(), Box{.pos = {0, -82}, .size = {210, 50}}, voice.name,
                                40, Color::white());
    label->set_raycastTarget(false);
    Image* marker = kit::MakeImage("Placed", go->transform(), Box{.pos = {0, 0}, .size = {220, 220}},
                                   "rounded", Color::black().WithAlpha(0.45f));
    marker->set_raycastTarget(false);
    Image* tick =
        kit::MakeImage("Tick", marker->transform(), Box{.pos = {0, 18}, .size = {110, 110}}, "emoji:🎤");
    tick->set_raycastTarget(false);
    marker->gameObject()->SetActive(false);
    btn->btnImg = face;
    btn->lockImg = marker->gameObject();
    // The buttons all share one drag image, with its sprite and collider, so its state has to be
    // put back after each drag before another voice uses it.
    btn->_selectedCh = drag;
    btn->selected_img = drag->spriteRenderer;
    btn->col = drag->col;
    return btn;
}

GameObject* BuildChoir(Transform* parent) {
    GameObject* root = GameObject::Create("SingingGameController", parent);
    Camera* cam = MakeMainCamera(root->transform(), Color::Hex(0x1A1040));
    auto* game = root->AddComponent<SingingGameController>();
    game->Fov = 9.6f;
    // This clip's length sets the tick period. The other voices have to loop at the same length,
    // since they are never restarted and a longer or shorter loop would slip out of step.
    game->audioSource = AudioClips::Get(MusicVoices().front().clip);

    // The hall behind the choir is the "wall" a tap on brings up the panels.
    SpriteRenderer* hall = Shape(
        "Hall", root->transform(),
        Def("choir_hall", SpriteShape::Gradient, {10.8f, 14.4f}, Color::Hex(0x3A1C71), Color::Hex(0x0D0B2E)),
        {0, 2.4f, 1}, -10);
    hall->gameObject()->set_tag("wall");
    hall->gameObject()->AddComponent<BoxCollider2D>()->set_size({10.8f, 14.4f});
    Shape("Curtain", root->transform(),
          Def("choir_curtain", SpriteShape::Rect, {10.8f, 1.4f}, Color::Hex(0x8E1B2E)), {0, 8.9f, 0.5f}, -9);
    // The riser's top is at -1.2 and the robes reach down to -1.3. With order 1 against the robes'
    // 2 it is drawn behind them, so the singers seem to stand on it.
    Shape("Riser", root->transform(),
          Def("choir_riser", SpriteShape::RoundedRect, {10.4f, 1.0f}, Color::Hex(0x5D4037)),
          {0, kSingerY - 2.3f, 0.5f}, 1);
    Emoji("Spot", root->transform(), "✨", 1.0f, {-4.2f, 6.9f, 0.5f}, -8);
    Emoji("Spot2", root->transform(), "✨", 1.0f, {4.2f, 6.9f, 0.5f}, -8);

    Canvas* canvas = kit::MakeCanvas("ChoirCanvas", 5, root->transform());
    game->canvas = canvas;
    kit::MakeText("Title", canvas->transform(),
                  Box{.pos = {0, -250}, .size = {1000, 110}, .anchor = Anchor::Top()}, "Singing Choir", 76,
                  Color::white())
        ->set_raycastTarget(false);
    kit::MakeText("Hint", canvas->transform(),
                  Box{.pos = {0, 690}, .size = {1000, 70}, .anchor = Anchor::Bottom()},
                  "Drag a voice onto a singer", 48, Color::Hex(0xFFE082))
        ->set_raycastTarget(false);

    // The drag image: a voice's face under the finger, with the trigger that finds the singer below it.
    GameObject* dragGo = GameObject::Create("SelectedImage", root->transform());
    dragGo->transform()->set_localScale({1.8f, 1.8f, 1});
    auto* drag = dragGo->AddComponent<SelectedCharacter>();
    auto* dragSprite = dragGo->AddComponent<SpriteRenderer>();
    dragSprite->sortingOrder = 30;
    dragSprite->set_enabled(false);
    // The singers' boxes have no rigid body, so the drag image brings the one that trigger
    // contacts need. Kinematic keeps gravity from pulling it away from the finger.
    auto* dragBody = dragGo->AddComponent<Rigidbody2D>();
    dragBody->set_bodyType(RigidbodyType2D::Kinematic);
    auto* dragCol = dragGo->AddComponent<BoxCollider2D>();
    // The object is scaled by 1.8, so the probe is really 0.9 units wide, smaller than the face
    // that is shown.
    dragCol->set_size({0.5f, 0.5f});
    dragCol->set_isTrigger(true);
    // Sprite and trigger both start switched off, so the resting image is neither seen nor able to
    // touch a singer.
    dragCol->set_enabled(false);
    drag->spriteRenderer = dragSprite;
    drag->col = dragCol;

    auto sing = SingController();
    for (int i = 0; i < kSingers; ++i)
        game->_character.push_back(BuildCharacter(root->transform(), canvas, i, sing));

    RectTransform* bar = kit::MakeRect("VoiceBar", canvas->transform(),
                                       Box{.pos = {0, 400}, .size = {1040, 500}, .anchor = Anchor::Bottom()});
    int i = 0;
    for (const MusicVoice& voice : MusicVoices()) BuildVoiceButton(bar, i++, voice, drag);
    (void)cam;
    return root;
}

}  // namespace

MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/SingingGameController", BuildChoir); }

}  // namespace singing_choir
