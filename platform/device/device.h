// The device: profile, reachability, quality, low memory, URLs, permissions, haptics and the camera feed.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/context.h"

namespace engine {

// ---- profile ----
struct DeviceProfile {
    int systemMemorySize = 4096;    // MB
    int processorCount = 4;
    int graphicsMemorySize = 2048;  // MB
    std::string deviceModel = "Desktop";
    std::string deviceUniqueIdentifier;
};

// Fields left empty keep the machine's value.
struct DeviceOverride {
    std::optional<int> systemMemorySize = {};
    std::optional<int> processorCount = {};
    std::optional<int> graphicsMemorySize = {};
    std::optional<std::string> deviceModel = {};
    std::optional<std::string> deviceUniqueIdentifier = {};
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
public:
    static const DeviceProfile& Machine();  // read once from this machine
    static const DeviceProfile& profile();  // the machine with this run's overrides
    static int systemMemorySize() { return profile().systemMemorySize; }
    static int processorCount() { return profile().processorCount; }
    static int graphicsMemorySize() { return profile().graphicsMemorySize; }
    static std::string deviceModel() { return profile().deviceModel; }
    static std::string deviceUniqueIdentifier() { return profile().deviceUniqueIdentifier; }
    static void Override(const DeviceOverride& o);

    static NetworkReachability internetReachability();
    static void SetOnline(bool online);

    // The low-memory warning: handlers run at once; one with an owner is dropped when the owner goes.
    static int AddLowMemoryListener(std::function<void()> fn, const Object* owner = nullptr);
    static void RemoveLowMemoryListener(int id);
    static void SimulateLowMemory();
    static void SimulateLowMemoryAfter(float unscaledSeconds);

    // Takes the device flags out of args and applies them; false (and an error) on a bad value.
    // --device-memory MB, --device-processors N, --device-graphics-memory MB, --device-model NAME,
    // --offline, --simulate-low-memory [SECONDS] (default 5), --deny-permission NAME.
    static bool ApplyCommandLine(std::vector<std::string>& args);
};
using SystemInfo = Device;

class QualitySettings {
public:
    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();
};

// ---- URLs ----
// Application::OpenURL goes through here once Install is called: every request is logged, and only
// addresses from the game's configuration reach the desktop's opener (and only when launching is on).
class Urls {
public:
    static void Install(bool launch);  // launch: the window run; false: headless and tests
    static void Allow(const std::vector<std::string>& addresses);
    // A page file the game ships or its configuration names: allowed as a file:// address when it is an
    // existing regular .html file (given by absolute path); anything else is refused with a warning.
    static void AllowPage(const std::string& path);
    static bool IsAllowed(const std::string& url);
    static const std::vector<std::string>& opened();  // the allowed requests, in order
};

// ---- permissions ----
class Permissions {
public:
    static constexpr const char* Microphone = "android.permission.RECORD_AUDIO";
    static constexpr const char* Camera = "android.permission.CAMERA";
    static bool HasUserAuthorizedPermission(const std::string& name);
    // The answer arrives on the next frame, as a system dialog's would.
    static void RequestUserPermission(const std::string& name, std::function<void(const std::string&)> onGranted = {},
                                      std::function<void(const std::string&)> onDenied = {});
    static void Set(const std::string& name, bool granted);  // tests, and the answer remembered for the run
    static int requestCount(const std::string& name);
};
enum class UserAuthorization { WebCam, Microphone };
bool HasUserAuthorization(UserAuthorization a);

// ---- haptics ----
enum class HapticTypes { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact,
                         SoftImpact, Vibrate };
struct HapticRecord {
    HapticTypes type;
    double unscaledTime;
};
// Silent on the desktop: every pattern is recorded so tests can check what played.
class Haptics {
public:
    static void Play(HapticTypes type);
    static const std::vector<HapticRecord>& played();
    static int Count(HapticTypes type);
    static void Clear();
};
class Handheld {
public:
    static void Vibrate() { Haptics::Play(HapticTypes::Vibrate); }
};

// ---- camera feed ----
namespace camera {
class CaptureStream;
}
// Where feeds come from: a synthetic picture only (headless runs and tests, so they stay reproducible), or the
// machine's cameras with the synthetic picture where none can be used.
enum class CameraSource { Synthetic, Auto };

struct WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
};

// A live picture. With no real camera it shows a synthetic moving picture at its own native size.
// pixels() is RGBA8, top row first (the layout of the engine's textures); version() moves with every frame.
class WebCamTexture {
public:
    static std::vector<WebCamDevice> devices();
    static void SetDevices(std::vector<WebCamDevice> d);  // tests: no camera, back only, ...
    static void SetSource(CameraSource source);
    static CameraSource source();

    WebCamTexture(const std::string& deviceName = "", int requestedWidth = 640, int requestedHeight = 480,
                  int requestedFPS = 30);
    ~WebCamTexture();
    WebCamTexture(const WebCamTexture&) = delete;
    WebCamTexture& operator=(const WebCamTexture&) = delete;

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool didUpdateThisFrame() const;
    int width() const { return w_; }
    int height() const { return h_; }
    int videoRotationAngle() const { return 0; }
    bool videoVerticallyMirrored() const { return false; }
    const std::string& deviceName() const { return device_; }
    int requestedWidth, requestedHeight, requestedFPS;
    const std::vector<uint8_t>& pixels() const { return px_; }
    unsigned version() const { return version_; }

    void Tick(double now, long frame);  // the device system's frame step

private:
    void Draw(double t);
    void UseSynthetic();
    std::string device_;
    std::unique_ptr<camera::CaptureStream> stream_;  // a real camera, while it delivers
    unsigned streamSeen_ = 0;
    int w_ = 16, h_ = 16;  // a real feed reports a tiny size until it delivers
    bool playing_ = false;
    double started_ = 0, nextAt_ = 0;
    long updatedFrame_ = -1;
    unsigned version_ = 0;
    std::vector<uint8_t> px_;
};

// Per-context device state: overrides, permissions, haptics, listeners and feeds.
class DeviceSystem : public System {
public:
    int order() const override { return -80; }
    void Input() override;

    std::optional<DeviceProfile> profile;
    bool online = true;
    int quality = 3;
    std::map<std::string, bool> permissions;
    std::map<std::string, int> requests;
    struct Pending {
        std::string name;
        std::function<void(const std::string&)> granted, denied;
    };
    std::vector<Pending> pending;
    std::vector<HapticRecord> haptics;
    struct Listener {
        int id;
        std::function<void()> fn;
        std::shared_ptr<bool> alive;
        bool owned;
    };
    std::vector<Listener> lowMemory;
    int nextListener = 1;
    double lowMemoryAt = -1;  // unscaled time of a simulated warning, -1 none
    std::optional<std::vector<WebCamDevice>> cameras;
    CameraSource cameraSource = CameraSource::Synthetic;
    std::string cameraDir = "/dev";                    // where real cameras are looked for
    std::map<std::string, std::string> cameraPaths;  // device name -> its node, for real cameras
    bool loggedNoCamera = false;
    std::vector<WebCamTexture*> feeds;
};

}  // namespace engine
