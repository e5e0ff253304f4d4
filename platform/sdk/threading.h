// SDK threads: one worker per stand-in SDK, thread-safe events, and the tasks async SDK calls return.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sdk {

// The engine context's wall clock when there is one, else the system clock. Main thread only.
std::chrono::system_clock::time_point WallNow();

// A thread with a queue of due-timed jobs: the thread an outside SDK raises its callbacks on.
// Started on first post; Stop drops what is still pending and joins.
//
// Delays count real time, or, once UseGameClock(true) is called, the game's clock: then a job runs only
// inside AdvanceGameClock, which the main thread calls once a frame and which returns when every job
// due by then (and every job those post without a delay) has run. A run of fixed frames then sees
// each SDK answer in the same frame on every machine, however slow.
class Worker {
public:
    explicit Worker(std::string name);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Post(std::function<void()> job) { PostAfter(0, std::move(job)); }
    void PostAfter(double seconds, std::function<void()> job);  // real time, or game time (see above)
    // Set before any job is posted; applies to every worker.
    static void UseGameClock(bool on);
    static bool gameClock();
    // Main thread: game seconds now; runs the jobs of every worker that are due by then.
    static void AdvanceGameClock(double now);
    // Blocks until no job is queued or running (delayed ones included); false on timeout.
    bool WaitIdle(double timeoutSeconds = 5);
    void Stop();
    bool onThisThread() const;
    const std::string& name() const { return name_; }

private:
    struct Job {
        double due;  // seconds on the worker's clock
        uint64_t seq;
        std::function<void()> fn;
        bool operator>(const Job& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void Run();
    double Now() const;  // under mu_
    bool Due() const;    // under mu_: the next job may run now
    void Advance(double now);
    std::string name_;
    mutable std::mutex mu_;
    std::condition_variable cv_, idle_;
    std::priority_queue<Job, std::vector<Job>, std::greater<Job>> jobs_;
    uint64_t seq_ = 0;
    bool running_ = false;  // a job is executing
    bool stop_ = false;
    double gameNow_ = 0;  // game clock: the time of the last advance
    bool open_ = false;   // game clock: inside an advance, jobs may run
    std::thread thread_;
    std::thread::id id_;
};

// A multicast callback list. Add and Remove from any thread; Raise calls a snapshot of the list,
// so a handler removed during a raise on another thread may still see that one call.
template <typename... A>
class Event {
public:
    using Handler = std::function<void(A...)>;
    int Add(Handler h) {
        std::lock_guard<std::mutex> g(mu_);
        handlers_.emplace_back(++next_, std::move(h));
        return next_;
    }
    void Remove(int id) {
        std::lock_guard<std::mutex> g(mu_);
        std::erase_if(handlers_, [id](auto& p) { return p.first == id; });
    }
    void Clear() {
        std::lock_guard<std::mutex> g(mu_);
        handlers_.clear();
    }
    size_t count() const {
        std::lock_guard<std::mutex> g(mu_);
        return handlers_.size();
    }
    void Raise(A... a) const {
        std::vector<std::pair<int, Handler>> copy;
        {
            std::lock_guard<std::mutex> g(mu_);
            copy = handlers_;
        }
        for (auto& [id, h] : copy) h(a...);
    }

private:
    mutable std::mutex mu_;
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 0;
};

// The result of an async SDK call. Poll IsCompleted from the main thread (a routine's wait), or
// ContinueWith: the continuation runs on the SDK's thread, also when the task is already complete.
template <typename T = bool>
class Task {
public:
    // worker: where late continuations run; null runs them at once on the caller's thread.
    explicit Task(Worker* worker = nullptr) : s_(std::make_shared<State>()) { s_->worker = worker; }
    bool IsCompleted() const {
        std::lock_guard<std::mutex> g(s_->mu);
        return s_->done;
    }
    bool IsFaulted() const {
        std::lock_guard<std::mutex> g(s_->mu);
        return s_->done && !s_->error.empty();
    }
    std::string error() const {
        std::lock_guard<std::mutex> g(s_->mu);
        return s_->error;
    }
    // The value once completed without fault; T{} otherwise.
    T result() const {
        std::lock_guard<std::mutex> g(s_->mu);
        return s_->value ? *s_->value : T{};
    }
    void ContinueWith(std::function<void(const Task&)> fn) const {
        {
            std::lock_guard<std::mutex> g(s_->mu);
            if (!s_->done) {
                s_->next.push_back(std::move(fn));
                return;
            }
        }
        if (s_->worker) s_->worker->Post([self = *this, fn = std::move(fn)] { fn(self); });
        else fn(*this);
    }
    // Completed by the SDK side.
    void SetResult(T v) const { Finish(std::move(v), ""); }
    void SetError(std::string e) const { Finish(std::nullopt, e.empty() ? "error" : std::move(e)); }

private:
    struct State {
        std::mutex mu;
        Worker* worker = nullptr;
        bool done = false;
        std::optional<T> value;
        std::string error;
        std::vector<std::function<void(const Task&)>> next;
    };
    void Finish(std::optional<T> v, std::string e) const {
        std::vector<std::function<void(const Task&)>> next;
        {
            std::lock_guard<std::mutex> g(s_->mu);
            if (s_->done) return;
            s_->done = true;
            s_->value = std::move(v);
            s_->error = std::move(e);
            next.swap(s_->next);
        }
        for (auto& fn : next) fn(*this);
    }
    std::shared_ptr<State> s_;
};

}  // namespace sdk
