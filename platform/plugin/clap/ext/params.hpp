/*
 * Describes a CLAP plugin's parameters to its host and moves their values and texts between the
 * two. The host walks indices below `count` with `get_info`, then uses the ids found there in the
 * other calls. Changes travel as events, through `process` or, when that is not running, through
 * `flush`. HostParams lets the plugin report that something the host has read is out of date.
 */
#pragma once

#include "platform/plugin/clap/events.hpp"
#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

struct Plugin;

inline constexpr char ext_params[] = "clap.params";

using ParamInfoFlags = std::uint32_t;
// The parameter takes whole values only; `param_is_enum` is used together with this flag.
inline constexpr ParamInfoFlags param_is_stepped = 1u << 0;
inline constexpr ParamInfoFlags param_is_periodic = 1u << 1;
inline constexpr ParamInfoFlags param_is_hidden = 1u << 2;
inline constexpr ParamInfoFlags param_is_readonly = 1u << 3;
inline constexpr ParamInfoFlags param_is_bypass = 1u << 4;
inline constexpr ParamInfoFlags param_is_automatable = 1u << 5;
// This and the next three flags refine `param_is_automatable`; the per-note modulation flags
// refine `param_is_modulatable` in the same way.
inline constexpr ParamInfoFlags param_is_automatable_per_note_id = 1u << 6;
inline constexpr ParamInfoFlags param_is_automatable_per_key = 1u << 7;
inline constexpr ParamInfoFlags param_is_automatable_per_channel = 1u << 8;
inline constexpr ParamInfoFlags param_is_automatable_per_port = 1u << 9;
inline constexpr ParamInfoFlags param_is_modulatable = 1u << 10;
inline constexpr ParamInfoFlags param_is_modulatable_per_note_id = 1u << 11;
inline constexpr ParamInfoFlags param_is_modulatable_per_key = 1u << 12;
inline constexpr ParamInfoFlags param_is_modulatable_per_channel = 1u << 13;
inline constexpr ParamInfoFlags param_is_modulatable_per_port = 1u << 14;
inline constexpr ParamInfoFlags param_requires_process = 1u << 15;
inline constexpr ParamInfoFlags param_is_enum = 1u << 16;

struct ParamInfo {
    // The lasting identity, which saved automation refers to; the index passed to `get_info` is
    // only a position in the list.
    Id id;
    ParamInfoFlags flags;
    // Comes back in value and modulation events, so it must stay valid until the host is told to
    // rescan the parameters.
    void* cookie;
    char name[name_size];
    char module[path_size]; // "/"-separated group path, may be empty
    // Values are in the parameter's own units, not normalised: a range of 20 to 20000 is sent as
    // such.
    double min_value;
    double max_value;
    double default_value;
};

struct PluginParams {
    std::uint32_t (*count)(const Plugin* plugin);
    bool (*get_info)(const Plugin* plugin, std::uint32_t param_index, ParamInfo* param_info);
    bool (*get_value)(const Plugin* plugin, Id param_id, double* out_value);
    // The text must fit in `out_buffer_capacity` with its terminating null.
    bool (*value_to_text)(const Plugin* plugin, Id param_id, double value, char* out_buffer,
                          std::uint32_t out_buffer_capacity);
    bool (*text_to_value)(const Plugin* plugin, Id param_id, const char* param_value_text,
                          double* out_value);
    // Never concurrent with process; runs on the main thread when inactive.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

using ParamRescanFlags = std::uint32_t;
// Values changed but their meaning did not; the flags after it cover progressively deeper changes.
inline constexpr ParamRescanFlags param_rescan_values = 1u << 0;
inline constexpr ParamRescanFlags param_rescan_text = 1u << 1;
inline constexpr ParamRescanFlags param_rescan_info = 1u << 2;
// For changes that invalidate what the host knows, such as added or removed parameters; needs a
// deactivated plugin.
inline constexpr ParamRescanFlags param_rescan_all = 1u << 3;

using ParamClearFlags = std::uint32_t;
inline constexpr ParamClearFlags param_clear_all = 1u << 0;
inline constexpr ParamClearFlags param_clear_automations = 1u << 1;
inline constexpr ParamClearFlags param_clear_modulations = 1u << 2;

struct HostParams {
    void (*rescan)(const Host* host, ParamRescanFlags flags);
    void (*clear)(const Host* host, Id param_id, ParamClearFlags flags);
    // Asks for a `flush` or `process` call, so that pending changes reach the host even when no
    // audio runs.
    void (*request_flush)(const Host* host);
};

} // namespace platform::plugin::clap
