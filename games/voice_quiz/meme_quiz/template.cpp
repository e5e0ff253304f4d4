// The meme quizzes' templates "BrainRotMemeGameController", "BrainRotWhoIsRealGameController" and
// "BrainRotQuizGameController": question picture, answer cards, overlay, camera button and the records.
#include <string>
#include <vector>

#include "games/voice_quiz/meme_quiz/meme_quiz.h"
#include "games/voice_quiz/meme_quiz/register.h"
#include "platform/audio/audio.h"
#include "platform/render/texture.h"
#include "shell/common/camera_background.h"
#include "shell/sprite_parts.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace meme_quiz {
namespace {

const Color kInk = Color::Hex(0x263238);
constexpr float kCountdown = 60;  // seconds for the five rounds

// A catalogue emoji drawn at points on screen from a texture a little larger than that, so it stays sharp.
SpritePtr Pic(const std::string& name, float points) {
    return CatalogueEmoji("MemeQuiz", name, points, "meme_quiz_" + name);
}

// The picture's shadow: its shape in one dark colour.
SpritePtr Shadow(const SpritePtr& colour) {
    // A missing picture gives a missing shadow instead of a crash on the size lookup below.
    if (!colour) return nullptr;
    const int w = (int)colour->rect.width, h = (int)colour->rect.height;
    // The pixels are filled by the callback, which keeps its own copy of colour because it may run
    // after this function has returned. Size, scale and pivot are the source's, so the shadow lies
    // exactly where the coloured picture will appear.
    return Sprite::Lazy(colour->name + "_shadow", w, h, colour->pixelsPerUnit, colour->pivot, [colour](Texture& t) {
        const Texture* src = colour->texture();
        // Both loops stop at the smaller of the two textures, so a source of another size is not
        // read past its end.
        for (int y = 0; y < t.height() && y < src->height(); ++y) {
            const uint8_t* in = src->row(y);
            uint8_t* out = t.row(y);
            for (int x = 0; x < t.width() && x < src->width(); ++x) {
                // Four bytes per pixel: the colour is fixed and just the alpha comes from the
                // source, which keeps the soft edges of the shape.
                out[4 * x + 0] = 0x1C;
                out[4 * x + 1] = 0x1B;
                out[4 * x + 2] = 0x3A;
                out[4 * x + 3] = in[4 * x + 3];
            }
        }
    });
}

// A voice per record from five vowels: each is synthesised once, and more of them would slow the start.
ClipPtr VoiceFor(int i) {
    static const char* voices[] = {"voice_a_mid", "voice_o_high", "voice_e_low", "voice_u_mid", "voice_i_high"};
    // The record number wraps over the five voices, so record 7 gets voices[2]. The number must
    // not be negative.
    return AudioClips::Get(voices[i % 5]);
}

// Makes a canvas that is drawn through a camera. No camera is assigned here; the controller has to
// do that, and the tests expect it to be the main one.
Canvas* QuizCanvas(const std::string& name, int order, Transform* parent) {
    Canvas* c = kit::MakeCanvas(name, order, parent);
    c->set_renderMode(RenderMode::ScreenSpaceCamera);
    return c;
}

// What differs between the frames of the three quizzes. BuildFrame has four places for deco:
// further entries are ignored, and a shorter list leaves places empty.
struct Look {
    const char* title;
    const char* hint;  // under "Tap to play"
    Color backdrop;
    std::vector<const char*> deco;
};

// The frame every quiz shares: backdrop with its live camera swap, title, question picture with its caption,
// the overlay and the camera button. The answer slots are the caller's.
void BuildFrame(MemeQuizBase& quiz, Transform* root, const Look& look, float questionY) {
    // The higher order puts the overlay canvas above the quiz canvas.
    Canvas* main = QuizCanvas("QuizCanvas", 5, root);
    Canvas* top = QuizCanvas("OverlayCanvas", 6, root);
    // The order in this list matters: entry 0 holds the quiz, and the last one is the overlay
    // canvas, which is hidden when a game is lost.
    quiz._canvas = {main, top};
    Transform* ct = main->transform();

    Image* bg = kit::MakePanel("Backdrop", ct, look.backdrop, false);
    const Vector2 spots[] = {{-410, 620}, {420, 300}, {-420, 60}, {410, 20}};
    for (size_t i = 0; i < look.deco.size() && i < 4; ++i)
        kit::MakeImage("Deco", bg->transform(), Box{.pos = spots[i], .size = {150, 150}}, look.deco[i],
                       Color::white().WithAlpha(0.25f))
            ->set_raycastTarget(false);
    quiz.bg = bg->gameObject();
    quiz._webCam = MakeLiveCameraPicture(ct, {bg->gameObject()});

    // Title, question and answer slots sit under this one object, so hiding it clears the play
    // area while the backdrop and the camera picture stay.
    RectTransform* play = kit::MakeRect("Gameplay", ct, kit::Full());
    quiz._gameplay = play->gameObject();
    // Narrow enough to clear the camera button in the top corner, at a size that fits the longest title.
    kit::MakeText("Title", play, Box{.pos = {0, -250}, .size = {660, 110}, .anchor = Anchor::Top()}, look.title, 72,
                  Color::white());

    Image* question = kit::MakeImage("QuizStatement", play, Box{.pos = {0, questionY}, .size = {500, 500}});
    question->set_raycastTarget(false);
    question->set_preserveAspect(true);
    // Scale zero keeps the question invisible while it is still active. The controller shows it by
    // scaling it up.
    question->transform()->set_localScale(Vector3::zero());
    quiz._quizStatement_img = question;
    // The caption band is a child of the question, so it appears and grows together with the
    // picture.
    Image* band = kit::MakeImage("CaptionBand", question->transform(),
                                 Box{.pos = {0, -70}, .size = {920, 110}, .anchor = Anchor::Bottom()}, "panel",
                                 Color::black().WithAlpha(0.35f));
    band->set_raycastTarget(false);
    Text* caption = kit::MakeText("Caption", band->transform(), Box{.size = {900, 100}}, "", 64, Color::white());
    // Long captions shrink to stay inside the 900 by 100 box, from size 64 down to 36 at the
    // smallest.
    caption->set_resizeTextForBestFit(true);
    caption->set_resizeTextMinSize(36);
    caption->set_resizeTextMaxSize(64);
    quiz.caption_txt = caption;

    Transform* over = top->transform();
    // The button's callback holds a checked reference instead of a bare pointer, so a click after
    // the quiz is gone does nothing.
    Ref<MemeQuizBase> q = &quiz;
    // The button is on the overlay canvas, not in the play area, so hiding the play area does not
    // hide it. The controller has to switch it off by itself.
    quiz.camBtn = MakeCameraButton(over, Box{.pos = {-110, -260}, .size = {150, 150}, .anchor = Anchor::TopRight()},
                                   [q] { if (q) q->ChangeTheCam(); });
    // Blocks taps, so the first touch only starts the game; the controller reads it from the touches.
    Image* overlay = kit::MakePanel("TapToPlay", over, Color::black().WithAlpha(0.55f), true);
    Image* card = kit::MakeImage("Prompt", overlay->transform(), Box{.pos = {0, -200}, .size = {820, 330}}, "panel",
                                 Color::black().WithAlpha(0.45f));
    card->set_raycastTarget(false);
    kit::MakeText("Label", card->transform(), Box{.pos = {0, 60}, .size = {780, 130}}, "Tap to play", 96, Color::white());
    kit::MakeText("Sub", card->transform(), Box{.pos = {0, -80}, .size = {780, 100}}, look.hint, 46, Color::white());
    quiz.tapToPlay = overlay->gameObject();

    GameObject* sounds = GameObject::Create("Sounds", root);
    quiz._audioSource = sounds->AddComponent<AudioSource>();
    quiz._sfxSource = GameObject::Create("AnswerSounds", sounds->transform())->AddComponent<AudioSource>();
    // The countdown starts from here. The value stays in the controller, which begins to take time
    // off after the first touch.
    quiz.TimeLeft = kCountdown;
}

// One answer slot: a white card, the picture on it (the button), a tick as its first child and a cross.
template <typename Slot>
Slot* AnswerSlot(MemeQuizBase& quiz, Transform* parent, int i, Vector2 pos, float size,
                 void (Slot::*handler)()) {
    // The card is a sibling of the picture, not its parent, so it keeps its size while the picture
    // grows from zero. It is 40 larger than the picture, a border of 20 on each side: a 360
    // picture lies on a 400 card.
    Image* card = kit::MakeImage("Card" + std::to_string(i), parent, Box{.pos = pos, .size = {size + 40, size + 40}},
                                 "panel", Color::white().WithAlpha(0.92f));
    card->set_raycastTarget(false);
    Image* pic = kit::MakeImage("Answer" + std::to_string(i), parent, Box{.pos = pos, .size = {size, size}});
    pic->set_preserveAspect(true);
    pic->transform()->set_localScale(Vector3::zero());
    auto* button = pic->gameObject()->AddComponent<Button>();
    button->set_targetGraphic(pic);
    // Made before the cross, which keeps it the picture's first child. Both marks start inactive
    // and ignore touches, so they can't take a press meant for the button.
    Image* tick = kit::MakeImage("Tick", pic->transform(), Box{.pos = {-50, -50}, .size = {130, 130}, .anchor = Anchor::TopRight()},
                                 "emoji:✅");
    tick->set_raycastTarget(false);
    tick->gameObject()->SetActive(false);
    Image* cross = kit::MakeImage("Cross", pic->transform(), Box{.size = {size * 0.8f, size * 0.8f}, .anchor = Anchor::Stretch()},
                                  "emoji:❌");
    // With stretched anchors the size is counted from the parent's own, so zero makes the cross
    // cover the whole picture in place of the size given in the box.
    static_cast<RectTransform*>(cross->transform())->set_sizeDelta({0, 0});
    cross->set_preserveAspect(true);
    cross->set_raycastTarget(false);
    cross->gameObject()->SetActive(false);
    auto* slot = pic->gameObject()->AddComponent<Slot>();
    slot->index = i;
    slot->right = tick->gameObject();
    slot->wrong = cross->gameObject();
    slot->quiz = &quiz;
    // The click goes to the slot's own handler through a checked reference, so this one function
    // can serve the three slot types.
    Ref<Slot> s = slot;
    button->onClick.AddListener([s, handler] {
        if (s) (s.get()->*handler)();
    });
    // Slots are appended, so selection_img[i] is slot i only when the caller builds them in rising
    // order from 0. Presses are matched to answers through these positions.
    quiz.selection_img.push_back(pic);
    return slot;
}

// ---- the meme test: a meme character by its name, and the thing its name is about ----

struct MemeRecord {
    const char* character;
    const char* name;   // the caption
    const char* thing;  // the right answer, also one of the shared wrong pictures
};
// The things must differ from one another. They double as the wrong answers of other records, and
// a repeated one could show the right answer twice in one round.
const MemeRecord kMemes[] = {
    {"shark", "Sneaker Shark", "sneaker"},         {"cat", "Pizza Cat", "pizza"},
    {"monkey", "Banana Monkey", "banana"},          {"frog", "Coffee Frog", "coffee"},
    {"crocodile", "Airplane Croc", "airplane"},     {"elephant", "Cactus Elephant", "cactus"},
    {"penguin", "Pineapple Penguin", "pineapple"},  {"owl", "Guitar Owl", "guitar"},
    {"bear", "Honey Pot Bear", "honey_pot"},        {"dog", "Donut Dog", "doughnut"},
    {"octopus", "Drummer Octopus", "drum"},         {"giraffe", "Watermelon Giraffe", "watermelon"},
    {"chicken", "Rocket Chicken", "rocket"},        {"turtle", "Skateboard Turtle", "skateboard"},
    {"pig", "Balloon Pig", "balloon"},              {"lion", "King Crown Lion", "crown"},
    {"duck", "Umbrella Duck", "umbrella"},          {"rabbit", "Carrot Bunny", "carrot"},
    {"hippo", "Trumpet Hippo", "trumpet"},          {"tiger", "Taco Tiger", "taco"},
    {"alien", "Ice Cream Alien", "ice_cream"},      {"robot", "Bicycle Robot", "bicycle"},
};

GameObject* BuildMemeTest(Transform* parent) {
    GameObject* root = GameObject::Create("BrainRotMemeGameController", parent);
    auto* quiz = root->AddComponent<BrainRotMemeGameController>();
    BuildFrame(*quiz, root->transform(), {"Meme Test", "Pick the thing in its name!", Color::Hex(0x7E57C2),
                                          {"emoji:🤪", "emoji:🎭", "emoji:⭐", "emoji:🎉"}},
               420);
    Transform* play = quiz->_gameplay->transform();
    // Two columns and two rows: slots 0 and 1 are at y -250, slots 2 and 3 at y -680, with even
    // numbers on the left. The cards are 400 wide with centres 500 apart, which leaves a gap of
    // 100.
    for (int i = 0; i < 4; ++i)
        AnswerSlot<QuizOption>(*quiz, play, i, {(i % 2 ? 250.f : -250.f), i < 2 ? -250.f : -680.f}, 360,
                               &QuizOption::CheckTheSelection);

    const int n = (int)std::size(kMemes);
    // The shared list must be complete and in record order before the records are made, because
    // they take their right answer from it and point to the wrong ones by index.
    for (int i = 0; i < n; ++i) quiz->otherOPtions.push_back(Pic(kMemes[i].thing, 360));
    for (int i = 0; i < n; ++i) {
        const MemeRecord& m = kMemes[i];
        Quiz q;
        q.quiz_statement = Pic(m.character, 480);
        q.quizSfx = VoiceFor(i);
        q.quiz_selection_sp = quiz->otherOPtions[i];
        // Three different offsets, wrapped at the end of the list: for 22 records, record 20 gets
        // 3, 9 and 15. None can be the record itself or a repeat as long as there are more than 17
        // records.
        q.sp_indexes = {(i + 5) % n, (i + 11) % n, (i + 17) % n};
        q.caption = m.name;
        quiz->_quiz.push_back(q);
    }

    // The celebration card grows to three times this size.
    Image* end = kit::MakeCard("EndPanel", quiz->_canvas[0]->transform(), Box{.pos = {0, 100}, .size = {320, 220}},
                               Color::Hex(0xFFF8E1));
    end->set_raycastTarget(false);
    // 1.1 units at 320 pixels each give a texture of 352 pixels. The trophy is 110 wide and 330
    // once the card has grown, so it stays sharp.
    SpriteDef trophy{.name = "meme_quiz_trophy", .shape = SpriteShape::Emoji, .size = {1.1f, 1.1f}, .pixelsPerUnit = 320,
                     .text = "🏆"};
    kit::MakeImage("Trophy", end->transform(), Box{.pos = {0, 25}, .size = {110, 110}}, Sprites::Make(trophy),
                   Color::white())
        ->set_raycastTarget(false);
    kit::MakeText("Label", end->transform(), Box{.pos = {0, -70}, .size = {310, 60}}, "Meme master!", 34, kInk);
    // Hidden until the controller shows it for the celebration.
    end->gameObject()->SetActive(false);
    quiz->endPanel = end->gameObject();

    quiz->clickSfx = AudioClips::Get("click");
    quiz->wohisClip = AudioClips::Get("whoosh");
    quiz->wrongOptionSfx = AudioClips::Get("correct");
    return root;
}

// ---- who is real: the character and a look-alike ----

struct RealRecord {
    const char* real;
    const char* lookAlike;
    const char* name;
};
// The two pictures of a row must differ, or both answers would look the same. A character may
// return in another row, as the horse does.
const RealRecord kReal[] = {
    {"fox", "wolf", "Fox"},           {"tiger", "leopard", "Tiger"},     {"lion", "cat", "Lion"},
    {"dog", "bear", "Dog"},           {"panda", "koala", "Panda"},       {"frog", "turtle", "Frog"},
    {"shark", "dolphin", "Shark"},    {"whale", "fish", "Whale"},        {"crocodile", "lizard", "Crocodile"},
    {"chicken", "turkey", "Chicken"}, {"penguin", "duck", "Penguin"},    {"owl", "eagle", "Owl"},
    {"bee", "ladybug", "Bee"},        {"octopus", "squid", "Octopus"},   {"crab", "lobster", "Crab"},
    {"horse", "unicorn", "Horse"},    {"zebra", "horse", "Zebra"},       {"camel", "llama", "Camel"},
    {"hippo", "rhino", "Hippo"},      {"mouse", "hamster", "Mouse"},     {"snail", "turtle", "Snail"},
    {"butterfly", "bee", "Butterfly"},
};

GameObject* BuildWhoIsReal(Transform* parent) {
    GameObject* root = GameObject::Create("BrainRotWhoIsRealGameController", parent);
    auto* quiz = root->AddComponent<BrainRotWhoIsRealGameController>();
    BuildFrame(*quiz, root->transform(), {"Who is real?", "Spot the real one!", Color::Hex(0x26A69A),
                                          {"emoji:🕵️", "emoji:❓", "emoji:🔍", "emoji:🎭"}},
               400);
    Transform* play = quiz->_gameplay->transform();
    // Two cards of 460 with their centres 500 apart leave a gap of 40.
    for (int i = 0; i < 2; ++i)
        AnswerSlot<WhoisRealSelection>(*quiz, play, i, {i ? 250.f : -250.f, -480}, 420, &WhoisRealSelection::Selection);
    int i = 0;
    for (const RealRecord& r : kReal) {
        QuizGroup g;
        // The named character goes into the question and into dummy_sp, at two sizes, and the
        // look-alike into real_sp. Go by these assignments rather than by the field names when
        // adding a record.
        g.whoisReal_sp = Pic(r.real, 460);
        g.dummy_sp = Pic(r.real, 420);
        g.real_sp = Pic(r.lookAlike, 420);
        g.ch_clip = VoiceFor(i++);
        g.caption = std::string("Who is the real ") + r.name + "?";
        quiz->_quizGroup.push_back(g);
    }
    quiz->_tapToPlaySfx = AudioClips::Get("click");
    quiz->whoisRealSfx = AudioClips::Get("whoosh");
    quiz->rightSfx = AudioClips::Get("correct");
    quiz->WrongSfx = AudioClips::Get("wrong");
    return root;
}

// ---- the reveal quiz: a shadow, six characters, and the shadow revealed ----

struct RevealRecord {
    const char* character;
    const char* name;
};
// The characters must be unique, since the records also serve as wrong answers for each other.
const RevealRecord kReveal[] = {
    {"elephant", "Elephant"},  {"giraffe", "Giraffe"},   {"kangaroo", "Kangaroo"}, {"camel", "Camel"},
    {"octopus", "Octopus"},    {"snail", "Snail"},       {"dinosaur", "Dinosaur"}, {"rabbit", "Bunny"},
    {"penguin", "Penguin"},    {"crab", "Crab"},         {"butterfly", "Butterfly"}, {"turtle", "Turtle"},
    {"flamingo", "Flamingo"},  {"unicorn", "Unicorn"},   {"whale", "Whale"},       {"squirrel", "Squirrel"},
    {"hedgehog", "Hedgehog"},  {"scorpion", "Scorpion"}, {"swan", "Swan"},         {"deer", "Deer"},
    {"snake", "Snake"},        {"parrot", "Parrot"},
};

GameObject* BuildRevealQuiz(Transform* parent) {
    GameObject* root = GameObject::Create("BrainRotQuizGameController", parent);
    auto* quiz = root->AddComponent<BrainRotQuizGameController>();
    BuildFrame(*quiz, root->transform(), {"Whose Shadow?", "Who hides in the shadow?", Color::Hex(0xFF8A65),
                                          {"emoji:🌑", "emoji:❓", "emoji:🔦", "emoji:👀"}},
               430);
    Transform* play = quiz->_gameplay->transform();
    // Three columns and two rows: i % 3 - 1 gives -1, 0 and 1, so x is -340, 0 and 340, and slots
    // 3 to 5 go to the lower row. Cards of 320 leave gaps of 20 between columns.
    for (int i = 0; i < 6; ++i)
        AnswerSlot<BrainRotQuizSelection>(*quiz, play, i, {(i % 3 - 1) * 340.f, i < 3 ? -330.f : -690.f}, 280,
                                          &BrainRotQuizSelection::Selection);
    const int n = (int)std::size(kReveal);
    std::vector<SpritePtr> answers;
    // One answer picture per character, shared by its own record as the right answer and by others
    // as a wrong one.
    for (const RevealRecord& r : kReveal) answers.push_back(Pic(r.character, 280));
    for (int i = 0; i < n; ++i) {
        QuizCorrection c;
        c.real_sp = Pic(kReveal[i].character, 460);
        // The shadow is made from the same 460 picture that is revealed later, so the outline does
        // not move or change size at the reveal.
        c.selected_sp = Shadow(c.real_sp);
        c.correct_sp = answers[i];
        // Five different offsets below the number of records: of 22, record 20 gets 1, 5, 8, 12
        // and 16. With 18 records or fewer, one of them could land on the right answer or repeat.
        for (int k : {3, 7, 10, 14, 18}) c.incorrect_sp.push_back(answers[(i + k) % n]);
        c.ch_clip = VoiceFor(i);
        c.caption = "Who is hiding here?";
        // The name is kept for the reveal. The first caption is the same for each record, so it
        // gives nothing away.
        c.revealCaption = std::string("It's the ") + kReveal[i].name + "!";
        quiz->_quiz.push_back(c);
    }
    quiz->tapToPlaySfx = AudioClips::Get("click");
    quiz->rightSfx = AudioClips::Get("correct");
    quiz->wrongOptionSfx = AudioClips::Get("wrong");
    return root;
}

}  // namespace

// Hands over the builder functions under their level paths; nothing is built at this point. A
// builder makes its root object under the given parent and returns it. The names after the slash
// are the ones the tests start the games by.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/BrainRotMemeGameController", BuildMemeTest);
    r.Add("gameLevels/BrainRotWhoIsRealGameController", BuildWhoIsReal);
    r.Add("gameLevels/BrainRotQuizGameController", BuildRevealQuiz);
}

}  // namespace meme_quiz
