#pragma once

#include <cstdint>
#include <limits>

namespace tamsel {

// Topology-preserving state-variable filter state; one per channel.
struct SvfState {
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    float cached_cutoff = std::numeric_limits<float>::quiet_NaN();
    float cached_rate = std::numeric_limits<float>::quiet_NaN();
    float g = 0.0f;
    // The gains that follow from g and the damping k, kept while both hold.
    float cached_k = std::numeric_limits<float>::quiet_NaN();
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    // FilterMode index: 0 low-pass, 1 high-pass, 2 band-pass, 3 notch; written by the caller.
    std::uint8_t mode = 0;
};

// Clears the integrators; the coefficient cache stays valid.
void reset_svf(SvfState& state);

// One output sample in the response chosen by state.mode (values above 3 give the low-pass).
// Audio thread; never allocates.
float process_svf(SvfState& state, float x, float cutoff, float resonance, float sample_rate);

} // namespace tamsel
