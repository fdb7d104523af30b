#pragma once

#include "platform/gui/runtime/hosted_runtime.hpp"
#include "platform/gui/runtime/program.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gui::test {

// What the program saw, in order; written on the window thread, read by the test.
class Journal {
public:
    void push(std::string line);
    std::vector<std::string> lines() const;
    size_t count(const std::string& line) const;
    // Waits until the predicate holds over the lines; false after the limit.
    bool wait(const std::function<bool(const std::vector<std::string>&)>& holds,
              std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool wait_for(const std::string& line,
                  std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
};

struct TestState {
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    Size logical{1100, 700};
    float zoom = 1;
    std::string field;
    bool wants_keyboard = false;   // besides a focused field
    std::shared_future<void> hold; // when valid, "clicked" blocks the window thread until ready
};

// Logical layout of the test program, so tests can aim at its widgets.
namespace place {
inline constexpr Rect click_button{20, 20, 100, 40};
inline constexpr Rect zoom_button{130, 20, 100, 40};
inline constexpr Rect done_button{240, 20, 100, 40};
inline constexpr Rect drag_area{20, 80, 120, 120};
inline constexpr Point field{120, 240};      // inside the text field
inline constexpr Point background{600, 400}; // nothing but the page
} // namespace place

inline constexpr Color page_color = Color::rgb8(30, 60, 90);
inline constexpr Color drag_color = Color::rgb8(220, 40, 40);

// A few stock widgets and a draggable one publishing "begin" / "set <y>" / "end"; every
// message, every key event and every wheel detent goes to the journal. "zoom" asks for 1.25, "done"
// unfocuses.
class TestProgram final : public Program<TestState, std::string> {
public:
    Task<std::string> update(TestState&, std::string) override;
    Element<std::string> view(const TestState&) const override;
    Subscription<std::string> subscription(const TestState&) const override;
    WindowWish window(const TestState& s) const override {
        return {s.logical, s.zoom, s.wants_keyboard};
    }
    uint64_t external_revision(const TestState&) const override { return 0; }
    bool needs_frames(const TestState&) const override { return false; }
};

std::unique_ptr<AnyRuntime> test_runtime(std::shared_ptr<TestState>);

} // namespace platform::gui::test
