// Template part of the SDK subscriptions: the worker-thread handler only enqueues; the work runs on the main thread.
#pragma once
#include <tuple>
#include <type_traits>

#include "services/thread_dispatcher.h"

// Adds a handler that hands its arguments to the main thread, where it runs while *alive holds.
template <typename... A, typename F>
int SubscribeOnMain(sdk::Event<A...>& ev, std::shared_ptr<bool> alive, F handler) {
    return ev.Add([alive, handler](A... args) {
        ThreadDispatcher::Enqueue([alive, handler, copy = std::make_tuple(std::decay_t<A>(args)...)]() mutable {
            if (*alive) std::apply(handler, copy);
        });
    });
}

template <typename... A, typename F>
void SdkSubscriptions::On(sdk::Event<A...>& ev, F handler) {
    int id = SubscribeOnMain(ev, alive_, std::move(handler));
    undo_.push_back([&ev, id] { ev.Remove(id); });
}
