#include "platform/gui/x11/frame_pacing.hpp"

#include <gtest/gtest.h>

namespace platform::gui::x11 {
namespace {

using namespace std::chrono_literals;

// A second of 60 Hz ticks, each that reads the flag drawing a frame at `cost`: the reads.
int reads_in_a_second(FramePacing& pacing, FramePacing::Clock::time_point& now,
                      std::chrono::microseconds cost) {
    int reads = 0;
    for (int i = 0; i < 60; ++i, now += 16667us)
        if (pacing.reads_flag()) {
            ++reads;
            pacing.drew(now, cost);
        }
    return reads;
}

// Each second's frames decide the next second's rate.
TEST(FramePacing, FlagDrivenPassesHalveWhileTheLastSecondsFramesCostMoreThan2Ms) {
    FramePacing pacing;
    FramePacing::Clock::time_point now{1s};
    const struct {
        std::chrono::microseconds cost;
        int reads;
    } seconds[] = {{1900us, 60}, {2100us, 60}, {2100us, 30}, {1000us, 30}, {1000us, 60}};
    for (const auto& s : seconds)
        EXPECT_NEAR(reads_in_a_second(pacing, now, s.cost), s.reads, 1) << s.cost.count();
}

} // namespace
} // namespace platform::gui::x11
