#include "tamsel/src/effects/eq.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>
#include <optional>

namespace tamsel {

namespace {

constexpr float two_pi = 6.2831855f;
constexpr float sqrt_half = 0.70710678f;

// The band a stage is designed from, when these settings make it audible.
std::optional<EqBand> stage_band(const EqSettings& s, std::size_t stage) {
    switch (stage) {
    case 0:
        if (s.eq_low_cut > 20.0f) {
            return EqBand{EqBandKind::HighPass, s.eq_low_cut, 0.0f, 0.0f};
        }
        break;
    case 1:
        if (std::fabs(s.eq_low_gain) > 0.01f) {
            return EqBand{EqBandKind::LowShelf, s.eq_low_freq, s.eq_low_gain, 0.0f};
        }
        break;
    case 2:
        if (std::fabs(s.eq_mid_gain) > 0.01f) {
            return EqBand{EqBandKind::Peak, s.eq_mid_freq, s.eq_mid_gain, s.eq_mid_q};
        }
        break;
    case 3:
        if (std::fabs(s.eq_high_gain) > 0.01f) {
            return EqBand{EqBandKind::HighShelf, s.eq_high_freq, s.eq_high_gain, 0.0f};
        }
        break;
    default:
        if (s.eq_high_cut < 20000.0f) {
            return EqBand{EqBandKind::LowPass, s.eq_high_cut, 0.0f, 0.0f};
        }
        break;
    }
    return std::nullopt;
}

BiquadCoefficients normalised(float b0, float b1, float b2, float a0, float a1, float a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

float filter(const BiquadCoefficients& c, BiquadMemory& m, float x) {
    const float y = c.b0 * x + m.s1;
    m.s1 = settle_to_zero(c.b1 * x - c.a1 * y + m.s2);
    m.s2 = settle_to_zero(c.b2 * x - c.a2 * y);
    return y;
}

} // namespace

BiquadCoefficients biquad_coefficients(const EqBand& band, float sample_rate) {
    const float f = clamp_finite(band.freq, 10.0f, 0.49f * sample_rate);
    const float w = two_pi * f / sample_rate;
    const float c = std::cos(w);
    const float s = std::sin(w);
    const float A = std::pow(10.0f, band.gain / 40.0f);
    const float beta = 2.0f * std::sqrt(A) * s * sqrt_half;
    switch (band.kind) {
    case EqBandKind::HighPass:
    case EqBandKind::LowPass: {
        const float alpha = s * sqrt_half;
        const bool low_pass = band.kind == EqBandKind::LowPass;
        const float b0 = low_pass ? 0.5f * (1.0f - c) : 0.5f * (1.0f + c);
        const float b1 = low_pass ? 1.0f - c : -(1.0f + c);
        return normalised(b0, b1, b0, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
    }
    case EqBandKind::Peak: {
        const float alpha = s / (2.0f * at_least(band.q, 0.1f));
        return normalised(1.0f + alpha * A, -2.0f * c, 1.0f - alpha * A, 1.0f + alpha / A,
                          -2.0f * c, 1.0f - alpha / A);
    }
    case EqBandKind::LowShelf:
        return normalised(
            A * ((A + 1.0f) - (A - 1.0f) * c + beta), 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c),
            A * ((A + 1.0f) - (A - 1.0f) * c - beta), (A + 1.0f) + (A - 1.0f) * c + beta,
            -2.0f * ((A - 1.0f) + (A + 1.0f) * c), (A + 1.0f) + (A - 1.0f) * c - beta);
    case EqBandKind::HighShelf:
        return normalised(
            A * ((A + 1.0f) + (A - 1.0f) * c + beta), -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c),
            A * ((A + 1.0f) + (A - 1.0f) * c - beta), (A + 1.0f) - (A - 1.0f) * c + beta,
            2.0f * ((A - 1.0f) - (A + 1.0f) * c), (A + 1.0f) - (A - 1.0f) * c - beta);
    }
    return {};
}

void update_eq_stages(EqState& state, const EqSettings& settings) {
    for (std::size_t i = 0; i < eq_stage_count; ++i) {
        EqStage& stage = state.stages[i];
        const std::optional<EqBand> band = stage_band(settings, i);
        if (!band) {
            stage.active = false;
            continue;
        }
        stage.coefficients = biquad_coefficients(*band, state.sample_rate);
        if (!stage.active) {
            stage.left = {};
            stage.right = {};
            stage.active = true;
        }
    }
    state.cached = settings;
    state.initialised = true;
}

void reset_eq(EqState& state) {
    state.initialised = false;
    for (EqStage& stage : state.stages) {
        stage.active = false;
    }
}

void process_eq(EqState& state, const EqSettings& settings, float& left, float& right) {
    if (!state.initialised || !(state.cached == settings)) {
        update_eq_stages(state, settings);
    }
    for (EqStage& stage : state.stages) {
        if (stage.active) {
            left = filter(stage.coefficients, stage.left, left);
            right = filter(stage.coefficients, stage.right, right);
        }
    }
}

float eq_response_db(const EqSettings& settings, float freq, float sample_rate) {
    const float w = two_pi * freq / sample_rate;
    const float cos1 = std::cos(w);
    const float sin1 = std::sin(w);
    const float cos2 = std::cos(2.0f * w);
    const float sin2 = std::sin(2.0f * w);
    float total = 0.0f;
    for (std::size_t i = 0; i < eq_stage_count; ++i) {
        const std::optional<EqBand> band = stage_band(settings, i);
        if (!band) {
            continue;
        }
        const BiquadCoefficients c = biquad_coefficients(*band, sample_rate);
        const float num_re = c.b0 + c.b1 * cos1 + c.b2 * cos2;
        const float num_im = c.b1 * sin1 + c.b2 * sin2;
        const float den_re = 1.0f + c.a1 * cos1 + c.a2 * cos2;
        const float den_im = c.a1 * sin1 + c.a2 * sin2;
        const float magnitude_squared =
            (num_re * num_re + num_im * num_im) / (den_re * den_re + den_im * den_im);
        total += 10.0f * std::log10(at_least(magnitude_squared, 1e-12f));
    }
    return total;
}

} // namespace tamsel
