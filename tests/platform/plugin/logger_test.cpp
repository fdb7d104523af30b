#include "platform/plugin/logger.hpp"

#include <gtest/gtest.h>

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
