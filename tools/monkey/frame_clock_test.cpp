// The robustness run's frame clock: time off the processor is not the frame's cost, time on it is.
#include "tools/monkey/frame_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

TEST(FrameClock, WaitingForTheProcessorIsNotTheFramesCost) {
    // A frame descheduled on a loaded machine: the wall clock moves, the process does nothing.
    double idle = monkey::CpuMsOf([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
    EXPECT_LT(idle, 20);

    // A frame that really works for 30 ms of processor time is measured as such.
    double busy = monkey::CpuMsOf([] {
        std::clock_t end = std::clock() + CLOCKS_PER_SEC * 30 / 1000;
        while (std::clock() < end) {
        }
    });
    EXPECT_GE(busy, 25);
    EXPECT_LT(busy, 200);
}
