// 3D physics through real frames: resting, bouncing, triggers with moved bodies, exits, queries, constraints.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics3d/physics3d.h"

using namespace engine;

namespace {

// Counts the callbacks its object receives, so a test can tell one enter from a repeated one.
struct Recorder : Behaviour {
    int enters = 0, stays = 0, exits = 0, cEnters = 0, cExits = 0;
    Collision last;
    void OnTriggerEnter(Collider*) override { ++enters; }
    void OnTriggerStay(Collider*) override { ++stays; }
    void OnTriggerExit(Collider*) override { ++exits; }
    // Copies the collision so a test can read it after the callback has returned; the pointers
    // inside still need their objects to be alive.
    void OnCollisionEnter(Collision& c) override { ++cEnters; last = c; }
    void OnCollisionExit(Collision&) override { ++cExits; }
};

class Physics3DTest : public ::testing::Test {
protected:
    // Gives each run a new context with an empty scene, and collects anything logged at Error
    // level or above so that TearDown can fail the test for it.
    void SetUp() override {
        sink = Debug::AddSink([this](const LogLine& l) {
            if (l.level >= LogLevel::Error) errors.push_back(l.text);
        });
        ctx = std::make_unique<Context>();
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
    }
    // The context goes first, while the sink is still listening, so errors logged during its
    // destruction count too. errors.front() is evaluated only when the expectation fails, so an
    // empty list is never read.
    void TearDown() override {
        ctx.reset();
        Debug::RemoveSink(sink);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // Each frame lasts 0.02 seconds, so 50 of them make one second; the expected speeds and
    // distances below are worked out from that.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) ctx->Frame(0.02f);
    }
    // The box is 1 high and centred on the origin, so its top lies at y = 0.5 and a unit box or a
    // sphere of radius 0.5 rests on it at y = 1.
    GameObject* Ground() {
        auto* g = GameObject::Create("ground");
        g->AddComponent<BoxCollider>()->set_size({20, 1, 20});
        return g;
    }
    GameObject* Body(Vector3 p, bool sphere = false) {
        auto* g = GameObject::Create("body");
        g->transform()->set_position(p);
        if (sphere) g->AddComponent<SphereCollider>();
        else g->AddComponent<BoxCollider>();
        g->AddComponent<Rigidbody>();
        return g;
    }
    std::unique_ptr<Context> ctx;
    std::vector<std::string> errors;
    int sink = 0;
};

// Five seconds are ample for the fall and the settling. The single enter shows that resting
// contact isn't reported as a new collision over and over.
TEST_F(Physics3DTest, FallingBoxComesToRestOnTheGround) {
    auto* ground = Ground();
    auto* box = Body({0.2f, 4, 0.1f});
    auto* rec = box->AddComponent<Recorder>();
    Steps(250);
    EXPECT_NEAR(box->transform()->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(box->transform()->position().x, 0.2f, 0.01f);
    EXPECT_LT(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
    EXPECT_EQ(rec->cEnters, 1);
    EXPECT_EQ(rec->last.gameObject, ground);
    ASSERT_GT(rec->last.contactCount(), 0);
    EXPECT_NEAR(rec->last.GetContact(0).normal.y, 1, 0.05f);
    // Ground less box, so the value is positive. The formula gives about 7.0 and the tolerance
    // allows 6.0 to 8.0; a free fall over the full 3 units from y = 4 to y = 1 would arrive at
    // about 7.67, inside that band.
    EXPECT_NEAR(rec->last.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 1.0f);
}

TEST_F(Physics3DTest, BouncinessSetsTheRebound) {
    struct Case {
        float bounciness;
        // Peaks are heights above the resting position after a drop of 3: without bounce at most
        // 0.1, with full bounce at least half the drop and hardly more than all of it.
        float minPeak, maxPeak;
    } cases[] = {{0, 0, 0.1f}, {1, 1.5f, 3.2f}};
    for (auto& c : cases) {
        SetUp();
        Ground();
        auto* ball = Body({0, 4, 0}, true);
        auto mat = std::make_shared<PhysicMaterial>();
        mat->bounciness = c.bounciness;
        // Maximum lets the ball's own bounciness decide, since the ground is given no material.
        mat->bounceCombine = PhysicMaterialCombine::Maximum;
        ball->GetComponent<Collider>()->set_sharedMaterial(mat);
        auto* rec = ball->AddComponent<Recorder>();
        float peak = 0;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            // Measured only after the first contact; otherwise the starting height, 3 above rest,
            // would pass for a rebound.
            if (rec->cEnters > 0) peak = std::max(peak, ball->transform()->position().y - 1.0f);
        }
        EXPECT_GE(peak, c.minPeak) << c.bounciness;
        EXPECT_LE(peak, c.maxPeak) << c.bounciness;
        TearDown();
    }
    // Leaves a live context for the TearDown that the test framework runs after the body.
    SetUp();
}

// The arrow goes from x = -5 to 5 in steps of 0.1 and overlaps while |x| is below 0.5 + 0.2 = 0.7,
// about 13 positions. That leaves room for well over 5 stays between one enter and one exit, and
// both sides must hear of it.
TEST_F(Physics3DTest, MovedKinematicThroughStaticTriggerEntersOnceAndExitsOnce) {
    auto* zone = GameObject::Create("zone");
    zone->AddComponent<BoxCollider>()->set_isTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* arrow = GameObject::Create("arrow");
    arrow->AddComponent<SphereCollider>()->set_radius(0.2f);
    auto* rb = arrow->AddComponent<Rigidbody>();
    rb->set_isKinematic(true);
    auto* arrowRec = arrow->AddComponent<Recorder>();
    for (int i = 0; i <= 100; ++i) {
        // Moved through the transform rather than MovePosition, so the world has to pick up the
        // change by itself before it steps.
        arrow->transform()->set_position({-5 + 0.1f * i, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(zoneRec->enters, 1);
    EXPECT_EQ(zoneRec->exits, 1);
    EXPECT_GT(zoneRec->stays, 5);
    EXPECT_EQ(arrowRec->enters, 1);
    EXPECT_EQ(arrowRec->exits, 1);
}

// Neither object has a Rigidbody, and both sit at the same spot. The exit must reach the zone
// whichever way the piece leaves, and no second enter may follow.
TEST_F(Physics3DTest, LeavingInsideATriggerFiresExit) {
    enum How { DisableCollider, HideObject, DestroyObject };
    for (How how : {DisableCollider, HideObject, DestroyObject}) {
        SetUp();
        auto* zone = GameObject::Create("zone");
        zone->AddComponent<BoxCollider>()->set_isTrigger(true);
        auto* rec = zone->AddComponent<Recorder>();
        auto* piece = GameObject::Create("piece");
        piece->AddComponent<SphereCollider>()->set_radius(0.2f);
        Steps(2);
        ASSERT_EQ(rec->enters, 1) << how;
        if (how == DisableCollider) piece->GetComponent<Collider>()->set_enabled(false);
        if (how == HideObject) piece->SetActive(false);
        if (how == DestroyObject) Destroy(piece);
        Steps(2);
        EXPECT_EQ(rec->exits, 1) << how;
        EXPECT_EQ(rec->enters, 1) << how;
        TearDown();
    }
    SetUp();
}

// No frame runs before the queries, so they must already see objects created and moved just now.
TEST_F(Physics3DTest, RaysAndOverlapsFilterByLayerAndTriggers) {
    auto* ground = Ground();
    auto* trig = GameObject::Create("trigger");
    trig->transform()->set_position({0, 3, 0});
    trig->AddComponent<SphereCollider>()->set_isTrigger(true);
    auto* ignored = GameObject::Create("ignored");
    ignored->transform()->set_position({0, 5, 0});
    ignored->set_layer(2);
    ignored->AddComponent<BoxCollider>();
    RaycastHit hit;
    // The box at y = 5 is nearest but lies on layer 2, which the default mask leaves out. The
    // trigger's top is at 3 + 0.5 = 3.5, hence a distance of 10 - 3.5 = 6.5.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), trig);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, Mathf::Infinity, Physics::AllLayers).size(), 3u);
    // Two units from y = 10 reach only y = 8, above everything in the scene.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 2.f));
    struct FakeRay {
        Vector3 origin, direction;
    };
    EXPECT_TRUE(Physics::Raycast(FakeRay{{0, 10, 0}, {0, -1, 0}}, hit));
    // The sphere spans y = 3.4 to 4.6 and so touches both the trigger's top at 3.5 and the box's
    // underside at 4.5. The ray mask then drops the box and leaves one.
    EXPECT_EQ(Physics::OverlapSphere({0, 4, 0}, 0.6f).size(), 2u);
    EXPECT_EQ(Physics::OverlapSphere({0, 4, 0}, 0.6f, Physics::DefaultRaycastLayers).size(), 1u);
    EXPECT_EQ(Physics::OverlapBox({5, 0, 5}, {0.1f, 0.1f, 0.1f}).size(), 1u);
    EXPECT_TRUE(Physics::OverlapBox({5, 3, 5}, {0.1f, 0.1f, 0.1f}).empty());
    Bounds b = ground->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.size().x, 20, 0.1f);
}

// In half a second body a falls about 1.23, to below 4, and its z speed of 3 carries it about 1.5.
// The x impulse and the torque must leave no trace, and b must hang at y = 5 against gravity.
TEST_F(Physics3DTest, ConstraintsFreezeWhatTheySay) {
    auto* a = Body({0, 5, 0});
    auto* rbA = a->GetComponent<Rigidbody>();
    rbA->set_constraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rbA->AddForce({5, 0, 3}, ForceMode::Impulse);
    rbA->AddTorque({0, 0, 5}, ForceMode::Impulse);
    auto* b = Body({5, 5, 0});
    auto* rbB = b->GetComponent<Rigidbody>();
    rbB->set_constraints(RigidbodyConstraints::FreezePositionY);
    Steps(25);
    EXPECT_FLOAT_EQ(a->transform()->position().x, 0);
    EXPECT_GT(a->transform()->position().z, 1);
    EXPECT_LT(a->transform()->position().y, 4);
    EXPECT_LT(Quaternion::Angle(a->transform()->rotation(), Quaternion::identity()), 0.01f);
    EXPECT_FLOAT_EQ(b->transform()->position().y, 5);
}

TEST_F(Physics3DTest, ImpulsesForcesAndGravityChanges) {
    Physics::set_gravity({0, 0, 0});
    auto* a = Body({0, 0, 0});
    auto* rb = a->GetComponent<Rigidbody>();
    rb->set_mass(2);
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    Steps(1);
    // An impulse of 4 on mass 2 gives a speed of 2, while the VelocityChange below ignores mass
    // and gives exactly its own value.
    EXPECT_NEAR(rb->velocity().x, 2, 1e-3f);
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 1, 1e-3f);
    for (int i = 0; i < 50; ++i) {
        rb->AddForce({0, 10, 0});
        Steps(1);
    }
    // A force lasts for one step and is therefore added again each frame: 10 / 2 over one second
    // makes 5.
    EXPECT_NEAR(rb->velocity().y, 5, 0.01f);
    // Clears the speeds built up so far, so the -20 expected after one second comes from the new
    // gravity alone.
    rb->set_velocity({});
    Physics::set_gravity({0, -20, 0});
    auto* floating = Body({10, 0, 0});
    floating->GetComponent<Rigidbody>()->set_useGravity(false);
    Steps(50);
    EXPECT_NEAR(rb->velocity().y, -20, 0.1f);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 0);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -20, 0));
}

TEST_F(Physics3DTest, KinematicBodiesAndTeleports) {
    Ground();
    auto* box = Body({0, 3, 0});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->set_isKinematic(true);
    Steps(20);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 3);
    rb->MovePosition({1, 3, 0});
    Steps(1);
    EXPECT_NEAR(box->transform()->position().x, 1, 1e-4f);
    rb->set_isKinematic(false);
    // A teleport through the transform just after becoming dynamic. The box must then fall
    // straight down at x = 4, so no sideways speed may remain from the MovePosition.
    box->transform()->set_position({4, 6, 0});
    Steps(200);
    EXPECT_NEAR(box->transform()->position().x, 4, 0.01f);
    EXPECT_NEAR(box->transform()->position().y, 1, 0.03f);
}

TEST_F(Physics3DTest, MeshAndCapsuleColliders) {
    auto* floor = GameObject::Create("floor");
    // Both triangles are wound so that the cross product of their first and second edges points
    // up, towards the pill.
    floor->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    auto* pill = GameObject::Create("pill");
    pill->transform()->set_position({0, 3, 0});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->set_height(2);
    cap->set_radius(0.5f);
    auto* rb = pill->AddComponent<Rigidbody>();
    // Keeps the capsule upright: standing it rests at half its height, y = 1, while lying on its
    // side it would rest at its radius, 0.5.
    rb->set_freezeRotation(true);
    Steps(200);
    EXPECT_NEAR(pill->transform()->position().y, 1, 0.05f);
}

TEST_F(Physics3DTest, SameInputsGiveTheSamePosesAfter600Steps) {
    // Runs the whole scene in a fresh context and reads the poses before TearDown destroys the
    // bodies.
    auto run = [this] {
        SetUp();
        Ground();
        std::vector<GameObject*> bodies;
        for (int i = 0; i < 20; ++i) {
            auto* b = Body({(i % 4) * 1.1f - 2, 1.f + i * 0.8f, (i % 3) * 0.3f}, i % 2 == 0);
            b->transform()->set_rotation(Quaternion::Euler(i * 7.f, i * 11.f, 0));
            bodies.push_back(b);
        }
        Steps(600);
        std::vector<float> poses;
        for (auto* b : bodies) {
            Vector3 p = b->transform()->position();
            Quaternion q = b->transform()->rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        TearDown();
        return poses;
    };
    auto a = run();
    auto b = run();
    // Compares the floats exactly, so even a change in the order in which bodies or contacts are
    // handled can fail this test.
    EXPECT_EQ(a, b);
    SetUp();
}

TEST_F(Physics3DTest, AGameWithoutBodiesBuildsNoWorld) {
    Physics::set_gravity({0, -9.8f, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, -1, 0}));
    Steps(5);
    EXPECT_FALSE(Context::get().GetSystem<Physics3DWorld>().hasWorld());
}

}  // namespace
