// The camera feed: the device list, the machine's cameras where they can be used, and a synthetic moving picture
// delivered at the feed's frame rate where they can't.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/camera_capture.h"
#include "platform/device/device.h"

namespace engine {

namespace {
DeviceSystem& Sys() { return Context::get().GetSystem<DeviceSystem>(); }
constexpr int kNativeW = 640, kNativeH = 480;
}  // namespace

std::vector<WebCamDevice> WebCamTexture::devices() {
    auto& s = Sys();
    if (s.cameras) return *s.cameras;
    if (s.cameraSource == CameraSource::Auto) {
        auto found = camera::ListCaptureDevices(s.cameraDir);
        if (!found.empty()) {
            std::vector<WebCamDevice> out;
            for (auto& d : found) {
                s.cameraPaths[d.name] = d.path;
                out.push_back({d.name, true});  // a desktop camera faces the player
            }
            return out;
        }
        if (!s.loggedNoCamera) Debug::Log("WebCamTexture: no camera found; showing a synthetic picture");
        s.loggedNoCamera = true;
    }
    return {WebCamDevice{"Synthetic Camera", true}};
}
void WebCamTexture::SetDevices(std::vector<WebCamDevice> d) { Sys().cameras = std::move(d); }
void WebCamTexture::SetSource(CameraSource source) { Sys().cameraSource = source; }
CameraSource WebCamTexture::source() { return Sys().cameraSource; }

WebCamTexture::WebCamTexture(const std::string& deviceName, int w, int h, int fps)
    : requestedWidth(w), requestedHeight(h), requestedFPS(fps), device_(deviceName) {
    px_.assign((size_t)w_ * h_ * 4, 0);
}

WebCamTexture::~WebCamTexture() { Stop(); }

void WebCamTexture::Play() {
    if (playing_) return;
    auto all = devices();
    auto it = device_.empty() ? all.begin()
                              : std::find_if(all.begin(), all.end(), [&](const WebCamDevice& d) { return d.name == device_; });
    if (it == all.end()) {
        Debug::LogWarning(device_.empty() ? std::string("WebCamTexture: no camera on this device")
                                          : Str("WebCamTexture: no camera named ", device_));
        return;
    }
    device_ = it->name;
    auto& s = Sys();
    UseSynthetic();
    if (auto path = s.cameraPaths.find(device_); path != s.cameraPaths.end()) {
        std::string err;
        stream_ = camera::CaptureStream::Open(path->second, requestedWidth, requestedHeight, requestedFPS, err);
        if (stream_) {
            w_ = h_ = 16;  // as a real feed reports until its first frame
            px_.assign((size_t)w_ * h_ * 4, 0);
            streamSeen_ = 0;
        } else {
            Debug::LogWarning(Str("WebCamTexture: ", err, "; showing a synthetic picture"));
        }
    }
    playing_ = true;
    started_ = Context::get().time().unscaledTime;
    nextAt_ = started_;
    if (std::find(s.feeds.begin(), s.feeds.end(), this) == s.feeds.end()) s.feeds.push_back(this);
}

void WebCamTexture::UseSynthetic() {
    // A real camera picks its nearest mode; this one never goes past its native size.
    w_ = std::clamp(requestedWidth, 16, kNativeW);
    h_ = std::clamp(requestedHeight, 16, kNativeH);
    px_.assign((size_t)w_ * h_ * 4, 0);
}

// Pausing lets the device go, so nothing holds the camera while the game isn't showing it.
void WebCamTexture::Pause() {
    playing_ = false;
    stream_.reset();
}

void WebCamTexture::Stop() {
    playing_ = false;
    stream_.reset();
    if (auto* ctx = Context::current())
        if (auto* s = ctx->FindSystem<DeviceSystem>()) std::erase(s->feeds, this);
}

bool WebCamTexture::didUpdateThisFrame() const {
    auto* ctx = Context::current();
    return ctx && updatedFrame_ == ctx->time().frameCount;
}

void WebCamTexture::Tick(double now, long frame) {
    if (!playing_) return;
    if (stream_) {
        if (stream_->failed()) {
            Debug::LogWarning(Str("WebCamTexture: ", device_, ": ", stream_->error(), "; showing a synthetic picture"));
            stream_.reset();
            UseSynthetic();
        } else {
            // The newest whole frame, at the camera's own rate; nothing here waits for the device.
            if (stream_->TakeLatest(px_, w_, h_, streamSeen_)) {
                updatedFrame_ = frame;
                ++version_;
            }
            return;
        }
    }
    if (now + 1e-9 < nextAt_) return;
    const double period = 1.0 / std::clamp(requestedFPS, 1, 60);
    nextAt_ = std::max(nextAt_ + period, now);
    Draw(now - started_);
    updatedFrame_ = frame;
    ++version_;
}

void WebCamTexture::Draw(double t) {
    // A slow colour wash, a ball bouncing across it and a bar sweeping down: movement that is easy to see.
    const double bx = (0.5 + 0.4 * std::sin(t * 1.7)) * w_, by = (0.5 + 0.35 * std::cos(t * 2.3)) * h_;
    const double r = std::min(w_, h_) * 0.12;
    const int bar = (int)std::fmod(t * 60.0, (double)h_);
    // The wash is separable: per-column and per-row tables, with the diagonal term by the angle-sum rule.
    std::vector<uint8_t> red((size_t)w_), green((size_t)h_);
    std::vector<double> sx((size_t)w_), cx((size_t)w_), sy((size_t)h_), cy((size_t)h_);
    for (int x = 0; x < w_; ++x) {
        double u = (double)x / w_;
        red[x] = (uint8_t)(127 + 100 * std::sin(6.283 * (u + t * 0.1)));
        sx[x] = std::sin(3.1415 * u + t * 0.7 + 4);
        cx[x] = std::cos(3.1415 * u + t * 0.7 + 4);
    }
    for (int y = 0; y < h_; ++y) {
        double v = (double)y / h_;
        green[y] = (uint8_t)(127 + 100 * std::sin(6.283 * (v + t * 0.13) + 2));
        sy[y] = std::sin(3.1415 * v);
        cy[y] = std::cos(3.1415 * v);
    }
    for (int y = 0; y < h_; ++y) {
        uint8_t* row = px_.data() + (size_t)y * w_ * 4;
        const double dy = y - by;
        for (int x = 0; x < w_; ++x) {
            uint8_t R = red[x], G = green[y];
            uint8_t B = (uint8_t)(127 + 100 * (sx[x] * cy[y] + cx[x] * sy[y]));
            double dx = x - bx;
            if (dx * dx + dy * dy < r * r) R = G = B = 240;
            if (std::abs(y - bar) < 3) R = G = B = 30;
            row[x * 4 + 0] = R;
            row[x * 4 + 1] = G;
            row[x * 4 + 2] = B;
            row[x * 4 + 3] = 255;
        }
    }
}

}  // namespace engine
