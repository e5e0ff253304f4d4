// Animators: keyframes on children, transitions with conditions and exit time, cross-fades, events.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/renderers.h"

using namespace engine;

namespace {
// Keeps every event name in arrival order, so a test can catch an event that is missing, repeated
// or out of order. The strings given to OnMessage must match the functionName values of the Swing
// clip's events.
struct Receiver : Behaviour {
    std::vector<std::string> got;
    void Awake() override {
        OnMessage("Hit", [this] { got.push_back("Hit"); });
        OnMessage("Done", [this] { got.push_back("Done"); });
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = std::make_unique<Context>();
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
        root = GameObject::Create("hero");
        arm = GameObject::Create("arm", root->transform());
        auto* hand = GameObject::Create("hand", arm->transform());
        sr = hand->AddComponent<SpriteRenderer>();
        recv = root->AddComponent<Receiver>();

        auto idle = std::make_shared<AnimationClip>();
        idle->name = "Idle";
        // Looping lets state time grow past the clip's end while sampling wraps: 1.5 s reads the
        // track at 0.5 s, so y is 1 again.
        idle->loop = true;
        // No clip length is set, so the last key gives it: 1 s here, which makes Idle's normalised
        // time equal to its seconds.
        idle->tracks.push_back(AnimationTrack::Position("arm", {{0, {0, 0, 0}}, {1, {0, 2, 0}}}));
        auto swing = std::make_shared<AnimationClip>();
        swing->name = "Swing";
        swing->tracks.push_back(AnimationTrack::Euler("arm", {{0, {0, 0, 0}}, {0.5f, {0, 0, 90}}}));
        swing->tracks.push_back(AnimationTrack::Tint("arm/hand", {{0, Color::white()}, {0.5f, Color::red()}}));
        // Active tracks are stepped, so the hand stays shown right up to 0.4 s and is hidden from
        // then on.
        swing->tracks.push_back(AnimationTrack::Active("arm/hand", {{0, true}, {0.4f, false}}));
        swing->events.push_back({0.25f, "Hit"});
        swing->events.push_back({0.5f, "Done"});
        auto c = std::make_shared<AnimatorController>();
        // With defaultState left empty the first entry, Idle, is the start state, so the order
        // matters. Rest has no clip and animates nothing.
        c->states = {{"Idle", idle}, {"Swing", swing}, {"Rest", nullptr}};
        c->parameters = {{"attack", AnimatorControllerParameterType::Trigger},
                         {"speed", AnimatorControllerParameterType::Float}};
        // "Any" leaves out the target itself, so a trigger set during Swing does not restart it.
        // No duration is given, so the change is a cut, not a fade.
        c->transitions.push_back({.from = "Any", .to = "Swing",
                                  .conditions = {{"attack", AnimatorConditionMode::If}}});
        // Exit time is normalised: 1 means the end of Swing, 0.5 s in, with no parameter needed.
        c->transitions.push_back({.from = "Swing", .to = "Rest", .hasExitTime = true, .exitTime = 1});
        // The speed parameter starts at 0 and must exceed 0.5, so Rest holds until a test raises
        // it.
        c->transitions.push_back({.from = "Rest", .to = "Idle",
                                  .conditions = {{"speed", AnimatorConditionMode::Greater, 0.5f}}});
        anim = root->AddComponent<Animator>();
        anim->runtimeAnimatorController = c;
    }
    // Frames have a fixed length of 1/60 s, so 30 of them make half a second whatever the real
    // clock does.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) ctx->Frame(1.f / 60);
    }
    std::unique_ptr<Context> ctx;
    GameObject *root, *arm;
    SpriteRenderer* sr;
    Receiver* recv;
    Animator* anim;
};
}  // namespace

TEST_F(AnimatorTest, DefaultStateLoopsItsTrackOnAChild) {
    Step(30);  // half a second
    // One frame moves y by 2/60, about 0.033, so the tolerance allows for being a single frame
    // off.
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 0.05f);
    auto info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_NEAR(info.normalizedTime, 0.5f, 0.02f);
    Step(60);  // looped round: 1.5 s
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 0.05f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 0.03f);
}

TEST_F(AnimatorTest, TriggerExitTimeAndConditionsMoveThroughStates) {
    Step(10);
    anim->SetTrigger("attack");
    Step();
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Swing"));
    EXPECT_FALSE(anim->GetBool("attack"));  // the trigger was used up
    Step(15);  // 0.25 s in: the event fired once, the hand turns red
    EXPECT_EQ(recv->got, (std::vector<std::string>{"Hit"}));
    EXPECT_GT(sr->color.r, 0.99f);
    // Halfway from white to red green has dropped to about 0.5, while red stays at 1 throughout.
    EXPECT_LT(sr->color.g, 0.6f);
    Step(15);
    EXPECT_EQ(recv->got, (std::vector<std::string>{"Hit", "Done"}));
    EXPECT_FALSE(sr->gameObject()->activeSelf());
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 90, 1);
    Step();
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
    // Several frames with speed still 0 show that Rest does not leave by itself.
    Step(5);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
    anim->SetFloat("speed", 1);
    Step();
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, PlayCrossFadeRebindDisableAndSpeed) {
    anim->Play("Swing");
    anim->speed = 2;
    Step(15);  // 0.25 s at double speed = 0.5 s of the clip
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 90, 1);
    EXPECT_EQ(recv->got.size(), 2u);
    anim->speed = 1;
    // cross-fade back to Idle over 0.5 s: the arm's position blends in
    anim->CrossFadeInFixedTime("Idle", 0.5f);
    // 15 frames cover 0.25 s of the 0.5 s fade; the 30 after them bring it to 0.75 s, well past
    // its end.
    Step(15);
    EXPECT_TRUE(anim->IsInTransition(0));
    Step(30);
    EXPECT_FALSE(anim->IsInTransition(0));
    // Rebind puts every animated value back
    anim->Rebind();
    EXPECT_EQ(arm->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(sr->gameObject()->activeSelf());
    EXPECT_EQ(sr->color, Color::white());
    // a disabled animator leaves things where they are
    Step(20);
    Vector3 held = arm->transform()->localPosition();
    anim->set_enabled(false);
    Step(20);
    EXPECT_EQ(arm->transform()->localPosition(), held);
}

TEST_F(AnimatorTest, MissingStatesAndHandlersAreReportedNotFatal) {
    int warnings = 0;
    // The sink holds a reference to the local counter, so it has to be removed before the test
    // returns.
    int id = Debug::AddSink([&](const LogLine& l) { warnings += l.level == LogLevel::Warning; });
    anim->Play("Nope");
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Destroy(recv);
    Step();
    anim->Play("Swing");
    // 20 frames reach 0.33 s, past Hit at 0.25 s but short of Done at 0.5 s.
    Step(20);
    EXPECT_GE(warnings, 2);  // the Hit event had no receiver
    Debug::RemoveSink(id);
    EXPECT_EQ(Debug::errorCount(), 0);
}
