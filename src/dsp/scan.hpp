#pragma once

#include "src/dsp/mass_chain.hpp"
#include "src/dsp/scalar_math.hpp"
#include "tamsel/src/effects/finite_math.hpp"

#include <array>
#include <cmath>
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

namespace scan_detail {

// Wraps a scan position into [0, 64); a position that is not finite restarts at 0.
inline float wrap_phase(float p) {
    if (p >= 0.0f && p < 64.0f) {
        return p;
    }
    const float w = wrap_scan_position(p);
    return std::isfinite(w) ? w : 0.0f;
}

// What a head reads: displacements before and after the latest chain steps, in `order`, at the
// point `r` between them.
struct ScanSource {
    const MassArray& prev;
    const MassArray& cur;
    const ScanOrder& order;
    float r;
};

inline ScanSource chain_source(const MassChain& chain, const ScanOrder& order) {
    return {chain.prev_pos, chain.pos, order, chain.step_phase};
}

// The source between scan positions k and k + 1 (the last wraps to the first), f of the way.
inline float interpolate_at(const ScanSource& s, std::size_t k, float f) {
    const auto value_at = [&](std::uint8_t m) { return s.prev[m] + (s.cur[m] - s.prev[m]) * s.r; };
    return (1.0f - f) * value_at(s.order[k]) + f * value_at(s.order[(k + 1) % kMassCount]);
}

inline float read_source_at(const ScanSource& s, float position) {
    const float q = wrap_scan_position(position);
    // A wrapped position is never below -1, so below 64 truncation gives the saturating index.
    if (q < 64.0f) {
        const int k = static_cast<int>(q);
        return interpolate_at(s, static_cast<std::size_t>(k), q - static_cast<float>(k));
    }
    // 64 reads from the first mass on; NaN from index 0 (and stays NaN).
    const std::size_t k = tamsel::saturating_index(q, kMassCount);
    return interpolate_at(s, k % kMassCount, q - static_cast<float>(k));
}

} // namespace scan_detail

// How far a read head moves per sample and where it reads relative to its phase, in masses.
struct ScanStep {
    float inc;
    float off;
};

// offset is a fraction of the chain.
inline ScanStep scan_step(float freq, float sample_rate, float offset) {
    return {freq * 64.0f / sample_rate, 64.0f * offset};
}

// One output sample of a read head, its main phase reading `main` and its octave phase
// `octave`; advances its phases. Always inline: two heads per voice and sample, and a call would
// cost about what the read does.
[[gnu::always_inline]] inline float read_scan_tap(TapPhases& phases, const scan_detail::ScanSource& main,
                           const scan_detail::ScanSource& octave, ScanStep step, float octave_mix) {
    phases.main = scan_detail::wrap_phase(phases.main + step.inc);
    const float sample = scan_detail::read_source_at(main, phases.main + step.off);
    if (!(octave_mix > 0.0f)) {
        return sample;
    }
    phases.octave = scan_detail::wrap_phase(phases.octave + 0.5f * step.inc);
    return sample + octave_mix * scan_detail::read_source_at(octave, phases.octave + step.off);
}

[[gnu::always_inline]] inline float read_scan_tap(TapPhases& phases, const MassChain& chain,
                                                  const ScanOrder& order, ScanStep step,
                                                  float octave_mix) {
    const scan_detail::ScanSource source = scan_detail::chain_source(chain, order);
    return read_scan_tap(phases, source, source, step, octave_mix);
}

inline float read_scan_tap(TapPhases& phases, const MassChain& chain, const ScanOrder& order,
                           float freq, float sample_rate, float octave_mix, float offset) {
    return read_scan_tap(phases, chain, order, scan_step(freq, sample_rate, offset), octave_mix);
}

// The editor's waveform preview of a displacement snapshot.
std::vector<float> read_scan_for_display(std::uint64_t count, float span,
                                         const std::array<float, kMassCount>& positions,
                                         const ScanOrder& order, float octave_mix);

} // namespace vorlane
