// Device: profile and its overrides, flags, low memory, permissions, haptics, URLs and the camera feed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device/device.h"
#include "platform/testing/world.h"

using namespace engine;
using engine::testing::World;

namespace {
// Each test gets its own World from the fixture, calls the device API through its static methods,
// and steps frames by hand wherever a result comes later. Permission answers, timed low-memory
// warnings and camera pictures need frames, while overrides, haptics and URL checks are visible at
// once. The expected numbers assume a frame of 1/60 s unscaled, so frame counts stand for seconds.
// Most device state belongs to the World and goes with it. The URL lists are process-wide, so the
// URL tests reset them with Allow and take their handler out at the end.
struct DeviceTest : ::testing::Test {
    World w;
};
}  // namespace

TEST_F(DeviceTest, ProfileComesFromTheMachineAndOverridesKeepTheRest) {
    // The first line of this file reads like "MemTotal: 16303428 kB", so two extractions give the
    // key and the size in kB. Integer division by 1024 then gives whole MB, here 15921.
    std::ifstream mem("/proc/meminfo");
    std::string key;
    long kb = 0;
    mem >> key >> kb;
    ASSERT_EQ(key, "MemTotal:");
    EXPECT_EQ(Device::systemMemorySize(), kb / 1024);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    EXPECT_EQ(Device::processorCount(), (int)std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_GT(Device::graphicsMemorySize(), 0);
    EXPECT_FALSE(Device::deviceUniqueIdentifier().empty());

    // Fields not named here are empty optionals, which is what leaves the processor count at the
    // machine's value.
    Device::Override({.systemMemorySize = 1024, .deviceModel = "Phone"});
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1024);
    EXPECT_EQ(Device::deviceModel(), "Phone");
    EXPECT_EQ(Device::processorCount(), Device::Machine().processorCount);
    // This second override names only the processor count, so it must merge into the first one and
    // not start again from the machine.
    Device::Override({.processorCount = 2});
    EXPECT_EQ(Device::systemMemorySize(), 1024);  // the earlier override stands
    EXPECT_EQ(Device::processorCount(), 2);
    {
        World fresh;  // a new run starts from the machine again
        EXPECT_EQ(Device::systemMemorySize(), Device::Machine().systemMemorySize);
    }
}

TEST_F(DeviceTest, CommandLineFlagsApplyAndLeaveTheRest) {
    std::vector<std::string> args{"--game", "Level16", "--device-memory", "2048", "--device-processors", "8",
                                  "--device-graphics-memory", "512", "--offline", "--deny-permission",
                                  Permissions::Camera, "--headless"};
    EXPECT_TRUE(Device::ApplyCommandLine(args));
    // Used flags leave together with their values, and what remains keeps its order for the next
    // parser.
    EXPECT_EQ(args, (std::vector<std::string>{"--game", "Level16", "--headless"}));
    EXPECT_EQ(Device::systemMemorySize(), 2048);
    EXPECT_EQ(Device::processorCount(), 8);
    EXPECT_EQ(Device::graphicsMemorySize(), 512);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::Camera));
    // Only the named permission is denied; one that nobody set counts as granted.
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::Microphone));

    // The cases are a word, a number refused for its size, a missing value and a number with
    // trailing text. Each vector is copied because ApplyCommandLine edits its argument and the
    // elements of an initializer list are const.
    for (auto bad : {std::vector<std::string>{"--device-memory", "lots"}, {"--device-memory", "12"},
                     {"--device-processors"}, {"--device-memory", "1024x"}}) {
        SCOPED_TRACE(bad[0] + (bad.size() > 1 ? " " + bad[1] : ""));
        EXPECT_FALSE(Device::ApplyCommandLine(bad));
        // A refused value leaves the 2048 from the good command line in place.
        EXPECT_EQ(Device::systemMemorySize(), 2048);
    }
    // One error for each of the four bad command lines above.
    w.ExpectErrors(4);
}

TEST_F(DeviceTest, ReachabilityAndQuality) {
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Device::SetOnline(false);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_GT(QualitySettings::GetQualityLevel(), 0);
    // Pairs of the level set and the level read back: in-range values pass through, 99 stops at
    // the last name's index and -4 at 0.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {99, (int)QualitySettings::names().size() - 1}, {-4, 0}};
    for (auto [set, got] : cases) {
        QualitySettings::SetQualityLevel(set, false);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), got) << set;
    }
}

TEST_F(DeviceTest, LowMemoryReachesListenersWhileTheyLive) {
    int plain = 0, owned = 0;
    int id = Device::AddLowMemoryListener([&] { ++plain; });
    auto* go = GameObject::Create("Handler");
    Device::AddLowMemoryListener([&] { ++owned; }, go);
    Device::SimulateLowMemory();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(owned, 1);
    Destroy(go);
    // A frame passes between Destroy and the next warning, so the owner is gone when the listeners
    // are called.
    w.Frame();
    // A listener without an owner stays until it is removed by its id.
    Device::RemoveLowMemoryListener(id);
    Device::SimulateLowMemory();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(owned, 1);

    std::vector<std::string> args{"--simulate-low-memory", "2"};
    ASSERT_TRUE(Device::ApplyCommandLine(args));
    // Added after the flag was applied: a listener only has to be there when the warning fires.
    Device::AddLowMemoryListener([&] { ++plain; });
    // Two seconds are 120 frames, so after 119 (about 1.98 s) nothing may have fired. The two
    // frames that follow pass the mark with one to spare for rounding.
    w.Frames(119);
    EXPECT_EQ(plain, 1);
    w.Frames(2);
    EXPECT_EQ(plain, 2);
    w.Frames(300);
    EXPECT_EQ(plain, 2);  // once
}

TEST_F(DeviceTest, PermissionAnswersArriveNextFrame) {
    struct Case {
        std::optional<bool> set;
        bool granted;
    };
    // An unset permission must behave like a granted one. Each case runs in its own World, so
    // neither the stored answer nor the request count carries over to the next.
    for (Case c : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
        World run;
        if (c.set) Permissions::Set(Permissions::Microphone, *c.set);
        EXPECT_EQ(Permissions::HasUserAuthorizedPermission(Permissions::Microphone), c.granted);
        EXPECT_EQ(HasUserAuthorization(UserAuthorization::Microphone), c.granted);
        std::string yes, no;
        Permissions::RequestUserPermission(
            Permissions::Microphone, [&](const std::string& n) { yes = n; }, [&](const std::string& n) { no = n; });
        // Neither callback may run inside the request itself; callers can rely on the answer
        // coming after the call returns.
        EXPECT_TRUE(yes.empty() && no.empty());
        run.Frame();
        // Exactly one callback runs and receives the permission's name, so the other string stays
        // empty.
        EXPECT_EQ(yes, c.granted ? Permissions::Microphone : "");
        EXPECT_EQ(no, c.granted ? "" : Permissions::Microphone);
        EXPECT_EQ(Permissions::requestCount(Permissions::Microphone), 1);
    }
    // A throwing callback is reported and the frame goes on.
    Permissions::RequestUserPermission(Permissions::Camera, [](const std::string&) { throw std::runtime_error("boom"); });
    // Camera was never set in the fixture's World, so the request is granted and the throwing
    // callback runs during this frame.
    w.Frame();
    EXPECT_TRUE(w.Logged("boom"));
    w.ExpectErrors(1);
}

TEST_F(DeviceTest, HapticsAreRecordedAndCounted) {
    Haptics::Play(HapticTypes::Warning);
    w.Frames(6);
    Haptics::Play(HapticTypes::Success);
    Haptics::Play(HapticTypes::Warning);
    Handheld::Vibrate();
    EXPECT_EQ(Haptics::Count(HapticTypes::Warning), 2);
    EXPECT_EQ(Haptics::Count(HapticTypes::Vibrate), 1);
    EXPECT_EQ(Haptics::Count(HapticTypes::Failure), 0);
    ASSERT_EQ(Haptics::played().size(), 4u);
    // The second record was made after six frames, 6/60 = 0.1 s into the run.
    EXPECT_NEAR(Haptics::played()[1].unscaledTime, 0.1, 1e-4);
    Haptics::Clear();
    EXPECT_TRUE(Haptics::played().empty());
}

TEST_F(DeviceTest, UrlsOpenOnlyFromTheConfiguration) {
    // With launching off, requests are still checked and recorded but no browser is started.
    Urls::Install(false);
    // The file address is dropped even though it is listed, since Allow takes only http, https and
    // market addresses.
    Urls::Allow({"https://example.com/privacy", "market://details?id=game", "file:///etc/passwd"});
    EXPECT_TRUE(w.Logged("ignored file:///etc/passwd"));
    Application::OpenURL("https://example.com/privacy");
    Application::OpenURL("https://elsewhere.example/");
    // The whole string must match an allowed address, so a permitted one with text added is
    // refused.
    Application::OpenURL("https://example.com/privacy; rm -rf ~");
    EXPECT_EQ(Urls::opened(), (std::vector<std::string>{"https://example.com/privacy"}));
    EXPECT_TRUE(w.Logged("OpenURL: https://example.com/privacy"));
    EXPECT_TRUE(w.Logged("https://elsewhere.example/ is not one of the game's addresses"));
    // Install left its handler in Application; taking it out keeps later tests from going through
    // Urls.
    Application::SetOpenUrlHandler(nullptr);
}

TEST_F(DeviceTest, AShippedPageOpensOnlyWhenItIsAnHtmlFile) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, so the template has to be a writable string.
    std::string tmpl = (fs::temp_directory_path() / "pages-XXXXXX").string();
    fs::path dir(mkdtemp(tmpl.data()));
    std::ofstream(dir / "privacy.html") << "<p>privacy</p>";
    std::ofstream(dir / "run.sh") << "echo";
    Urls::Install(false);
    // An empty list clears addresses and opened requests left by an earlier test. It has to come
    // before AllowPage, because Allow would wipe the pages too.
    Urls::Allow({});
    Urls::AllowPage((dir / "privacy.html").string());
    // The next four are refused for different reasons: the wrong extension, no such file, a
    // directory, and a relative path.
    Urls::AllowPage((dir / "run.sh").string());
    Urls::AllowPage((dir / "missing.html").string());
    Urls::AllowPage(dir.string());
    Urls::AllowPage("privacy.html");  // not a full path
    EXPECT_TRUE(Urls::IsAllowed("file://" + (dir / "privacy.html").string()));
    EXPECT_FALSE(Urls::IsAllowed("file://" + (dir / "run.sh").string()));
    EXPECT_FALSE(Urls::IsAllowed("file://" + (dir / "missing.html").string()));
    EXPECT_FALSE(Urls::IsAllowed("file://" + dir.string()));
    Application::OpenURL("file://" + (dir / "privacy.html").string());
    EXPECT_EQ(Urls::opened().back(), "file://" + (dir / "privacy.html").string());
    Application::SetOpenUrlHandler(nullptr);
    fs::remove_all(dir);
}

TEST_F(DeviceTest, CameraFeedDeliversAMovingPicture) {
    auto devs = WebCamTexture::devices();
    ASSERT_EQ(devs.size(), 1u);
    EXPECT_TRUE(devs[0].isFrontFacing);
    // The request for 1920x1080 does not change the synthetic picture, which stays at 640x480.
    WebCamTexture feed(devs[0].name, 1920, 1080, 30);
    feed.Play();
    EXPECT_TRUE(feed.isPlaying());
    // Play alone delivers nothing; the first picture comes with the next frame.
    EXPECT_FALSE(feed.didUpdateThisFrame());
    w.Frame();
    EXPECT_TRUE(feed.didUpdateThisFrame());
    EXPECT_EQ(feed.width(), 640);
    EXPECT_EQ(feed.height(), 480);
    ASSERT_EQ(feed.pixels().size(), 640u * 480 * 4);
    // This must be a copy, because pixels() returns a reference to the feed's own buffer.
    auto first = feed.pixels();
    unsigned v0 = feed.version();
    w.Frames(60);
    // Sixty frames are one second, so about 30 new versions; the margin of 1 absorbs rounding at
    // either end.
    EXPECT_NEAR((int)(feed.version() - v0), 30, 1);  // 30 pictures a second
    EXPECT_NE(feed.pixels(), first);
    feed.Stop();
    unsigned v1 = feed.version();
    w.Frames(10);
    EXPECT_FALSE(feed.isPlaying());
    EXPECT_EQ(feed.version(), v1);
}

TEST_F(DeviceTest, CameraWithoutDevicesDoesNotStart) {
    // An empty list means a device with no camera, which is not the same as never calling
    // SetDevices.
    WebCamTexture::SetDevices({});
    WebCamTexture feed;
    feed.Play();
    EXPECT_FALSE(feed.isPlaying());
    EXPECT_TRUE(w.Logged("no camera on this device"));
    WebCamTexture::SetDevices({{"Back", false}});
    // A name that matches no device fails to start, with no fallback to the camera that does
    // exist.
    WebCamTexture named("Front");
    named.Play();
    EXPECT_FALSE(named.isPlaying());
    WebCamTexture back("Back");
    back.Play();
    EXPECT_TRUE(back.isPlaying());
}
