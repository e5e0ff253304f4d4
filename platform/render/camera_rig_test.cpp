// The virtual-camera rig: the live choice by priority, cuts, eased blends from wherever the camera stands, follow and look-at.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"

using namespace engine;

namespace {
// Drives the virtual-camera system through whole engine frames and checks where the real camera
// ends up. The fixture owns a Context and keeps plain pointers to one camera and its brain. Tests
// add virtual cameras with Make, set blends or targets, then run Frame or Step and read the result
// from the brain and the camera. Cameras made with the default priority tie, so in most tests the
// later one takes over.
class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = std::make_unique<Context>();
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
        GameObject* go = GameObject::Create("Camera");
        cam = go->AddComponent<Camera>();
        cam->orthographic = false;
        brain = go->AddComponent<CameraBrain>();
    }
    VirtualCamera* Make(const std::string& name, Vector3 pos, int priority = 10, float fov = 60) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(pos);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    void Frame() { ctx->Frame(1.f / 60); }
    // Rounds to whole 1/60 s frames, so 0.5 s runs 30. Plain truncation could lose a frame when s
    // * 60 lands just under a whole number.
    void Step(float s) {
        for (int i = 0; i < (int)std::lround(s * 60); ++i) Frame();
    }
    Vector3 CamPos() { return cam->transform()->position(); }

    std::unique_ptr<Context> ctx;
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
};
}  // namespace

TEST_F(CameraRigTest, TheFirstLiveCameraIsShownAtOnceAndTheHighestPriorityWins) {
    VirtualCamera* a = Make("A", {1, 2, 3}, 10, 40);
    Make("B", {9, 9, 9}, 5);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CamPos(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    // Equal priority: the one enabled last is live.
    VirtualCamera* c = Make("C", {0, 0, 0}, 10);
    // The time of 1 must have no effect: the position is checked after a single frame.
    brain->defaultBlend = {CameraBlendStyle::Cut, 1};
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);
    EXPECT_EQ(CamPos(), Vector3(0, 0, 0)) << "a cut";
    // With C off, A at 10 beats B at 5.
    c->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a) << "back to the live one left";
}

TEST_F(CameraRigTest, BlendsEaseFromTheOldViewToTheNewOneInTheBlendTime) {
    // The shares follow from u = at / time. EaseInOut over 2 s at 0.5 s has u = 0.25, and 3u² -
    // 2u³ = 0.15625; EaseIn gives u², EaseOut 1 - (1 - u)².
    struct Case {
        CameraBlend blend;
        float at, expectShare;  // share of the way from A to B at that time
    } cases[] = {
        {{CameraBlendStyle::EaseInOut, 2}, 1, 0.5f},   {{CameraBlendStyle::EaseInOut, 2}, 0.5f, 0.15625f},
        {{CameraBlendStyle::Linear, 2}, 0.5f, 0.25f},  {{CameraBlendStyle::EaseIn, 1}, 0.5f, 0.25f},
        {{CameraBlendStyle::EaseOut, 1}, 0.5f, 0.75f}, {{CameraBlendStyle::EaseInOut, 0.001f}, 1.f / 60, 1},
        {{CameraBlendStyle::Cut, 5}, 1.f / 60, 1},
    };
    for (const Case& c : cases) {
        // Replaces the context, camera and brain, so no blend or virtual camera carries over from
        // the previous case.
        SetUp();
        Make("A", {0, 0, 0});
        Frame();
        VirtualCamera* b = Make("B", {10, 0, 0});
        b->gameObject()->SetActive(false);
        brain->defaultBlend = c.blend;
        // No frame runs while B is off, so the switch is first seen in Step's first frame and the
        // blend starts there.
        b->gameObject()->SetActive(true);
        Step(c.at);
        EXPECT_NEAR(CamPos().x, 10 * c.expectShare, 0.05f) << (int)c.blend.style << " at " << c.at;
        Step(c.blend.time + 0.1f);
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_NEAR(CamPos().x, 10, 1e-4f);
    }
}

TEST_F(CameraRigTest, ABlendInterruptedStartsFromWhereTheCameraStands) {
    VirtualCamera* a = Make("A", {0, 0, 0});
    Frame();
    brain->defaultBlend = {CameraBlendStyle::Linear, 1};
    VirtualCamera* b = Make("B", {10, 0, 0});
    Step(0.5f);
    float mid = CamPos().x;
    EXPECT_NEAR(mid, 5, 0.1f);
    b->gameObject()->SetActive(false);  // back toward A from the middle
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_LT(CamPos().x, mid);
    // One linear frame from 5 toward 0 moves about 0.083. Starting at B would give nearly 10, and
    // a jump would give 0.
    EXPECT_GT(CamPos().x, mid - 0.5f) << "no jump back to A";
    Step(1);
    EXPECT_NEAR(CamPos().x, 0, 1e-4f);
}

TEST_F(CameraRigTest, FollowKeepsTheOffsetAndLookAtTurnsTowardTheTarget) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->set_position({2, 0, 5});
    VirtualCamera* v = Make("Follow", {0, 0, 0});
    v->follow = ball->transform();
    v->lookAt = ball->transform();
    v->followOffset = {0, 3, -4};
    Frame();
    // Ball (2, 0, 5) plus offset (0, 3, -4); the pose passed to Make is overridden.
    EXPECT_EQ(CamPos(), Vector3(2, 3, 1));
    Vector3 fwd = cam->transform()->forward();
    EXPECT_NEAR(Vector3::Dot(fwd, Vector3(0, -3, 4).normalized()), 1, 1e-4f);
    ball->transform()->set_position({4, 0, 5});
    Frame();
    EXPECT_EQ(CamPos(), Vector3(4, 3, 1));

    // With damping the camera closes the gap over time instead of at once.
    v->followDamping = 0.5f;
    ball->transform()->set_position({14, 0, 5});
    Frame();
    EXPECT_GT(CamPos().x, 4);
    // One frame must cover some of the 10-unit gap, but less than 4 units of it.
    EXPECT_LT(CamPos().x, 8);
    Step(1);
    EXPECT_NEAR(CamPos().x, 14, 0.1f);
    // A missing target leaves the camera on its own pose.
    ball->transform()->set_position({0, 0, 0});
    Destroy(ball);
    Frame();
    Frame();
    // Checked two frames after Destroy, so the reference need not clear at once.
    EXPECT_FALSE(v->follow);
    EXPECT_NO_THROW(Step(0.1f));
}

TEST_F(CameraRigTest, WithNoLiveCameraTheCameraStaysPut) {
    cam->transform()->set_position({1, 1, 1});
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(CamPos(), Vector3(1, 1, 1));
}
