/*
 * Delivers log messages under one mutex. A scoped sink, while set, takes a message alone;
 * otherwise it goes to the newest host route, if detailed no further than debug, and also to
 * standard error if the environment setting admits its level. Routes and scoped sinks last as long
 * as the objects that register them.
 */
#include "platform/plugin/logger.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::plugin {

namespace {

std::once_flag installed;
// Levels are compared by number, so a larger one must mean more detail.
std::atomic<int> enabled_level{0}; // 0: silent
std::mutex sink_mutex;
LogSink active_sink;
std::vector<std::pair<const HostLogRoute*, LogSink>> host_routes; // newest last
// Trace events are too many for a host's log.
constexpr LogLevel kHostLogLevel = LogLevel::Debug;

std::optional<LogLevel> level_named(std::string_view name) {
    if (name == "error") {
        return LogLevel::Error;
    }
    if (name == "warn") {
        return LogLevel::Warn;
    }
    if (name == "info") {
        return LogLevel::Info;
    }
    if (name == "debug") {
        return LogLevel::Debug;
    }
    if (name == "trace") {
        return LogLevel::Trace;
    }
    return std::nullopt;
}

std::string_view level_text(LogLevel level) {
    switch (level) {
    case LogLevel::Error:
        return "ERROR";
    case LogLevel::Warn:
        return "WARN";
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Debug:
        return "DEBUG";
    case LogLevel::Trace:
        return "TRACE";
    }
    return "?";
}

} // namespace

void install_logger() {
    std::call_once(installed, [] {
        const char* setting = std::getenv("VORLANE_LOG");
        if (setting == nullptr) {
            return;
        }
        // Names match exactly and in lower case; an unknown one, such as "Debug", leaves standard
        // error silent.
        if (const auto level = level_named(setting)) {
            enabled_level.store(static_cast<int>(*level), std::memory_order_relaxed);
        }
    });
}

bool log_enabled(LogLevel level) {
    install_logger();
    {
        const std::lock_guard lock(sink_mutex);
        // Mirrors the choices in log(), so a change to one needs the same change in the other.
        if (active_sink || (!host_routes.empty() && level <= kHostLogLevel)) {
            return true;
        }
    }
    return static_cast<int>(level) <= enabled_level.load(std::memory_order_relaxed);
}

void log(LogLevel level, std::string_view target, std::string_view message) {
    install_logger();
    // Held while a sink runs, so a sink must not call log() or log_enabled(): the mutex is not
    // recursive.
    const std::lock_guard lock(sink_mutex);
    if (active_sink) {
        active_sink(level, target, message);
        return;
    }
    if (!host_routes.empty() && level <= kHostLogLevel) {
        // Only the newest route gets the message, so several open instances do not repeat it.
        // There is no return here, as standard error may want it too.
        host_routes.back().second(level, target, message);
    }
    if (static_cast<int>(level) > enabled_level.load(std::memory_order_relaxed)) {
        return;
    }
    std::string line = "[";
    line += level_text(level);
    line += ' ';
    line += target;
    line += "] ";
    line += message;
    print_error_line(line);
}

void print_error_line(std::string_view line) {
    std::string text(line);
    // The newline joins the text so that both go out in a single write.
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

HostLogRoute::HostLogRoute(LogSink sink) {
    const std::lock_guard lock(sink_mutex);
    host_routes.emplace_back(this, std::move(sink));
}

HostLogRoute::~HostLogRoute() {
    const std::lock_guard lock(sink_mutex);
    // Looked up by address, so routes may end in any order; if the newest goes, the one before it
    // takes over.
    std::erase_if(host_routes, [this](const auto& route) { return route.first == this; });
}

ScopedLogSink::ScopedLogSink(LogSink sink) {
    const std::lock_guard lock(sink_mutex);
    // Each scope puts back the sink it found, so nested scopes must end in reverse order.
    previous_ = std::exchange(active_sink, std::move(sink));
}

ScopedLogSink::~ScopedLogSink() {
    const std::lock_guard lock(sink_mutex);
    active_sink = std::move(previous_);
}

} // namespace platform::plugin
