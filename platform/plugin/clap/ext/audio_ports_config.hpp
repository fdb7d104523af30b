/*
 * Lets a CLAP host choose among complete port layouts that the plugin offers, instead of
 * negotiating port by port. After a successful `select`, earlier answers from the audio-ports
 * extension are out of date.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

struct Plugin;

inline constexpr char ext_audio_ports_config[] = "clap.audio-ports-config";

struct AudioPortsConfig {
    Id id;
    char name[name_size];
    std::uint32_t input_port_count;
    std::uint32_t output_port_count;
    bool has_main_input;
    // Meaningful only when `has_main_input` is true; the output fields below depend on
    // `has_main_output` likewise.
    std::uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    std::uint32_t main_output_channel_count;
    const char* main_output_port_type;
};

struct PluginAudioPortsConfig {
    std::uint32_t (*count)(const Plugin* plugin);
    bool (*get)(const Plugin* plugin, std::uint32_t index, AudioPortsConfig* config);
    // Only while deactivated.
    bool (*select)(const Plugin* plugin, Id config_id);
};

struct HostAudioPortsConfig {
    void (*rescan)(const Host* host);
};

} // namespace platform::plugin::clap
