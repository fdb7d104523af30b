#pragma once

#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/envelope_params.hpp"

#include <cstdint>

namespace vorlane {

enum class EnvelopeStage : std::uint8_t { Idle, Attack, Decay, Sustain, Release };

struct EnvelopeState {
    float level = 0.0f;
    EnvelopeStage stage = EnvelopeStage::Idle;
};

// Seconds, except sustain (a level 0..1).
struct EnvelopeTimes {
    float attack = 0.01f;
    float decay = 0.4f;
    float sustain = 0.6f;
    float release = 0.6f;
};

// Audio thread, once per sample: advances the set's four smoothers (attack, decay, sustain,
// release) one step each.
EnvelopeTimes smoothed_envelope_times(tamsel::EnvelopeParams& env);

namespace envelope_detail {

inline float segment_time(float seconds) {
    return tamsel::at_least(seconds, 0.0001f);
}

} // namespace envelope_detail

// One sample of a linear ADSR; closing the gate releases in the same sample. Inline: two per
// voice and sample.
inline void tick_envelope(EnvelopeState& state, bool gate_off, const EnvelopeTimes& times,
                          float sample_rate) {
    const float dt = 1.0f / sample_rate;
    const float sustain = tamsel::clamp_finite(times.sustain, 0.0f, 1.0f);
    if (gate_off && (state.stage == EnvelopeStage::Attack || state.stage == EnvelopeStage::Decay ||
                     state.stage == EnvelopeStage::Sustain)) {
        state.stage = EnvelopeStage::Release;
    }
    // Stages in order of how long a note stays in them (a held note sits in Sustain): cheaper
    // than a jump table.
    if (state.stage == EnvelopeStage::Sustain) {
        state.level = sustain;
    } else if (state.stage == EnvelopeStage::Decay) {
        state.level -= dt * (1.0f - sustain) / envelope_detail::segment_time(times.decay);
        if (state.level <= sustain) {
            state.level = sustain;
            state.stage = EnvelopeStage::Sustain;
        }
    } else if (state.stage == EnvelopeStage::Release) {
        state.level -= dt / envelope_detail::segment_time(times.release);
        if (state.level <= 0.0f) {
            state.level = 0.0f;
            state.stage = EnvelopeStage::Idle;
        }
    } else if (state.stage == EnvelopeStage::Attack) {
        state.level += dt / envelope_detail::segment_time(times.attack);
        if (state.level >= 1.0f) {
            state.level = 1.0f;
            state.stage = EnvelopeStage::Decay;
        }
    } else if (state.stage == EnvelopeStage::Idle) {
        state.level = 0.0f;
    }
}

} // namespace vorlane
