// Shared test fixture: a fresh headless world with the two scenes and every service static back at its start value.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/sdk/analytics.h"
#include "platform/testing/world.h"
#include "services/ad_caller.h"
#include "services/ad_caller_script.h"
#include "services/ads_manager.h"
#include "services/big_banner.h"
#include "services/events_manager.h"
#include "services/firebase_manager.h"
#include "services/rewarded_video_ad_caller.h"
#include "shell/state/game_manager.h"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetForTests();
        EventsManager::ResetForTests();
        AdCaller::timeLeft = 30;
        AdCaller::timeLeft2 = 50;
        FirebaseManager::AdTimer = FirebaseManager::kDefaultAdTimer;
        FirebaseManager::AdTimer2 = FirebaseManager::kDefaultAdTimer2;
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
        world.reset();
        sdk::AnalyticsLog::Clear();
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
