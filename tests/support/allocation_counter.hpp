#pragma once

#include <cstddef>

namespace vorlane::testing {

// Counts operator new and delete calls made on the constructing thread while it is alive.
// Linking the vorlane_test_alloc_hook target replaces the global allocation functions.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t allocations() const;
    std::size_t deallocations() const;

private:
    std::size_t start_allocations_;
    std::size_t start_deallocations_;
};

// While alive, allocations on the constructing thread after the first `allowed` fail: operator
// new throws std::bad_alloc and the nothrow forms give null. For tests of out-of-memory paths.
class AllocationFailure {
public:
    explicit AllocationFailure(std::size_t allowed = 0);
    ~AllocationFailure();

    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

private:
    std::size_t previous_;
};

} // namespace vorlane::testing
