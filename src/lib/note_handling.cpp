/*
 * Turns host events and the editor's queued notes into voice starts, releases and chokes.
 * interpret_note_event updates the MidiState and returns an EngineAction, which carry_out drains
 * one key at a time into start_note, release_key or choke_key. The sustain pedal is consulted only
 * while interpreting, so a direct call to release_key releases the key even with the pedal down. A
 * start goes into a voice at once or waits in its pending_start.
 */
#include "src/lib/note_handling.hpp"

#include "src/lib/note_start_from_params.hpp"
#include "src/lib/start_voice.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/choices.hpp"

#include <bit>
#include <compare>
#include <mutex>

namespace vorlane {

namespace {

using platform::plugin::HostEventKind;
using platform::plugin::HostNoteEvent;
using tamsel::clamp_finite;

constexpr std::uint8_t kLastKey = 127;

void mask_set(std::array<std::uint64_t, 2>& mask, std::uint8_t key) {
    // Key 70 is bit 6 of word 1. The key must be below 128, as the mask has two words.
    mask[key / 64] |= std::uint64_t{1} << (key % 64);
}
void mask_clear(std::array<std::uint64_t, 2>& mask, std::uint8_t key) {
    mask[key / 64] &= ~(std::uint64_t{1} << (key % 64));
}

EngineAction range_action(EngineAction::Kind kind, std::uint8_t first, std::uint8_t last) {
    return {.kind = kind, .first_key = first, .last_key = last};
}

float unit_clamp(float v) {
    return clamp_finite(v, 0.0f, 1.0f);
}

// The event's key, or every key for the wildcard; nothing for a key no MIDI note has.
struct KeyRange {
    std::uint8_t first;
    std::uint8_t last;
    // Set for a negative key: a note-on refuses it, while note-off and choke act on the whole
    // range.
    bool wildcard;
};
std::optional<KeyRange> event_keys(const HostNoteEvent& e) {
    if (e.key < 0) {
        return KeyRange{0, kLastKey, true};
    }
    if (e.key > kLastKey) {
        return std::nullopt;
    }
    const auto k = static_cast<std::uint8_t>(e.key);
    return KeyRange{k, k, false};
}

EngineAction control_change(MidiState& midi, std::uint8_t controller, float v) {
    switch (controller) {
    case 1:
        midi.wheel = unit_clamp(v);
        break;
    case 2:
        midi.breath = unit_clamp(v);
        break;
    case 11:
        midi.expression = unit_clamp(v);
        break;
    case 64: {
        const bool was_down = midi.sustain;
        midi.sustain = v >= 0.5f;
        // Only the change from down to up releases anything; a repeated low value finds the pedal
        // already up.
        if (was_down && !midi.sustain) {
            EngineAction a{.kind = EngineAction::Kind::PedalRelease, .keys = midi.sustained_keys};
            // The action holds its own copy of the mask, so emptying this one loses no release and
            // the next pedal press starts with no keys.
            midi.sustained_keys = {};
            return a;
        }
        break;
    }
    default:
        break;
    }
    return {};
}

// The newest voice already sounding the key with no start waiting; later voices win ties.
std::optional<std::size_t> voice_playing(const SynthPlugin& plugin, std::uint8_t key) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < kVoiceCount; ++i) {
        const Voice& v = plugin.voices[i];
        // A released voice still qualifies. One with a start waiting does not, as it is about to
        // change to another note.
        if (v.active && v.key == key && !v.pending_start &&
            (!found || v.age >= plugin.voices[*found].age)) {
            found = i;
        }
    }
    return found;
}

std::optional<std::size_t> free_voice(const SynthPlugin& plugin) {
    for (std::size_t i = 0; i < kVoiceCount; ++i) {
        if (!plugin.voices[i].active) {
            return i;
        }
    }
    return std::nullopt;
}

// Voice `i`'s envelope 1 level.
float envelope_1_level(const SynthPlugin& plugin, std::size_t i) {
    // Voices sit in groups of kLaneCount: the quotient picks the group and the remainder the lane,
    // as in start_note.
    return current_envelopes(plugin.voice_lanes[i / kLaneCount], i % kLaneCount).env1.level;
}

// Whether voice `i` is strictly better to steal than voice `j`.
bool better_to_steal(const SynthPlugin& plugin, std::size_t i, std::size_t j) {
    const Voice& a = plugin.voices[i];
    const Voice& b = plugin.voices[j];
    // The tests run from strongest to weakest: no start waiting, then released, then the lower
    // envelope level, then the older note.
    if (a.pending_start.has_value() != b.pending_start.has_value()) {
        return !a.pending_start;
    }
    if (a.released != b.released) {
        return a.released;
    }
    if (a.released) {
        // strong_order ranks every float, NaN included, so the choice stays consistent where a
        // plain < would not.
        const auto order =
            std::strong_order(envelope_1_level(plugin, i), envelope_1_level(plugin, j));
        if (order != 0) {
            return order < 0;
        }
    }
    return a.age < b.age;
}

} // namespace

// `last` must not exceed 127, because every key of the range is set in the two-word mask while the
// pedal is down.
EngineAction release_key_range(MidiState& midi, std::uint8_t first, std::uint8_t last) {
    if (!midi.sustain) {
        return range_action(EngineAction::Kind::Release, first, last);
    }
    for (int k = first; k <= last; ++k) {
        mask_set(midi.sustained_keys, static_cast<std::uint8_t>(k));
    }
    return {};
}

EngineAction interpret_note_event(MidiState& midi, const HostNoteEvent& e) {
    switch (e.kind) {
    case HostEventKind::NoteOn: {
        const auto keys = event_keys(e);
        if (!keys || keys->wildcard) {
            return {};
        }
        // Written as a negation so that NaN, like zero and negative velocities, counts as a
        // note-off.
        if (!(e.value > 0.0f)) {
            return release_key_range(midi, keys->first, keys->last);
        }
        // The key is physically held again, so lifting the pedal must not release it.
        mask_clear(midi.sustained_keys, keys->first);
        return {.kind = EngineAction::Kind::Start, .first_key = keys->first, .velocity = e.value};
    }
    case HostEventKind::NoteOff: {
        const auto keys = event_keys(e);
        return keys ? release_key_range(midi, keys->first, keys->last) : EngineAction{};
    }
    case HostEventKind::Choke: {
        const auto keys = event_keys(e);
        if (!keys) {
            return {};
        }
        // Without this, a later pedal lift would still send releases for keys that were already
        // choked.
        for (int k = keys->first; k <= keys->last; ++k) {
            mask_clear(midi.sustained_keys, static_cast<std::uint8_t>(k));
        }
        return range_action(EngineAction::Kind::Choke, keys->first, keys->last);
    }
    case HostEventKind::ChannelPressure:
        midi.pressure = unit_clamp(e.value);
        return {};
    case HostEventKind::PitchBend:
        // Maps 0..1 to -1..1: 0.5 is no bend and 0.75 gives 0.5.
        midi.bend = clamp_finite(2.0f * e.value - 1.0f, -1.0f, 1.0f);
        return {};
    case HostEventKind::ControlChange:
        return control_change(midi, e.controller, e.value);
    }
    return {};
}

std::optional<NoteCommand> next_engine_action(EngineAction& a) {
    if (a.exhausted) {
        return std::nullopt;
    }
    switch (a.kind) {
    case EngineAction::Kind::None:
        return std::nullopt;
    case EngineAction::Kind::Start:
        a.exhausted = true;
        return NoteCommand{NoteCommand::Kind::Start, a.first_key, a.velocity};
    case EngineAction::Kind::Release:
    case EngineAction::Kind::Choke: {
        const std::uint8_t key = a.first_key;
        // The range ends on the last key itself: 60..62 yields 60, 61 and 62, and `exhausted` is
        // set along with 62.
        if (key >= a.last_key) {
            a.exhausted = true;
        } else {
            a.first_key = static_cast<std::uint8_t>(key + 1);
        }
        const auto kind = a.kind == EngineAction::Kind::Release ? NoteCommand::Kind::Release
                                                                : NoteCommand::Kind::Choke;
        return NoteCommand{kind, key, 0.0f};
    }
    case EngineAction::Kind::PedalRelease:
        for (std::size_t w = 0; w < 2; ++w) {
            if (a.keys[w] != 0) {
                // Takes the lowest set bit, and the next line clears just that one. With bits 4
                // and 6 set in word 1, successive calls yield keys 68 and 70.
                const int bit = std::countr_zero(a.keys[w]);
                a.keys[w] &= a.keys[w] - 1;
                return NoteCommand{NoteCommand::Kind::Release,
                                   static_cast<std::uint8_t>(64 * w + bit), 0.0f};
            }
        }
        a.exhausted = true;
        return std::nullopt;
    }
    return std::nullopt;
}

std::size_t choose_voice_to_steal(const SynthPlugin& plugin) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < kVoiceCount; ++i) {
        // The comparison is strict, so on a full tie the lowest index stays chosen.
        if (better_to_steal(plugin, i, best)) {
            best = i;
        }
    }
    return best;
}

void start_note(SynthPlugin& plugin, std::uint8_t key, float velocity) {
    const bool continue_mode =
        plugin.params->retrigger.value() == static_cast<int>(tamsel::RetriggerMode::Continue);
    // In Continue mode a repeated key takes over the voice already sounding it, rather than using
    // a second one.
    std::optional<std::size_t> chosen = continue_mode ? voice_playing(plugin, key) : std::nullopt;
    bool queue = false;
    if (!chosen) {
        chosen = free_voice(plugin);
    }
    if (!chosen) {
        chosen = choose_voice_to_steal(plugin);
        // Only a stolen voice outside Continue mode makes the new note wait; a free voice starts
        // at once.
        queue = !continue_mode;
    }
    // Incremented before the start is built, so a larger age means a newer note.
    ++plugin.note_counter;
    const NoteStart start =
        note_start_from_params(*plugin.params, plugin.midi, key, velocity, plugin.note_counter);
    Voice& v = plugin.voices[*chosen];
    if (queue) {
        // A note that replaces one still waiting leaves the running fade alone; setting it back to
        // 1 would make the level jump up.
        if (!v.pending_start) {
            v.handover_fade = 1.0f;
        }
        v.pending_start = start;
        // Both flags may have been set for the start just replaced, and would otherwise release or
        // cancel the new one.
        v.release_after_start = false;
        v.cancel_pending = false;
    } else {
        start_voice(v, plugin.voice_lanes[*chosen / kLaneCount], *chosen % kLaneCount, start);
    }
    light_key(*plugin.editor_channels.editor_to_audio.note_queue, key);
}

void release_key(SynthPlugin& plugin, std::uint8_t key) {
    // Every voice is visited, since one key can sound in several. A voice can also hold one key
    // while another waits in it, so the two are checked separately.
    for (Voice& v : plugin.voices) {
        if (v.active && !v.released && v.key == key) {
            v.released = true;
        }
        if (v.pending_start && v.pending_start->key == key) {
            // The waiting note has not begun, so its release is remembered for after the start.
            v.release_after_start = true;
        }
    }
    unlight_key(*plugin.editor_channels.editor_to_audio.note_queue, key);
}

void choke_key(SynthPlugin& plugin, std::uint8_t key) {
    for (Voice& v : plugin.voices) {
        if (!v.active) {
            continue;
        }
        // Once a start is waiting, only the waiting key is compared; a choke of the outgoing key
        // changes nothing here.
        if (!v.pending_start) {
            // A second choke does not restart a fade already under way.
            if (v.key == key && !v.kill_fade) {
                v.kill_fade = 1.0f;
            }
        } else if (v.pending_start->key == key) {
            v.cancel_pending = true;
        }
    }
    unlight_key(*plugin.editor_channels.editor_to_audio.note_queue, key);
}

void carry_out(SynthPlugin& plugin, EngineAction action) {
    while (const auto command = next_engine_action(action)) {
        switch (command->kind) {
        case NoteCommand::Kind::Start:
            start_note(plugin, command->key, command->velocity);
            break;
        case NoteCommand::Kind::Release:
            release_key(plugin, command->key);
            break;
        case NoteCommand::Kind::Choke:
            choke_key(plugin, command->key);
            break;
        }
    }
}

void release_sustained_keys(SynthPlugin& plugin) {
    EngineAction pedal{.kind = EngineAction::Kind::PedalRelease,
                       .keys = plugin.midi.sustained_keys};
    // Emptied after the copy into the action, so the same keys are not released again at the next
    // pedal lift.
    plugin.midi.sustained_keys = {};
    carry_out(plugin, pedal);
}

void drain_note_queue(NoteQueue& queue, SynthPlugin& plugin) {
    const std::unique_lock guard(queue.lock, std::try_to_lock);
    if (!guard.owns_lock()) {
        // The entries stay in the queue, in order, for a later call.
        return;
    }
    for (const std::uint64_t word : queue.entries) {
        const QueuedNote note = tamsel::unpack_queued_note(word);
        if (note.kind == tamsel::QueuedNoteKind::NoteOff) {
            // Goes straight to the voices, so the host's sustain pedal does not hold the editor's
            // notes.
            release_key(plugin, note.key);
        } else {
            start_note(plugin, note.key, note.velocity);
        }
    }
    // clear() keeps the vector's capacity, so nothing is freed here and later pushes can reuse the
    // room.
    queue.entries.clear();
}

} // namespace vorlane
