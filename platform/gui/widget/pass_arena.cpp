#include "platform/gui/widget/pass_arena.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

namespace platform::gui {

namespace {
thread_local PassArena* open_arena = nullptr;
} // namespace

class PassArena::Chunk {
public:
    static Chunk* create(std::size_t capacity) {
        return ::new (::operator new(sizeof(Chunk) + capacity)) Chunk(capacity);
    }

    void* take(std::size_t size, std::size_t align) {
        const auto base = reinterpret_cast<std::uintptr_t>(this + 1);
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

void PassArena::begin_pass() {
    if (resting_ && resting_->idle()) {
        resting_->reset();
        std::swap(current_, resting_);
        return;
    }
    // Something still holds a block of the older chunk: it goes with that block.
    if (resting_)
        resting_->release();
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
    current_ = Chunk::create(std::max(next_capacity_, size + align));
    from = current_;
    return current_->take(size, align);
}

} // namespace platform::gui
