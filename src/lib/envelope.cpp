#include "src/lib/envelope.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>

namespace vorlane {

namespace {

float segment_time(float seconds) {
    return tamsel::at_least(seconds, 0.0001f);
}

} // namespace

EnvelopeTimes smoothed_envelope_times(tamsel::EnvelopeParams& env) {
    EnvelopeTimes t;
    t.attack = env.attack.next_smoothed();
    t.decay = env.decay.next_smoothed();
    t.sustain = env.sustain.next_smoothed();
    t.release = env.release.next_smoothed();
    return t;
}

void tick_envelope(EnvelopeState& state, bool gate_off, const EnvelopeTimes& times,
                   float sample_rate) {
    const float dt = 1.0f / sample_rate;
    const float sustain = tamsel::clamp_finite(times.sustain, 0.0f, 1.0f);
    if (gate_off && (state.stage == EnvelopeStage::Attack || state.stage == EnvelopeStage::Decay ||
                     state.stage == EnvelopeStage::Sustain)) {
        state.stage = EnvelopeStage::Release;
    }
    switch (state.stage) {
    case EnvelopeStage::Idle:
        state.level = 0.0f;
        break;
    case EnvelopeStage::Attack:
        state.level += dt / segment_time(times.attack);
        if (state.level >= 1.0f) {
            state.level = 1.0f;
            state.stage = EnvelopeStage::Decay;
        }
        break;
    case EnvelopeStage::Decay:
        state.level -= dt * (1.0f - sustain) / segment_time(times.decay);
        if (state.level <= sustain) {
            state.level = sustain;
            state.stage = EnvelopeStage::Sustain;
        }
        break;
    case EnvelopeStage::Sustain:
        state.level = sustain;
        break;
    case EnvelopeStage::Release:
        state.level -= dt / segment_time(times.release);
        if (state.level <= 0.0f) {
            state.level = 0.0f;
            state.stage = EnvelopeStage::Idle;
        }
        break;
    }
}

} // namespace vorlane
