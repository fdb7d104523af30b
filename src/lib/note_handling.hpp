#pragma once

#include "platform/plugin/host_event.hpp"
#include "src/lib/midi_state.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace vorlane {

struct SynthPlugin;
struct NoteQueue;

// What one host event asks of the voices; drained in place by next_engine_action.
struct EngineAction {
    enum class Kind : std::uint8_t { None, Start, Release, Choke, PedalRelease };
    Kind kind = Kind::None;
    std::uint8_t first_key = 0; // the next key to yield of a range, or the start's key
    std::uint8_t last_key = 0;
    bool exhausted = false;
    float velocity = 0.0f;               // Start
    std::array<std::uint64_t, 2> keys{}; // PedalRelease: keys still to release
};

struct NoteCommand {
    enum class Kind : std::uint8_t { Start = 0, Release = 1, Choke = 2 };
    Kind kind = Kind::Start;
    std::uint8_t key = 0;
    float velocity = 0.0f; // Start only

    friend bool operator==(const NoteCommand&, const NoteCommand&) = default;
};

// Audio thread. Updates the pedal and controllers; a key outside 0..127 other than the
// every-key wildcard gives nothing.
EngineAction interpret_note_event(MidiState& midi, const platform::plugin::HostNoteEvent& event);

// The pedal-aware release: with the pedal down the keys join the sustained keys instead.
EngineAction release_key_range(MidiState& midi, std::uint8_t first, std::uint8_t last);

// The action's next command in ascending key order, or none once exhausted.
std::optional<NoteCommand> next_engine_action(EngineAction& action);

// Audio thread: voice choice, the note start and the lit key.
void start_note(SynthPlugin& plugin, std::uint8_t key, float velocity);
void release_key(SynthPlugin& plugin, std::uint8_t key);
void choke_key(SynthPlugin& plugin, std::uint8_t key);
std::size_t choose_voice_to_steal(const SynthPlugin& plugin);

// Every command of one action, in order.
void carry_out(SynthPlugin& plugin, EngineAction action);

// Releases every pedal-held key in ascending order and empties the mask; the pedal flag stays.
void release_sustained_keys(SynthPlugin& plugin);

// Audio thread, block start: plays the editor's queued notes unless the editor holds the lock.
void drain_note_queue(NoteQueue& queue, SynthPlugin& plugin);

} // namespace vorlane
