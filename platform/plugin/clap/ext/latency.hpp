/*
 * Lets a CLAP host read the plugin's delay in samples, and the plugin signal that it must be read
 * again.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

struct Plugin;

inline constexpr char ext_latency[] = "clap.latency";

struct PluginLatency {
    std::uint32_t (*get)(const Plugin* plugin);
};

struct HostLatency {
    void (*changed)(const Host* host);
};

} // namespace platform::plugin::clap
