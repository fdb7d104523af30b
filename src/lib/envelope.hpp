#pragma once

#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/envelope_params.hpp"
#include "tamsel/src/params/sound_param_table.hpp"

#include <cstdint>

namespace vorlane {

enum class EnvelopeStage : std::uint8_t { Idle, Attack, Decay, Sustain, Release };

struct EnvelopeState {
    float level = 0.0f;
    EnvelopeStage stage = EnvelopeStage::Idle;
};

// Seconds, except sustain (a level 0..1); Env 1's defaults unless given.
struct EnvelopeTimes {
    float attack = tamsel::env1_defaults.attack;
    float decay = tamsel::env1_defaults.decay;
    float sustain = tamsel::env1_defaults.sustain;
    float release = tamsel::env1_defaults.release;
};

constexpr EnvelopeTimes envelope_times(const tamsel::EnvelopeDefaults& d) {
    return {d.attack, d.decay, d.sustain, d.release};
}

// Audio thread, once per sample: advances the set's four smoothers (attack, decay, sustain,
// release) one step each.
EnvelopeTimes smoothed_envelope_times(tamsel::EnvelopeParams& env);

namespace envelope_detail {

inline float segment_time(float seconds) {
    return tamsel::at_least(seconds, 0.0001f);
}

} // namespace envelope_detail

// What a set of times means for one sample: the level change per sample of each segment and
// the sustain level. The same for every voice of a sample, so worked out once per sample.
struct EnvelopeSteps {
    float attack;
    float decay;
    float release;
    float sustain;
};

inline EnvelopeSteps envelope_steps(const EnvelopeTimes& times, float sample_rate) {
    using envelope_detail::segment_time;
    const float dt = 1.0f / sample_rate;
    const float sustain = tamsel::clamp_finite(times.sustain, 0.0f, 1.0f);
    return {dt / segment_time(times.attack), dt * (1.0f - sustain) / segment_time(times.decay),
            dt / segment_time(times.release), sustain};
}

// One sample of a linear ADSR; closing the gate releases in the same sample. Inline: two per
// voice and sample.
inline void tick_envelope(EnvelopeState& state, bool gate_off, const EnvelopeSteps& steps) {
    if (gate_off && (state.stage == EnvelopeStage::Attack || state.stage == EnvelopeStage::Decay ||
                     state.stage == EnvelopeStage::Sustain)) {
        state.stage = EnvelopeStage::Release;
    }
    // Stages in order of how long a note stays in them (a held note sits in Sustain): cheaper
    // than a jump table.
    if (state.stage == EnvelopeStage::Sustain) {
        state.level = steps.sustain;
    } else if (state.stage == EnvelopeStage::Decay) {
        state.level -= steps.decay;
        if (state.level <= steps.sustain) {
            state.level = steps.sustain;
            state.stage = EnvelopeStage::Sustain;
        }
    } else if (state.stage == EnvelopeStage::Release) {
        state.level -= steps.release;
        if (state.level <= 0.0f) {
            state.level = 0.0f;
            state.stage = EnvelopeStage::Idle;
        }
    } else if (state.stage == EnvelopeStage::Attack) {
        state.level += steps.attack;
        if (state.level >= 1.0f) {
            state.level = 1.0f;
            state.stage = EnvelopeStage::Decay;
        }
    } else if (state.stage == EnvelopeStage::Idle) {
        state.level = 0.0f;
    }
}

inline void tick_envelope(EnvelopeState& state, bool gate_off, const EnvelopeTimes& times,
                          float sample_rate) {
    tick_envelope(state, gate_off, envelope_steps(times, sample_rate));
}

} // namespace vorlane
