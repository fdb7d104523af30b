/*
 * Gives a CLAP plugin a way to write messages to its host's log.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

inline constexpr char ext_log[] = "clap.log";

using LogSeverity = std::int32_t;
inline constexpr LogSeverity log_debug = 0;
inline constexpr LogSeverity log_info = 1;
inline constexpr LogSeverity log_warning = 2;
inline constexpr LogSeverity log_error = 3;
inline constexpr LogSeverity log_fatal = 4;
// This and the next value blame a side for breaking the API's rules; they are not degrees above
// fatal, so a plain threshold comparison misranks them.
inline constexpr LogSeverity log_host_misbehaving = 5;
inline constexpr LogSeverity log_plugin_misbehaving = 6;

struct HostLog {
    // Thread-safe on the host's side.
    void (*log)(const Host* host, LogSeverity severity, const char* msg);
};

} // namespace platform::plugin::clap
