#pragma once

#include "src/dsp/mass_chain.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace vorlane {

// Entry n is the mass read at scan position n; always a permutation of 0..63.
using ScanOrder = std::array<std::uint8_t, kMassCount>;

// A read head: the main phase and the octave-down phase, scan positions in [0, 64).
struct TapPhases {
    float main = 0.0f;
    float octave = 32.0f;
};

// path: 0 ring, 1 fold, 2 interleave, 3 scramble (others ring); stride odd 1..15.
ScanOrder build_scan_order(std::uint8_t path, unsigned stride);

// Scan path and stride choice indices as the engine maps them (out-of-range: ring, stride 1).
ScanOrder scan_order_for_choices(std::int64_t path_index, std::int64_t stride_index);

// One output sample of a read head; advances its phases. offset is a fraction of the chain.
float read_scan_tap(TapPhases& phases, const MassChain& chain, const ScanOrder& order, float freq,
                    float sample_rate, float octave_mix, float offset);

// The editor's waveform preview of a displacement snapshot.
std::vector<float> read_scan_for_display(std::uint64_t count, float span,
                                         const std::array<float, kMassCount>& positions,
                                         const ScanOrder& order, float octave_mix);

} // namespace vorlane
