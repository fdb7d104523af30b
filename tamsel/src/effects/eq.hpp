#pragma once

#include "tamsel/src/effects/wet_mix.hpp"
#include "tamsel/src/params/fx_settings.hpp"

#include <array>
#include <cstdint>

namespace tamsel {

enum class EqBandKind : std::uint8_t { HighPass, LowShelf, Peak, HighShelf, LowPass };

struct EqBand {
    EqBandKind kind;
    float freq;
    float gain;
    float q;
};

// Normalised so that a0 = 1.
struct BiquadCoefficients {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

// Transposed direct form II memories of one channel.
struct BiquadMemory {
    float s1 = 0.0f;
    float s2 = 0.0f;
};

struct EqStage {
    bool active = false;
    BiquadCoefficients coefficients;
    BiquadMemory left;
    BiquadMemory right;
};

inline constexpr std::size_t eq_stage_count = 5;

// Stages in processing order: low cut, low shelf, peak, high shelf, high cut.
struct EqState {
    bool initialised = false;
    EqSettings cached;
    std::array<EqStage, eq_stage_count> stages;
    float sample_rate;
};

BiquadCoefficients biquad_coefficients(const EqBand& band, float sample_rate);

// Rebuilds every stage; a stage that stays present keeps its memories, a new one starts at 0.
void update_eq_stages(EqState& state, const EqSettings& settings);

// The next sample rebuilds the stages from zero memories.
void reset_eq(EqState& state);

// Filters one stereo sample, rebuilding the stages first when the settings changed.
// Audio thread; never allocates.
void process_eq(EqState& state, const EqSettings& settings, float& left, float& right);

// `count` stereo samples in place under one setting, the same samples as process_eq on each in
// turn: each stage runs over the whole span, both channels in the lanes of one vector.
// Audio thread; never allocates.
void process_eq_block(EqState& state, const EqSettings& settings, float* left, float* right,
                      std::uint32_t count, WetOnly wet = {});
// The same, each filtered sample mixed into its input as `mix` mixes it.
void process_eq_block(EqState& state, const EqSettings& settings, float* left, float* right,
                      std::uint32_t count, WetMixed mix);

// Magnitude response in dB of the stages these settings switch on; pure, any thread.
float eq_response_db(const EqSettings& settings, float freq, float sample_rate);

} // namespace tamsel
