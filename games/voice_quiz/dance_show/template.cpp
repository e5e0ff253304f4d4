// The dance templates: "DanceManager", seven short acts each with its dancers, props and cues, and
// "MonkeyDanceManager", the swipe hint and the monkey with its two moves.
#include "games/voice_quiz/dance_show/dance_show.h"
#include "games/voice_quiz/dance_show/register.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/sprite_parts.h"
#include "shell/turn_screen.h"
#include "shell/ui_kit.h"

using namespace engine;

namespace dance_show {
namespace {

// Builds the two levels in code, with their pictures, clips, sounds and texts, and registers the
// builders by name. BuildDance turns a table of acts into a dancer, a prop and a caption each,
// hidden and stored as sequences for DanceManager. The dancer's looping clip carries the sound
// cues and the LoopEnd event, which DanceEvents on the same object hands to the manager.
// BuildMonkey joins the swipe input, the toy and an animator whose two moves end in a SwipeEnd
// event, handed on by MonkeyEvents. Dancer and prop share this lap length; the props' inner key
// times and the cues are fixed numbers that must stay below it.
constexpr float kLap = 1.6f;  // one loop of every act

// Kept at namespace scope because the sound system is given its address and builds emitters from
// it after BuildDance has returned.
const Template kEmitter{"DanceEmitter", [](Transform* parent) {
                            GameObject* go = GameObject::Create("DanceEmitter", parent);
                            go->AddComponent<SoundEmitter>();
                            return go;
                        }};

// Places the picture relative to its parent, with its size in world units, about 100 px to the
// unit. A higher order is drawn in front: the props at 6 cover the dancers at 5.
GameObject* Emoji(const std::string& name, Transform* parent, const std::string& e, float size, Vector3 at,
                  int order = 5) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    go->AddComponent<SpriteRenderer>(Sprites::Emoji(e, size))->sortingOrder = order;
    return go;
}

// Drawn at -4, behind the trees at -2 and the dancers and props, so the order in which scenery is
// created does not matter.
void Block(const std::string& name, Transform* parent, Vector2 size, Color c, Vector3 at) {
    MakeSpriteObject(name, parent, at, ShapeSprite("dance_" + name, SpriteShape::Rect, size, c), -4);
}

Camera* MakeCamera(Transform* root, Color bg) {
    Camera* cam = MakeMainCamera(root, bg);
    return cam;
}

// Gives the object an animator with a single state that holds one clip. The state and the clip
// share the name, and tracks with an empty path move the object itself. By default the clip loops
// at the common lap; the swipe hint passes its own length of 1.2.
void Animate(GameObject* go, const std::string& name, std::vector<AnimationTrack> tracks,
             std::vector<AnimationEvent> events, bool loop = true, float length = kLap) {
    auto clip = std::make_shared<AnimationClip>(AnimationClip{.name = name,
                                                              .length = length,
                                                              .loop = loop,
                                                              .tracks = std::move(tracks),
                                                              .events = std::move(events)});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states = {{.name = name, .clip = clip}};
    go->AddComponent<Animator>()->runtimeAnimatorController = ctl;
}

// One row of the table in BuildDance. The rows are filled by position, so a field added or moved
// here shifts the meaning of each row.
struct Act {
    const char* caption;
    const char* dancer;
    const char* prop;
    int loops;
    std::vector<AnimationEvent> cues;  // the act's sound moments within a loop
    // The prop's move within a loop, about its place.
    std::vector<AnimationTrack> (*propMove)(Vector3 at);
};

// Climbs 4 units by 0.8, swelling to 1.3 and collapsing to 0.2 between 0.75 and 0.85, so the burst
// falls on the PlayBaloon cue at 0.8. Position keys replace the object's place instead of adding
// to it, which is why they are built from at. First and last keys agree, so the loop restarts
// without a jump.
std::vector<AnimationTrack> Rise(Vector3 at) {
    return {AnimationTrack::Position("", {{0, at}, {0.8f, at + Vector3{0, 4, 0}}, {kLap, at}}),
            AnimationTrack::Scale(
                "", {{0, {1, 1, 1}}, {0.75f, {1.3f, 1.3f, 1}}, {0.85f, {0.2f, 0.2f, 1}}, {kLap, {1, 1, 1}}})};
}
// Waits until 0.5, when the hit sounds, then flies 3 right and 5 up. The spin ends at -720, two
// whole turns, so starting again from 0 shows no jump.
std::vector<AnimationTrack> Fly(Vector3 at) {
    return {AnimationTrack::Position("", {{0, at}, {0.5f, at}, {1.1f, at + Vector3{3, 5, 0}}, {kLap, at}}),
            AnimationTrack::Euler(
                "", {{0, {0, 0, 0}}, {0.5f, {0, 0, 0}}, {1.1f, {0, 0, -540}}, {kLap, {0, 0, -720}}})};
}
// Changes opacity alone, so it needs no place: full at 0.2 and dim again at 1.0, the moments of
// the two switch clicks.
std::vector<AnimationTrack> Blink(Vector3) {
    return {AnimationTrack::Fade("", {{0, 0.25f}, {0.2f, 1}, {1.0f, 0.25f}, {kLap, 0.25f}})};
}
// Tilts by 12 degrees and lifts by 0.5 until 0.3, when the trunk opens, and is level again at 1.2,
// when it closes.
std::vector<AnimationTrack> Bump(Vector3 at) {
    return {
        AnimationTrack::Euler("", {{0, {0, 0, 0}}, {0.3f, {0, 0, 12}}, {1.2f, {0, 0, 0}}, {kLap, {0, 0, 0}}}),
        AnimationTrack::Position("", {{0, at}, {0.3f, at + Vector3{0, 0.5f, 0}}, {1.2f, at}, {kLap, at}})};
}
// Squashed to 0.7 of its height at 0.4 and 1.2, together with the two chop sounds. Both position
// keys are the same, so the prop is held in its place.
std::vector<AnimationTrack> Chop(Vector3 at) {
    return {AnimationTrack::Scale("", {{0, {1, 1, 1}},
                                       {0.4f, {1.2f, 0.7f, 1}},
                                       {0.7f, {1, 1, 1}},
                                       {1.2f, {1.2f, 0.7f, 1}},
                                       {1.5f, {1, 1, 1}},
                                       {kLap, {1, 1, 1}}}),
            AnimationTrack::Position("", {{0, at}, {kLap, at}})};
}
// Keeps its shape until 0.8 and is flattest at 0.9, exactly when the wood breaks.
std::vector<AnimationTrack> Snap(Vector3 at) {
    return {AnimationTrack::Scale(
                "", {{0, {1, 1, 1}}, {0.8f, {1, 1, 1}}, {0.9f, {1.3f, 0.4f, 1}}, {kLap, {1, 1, 1}}}),
            AnimationTrack::Position("", {{0, at}, {kLap, at}})};
}
// Stands still until 0.8, then is thrown 2.5 to the right and laid over by 70 degrees; the hit at
// 0.85 sounds just as it starts to go.
std::vector<AnimationTrack> Knock(Vector3 at) {
    return {
        AnimationTrack::Position("", {{0, at}, {0.8f, at}, {1.1f, at + Vector3{2.5f, 0.6f, 0}}, {kLap, at}}),
        AnimationTrack::Euler("",
                              {{0, {0, 0, 0}}, {0.8f, {0, 0, 0}}, {1.1f, {0, 0, -70}}, {kLap, {0, 0, 0}}})};
}

// The dancer's loop: two hops with a sway.
std::vector<AnimationTrack> Groove(Vector3 at) {
    // A quarter lap is 0.4, so the hops peak at 0.4 and 1.2, once to each side, and the dancer is
    // back at its place at 0, 0.8 and 1.6.
    const float h = kLap / 4;
    return {
        AnimationTrack::Position("", {{0, at},
                                      {h, at + Vector3{-0.6f, 1.2f, 0}},
                                      {2 * h, at},
                                      {3 * h, at + Vector3{0.6f, 1.2f, 0}},
                                      {kLap, at}}),
        AnimationTrack::Euler(
            "",
            {{0, {0, 0, 0}}, {h, {0, 0, 10}}, {2 * h, {0, 0, 0}}, {3 * h, {0, 0, -10}}, {kLap, {0, 0, 0}}})};
}

GameObject* BuildDance(Transform* parent) {
    GameObject* root = GameObject::Create("DanceManager", parent);
    Camera* cam = MakeCamera(root->transform(), Color::Hex(0x311B92));
    auto* game = root->AddComponent<DanceManager>();
    game->cam = cam;

    // The stage: a floor, a curtain top and two spotlights.
    Block("Floor", root->transform(), {11, 3.4f}, Color::Hex(0x6D4C41), {0, -7.9f, 0});
    Block("Curtain", root->transform(), {11, 2.2f}, Color::Hex(0xB71C1C), {0, 8.7f, 0});

    GameObject* soundGo = GameObject::Create("DanceSounds", root->transform());
    // Switched off while the sound system is added, so that its emitter template is set before the
    // component wakes.
    soundGo->SetActive(false);
    auto* system = soundGo->AddComponent<SoundSystem>();
    system->emitterPrefab = &kEmitter;
    soundGo->SetActive(true);
    auto* sounds = soundGo->AddComponent<DanceSounds>();
    sounds->soundSystem = system;
    // The music is the one cue set to loop and not marked as a sound effect; the cues below give
    // just a clip and keep the other defaults of SoundData.
    sounds->bgm = {
        .clip = AudioClips::Get("music_game"), .volume = 0.6f, .loop = true, .isSoundEffect = false};
    sounds->baloon = {.clip = AudioClips::Get("pop")};
    sounds->canHit = {.clip = AudioClips::Get("hit")};
    sounds->lightSwitch = {.clip = AudioClips::Get("click")};
    sounds->trunkOpen = {.clip = AudioClips::Get("whoosh")};
    sounds->trunkClose = {.clip = AudioClips::Get("bounce")};
    sounds->carrotChop = {.clip = AudioClips::Get("cut")};
    sounds->woodBreak = {.clip = AudioClips::Get("explosion")};
    sounds->thiefHit = {.clip = AudioClips::Get("shoot")};
    game->sounds = sounds;

    Canvas* canvas = kit::MakeCanvas("DanceCanvas", 5, root->transform());
    kit::MakeText("Title", canvas->transform(),
                  {.pos = {0, -250}, .size = {1000, 110}, .anchor = kit::Anchor::Top()}, "Dance Show", 76,
                  Color::white());

    // The cue times repeat key times of the prop's move, so change them together. The names must
    // be ones that DanceSounds::PlayCue knows, since an unknown name plays nothing.
    const Act acts[] = {
        {"Balloon party!", "💃", "🎈", 2, {{0.8f, "PlayBaloon"}}, Rise},
        {"Kick the can!", "🕺", "🥫", 2, {{0.5f, "PlayCanHit"}}, Fly},
        {"Lights on, lights off!",
         "🪩",
         "💡",
         2,
         {{0.2f, "PlayLightSwitch"}, {1.0f, "PlayLightSwitch"}},
         Blink},
        {"Road trip!", "🧍", "🚗", 1, {{0.3f, "PlayTrunkOpen"}, {1.2f, "PlayTrunkClose"}}, Bump},
        {"Dinner dance!",
         "👩‍🍳",
         "🥕",
         2,
         {{0.4f, "PlayCarrotChop"}, {1.2f, "PlayCarrotChop"}},
         Chop},
        {"Karate chop!", "🥋", "🪵", 1, {{0.9f, "PlayWoodBreak"}}, Snap},
        {"Catch the thief!", "👮", "🦹", 1, {{0.85f, "PlayThiefHit"}}, Knock},
    };
    int n = 0;
    for (const Act& a : acts) {
        ++n;
        Sequence s;
        s.loopCount = a.loops;
        // Emoji bitmaps blur past twice their size: the dancer stays within 2.7 units (about 270 px) and the
        // prop within 2 so that its 1.3 stretch stays under that too; both stand on the floor's top (-6.2).
        const Vector3 dancerAt{-2.2f, -4.85f, 0}, propAt{2.4f, -5.2f, 0};
        GameObject* dancer = Emoji("Dancer" + std::to_string(n), root->transform(), a.dancer, 2.7f, dancerAt);
        // A copy, because the row is const and the loop's end event is added to the act's own
        // cues.
        std::vector<AnimationEvent> events = a.cues;
        // Just before the loop's end: an event at the very end would also fire as the clip starts.
        events.push_back({kLap - 0.01f, "LoopEnd"});
        Animate(dancer, "Dance", Groove(dancerAt), events);
        // Sits on the object that has the animator, so that it receives the events of the dancer's
        // clip.
        dancer->AddComponent<DanceEvents>()->manager = game;
        GameObject* prop = Emoji("Prop" + std::to_string(n), root->transform(), a.prop, 2.0f, propAt, 6);
        // The prop gets no events. The dancer alone reports the end of a loop; a second LoopEnd
        // here would use up the act's loops twice as fast.
        Animate(prop, "Prop", a.propMove(propAt), {});
        GameObject* caption =
            kit::MakeText("Caption" + std::to_string(n), canvas->transform(),
                          {.pos = {0, 170}, .size = {1000, 120}, .anchor = kit::Anchor::Bottom()}, a.caption,
                          64, Color::Hex(0xFFEB3B))
                ->gameObject();
        // The three are shown and hidden as one, so anything else added to an act must be listed
        // here or it would stay out of the switching.
        s.objects = {dancer, prop, caption};
        for (auto& o : s.objects) o->SetActive(false);
        game->sequences.push_back(std::move(s));
    }
    return root;
}

GameObject* BuildMonkey(Transform* parent) {
    GameObject* root = GameObject::Create("MonkeyDanceManager", parent);
    MakeCamera(root->transform(), Color::Hex(0x81C784));
    // Every emoji here stays within 2.7 units (about 270 px), twice its bitmap, so none is drawn blurred.
    Emoji("Tree", root->transform(), "🌴", 2.7f, {-3.4f, 1.6f, 0}, -2);
    Emoji("Tree2", root->transform(), "🌴", 2.4f, {3.6f, 2.2f, 0}, -2);
    Block("Ground", root->transform(), {11, 4.4f}, Color::Hex(0x558B2F), {0, -7.6f, 0});

    auto* input = root->AddComponent<MonkeyDanceInput>();
    input->xValue = 12;
    input->yValue = 12;
    input->checkValue = 25;
    auto* game = root->AddComponent<MonkeyDanceManager>();
    game->input = input;

    // The heights rest on the ground: its top is -7.6 + 2.2 = -5.4, and a monkey 2.7 tall centred
    // at -4.05 reaches down to -4.05 - 1.35 = -5.4.
    const Vector3 left{-2.4f, -4.05f, 0}, right{2.4f, -4.05f, 0};
    GameObject* monkey = Emoji("Monkey", root->transform(), "🐒", 2.7f, left, 5);
    // Makes a jump that turns once in 0.6. The middle key is the halfway point raised by 3, so
    // from left to right the monkey passes (0, -1.05) at 0.3. SwipeEnd at the landing releases the
    // input; without it the toy would stay locked after one move.
    auto move = [&](const std::string& name, Vector3 from, Vector3 to, float spin) {
        auto clip = std::make_shared<AnimationClip>(AnimationClip{
            .name = name,
            .length = 0.6f,
            .tracks = {AnimationTrack::Position(
                           "", {{0, from}, {0.3f, (from + to) * 0.5f + Vector3{0, 3, 0}}, {0.6f, to}}),
                       AnimationTrack::Euler("", {{0, {0, 0, 0}}, {0.6f, {0, 0, spin}}})},
            .events = {{0.6f, "SwipeEnd"}}});
        // The state takes the name held in the toy's leftToRight or rightToLeft, so both sides
        // stay in step if that text changes.
        return AnimatorState{.name = name, .clip = clip};
    };
    auto ctl = std::make_shared<AnimatorController>();
    // Idle has no clip, so the monkey rests at the left place where it was created until a move is
    // played.
    ctl->states = {{.name = "Idle"},
                   move(game->leftToRight, left, right, -360),
                   move(game->rightToLeft, right, left, 360)};
    // The first swipe brings the monkey out without a move, so the animator must not begin in one
    // of the jumps.
    ctl->defaultState = "Idle";
    auto* anim = monkey->AddComponent<Animator>();
    anim->runtimeAnimatorController = ctl;
    monkey->AddComponent<MonkeyEvents>()->manager = game;
    game->animator = anim;
    // Hidden last, once the animator and the event receiver are in place; the first swipe shows
    // it.
    monkey->SetActive(false);

    Canvas* canvas = kit::MakeCanvas("MonkeyCanvas", 5, root->transform());
    kit::MakeText("Title", canvas->transform(),
                  {.pos = {0, -250}, .size = {1000, 110}, .anchor = kit::Anchor::Top()}, "Monkey Dance", 76,
                  Color::white());
    GameObject* hint = GameObject::Create("SwipeTutorial", root->transform());
    Emoji("Hand", hint->transform(), "👆", 2.6f, {0, -1, 0}, 8);
    // Moves the hand and not the hint's root, so the words stay still. Child 0 is the hand because
    // the canvas is added afterwards. It slides up and to the right, the direction of the first
    // valid move, then rests from 0.8 to 1.2 before starting over.
    Animate(hint->transform()->GetChild(0)->gameObject(), "Point",
            {AnimationTrack::Position(
                "", {{0, {-1.5f, -2.5f, 0}}, {0.8f, {1.5f, 0.5f, 0}}, {1.2f, {1.5f, 0.5f, 0}}})},
            {}, true, 1.2f);
    // The hint's words go with its hand: the first swipe hides both.
    Canvas* hintCanvas = kit::MakeCanvas("HintCanvas", 5, hint->transform());
    kit::MakeText("Hint", hintCanvas->transform(),
                  {.pos = {0, -420}, .size = {1000, 200}, .anchor = kit::Anchor::Top()},
                  "Swipe up-right and down-left\nto make the monkey dance!", 54, Color::white());
    game->swipeTutorial = hint;

    // A pop as the monkey comes out, a hop for each move, a buzz for a swipe the wrong way.
    game->sound = GameObject::Create("MonkeySounds", root->transform())->AddComponent<AudioSource>();
    game->appearClip = AudioClips::Get("pop");
    game->leftToRightClip = AudioClips::Get("jump");
    game->rightToLeftClip = AudioClips::Get("bounce");
    game->missClip = AudioClips::Get("wrong");
    return root;
}

}  // namespace

// The part of each name after the slash is the level name used in the menu rows, so the two must
// change together.
MG_STARTUP void register_templates(Registry& r) {
    r.Add("gameLevels/DanceManager", BuildDance);
    r.Add("gameLevels/MonkeyDanceManager", BuildMonkey);
}

}  // namespace dance_show
