#pragma once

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

// One sample of a linear ADSR; closing the gate releases in the same sample.
void tick_envelope(EnvelopeState& state, bool gate_off, const EnvelopeTimes& times,
                   float sample_rate);

} // namespace vorlane
