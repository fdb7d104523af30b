#pragma once

#include "tamsel/src/effects/ring_quad.hpp"
#include "tamsel/src/effects/sample_ring.hpp"
#include "tamsel/src/effects/stereo_sample.hpp"
#include "tamsel/src/effects/wet_mix.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tamsel {

// Four damped feedback combs.
struct CombQuad {
    RingQuad rings;
    std::array<float, ring_quad_size> stores{};
};

inline constexpr std::size_t reverb_comb_count = 8;
inline constexpr std::size_t reverb_allpass_count = ring_quad_size;

// Combs 0-3, then 4-7.
static_assert(reverb_comb_count == 2 * ring_quad_size);
using CombBank = std::array<CombQuad, reverb_comb_count / ring_quad_size>;
// One ring per allpass, run in order.
using AllpassBank = RingQuad;

struct ReverbState {
    SampleRing predelay;
    CombBank combs_l;
    CombBank combs_r;
    AllpassBank allpasses_l;
    AllpassBank allpasses_r;
    std::size_t predelay_samples = 0;
    float sample_rate;
};

// Tunings are in samples at 44100 Hz; scale is sample_rate / 44100. Not for the audio thread.
CombBank new_comb_bank(const std::array<float, reverb_comb_count>& tunings, float scale);
AllpassBank new_allpass_bank(const std::array<float, reverb_allpass_count>& tunings, float scale);
ReverbState new_reverb(float sample_rate);

// Silences every buffer; the pre-delay length stays.
void reset_reverb(ReverbState& state);

// Pre-delay in seconds, limited to 0..0.25 s and to the ring (non-numeric counts as 0).
void set_reverb_predelay(ReverbState& state, float seconds);

// One stereo sample of wet signal. Audio thread; never allocates.
StereoSample process_reverb(ReverbState& state, float in_left, float in_right, float size,
                            float damp, float width);

// `count` stereo samples turned in place into their wet signal under one setting, the same as
// process_reverb on each in turn. Audio thread; never allocates.
void process_reverb_block(ReverbState& state, float* left, float* right, std::uint32_t count,
                          float size, float damp, float width, WetOnly wet = {});
// The same, each wet sample mixed into its dry one as `mix` mixes it.
void process_reverb_block(ReverbState& state, float* left, float* right, std::uint32_t count,
                          float size, float damp, float width, WetMixed mix);

} // namespace tamsel
