// The live camera background: the stored counter, device choice, the feed on the raw image, refusal, pause and release.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "shell/common/camera_background.h"

using namespace engine;
using engine::testing::World;

namespace {

// Runs CameraSetting and CameraAccess in a simulated World where the test sets the permission, the
// device list and the passing of time. The fixture builds a main camera, a backdrop and a holder
// that starts inactive, so each test decides through Enable and Disable when OnEnable and Release
// happen. The tests then step the clock or run until _isSwitching falls, and read the log, the
// stored count and the state of the objects. CameraAccess is tested without the fixture.
struct CameraFixture : ::testing::Test {
    World w;
    Camera* main = nullptr;
    GameObject* backdrop = nullptr;
    GameObject* holder = nullptr;
    CameraSetting* setting = nullptr;
    RawImage* image = nullptr;

    CameraFixture() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        main = camGo->AddComponent<Camera>();
        // A red of 0.2 lets the tests tell the restored colour from the black set on enable.
        main->backgroundColor = Color{0.2f, 0.3f, 0.4f, 1};
        backdrop = GameObject::Create("Backdrop");
        Canvas* canvas = CreateCanvas({});
        auto* parentGo = CreateWidget("Feed Parent", canvas->transform());
        holder = CreateWidget("Camera Background", parentGo->transform());
        holder->SetActive(false);
        image = holder->AddComponent<RawImage>();
        setting = holder->AddComponent<CameraSetting>();
        // The image's parent takes both the mirroring scale and the aspect fitter, so the tests
        // read these from the parent and not from the holder.
        setting->imageParent = static_cast<RectTransform*>(parentGo->transform());
        setting->imageFitter = parentGo->AddComponent<AspectRatioFitter>();
        setting->_env = {backdrop};
    }
    void Enable() { holder->SetActive(true); }
    void Disable() { holder->SetActive(false); }
};

}  // namespace

TEST_F(CameraFixture, EveryEnableCountsWhateverTheOutcome) {
    Enable();
    EXPECT_EQ(Prefs::GetInt("CameraPermission"), 1);
    EXPECT_TRUE(w.Logged("CameraPermission1"));
    EXPECT_EQ(setting->index, 1);
    Disable();
    Permissions::Set(Permissions::Camera, false);
    for (int i = 2; i <= 5; ++i) {
        Enable();
        // 0.1 s is far below the 4 s permission wait, so Disable cuts off a start that is still
        // waiting. The next Enable can begin only because Release clears _isSwitching.
        w.Step(0.1f);
        Disable();
    }
    EXPECT_EQ(Prefs::GetInt("CameraPermission"), 5);
    EXPECT_TRUE(w.Logged("CameraPermission5"));
}

TEST_F(CameraFixture, SyntheticFrontFeedRunsMirroredBehindTheGameAndIsReleasedOnDisable) {
    Enable();
    EXPECT_EQ(main->backgroundColor.r, 0.f) << "black behind the feed";
    ASSERT_TRUE(w.RunUntil([&] { return !setting->_isSwitching; }, 2));
    EXPECT_FALSE(backdrop->activeSelf());
    ASSERT_TRUE(setting->tex);
    EXPECT_TRUE(setting->tex->isPlaying());
    EXPECT_TRUE(image->enabled());
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), setting->tex->width());
    EXPECT_TRUE(w.Logged("Camera started: Synthetic Camera"));
    EXPECT_TRUE(w.Logged("frontFacing=True"));

    // The picture follows the feed and is mirrored for a front camera.
    unsigned v = image->texture()->version();
    // A changed version after three frames shows that Update keeps copying, beyond the copies made
    // while starting.
    w.Frames(3);
    EXPECT_NE(image->texture()->version(), v);
    EXPECT_EQ(setting->imageParent->localScale().x, -1.f);
    EXPECT_NEAR(setting->imageFitter->aspectRatio, (float)setting->tex->width() / setting->tex->height(), 1e-5);
    EXPECT_EQ(setting->imageFitter->aspectMode, AspectRatioFitter::AspectMode::EnvelopeParent);

    Disable();
    EXPECT_FALSE(setting->tex);
    EXPECT_FLOAT_EQ(main->backgroundColor.r, 0.2f);
}

TEST_F(CameraFixture, DeviceChoiceFrontFirstElseTheClampedPreferredIndex) {
    struct Case {
        std::vector<WebCamDevice> devices;
        int preferred;
        std::string expect;
        float parentScaleX;
    };
    // F1 is expected over F2 as the first front camera, and as the only front one chosen it alone
    // gives a parent scale of -1. Index 5 among three back cameras is clamped to B2, and -1 falls
    // to B0.
    const Case cases[] = {
        {{{"Back", false}}, 0, "Back", 1},
        {{{"B0", false}, {"F1", true}, {"F2", true}}, 0, "F1", -1},
        {{{"B0", false}, {"B1", false}, {"B2", false}}, 5, "B2", 1},
        {{{"B0", false}, {"B1", false}, {"B2", false}}, -1, "B0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        // Set before Enable, because the routine may read the list as soon as it starts.
        WebCamTexture::SetDevices(c.devices);
        setting->preferredCameraIndex = c.preferred;
        Enable();
        ASSERT_TRUE(w.RunUntil([&] { return !setting->_isSwitching; }, 2));
        EXPECT_EQ(setting->activeCameraDevice.name, c.expect);
        // The parent's scale is set in Update, not in SwitchCamera, so a frame passes before it is
        // read.
        w.Frame();
        EXPECT_EQ(setting->imageParent->localScale().x, c.parentScaleX);
        Disable();
    }
}

TEST_F(CameraFixture, EmptyDeviceListGivesUpAfterTwentyPolls) {
    WebCamTexture::SetDevices({});
    Enable();
    // Twenty polls 0.25 s apart take 5 s: at 4.7 s the routine is still looking, and by 5.1 s it
    // has given up.
    w.Step(4.7f);
    EXPECT_FALSE(w.Logged("No devices cameras found"));
    EXPECT_TRUE(setting->_isSwitching);
    w.Step(0.4f);
    EXPECT_TRUE(w.Logged("No devices cameras found (after permission)."));
    EXPECT_FALSE(setting->_isSwitching);
    // Unlike a refused permission, an empty device list leaves the object active.
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_FALSE(backdrop->activeSelf()) << "the backdrop stays hidden";
}

TEST_F(CameraFixture, RefusedPermissionBringsTheBackdropBackAndSwitchesItselfOff) {
    Permissions::Set(Permissions::Camera, false);
    // Hidden beforehand, so that only the refusal branch can be what shows it again.
    backdrop->SetActive(false);
    Enable();
    w.Step(3.9f);  // the answer is awaited for up to 4 s
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(setting->_isSwitching);
    // The clock now stands at 4.1 s, just past the timeout.
    w.Step(0.2f);
    EXPECT_TRUE(w.Logged("Camera permission denied; cannot start camera."));
    EXPECT_TRUE(backdrop->activeSelf());
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_FALSE(setting->_isSwitching);
    // Switching itself off passes through OnDisable, so the main camera gets its colour back
    // without a call from the test.
    EXPECT_FLOAT_EQ(main->backgroundColor.r, 0.2f);
}

TEST_F(CameraFixture, PauseStopsTheFeedAndResumeStartsAgainWithoutCounting) {
    Enable();
    // A pause during the start is ignored.
    w.ctx().SetPaused(true);
    w.ctx().SetPaused(false);
    EXPECT_FALSE(w.Logged("Camera_01"));
    ASSERT_TRUE(w.RunUntil([&] { return !setting->_isSwitching; }, 2));
    ASSERT_TRUE(setting->tex);

    // No start is running now, so this pause is acted on and the feed is dropped at once, before
    // any frame passes.
    w.ctx().SetPaused(true);
    EXPECT_TRUE(w.Logged("Camera_01"));
    EXPECT_FALSE(setting->tex);
    w.ctx().SetPaused(false);
    EXPECT_TRUE(w.Logged("Camera_02"));
    ASSERT_TRUE(w.RunUntil([&] { return !setting->_isSwitching; }, 2));
    EXPECT_TRUE(setting->tex && setting->tex->isPlaying());
    // A resume calls SwitchCamera directly, so only the one Enable has been counted.
    EXPECT_EQ(Prefs::GetInt("CameraPermission"), 1);
}

TEST_F(CameraFixture, DestroyReleasesTheFeedAndItsPicture) {
    Enable();
    ASSERT_TRUE(w.RunUntil([&] { return !setting->_isSwitching; }, 2));
    // The weak pointer watches the texture without keeping it alive, so it expires only once both
    // the image and the component have let go.
    std::weak_ptr<Texture> picture = setting->picture();
    ASSERT_FALSE(picture.expired());
    Destroy(image);
    Destroy(setting);
    w.Frame();
    EXPECT_TRUE(picture.expired());
}

TEST(CameraAccess, ShowsTheLastFrontCameraOnItsImage) {
    World w;
    // Both F0 and F1 face front, so F1 shows that the later one replaces the earlier;
    // CameraSetting would take F0 from the same list.
    WebCamTexture::SetDevices({{"F0", true}, {"B", false}, {"F1", true}});
    Canvas* canvas = CreateCanvas({});
    auto* go = CreateWidget("Live", canvas->transform());
    auto* access = go->AddComponent<CameraAccess>();
    // The image and fitter may be set after the component is added, because Start does not read
    // them until frames run.
    access->backGround = go->AddComponent<RawImage>();
    access->fit = go->AddComponent<AspectRatioFitter>();
    w.Frames(3);
    ASSERT_TRUE(access->camAvaliabe);
    EXPECT_EQ(access->backCam->deviceName(), "F1");
    EXPECT_TRUE(access->backGround->texture());
    EXPECT_TRUE(w.Logged("Screen width: 1080 , Screen height: 1920"));
    EXPECT_NEAR(access->fit->aspectRatio, (float)access->backCam->width() / access->backCam->height(), 1e-5);

    // With only a back camera Start returns before playing anything, so the flag stays false.
    WebCamTexture::SetDevices({{"B", false}});
    auto* other = CreateWidget("Back only", canvas->transform())->AddComponent<CameraAccess>();
    w.Frames(2);
    EXPECT_FALSE(other->camAvaliabe);
}
