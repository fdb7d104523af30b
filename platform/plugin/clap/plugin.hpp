/*
 * Lays out the path from a loaded CLAP library to a running plugin. The host finds the PluginEntry
 * by symbol name, initialises it, asks it for the factory and creates a Plugin from a descriptor's
 * id. It then calls `init`, `activate` and `start_processing` before `process`, and undoes these
 * in reverse order down to `destroy`. The tables hold plain function pointers, so most calls pass
 * the object as the first argument.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"
#include "platform/plugin/clap/process.hpp"
#include "platform/plugin/clap/version.hpp"

namespace platform::plugin::clap {

struct PluginDescriptor {
    Version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

struct Plugin {
    const PluginDescriptor* desc;
    // The implementation's own object, recovered from the `plugin` argument inside each callback.
    void* plugin_data;
    bool (*init)(const Plugin* plugin);
    void (*destroy)(const Plugin* plugin);
    // The block sizes later given to `process` stay within these two bounds, so buffers can be
    // allocated here, off the audio thread.
    bool (*activate)(const Plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);
    void (*deactivate)(const Plugin* plugin);
    bool (*start_processing)(const Plugin* plugin);
    void (*stop_processing)(const Plugin* plugin);
    void (*reset)(const Plugin* plugin);
    ProcessStatus (*process)(const Plugin* plugin, const Process* process);
    // Returns the table for an extension name, such as PluginParams for `ext_params`, or null when
    // it is not offered; the caller casts it.
    const void* (*get_extension)(const Plugin* plugin, const char* id);
    void (*on_main_thread)(const Plugin* plugin);
};

inline constexpr char plugin_factory_id[] = "clap.plugin-factory";

struct PluginFactory {
    std::uint32_t (*get_plugin_count)(const PluginFactory* factory);
    const PluginDescriptor* (*get_plugin_descriptor)(const PluginFactory* factory,
                                                     std::uint32_t index);
    const Plugin* (*create_plugin)(const PluginFactory* factory, const Host* host,
                                   const char* plugin_id);
};

// The record a CLAP library exports under the symbol name "clap_entry".
struct PluginEntry {
    Version clap_version;
    // Must succeed before `get_factory` is used.
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory)(const char* factory_id);
};

inline constexpr char entry_symbol[] = "clap_entry";

} // namespace platform::plugin::clap
