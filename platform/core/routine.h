// Routines as C++20 coroutines: co_await Wait(0.5f), NextFrame(), EndOfFrame(), FixedStep(), WaitUntil(...).
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, FixedStep, Until, While };

struct Routine {
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;       // absolute game or real time for the timed waits
        long frame = 0;         // frame of suspension for NextFrame
        long fixedCount = 0;    // fixed-step counter at suspension
        std::function<bool()> cond;
        std::coroutine_handle<promise_type> child;   // nested routine being awaited
        std::coroutine_handle<promise_type> parent;  // who awaits this one
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return (bool)h_; }

    // co_await on a routine runs it nested; the awaiting routine resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(Handle awaiting) noexcept {
        awaiting.promise().child = h_;
        awaiting.promise().kind = WaitKind::None;
        h_.promise().parent = awaiting;
        h_ = {};  // ownership moves to the awaiting routine's chain
    }
    void await_resume() const noexcept {}

private:
    void Reset() { if (h_) h_.destroy(); h_ = {}; }
    Handle h_;
};

namespace detail {
// Filled in by the context: what "now" means for each wait.
double GameTimeNow();
double RealTimeNow();
long FrameNow();
long FixedCountNow();
}  // namespace detail

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> cond;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.kind = kind;
        p.cond = cond;
        switch (kind) {
            case WaitKind::Seconds: p.until = detail::GameTimeNow() + amount; break;
            case WaitKind::RealSeconds: p.until = detail::RealTimeNow() + amount; break;
            case WaitKind::NextFrame: p.frame = detail::FrameNow(); break;
            case WaitKind::FixedStep: p.fixedCount = detail::FixedCountNow(); break;
            default: break;
        }
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline WaitAwaiter WaitForSeconds(float seconds) { return Wait(seconds); }
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
inline WaitAwaiter WaitForSecondsRealtime(float seconds) { return WaitRealtime(seconds); }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter FixedStep() { return {WaitKind::FixedStep, 0, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> c) { return {WaitKind::Until, 0, std::move(c)}; }
inline WaitAwaiter WaitWhile(std::function<bool()> c) { return {WaitKind::While, 0, std::move(c)}; }

}  // namespace engine
