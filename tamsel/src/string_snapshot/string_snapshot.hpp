#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <span>

namespace tamsel {

inline constexpr std::size_t kSnapshotMasses = 64;
inline constexpr std::size_t kSnapshotArrays = 6;
inline constexpr std::size_t kSnapshotScalars = 7;

using SnapshotArray = std::array<float, kSnapshotMasses>;

// A plain copy of the snapshot, as the editor draws it.
struct StringSnapshotData {
    SnapshotArray displacements{};
    SnapshotArray velocities{};
    SnapshotArray tensions{};
    SnapshotArray dampings{};
    SnapshotArray masses{};
    SnapshotArray stiffnesses{}; // spring i joins mass i and i + 1 (63: 63 and 0)
    float strike_centre = 0.5f;
    float strike_span = 0.2f;
    float drive_centre = 0.5f;
    float drive_span = 0.2f;
    float drive_signal = 0.0f;
    float strike_flash = 0.0f;
    float stiffness_slope_value = 0.0f;
};

// One voice's chain as the audio thread last published it, in the field order of
// StringSnapshotData; relaxed atomic words, no lock.
struct StringSnapshot {
    std::array<std::array<std::atomic<float>, kSnapshotMasses>, kSnapshotArrays> arrays{};
    std::array<std::atomic<float>, kSnapshotScalars> scalars{};
};

// What the writer copies from: six borrowed runs (shorter ones are padded with 0) and the seven
// scalars, both in the field order of StringSnapshotData.
struct StringSnapshotSource {
    std::array<std::span<const float>, kSnapshotArrays> arrays{};
    std::array<float, kSnapshotScalars> scalars{};
};

std::shared_ptr<StringSnapshot> new_string_snapshot();

// Audio thread, once per block; no allocation.
void write_string_snapshot(StringSnapshot& snapshot, const StringSnapshotSource& source);

// Editor thread.
StringSnapshotData read_string_snapshot(const StringSnapshot& snapshot);

} // namespace tamsel
