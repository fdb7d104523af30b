/*
 * Lets a CLAP host save and restore a plugin through byte streams; `mark_dirty` tells it that the
 * last save is outdated.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"
#include "platform/plugin/clap/stream.hpp"

namespace platform::plugin::clap {

struct Plugin;

inline constexpr char ext_state[] = "clap.state";

struct PluginState {
    bool (*save)(const Plugin* plugin, const OutputStream* stream);
    bool (*load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState {
    void (*mark_dirty)(const Host* host);
};

} // namespace platform::plugin::clap
