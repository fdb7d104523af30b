/*
 * Lets a CLAP host list a plugin's audio ports and lets the plugin announce changes to them. The
 * host calls `count` for a direction, then `get` for the indices below that count; after a change
 * the plugin calls `rescan` with flags naming what differs.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

// A declaration is enough, as only pointers to Plugin are used here.
struct Plugin;

inline constexpr char ext_audio_ports[] = "clap.audio-ports";
inline constexpr char port_mono[] = "mono";
inline constexpr char port_stereo[] = "stereo";

inline constexpr std::uint32_t audio_port_is_main = 1u << 0;
inline constexpr std::uint32_t audio_port_supports_64bits = 1u << 1;
inline constexpr std::uint32_t audio_port_prefers_64bits = 1u << 2;
inline constexpr std::uint32_t audio_port_requires_common_sample_size = 1u << 3;

struct AudioPortInfo {
    // Identifies the port across rescans, whereas its index may shift.
    Id id;
    char name[name_size];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type; // may be null
    // Names the port of the other direction that may share this one's buffers, so that output
    // overwrites input.
    Id in_place_pair;      // invalid_id when none
};

struct PluginAudioPorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, AudioPortInfo* info);
};

// These bits can be combined in one `rescan`; `is_rescan_flag_supported` tells beforehand whether
// the host handles a given one.
inline constexpr std::uint32_t audio_ports_rescan_names = 1u << 0;
inline constexpr std::uint32_t audio_ports_rescan_flags = 1u << 1;
inline constexpr std::uint32_t audio_ports_rescan_channel_count = 1u << 2;
inline constexpr std::uint32_t audio_ports_rescan_port_type = 1u << 3;
inline constexpr std::uint32_t audio_ports_rescan_in_place_pair = 1u << 4;
inline constexpr std::uint32_t audio_ports_rescan_list = 1u << 5;

struct HostAudioPorts {
    bool (*is_rescan_flag_supported)(const Host* host, std::uint32_t flag);
    void (*rescan)(const Host* host, std::uint32_t flags);
};

} // namespace platform::plugin::clap
