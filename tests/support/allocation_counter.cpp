/*
 * Replaces the global operator new and delete with forms over malloc and free that can count calls
 * and refuse allocations on demand. The new forms all go through allocate and the delete forms
 * through release, and both consult thread-local state, so counting or failing on one thread
 * leaves the others alone. AllocationCounter raises a depth and compares running totals with those
 * at its start; AllocationFailure swaps in a budget and puts the earlier one back.
 */
#include "tests/support/allocation_counter.hpp"

#include <cstdlib>
#include <new>
#include <utility>

namespace {

// A depth rather than a flag, so that an inner counter's end leaves an outer one counting.
thread_local int armed_depth = 0;
thread_local std::size_t allocation_count = 0;
thread_local std::size_t deallocation_count = 0;
// The largest size_t means no limit, and allocate never counts it down.
constexpr std::size_t no_failure = static_cast<std::size_t>(-1);
thread_local std::size_t allowed_before_failure = no_failure;

void* allocate(std::size_t size, std::size_t alignment) {
    // Checked before counting, so a refused request is not counted. With a budget of 2, two
    // requests bring it to 0 and each later one gets null until the budget is restored.
    if (allowed_before_failure != no_failure) {
        if (allowed_before_failure == 0) {
            return nullptr;
        }
        --allowed_before_failure;
    }
    if (armed_depth > 0) {
        ++allocation_count;
    }
    // operator new must give a non-null pointer even for size 0, while malloc(0) may return null,
    // which would read as a failure.
    if (size == 0) {
        size = 1;
    }
    void* memory = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        memory = std::malloc(size);
    } else if (posix_memalign(&memory, alignment, size) != 0) {
        memory = nullptr;
    }
    return memory;
}

void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    void* memory = allocate(size, alignment);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void release(void* memory) noexcept {
    // Deleting null is legal and is not counted.
    if (memory == nullptr) {
        return;
    }
    if (armed_depth > 0) {
        ++deallocation_count;
    }
    // free takes memory from both malloc and posix_memalign, so the aligned and plain deletes can
    // share this path.
    std::free(memory);
}

constexpr std::size_t plain = alignof(std::max_align_t);

} // namespace

namespace vorlane::testing {

AllocationCounter::AllocationCounter()
    : start_allocations_(allocation_count), start_deallocations_(deallocation_count) {
    ++armed_depth;
}

AllocationCounter::~AllocationCounter() {
    --armed_depth;
}

std::size_t AllocationCounter::allocations() const {
    return allocation_count - start_allocations_;
}

// Counts deletes made during the counter's life, including those of memory allocated before it.
std::size_t AllocationCounter::deallocations() const {
    return deallocation_count - start_deallocations_;
}

// An inner budget replaces the outer one instead of adding to it; the outer count resumes where it
// stood.
AllocationFailure::AllocationFailure(std::size_t allowed)
    : previous_(std::exchange(allowed_before_failure, allowed)) {}

AllocationFailure::~AllocationFailure() {
    allowed_before_failure = previous_;
}

} // namespace vorlane::testing

void* operator new(std::size_t size) {
    return allocate_or_throw(size, plain);
}
void* operator new[](std::size_t size) {
    return allocate_or_throw(size, plain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, plain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, plain);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocate_or_throw(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocate_or_throw(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(align));
}

void operator delete(void* memory) noexcept {
    release(memory);
}
void operator delete[](void* memory) noexcept {
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    release(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    release(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    release(memory);
}
