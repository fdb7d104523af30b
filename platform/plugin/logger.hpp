#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform::plugin {

// Diagnostics with a level and a target ("vorlane::params"). Events down to debug go to the host's
// own log while one is installed; standard error gets them only when VORLANE_LOG is set to error,
// warn, info, debug or trace, at that level or more severe. Never call any of this from the audio
// thread: it formats, locks and writes.
enum class LogLevel : std::uint8_t { Error = 1, Warn, Info, Debug, Trace };

// Reads VORLANE_LOG once per process; later calls do nothing. log() installs on first use.
void install_logger();

bool log_enabled(LogLevel level);
void log(LogLevel level, std::string_view target, std::string_view message);

// One line on standard error whatever the log level, for the failures a user must see even
// without VORLANE_LOG; the logger writes its own lines through it too. Not for the audio thread.
void print_error_line(std::string_view line);

using LogSink = std::function<void(LogLevel, std::string_view target, std::string_view message)>;

// A host's log, installed while alive. With several installed (one per instance), the newest
// gets the events; all instances of a process normally share one host. The sink is called under
// the logger's lock, from whichever thread logs.
class HostLogRoute {
public:
    explicit HostLogRoute(LogSink sink);
    ~HostLogRoute();
    HostLogRoute(const HostLogRoute&) = delete;
    HostLogRoute& operator=(const HostLogRoute&) = delete;
};

// While alive, every event at every level goes to the sink instead (for tests).
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink previous_;
};

} // namespace platform::plugin
