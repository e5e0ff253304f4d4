// Real cameras: frame conversion from the devices' own formats, the device list, and the synthetic fallback.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device/camera_capture.h"
#include "platform/device/device.h"
#include "platform/testing/world.h"

using namespace engine;
using engine::testing::World;
namespace fs = std::filesystem;

namespace {

// Tests of the camera path from raw frame to feed. The frame tests pass hand-built YUYV and JPEG
// data to ConvertToRgba and read single pixels back, within a tolerance because both formats lose
// precision. The device tests use ordinary files in a temporary directory as nodes that open but
// don't answer as cameras. The feed tests each create a World first, set up DeviceSystem through
// the context, then call Play and step frames to see what the feed delivers.
struct Rgb {
    int r, g, b;
};
// Each pixel is four bytes, so with w = 4 the pixel (2, 1) starts at byte 24. Every lookup also
// checks that the pixel is opaque. Nothing checks x and y, so they must lie inside the picture.
Rgb At(const std::vector<uint8_t>& rgba, int w, int x, int y) {
    const uint8_t* p = rgba.data() + ((size_t)y * w + x) * 4;
    EXPECT_EQ(p[3], 255);
    return {p[0], p[1], p[2]};
}
void ExpectNear(Rgb got, Rgb want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

fs::path TempDir() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string
    // that outlives the call. Each test removes its own directory at the end.
    std::string tmpl = (fs::temp_directory_path() / "camera-XXXXXX").string();
    return fs::path(mkdtemp(tmpl.data()));
}

// A JPEG of a red left half and a blue right half, as a webcam in MJPEG mode sends it.
std::vector<uint8_t> TwoColourJpeg(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The right half takes w - w / 2, so an odd width is still covered: 5 splits into 2 and 3.
    SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &left, SDL_MapRGB(s->format, 230, 20, 20));
    SDL_FillRect(s, &right, SDL_MapRGB(s->format, 20, 20, 230));
    std::vector<uint8_t> out(1 << 20);
    // The stream writes into fixed memory and can't grow it, so the buffer starts at 1 MiB and is
    // trimmed afterwards.
    SDL_RWops* rw = SDL_RWFromMem(out.data(), (int)out.size());
    // The 0 keeps the stream open after saving, because its position is still needed for the
    // length of the JPEG.
    EXPECT_EQ(IMG_SaveJPG_RW(s, rw, 0, 95), 0) << IMG_GetError();
    out.resize((size_t)SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST(CameraFrames, YuyvConvertsToRgba) {
    // Two pixel pairs a row: white and black, then red and red (Y U Y V, full range as the converter reads
    // it).
    const int w = 4, h = 2;
    std::vector<uint8_t> yuyv;
    for (int y = 0; y < h; ++y) {
        // Two pixels share one U and one V. With both at 128 there is no colour, so Y alone
        // decides: 255 is white, 0 is black.
        for (uint8_t v : {255, 128, 0, 128}) yuyv.push_back(v);
        // Full-range red: R = 76 + 1.402 * (255 - 128), about 254, while G and B come out near 0.
        for (uint8_t v : {76, 85, 76, 255}) yuyv.push_back(v);
    }
    std::vector<uint8_t> rgba;
    std::string err;
    ASSERT_TRUE(camera::ConvertToRgba(V4L2_PIX_FMT_YUYV, yuyv.data(), yuyv.size(), w, h, rgba, err)) << err;
    ASSERT_EQ(rgba.size(), (size_t)w * h * 4);
    for (int y = 0; y < h; ++y) {
        ExpectNear(At(rgba, w, 0, y), {255, 255, 255}, 8);
        ExpectNear(At(rgba, w, 1, y), {0, 0, 0}, 8);
        ExpectNear(At(rgba, w, 2, y), {255, 0, 0}, 12);
        ExpectNear(At(rgba, w, 3, y), {255, 0, 0}, 12);
    }
}

TEST(CameraFrames, MjpegConvertsToRgbaAndADamagedFrameIsRefused) {
    const int w = 32, h = 16;
    auto jpeg = TwoColourJpeg(w, h);
    ASSERT_GT(jpeg.size(), 100u);
    std::vector<uint8_t> rgba;
    std::string err;
    ASSERT_TRUE(camera::ConvertToRgba(V4L2_PIX_FMT_MJPEG, jpeg.data(), jpeg.size(), w, h, rgba, err)) << err;
    // Both samples sit well away from the colour change at x = 16, where JPEG loss can mix the
    // halves.
    ExpectNear(At(rgba, w, 4, 8), {230, 20, 20}, 24);
    ExpectNear(At(rgba, w, 27, 8), {20, 20, 230}, 24);

    std::vector<uint8_t> junk(jpeg.size(), 0x5a);
    // Cleared so that the check below proves the refused frame itself set a message.
    err.clear();
    EXPECT_FALSE(camera::ConvertToRgba(V4L2_PIX_FMT_MJPEG, junk.data(), junk.size(), w, h, rgba, err));
    EXPECT_FALSE(err.empty());
    // A null pointer or a zero size is turned away before a converter is created.
    EXPECT_FALSE(camera::ConvertToRgba(V4L2_PIX_FMT_YUYV, nullptr, 0, 0, 0, rgba, err));
}

TEST(CameraDevices, OnlyRealCaptureNodesAreListed) {
    fs::path dir = TempDir();
    // The name matches, but an ordinary file can't answer the capability query. audio0 already
    // fails on its name.
    std::ofstream(dir / "video0") << "not a device";
    std::ofstream(dir / "audio0") << "";
    EXPECT_TRUE(camera::ListCaptureDevices(dir.string()).empty());
    EXPECT_TRUE(camera::ListCaptureDevices((dir / "missing").string()).empty());
    std::string err;
    EXPECT_EQ(camera::CaptureStream::Open((dir / "video0").string(), 640, 480, 30, err), nullptr);
    EXPECT_FALSE(err.empty());
    fs::remove_all(dir);
}

TEST(CameraFeed, WithoutACameraTheMachineShowsTheSyntheticPictureAndSaysSoOnce) {
    World w;
    fs::path dir = TempDir();
    auto& sys = Context::get().GetSystem<DeviceSystem>();
    EXPECT_EQ(WebCamTexture::source(), CameraSource::Synthetic);  // headless default
    WebCamTexture::SetSource(CameraSource::Auto);
    sys.cameraDir = dir.string();
    auto devs = WebCamTexture::devices();
    // The second call would log again if loggedNoCamera weren't kept, so the count below must stay
    // at 1.
    WebCamTexture::devices();
    ASSERT_EQ(devs.size(), 1u);
    EXPECT_TRUE(devs[0].isFrontFacing);
    int said = 0;
    for (const auto& line : w.log()) said += line.text.find("no camera found") != std::string::npos;
    EXPECT_EQ(said, 1);
    // The synthetic name has no entry in cameraPaths, so Play never tries to open a device.
    WebCamTexture feed(devs[0].name, 320, 240, 30);
    feed.Play();
    w.Frame();
    EXPECT_TRUE(feed.didUpdateThisFrame());
    EXPECT_EQ(feed.width(), 320);
    fs::remove_all(dir);
}

TEST(CameraFeed, ACameraThatWontOpenFallsBackToTheSyntheticPicture) {
    World w;
    fs::path dir = TempDir();
    auto& sys = Context::get().GetSystem<DeviceSystem>();
    WebCamTexture::SetSource(CameraSource::Auto);
    // A set list is returned as it stands, without a scan, so the path has to be entered by hand
    // below.
    WebCamTexture::SetDevices({{"Desk Cam", true}});
    sys.cameraPaths["Desk Cam"] = (dir / "video7").string();  // vanished before it was opened
    WebCamTexture feed("Desk Cam", 640, 480, 30);
    feed.Play();
    EXPECT_TRUE(feed.isPlaying());
    EXPECT_TRUE(w.Logged("WebCamTexture: "));
    EXPECT_TRUE(w.Logged("showing a synthetic picture"));
    w.Frame();
    EXPECT_TRUE(feed.didUpdateThisFrame());
    EXPECT_EQ(feed.width(), 640);
    EXPECT_EQ(feed.height(), 480);
    fs::remove_all(dir);
}

TEST(CameraFeed, APausedFeedDeliversNothingUntilItPlaysAgain) {
    World w;
    // An empty name takes the first device in the list.
    WebCamTexture feed("", 640, 480, 30);
    feed.Play();
    w.Frames(3);
    feed.Pause();
    // The version rises with each delivered picture, so an unchanged value over ten frames shows
    // that Tick did nothing.
    unsigned v = feed.version();
    w.Frames(10);
    EXPECT_FALSE(feed.isPlaying());
    EXPECT_EQ(feed.version(), v);
    feed.Play();
    w.Frames(3);
    EXPECT_GT(feed.version(), v);
}
