/*
 * Carries packed notes to the audio thread in a mutex-guarded list, and keeps the lit keys in two
 * atomic words that need no lock.
 */
#include "src/lib/note_queue.hpp"

namespace vorlane {

std::shared_ptr<NoteQueue> new_note_queue() {
    auto queue = std::make_shared<NoteQueue>();
    // Pushes allocate nothing until more than kNoteQueueRoom entries wait.
    queue->entries.reserve(kNoteQueueRoom);
    return queue;
}

void push_note_event(NoteQueue& queue, std::uint64_t entry) {
    const std::lock_guard guard(queue.lock);
    queue.entries.push_back(entry);
}

std::array<bool, 128> lit_keys_to_flags(const NoteQueue& queue) {
    std::array<bool, 128> flags{};
    for (std::size_t w = 0; w < 2; ++w) {
        const std::uint64_t word = queue.lit_keys[w].load(std::memory_order_relaxed);
        for (std::size_t bit = 0; bit < 64; ++bit) {
            flags[64 * w + bit] = ((word >> bit) & 1u) != 0;
        }
    }
    return flags;
}

void light_key(NoteQueue& queue, std::uint8_t key) {
    if (key < 128) {
        // The atomic OR changes one bit and keeps concurrent changes to the word's other keys. Key
        // 70 sets bit 6 of word 1.
        queue.lit_keys[key / 64].fetch_or(std::uint64_t{1} << (key % 64),
                                          std::memory_order_relaxed);
    }
}

void unlight_key(NoteQueue& queue, std::uint8_t key) {
    if (key < 128) {
        queue.lit_keys[key / 64].fetch_and(~(std::uint64_t{1} << (key % 64)),
                                           std::memory_order_relaxed);
    }
}

} // namespace vorlane
