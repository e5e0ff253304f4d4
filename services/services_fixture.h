// Shared test fixture: a fresh headless world with the two scenes and every service static back at its start value.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/sdk/sdk.h"
#include "platform/testing/world.h"
#include "services/ad_caller.h"
#include "services/ad_caller_script.h"
#include "services/ads_manager.h"
#include "services/big_banner.h"
#include "services/events_manager.h"
#include "services/firebase_manager.h"
#include "services/admob.h"
#include "services/ad_revenue.h"
#include "services/rate_us_panel.h"
#include "services/rewarded_video_ad_caller.h"
#include "services/services_settings.h"
#include "services/thread_dispatcher.h"
#include "shell/state/game_manager.h"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetForTests();
        EventsManager::ResetForTests();
        AdCaller::timeLeft = 30;
        AdCaller::timeLeft2 = 50;
        FirebaseManager::ResetForTests();
        AdsManager::ResetForTests();
        Admob::ResetForTests();
        ThreadDispatcher::ResetForTests();
        ServicesSettings::current() = {};
        RateUsPanel::isDoneForBigB = nullptr;
        EventsManager::menuShowing = nullptr;
        sdk::ResetAll();
        FastSdks();
        BigBanner::isBigBanner = false;
        RewardedVideoAdCaller::addClickListener = nullptr;
        RewardedVideoAdCaller::SkipLevelFunc = nullptr;
        world = std::make_unique<engine::testing::World>();
        world->ctx().registry().AddScene(0, "Splash", [] {});
        world->ctx().registry().AddScene(1, "Game", [] {});
        world->ctx().LoadSceneNow(0);
        sdk::AnalyticsLog::Clear();
    }
    void TearDown() override {
        sdk::ResetAll();  // SDK threads stop before the engine context goes
        ThreadDispatcher::ResetForTests();
        world.reset();
    }

    // Per-context device state and fresh SDKs for a new world.
    static void PrepareRun() {
        engine::Device::Override({.systemMemorySize = 4096, .deviceUniqueIdentifier = "test-device-id"});
        engine::Device::SetOnline(true);
        sdk::ResetAll();
        FastSdks();
    }
    // Results at once (on the SDK threads) unless a test asks for latency; full-screen ads wait for the test.
    static void FastSdks() {
        sdk::UnitSettings fast;
        fast.latencySeconds = 0;
        sdk::Max::SetInitLatency(0);
        sdk::MobileAds::SetInitLatency(0);
        sdk::FirebaseApp::SetLatency(0);
        sdk::Max::Units().SetDefault(fast);
        sdk::MobileAds::Units().SetDefault(fast);
        sdk::Metica::Units().SetDefault(fast);
        auto m = sdk::Metica::settings();
        m.initLatency = 0;
        sdk::Metica::Configure(m);
        auto u = sdk::Ump::settings();
        u.latencySeconds = 0;
        sdk::Ump::Configure(u);
        sdk::Presenter::Headless().SetManual(true);
    }
    // One frame after the SDK threads have delivered what they owe, so the dispatcher sees it.
    void Tick() {
        sdk::WaitAllIdle(2);
        world->Frame();
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    // Ticks until pred holds; false after seconds of frames.
    template <typename F>
    bool TickUntil(F pred, float seconds = 10) {
        for (int i = 0; i < (int)(seconds * 60); ++i) {
            if (pred()) return true;
            Tick();
        }
        return pred();
    }

    void Frame() { world->Frame(); }
    void Frames(int n) { world->Frames(n); }
    int CountLogged(const std::string& fragment) const {
        int n = 0;
        for (auto& l : world->log()) n += l.text.find(fragment) != std::string::npos;
        return n;
    }
    template <typename T>
    T* MakeService(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }

    std::unique_ptr<engine::testing::World> world;
};
