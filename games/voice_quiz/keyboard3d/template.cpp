// The 3D keyboard's template "KeyBoardController": three keyboard models (classic, neon with lights, candy)
// with every key, the text field above them, the model buttons and the toy's own camera.
#include <cmath>

#include "games/voice_quiz/keyboard3d/keyboard3d.h"
#include "games/voice_quiz/keyboard3d/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/input_field.h"
#include "shell/mesh_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace keyboard3d {
namespace {

// Builds the whole toy in code and registers it under a template name. BuildKeyboard makes the
// controller, camera and light, then calls BuildModel once for each look, and last adds sounds,
// model buttons and the text field. BuildModel lays out the rows from Layout and gives each key a
// mesh, a collider of the same size and a KeyPress holding what it types. Models and buttons are
// pushed in the same order, so one index selects both. The controller receives references to these
// parts as they are made.
constexpr float kPitch = 1.0f;  // one key's width in world units
constexpr float kKeyH = 0.3f;

// The text members are borrowed pointers, so whatever they point at has to outlive the rows
// returned by Layout.
struct KeyDef {
    const char* label;  // what the key shows
    const char* small;
    const char* capital;
    SpecialBtns kind;
    float width;  // in keys
    bool number;
};

KeyDef Char(const char* s, const char* c) { return {s, s, c, SpecialBtns::NONE, 1, false}; }
// Differs from Char only in the flag, which sets apart keys whose symbol is not a letter. Comma
// and full stop use it too, so it does not mean a digit strictly.
KeyDef Num(const char* s, const char* c) { return {s, s, c, SpecialBtns::NONE, 1, true}; }
KeyDef Special(const char* label, SpecialBtns k, float w = 1) { return {label, "", "", k, w, false}; }

// Returns five rows, from the back of the keyboard to the front. Each adds up to 10 key widths,
// which is what lets them line up at both edges; keep that sum when adding or widening keys.
std::vector<std::vector<KeyDef>> Layout() {
    std::vector<std::vector<KeyDef>> rows(5);
    const char* digits = "1234567890";
    const char* shifted[] = {"!", "@", "#", "$", "%", "^", "&", "*", "(", ")"};
    // Static because the KeyDefs keep c_str() pointers into these strings; plain locals would be
    // gone when Layout returns. A later call writes the same characters again.
    static std::string ds[10];
    for (int i = 0; i < 10; ++i) {
        ds[i] = std::string(1, digits[i]);
        rows[0].push_back(Num(ds[i].c_str(), shifted[i]));
    }
    static std::string lo[26], up[26];
    auto letters = [&](int row, const char* s) {
        for (const char* p = s; *p; ++p) {
            // Index of the letter in the alphabet: 'q' gives 16, so lo[16] is "q" and up[16] is
            // "Q". The strings passed in must hold only 'a' to 'z', or the index leaves the
            // arrays.
            int k = *p - 'a';
            lo[k] = std::string(1, *p);
            up[k] = std::string(1, (char)(*p - 'a' + 'A'));
            rows[(size_t)row].push_back(Char(lo[k].c_str(), up[k].c_str()));
        }
    };
    letters(1, "qwertyuiop");
    letters(2, "asdfghjkl");
    rows[2].push_back(Special("⌫", SpecialBtns::BACKSPACE));
    rows[3].push_back(Special("⇧", SpecialBtns::SHIFT));
    letters(3, "zxcvbnm");
    rows[3].push_back(Num(",", "<"));
    rows[3].push_back(Special("⏎", SpecialBtns::ENTER));
    // Seven single keys and a Space three wide make the same 10 as the other rows. Space has an
    // empty label, so BuildModel names it separately and gives it no text.
    rows[4] = {Special("Tab", SpecialBtns::TAB),
               Special("Caps", SpecialBtns::CAPS_LOCK),
               Special("Ctrl", SpecialBtns::Ctrl),
               Special("Win", SpecialBtns::WINDOW),
               Special("Alt", SpecialBtns::ALT),
               Special("", SpecialBtns::SPACE, 3),
               Num(".", ">"),
               Special("Del", SpecialBtns::DEL)};
    return rows;
}

struct Look {
    const char* name;
    Color base, key, special, label;
    bool lights;
};

MaterialPtr Mat(Color c) {
    auto m = Material::Create("Standard");
    m->set_color(c);
    return m;
}

GameObject* BuildModel(Transform* root, int index, const Look& look, const std::shared_ptr<AudioClip>&) {
    GameObject* go = GameObject::Create(std::string("KeyBoard") + look.name, root);
    auto* model = go->AddComponent<KeyBoard>();
    model->isLight = look.lights;
    // The case is 0.4 high and centred at -0.2, which puts its top at y = 0, where the keys stand.
    // Ten keys take 10 of its 10.6 width, leaving a rim of 0.3 on each side.
    MeshRenderer* base =
        MeshPart("Case", go->transform(), Mesh::Box({10.6f, 0.4f, 5.6f}), {0, -0.2f, 0}, look.base);
    base->sortingOrder = -10;
    // With a collider on the case, a ray that falls between two keys ends on the case.
    base->gameObject()->AddComponent<BoxCollider>()->set_size({10.6f, 0.4f, 5.6f});
    model->mesh = base;
    model->screen_mt = Mat(look.base);
    if (look.lights) {
        const Color colours[] = {Color::Hex(0x00E5FF), Color::Hex(0xFF2BD6), Color::Hex(0x76FF03)};
        for (int k = 0; k < 3; ++k) {
            GameObject* l = GameObject::Create("Light" + std::to_string(k + 1), go->transform());
            // Puts the lights at x = -3.5, 0 and 3.5, above the keys. With a range of 3.6
            // neighbouring lights overlap.
            l->transform()->set_localPosition({-3.5f + k * 3.5f, 1.6f, -0.5f});
            auto* light = l->AddComponent<Light>();
            light->type = LightType::Point;
            light->color = colours[k];
            light->range = 3.6f;
            model->_lights.push_back(light);
        }
    }

    const auto rows = Layout();
    // The mesh is 0.1 narrower than its slot, which leaves a gap between neighbours: 0.9 for a
    // normal key, 2.9 for Space. The collider below repeats these sizes and has to change with
    // them.
    auto keyMesh = [](float w) { return Mesh::Box({w * kPitch - 0.1f, kKeyH, kPitch * 0.9f}); };
    for (size_t r = 0; r < rows.size(); ++r) {
        float width = 0;
        for (const KeyDef& k : rows[r]) width += k.width;
        // Centres the row on x = 0. A row 10 wide starts at -5, so its first single key has its
        // centre at -4.5.
        float x = -width * kPitch / 2;
        // Row 0 lies at z = 2, farthest from the camera, and row 4 at z = -2.
        const float z = (2.0f - (float)r) * kPitch;
        for (const KeyDef& k : rows[r]) {
            const float cx = x + k.width * kPitch / 2;
            x += k.width * kPitch;
            const bool special = k.kind != SpecialBtns::NONE;
            std::string name = std::string("Key_") + (k.kind == SpecialBtns::SPACE ? "Space" : k.label);
            MeshRenderer* cap = MeshPart(name, go->transform(), keyMesh(k.width), {cx, kKeyH / 2, z},
                                         special ? look.special : look.key);
            GameObject* key = cap->gameObject();
            key->AddComponent<BoxCollider>()->set_size({k.width * kPitch - 0.1f, kKeyH, kPitch * 0.9f});
            auto* press = key->AddComponent<KeyPress>();
            press->specialBtns = k.kind;
            press->small = k.small;
            press->Capital = k.capital;
            press->isNumber = k.number;
            // Replaces the default of 0.005, which would hardly show at this size. The cap's top
            // goes from 0.3 down to 0.15 and so stays above the case.
            press->pressDepth = 0.15f;  // about half the key's height at this model's scale
            if (look.lights) {
                // The callbacks hold a checked handle instead of the raw pointer, so they do
                // nothing once the model is gone. Models without lights leave both callbacks
                // empty.
                Ref<KeyBoard> m(model);
                press->onPress = [m] {
                    if (m) m->OnPressColorChange();
                };
                press->onRelease = [m] {
                    if (m) m->OnUnPressColorChange();
                };
            }
            if (*k.label) {
                GameObject* label = GameObject::Create("Label", key->transform());
                // Raised 0.01 above the cap so that the text does not flicker against the surface,
                // and turned by 90 degrees to lie flat on it. As a child of the key it sinks along
                // with it.
                label->transform()->set_localPosition({0, kKeyH / 2 + 0.01f, 0});
                label->transform()->set_localEulerAngles({90, 0, 0});
                auto* tm = label->AddComponent<TextMesh>();
                tm->text = k.label;
                tm->fontSize = 48;
                // The size counts bytes, not characters: "⇧" takes three in UTF-8 and gets the
                // smaller lettering, as "Tab" and "Caps" do.
                tm->characterSize = std::string(k.label).size() > 2 ? 0.055f : 0.085f;
                tm->anchor = TextAnchor::MiddleCenter;
                tm->alignment = TextAlignment::Center;
                tm->color = look.label;
                tm->sortingOrder = 2;
            }
            if (k.kind == SpecialBtns::CAPS_LOCK) {
                // Two lamps share one spot and the pair is told apart by which is active. The lit
                // one starts hidden, matching a controller that begins with Caps Lock off.
                MeshRenderer* on = MeshPart("CapsOn", key->transform(), Mesh::Sphere(0.07f, 8, 6),
                                            {0.3f, kKeyH / 2, 0.28f}, Color::Hex(0x76FF03));
                MeshRenderer* off = MeshPart("CapsOff", key->transform(), Mesh::Sphere(0.07f, 8, 6),
                                             {0.3f, kKeyH / 2, 0.28f}, Color::Hex(0x37474F));
                on->gameObject()->SetActive(false);
                press->onCaps = on->gameObject();
                press->offCaps = off->gameObject();
            }
        }
    }
    // Only the first model starts visible; the others are complete but inactive until they are
    // selected.
    if (index != 0) go->SetActive(false);
    return go;
}

GameObject* BuildKeyboard(Transform* parent) {
    GameObject* root = GameObject::Create("KeyBoardController", parent);
    auto* game = root->AddComponent<KeyBoardController>();

    GameObject* camGo = GameObject::Create("KeyboardCamera", root->transform());
    // Looking down at 52 degrees from a height of 27.3, the view's centre meets y = 0 near z =
    // 1.7. The models stand at z = -3.2, nearer the camera, so the keyboard appears below the
    // middle and the upper part is left for the text and buttons.
    camGo->transform()->set_position({0, 27.3f, -19.6f});
    camGo->transform()->set_eulerAngles({52, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 34;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 80;
    cam->depth = 1;
    cam->backgroundColor = Color::Hex(0x263238);
    game->cam1 = cam;
    GameObject* sun = GameObject::Create("Sun", root->transform());
    sun->transform()->set_eulerAngles({60, -20, 0});
    sun->AddComponent<Light>()->intensity = 0.9f;

    GameObject* models = GameObject::Create("Models", root->transform());
    models->transform()->set_localPosition({0, 0, -3.2f});
    const Look looks[] = {
        {"Classic", Color::Hex(0xB0BEC5), Color::Hex(0xFAFAFA), Color::Hex(0xCFD8DC), Color::Hex(0x263238),
         false},
        {"Neon", Color::Hex(0x111111), Color::Hex(0x2B2B2B), Color::Hex(0x3A3A3A), Color::Hex(0x00E5FF),
         true},
        {"Candy", Color::Hex(0xF48FB1), Color::Hex(0xFFF1F6), Color::Hex(0xCE93D8), Color::Hex(0xAD1457),
         false},
    };
    auto click = AudioClips::Get("click");
    for (int i = 0; i < 3; ++i)
        game->keyboards.push_back(BuildModel(models->transform(), i, looks[i], click));

    auto* src = root->AddComponent<AudioSource>();
    game->keySounSour = src;
    game->clip = click;
    game->enterClip = AudioClips::Get("pop_low");
    game->spaceClip = AudioClips::Get("tap");
    game->shiftClip = AudioClips::Get("tick");

    Canvas* canvas = kit::MakeCanvas("KeyboardCanvas", 5, root->transform());
    kit::MakeText("Title", canvas->transform(),
                  Box{.pos = {0, -250}, .size = {1000, 110}, .anchor = Anchor::Top()}, "3D Keyboard", 76,
                  Color::white())
        ->set_raycastTarget(false);
    // The model buttons; each button's first child is its rewarded badge.
    const char* emojis[] = {"⌨️", "🌈", "🍬"};
    // Buttons stand at x = -330, 0 and 330; being 300 wide, they leave gaps of 30. Each callback
    // copies its own i, so it keeps the index of its model after the loop.
    for (int i = 0; i < 3; ++i) {
        Button* b = kit::MakeButton(
            std::string("Model") + looks[i].name, canvas->transform(),
            Box{.pos = {(i - 1) * 330.f, -400}, .size = {300, 130}, .anchor = Anchor::Top()}, "",
            [game, i] { game->KeyBoardSelection(i); }, looks[i].base);
        Image* badge =
            kit::MakeImage("AdBadge", b->transform(), Box{.pos = {120, 45}, .size = {80, 80}}, "emoji:🎬");
        badge->set_raycastTarget(false);
        // The badge is looked up as child 0 of the button, so it must come before anything else
        // the button contains.
        badge->transform()->SetAsFirstSibling();
        kit::MakeImage("Icon", b->transform(), Box{.pos = {-85, 0}, .size = {90, 90}},
                       std::string("emoji:") + emojis[i])
            ->set_raycastTarget(false);
        // Neon's button takes that model's nearly black base colour, on which the dark lettering
        // of the other two could not be read.
        kit::MakeText("Name", b->transform(), Box{.pos = {40, 0}, .size = {190, 70}}, looks[i].name, 40,
                      i == 1 ? Color::Hex(0x00E5FF) : Color::Hex(0x263238))
            ->set_raycastTarget(false);
        game->selectionBtn.push_back(b->gameObject());
    }

    // The text field the keys type into.
    Image* box = kit::MakeImage("TextBox", canvas->transform(),
                                Box{.pos = {0, -720}, .size = {1000, 440}, .anchor = Anchor::Top()}, "panel",
                                Color::Hex(0xFFFDE7));
    Text* label = kit::MakeText("Typed", box->transform(), Box{.pos = {0, 0}, .size = {940, 400}}, "", 52,
                                Color::Hex(0x212121), false);
    label->set_alignment(TextAnchor::UpperLeft);
    label->set_raycastTarget(false);
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->set_textComponent(label);
    // Enter puts a line feed into the text, so the field has to accept several lines.
    field->set_lineType(InputField::LineType::MultiLineNewline);
    field->readOnly = true;  // typed only by the 3D keys
    game->txt = field;
    return root;
}

}  // namespace

// BuildKeyboard is local to this source, so the registry entry is the way in for the rest of the
// program.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/KeyBoardController", BuildKeyboard); }

}  // namespace keyboard3d
