// Real cameras behind the feed: V4L2 capture devices, a capture thread per open device, frames converted to
// RGBA.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::camera {

struct CaptureDevice {
    std::string name;  // the driver's card name, made unique in the list
    std::string path;  // /dev/videoN
};

// The capture devices under a directory (the machine's /dev by default). Devices that aren't video capture
// devices, or that can't be opened to ask, are left out.
std::vector<CaptureDevice> ListCaptureDevices(const std::string& dir = "/dev");

// One camera frame in the device's own pixel format converted to RGBA8, top row first. `fourcc` is the V4L2
// pixel format (YUYV, MJPG, ...). False with the converter's message in `error` when the frame can't be read.
bool ConvertToRgba(uint32_t fourcc, const uint8_t* data, size_t size, int width, int height,
                   std::vector<uint8_t>& rgba, std::string& error);

// An open device capturing on its own thread. The main thread takes the latest whole frame when it wants one;
// the capture never waits for it.
class CaptureStream {
  public:
    // Opens the device and starts capturing; null with the reason in `error` when it can't.
    static std::unique_ptr<CaptureStream> Open(const std::string& path, int width, int height, int fps,
                                               std::string& error);
    ~CaptureStream();  // stops the thread and closes the device
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    // Swaps the newest frame into `rgba` when it is newer than `seen`; updates `seen`, `width` and `height`.
    bool TakeLatest(std::vector<uint8_t>& rgba, int& width, int& height, unsigned& seen);
    // Set once the device failed or went away; the reason stays readable.
    bool failed() const { return failed_.load(); }
    std::string error() const;

  private:
    CaptureStream() = default;
    void Run();

    int fd_ = -1;
    void* convert_ = nullptr;
    struct Buffer {
        void* start = nullptr;
        size_t length = 0;
    };
    std::vector<Buffer> buffers_;
    uint32_t srcFormat_ = 0;
    std::vector<uint8_t> srcFmtBlob_;  // the negotiated v4l2_format
    int w_ = 0, h_ = 0;

    std::thread thread_;
    std::atomic<bool> stop_{false}, failed_{false};
    mutable std::mutex mutex_;
    std::vector<uint8_t> latest_;  // RGBA
    unsigned seq_ = 0;
    std::string error_;
};

}  // namespace engine::camera
