/*
 * Declares the calls through which a CLAP host opens and controls a plugin's window. The host
 * checks for a window API both sides know and calls `create`, then gives an embedded window its
 * parent with `set_parent`, or a floating one its owner with `set_transient`. Sizing and `show`
 * follow, and `destroy` ends the sequence. HostGui carries the plugin's requests the other way.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

struct Plugin;

inline constexpr char ext_gui[] = "clap.gui";
// Compare these by text, not by address: the two sides are separate binaries with their own
// copies.
inline constexpr char window_api_x11[] = "x11";
inline constexpr char window_api_wayland[] = "wayland";
inline constexpr char window_api_win32[] = "win32";
inline constexpr char window_api_cocoa[] = "cocoa";

struct Window {
    // Selects the union member to read; with "x11" only `x11` is meaningful, as the members share
    // storage.
    const char* api;
    union {
        void* cocoa;
        unsigned long x11; // an X11 window id
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // Used only with `preserve_aspect_ratio`; 16 and 9 mean 16:9.
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

// Every call runs on the host's main thread.
struct PluginGui {
    bool (*is_api_supported)(const Plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const Plugin* plugin, const char** api, bool* is_floating);
    bool (*create)(const Plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const Plugin* plugin);
    bool (*set_scale)(const Plugin* plugin, double scale);
    bool (*get_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const Plugin* plugin);
    bool (*get_resize_hints)(const Plugin* plugin, GuiResizeHints* hints);
    // The sizes are both input and output: the host passes a proposed size and gets back one the
    // plugin can use, to be passed to `set_size`.
    bool (*adjust_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const Plugin* plugin, const Window* window);
    bool (*set_transient)(const Plugin* plugin, const Window* window);
    void (*suggest_title)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};

struct HostGui {
    void (*resize_hints_changed)(const Host* host);
    bool (*request_resize)(const Host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show)(const Host* host);
    bool (*request_hide)(const Host* host);
    // When `was_destroyed` is true, the host still answers with `destroy`.
    void (*closed)(const Host* host, bool was_destroyed);
};

} // namespace platform::plugin::clap
