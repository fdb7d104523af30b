#include "tests/support/allocation_counter.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The no-allocation tests rely on the counter, so it must demonstrably count.
TEST(AllocationCounter, CountsEachCall) {
    std::size_t allocations = 0;
    std::size_t deallocations = 0;
    {
        vorlane::testing::AllocationCounter counter;
        auto value = std::make_unique<int>(3);
        auto block = std::make_unique<float[]>(16);
        // Keeps the compiler from eliding the new/delete pairs.
        asm volatile("" : : "g"(value.get()), "g"(block.get()) : "memory");
        value.reset();
        allocations = counter.allocations();
        deallocations = counter.deallocations();
    }
    EXPECT_EQ(allocations, 2u);
    EXPECT_EQ(deallocations, 1u);
}

} // namespace
