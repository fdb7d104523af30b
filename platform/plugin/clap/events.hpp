/*
 * Lays out the event records a CLAP host and plugin exchange, and the two lists that carry them.
 * Each record starts with an EventHeader, so a reader takes the header pointer from the list,
 * checks `space_id` and `type`, and only then casts to the matching struct. These layouts cross a
 * C ABI: field order, widths and constant values must stay as the standard has them.
 */
#pragma once

#include "platform/plugin/clap/version.hpp"

#include <cstdint>

namespace platform::plugin::clap {

struct EventHeader {
    // Lets a reader copy or skip an event whose type it does not know.
    std::uint32_t size; // of the whole event, header included
    std::uint32_t time; // sample offset within the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// The type numbers below hold only in this space; another space may reuse them with other
// meanings.
inline constexpr std::uint16_t core_event_space_id = 0;

inline constexpr std::uint32_t event_is_live = 1u << 0;
inline constexpr std::uint32_t event_dont_record = 1u << 1;

// Event types of the core space.
inline constexpr std::uint16_t event_note_on = 0;
inline constexpr std::uint16_t event_note_off = 1;
inline constexpr std::uint16_t event_note_choke = 2;
// Travels from plugin to host, telling it that a voice has finished.
inline constexpr std::uint16_t event_note_end = 3;
inline constexpr std::uint16_t event_note_expression = 4;
inline constexpr std::uint16_t event_param_value = 5;
inline constexpr std::uint16_t event_param_mod = 6;
// Begin and end bracket a user's hold on a control, so the host can tell one continuous edit from
// separate ones.
inline constexpr std::uint16_t event_param_gesture_begin = 7;
inline constexpr std::uint16_t event_param_gesture_end = 8;
inline constexpr std::uint16_t event_transport = 9;
inline constexpr std::uint16_t event_midi = 10;
inline constexpr std::uint16_t event_midi_sysex = 11;
inline constexpr std::uint16_t event_midi2 = 12;

// note_id, port_index, channel and key use -1 as a wildcard.
struct EventNote {
    EventHeader header;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double velocity; // 0..1
};

struct EventNoteExpression {
    EventHeader header;
    std::int32_t expression_id;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

// The four note fields narrow the target: key 60 with the others at -1 addresses key 60 on any
// port and channel, while -1 in all four addresses the whole parameter.
struct EventParamValue {
    EventHeader header;
    Id param_id;
    // The pointer the plugin gave in ParamInfo, handed back to spare it a lookup by `param_id`.
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct EventParamMod {
    EventHeader header;
    Id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // An offset on top of the parameter's value, which stays unchanged: value 0.5 with amount 0.2
    // sounds as 0.7.
    double amount;
};

struct EventParamGesture {
    EventHeader header;
    Id param_id;
};

// Fixed-point musical and real time: value / fixed_point_factor beats or seconds.
using BeatTime = std::int64_t;
using SecTime = std::int64_t;
// One and a half beats are stored as 3221225472. Convert to double before dividing, or the
// fraction is lost.
inline constexpr std::int64_t fixed_point_factor = std::int64_t{1} << 31;

inline constexpr std::uint32_t transport_has_tempo = 1u << 0;
inline constexpr std::uint32_t transport_has_beats_timeline = 1u << 1;
inline constexpr std::uint32_t transport_has_seconds_timeline = 1u << 2;
inline constexpr std::uint32_t transport_has_time_signature = 1u << 3;
inline constexpr std::uint32_t transport_is_playing = 1u << 4;
inline constexpr std::uint32_t transport_is_recording = 1u << 5;
inline constexpr std::uint32_t transport_is_loop_active = 1u << 6;
inline constexpr std::uint32_t transport_is_within_pre_roll = 1u << 7;

struct EventTransport {
    EventHeader header;
    // Says which fields below hold data: read `tempo` only with `transport_has_tempo`, the beat
    // fields only with `transport_has_beats_timeline`, and so on.
    std::uint32_t flags;
    BeatTime song_pos_beats;
    SecTime song_pos_seconds;
    double tempo; // beats per minute
    double tempo_inc;
    BeatTime loop_start_beats;
    BeatTime loop_end_beats;
    SecTime loop_start_seconds;
    SecTime loop_end_seconds;
    BeatTime bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct EventMidi {
    EventHeader header;
    std::uint16_t port_index;
    std::uint8_t data[3];
};

struct EventMidiSysex {
    EventHeader header;
    std::uint16_t port_index;
    // Points at bytes outside the event, so keeping the event beyond the call means copying them
    // too.
    const std::uint8_t* buffer;
    // Length of `buffer`; `header.size` covers only this struct.
    std::uint32_t size;
};

struct EventMidi2 {
    EventHeader header;
    std::uint16_t port_index;
    std::uint32_t data[4];
};

// Events come sorted by time.
struct InputEvents {
    // The list owner's own data, which its functions reach through the `list` argument.
    void* ctx;
    std::uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

struct OutputEvents {
    void* ctx;
    // False when the host could not take the event.
    bool (*try_push)(const OutputEvents* list, const EventHeader* event);
};

} // namespace platform::plugin::clap
