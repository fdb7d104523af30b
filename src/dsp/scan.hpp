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

// A scan order as 32-bit entries, which vector lanes load from.
using ScanOrderWords = std::array<std::int32_t, kMassCount>;

inline ScanOrderWords scan_order_words_of(const ScanOrder& order) {
    ScanOrderWords words{};
    for (std::size_t n = 0; n < order.size(); ++n) {
        words[n] = order[n];
    }
    return words;
}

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

// A shape already in scan order, before and after the latest chain steps, at the point `r`
// between them.
struct ShapeSource {
    const MassArray& prev;
    const MassArray& cur;
    float r;
};

inline ScanSource chain_source(const MassChain& chain, const ScanOrder& order) {
    return {chain.prev_pos, chain.pos, order, chain.step_phase};
}

// The source at scan position n (wrapping).
inline float value_at(const ScanSource& s, std::size_t n) {
    const std::uint8_t m = s.order[n % kMassCount];
    return s.prev[m] + (s.cur[m] - s.prev[m]) * s.r;
}

inline float value_at(const ShapeSource& s, std::size_t n) {
    n %= kMassCount;
    return s.prev[n] + (s.cur[n] - s.prev[n]) * s.r;
}

// Between two points y1 and y2, f of the way, by a straight line; for a float or a vector of
// lanes (whose values come back through `out`: a vector returned by value would change the
// baseline build's ABI).
template <class T>
[[gnu::always_inline]] inline void line_between(const T& y1, const T& y2, const T& f, T& out) {
    out = (1.0f - f) * y1 + f * y2;
}

// `line` (between y1 and y2) blended for a share `cubic` with the Catmull-Rom cubic through y0
// to y3.
template <class T>
[[gnu::always_inline]] inline void blend_cubic(const T& y0, const T& y1, const T& y2, const T& y3,
                                               const T& f, const T& cubic, T& line) {
    const T c1 = 0.5f * (y2 - y0);
    const T c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const T c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    const T curve = ((c3 * f + c2) * f + c1) * f + y1;
    line = line + cubic * (curve - line);
}

// The source between scan positions k and k + 1 (the last wraps to the first), f of the way:
// by a straight line, blended for a share `cubic` with the Catmull-Rom cubic through the points
// around them. A straight line images every harmonic k of the 64 points at (64m ± k)·f0 with
// about (k/64)² of its level, which folds back at the top keys; the cubic's images are far
// weaker.
template <class Source>
inline float interpolate_at(const Source& s, std::size_t k, float f, float cubic) {
    const float y1 = value_at(s, k);
    const float y2 = value_at(s, k + 1);
    float line;
    line_between(y1, y2, f, line);
    if (!(cubic > 0.0f)) {
        return line;
    }
    blend_cubic(value_at(s, k + kMassCount - 1), y1, y2, value_at(s, k + 2), f, cubic, line);
    return line;
}

// Where a head reads: between scan positions k (0..63) and k + 1, f of the way.
struct TapPoint {
    std::size_t k;
    float f;
};

inline TapPoint tap_point(float position) {
    const float q = wrap_scan_position(position);
    // A wrapped position is never below -1, so below 64 truncation gives the saturating index.
    if (q < 64.0f) {
        const int k = static_cast<int>(q);
        return {static_cast<std::size_t>(k), q - static_cast<float>(k)};
    }
    // 64 reads from the first mass on; NaN from index 0 (and stays NaN).
    const std::size_t k = tamsel::saturating_index(q, kMassCount);
    return {k % kMassCount, q - static_cast<float>(k)};
}

template <class Source> inline float read_source_at(const Source& s, float position, float cubic) {
    const TapPoint p = tap_point(position);
    return interpolate_at(s, p.k, p.f, cubic);
}

// Heads read by the cubic not at all up to an increment of 0.7 masses per sample (below key 72
// at 48 kHz, where a straight line's images stay far down), wholly from 0.8 on, where
// band-limiting starts, and by a smooth step between, so that a bend across changes the tone
// without a step in the sound.
inline constexpr float kCubicFrom = 0.7f;
inline constexpr float kCubicTo = 0.8f;

inline float cubic_share(float inc) {
    const float a = std::fabs(inc);
    if (!(a > kCubicFrom)) {
        return 0.0f;
    }
    if (a >= kCubicTo) {
        return 1.0f;
    }
    const float u = (a - kCubicFrom) / (kCubicTo - kCubicFrom);
    return u * u * (3.0f - 2.0f * u);
}

} // namespace scan_detail

// How far a read head moves per sample and where it reads relative to its phase, in masses;
// the cubic's share in the main and in the octave head's reading.
struct ScanStep {
    float inc;
    float off;
    float cubic = 0.0f;
    float octave_cubic = 0.0f;
};

// offset is a fraction of the chain.
inline ScanStep scan_step(float freq, float sample_rate, float offset) {
    const float inc = freq * 64.0f / sample_rate;
    return {inc, 64.0f * offset, scan_detail::cubic_share(inc),
            scan_detail::cubic_share(0.5f * inc)};
}

// One output sample of a read head, both its phases reading `source`; advances its phases.
// Always inline: two heads per voice and sample, and a call would cost about what the read does.
template <class Source>
[[gnu::always_inline]] inline float read_scan_tap(TapPhases& phases, const Source& source,
                                                  ScanStep step, float octave_mix) {
    phases.main = scan_detail::wrap_phase(phases.main + step.inc);
    const float sample = scan_detail::read_source_at(source, phases.main + step.off, step.cubic);
    if (!(octave_mix > 0.0f)) {
        return sample;
    }
    phases.octave = scan_detail::wrap_phase(phases.octave + 0.5f * step.inc);
    return sample + octave_mix * scan_detail::read_source_at(source, phases.octave + step.off,
                                                             step.octave_cubic);
}

[[gnu::always_inline]] inline float read_scan_tap(TapPhases& phases, const MassChain& chain,
                                                  const ScanOrder& order, ScanStep step,
                                                  float octave_mix) {
    return read_scan_tap(phases, scan_detail::chain_source(chain, order), step, octave_mix);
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
