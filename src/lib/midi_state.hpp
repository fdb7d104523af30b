#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

// Note and controller state of the plug-in; audio thread only.
struct MidiState {
    // Keys released while the pedal is down: word 0 keys 0-63, word 1 keys 64-127.
    std::array<std::uint64_t, 2> sustained_keys{};
    float bend = 0.0f;
    float wheel = 0.0f;
    float pressure = 0.0f;
    float breath = 0.0f;
    float expression = 1.0f;
    bool sustain = false;
};

inline MidiState new_midi_state() {
    return MidiState{};
}

// Lifts the pedal without releasing anything; the controllers keep their values.
inline void reset_midi_state(MidiState& midi) {
    midi.sustain = false;
    midi.sustained_keys = {};
}

} // namespace vorlane
