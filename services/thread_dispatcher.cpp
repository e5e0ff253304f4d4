// Main-thread dispatcher: Enqueue from any thread, drained in the frame update under the queue lock.
#include "services/thread_dispatcher.h"

#include <exception>

using engine::Debug;

// Carries callables from the thread that queues them to the frame update, which runs them in order
// of arrival. The flag mirrors the queue and is changed with the lock held; a push that lands just
// after Update has read it as empty simply waits for the next frame.
std::deque<std::function<void()>> ThreadDispatcher::adEventsQueue;
std::recursive_mutex ThreadDispatcher::queueLock;
std::atomic<bool> ThreadDispatcher::adEventsQueueEmpty{true};
bool ThreadDispatcher::isInitialized = false;

void ThreadDispatcher::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    auto* go = engine::GameObject::Create("Thread Dispatcher");
    engine::DontDestroyOnLoad(go);
    go->AddComponent<ThreadDispatcher>();
}

void ThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::recursive_mutex> g(queueLock);
    adEventsQueue.push_back(std::move(action));
    adEventsQueueEmpty = false;
}

void ThreadDispatcher::Update() {
    if (adEventsQueueEmpty) return;  // no lock on the common empty frame
    std::lock_guard<std::recursive_mutex> g(queueLock);
    while (!adEventsQueue.empty()) {
        // Taken off the queue before the call, because the action may push to the same deque, and
        // one that throws must not still be at the front afterwards.
        auto action = std::move(adEventsQueue.front());
        adEventsQueue.pop_front();
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("ThreadDispatcher: dispatched action failed: ") + e.what());
        } catch (...) {
            Debug::LogException("ThreadDispatcher: dispatched action failed");
        }
    }
    adEventsQueueEmpty = true;
}

void ThreadDispatcher::ResetForTests() {
    std::lock_guard<std::recursive_mutex> g(queueLock);
    adEventsQueue.clear();
    adEventsQueueEmpty = true;
    isInitialized = false;
}
