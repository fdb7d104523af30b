#pragma once

#include <chrono>
#include <cstdint>

namespace platform::gui::x11 {

// Passes driven only by the plug-in's redraw flag (audio data, host changes) run at half rate,
// 30 Hz, while the previous second's drawn frames cost the window thread more than 2 ms each on
// average (a large zoom, a slow machine). Input and timed passes are not paced. Window thread.
class FramePacing {
public:
    using Clock = std::chrono::steady_clock;

    // Once per tick: whether this tick reads the redraw flag.
    bool reads_flag();
    // A tick that drew, and what it cost.
    void drew(Clock::time_point now, std::chrono::nanoseconds cost);

private:
    Clock::time_point second_start_{};
    std::chrono::nanoseconds spent_{0};
    uint32_t frames_ = 0;
    uint64_t ticks_ = 0;
    bool halved_ = false;
};

} // namespace platform::gui::x11
