#pragma once

#include "tamsel/src/computer_keyboard/queued_note.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlane {

using tamsel::QueuedNote;

// Notes from the editor's keyboards to the audio thread, and the mask of sounding keys beside
// them. The editor locks to push; the audio thread only tries the lock, so it never waits.
struct NoteQueue {
    std::mutex lock;
    std::vector<std::uint64_t> entries; // packed QueuedNote words, guarded by `lock`
    // Keys 0-63 then 64-127; atomic, not guarded by the lock.
    std::array<std::atomic<std::uint64_t>, 2> lit_keys{};
};

inline constexpr std::size_t kNoteQueueRoom = 64;

std::shared_ptr<NoteQueue> new_note_queue();

// Editor thread: waits for the lock; the list grows when full.
void push_note_event(NoteQueue& queue, std::uint64_t entry);
inline void push_note_event(NoteQueue& queue, const QueuedNote& note) {
    push_note_event(queue, tamsel::pack_queued_note(note));
}

// Any thread; each word is read once, so the halves may be from different moments.
std::array<bool, 128> lit_keys_to_flags(const NoteQueue& queue);

// Audio thread; keys of 128 or more change nothing.
void light_key(NoteQueue& queue, std::uint8_t key);
void unlight_key(NoteQueue& queue, std::uint8_t key);

} // namespace vorlane
