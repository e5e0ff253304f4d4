// The code memory games' templates: "Locker" (spinning code card, locker, keypad) and "PasswordGuess" (password, hand, keypad).
#include <functional>
#include <string>

#include "games/voice_quiz/code_memory/locker.h"
#include "games/voice_quiz/code_memory/password.h"
#include "games/voice_quiz/code_memory/register.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "shell/common/camera_background.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace code_memory {
namespace {

// Builds the object trees of the two memory games in code and registers a builder for each. A
// builder creates the root and its controller first, then the canvas and widgets, and stores in
// the controller's fields the references its methods use later. Key and camera buttons call back
// into the controller through a captured Ref that is tested on each press. Both games share the
// helpers for backdrop, keypad, digit slots and sound sources, while timing set in the animation
// clips decides when parts hide or typing opens.
const Color kInk = Color::Hex(0x263238);
const Color kKey = Color::Hex(0x455A64);
const Color kSlot = Color::Hex(0xECEFF1);

// The canvas draws through a camera, which is not set here: each controller assigns the main
// camera in its Start, to the canvases in its list.
Canvas* GameCanvas(const std::string& name, Transform* parent) {
    Canvas* c = kit::MakeCanvas(name, 5, parent);
    c->set_renderMode(RenderMode::ScreenSpaceCamera);
    return c;
}

// The backdrop and the hidden live-camera picture the camera button swaps in for it.
void Backdrops(Transform* ct, Color color, const std::vector<std::tuple<const char*, float, float>>& deco,
               Ref<GameObject>& bgOut, Ref<GameObject>& faceOut) {
    Image* bg = kit::MakePanel("Backdrop", ct, color, false);
    for (auto [emoji, x, y] : deco)
        kit::MakeImage("Deco", bg->transform(), Box{.pos = {x, y}, .size = {170, 170}}, std::string("emoji:") + emoji,
                       Color::white().WithAlpha(0.22f))
            ->set_raycastTarget(false);
    // Handed back so that the controller's CameraChange can pass both objects to its toggle.
    bgOut = bg->gameObject();
    faceOut = MakeLiveCameraPicture(ct, {bg->gameObject()});
}

// Round, in the free place right of the keypad's 0.
GameObject* CameraButton(Transform* ct, float keypadTopY, std::function<void()> onClick) {
    // Uses the keypad's grid: 300 is its column gap and 146 its row gap. With a top of -400 the
    // button sits at y -838, level with the 0 key. Changing the gaps in Keypad means changing
    // these numbers too.
    return MakeCameraButton(ct, Box{.pos = {300, keypadTopY - 3 * 146}, .size = {140, 140}}, std::move(onClick));
}

// Keys 1-9 in three rows and 0 below the middle, big enough for a thumb.
GameObject* Keypad(Transform* ct, float topY, std::function<void(int)> press) {
    RectTransform* pad = kit::MakeRect("Keypad", ct, Box{.pos = {0, 0}, .size = {0, 0}, .anchor = Anchor::Stretch()});
    const float w = 270, h = 128, gapX = 300, gapY = 146;  // the camera button sits in the same grid
    for (int d = 0; d <= 9; ++d) {
        // Key 7 gives row 6 / 3 = 2 and column 6 % 3 = 0, the left end of the third row. Zero
        // would not fit the formula, so it is placed by hand in row 3, column 1.
        int row = d == 0 ? 3 : (d - 1) / 3;
        int col = d == 0 ? 1 : (d - 1) % 3;
        // Columns 0 to 2 become x -300, 0 and 300, and rows step down from topY, so topY is the
        // centre of the first row, not its edge.
        Box box{.pos = {(col - 1) * gapX, topY - row * gapY}, .size = {w, h}};
        // The handler keeps its own copies of press and d, since both locals are gone by the time
        // a key is pressed.
        kit::MakeButton("Key" + std::to_string(d), pad, box, std::to_string(d), [press, d] { press(d); }, kKey, 84);
    }
    return pad->gameObject();
}

// Returns the text, not the box around it, so a caller that deactivates the result hides the digit
// and leaves the empty box on show.
Text* Slot(const std::string& name, Transform* ct, float x, float y, float size) {
    Image* box = kit::MakeImage(name + "Box", ct, Box{.pos = {x, y}, .size = {size, size}}, "panel", kSlot);
    box->set_raycastTarget(false);
    return kit::MakeText(name, box->transform(), Box{.size = {size, size}}, "", size * 0.7f, kInk);
}

SpritePtr BigEmoji(const std::string& emoji, float pixels) {
    SpriteDef d;
    d.name = "code_memory_" + emoji;
    d.shape = SpriteShape::Emoji;
    d.text = emoji;
    // The size is given in hundredths of the pixel count, so 270 becomes 2.7.
    d.size = {pixels / 100, pixels / 100};
    return Sprites::Make(d);
}

AudioSource* Source(GameObject* on) { return on->AddComponent<AudioSource>(); }

// ---- locker ----

GameObject* BuildLocker(Transform* parent) {
    GameObject* root = GameObject::Create("Locker", parent);
    auto* locker = root->AddComponent<LockerGameController>();
    // The button handlers capture this Ref and test it before each call, rather than holding the
    // raw pointer.
    Ref<LockerGameController> lk = locker;
    Canvas* canvas = GameCanvas("LockerCanvas", root->transform());
    locker->canvas = {canvas};
    Transform* ct = canvas->transform();

    Backdrops(ct, Color::Hex(0x26A69A), {{"🔑", -400, 760}, {"💰", 410, -40}, {"🗝️", -410, -60}}, locker->_bg,
              locker->cam_face);
    kit::MakeText("Title", ct, Box{.pos = {0, -230}, .size = {980, 120}, .anchor = Anchor::Top()}, "Crack the locker!", 84,
                  Color::white());

    // The card rises above the locker, clear of the padlock; it ends at local y 140 in its holder.
    RectTransform* holder = kit::MakeRect("CardHolder", ct, Box{.pos = {0, 300}, .size = {0, 0}});
    // The card starts at y 60 and the tween in PauseNumberCount::Start takes it to 140, a rise of
    // 80 over five seconds.
    Image* card = kit::MakeCard("NumberCard", holder, Box{.pos = {0, 60}, .size = {600, 230}}, Color::Hex(0xFFF8E1));
    card->set_raycastTarget(false);
    auto* spinner = card->gameObject()->AddComponent<PauseNumberCount>();
    Text* digits[3];
    for (int i = 0; i < 3; ++i)
        digits[i] = kit::MakeText("Digit" + std::to_string(i + 1), card->transform(),
                                  Box{.pos = {(i - 1) * 180.f, 0}, .size = {170, 210}}, "0", 170, kInk);
    spinner->numbtxt1 = digits[0];
    spinner->numbtxt2 = digits[1];
    spinner->numbtxt3 = digits[2];

    // Emoji bitmaps are 136 px: the lock and its prizes stay within twice that.
    Image* lockPic = kit::MakeImage("LockerImg", ct, Box{.pos = {0, 40}, .size = {270, 270}});
    lockPic->set_sprite(BigEmoji("🔒", 270));
    lockPic->set_raycastTarget(false);
    locker->lockerImg = lockPic;
    // The order here is the order of the prizes, but the controller steps the stored index before
    // it shows a picture. From the default 0 the first win shows the money bag at index 1, and the
    // open padlock comes up only after the crown at index 4 wraps round. All are made at 270, like
    // the closed lock, so SetNativeSize treats them alike.
    for (const char* e : {"🔓", "💰", "💎", "🎁", "👑"}) locker->unlockImg.push_back(BigEmoji(e, 270));

    // A hint that hides itself when the digits stop (its animation calls DeActiveItSelf).
    Text* hint = kit::MakeText("Hint", ct, Box{.pos = {0, 630}, .size = {900, 90}}, "Watch the digits...", 58,
                               Color::white());
    hint->gameObject()->AddComponent<DeActive>();
    // The clip lasts 5 seconds to match the card's tween, so the hint leaves as the digits stop;
    // change the two durations together. The event name must equal the message that DeActive
    // registers in Awake, or the hint would stay.
    auto clip = std::make_shared<AnimationClip>(AnimationClip{
        .name = "HintPulse",
        .length = 5.0f,
        .tracks = {AnimationTrack::Scale("", {{0, {1, 1, 1}}, {1.25f, {1.12f, 1.12f, 1}}, {2.5f, {1, 1, 1}},
                                              {3.75f, {1.12f, 1.12f, 1}}, {5.0f, {1, 1, 1}}})},
        .events = {{.time = 5.0f, .functionName = "DeActiveItSelf"}},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Pulse", .clip = clip}};
    hint->gameObject()->AddComponent<Animator>()->runtimeAnimatorController = ctl;

    // The typed digits, each hidden until its key is pressed.
    RectTransform* typed = kit::MakeRect("Num", ct, Box{.pos = {0, -230}, .size = {600, 170}});
    Text* slots[3];
    for (int i = 0; i < 3; ++i) {
        slots[i] = Slot("NumTxt" + std::to_string(i + 1), typed, (i - 1) * 190.f, 0, 160);
        // Only the digit's text is hidden. PressCount activates it after setting its value, so the
        // placeholder boxes show how many digits are expected.
        slots[i]->gameObject()->SetActive(false);
    }
    locker->numtxt1 = slots[0];
    locker->numtxt2 = slots[1];
    locker->numtxt3 = slots[2];
    // This is the parent of all three boxes, so one SetActive on a win clears the whole row.
    locker->num = typed->gameObject();

    // The same -400 goes to the camera button below, which keeps it in line with the bottom row.
    Keypad(ct, -400, [lk](int d) {
        if (lk) lk->PressCount(d);
    });
    CameraButton(ct, -400, [lk] {
        if (lk) lk->CameraChange();
    });

    Image* alert = kit::MakePanel("AlertScreen", ct, Color::Hex(0xD50000).WithAlpha(0.45f), false);
    kit::MakeText("AlertText", alert->transform(), Box{.pos = {0, 70}, .size = {900, 160}}, "Wrong code!", 110,
                  Color::white());
    alert->gameObject()->SetActive(false);
    locker->alertScreen = alert->gameObject();

    GameObject* sounds = GameObject::Create("Sounds", root->transform());
    locker->audiosource = Source(sounds);
    // The spinning sound gets a source of its own because the controller changes that source's
    // volume every frame; key and result sounds on the other source are unaffected.
    AudioSource* spin = Source(GameObject::Create("SpinSound", sounds->transform()));
    spin->set_clip(AudioClips::Get("loop_shaker"));
    spin->set_loop(true);
    // Starts silent and is faded up by the controller's Update once its Start has set isLoop.
    spin->set_volume(0);
    spin->playOnAwake = true;
    locker->count_audiosource = spin;
    locker->buttonpress = AudioClips::Get("click");
    locker->unlock = AudioClips::Get("correct");
    locker->unlockfailed = AudioClips::Get("wrong");
    return root;
}

// ---- password ----

constexpr int kPasswordLength = 4;

// Cover is the first state and plays when the animator is enabled; Success can be entered from any
// state, through its trigger. The trigger's name must stay the one that _lvlComplete sets.
AnimatorControllerPtr HandController() {
    auto cover = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Cover",
        .length = 0.6f,
        .tracks = {AnimationTrack::Position("", {{0, {0, -1250, 0}}, {0.6f, {0, 345, 0}}})},
        .events = {{.time = 0.6f, .functionName = "DisableAnim"}},
    });
    auto success = std::make_shared<AnimationClip>(AnimationClip{
        .name = "Success",
        .length = 0.4f,
        .tracks = {AnimationTrack::Active("Palm", {{0, false}}), AnimationTrack::Active("Thumb", {{0, true}}),
                   AnimationTrack::Scale("", {{0, {1, 1, 1}}, {0.2f, {1.25f, 1.25f, 1}}, {0.4f, {1, 1, 1}}})},
    });
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = "Cover", .clip = cover}, {.name = "Success", .clip = success}};
    ctl->parameters = {{.name = "Success", .type = AnimatorControllerParameterType::Trigger}};
    ctl->transitions = {{.from = "Any", .to = "Success", .conditions = {{.parameter = "Success"}}}};
    return ctl;
}

GameObject* BuildPasswordGuess(Transform* parent) {
    GameObject* root = GameObject::Create("PasswordGuess", parent);
    auto* game = root->AddComponent<PasswordGuessController>();
    Ref<PasswordGuessController> pg = game;
    Canvas* canvas = GameCanvas("PasswordCanvas", root->transform());
    game->canvas = {canvas};
    Transform* ct = canvas->transform();

    Backdrops(ct, Color::Hex(0x7E57C2), {{"🔐", -400, 760}, {"🔢", 410, -60}, {"🧠", -410, -40}}, game->_bg,
              game->cam_face);
    kit::MakeText("Title", ct, Box{.pos = {0, -250}, .size = {980, 120}, .anchor = Anchor::Top()},
                  "Remember the password!", 76, Color::white());
    Image* clock = kit::MakeImage("CounterBadge", ct, Box{.pos = {0, 480}, .size = {220, 220}}, "circle",
                                  Color::Hex(0xFFD54F));
    clock->set_raycastTarget(false);
    // The "3" is a placeholder: the controller's Start replaces it with the whole part of its
    // timer.
    game->counter_txt = kit::MakeText("CounterTxt", clock->transform(), Box{.size = {200, 200}}, "3", 130, kInk);

    Image* card = kit::MakeCard("PasswordCard", ct, Box{.pos = {0, 230}, .size = {880, 260}});
    card->set_raycastTarget(false);
    game->random_txt = kit::MakeText("RandomTxt", card->transform(), Box{.size = {840, 240}}, "", 170, kInk);

    // Slots are added left to right because EnteredNumber fills them in list order, and their
    // count sets the password's length. The offsets are -1.5, -0.5, 0.5 and 1.5 times 200, giving
    // x -300, -100, 100 and 300. The float divisor keeps the half; integer division would push the
    // row off centre.
    for (int i = 0; i < kPasswordLength; ++i)
        game->password_txt.push_back(
            Slot("PasswordTxt" + std::to_string(i + 1), ct, (i - (kPasswordLength - 1) / 2.f) * 200.f, -110, 170));

    game->number_group = Keypad(ct, -330, [pg](int d) {
        if (pg) pg->EnteredNumber(std::to_string(d));
    });
    // Kept apart from number_group because the two are hidden at different moments: this button
    // after the last digit, the keypad only on success.
    game->cameraBtn = CameraButton(ct, -330, [pg] {
        if (pg) pg->CameraChange();
    });

    // The hand waits below the screen; its animation slides a sheet over the password and the countdown, then
    // gives a thumbs-up on success.
    RectTransform* hand = kit::MakeRect("Hand", ct, Box{.pos = {0, -1250}, .size = {920, 540}});
    Image* sheet = kit::MakeCard("Sheet", hand, Box{.size = {920, 540}}, Color::Hex(0x4527A0));
    sheet->set_raycastTarget(false);
    // One mark a digit, left of the hand, which stays inside the sheet at no more than twice its picture's size.
    std::string marks;
    // The space goes before every mark but the first, so four digits give "? ? ? ?" with no stray
    // space to shift the centring.
    for (int i = 0; i < kPasswordLength; ++i) marks += i ? " ?" : "?";
    kit::MakeText("Hidden", sheet->transform(), Box{.pos = {-120, 0}, .size = {600, 200}}, marks, 130,
                                 Color::white());
    const Box handBox{.pos = {300, 20}, .size = {260, 260}};
    Image* palm = kit::MakeImage("Palm", hand, handBox);
    palm->set_sprite(Sprites::Get("emoji:✋"));
    palm->set_raycastTarget(false);
    Image* thumb = kit::MakeImage("Thumb", hand, handBox);
    thumb->set_sprite(Sprites::Get("emoji:👍"));
    thumb->set_raycastTarget(false);
    // Shares its box with the palm, so only one of them may be active; the Success clip swaps
    // them.
    thumb->gameObject()->SetActive(false);
    auto* anim = hand->gameObject()->AddComponent<Animator>();
    anim->runtimeAnimatorController = HandController();
    // Left enabled, the animator would cover the password at once. The controller enables it when
    // the countdown ends.
    anim->set_enabled(false);
    // Sits on the same object as the animator, so that the Cover clip's event finds its
    // DisableAnim handler.
    hand->gameObject()->AddComponent<AnimationEvent>()->passwordGuessController = pg;
    game->hand_anim = anim;

    // The message on its own banner across the covered password, clear of the title.
    Image* alert = kit::MakePanel("Alert", ct, Color::Hex(0xD50000).WithAlpha(0.45f), false);
    // Centred at y 345, where the Cover clip leaves the sheet, so the two have to move together.
    Image* banner = kit::MakeCard("AlertBanner", alert->transform(), Box{.pos = {0, 345}, .size = {960, 200}},
                                  Color::Hex(0xC62828));
    banner->set_raycastTarget(false);
    kit::MakeText("AlertText", banner->transform(), Box{.size = {920, 180}}, "Wrong password!", 80, Color::white());
    alert->gameObject()->SetActive(false);
    game->alert = alert->gameObject();

    game->audiosource = Source(GameObject::Create("Sounds", root->transform()));
    game->tap_clip = AudioClips::Get("tap");
    game->page_clip = AudioClips::Get("swoosh");
    game->alert_clip = AudioClips::Get("wrong");
    return root;
}

}  // namespace

// The strings are the keys the builders are registered under, so code that asks for a template
// must use the same text.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/Locker", BuildLocker);
    r.Add("gameLevels/PasswordGuess", BuildPasswordGuess);
}

}  // namespace code_memory
