#pragma once

#include <bit>
#include <cstdint>

namespace tamsel {

enum class QueuedNoteKind : std::uint8_t { NoteOn = 0, NoteOff = 1 };

// One note from the editor's keyboards to the audio thread. It travels as one 64-bit word: the
// kind in bit 0, the key in bits 8-15, the velocity's bits in bits 32-63.
struct QueuedNote {
    QueuedNoteKind kind = QueuedNoteKind::NoteOn;
    std::uint8_t key = 0;
    float velocity = 0.0f; // 0 for a note-off

    friend bool operator==(const QueuedNote&, const QueuedNote&) = default;
};

constexpr QueuedNote queued_note_on(std::uint8_t key, float velocity) {
    return {QueuedNoteKind::NoteOn, key, velocity};
}
constexpr QueuedNote queued_note_off(std::uint8_t key) {
    return {QueuedNoteKind::NoteOff, key, 0.0f};
}

constexpr std::uint64_t pack_queued_note(const QueuedNote& note) {
    const std::uint64_t velocity_bits =
        note.kind == QueuedNoteKind::NoteOn ? std::bit_cast<std::uint32_t>(note.velocity) : 0u;
    return static_cast<std::uint64_t>(note.kind) | (std::uint64_t{note.key} << 8) |
           (velocity_bits << 32);
}

constexpr QueuedNote unpack_queued_note(std::uint64_t word) {
    if ((word & 1u) != 0) {
        return queued_note_off(static_cast<std::uint8_t>(word >> 8));
    }
    return queued_note_on(static_cast<std::uint8_t>(word >> 8),
                          std::bit_cast<float>(static_cast<std::uint32_t>(word >> 32)));
}

} // namespace tamsel
