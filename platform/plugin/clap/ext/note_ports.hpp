/*
 * Lets a CLAP host list a plugin's note ports and the event formats each one takes, and lets the
 * plugin ask which formats the host speaks.
 */
#pragma once

#include "platform/plugin/clap/host.hpp"

namespace platform::plugin::clap {

struct Plugin;

inline constexpr char ext_note_ports[] = "clap.note-ports";

using NoteDialect = std::uint32_t;
// Single bits, so a set is their OR: CLAP plus MIDI is 3.
inline constexpr NoteDialect note_dialect_clap = 1u << 0;
inline constexpr NoteDialect note_dialect_midi = 1u << 1;
inline constexpr NoteDialect note_dialect_midi_mpe = 1u << 2;
inline constexpr NoteDialect note_dialect_midi2 = 1u << 3;

struct NotePortInfo {
    Id id;
    NoteDialect supported_dialects;
    // One bit, which should also be set in `supported_dialects`.
    NoteDialect preferred_dialect;
    char name[name_size];
};

struct PluginNotePorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, NotePortInfo* info);
};

// Covers any change to the ports, while the next flag is for renamed ports alone.
inline constexpr std::uint32_t note_ports_rescan_all = 1u << 0;
inline constexpr std::uint32_t note_ports_rescan_names = 1u << 1;

struct HostNotePorts {
    NoteDialect (*supported_dialects)(const Host* host);
    void (*rescan)(const Host* host, std::uint32_t flags);
};

} // namespace platform::plugin::clap
