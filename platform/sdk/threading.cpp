// The SDK worker thread.
#include "platform/sdk/threading.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace sdk {

std::chrono::system_clock::time_point WallNow() {
    auto* c = engine::Context::current();
    return c ? c->WallNow() : std::chrono::system_clock::now();
}

namespace {
std::atomic<bool> gGameClock{false};
// Every worker, for the frame's advance; and the game time of the last one, for workers made later.
struct Registry {
    std::mutex mu;
    std::vector<Worker*> all;
    double now = 0;
};
Registry& Workers() {
    static Registry r;
    return r;
}
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Worker::Worker(std::string name) : name_(std::move(name)) {
    auto& r = Workers();
    std::lock_guard<std::mutex> g(r.mu);
    r.all.push_back(this);
    gameNow_ = r.now;
}
Worker::~Worker() {
    Stop();
    auto& r = Workers();
    std::lock_guard<std::mutex> g(r.mu);
    std::erase(r.all, this);
}

void Worker::UseGameClock(bool on) { gGameClock = on; }
bool Worker::gameClock() { return gGameClock; }

void Worker::AdvanceGameClock(double now) {
    auto& r = Workers();
    std::vector<Worker*> all;
    {
        std::lock_guard<std::mutex> g(r.mu);
        r.now = now;
        all = r.all;
    }
    // In a fixed order, so that what one SDK posts to another lands the same way on every run.
    for (Worker* w : all) w->Advance(now);
}

double Worker::Now() const { return gGameClock ? gameNow_ : SteadySeconds(); }

bool Worker::Due() const {
    if (jobs_.empty()) return false;
    if (gGameClock) return open_ && jobs_.top().due <= gameNow_;
    return jobs_.top().due <= SteadySeconds();
}

void Worker::Advance(double now) {
    std::unique_lock<std::mutex> lk(mu_);
    gameNow_ = now;
    if (!gGameClock || !thread_.joinable() || stop_) return;
    open_ = true;
    cv_.notify_all();
    idle_.wait(lk, [&] { return stop_ || (!running_ && !Due()); });
    open_ = false;
}

void Worker::PostAfter(double seconds, std::function<void()> job) {
    std::lock_guard<std::mutex> g(mu_);
    if (!thread_.joinable()) {
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
    }
    jobs_.push(Job{Now() + std::max(seconds, 0.0), ++seq_, std::move(job)});
    cv_.notify_all();
}

bool Worker::WaitIdle(double timeoutSeconds) {
    std::unique_lock<std::mutex> lk(mu_);
    // On the game clock, jobs not yet due wait for frames, not for this call.
    return idle_.wait_for(lk, std::chrono::duration<double>(timeoutSeconds),
                          [&] { return !running_ && (jobs_.empty() || (gGameClock && !Due())); });
}

void Worker::Stop() {
    std::thread t;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (thread_.joinable() && id_ == std::this_thread::get_id()) {
            jobs_ = {};  // a job cannot join its own thread; the owner's Stop will
            return;
        }
        stop_ = true;
        jobs_ = {};
        cv_.notify_all();
        t = std::move(thread_);
    }
    if (t.joinable()) t.join();
    std::lock_guard<std::mutex> g(mu_);
    stop_ = false;
    idle_.notify_all();
}

bool Worker::onThisThread() const {
    std::lock_guard<std::mutex> g(mu_);
    return id_ == std::this_thread::get_id();
}

void Worker::Run() {
    {
        std::lock_guard<std::mutex> g(mu_);
        id_ = std::this_thread::get_id();
    }
    std::unique_lock<std::mutex> lk(mu_);
    while (!stop_) {
        if (jobs_.empty() || (gGameClock && !Due())) {
            idle_.notify_all();
            cv_.wait(lk, [&] { return stop_ || (gGameClock ? Due() : !jobs_.empty()); });
            continue;
        }
        if (!Due()) {
            auto wait = std::chrono::duration<double>(jobs_.top().due - SteadySeconds());
            cv_.wait_for(lk, wait);
            continue;
        }
        auto fn = std::move(const_cast<Job&>(jobs_.top()).fn);
        jobs_.pop();
        running_ = true;
        lk.unlock();
        // A throwing handler must not take the SDK thread down with it.
        try {
            fn();
        } catch (const std::exception& e) {
            engine::Debug::LogException(engine::Str(name_, " callback: ", e.what()));
        } catch (...) {
            engine::Debug::LogException(engine::Str(name_, " callback: unknown exception"));
        }
        fn = nullptr;
        lk.lock();
        running_ = false;
        if (jobs_.empty() || !Due()) idle_.notify_all();
    }
    id_ = {};
}

}  // namespace sdk
