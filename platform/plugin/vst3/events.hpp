/*
 * Declares the note and data events exchanged with a VST3 host during a process call. Each event
 * has a common header with its place in the block and a type number, followed by a union holding
 * the details. Lists are read by count and index, and output events are added one by one. The
 * structures are shared in binary form, so field order and widths are fixed.
 */
#pragma once

#include "platform/plugin/vst3/types.hpp"

namespace platform::plugin::vst3 {

struct NoteOnEvent {
    std::int16_t channel;
    std::int16_t pitch; // 0..127
    float tuning;       // cents
    float velocity;     // 0..1
    std::int32_t length;
    std::int32_t note_id; // -1 when unknown
};

struct NoteOffEvent {
    std::int16_t channel;
    std::int16_t pitch;
    float velocity;
    // Pairs with the note_id of the note-on; when that is -1, channel and pitch have to identify
    // the note.
    std::int32_t note_id;
    float tuning;
};

struct DataEvent {
    std::uint32_t size;
    std::uint32_t type; // 0: MIDI system exclusive
    // Points to bytes outside the event. Copying an Event copies only this pointer, so data needed
    // after the process call must be copied separately.
    const std::uint8_t* bytes;
};

struct PolyPressureEvent {
    std::int16_t channel;
    std::int16_t pitch;
    float pressure;
    std::int32_t note_id;
};

struct NoteExpressionValueEvent {
    std::uint32_t type_id;
    std::int32_t note_id;
    double value;
};

struct NoteExpressionTextEvent {
    std::uint32_t type_id;
    std::int32_t note_id;
    std::uint32_t text_len;
    // Aligned to 8 bytes on x86-64, so 4 bytes of padding precede it and the struct takes 24
    // bytes, the largest in the union of Event.
    const TChar* text;
};

struct ChordEvent {
    std::int16_t root;
    std::int16_t bass_note;
    std::int16_t mask;
    std::uint16_t text_len;
    const TChar* text;
};

struct ScaleEvent {
    std::int16_t root;
    std::int16_t mask;
    std::uint16_t text_len;
    const TChar* text;
};

struct LegacyMidiCcOutEvent {
    std::uint8_t control_number;
    std::int8_t channel;
    std::int8_t value;
    std::int8_t value2;
};

// Plain numbers for Event::type, not bits; each one selects a union member.
inline constexpr std::uint16_t event_note_on = 0;
inline constexpr std::uint16_t event_note_off = 1;
inline constexpr std::uint16_t event_data = 2;
inline constexpr std::uint16_t event_poly_pressure = 3;
inline constexpr std::uint16_t event_note_expression_value = 4;
inline constexpr std::uint16_t event_note_expression_text = 5;
inline constexpr std::uint16_t event_chord = 6;
inline constexpr std::uint16_t event_scale = 7;
inline constexpr std::uint16_t event_legacy_midi_cc_out = 65535;

// A bit for Event::flags, unlike the type numbers above.
inline constexpr std::uint16_t event_is_live = 1u << 0;

struct Event {
    std::int32_t bus_index;
    // Counted in samples from the start of the current block.
    std::int32_t sample_offset;
    TQuarterNotes ppq_position;
    std::uint16_t flags;
    std::uint16_t type;
    // Only the member named by `type` may be read; the others share the same bytes.
    union {
        NoteOnEvent note_on;
        NoteOffEvent note_off;
        DataEvent data;
        PolyPressureEvent poly_pressure;
        NoteExpressionValueEvent note_expression_value;
        NoteExpressionTextEvent note_expression_text;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMidiCcOutEvent midi_cc_out;
    };
};

class IEventList : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

    virtual std::int32_t get_event_count() = 0;
    // Fills the caller's Event; valid indexes run from 0 to one below get_event_count.
    virtual TResult get_event(std::int32_t index, Event& e) = 0;
    virtual TResult add_event(Event& e) = 0;

protected:
    ~IEventList() = default;
};

} // namespace platform::plugin::vst3
