/*
 * Lets a CLAP plugin ask its host which role the calling thread has.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

inline constexpr char ext_thread_check[] = "clap.thread-check";

struct HostThreadCheck {
    bool (*is_main_thread)(const Host* host);
    bool (*is_audio_thread)(const Host* host);
};

} // namespace platform::plugin::clap
