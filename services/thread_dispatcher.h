// The one hand-over point from SDK threads to the main thread: a locked queue drained once a frame.
#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/core/engine.h"

class ThreadDispatcher : public engine::Behaviour {
public:
    static std::deque<std::function<void()>> adEventsQueue;
    // Recursive: an action run during the drain (lock held) may enqueue more, which run in the same drain.
    static std::recursive_mutex queueLock;
    static std::atomic<bool> adEventsQueueEmpty;  // read without the lock
    static bool isInitialized;

    // Makes the kept "Thread Dispatcher" object once.
    static void Initialize();
    // Any thread; an empty action is ignored.
    static void Enqueue(std::function<void()> action);

    void Update() override;

    // Drops queued work and the made-once flag (a fresh run in tests).
    static void ResetForTests();
};
