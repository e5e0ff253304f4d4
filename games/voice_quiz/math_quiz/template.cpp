// The maths quiz's template "MathQuiz": a statement card, a round countdown, Right and Wrong buttons, marks and alerts.
#include "games/voice_quiz/math_quiz/math_quiz.h"
#include "games/voice_quiz/math_quiz/register.h"
#include "platform/audio/audio.h"
#include "platform/tween/tween.h"
#include "shell/common/camera_background.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace math_quiz {
namespace {

// Builds the maths quiz's object tree in code and hands the pieces to a MathQuizGameController.
// BuildMathQuiz creates the root and the controller first, then the canvas parts and the sounds,
// storing what the controller needs in its fields as it goes. Button presses come back to the
// controller through a Ref that the handlers capture. Marks, alerts and answer buttons start
// hidden or at zero scale, so the builder leaves showing them to the controller.
// register_templates puts the builder in the registry under its template name.
const Color kInk = Color::Hex(0x263238);
const Color kBackdrop = Color::Hex(0x5C6BC0);

// The mark starts both inactive and at zero scale, so showing it takes activating it and scaling
// it up. Raycasts are off so that the 560 by 560 picture does not take presses meant for what lies
// under it.
Image* Mark(const std::string& name, Transform* parent, const std::string& emoji) {
    Image* img = kit::MakeImage(name, parent, Box{.pos = {0, 120}, .size = {560, 560}}, "emoji:" + emoji);
    img->set_preserveAspect(true);
    img->set_raycastTarget(false);
    img->transform()->set_localScale({0, 0, 0});
    img->gameObject()->SetActive(false);
    return img;
}

// A pulse on the last-seconds alert so it reads as an alarm; it keeps running while hidden and dies with it.
void Pulse(Image* img, float low, float high) {
    // The tween has no end, so its lambdas hold a Ref and test it before each use of the image.
    Ref<Image> ref = img;
    // The tween starts from the alpha it reads here, so this sets the upper end. With 0.12 and
    // 0.45 it falls to 0.12 in 0.45 s and climbs back in the next 0.45 s.
    img->set_color(img->color().WithAlpha(high));
    DOFloat(
        img, [ref] { return ref ? ref->color().a : 0.f; },
        [ref](float a) {
            if (ref) ref->set_color(ref->color().WithAlpha(a));
        },
        low, 0.45f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
}

AudioSource* Source(GameObject* on, const std::string& clip = "", bool loop = false) {
    auto* src = on->AddComponent<AudioSource>();
    // Without a clip name the source stays empty and serves for sounds handed to it at play time.
    if (!clip.empty()) src->set_clip(AudioClips::Get(clip));
    src->set_loop(loop);
    return src;
}

GameObject* BuildMathQuiz(Transform* parent) {
    GameObject* root = GameObject::Create("MathQuiz", parent);
    auto* quiz = root->AddComponent<MathQuizGameController>();
    // The button handlers below capture this Ref and test it, so a press after the controller is
    // gone does nothing.
    Ref<MathQuizGameController> q = quiz;

    Canvas* canvas = kit::MakeCanvas("QuizCanvas", 5, root->transform());
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    quiz->canvas = {canvas};
    Transform* ct = canvas->transform();

    Image* bg = kit::MakePanel("Backdrop", ct, kBackdrop, false);
    // Only the first entry names std::tuple: it fixes the list's element type, and the plain
    // braces after it convert to that.
    for (auto [emoji, x, y] : {std::tuple{"➕", -390.f, 560.f}, {"➗", 400.f, 420.f}, {"✖️", -400.f, -200.f},
                               {"➖", 390.f, -330.f}}) {
        Image* deco = kit::MakeImage("Deco", bg->transform(), Box{.pos = {x, y}, .size = {170, 170}},
                                     std::string("emoji:") + emoji, Color::white().WithAlpha(0.25f));
        deco->set_raycastTarget(false);
    }
    quiz->_bg = bg->gameObject();
    quiz->cam_face = MakeLiveCameraPicture(ct, {bg->gameObject()});

    kit::MakeText("Title", ct, Box{.pos = {0, -290}, .size = {980, 130}, .anchor = Anchor::Top()}, "True or false?", 88,
                  Color::white());
    Image* clock = kit::MakeImage("TimerBadge", ct, Box{.pos = {0, -530}, .size = {270, 270}, .anchor = Anchor::Top()},
                                  "circle", Color::Hex(0xFFD54F));
    clock->set_raycastTarget(false);
    quiz->timer_txt = kit::MakeText("TimerTxt", clock->transform(), Box{.size = {250, 250}}, "10", 140, kInk);

    Image* card = kit::MakeCard("StatementCard", ct, Box{.pos = {0, 110}, .size = {1000, 400}});
    card->set_raycastTarget(false);
    // The text box leaves 60 units of the card free in each direction. Best fit shrinks a long
    // statement from 150 down to 60 at the least.
    Text* eq = kit::MakeText("EquationTxt", card->transform(), Box{.size = {940, 340}}, "", 150, kInk);
    eq->set_resizeTextForBestFit(true);
    eq->set_resizeTextMinSize(60);
    eq->set_resizeTextMaxSize(150);
    eq->set_horizontalOverflow(HorizontalWrapMode::Overflow);
    quiz->equation_txt = eq;

    // The buttons stand 510 apart and are 470 wide, which leaves a gap of 40 between them.
    Button* right = kit::MakeButton("RightBtn", ct, Box{.pos = {-255, 330}, .size = {470, 250}, .anchor = Anchor::Bottom()},
                                    "✔ Right", [q] { if (q) q->Right(); }, Color::Hex(0x43A047), 84);
    Button* wrong = kit::MakeButton("WrongBtn", ct, Box{.pos = {255, 330}, .size = {470, 250}, .anchor = Anchor::Bottom()},
                                    "✖ Wrong", [q] { if (q) q->Wrong(); }, Color::Hex(0xE53935), 84);
    for (Button* b : {right, wrong}) {
        // Scaled to nothing for the opening. The anchored place is set again afterwards: the canvas is not sized
        // yet, and a transform change made now would otherwise be read back as a move.
        auto* rt = static_cast<RectTransform*>(b->transform());
        Vector2 place = rt->anchoredPosition();
        rt->set_localScale({0, 0, 0});
        rt->set_anchoredPosition(place);
    }
    quiz->right_btn = right;
    quiz->wrong_btn = wrong;

    quiz->camera_btn = MakeCameraButton(ct, Box{.pos = {-110, -420}, .size = {160, 160}, .anchor = Anchor::TopRight()},
                                        [q] { if (q) q->CameraChange(); });

    quiz->_tick = Mark("Tick", ct, "✅")->gameObject();
    quiz->_cross = Mark("Cross", ct, "❌")->gameObject();

    Image* alert01 = kit::MakePanel("AlertScreen01", ct, Color::Hex(0xFF1744).WithAlpha(0.45f), false);
    Pulse(alert01, 0.12f, 0.45f);
    alert01->gameObject()->SetActive(false);
    quiz->alert_screen_01 = alert01;
    // This alert has no Pulse and keeps its steady alpha of 0.4.
    Image* alert = kit::MakePanel("AlertScreen", ct, Color::Hex(0xD50000).WithAlpha(0.4f), false);
    alert->gameObject()->SetActive(false);
    quiz->aler_Screen = alert;
    quiz->fade_screen = kit::MakePanel("FadeScreen", ct, Color::Hex(0x1A237E), true);

    GameObject* sounds = GameObject::Create("Sounds", root->transform());
    quiz->audiosource = Source(sounds);
    // The looping whistle has a source of its own, so starting or stopping it leaves the answer
    // sounds alone.
    quiz->alert_source = Source(GameObject::Create("AlertSound", sounds->transform()), "whistle", true);
    quiz->tick_clip = AudioClips::Get("correct");
    quiz->wrong_clip = AudioClips::Get("wrong");

    quiz->calculationGroup = {{CalculationType::PLUS}, {CalculationType::MINUS}, {CalculationType::MULTI},
                              {CalculationType::DIVIDE}, {CalculationType::COMPARISON}};
    quiz->savecalGroup_index = -1;  // every group may be drawn
    return root;
}

}  // namespace

// The registry gets the function, not a built object, so nothing is created at this point.
MG_STARTUP void register_templates(Registry& r) { r.Add("gameLevels/MathQuiz", BuildMathQuiz); }

}  // namespace math_quiz
