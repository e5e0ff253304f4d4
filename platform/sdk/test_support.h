// Test fixture for the SDK stand-ins: a fresh engine context, a temp data dir, fast SDKs, log checks.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "platform/core/engine.h"
#include "platform/sdk/sdk.h"

namespace sdk_test {

// Counts calls and remembers whether each came off the main thread.
struct Probe {
    std::atomic<int> calls{0};
    // Starts true and is cleared for good by one call on the main thread, so it means something
    // only once calls is above zero.
    std::atomic<bool> offMain{true};
    // Taken at construction, so a Probe has to be created on the main thread.
    std::thread::id main = std::this_thread::get_id();
    void Hit() {
        if (std::this_thread::get_id() == main) offMain = false;
        // Counted last, so a test that waits on calls also sees the flag this call may have
        // cleared.
        ++calls;
    }
};

// The context is a member, so it exists before SetUp and outlives TearDown, where the SDK threads
// are joined.
class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the settings below, since it would wipe them.
        sdk::ResetAll();
        auto base = std::filesystem::temp_directory_path();
        std::random_device rd;
        dir_ = base / ("sdk_test_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        engine::Application::set_persistentDataPath(dir_.string());
        engine::Debug::SetEcho(false);
        engine::Debug::ResetCounts();
        sink_ = engine::Debug::AddSink([this](const engine::LogLine& l) {
            // Worker threads can log too, so the lines are guarded.
            std::lock_guard<std::mutex> g(mu_);
            lines_.push_back(l);
        });
        // Fast SDKs: results at once unless a test asks for latency.
        sdk::Max::SetInitLatency(0);
        sdk::MobileAds::SetInitLatency(0);
        sdk::FirebaseApp::SetLatency(0);
        sdk::Max::Units().SetDefault(Fast());
        sdk::MobileAds::Units().SetDefault(Fast());
        sdk::Metica::Units().SetDefault(Fast());
        // Changing a copy of the current settings leaves the other fields as they were.
        auto m = sdk::Metica::settings();
        m.initLatency = 0;
        sdk::Metica::Configure(m);
        auto u = sdk::Ump::settings();
        u.latencySeconds = 0;
        sdk::Ump::Configure(u);
        // A full-screen ad now stays open until the test completes or closes it.
        sdk::Presenter::Headless().SetManual(true);
    }
    void TearDown() override {
        // Done while the sink is still attached, so errors logged during shutdown count in the
        // check below.
        sdk::ResetAll();
        engine::Debug::RemoveSink(sink_);
        EXPECT_EQ(engine::Debug::errorCount(), expectedErrors_) << "unexpected errors were logged";
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        engine::Application::set_persistentDataPath(".");
    }
    static sdk::UnitSettings Fast() {
        sdk::UnitSettings s;
        s.latencySeconds = 0;
        return s;
    }
    // Polls pred (main thread) until it holds or timeout seconds pass.
    template <typename F>
    static bool Eventually(F pred, double timeout = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        // The condition is tried before the clock, so one that already holds passes even with a
        // zero timeout.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool Logged(const std::string& fragment) {
        std::lock_guard<std::mutex> g(mu_);
        for (auto& l : lines_)
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string dir() const { return dir_.string(); }

    engine::Context ctx_;
    std::filesystem::path dir_;
    int sink_ = 0;
    // A test that provokes errors sets the exact number here.
    int expectedErrors_ = 0;
    std::mutex mu_;
    std::vector<engine::LogLine> lines_;
};

}  // namespace sdk_test
