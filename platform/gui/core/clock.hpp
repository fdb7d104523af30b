#pragma once

#include <chrono>

namespace platform::gui {

using Instant = std::chrono::steady_clock::time_point;

// Injected everywhere time is read, so click classification and deadlines are testable.
struct Clock {
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

struct SteadyClock final : Clock {
    Instant now() const override { return std::chrono::steady_clock::now(); }
};

// Starts at an arbitrary fixed instant and moves only when told.
class FakeClock final : public Clock {
public:
    Instant now() const override { return now_; }
    void advance(std::chrono::steady_clock::duration d) { now_ += d; }

private:
    Instant now_ = Instant{} + std::chrono::hours(1);
};

} // namespace platform::gui
