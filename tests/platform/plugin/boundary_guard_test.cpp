/*
 * Checks that exceptions stop at the guard: a guarded call yields its fallback and logs a line,
 * while the audio variant calls a counter instead and logs nothing.
 */
#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/logger.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::plugin {
namespace {

TEST(BoundaryGuard, AnswersTheFailureAndLogsOneLineOnTheMainThreadOnlyCountsOnTheAudioThread) {
    std::vector<std::string> logged;
    // Declared after the vector it captures by reference, so it is destroyed first.
    const ScopedLogSink sink([&](LogLevel, std::string_view, std::string_view message) {
        logged.emplace_back(message);
    });
    EXPECT_EQ(guarded("activate", false, [] { return true; }), true);
    // The explicit return type is needed because a lambda that only throws would deduce void.
    EXPECT_EQ(guarded("activate", false,
                      []() -> bool { throw std::runtime_error("no memory for the delay"); }),
              false);
    // An int has no what(), so the log gets a fixed text.
    EXPECT_EQ(guarded("state.load", -1, []() -> int { throw 42; }), -1);
    guarded("destroy", [] { throw std::bad_alloc(); });
    EXPECT_EQ(logged, (std::vector<std::string>{"activate failed: no memory for the delay",
                                                "state.load failed: an exception of no known type",
                                                "destroy failed: std::bad_alloc"}));

    int counted = 0;
    const auto count = [&] { ++counted; };
    EXPECT_EQ(guarded_audio(count, 0, []() -> int { throw std::bad_alloc(); }), 0);
    guarded_audio(count, [] { throw std::logic_error("x"); });
    EXPECT_EQ(guarded_audio(count, 0, [] { return 7; }), 7);
    // Two of the three calls threw; the one returning 7 leaves the counter alone.
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(logged.size(), 3u) << "the audio thread logged";
}

} // namespace
} // namespace platform::plugin
