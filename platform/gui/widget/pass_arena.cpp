/*
 * Hands out memory by moving an offset through large chunks, each freed as a whole once nothing
 * holds it. A Scope makes an arena the thread's open one; allocate draws from that arena, or
 * returns null when none is open so that the caller can use the heap. Two chunks alternate between
 * passes: the current one fills while the resting one waits for its blocks to be released. Blocks
 * are counted apart from the arena's own hold, so they may outlive the arena.
 */
#include "platform/gui/widget/pass_arena.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace platform::gui {

namespace {
thread_local PassArena* open_arena = nullptr;
// Room for the chunk in front of a tagged block, keeping the block aligned.
constexpr std::size_t tag_room = alignof(std::max_align_t);
} // namespace

class PassArena::Chunk {
public:
    static Chunk* create(std::size_t capacity) {
        return ::new (::operator new(sizeof(Chunk) + capacity)) Chunk(capacity);
    }

    void* take(std::size_t size, std::size_t align) {
        const auto base = reinterpret_cast<std::uintptr_t>(this + 1);
        // Rounds up to a multiple of align, which must be a power of two: base 1000, used_ 10 and
        // align 16 turn 1010 into 1024.
        const std::uintptr_t at = (base + used_ + align - 1) & ~(std::uintptr_t{align} - 1);
        if (at + size > base + capacity_)
            return nullptr;
        used_ = at + size - base;
        users_.fetch_add(1, std::memory_order_relaxed);
        return reinterpret_cast<void*>(at);
    }

    // Only the arena's own hold is left.
    bool idle() const { return users_.load(std::memory_order_acquire) == 1; }
    void reset() { used_ = 0; }
    std::size_t capacity() const { return capacity_; }

    void release() noexcept {
        // fetch_sub returns the count before the subtraction, so 1 means the last hold is gone.
        if (users_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~Chunk();
            ::operator delete(this);
        }
    }

private:
    explicit Chunk(std::size_t capacity) : capacity_(capacity) {}

    std::atomic<std::uint32_t> users_{1}; // the arena's hold and every block given out
    std::size_t capacity_;
    std::size_t used_ = 0;
};

PassArena::~PassArena() {
    if (current_)
        current_->release();
    if (resting_)
        resting_->release();
}

PassArena::Scope::Scope(PassArena& arena) : outer_(open_arena) {
    // Reopening the arena that is already open must not swap its chunks in the middle of a pass.
    if (outer_ != &arena)
        arena.begin_pass();
    open_arena = &arena;
}

PassArena::Scope::~Scope() {
    open_arena = outer_;
}

void* PassArena::allocate(std::size_t size, std::size_t align, Chunk*& from) {
    return open_arena ? open_arena->take(size, align, from) : nullptr;
}

void PassArena::release(Chunk* from) noexcept {
    from->release();
}

void* PassArena::allocate_tagged(std::size_t size) {
    Chunk* from = nullptr;
    auto* raw = static_cast<std::byte*>(allocate(tag_room + size, tag_room, from));
    if (!raw)
        raw = static_cast<std::byte*>(::operator new(tag_room + size));
    // The chunk pointer, null for a heap block, sits just before the returned address, so
    // release_tagged needs nothing but that address.
    std::memcpy(raw + tag_room - sizeof from, &from, sizeof from);
    return raw + tag_room;
}

void PassArena::release_tagged(void* block) noexcept {
    std::byte* raw = static_cast<std::byte*>(block) - tag_room;
    Chunk* from = nullptr;
    std::memcpy(&from, raw + tag_room - sizeof from, sizeof from);
    if (from)
        release(from);
    else
        ::operator delete(raw);
}

void PassArena::begin_pass() {
    if (resting_ && resting_->idle()) {
        resting_->reset();
        std::swap(current_, resting_);
        return;
    }
    // Something still holds a block of the older chunk: it goes with that block.
    if (resting_)
        resting_->release();
    // With current_ now null, the next take creates a chunk.
    resting_ = std::exchange(current_, nullptr);
}

void* PassArena::take(std::size_t size, std::size_t align, Chunk*& from) {
    if (current_)
        if (void* p = current_->take(size, align)) {
            from = current_;
            return p;
        }
    // A full chunk stays with its blocks; the next is twice as large, so passes settle in one.
    if (current_) {
        next_capacity_ = 2 * current_->capacity();
        current_->release();
    }
    // Alignment padding is at most align - 1 bytes, so the take below always fits.
    current_ = Chunk::create(std::max(next_capacity_, size + align));
    from = current_;
    return current_->take(size, align);
}

} // namespace platform::gui
