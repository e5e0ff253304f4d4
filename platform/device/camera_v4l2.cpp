// V4L2 capture: device listing, a memory-mapped capture loop on its own thread, conversion through
// libv4lconvert.
#include <dirent.h>
#include <fcntl.h>
#include <libv4l-plugin.h>
#include <libv4lconvert.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/device/camera_capture.h"

namespace engine::camera {

namespace {

// Finds V4L2 cameras, captures from one on its own thread and turns its frames into RGBA. Open
// negotiates a format, maps and queues the buffers, starts streaming and only then starts the
// thread. Run takes each filled buffer, converts it through RGB24, gives the buffer back to the
// driver and publishes the picture, which TakeLatest swaps out to the caller. One mutex guards the
// published picture, its sequence number and the error text. Device requests are repeated when a
// signal interrupts them, so callers see only real failures.
int Ioctl(int fd, unsigned long req, void* arg) {
    int r;
    do r = ioctl(fd, req, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A single-planar, progressive capture format. A zero bytesPerLine or size leaves that value
// unspecified, as Open does when it asks for RGB24.
v4l2_format PixFormat(uint32_t fourcc, int w, int h, uint32_t bytesPerLine, uint32_t size) {
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f.fmt.pix.width = (uint32_t)w;
    f.fmt.pix.height = (uint32_t)h;
    f.fmt.pix.pixelformat = fourcc;
    f.fmt.pix.field = V4L2_FIELD_NONE;
    f.fmt.pix.bytesperline = bytesPerLine;
    f.fmt.pix.sizeimage = size;
    return f;
}

void Rgb24ToRgba(const uint8_t* rgb, int w, int h, std::vector<uint8_t>& rgba) {
    // Resizing to the same size keeps the memory, so buffers that go round between the thread and
    // the caller aren't allocated anew for each frame.
    rgba.resize((size_t)w * h * 4);
    uint8_t* o = rgba.data();
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i, rgb += 3, o += 4) {
        o[0] = rgb[0];
        o[1] = rgb[1];
        o[2] = rgb[2];
        o[3] = 255;
    }
}

bool Convert(v4lconvert_data* cv, const v4l2_format& src, const uint8_t* data, size_t size,
             std::vector<uint8_t>& rgb, std::vector<uint8_t>& rgba, std::string& error) {
    // The picture size comes from the source format, so source and result always have equal
    // dimensions and nothing is scaled here.
    const int w = (int)src.fmt.pix.width, h = (int)src.fmt.pix.height;
    v4l2_format dst = PixFormat(V4L2_PIX_FMT_RGB24, w, h, (uint32_t)w * 3, (uint32_t)(w * h * 3));
    rgb.resize((size_t)w * h * 3);
    v4l2_format s = src;
    int n =
        v4lconvert_convert(cv, &s, &dst, const_cast<uint8_t*>(data), (int)size, rgb.data(), (int)rgb.size());
    // The converter returns the bytes it wrote, or a negative number on failure. A 4 by 2 picture
    // needs 24, and anything less counts as failed. `rgba` is then left as it was.
    if (n < w * h * 3) {
        const char* m = v4lconvert_get_error_message(cv);
        error = (m && *m) ? m : "the frame could not be converted";
        return false;
    }
    Rgb24ToRgba(rgb.data(), w, h, rgba);
    return true;
}

// A converter without a device asks its questions here: a plain capture node with no controls.
int DetachedIoctl(void*, int, unsigned long request, void* arg) {
    if (request == VIDIOC_QUERYCAP) {
        auto* cap = static_cast<v4l2_capability*>(arg);
        *cap = {};
        std::strcpy(reinterpret_cast<char*>(cap->driver), "frames");
        cap->capabilities = cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    // Every other request fails the way a driver refuses one it doesn't support, so the converter
    // finds no controls or format lists to work with.
    errno = EINVAL;
    return -1;
}
// Only ioctl is supplied. DetachedIoctl ignores its descriptor, which is why ConvertToRgba can
// pass -1.
const libv4l_dev_ops kDetached = {.init = nullptr,
                                  .close = nullptr,
                                  .ioctl = DetachedIoctl,
                                  .read = nullptr,
                                  .write = nullptr,
                                  .reserved1 = nullptr,
                                  .reserved2 = nullptr,
                                  .reserved3 = nullptr,
                                  .reserved4 = nullptr,
                                  .reserved5 = nullptr,
                                  .reserved6 = nullptr,
                                  .reserved7 = nullptr};

}  // namespace

std::vector<CaptureDevice> ListCaptureDevices(const std::string& dir) {
    std::vector<std::string> paths;
    // A directory that can't be opened gives an empty list, not an error.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, "video", 5) == 0) paths.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    // video0 before video10: by the number, not the text.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        // The paths share the directory and the "video" prefix, so a shorter path means fewer
        // digits: video2 sorts before video10, and equal lengths compare as text.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<CaptureDevice> out;
    std::map<std::string, int> seen;
    for (const auto& p : paths) {
        // Opened only long enough to ask what it is. The close below comes before any check, so a
        // node that is skipped leaves no descriptor behind.
        int fd = open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        v4l2_capability cap{};
        bool ok = Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
        close(fd);
        if (!ok) continue;
        // `capabilities` covers the whole physical device, and `device_caps` just this node, but
        // the latter is valid only when the flag says so. Without this choice a metadata node
        // could pass as a camera.
        uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        // Webcams expose a second node for metadata; only the one that captures pictures by streaming counts.
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) continue;
        // The card name is a fixed array, so its length is bounded by the array instead of relying
        // on a terminator.
        std::string name(reinterpret_cast<const char*>(cap.card),
                         strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
        if (name.empty()) name = p;
        // Two cameras called "Cam" become "Cam" and "Cam (2)". WebCamTexture files the paths by
        // name, so equal names would overwrite each other there.
        if (int n = ++seen[name]; n > 1) name += " (" + std::to_string(n) + ")";
        out.push_back({name, p});
    }
    return out;
}

bool ConvertToRgba(uint32_t fourcc, const uint8_t* data, size_t size, int width, int height,
                   std::vector<uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 || !data) {
        error = "empty frame";
        return false;
    }
    // A converter is made and destroyed for each call, so no state carries over between frames.
    // CaptureStream keeps one for its lifetime instead.
    v4lconvert_data* cv = v4lconvert_create_with_dev_ops(-1, nullptr, &kDetached);
    if (!cv) {
        error = "the format converter could not start";
        return false;
    }
    // YUYV takes two bytes a pixel, so a row of 4 pixels is 8 bytes. Other formats pass 0, as
    // compressed ones have no fixed row length.
    uint32_t bpl = fourcc == V4L2_PIX_FMT_YUYV ? (uint32_t)width * 2 : 0;
    v4l2_format src = PixFormat(fourcc, width, height, bpl, (uint32_t)size);
    std::vector<uint8_t> rgb;
    bool ok = Convert(cv, src, data, size, rgb, rgba, error);
    v4lconvert_destroy(cv);
    return ok;
}

std::unique_ptr<CaptureStream> CaptureStream::Open(const std::string& path, int width, int height, int fps,
                                                   std::string& error) {
    // Each resource goes into the object as soon as it is obtained, so any early return lets the
    // destructor release what was acquired up to then.
    std::unique_ptr<CaptureStream> s(new CaptureStream());
    s->fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (s->fd_ < 0) {
        error = Errno(path.c_str());
        return nullptr;
    }
    auto* cv = v4lconvert_create(s->fd_);
    if (!cv) {
        error = path + ": the format converter could not start";
        return nullptr;
    }
    s->convert_ = cv;
    // Ask the converter which of the camera's own formats gives RGB at the size nearest the request.
    v4l2_format want = PixFormat(V4L2_PIX_FMT_RGB24, std::max(width, 16), std::max(height, 16), 0, 0);
    v4l2_format src{};
    // The first call fills `src` with a format of the camera's own, and the second sets it on the
    // device. The driver may adjust `src`, so size and format are read only afterwards and can
    // differ from the request.
    if (v4lconvert_try_format(cv, &want, &src) != 0 || Ioctl(s->fd_, VIDIOC_S_FMT, &src) != 0) {
        error = Errno((path + ": no usable picture format").c_str());
        return nullptr;
    }
    s->srcFormat_ = src.fmt.pix.pixelformat;
    s->w_ = (int)src.fmt.pix.width;
    s->h_ = (int)src.fmt.pix.height;
    // Run copies these bytes back into a v4l2_format, so the blob must hold the whole struct.
    s->srcFmtBlob_.assign(reinterpret_cast<uint8_t*>(&src), reinterpret_cast<uint8_t*>(&src) + sizeof src);
    if (fps > 0) {
        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The interval is seconds per frame as a fraction, so 30 fps is 1/30.
        parm.parm.capture.timeperframe = {1, (uint32_t)fps};
        Ioctl(s->fd_, VIDIOC_S_PARM, &parm);  // a camera that keeps its own rate is fine too
    }
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    // The driver may grant fewer than four buffers. With only one it would have nowhere to write
    // while Run converts that one.
    if (Ioctl(s->fd_, VIDIOC_REQBUFS, &req) != 0 || req.count < 2) {
        error = Errno((path + ": no capture buffers").c_str());
        return nullptr;
    }
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (Ioctl(s->fd_, VIDIOC_QUERYBUF, &b) != 0) {
            error = Errno((path + ": capture buffer").c_str());
            return nullptr;
        }
        void* p = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, s->fd_, b.m.offset);
        if (p == MAP_FAILED) {
            error = Errno((path + ": capture buffer").c_str());
            return nullptr;
        }
        // Recorded before it is queued, so the destructor unmaps it even if queueing fails. The
        // position in the list must equal the driver's index, because Run looks buffers up by it.
        s->buffers_.push_back({p, b.length});
        if (Ioctl(s->fd_, VIDIOC_QBUF, &b) != 0) {
            error = Errno((path + ": capture buffer").c_str());
            return nullptr;
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(s->fd_, VIDIOC_STREAMON, &type) != 0) {
        error = Errno((path + ": the camera is busy or would not start").c_str());
        return nullptr;
    }
    // Started last, since Run reads the format, buffers and converter without a lock. The raw
    // pointer stays valid because the object stays in place on the heap and its destructor joins
    // the thread.
    s->thread_ = std::thread([p = s.get()] { p->Run(); });
    return s;
}

// The thread must end first, as it uses the descriptor, the buffers and the converter. The poll
// timeout limits an idle wait to about 100 ms. Streaming stops before the buffers are unmapped,
// and the descriptor closes last. The checks let this run on an object that Open left half built.
CaptureStream::~CaptureStream() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    }
    for (auto& b : buffers_) munmap(b.start, b.length);
    if (convert_) v4lconvert_destroy(static_cast<v4lconvert_data*>(convert_));
    if (fd_ >= 0) close(fd_);
}

void CaptureStream::Run() {
    auto* cv = static_cast<v4lconvert_data*>(convert_);
    v4l2_format src;
    std::memcpy(&src, srcFmtBlob_.data(), sizeof src);
    std::vector<uint8_t> rgb, rgba;
    auto fail = [&](std::string why) {
        std::lock_guard<std::mutex> l(mutex_);
        // The reason is stored before the flag is raised, so whoever sees failed() return true can
        // read it. The thread ends after this, and the stream doesn't recover.
        error_ = std::move(why);
        failed_ = true;
    };
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        int r = poll(&p, 1, 100);  // wakes often enough to notice a stop
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return fail("the camera went away");
        // A timeout, not a fault: go round and look at `stop_` again.
        if (r == 0) continue;
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(fd_, VIDIOC_DQBUF, &b) != 0) {
            // The descriptor is non-blocking, so this means no buffer is ready yet.
            if (errno == EAGAIN) continue;
            return fail(Errno("the camera stopped delivering"));
        }
        std::string err;
        // Converts straight from the mapped buffer, without the lock, so TakeLatest never waits
        // for a conversion. Only `bytesused` bytes belong to this frame; a compressed one rarely
        // fills the buffer.
        bool ok =
            b.index < buffers_.size() && !(b.flags & V4L2_BUF_FLAG_ERROR) &&
            Convert(cv, src, static_cast<uint8_t*>(buffers_[b.index].start), b.bytesused, rgb, rgba, err);
        // Handed back after the conversion, since the driver may overwrite it from here on, and
        // before the check of `ok`, since keeping damaged frames would use up the buffers.
        if (Ioctl(fd_, VIDIOC_QBUF, &b) != 0) return fail(Errno("the camera stopped delivering"));
        if (!ok) continue;  // a damaged frame: wait for the next whole one
        std::lock_guard<std::mutex> l(mutex_);
        // Replaces the last picture whether or not it was taken, so a slow reader misses frames
        // instead of building up a queue.
        latest_.swap(rgba);
        ++seq_;
    }
}

bool CaptureStream::TakeLatest(std::vector<uint8_t>& rgba, int& width, int& height, unsigned& seen) {
    std::lock_guard<std::mutex> l(mutex_);
    // Both start at 0, so nothing is delivered before the first frame. A reader at 3 that finds 6
    // gets frame 6 and never sees 4 or 5. It must pass the same `seen` back each time: after a
    // swap `latest_` holds the caller's old picture, and this test keeps it from going out as new.
    if (seq_ == seen) return false;
    rgba.swap(latest_);  // the thread overwrites what it gets back
    width = w_;
    height = h_;
    seen = seq_;
    return true;
}

std::string CaptureStream::error() const {
    // Returns a copy made under the lock, because the thread may be writing the text.
    std::lock_guard<std::mutex> l(mutex_);
    return error_;
}

}  // namespace engine::camera
