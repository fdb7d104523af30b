/*
 * Writes known values into a string snapshot and reads them back, checking what a fresh snapshot
 * holds, which field each array and scalar lands in, and that a short array is filled up with
 * zeros.
 */
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tamsel {
namespace {

TEST(StringSnapshot, StartsAtItsCreationValues) {
    const StringSnapshotData d = read_string_snapshot(*new_string_snapshot());
    EXPECT_EQ(d.strike_centre, 0.5f);
    EXPECT_EQ(d.strike_span, 0.2f);
    EXPECT_EQ(d.drive_centre, 0.5f);
    EXPECT_EQ(d.drive_span, 0.2f);
    EXPECT_EQ(d.drive_signal, 0.0f);
    EXPECT_EQ(d.masses, SnapshotArray{});
}

TEST(StringSnapshot, WritesEveryRunInOrderAndPadsShortOnes) {
    auto snap = new_string_snapshot();
    std::vector<std::vector<float>> runs;
    StringSnapshotSource src;
    for (std::size_t a = 0; a < kSnapshotArrays; ++a) {
        // Run a holds the value a + 1 throughout, so a swapped field shows up as a wrong number.
        // The run at index 2 has only 10 samples, which is why tensions is 3 at index 9 and 0 at
        // index 10.
        runs.emplace_back(a == 2 ? 10 : 64, static_cast<float>(a + 1));
    }
    for (std::size_t a = 0; a < kSnapshotArrays; ++a) {
        src.arrays[a] = runs[a];
    }
    // Distinct scalars show the order: the first comes back as strike_centre, the fifth as
    // drive_signal and the seventh as stiffness_slope_value.
    src.scalars = {1, 2, 3, 4, 5, 6, 7};
    write_string_snapshot(*snap, src);
    const StringSnapshotData d = read_string_snapshot(*snap);
    EXPECT_EQ(d.displacements[63], 1.0f);
    EXPECT_EQ(d.velocities[0], 2.0f);
    EXPECT_EQ(d.tensions[9], 3.0f);
    EXPECT_EQ(d.tensions[10], 0.0f);
    EXPECT_EQ(d.dampings[5], 4.0f);
    EXPECT_EQ(d.masses[5], 5.0f);
    EXPECT_EQ(d.stiffnesses[5], 6.0f);
    EXPECT_EQ(d.strike_centre, 1.0f);
    EXPECT_EQ(d.drive_signal, 5.0f);
    EXPECT_EQ(d.stiffness_slope_value, 7.0f);
}

} // namespace
} // namespace tamsel
