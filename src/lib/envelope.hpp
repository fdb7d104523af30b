#pragma once

#include "src/lib/lane_ops.hpp"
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

// One sample of a linear ADSR in each lane of `live`, whose levels and stages are `level` and
// `stage`; closing the gate (`gate_off`, all bits set there) releases in the same sample. Every
// stage's step is worked out and each lane keeps its own: a voice group steps all its envelopes
// at once.
[[gnu::always_inline]] inline void tick_envelope_lanes(Lanes& level, LaneBits& stage,
                                                       const LaneBits& gate_off,
                                                       const LaneBits& live,
                                                       const EnvelopeSteps& steps) {
    constexpr auto kIdle = static_cast<std::int32_t>(EnvelopeStage::Idle);
    constexpr auto kAttack = static_cast<std::int32_t>(EnvelopeStage::Attack);
    constexpr auto kDecay = static_cast<std::int32_t>(EnvelopeStage::Decay);
    constexpr auto kSustain = static_cast<std::int32_t>(EnvelopeStage::Sustain);
    constexpr auto kRelease = static_cast<std::int32_t>(EnvelopeStage::Release);
    const LaneBits gated = (stage == kAttack) | (stage == kDecay) | (stage == kSustain);
    LaneBits s = gate_off & gated ? LaneBits{} + kRelease : stage;
    const LaneBits attack = s == kAttack;
    const LaneBits decay = s == kDecay;
    const LaneBits sustain = s == kSustain;
    const LaneBits release = s == kRelease;
    const Lanes sustain_level = Lanes{} + steps.sustain;
    const Lanes attacked = level + steps.attack;
    const Lanes decayed = level - steps.decay;
    const Lanes released = level - steps.release;
    const LaneBits attack_done = attack & (attacked >= 1.0f);
    const LaneBits decay_done = decay & (decayed <= sustain_level);
    const LaneBits release_done = release & (released <= 0.0f);
    // Idle lanes and finished releases hold 0.
    Lanes next{};
    next = release & ~release_done ? released : next;
    next = decay ? (decay_done ? sustain_level : decayed) : next;
    next = sustain ? sustain_level : next;
    next = attack ? (attack_done ? Lanes{} + 1.0f : attacked) : next;
    s = attack_done ? LaneBits{} + kDecay : s;
    s = decay_done ? LaneBits{} + kSustain : s;
    s = release_done ? LaneBits{} + kIdle : s;
    level = live ? next : level;
    stage = live ? s : stage;
}

} // namespace vorlane
