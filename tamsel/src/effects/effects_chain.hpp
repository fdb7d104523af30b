#pragma once

#include "tamsel/src/effects/delay_line.hpp"
#include "tamsel/src/effects/distortion.hpp"
#include "tamsel/src/effects/effect_kind.hpp"
#include "tamsel/src/effects/eq.hpp"
#include "tamsel/src/effects/modulated_delay.hpp"
#include "tamsel/src/effects/reverb.hpp"
#include "tamsel/src/effects/svf.hpp"
#include "tamsel/src/params/fx_settings.hpp"

#include <cstdint>

namespace tamsel {

// The seven effects' state, their order, switches and enable crossfades. Every buffer is
// allocated by new_effects_chain; the audio thread only reads and writes them.
struct EffectsChain {
    ModulatedDelay chorus;
    ModulatedDelay flanger;
    DelayLine delay_l;
    DelayLine delay_r;
    ReverbState reverb;
    EqState eq;
    SvfState filter_l;
    SvfState filter_r;
    DistortionState dist_l;
    DistortionState dist_r;
    float sample_rate;
    // Enable-gain change per sample: a switch fades over 10 ms.
    float fade_step;
    std::array<float, effect_count> gains{};
    EffectFlags enabled{false, true, true, false, true, true, false};
    EffectOrder order = default_effect_order;
    EffectFlags active{};
    // Every memory exactly zero: on a silent input the effect is passed over.
    EffectFlags silent{};
    // Not run since reset_effect cleared it, so that clearing it again would change nothing. A
    // new chain claims none, so that its first start clears whatever the buffers hold.
    EffectFlags fresh{};
};

// Allocates every buffer; main thread, while no processing runs.
EffectsChain new_effects_chain(float sample_rate);

// Audio thread. Clears every effect, gain and active flag; the order and switches stay.
void reset_effects_chain(EffectsChain& chain);
// Audio thread. Clears one effect's state, as when it is switched on; nothing to do while it is
// fresh.
void reset_effect(EffectsChain& chain, EffectKind kind);

// Audio thread, once per block: the order, switches and reverb pre-delay (seconds).
void apply_chain_configuration(EffectsChain& chain, const EffectOrder& order,
                               const EffectFlags& enabled, float reverb_predelay);

// Audio thread, once per block: marks silent the running effects whose memories came to rest, so
// that silence passes them by until a sound reaches them again.
void settle_silent_effects(EffectsChain& chain);

// Whether silence in leaves the whole chain at rest under these settings: every running effect is
// at rest, fully in and staying on, and none is about to start. While it holds, process_effects
// on silence gives +0 and changes nothing but the sweeps. Audio thread.
bool effects_at_rest(const EffectsChain& chain, const FxSettings& settings);
// What `samples` calls of process_effects on silence do to a chain at rest. Audio thread.
void pass_silence(EffectsChain& chain, const FxSettings& settings, std::uint32_t samples);

// Audio thread: `count` stereo samples in place, all under the same settings; the same samples
// and state as process_effects on each in turn. Never allocates.
void process_effects_block(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                           const FxSettings& settings);
// Audio thread, one stereo sample; never allocates.
StereoSample process_effects(EffectsChain& chain, float in_left, float in_right,
                             const FxSettings& settings);

} // namespace tamsel
