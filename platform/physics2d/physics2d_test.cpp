// 2D physics through real frames: resting, bouncing, triggers with moved bodies, exits, queries, constraints.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics2d/physics2d.h"

using namespace engine;

namespace {

// Runs 2D physics scenes through whole engine frames and checks what game code would see: poses,
// velocities, hook counts and query results. The fixture sets up a context with an empty scene and
// a log sink; its helpers build a static ground and boxes, and Steps drives the frames. Small
// behaviours such as this one sit on the objects and count hooks, and the tests compare those
// counts with the steps run. Tests that loop over cases call SetUp and TearDown around each case,
// then SetUp once more for the framework's closing TearDown.
struct Recorder : Behaviour {
    int enters = 0, stays = 0, exits = 0;
    int cEnters = 0, cStays = 0, cExits = 0;
    // Raw pointers kept for comparison; they own nothing, so a collider destroyed later would
    // leave a dangling entry.
    std::vector<Collider2D*> others;
    Collision2D lastEnter;
    void OnTriggerEnter2D(Collider2D* c) override { ++enters; others.push_back(c); }
    void OnTriggerStay2D(Collider2D*) override { ++stays; }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
    // Copies the whole collision, contact points included, so a test can read it after the
    // callback has returned.
    void OnCollisionEnter2D(Collision2D& c) override { ++cEnters; lastEnter = c; }
    void OnCollisionStay2D(Collision2D&) override { ++cStays; }
    void OnCollisionExit2D(Collision2D&) override { ++cExits; }
};

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the context is made, so errors logged while it starts up or loads its
        // scene are collected too.
        sink = Debug::AddSink([this](const LogLine& l) {
            if (l.level >= LogLevel::Error) errors.push_back(l.text);
        });
        ctx = std::make_unique<Context>();
        // An empty scene is enough: the tests create their objects in code once it is loaded.
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
    }
    void TearDown() override {
        // The context goes first, while the sink still listens, so an error logged during its
        // destruction also fails the test. The message reads errors.front() only when the check
        // fails, which means the list is not empty.
        ctx.reset();
        Debug::RemoveSink(sink);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // One fixed step per frame.
    void Steps(int n) {
        // At 0.02 s a frame, 50 steps make one simulated second; the expected speeds and heights
        // in the tests are worked out from that.
        for (int i = 0; i < n; ++i) ctx->Frame(0.02f);
    }
    // With no Rigidbody2D the collider stays static. The slab is 1 high and centred on y, so its
    // top is at y + 0.5: over the default ground, a unit box or a ball of radius 0.5 rests with
    // its centre at 1.
    GameObject* Ground(float y = 0, float width = 20) {
        auto* g = GameObject::Create("ground");
        g->transform()->set_position({0, y, 0});
        g->AddComponent<BoxCollider2D>()->set_size({width, 1});
        return g;
    }
    // The collider is added before the body, so it first joins the simulation without one and must
    // then be taken over by the Rigidbody2D. Mass and drag keep their defaults of 1 and 0.
    GameObject* Box(Vector2 p, Vector2 size = {1, 1}, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        auto* g = GameObject::Create("box");
        g->transform()->set_position(p);
        g->AddComponent<BoxCollider2D>()->set_size(size);
        g->AddComponent<Rigidbody2D>()->set_bodyType(type);
        return g;
    }
    std::unique_ptr<Context> ctx;
    std::vector<std::string> errors;
    int sink = 0;
};

TEST_F(Physics2DTest, FallingBoxComesToRestOnTheGround) {
    auto* ground = Ground();
    auto* box = Box({0.3f, 5});
    auto* rec = box->AddComponent<Recorder>();
    auto* groundRec = ground->AddComponent<Recorder>();
    // Four simulated seconds: the fall takes about 0.9 s and the rest leaves the box time to
    // settle and fall asleep.
    Steps(200);
    auto* rb = box->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(box->transform()->position().y, 1.0f, 0.02f);
    EXPECT_NEAR(box->transform()->position().x, 0.3f, 1e-3f);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rec->cEnters, 1);
    EXPECT_EQ(groundRec->cEnters, 1);
    // Falling asleep on the ground must not count as leaving it, so no exit is expected.
    EXPECT_EQ(rec->cExits, 0);
    // The contact as the box saw it: the other side, a normal pointing up at the box, the impact speed.
    EXPECT_EQ(rec->lastEnter.gameObject, ground);
    EXPECT_EQ(rec->lastEnter.collider, ground->GetComponent<Collider2D>());
    ASSERT_GT(rec->lastEnter.contactCount(), 0);
    EXPECT_NEAR(rec->lastEnter.GetContact(0).normal.y, 1.f, 1e-3f);
    // The value is the other body's velocity less the box's own. The ground stands still and the
    // box falls with a negative y, so the difference is positive; the root is about 8.3.
    EXPECT_NEAR(rec->lastEnter.relativeVelocity.y, std::sqrt(2 * 9.81f * 3.5f), 1.0f);
}

// The ball's centre drops 4, from 5 to its resting height of 1. A bounce keeps the square of the
// bounciness as height: 0.5 gives about 0.25 * 4 = 1, and 1 gives about 4. The bands leave room
// for the error of discrete steps.
TEST_F(Physics2DTest, BouncinessSetsTheReboundHeight) {
    struct Case {
        float bounciness, minRebound, maxRebound;
    } cases[] = {{0, 0, 0.05f}, {0.5f, 0.6f, 1.4f}, {1, 3.3f, 4.3f}};
    for (auto& c : cases) {
        // Replaces the context in use, so no object or contact of an earlier case can touch this
        // one.
        SetUp();
        Ground();
        auto* ball = GameObject::Create("ball");
        ball->transform()->set_position({0, 5, 0});
        auto* col = ball->AddComponent<CircleCollider2D>();
        col->set_sharedMaterial(std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{"m", 0.4f, c.bounciness}));
        auto* rec = ball->AddComponent<Recorder>();
        ball->AddComponent<Rigidbody2D>();
        float peak = 0;
        for (int i = 0; i < 250; ++i) {
            Steps(1);
            // Heights count only once the ball has hit the ground; otherwise the starting height
            // itself would be taken as a rebound of 4.
            if (rec->cEnters > 0) peak = std::max(peak, ball->transform()->position().y - 1.0f);
        }
        EXPECT_GE(peak, c.minRebound) << "bounciness " << c.bounciness;
        EXPECT_LE(peak, c.maxRebound) << "bounciness " << c.bounciness;
        TearDown();
    }
    // The last pass ended in TearDown, so this gives the framework's own TearDown a live context
    // and sink to take down.
    SetUp();
}

// A needle moved by code (as a tween would) through a static trigger: one enter, one exit.
TEST_F(Physics2DTest, MovedNeedleThroughStaticTriggerEntersOnceAndExitsOnce) {
    // A kinematic body and a bodiless collider are both non-dynamic, and Box2D makes no contact
    // between two non-dynamic bodies. Both cases therefore depend on the world's own pass over
    // triggers.
    for (bool withBody : {true, false}) {
        SetUp();
        auto* zone = GameObject::Create("zone");
        zone->AddComponent<BoxCollider2D>()->set_isTrigger(true);
        auto* zoneRec = zone->AddComponent<Recorder>();
        auto* needle = GameObject::Create("needle");
        needle->transform()->set_position({-5, 0, 0});
        needle->AddComponent<BoxCollider2D>()->set_size({0.2f, 1});
        if (withBody) needle->AddComponent<Rigidbody2D>()->set_isKinematic(true);
        auto* needleRec = needle->AddComponent<Recorder>();
        for (int i = 0; i <= 100; ++i) {
            // Goes from x = -5 to 5 in steps of 0.1. The zone reaches 0.5 from the origin and the
            // needle 0.1 from its centre, so they overlap while x is within 0.6 of zero, about
            // eleven steps: one enter, then the stays.
            needle->transform()->set_position({-5 + 0.1f * i, 0, 0});
            Steps(1);
        }
        EXPECT_EQ(zoneRec->enters, 1) << (withBody ? "kinematic" : "no body");
        EXPECT_EQ(zoneRec->exits, 1);
        EXPECT_GT(zoneRec->stays, 5);
        EXPECT_EQ(needleRec->enters, 1);
        EXPECT_EQ(needleRec->exits, 1);
        ASSERT_EQ(zoneRec->others.size(), 1u);
        EXPECT_EQ(zoneRec->others[0], needle->GetComponent<Collider2D>());
        // A trigger pair calls the trigger hooks and must not reach the collision hooks as well.
        EXPECT_EQ(zoneRec->cEnters, 0);
        TearDown();
    }
    SetUp();
}

// Runs four ways for a collider to drop out while it overlaps a trigger. None of them moves it
// away, so the exit has to come from its removal, exactly once and without a second enter in the
// steps that follow.
TEST_F(Physics2DTest, LeavingTheSimulationInsideATriggerFiresExit) {
    enum How { DisableCollider, HideObject, DestroyObject, StopSimulating };
    for (How how : {DisableCollider, HideObject, DestroyObject, StopSimulating}) {
        SetUp();
        auto* zone = GameObject::Create("zone");
        zone->AddComponent<BoxCollider2D>()->set_isTrigger(true);
        auto* zoneRec = zone->AddComponent<Recorder>();
        // Kinematic, so gravity does not carry it out of the zone and cause an exit by itself.
        auto* piece = Box({0, 0}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic);
        Steps(3);
        ASSERT_EQ(zoneRec->enters, 1) << how;
        switch (how) {
            case DisableCollider: piece->GetComponent<Collider2D>()->set_enabled(false); break;
            case HideObject: piece->SetActive(false); break;
            case DestroyObject: Destroy(piece); break;
            case StopSimulating: piece->GetComponent<Rigidbody2D>()->set_simulated(false); break;
        }
        Steps(3);
        EXPECT_EQ(zoneRec->exits, 1) << how;
        EXPECT_EQ(zoneRec->enters, 1) << how;
        // Switching the collider on again inside the zone starts a new overlap, hence a second
        // enter. This is checked only for the case where a single switch undoes the change.
        if (how == DisableCollider) {
            piece->GetComponent<Collider2D>()->set_enabled(true);
            Steps(2);
            EXPECT_EQ(zoneRec->enters, 2);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(Physics2DTest, DynamicBodyFallingIntoTriggerAndCallbacksThatDestroy) {
    auto* zone = GameObject::Create("zone");
    zone->transform()->set_position({0, 0, 0});
    zone->AddComponent<BoxCollider2D>()->set_size({4, 1});
    zone->GetComponent<Collider2D>()->set_isTrigger(true);
    struct Eater : Behaviour {
        int eaten = 0;
        void OnTriggerEnter2D(Collider2D* c) override {
            ++eaten;
            // Destroys the other object from inside the hook, while the world is still delivering
            // contacts, so delivery must cope with a side that goes away.
            Destroy(c->gameObject());
        }
    };
    auto* eater = zone->AddComponent<Eater>();
    // Boxes at (-1, 3), (0, 4) and (1, 5) reach the zone one after another, so the enters fall in
    // different steps.
    for (int i = 0; i < 3; ++i) Box({-1.f + i, 3.f + i});
    Steps(150);
    EXPECT_EQ(eater->eaten, 3);
    // Only the zone's own collider may be left; a higher count would mean a destroyed box had
    // stayed registered.
    EXPECT_EQ(Context::get().FindSystem<Physics2DWorld>()->colliderCount(), 1u);
}

// The three boxes overlap at the origin and differ in z, where the smallest counts as nearest the
// camera. The object at z = -2 would win, but its layer 2 is left out of the default mask, so the
// one at z = -1 is expected.
TEST_F(Physics2DTest, RayAtATouchPointReturnsTheTopmostCollider) {
    auto make = [](const char* name, float z, int layer = 0) {
        auto* g = GameObject::Create(name);
        g->transform()->set_position({0, 0, z});
        g->set_layer(layer);
        g->AddComponent<BoxCollider2D>()->set_size({2, 2});
        return g;
    };
    auto* back = make("back", 1);
    auto* front = make("front", -1);
    auto* ignored = make("ignored", -2, 2);  // the "Ignore Raycast" layer
    Steps(1);
    // A zero direction turns the ray into a point test: it can report only the colliders it starts
    // in, at distance 0.
    RaycastHit2D hit = Physics2D::Raycast(Vector2{0.5f, 0.5f}, Vector2::zero());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), front);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f})->gameObject(), front);
    EXPECT_EQ(Physics2D::OverlapPointAll({0.5f, 0.5f}).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}, Physics2D::AllLayers)->gameObject(), ignored);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}, 1 << 0), front->GetComponent<Collider2D>());
    EXPECT_FALSE(Physics2D::Raycast(Vector2{5, 5}, Vector2::zero()));
    // Moving a collider by code is seen by the next query without waiting for a step.
    back->transform()->set_position({10, 0, 1});
    // Works without a step because queries first bring moved transforms into the simulation.
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0})->gameObject(), back);
    EXPECT_TRUE(back->GetComponent<Collider2D>()->OverlapPoint({10.5f, 0.5f}));
}

// The walls stand at x = 2, 4 and 6 and are 0.5 thick, so their near faces are at 1.75, 3.75 and
// 5.75. No step runs before the rays, so the new colliders must be found at once.
TEST_F(Physics2DTest, RaycastAllSortsByDistanceAndHonoursLength) {
    for (int i = 1; i <= 3; ++i) {
        auto* g = GameObject::Create("wall");
        g->transform()->set_position({i * 2.f, 0, 0});
        g->AddComponent<BoxCollider2D>()->set_size({0.5f, 4});
    }
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 1.75f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 3.75f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 1.75f, 1e-3f);
    // A length of 3 reaches the face at 1.75 but not the one at 3.75.
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 3).size(), 1u);
    // The fraction is the distance over the ray's length: 1.75 / 3.5 = 0.5.
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 3.5f).fraction, 0.5f, 1e-3f);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
}

TEST_F(Physics2DTest, OverlapsThroughContactFilters) {
    auto* solid = GameObject::Create("solid");
    solid->AddComponent<CircleCollider2D>()->set_radius(1);
    auto* trig = GameObject::Create("trigger");
    trig->transform()->set_position({1.5f, 0, 0});
    trig->AddComponent<CircleCollider2D>()->set_isTrigger(true);
    trig->set_layer(8);
    auto* probe = GameObject::Create("probe");
    // The probe spans x from 0.3 to 1.3, so it overlaps both the solid circle, which ends at 1,
    // and the trigger circle, which starts at 1.
    probe->transform()->set_position({0.8f, 0, 0});
    auto* probeCol = probe->AddComponent<BoxCollider2D>();
    probeCol->set_size({1, 1});
    probeCol->set_isTrigger(true);

    std::vector<Collider2D*> out;
    ContactFilter2D noTriggers;
    EXPECT_EQ(probeCol->OverlapCollider(noTriggers, out), 1);
    EXPECT_EQ(out[0]->gameObject(), solid);
    ContactFilter2D withTriggers;
    withTriggers.useTriggers = true;
    // The probe is a trigger too, so a count of 2 also shows that a collider does not report
    // itself.
    EXPECT_EQ(probeCol->OverlapCollider(withTriggers, out), 2);
    withTriggers.SetLayerMask(1 << 8);
    EXPECT_EQ(probeCol->OverlapCollider(withTriggers, out), 1);
    EXPECT_EQ(out[0]->gameObject(), trig);
    Collider2D* one[1] = {};
    // Two colliders match, but the array holds one: the count stops at the capacity and nothing is
    // written past it.
    EXPECT_EQ(Physics2D::OverlapCollider(probeCol, ContactFilter2D{}.NoFilter(), one, 1), 1);

    // This circle starts at x = 1.9, so it meets only the trigger, which ends at 2. The filtered
    // call below finds nothing at the same place because a default filter leaves triggers out.
    EXPECT_EQ(Physics2D::OverlapCircleAll({2.2f, 0}, 0.3f).size(), 1u);
    EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 0.5f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({2.2f, 0}, 0.3f, ContactFilter2D{}, out), 0);
    EXPECT_EQ(Physics2D::OverlapBox({0, 1.2f}, {1, 1}, 45), solid->GetComponent<Collider2D>());
    Bounds b = solid->GetComponent<Collider2D>()->bounds();
    EXPECT_NEAR(b.size().x, 2, 1e-3f);
    EXPECT_NEAR(b.center.x, 0, 1e-3f);
}

// Each box gets a push along or about what it has frozen, or freely, for half a second. The boxes
// start 5 apart so that they don't meet: the sliding one goes from x = 5 to about 7.5, short of
// its neighbour at 10.
TEST_F(Physics2DTest, ConstraintsFreezeWhatTheySay) {
    Physics2D::set_gravity({0, -9.81f});
    auto* fx = Box({0, 5});
    fx->GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezePositionX);
    fx->GetComponent<Rigidbody2D>()->AddForce({5, 0}, ForceMode2D::Impulse);
    auto* fy = Box({5, 5});
    fy->GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezePositionY);
    fy->GetComponent<Rigidbody2D>()->AddForce({5, 0}, ForceMode2D::Impulse);
    auto* fr = Box({10, 5});
    fr->GetComponent<Rigidbody2D>()->set_freezeRotation(true);
    fr->GetComponent<Rigidbody2D>()->AddTorque(50, ForceMode2D::Impulse);
    // The unconstrained control: it shows that a torque impulse does turn a box, so the frozen one
    // stays still because of its constraint.
    auto* free = Box({15, 5});
    free->GetComponent<Rigidbody2D>()->AddTorque(5, ForceMode2D::Impulse);
    Steps(25);
    EXPECT_FLOAT_EQ(fx->transform()->position().x, 0);
    EXPECT_LT(fx->transform()->position().y, 4);
    EXPECT_FLOAT_EQ(fy->transform()->position().y, 5);
    EXPECT_GT(fy->transform()->position().x, 6);
    EXPECT_NEAR(fr->GetComponent<Rigidbody2D>()->rotation(), 0, 1e-4f);
    EXPECT_GT(std::fabs(free->GetComponent<Rigidbody2D>()->rotation()), 10);
}

TEST_F(Physics2DTest, ImpulsesAndForcesGiveTheExpectedVelocity) {
    Physics2D::set_gravity({0, 0});
    auto* a = Box({0, 0});
    auto* rbA = a->GetComponent<Rigidbody2D>();
    rbA->set_mass(2);
    // An impulse changes velocity by impulse over mass at once: 4 / 2 = 2, whatever the step
    // length.
    rbA->AddForce({4, 0}, ForceMode2D::Impulse);
    auto* b = Box({0, 10});
    auto* rbB = b->GetComponent<Rigidbody2D>();
    rbB->set_mass(2);
    rbB->set_drag(0);
    Steps(1);
    EXPECT_NEAR(rbA->velocity().x, 2, 1e-4f);
    for (int i = 0; i < 50; ++i) {
        // A force acts for one step and is then spent, so it is added again before each one. If
        // forces piled up, the speed would end far above 5.
        rbB->AddForce({10, 0});
        Steps(1);
    }
    EXPECT_NEAR(rbB->velocity().x, 5, 1e-3f);  // F/m * t = 10/2 * 1 s
    // Setting the velocity replaces both components, so the 2 gained along x must be gone too.
    rbA->set_velocity({0, 3});
    Steps(1);
    EXPECT_NEAR(rbA->velocity().y, 3, 1e-4f);
    EXPECT_NEAR(rbA->velocity().x, 0, 1e-4f);
}

// Gravity is changed after the bodies exist and must still reach them. One second at -20 gives a
// speed of -20, and the next second at 5 along x adds 5 there, while a gravity scale of 0 holds
// the other box in place.
TEST_F(Physics2DTest, GravityAndGravityScaleChangesTakeEffect) {
    auto* a = Box({0, 0});
    auto* floating = Box({5, 0});
    floating->GetComponent<Rigidbody2D>()->set_gravityScale(0);
    Physics2D::set_gravity({0, -20});
    Steps(50);
    EXPECT_NEAR(a->GetComponent<Rigidbody2D>()->velocity().y, -20, 0.05f);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 0);
    Physics2D::set_gravity({5, 0});
    Steps(50);
    EXPECT_NEAR(a->GetComponent<Rigidbody2D>()->velocity().x, 5, 0.05f);
    EXPECT_EQ(Physics2D::gravity(), Vector2(5, 0));
}

TEST_F(Physics2DTest, TransformMovesTeleportAndSimulationSwitches) {
    Ground();
    auto* box = Box({0, 5});
    auto* rb = box->GetComponent<Rigidbody2D>();
    rb->set_simulated(false);
    Steps(20);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 5);
    box->transform()->set_position({3, 8, 0});  // held and moved by code
    Steps(5);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 8);
    // Simulation resumes from where the transform was put in the meantime, so the box falls from
    // (3, 8) and not from its old place.
    rb->set_simulated(true);
    Steps(200);
    EXPECT_NEAR(box->transform()->position().x, 3, 1e-3f);
    EXPECT_NEAR(box->transform()->position().y, 1, 0.02f);
    // A kinematic body driven by MovePosition arrives in one step and keeps no velocity.
    rb->set_isKinematic(true);
    // From (3, 1) the first move is about 0.7 long. The second, from (2.5, 1.5) to (-2, 4), is
    // about 5.1, while Box2D by default lets a body travel 2 in one step.
    for (Vector2 target : {Vector2{2.5f, 1.5f}, Vector2{-2, 4}}) {  // a short move, then one past Box2D's step cap
        rb->MovePosition(target);
        Steps(1);
        EXPECT_NEAR(box->transform()->position().x, target.x, 1e-4f);
        EXPECT_NEAR(box->transform()->position().y, target.y, 1e-4f);
        // The speed needed to reach the target in a step must not remain, or the body would drift
        // on afterwards.
        EXPECT_EQ(rb->velocity(), Vector2(0, 0));
    }
}

TEST_F(Physics2DTest, LayerCollisionMatrixLetsLayersPassThrough) {
    auto* ground = Ground();
    ground->set_layer(9);
    auto* box = Box({0, 3});
    box->set_layer(8);
    Physics2D::IgnoreLayerCollision(8, 9);
    // Asked with the layers the other way round: ignoring a pair holds in both orders.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    Steps(100);
    // In two seconds of free fall the box drops nearly 20, so passing -5 proves the ground did not
    // hold it.
    EXPECT_LT(box->transform()->position().y, -5);
    Physics2D::IgnoreLayerCollision(8, 9, false);
    auto* other = Box({3, 3});
    other->set_layer(8);
    Steps(100);
    EXPECT_NEAR(other->transform()->position().y, 1, 0.02f);
}

TEST_F(Physics2DTest, CollidersOnChildrenHangOnTheParentBody) {
    Ground();
    auto* parent = GameObject::Create("parent");
    parent->transform()->set_position({0, 5, 0});
    auto* child = GameObject::Create("child", parent->transform());
    child->transform()->set_localPosition({2, 0, 0});
    // The child's collider exists before the parent has a body, so adding the Rigidbody2D must
    // move the collider onto it.
    auto* col = child->AddComponent<CircleCollider2D>();
    auto* rb = parent->AddComponent<Rigidbody2D>();
    parent->AddComponent<CircleCollider2D>();
    Steps(150);
    EXPECT_EQ(col->attachedRigidbody(), rb);
    EXPECT_NEAR(parent->transform()->position().y, 1, 0.05f);
    // Two equal circles on one body rest level, so parent and child both end at a height of 1.
    EXPECT_NEAR(child->transform()->position().y, 1, 0.05f);
    // If the child's collider had kept a static body of its own, the count would be 3.
    EXPECT_EQ(Context::get().FindSystem<Physics2DWorld>()->bodyCount(), 2u);  // the ground and the parent
}

TEST_F(Physics2DTest, ShapesOfEveryKindStopABall) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> add;
    } cases[] = {
        {"edge", [](GameObject* g) { g->AddComponent<EdgeCollider2D>()->set_points({{-3, 0}, {0, -0.2f}, {3, 0}}); }},
        {"polygon", [](GameObject* g) {  // concave: a U shape
             // The floor inside the U is at y = 0, with walls up to 1. Were the notch filled in as
             // a convex shape, the ball would rest near 1.25 and break the upper limit of 0.6
             // below.
             g->AddComponent<PolygonCollider2D>()->SetPath(0, {{-3, -1}, {3, -1}, {3, 1}, {2, 1}, {2, 0}, {-2, 0}, {-2, 1}, {-3, 1}});
         }},
        {"capsule", [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider2D>();
             c->set_direction(CapsuleDirection2D::Horizontal);
             c->set_size({6, 0.5f});
         }},
    };
    for (auto& c : cases) {
        SetUp();
        auto* floor = GameObject::Create(c.name);
        c.add(floor);
        auto* ball = GameObject::Create("ball");
        ball->transform()->set_position({0, 3, 0});
        ball->AddComponent<CircleCollider2D>()->set_radius(0.25f);
        ball->AddComponent<Rigidbody2D>();
        Steps(150);
        float y = ball->transform()->position().y;
        // One band fits all three shapes: the ball, of radius 0.25, settles just above 0 in the
        // edge's dip, near 0.25 in the U and near 0.5 on the capsule. Falling through would leave
        // it far below.
        EXPECT_GT(y, -0.5f) << c.name;
        EXPECT_LT(y, 0.6f) << c.name;
        TearDown();
    }
    SetUp();
}

TEST_F(Physics2DTest, ScaledTransformsScaleTheirColliders) {
    auto* g = GameObject::Create("grow");
    g->AddComponent<CircleCollider2D>()->set_radius(0.5f);
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), nullptr);
    // Doubling the scale makes the radius 1, so the point at 0.8, outside before, is now covered
    // without any change to the collider itself.
    g->transform()->set_localScale({2, 2, 1});
    Steps(1);
    EXPECT_NE(Physics2D::OverlapPoint({0.8f, 0}), nullptr);
}

TEST_F(Physics2DTest, SameInputsGiveTheSamePosesAfter600Steps) {
    auto run = [this] {
        SetUp();
        Ground(-2, 40);
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 30; ++i) {
            // Staggered columns and turns 13 degrees apart make the boxes collide and tumble, so a
            // small difference in the order of contacts would grow into different poses.
            auto* b = Box({(i % 6) * 1.1f - 3 + (i % 3) * 0.1f, 1.f + i * 0.7f});
            b->transform()->set_rotation(Quaternion::Euler(0, 0, i * 13.f));
            boxes.push_back(b);
        }
        Steps(600);
        std::vector<float> poses;
        for (auto* b : boxes) {
            Vector3 p = b->transform()->position();
            poses.push_back(p.x);
            poses.push_back(p.y);
            poses.push_back(b->GetComponent<Rigidbody2D>()->rotation());
        }
        TearDown();
        return poses;
    };
    auto a = run();
    auto b = run();
    // Compared exactly, without a tolerance: a run must not depend on addresses or on state left
    // over from an earlier context.
    EXPECT_EQ(a, b);
    SetUp();
}

// Contacts skip objects without listeners and fill points only for readers; these are the listeners that
// must still hear every step with the points: one that takes only stays, and one added by another's callback.
struct StayOnly : Behaviour {
    // Here stays adds up over the steps, while points holds the contact count of the latest call
    // only.
    int stays = 0, points = 0;
    void OnCollisionStay2D(Collision2D& c) override {
        ++stays;
        points = c.contactCount();
    }
};
// Adds a listener to another object from inside a collision hook, so that object's need for
// contact points changes while the world is delivering. The check for an existing one keeps it to
// a single addition.
struct AddsAListener : Behaviour {
    GameObject* onto = nullptr;
    void OnCollisionStay2D(Collision2D&) override {
        if (onto && !onto->GetComponent<StayOnly>()) onto->AddComponent<StayOnly>();
    }
};

TEST_F(Physics2DTest, ListenersThatComeLateOrHearOnlyStaysGetTheirContactPoints) {
    Ground();
    // At 0.9 the bottom of a box is at 0.4, just inside the ground's top at 0.5.
    auto* quiet = Box({-3, 0.9f});   // resting: touches from the first step
    auto* loud = Box({3, 0.9f});
    auto* late = Box({0, 0.9f});
    auto* stayer = loud->AddComponent<StayOnly>();
    Steps(5);
    EXPECT_EQ(stayer->stays, 4);  // the first touching step is the enter
    EXPECT_GT(stayer->points, 0);
    // A behaviour added now, from the loud box's callback that runs before the late box's pair.
    loud->AddComponent<AddsAListener>()->onto = late;
    Steps(1);
    auto* added = late->GetComponent<StayOnly>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->stays, 1);  // heard in the same step
    EXPECT_GT(added->points, 0);
    Steps(1);
    EXPECT_GT(added->stays, 1);
    EXPECT_GT(added->points, 0);
    EXPECT_EQ(quiet->GetComponents<Behaviour>().size(), 2u);  // collider and body only, never called
    // The quiet box's pair is counted as well: going unheard saves the callbacks, not the tracking
    // of the contact.
    EXPECT_EQ(Context::get().GetSystem<Physics2DWorld>().contactPairCount(), 3u);
    // Lifting one box off ends its pair; the others stay.
    quiet->transform()->set_position({-3, 5, 0});
    Steps(1);
    EXPECT_EQ(Context::get().GetSystem<Physics2DWorld>().contactPairCount(), 2u);
}

// Pairs follow Box2D's reports of contacts beginning and ending. A collider rebuilt between steps loses its
// contacts at once, but its pairs stand until the next step has looked: one that touches again goes on.
TEST_F(Physics2DTest, ARebuiltColliderKeepsItsPairsUntilTheNextStep) {
    auto* ground = Ground();
    auto* box = Box({0, 0.9f});
    auto* rec = box->AddComponent<Recorder>();
    auto* col = box->GetComponent<BoxCollider2D>();
    auto* groundCol = ground->GetComponent<Collider2D>();
    Steps(3);
    ASSERT_EQ(rec->cEnters, 1);
    // The resize rebuilds the fixtures, yet the pair must survive: the next step finds the box
    // still touching and goes on with stays instead of an exit and a new enter.
    col->set_size({1.2f, 1});  // still on the ground
    EXPECT_TRUE(col->IsTouching(groundCol));
    Steps(2);
    EXPECT_EQ(rec->cEnters, 1);
    EXPECT_EQ(rec->cExits, 0);
    // Five steps so far: the first is the enter, the other four are stays, two of them after the
    // resize.
    EXPECT_EQ(rec->cStays, 4);
    col->set_offset({0, 4});  // the box now hangs high over its body
    EXPECT_TRUE(col->IsTouching(groundCol));
    Steps(1);
    EXPECT_EQ(rec->cExits, 1);
    EXPECT_FALSE(col->IsTouching(groundCol));
    EXPECT_EQ(Context::get().GetSystem<Physics2DWorld>().contactPairCount(), 0u);
}

// The write-back passes over bodies that sleep through a step, not over one that fell asleep in it or one
// moved while asleep; a sleeping pair still touches, and a listener added to it hears it with its points.
TEST_F(Physics2DTest, SleepingBodiesKeepTheirPosesAndTheirContacts) {
    auto* ground = Ground();
    auto* box = Box({0.2f, 3});
    // Tilted by 10 degrees, the box lands on a corner and turns as it settles, so both its angle
    // and its position have to be written back correctly.
    box->transform()->set_rotation(Quaternion::Euler(0, 0, 10));
    auto* rb = box->GetComponent<Rigidbody2D>();
    // Stops on the very step in which the body falls asleep, whose final pose must still reach the
    // transform.
    for (int i = 0; i < 500 && !rb->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(Vector2(box->transform()->position()), rb->position());
    // The body's angle is not held to one turn, so it is wrapped to 0 to 360 before it is compared
    // with the Euler angle.
    EXPECT_NEAR(box->transform()->eulerAngles().z, Mathf::Repeat(rb->rotation(), 360), 1e-3f);
    auto* heard = ground->AddComponent<StayOnly>();
    Steps(3);
    EXPECT_TRUE(rb->IsSleeping());
    // A sleeping pair still gives one stay a step, and adding the listener must not wake the body.
    EXPECT_EQ(heard->stays, 3);
    EXPECT_GT(heard->points, 0);
    rb->MovePosition({6, 4});  // farther than a step may carry it: a jump that leaves it asleep
    Steps(1);
    EXPECT_EQ(Vector2(box->transform()->position()), Vector2(6, 4));
}

// A static trigger over a static collider is found by the world's own pass, as it is turned off and on.
TEST_F(Physics2DTest, AStaticTriggerOverAStaticColliderFollowsItsTriggerSwitch) {
    Ground();
    auto* zone = GameObject::Create("zone");
    // The zone spans y from 0 to 1 and the ground ends at 0.5, so the two static colliders overlap
    // throughout; only the trigger switch changes.
    zone->transform()->set_position({0, 0.5f, 0});
    auto* zoneCol = zone->AddComponent<BoxCollider2D>();
    zoneCol->set_isTrigger(true);
    auto* rec = zone->AddComponent<Recorder>();
    Steps(3);
    EXPECT_EQ(rec->enters, 1);
    EXPECT_EQ(rec->stays, 2);
    // As two solid static colliders they have no pair to report, so the trigger pair ends with one
    // exit and the stays stop at 2.
    zoneCol->set_isTrigger(false);
    Steps(2);
    EXPECT_EQ(rec->exits, 1);
    EXPECT_EQ(rec->stays, 2);
    zoneCol->set_isTrigger(true);
    Steps(1);
    EXPECT_EQ(rec->enters, 2);
    EXPECT_EQ(rec->cEnters, 0);
}

TEST_F(Physics2DTest, AGameWithoutBodiesBuildsNoWorld) {
    auto* g = GameObject::Create("plain");
    (void)g;
    // Setting gravity, querying and stepping must all work with no Box2D world and must not cause
    // one to be built; the queries just find nothing.
    Physics2D::set_gravity({0, -5});
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    Steps(10);
    EXPECT_FALSE(Context::get().GetSystem<Physics2DWorld>().hasWorld());
}

}  // namespace
