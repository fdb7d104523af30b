#pragma once

#include <cstddef>

namespace platform::gui {

// Storage for the widgets of the element trees a view builds, so that a pass takes its few
// hundred widgets from one block instead of the allocator. A tree dies while the next pass
// builds its successor, so two chunks take turns. Each chunk counts the blocks it gave out and
// frees itself once they are gone and the arena has let go of it: no block outlives its chunk,
// whoever keeps the block and on whichever thread it dies.
class PassArena {
public:
    class Chunk;

    PassArena() = default;
    PassArena(const PassArena&) = delete;
    PassArena& operator=(const PassArena&) = delete;
    ~PassArena();

    // While it lives, the widgets built on this thread (a view, on the window thread) come from
    // the arena.
    class Scope {
    public:
        explicit Scope(PassArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PassArena* outer_;
    };

    // A block from the arena of this thread's open scope, with the chunk to release it to; null
    // when no scope is open.
    static void* allocate(std::size_t size, std::size_t align, Chunk*& from);
    // Any thread, once per block.
    static void release(Chunk* from) noexcept;

    // A block that knows where it came from (the open arena or the heap), for the vectors of a
    // pass's widgets, which grow and free blocks of their own.
    static void* allocate_tagged(std::size_t size);
    static void release_tagged(void* block) noexcept;

private:
    void begin_pass();
    void* take(std::size_t size, std::size_t align, Chunk*& from);

    Chunk* current_ = nullptr;
    Chunk* resting_ = nullptr; // the last pass's, reused once its tree is gone
    std::size_t next_capacity_ = 64 * 1024;
};

// Children's vectors share their parent's storage.
template <class T> struct PassAllocator {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    using value_type = T;

    PassAllocator() = default;
    template <class U> PassAllocator(const PassAllocator<U>&) noexcept {} // NOLINT: rebinding

    T* allocate(std::size_t n) {
        return static_cast<T*>(PassArena::allocate_tagged(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { PassArena::release_tagged(p); }
    friend bool operator==(PassAllocator, PassAllocator) { return true; }
};

} // namespace platform::gui
