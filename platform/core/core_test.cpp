// Engine rules: lifecycle, references, guards, destroy, scenes, delayed calls, routines and time.
#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace engine;

namespace {
// Drives a real engine context frame by frame and checks what game code can observe of it. The
// fixture builds a fresh context with two empty scenes for each test, and Step advances it by
// frames of 1/60 s, so waits can be counted in frames. Small behaviours record their callbacks,
// either in this shared log or in their own fields, and the tests compare the records with the
// expected order or count. The log is global, so the fixture clears it before each test. The maths
// and random tests at the end need no context.
std::vector<std::string> g_log;

struct Probe : Behaviour {
    std::string id;
    // The id comes in through the constructor because on an active object Awake runs inside
    // AddComponent, before the caller could set a field.
    explicit Probe(std::string i = "") : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// Throws on each Update, so the number of logged errors equals the number of frames it was updated
// in.
struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
};

struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};

// Collects log lines for as long as it is in scope. The sink captures this, so the destructor must
// remove it or later log lines would be written into a dead object.
struct ErrorCapture {
    std::vector<LogLine> lines;
    int id;
    ErrorCapture() { id = Debug::AddSink([this](const LogLine& l) { lines.push_back(l); }); }
    ~ErrorCapture() { Debug::RemoveSink(id); }
    int errors() const {
        int n = 0;
        for (auto& l : lines) n += (l.level >= LogLevel::Error);
        return n;
    }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        ctx = std::make_unique<Context>();
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->registry().AddScene(1, "Game", [] {});
        // LoadScene would wait for the end of a frame; the immediate load gives objects created
        // before the first Step a scene to belong to.
        ctx->LoadSceneNow(0);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) ctx->Frame(1.f / 60);
    }
    std::unique_ptr<Context> ctx;
};
}  // namespace

TEST_F(CoreTest, LifecycleOrderForActiveAndHiddenObjects) {
    auto* a = GameObject::Create("a");
    a->AddComponent<Probe>("a");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_log.clear();
    Step();
    // Start is held back from AddComponent to the next frame, where it runs ahead of that frame's
    // first Update.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.Update"}));

    // A hidden object awakes at its first activation, not before.
    g_log.clear();
    auto* h = GameObject::Create("h");
    // Hidden before the component is added, since adding it to an active object would run Awake at
    // once.
    h->SetActive(false);
    h->AddComponent<Probe>("h");
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update"}));
    g_log.clear();
    h->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    g_log.clear();
    h->SetActive(false);
    // No frame ran while h was active, so it is disabled without having had Start or Update.
    EXPECT_EQ(g_log, (std::vector<std::string>{"h.OnDisable"}));
}

TEST_F(CoreTest, TemplateFieldsAreSetBeforeAwake) {
    struct Field : Behaviour {
        int value = 0;
        int seenAtAwake = -1;
        void Awake() override { seenAtAwake = value; }
    };
    ctx->registry().Add("gameLevels/Probe", [](Transform* parent) {
        auto* go = GameObject::Create("Probe", parent);
        // The value is set after AddComponent returns, so reading 7 in Awake shows that Awake is
        // held until the whole build function has finished.
        go->AddComponent<Field>()->value = 7;
        return go;
    });
    GameObject* go = Instantiate(Resources::Load("gameLevels/Probe"));
    ASSERT_TRUE(go);
    EXPECT_EQ(go->GetComponent<Field>()->seenAtAwake, 7);
    ErrorCapture cap;
    // An unknown path makes Load return null, and the pointer overload of Instantiate turns that
    // into one logged error and a null result.
    EXPECT_EQ(Instantiate(Resources::Load("gameLevels/Nope")), nullptr);
    EXPECT_EQ(cap.errors(), 1);
}

TEST_F(CoreTest, RefReadsNullAfterDestroyAndThrowsOnUse) {
    auto* go = GameObject::Create("x");
    Ref<Counter> r = go->AddComponent<Counter>();
    Destroy(go);
    EXPECT_TRUE(r);  // still answers until the end of the frame
    Step();
    EXPECT_FALSE(r);
    EXPECT_THROW(r->updates++, MissingObject);
}

TEST_F(CoreTest, RefReadsNullAfterSceneLoadButKeptObjectsSurvive) {
    Ref<GameObject> plain = GameObject::Create("plain");
    Ref<GameObject> kept = GameObject::Create("kept");
    DontDestroyOnLoad(kept.get());
    SceneManager::LoadScene(1);
    EXPECT_TRUE(plain);
    // The load is only pending here: the old scene stays active and its objects stay alive until
    // the frame ends.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Splash");
    Step();
    EXPECT_FALSE(plain);
    EXPECT_TRUE(kept);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
}

TEST_F(CoreTest, ThrowingCallbackIsLoggedAndOthersRun) {
    ErrorCapture cap;
    Debug::SetEcho(false);
    GameObject::Create("bad")->AddComponent<Thrower>();
    auto* c = GameObject::Create("good")->AddComponent<Counter>();
    Step(3);
    Debug::SetEcho(true);
    EXPECT_EQ(c->updates, 3);
    // One error per frame for three frames: a behaviour that throws is neither disabled nor
    // removed, and the exception does not leave Frame.
    ASSERT_EQ(cap.errors(), 3);
    EXPECT_NE(cap.lines[0].text.find("bad"), std::string::npos);
    EXPECT_NE(cap.lines[0].text.find("boom"), std::string::npos);
}

TEST_F(CoreTest, DestroyTakesEffectAtEndOfFrameWithHooks) {
    auto* parent = GameObject::Create("parent");
    parent->AddComponent<Probe>("p");
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Probe>("c");
    Step();
    g_log.clear();
    Destroy(parent);
    EXPECT_EQ(GameObject::Find("child"), child);
    Step();
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    // Both objects still get their Update in the frame that destroys them. Then the whole subtree
    // is disabled, parent first, before the first OnDestroy runs.
    std::vector<std::string> want{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"};
    EXPECT_EQ(g_log, want);
}

TEST_F(CoreTest, DelayedCalls) {
    struct Inv : Behaviour {};
    auto* go = GameObject::Create("inv");
    auto* b = go->AddComponent<Inv>();
    int a = 0, r = 0, z = 0;
    b->Invoke("A", 0.5f, [&] { ++a; });
    b->InvokeRepeating("R", 0.f, 0.001f, [&] { ++r; });  // shorter than a frame: once per frame
    b->Invoke("Z", 0.f, [&] { ++z; });
    EXPECT_TRUE(b->IsInvoking("A"));
    Step();
    EXPECT_EQ(z, 1);
    EXPECT_EQ(r, 1);
    go->SetActive(false);  // hidden: calls keep running
    // With the first step this makes 29 frames, about 0.483 s, just short of the 0.5 s that A
    // waits for.
    Step(28);
    EXPECT_EQ(a, 0);
    Step(1);  // 30 frames: 0.5 s
    EXPECT_EQ(a, 1);
    EXPECT_EQ(r, 30);
    b->CancelInvoke("R");
    Step(5);
    EXPECT_EQ(r, 30);
    b->Invoke("A", 0.1f, [&] { ++a; });
    // The new call is due after 0.1 s, or 6 frames, but the object goes at the end of the next
    // one, so the 20 frames below pass without it.
    Destroy(go);
    Step(20);
    EXPECT_EQ(a, 1);  // died with its component
}

namespace {
struct Runner : Behaviour {
    std::vector<std::string> marks;
    Routine Sequence() {
        marks.push_back("start");
        co_await NextFrame();
        marks.push_back("next");
        co_await Wait(0.5f);
        marks.push_back("waited");
        // The nested routine starts at once, in the same frame as the mark before it, and this one
        // goes on in the frame in which the nested one finishes.
        co_await Nested();
        marks.push_back("after nested");
        co_await EndOfFrame();
        marks.push_back("eof");
        co_await FixedStep();
        marks.push_back("fixed");
    }
    Routine Nested() {
        marks.push_back("nested");
        co_await NextFrame();
        marks.push_back("nested done");
    }
    Routine Real(float s) {
        co_await WaitRealtime(s);
        marks.push_back("real");
    }
    // Has no end of its own, so it runs until it is stopped by handle or its object is hidden or
    // destroyed.
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            marks.push_back("tick");
        }
    }
};
}  // namespace

TEST_F(CoreTest, RoutineWaitKinds) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Sequence());
    // StartCoroutine runs the body up to its first wait before returning, so the first mark is
    // there without a frame.
    EXPECT_EQ(r->marks, (std::vector<std::string>{"start"}));
    Step();
    EXPECT_EQ(r->marks.back(), "next");
    // The 0.5 s wait began in frame 1. After 29 more frames only 0.483 s have passed; the 30th
    // completes it.
    Step(29);
    EXPECT_EQ(r->marks.back(), "next");
    Step();
    EXPECT_EQ(r->marks.back(), "nested");
    Step();
    EXPECT_EQ(r->marks.back(), "eof");  // nested done, after nested and end of frame all in one frame
    Step();
    // Not every frame holds a fixed step, as 1/60 s is less than 0.02 s. This is frame 33: 32
    // frames make 0.533 s, or 26 whole steps, and 33 make 0.55 s, or 27, so one falls here.
    EXPECT_EQ(r->marks.back(), "fixed");
}

TEST_F(CoreTest, RoutinesStopWhenHiddenOrStopped) {
    auto* go = GameObject::Create("r");
    auto* r = go->AddComponent<Runner>();
    auto h = r->StartCoroutine(r->Forever());
    Step(3);
    EXPECT_EQ(r->marks.size(), 3u);
    r->StopCoroutine(h);
    Step(3);
    EXPECT_EQ(r->marks.size(), 3u);
    r->StartCoroutine(r->Forever());
    // Hiding ends the routine for good; showing the object again does not resume it. Delayed calls
    // differ, as they keep running while hidden.
    go->SetActive(false);
    go->SetActive(true);
    Step(3);
    EXPECT_EQ(r->marks.size(), 3u);
    EXPECT_EQ(ctx->routineCount(), 0u);
}

TEST_F(CoreTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    struct Fixed : Behaviour {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto* go = GameObject::Create("t");
    auto* f = go->AddComponent<Fixed>();
    auto* r = go->AddComponent<Runner>();
    Step();
    int fixedBefore = f->n;
    Time::set_timeScale(0);
    r->StartCoroutine(r->Real(0.2f));
    // The runner is passed as a parameter, which is copied into the coroutine frame. A capture
    // would live in the temporary lambda, which is gone by the time the wait ends.
    r->StartCoroutine([](Runner* self) -> Routine {
        co_await Wait(0.1f);
        self->marks.push_back("game");
    }(r));
    // 30 frames are 0.5 s of real time, enough for the 0.2 s real wait, while the 0.1 s game wait
    // makes no progress.
    Step(30);
    EXPECT_EQ(f->n, fixedBefore);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"real"}));
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    Time::set_timeScale(1);
    // The game wait needs 6 frames at normal scale; the seventh leaves room for rounding.
    Step(7);
    EXPECT_EQ(r->marks.back(), "game");
    EXPECT_GT(f->n, fixedBefore);
}

TEST_F(CoreTest, FixedStepRunsFiftyTimesPerGameSecond) {
    struct Fixed : Behaviour {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto* f = GameObject::Create("t")->AddComponent<Fixed>();
    Step();  // Start
    f->n = 0;
    Step(60);
    // 60 frames are 1 s, or 50 steps of 0.02 s. Time left over from the first frame and rounding
    // can shift the count by one.
    EXPECT_NEAR(f->n, 50, 1);
}

TEST_F(CoreTest, TransformHierarchyAndFind) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", a->transform());
    root->transform()->set_position({1, 2, 0});
    root->transform()->set_localScale({2, 2, 2});
    root->transform()->set_eulerAngles({0, 0, 90});
    a->transform()->set_localPosition({1, 0, 0});
    Vector3 p = a->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90 degrees about z
    // to (0,2,0), and moves by (1,2,0) to (1,4,0).
    EXPECT_NEAR(p.y, 4, 1e-4);
    // Setting a world position has to be undone through the parents: under a and root, (5,5,0)
    // becomes the local position (0.5,-2,0).
    b->transform()->set_position({5, 5, 0});
    EXPECT_NEAR(b->transform()->position().x, 5, 1e-4);
    EXPECT_NEAR(b->transform()->position().y, 5, 1e-4);
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
    EXPECT_EQ(root->transform()->Find("a/c"), nullptr);
    EXPECT_EQ(root->transform()->GetChild(0), a->transform());
    EXPECT_THROW(root->transform()->GetChild(3), std::out_of_range);
    b->transform()->SetParent(nullptr);
    // Detaching keeps the world position, so the local one must be recomputed.
    EXPECT_NEAR(b->transform()->position().x, 5, 1e-4);
}

TEST(Maths, EulerRoundTripsAndRounding) {
    struct Case { Vector3 e; };
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{0, 0, 90}, Vector3{45, 0, 0}, Vector3{300, 100, 5}}) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        Quaternion q1 = Quaternion::Euler(e), q2 = Quaternion::Euler(back);
        // Compares the rotations and not the angles, because different Euler triples can describe
        // the same rotation.
        EXPECT_LT(Quaternion::Angle(q1, q2), 0.05f) << ToString(e) << " -> " << ToString(back);
    }
    // z first, then x, then y
    Vector3 v = Quaternion::Euler(90, 90, 0) * Vector3::forward();
    // The x turn takes forward to (0,-1,0), which the y turn leaves alone. With y before x it
    // would end at (1,0,0), and y would be 0.
    EXPECT_NEAR(v.y, -1, 1e-5);
    struct R { float in; int out; };
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2.
    for (R r : {R{0.5f, 0}, R{1.5f, 2}, R{2.5f, 2}, R{-0.5f, 0}, R{2.6f, 3}}) EXPECT_EQ(Mathf::RoundToInt(r.in), r.out);
}

TEST(RandomRanges, IntExclusiveFloatInclusive) {
    RandomSource r(1);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        float f = r.Range(0.f, 1.f);
        EXPECT_GE(f, 0.f);
        EXPECT_LE(f, 1.f);
        sawTop |= v == 2;
    }
    EXPECT_TRUE(sawTop);
    RandomSource a(9), b(9);
    // Equal seeds must give equal draws.
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST_F(CoreTest, DestroyedBeforeStartIsNeverStarted) {
    auto* go = GameObject::Create("early");
    go->AddComponent<Probe>("e");
    // Destroyed while its Start is still waiting for the first frame, so it must also leave the
    // queue of pending starts.
    DestroyImmediate(go);
    Step();
    auto* keep = GameObject::Create("late");
    keep->AddComponent<Probe>("k");
    // The load lets the check cover a frame that ends in a scene change and one that runs in the
    // new scene.
    SceneManager::LoadScene(1);
    Step();
    Step();
    for (auto& l : g_log) EXPECT_NE(l, "e.Start");
}
