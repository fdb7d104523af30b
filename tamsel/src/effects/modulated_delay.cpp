#include "tamsel/src/effects/modulated_delay.hpp"

#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/simd_path.hpp"
#include "tamsel/src/effects/stereo_lanes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <xmmintrin.h>

namespace tamsel {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

using namespace stereo_lanes;

// In each lane, as clamp_finite: a NaN gives the lower bound.
__m128 limited(__m128 value, __m128 low, __m128 high) {
    return _mm_min_ps(_mm_max_ps(value, low), high);
}

bool inside_cycle(float p) {
    return p > 0.0f && p < 1.0f;
}

float advance_phase(float& phase, float rate, float sample_rate) {
    const float p = phase + rate / sample_rate;
    // Inside (0, 1) p - floor(p) is p itself; only the rest pays for the rounding.
    phase = inside_cycle(p) ? p : p - std::floor(p);
    return phase;
}

// The sweep goes a chunk ahead of the ring: its calls to sin would otherwise make the compiler
// reload the ring walk and the settings every sample.
constexpr std::uint32_t chunk = 64;

// A step's frames in the ring: one sample's, or two samples' in one vector, the first in lanes 0
// and 1. A read before the step's write reads behind the frame before the step's first; after
// it, behind the step's own.
struct OneFrame {
    StereoRingWalk& ring;

    void write(__m128 frame) { ring.write_and_advance(frame); }
    __m128 read(__m128 delay) const { return ring.read_within(delay); }
};

struct TwoFrames {
    StereoRingWalk& ring;
    bool written = false;

    void write(__m128 frames) {
        ring.write_two_and_advance(frames);
        written = true;
    }
    __m128 read(__m128 delays) const {
        return ring.read_two_within(delays, ring.index - (written ? 2 : 1));
    }
};

// The walk the chorus and the flanger share: each chunk's pairs of delays from the sweep's
// phases by delay_at, which keeps them within the ring, then each sample through `step`, which
// reads and writes its frames and gives the sample's output. Where `paired`, no sample reads
// what the next one writes, so the step takes two at a time while they lie before the ring's
// last frame.
template <typename DelayAt, typename Step>
void swept_block(ModulatedDelay& effect, float* left, float* right, std::uint32_t count, float rate,
                 float sample_rate, DelayAt delay_at, bool paired, Step step) {
    StereoRingWalk ring(effect.ring);
    // Sides interleaved.
    std::array<float, 2 * chunk> delays;
    for (std::uint32_t first = 0; first < count; first += chunk) {
        const std::uint32_t n = std::min(chunk, count - first);
        float phase = effect.phase;
        for (std::uint32_t i = 0; i < n; ++i) {
            store_pair(&delays[2 * i], delay_at(advance_phase(phase, rate, sample_rate)));
        }
        effect.phase = phase;
        float* const l = left + first;
        float* const r = right + first;
        std::uint32_t i = 0;
        for (; paired && i + 2 <= n && ring.two_before_last(); i += 2) {
            split_two_pairs(step(TwoFrames{ring}, two_pairs(l, r, i), _mm_loadu_ps(&delays[2 * i])),
                            l, r, i);
        }
        for (; i < n; ++i) {
            split(step(OneFrame{ring}, pair(l[i], r[i]), load_pair(&delays[2 * i])), l[i], r[i]);
        }
    }
    ring.finish(effect.ring);
}

} // namespace

ModulatedDelay new_modulated_delay(float seconds, float sample_rate) {
    const std::size_t length = std::max<std::size_t>(
        saturating_index(seconds * sample_rate, std::numeric_limits<std::size_t>::max()), 2);
    return ModulatedDelay{StereoRing(length)};
}

void reset_modulated_delay(ModulatedDelay& effect) {
    effect.ring.clear();
    effect.phase = 0.0f;
}

void advance_sweep(ModulatedDelay& effect, float rate, float sample_rate, std::uint32_t samples) {
    const float step = rate / sample_rate;
    float phase = effect.phase;
    // The phase moves one way only, so when the first and the last of a run of steps land inside
    // the cycle, so does every step between: none of them needs the rounding.
    constexpr std::uint32_t run = 8;
    std::uint32_t n = 0;
    for (; n + run <= samples; n += run) {
        float p = phase + step;
        const float first = p;
        for (std::uint32_t i = 1; i < run; ++i) {
            p += step;
        }
        if (inside_cycle(first) && inside_cycle(p)) {
            phase = p;
            continue;
        }
        for (std::uint32_t i = 0; i < run; ++i) {
            advance_phase(phase, rate, sample_rate);
        }
    }
    for (; n < samples; ++n) {
        advance_phase(phase, rate, sample_rate);
    }
    effect.phase = phase;
}

StereoSample process_chorus(ModulatedDelay& chorus, float in_left, float in_right, float rate,
                            float depth_ms, float delay_ms, float sample_rate) {
    StereoSample x{in_left, in_right};
    process_chorus_block(chorus, &x.left, &x.right, 1, rate, depth_ms, delay_ms, sample_rate);
    return x;
}

namespace {

template <typename Out>
void chorus_block(ModulatedDelay& chorus, float* left, float* right, std::uint32_t count,
                  float rate, float depth_ms, float delay_ms, float sample_rate, Out out) {
    const float centre = sample_rate * delay_ms / 1000.0f;
    const float depth = at_most(sample_rate * depth_ms / 1000.0f, at_least(centre - 1.0f, 0.0f));
    const __m128 lanes_depth = _mm_set1_ps(depth);
    const __m128 lanes_centre = _mm_set1_ps(centre);
    const __m128 longest = _mm_set1_ps(chorus.ring.longest);
    const auto delay_at = [&](float p) {
        // The right sweep is a quarter cycle ahead: its sine is the left one's cosine.
        const float angle = two_pi * p;
        const __m128 sweep = pair(std::sin(angle), std::cos(angle));
        return limited(_mm_add_ps(_mm_mul_ps(sweep, lanes_depth), lanes_centre), _mm_setzero_ps(),
                       longest);
    };
    // A frame to spare for the sweep's roundings: a sample then reads neither of the two frames
    // the ring holds beyond the longest delay, which the next sample writes.
    const bool paired = std::fabs(depth) + centre < chorus.ring.longest - 2.0f;
    swept_block(chorus, left, right, count, rate, sample_rate, delay_at, paired,
                [&](auto frames, __m128 x, __m128 delay) {
                    // Written first, so delay 0 reads this very sample.
                    frames.write(x);
                    return out(x, frames.read(delay));
                });
}

} // namespace

void process_chorus_block(ModulatedDelay& chorus, float* left, float* right, std::uint32_t count,
                          float rate, float depth_ms, float delay_ms, float sample_rate,
                          WetOnly wet) {
    run_on_simd_path<chorus_block<WetOnly>>(chorus, left, right, count, rate, depth_ms, delay_ms,
                                            sample_rate, wet);
}

void process_chorus_block(ModulatedDelay& chorus, float* left, float* right, std::uint32_t count,
                          float rate, float depth_ms, float delay_ms, float sample_rate,
                          WetMixed mix) {
    run_on_simd_path<chorus_block<WetMixed>>(chorus, left, right, count, rate, depth_ms, delay_ms,
                                             sample_rate, mix);
}

StereoSample process_flanger(ModulatedDelay& flanger, float in_left, float in_right, float rate,
                             float depth_ms, float delay_ms, float feedback, float sample_rate) {
    StereoSample x{in_left, in_right};
    process_flanger_block(flanger, &x.left, &x.right, 1, rate, depth_ms, delay_ms, feedback,
                          sample_rate);
    return x;
}

namespace {

template <typename Out>
void flanger_block(ModulatedDelay& flanger, float* left, float* right, std::uint32_t count,
                   float rate, float depth_ms, float delay_ms, float feedback, float sample_rate,
                   Out out) {
    const float depth = sample_rate * depth_ms / 1000.0f;
    const float centre = sample_rate * delay_ms / 1000.0f;
    const __m128 lanes_centre = _mm_set1_ps(centre);
    const __m128 lanes_feedback = _mm_set1_ps(feedback);
    const __m128 longest = _mm_set1_ps(flanger.ring.longest);
    // The right sweep is half a cycle ahead: the left one's sine negated, the same product
    // with the depth's sign flipped.
    const __m128 depths = pair(depth, -depth);
    const auto delay_at = [&](float p) {
        const __m128 sweep = _mm_mul_ps(_mm_set1_ps(std::sin(two_pi * p)), depths);
        return limited(_mm_add_ps(lanes_centre, sweep), _mm_set1_ps(1.0f), longest);
    };
    // A frame to spare for the sweep's roundings: below the longest delay a sample reads behind
    // the frame the one before it writes.
    const bool paired = std::fabs(depth) + centre < flanger.ring.longest - 1.0f;
    swept_block(flanger, left, right, count, rate, sample_rate, delay_at, paired,
                [&](auto frames, __m128 x, __m128 delay) {
                    // Read before the write, so a delay x lands x + 1 samples behind this input.
                    const __m128 wet = frames.read(delay);
                    frames.write(_mm_add_ps(x, _mm_mul_ps(lanes_feedback, wet)));
                    return out(x, wet);
                });
}

} // namespace

void process_flanger_block(ModulatedDelay& flanger, float* left, float* right, std::uint32_t count,
                           float rate, float depth_ms, float delay_ms, float feedback,
                           float sample_rate, WetOnly wet) {
    run_on_simd_path<flanger_block<WetOnly>>(flanger, left, right, count, rate, depth_ms, delay_ms,
                                             feedback, sample_rate, wet);
}

void process_flanger_block(ModulatedDelay& flanger, float* left, float* right, std::uint32_t count,
                           float rate, float depth_ms, float delay_ms, float feedback,
                           float sample_rate, WetMixed mix) {
    run_on_simd_path<flanger_block<WetMixed>>(flanger, left, right, count, rate, depth_ms, delay_ms,
                                              feedback, sample_rate, mix);
}

} // namespace tamsel
