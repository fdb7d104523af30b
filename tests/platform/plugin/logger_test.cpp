/*
 * Checks where log lines go as sinks come and go. A ScopedLogSink takes lines down to trace while
 * it lives, and a HostLogRoute takes them down to debug; each stops receiving when its scope ends.
 * With neither in place, the VORLANE_LOG variable decides what reaches standard error, which is
 * tested in child processes. Captured lines start with the level's number, where 1 is Error and 5
 * is Trace.
 */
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
    // The sink is removed with its scope, so this line must not show up in events.
    log(LogLevel::Trace, "vorlane::params", "after the sink is gone");
    EXPECT_EQ(events,
              (std::vector<std::string>{"5 vorlane::params Unknown serialized field name: x",
                                        "1 tamsel::params::fx "}));
}

// Each instance installs its host's log; lines go to the newest one alive, down to debug.
TEST(Logger, HostLogRoutesTakeEventsDownToDebugNewestFirst) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    // The returned callback refers to the vector, so both vectors are declared outside the scopes
    // of the routes.
    const auto into = [](std::vector<std::string>& lines) {
        return [&lines](LogLevel level, std::string_view target, std::string_view msg) {
            lines.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(target) +
                            " " + std::string(msg));
        };
    };
    {
        HostLogRoute older(into(first));
        {
            HostLogRoute newer(into(second));
            EXPECT_TRUE(log_enabled(LogLevel::Debug));
            log(LogLevel::Warn, "platform::plugin", "to the newest");
            log(LogLevel::Trace, "vorlane::params", "too fine for a host");
        }
        log(LogLevel::Debug, "platform::plugin", "to the older");
    }
    log(LogLevel::Error, "platform::plugin", "no host left");
    EXPECT_EQ(second, std::vector<std::string>{"2 platform::plugin to the newest"});
    EXPECT_EQ(first, std::vector<std::string>{"4 platform::plugin to the older"});
}

} // namespace
} // namespace platform::plugin

namespace platform::plugin {
namespace {

// The setting is read once per process, so each case runs in a freshly started child.
void log_three_levels_and_exit(const char* setting) {
    // Unset explicitly, because the child inherits the environment of whoever runs the tests.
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
    // The threadsafe style starts the binary anew instead of only forking, so no earlier log call
    // can have read the setting. GoogleTest restores flags after each test, so each one sets it
    // again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(log_three_levels_and_exit(nullptr), testing::ExitedWithCode(0), "^$");
    // A word that names no level counts like an unset variable: nothing is written.
    EXPECT_EXIT(log_three_levels_and_exit("loud"), testing::ExitedWithCode(0), "^$");
}

TEST(LoggerProcess, WritesEventsAtTheLevelAndAboveToStandardError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(log_three_levels_and_exit("warn"), testing::ExitedWithCode(0),
                "^\\[ERROR vorlane::params\\] bad\n\\[WARN vorlane::params\\] odd\n$");
    // There is no leading anchor, so the pattern checks only that the info line comes last.
    EXPECT_EXIT(log_three_levels_and_exit("trace"), testing::ExitedWithCode(0),
                "\\[INFO tamsel::params::fx\\] note\n$");
}

} // namespace
} // namespace platform::plugin
