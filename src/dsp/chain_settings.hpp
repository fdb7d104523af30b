#pragma once

#include "tamsel/src/effects/finite_math.hpp"

#include <cstdint>

namespace vorlane {

// One voice's chain parameters, already scaled into chain units.
struct ChainSettings {
    float scan_rate = 1500.0f;
    float stiffness = 0.185f;
    float stiffness_slope = 0.0f;
    float stiffness_scatter = 0.0f;
    float tension = 0.125f;
    float tension_slope = 0.0f;
    float tension_scatter = 0.0f;
    float damping = 0.0055f;
    float damping_slope = 0.0f;
    float damping_scatter = 0.0f;
    float mass = 1.0f;
    float weight_slope = 0.0f;
    float weight_scatter = 0.0f;
    float drive_pos = 0.7f;
    float drive_width = 0.25f;
    float hardening = 0.0f;
    float damping_highs = 0.0f;
    float bow_pressure = 0.0f;
    float bow_speed = 0.0f;
    float bow_pos = 0.25f;
    float bow_width = 0.2f;
    // 0 ring, 1 fixed; 2 only inside a chain's cache: nothing computed yet.
    std::uint8_t fixed_ends = 0;
};

inline constexpr std::uint8_t kNoCachedSettings = 2;

// The chain parameters as the user sets them, before scaling (defaults are the parameters').
struct ChainParamValues {
    float scan_rate = 1500.0f;
    float stiffness = 0.45f;
    float stiffness_slope = 0.0f;
    float stiffness_scatter = 0.0f;
    float tension = 0.2f;
    float tension_slope = 0.0f;
    float tension_scatter = 0.0f;
    float damping = 0.1f;
    float damping_slope = 0.0f;
    float damping_scatter = 0.0f;
    float weight = 0.5f;
    float weight_slope = 0.0f;
    float weight_scatter = 0.0f;
    float drive_pos = 0.7f;
    float drive_width = 0.25f;
    float hardening = 0.0f;
    float damping_highs = 0.0f;
    bool fixed_ends = false;

    bool operator==(const ChainParamValues&) const = default;
};

// Parameter values to chain units; bow fields stay at their defaults (the voice fills them).
ChainSettings scale_chain_settings(const ChainParamValues& v);

// The drive position in chain units; inline, as the voice shows it every sample.
inline float scale_drive_pos(float drive_pos) {
    return tamsel::clamp_finite(drive_pos, 0.0f, 1.0f);
}

// Exact comparison of everything that shapes the coefficients (not scan_rate, not bow_speed).
// A NaN never compares equal, so a NaN setting recomputes every step.
bool same_coefficient_inputs(const ChainSettings& a, const ChainSettings& b);

} // namespace vorlane
