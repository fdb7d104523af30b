/*
 * Checks that the guard flushes subnormal floats to zero inside its scope and puts the control
 * register back afterwards.
 */
#include "platform/plugin/denormal_guard.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DenormalGuard, FlushesSubnormalsAndRestoresTheCallersMode) {
    const unsigned before = _mm_getcsr();
    // Volatile keeps the compiler from folding the products before the guard is in place.
    volatile float smallest_normal = std::numeric_limits<float>::min();
    volatile float subnormal = std::numeric_limits<float>::denorm_min();
    {
        platform::plugin::DenormalGuard guard;
        EXPECT_EQ(smallest_normal * 0.5f, 0.0f); // results flushed
        EXPECT_EQ(subnormal * 1.0f, 0.0f);       // inputs read as zero
    }
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_GT(smallest_normal * 0.5f, 0.0f);
}

} // namespace
