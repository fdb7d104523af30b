#include "platform/plugin/logger.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform::plugin {
namespace {

TEST(Logger, ScopedSinkReceivesEveryLevelWithTargetAndMessage) {
    std::vector<std::string> events;
    {
        ScopedLogSink capture([&](LogLevel level, std::string_view target, std::string_view msg) {
            events.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(target) +
                             " " + std::string(msg));
        });
        EXPECT_TRUE(log_enabled(LogLevel::Trace));
        log(LogLevel::Trace, "vorlane::params", "Unknown serialized field name: x");
        log(LogLevel::Error, "tamsel::params::fx", "");
    }
    log(LogLevel::Trace, "vorlane::params", "after the sink is gone");
    EXPECT_EQ(events,
              (std::vector<std::string>{"5 vorlane::params Unknown serialized field name: x",
                                        "1 tamsel::params::fx "}));
}

} // namespace
} // namespace platform::plugin

namespace platform::plugin {
namespace {

// The setting is read once per process, so each case runs in a freshly started child.
void log_three_levels_and_exit(const char* setting) {
    if (setting == nullptr) {
        unsetenv("VORLANE_LOG");
    } else {
        setenv("VORLANE_LOG", setting, 1);
    }
    log(LogLevel::Error, "vorlane::params", "bad");
    log(LogLevel::Warn, "vorlane::params", "odd");
    log(LogLevel::Info, "tamsel::params::fx", "note");
    std::exit(0);
}

TEST(LoggerProcess, SilentUnlessTheVariableNamesALevel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(log_three_levels_and_exit(nullptr), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(log_three_levels_and_exit("loud"), testing::ExitedWithCode(0), "^$");
}

TEST(LoggerProcess, WritesEventsAtTheLevelAndAboveToStandardError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(log_three_levels_and_exit("warn"), testing::ExitedWithCode(0),
                "^\\[ERROR vorlane::params\\] bad\n\\[WARN vorlane::params\\] odd\n$");
    EXPECT_EXIT(log_three_levels_and_exit("trace"), testing::ExitedWithCode(0),
                "\\[INFO tamsel::params::fx\\] note\n$");
}

} // namespace
} // namespace platform::plugin
