// The SDK worker thread.
#include "platform/sdk/threading.h"

#include <exception>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace sdk {

std::chrono::system_clock::time_point WallNow() {
    auto* c = engine::Context::current();
    return c ? c->WallNow() : std::chrono::system_clock::now();
}

Worker::Worker(std::string name) : name_(std::move(name)) {}
Worker::~Worker() { Stop(); }

void Worker::PostAfter(double seconds, std::function<void()> job) {
    std::lock_guard<std::mutex> g(mu_);
    if (!thread_.joinable()) {
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
    }
    auto due = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    jobs_.push(Job{due, ++seq_, std::move(job)});
    cv_.notify_all();
}

bool Worker::WaitIdle(double timeoutSeconds) {
    std::unique_lock<std::mutex> lk(mu_);
    return idle_.wait_for(lk, std::chrono::duration<double>(timeoutSeconds),
                          [&] { return jobs_.empty() && !running_; });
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
        if (jobs_.empty()) {
            idle_.notify_all();
            cv_.wait(lk, [&] { return stop_ || !jobs_.empty(); });
            continue;
        }
        auto due = jobs_.top().due;
        if (std::chrono::steady_clock::now() < due) {
            cv_.wait_until(lk, due);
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
        if (jobs_.empty()) idle_.notify_all();
    }
    id_ = {};
}

}  // namespace sdk
