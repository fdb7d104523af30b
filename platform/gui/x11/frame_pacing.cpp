/*
 * Judges the drawn frames' average cost about once a second and skips the flag on alternate ticks
 * while that average was too high.
 */
#include "platform/gui/x11/frame_pacing.hpp"

namespace platform::gui::x11 {

namespace {
constexpr std::chrono::milliseconds costly_frame{2};
constexpr std::chrono::seconds window{1};
} // namespace

bool FramePacing::reads_flag() {
    return !halved_ || ticks_++ % 2 == 0;
}

void FramePacing::drew(Clock::time_point now, std::chrono::nanoseconds cost) {
    if (second_start_ == Clock::time_point{})
        second_start_ = now;
    spent_ += cost;
    ++frames_;
    if (now - second_start_ < window)
        return;
    // 60 frames costing 150 ms together exceed 120 ms, so ticks are halved.
    halved_ = spent_ > costly_frame * frames_;
    second_start_ = now;
    spent_ = {};
    frames_ = 0;
}

} // namespace platform::gui::x11
