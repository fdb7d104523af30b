/*
 * Passes float arrays and scalars from one thread to another through relaxed atomics, with plain
 * structs at both ends. Each value arrives whole, but a read that overlaps a write can mix values
 * of two snapshots. Values are matched by position alone, so the order in arrays_of and scalars_of
 * must agree with the order in which a source is filled.
 */
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <algorithm>

namespace tamsel {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// The pointers refer to members of d and are valid only as long as it is.
std::array<SnapshotArray*, kSnapshotArrays> arrays_of(StringSnapshotData& d) {
    return {&d.displacements, &d.velocities, &d.tensions, &d.dampings, &d.masses, &d.stiffnesses};
}

std::array<float*, kSnapshotScalars> scalars_of(StringSnapshotData& d) {
    return {&d.strike_centre, &d.strike_span,  &d.drive_centre,         &d.drive_span,
            &d.drive_signal,  &d.strike_flash, &d.stiffness_slope_value};
}

} // namespace

std::shared_ptr<StringSnapshot> new_string_snapshot() {
    auto snapshot = std::make_shared<StringSnapshot>();
    // The scalars start from this struct's defaults, such as 0.5 for strike_centre; the source's
    // empty runs make every array zero.
    StringSnapshotData initial;
    StringSnapshotSource source;
    for (std::size_t s = 0; s < kSnapshotScalars; ++s) {
        source.scalars[s] = *scalars_of(initial)[s];
    }
    write_string_snapshot(*snapshot, source);
    return snapshot;
}

void write_string_snapshot(StringSnapshot& snapshot, const StringSnapshotSource& source) {
    for (std::size_t a = 0; a < kSnapshotArrays; ++a) {
        const std::span<const float> run = source.arrays[a];
        auto& slots = snapshot.arrays[a];
        // Two plain loops, the first unrolled: a test of each mass against the run's end made
        // every store wait on its own branch.
        const std::size_t given = std::min(run.size(), kSnapshotMasses);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < given; ++i) {
            slots[i].store(run[i], relaxed);
        }
        // Clears what an earlier, longer run left behind: a run of 40 fills slots 0 to 39 and
        // zeroes 40 to 63. Values past 64 are dropped.
        for (std::size_t i = given; i < kSnapshotMasses; ++i) {
            slots[i].store(0.0f, relaxed);
        }
    }
    for (std::size_t s = 0; s < kSnapshotScalars; ++s) {
        snapshot.scalars[s].store(source.scalars[s], relaxed);
    }
}

StringSnapshotData read_string_snapshot(const StringSnapshot& snapshot) {
    StringSnapshotData out;
    // These point into out, so the loads below fill its named fields directly.
    const auto arrays = arrays_of(out);
    const auto scalars = scalars_of(out);
    for (std::size_t a = 0; a < kSnapshotArrays; ++a) {
        for (std::size_t i = 0; i < kSnapshotMasses; ++i) {
            (*arrays[a])[i] = snapshot.arrays[a][i].load(relaxed);
        }
    }
    for (std::size_t s = 0; s < kSnapshotScalars; ++s) {
        *scalars[s] = snapshot.scalars[s].load(relaxed);
    }
    return out;
}

} // namespace tamsel
