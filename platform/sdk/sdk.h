// All SDK stand-ins at once: the headers, and the calls that stop their threads or start them afresh.
#pragma once
#include "platform/sdk/analytics.h"
#include "platform/sdk/firebase.h"
#include "platform/sdk/max.h"
#include "platform/sdk/metica.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/sdk/presenter.h"
#include "platform/sdk/ump.h"

namespace sdk {

// Joins every SDK thread; pending callbacks are dropped. Call before the engine context goes.
void Shutdown();
// Shutdown, then forget all state, subscriptions, settings and recorded analytics (tests).
void ResetAll();
// Main thread, once the context exists and before any SDK call: from now on every SDK delay (loads,
// fetches, consent, analytics start, the headless ad's countdown) counts this context's frame time, and
// each frame starts by running the SDK jobs due by then. For headless and scripted runs.
void UseGameClock();
// Waits until every SDK thread is idle (delayed jobs included); false on timeout.
bool WaitAllIdle(double timeoutSeconds = 5);

}  // namespace sdk
