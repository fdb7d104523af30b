#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform::plugin {

enum class HostEventKind : std::uint8_t {
    NoteOn,
    NoteOff,
    Choke,
    ChannelPressure,
    PitchBend,
    ControlChange,
};

// A note or MIDI event as the instrument receives it, whatever format the host speaks.
struct HostNoteEvent {
    std::uint32_t timing = 0; // sample index within the block it is handed with
    HostEventKind kind = HostEventKind::NoteOn;
    std::int16_t channel = -1;   // -1 when the host names none
    std::int16_t key = -1;       // 0..127; -1 names every key
    std::uint8_t controller = 0; // ControlChange only
    // Velocity (note-on), pressure, bend (centre 0.5) or controller value, all 0..1.
    float value = 0.0f;
};

// A host parameter value for the entry at param_index of the instrument's parameter list.
struct HostParamChange {
    std::uint32_t timing = 0;
    std::uint32_t param_index = 0;
    float normalized = 0.0f;
};

// One call's note events in time order, timed relative to the call and handed out one at a time,
// so a call may hold any number of them. Audio thread, within the call.
class NoteEvents {
public:
    // The next event when its timing is at most `sample`, else none: it stays for a later
    // sample. Each event is handed out once.
    virtual std::optional<HostNoteEvent> take_due(std::uint32_t sample) = 0;
    // The timing of the next event not yet taken, or none; takes nothing.
    virtual std::optional<std::uint32_t> next_timing() = 0;

protected:
    ~NoteEvents() = default;
};

// A MIDI 1.0 channel message: note on (velocity 0 is a note off), note off, control change,
// channel pressure and pitch bend. Every other message gives nothing.
std::optional<HostNoteEvent> host_event_from_midi(std::uint32_t timing,
                                                  std::span<const std::uint8_t, 3> bytes);

} // namespace platform::plugin
