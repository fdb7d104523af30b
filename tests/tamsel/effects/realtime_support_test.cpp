#include "platform/plugin/denormal_guard.hpp"
#include "tests/support/allocation_counter.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// The guard is what the effect tests rely on to see flushed states; the counter is what the
// no-allocation tests rely on, so both must demonstrably work.
TEST(RealtimeSupport, DenormalGuardFlushesAndRestores) {
    const unsigned before = _mm_getcsr();
    volatile float tiny = std::numeric_limits<float>::min();
    {
        platform::plugin::DenormalGuard guard;
        EXPECT_EQ(tiny * 0.5f, 0.0f);
        volatile float subnormal_bits = std::numeric_limits<float>::denorm_min();
        EXPECT_EQ(subnormal_bits * 1.0f, 0.0f);
    }
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_GT(tiny * 0.5f, 0.0f);
}

TEST(RealtimeSupport, AllocationCounterCountsEachCall) {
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
