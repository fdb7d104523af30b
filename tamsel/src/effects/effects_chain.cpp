#include "tamsel/src/effects/effects_chain.hpp"

#include "tamsel/src/effects/effect_silence.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/simd_lanes.hpp"
#include "tamsel/src/effects/simd_path.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tamsel {

namespace {

// Each effect's mix, by effect id.
constexpr std::array<float FxSettings::*, effect_count> mix_fields{
    &FxSettings::fxfilter_mix, &FxSettings::dist_mix,  &FxSettings::chorus_mix,
    &FxSettings::flanger_mix,  &FxSettings::delay_mix, &FxSettings::reverb_mix,
    &FxSettings::eq_mix,
};

using EffectRunner = StereoSample (*)(EffectsChain&, StereoSample, const FxSettings&);

StereoSample run_filter(EffectsChain& chain, StereoSample dry, const FxSettings& s) {
    chain.filter_l.mode = s.fxfilter_mode;
    return process_svf_pair(chain.filter_l, chain.filter_r, dry, s.fxfilter_cutoff, s.fxfilter_res,
                            chain.sample_rate);
}

// A run of samples of an effect switched on, fully in and sounding, so that nothing but its
// signal changes from sample to sample; each wet sample mixed in at full enable gain.
using EffectSpanRunner = void (*)(EffectsChain&, float*, float*, std::uint32_t, const FxSettings&,
                                  float m);

// An effect over a span of samples in place, each written as `out` gives it: WetOnly or
// WetMixed. Each effect is one struct whose run takes either.
template <typename Effect>
concept WetEffect = requires(EffectsChain& chain, float* x, const FxSettings& s) {
    Effect::run(chain, x, x, 1u, s, WetOnly{});
    Effect::run(chain, x, x, 1u, s, WetMixed{});
};

// One sample of such an effect, for the samples that fade or start it.
template <WetEffect Effect>
StereoSample one_sample(EffectsChain& chain, StereoSample dry, const FxSettings& s) {
    Effect::run(chain, &dry.left, &dry.right, 1, s, WetOnly{});
    return dry;
}

// A steady span, each wet sample mixed in as the effect writes it.
template <WetEffect Effect>
void run_wet_span(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                  const FxSettings& s, float m) {
    Effect::run(chain, left, right, count, s, WetMixed{m});
}

// Fixed tape character: input drive, noise floor and tone.
struct DelayWet {
    template <typename Out>
    static void run(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                    const FxSettings& s, Out out) {
        const float feedback = clamp_finite(s.delay_feedback, 0.0f, 0.95f);
        process_delay_pair_block(chain.delay_l, chain.delay_r, left, right, count, s.delay_time,
                                 feedback, 1.0f, 1.5f, 0.002f, 0.001f, out);
    }
};

struct DistortionWet {
    template <typename Out>
    static void run(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                    const FxSettings& s, Out out) {
        process_distortion_pair_block(chain.dist_l, chain.dist_r, left, right, count, s.dist_drive,
                                      s.dist_tone, s.dist_mix, chain.sample_rate, out);
    }
};

struct EqWet {
    template <typename Out>
    static void run(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                    const FxSettings& s, Out out) {
        process_eq_block(chain.eq, eq_settings(s), left, right, count, out);
    }
};

struct ChorusWet {
    template <typename Out>
    static void run(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                    const FxSettings& s, Out out) {
        process_chorus_block(chain.chorus, left, right, count, s.chorus_rate, s.chorus_depth,
                             s.chorus_delay, chain.sample_rate, out);
    }
};

struct FlangerWet {
    template <typename Out>
    static void run(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                    const FxSettings& s, Out out) {
        process_flanger_block(chain.flanger, left, right, count, s.flanger_rate, s.flanger_depth,
                              s.flanger_delay, s.flanger_feedback, chain.sample_rate, out);
    }
};

struct ReverbWet {
    template <typename Out>
    static void run(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                    const FxSettings& s, Out out) {
        process_reverb_block(chain.reverb, left, right, count, s.reverb_size, s.reverb_damp,
                             s.reverb_width, out);
    }
};

// The filter's gains follow from settings that hold through the span.
void run_filter_span(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                     const FxSettings& s, float m) {
    chain.filter_l.mode = s.fxfilter_mode;
    const float k = refresh_svf_pair_gains(chain.filter_l, s.fxfilter_cutoff, s.fxfilter_res,
                                           chain.sample_rate);
    run_svf_pair_span(chain.filter_l, chain.filter_r, left, right, count, k, m);
}

// The steps of `samples` samples of the effect's sweep, for the chorus and the flanger.
void advance_sweep_of(EffectsChain& chain, EffectKind kind, const FxSettings& s,
                      std::uint32_t samples) {
    if (kind == EffectKind::Chorus) {
        advance_sweep(chain.chorus, s.chorus_rate, chain.sample_rate, samples);
    } else if (kind == EffectKind::Flanger) {
        advance_sweep(chain.flanger, s.flanger_rate, chain.sample_rate, samples);
    }
}

// A silent effect on a silent input is passed over: only the sweeps move. The mix would give +0
// on both sides from its zero wet signal, whenever the mix m is finite. Out of line, so the
// sounding path stays as lean as without it.
[[gnu::noinline]] bool pass_over_silent(EffectsChain& chain, EffectKind kind, StereoSample& signal,
                                        float m, const FxSettings& s) {
    if (signal.left != 0.0f || signal.right != 0.0f || !std::isfinite(m)) {
        chain.silent[effect_index(kind)] = false;
        return false;
    }
    advance_sweep_of(chain, kind, s, 1);
    signal = {0.0f, 0.0f};
    return true;
}

// The vectors of lanes the span starts with that are zero on both sides, each written as +0;
// `n` ends past them.
template <typename V>
void clear_silent_vectors(float* left, float* right, std::uint32_t count, std::uint32_t& n) {
    using simd_lanes::load;
    constexpr std::uint32_t lanes = simd_lanes::lane_count<V>;
    const V zero{};
    for (; n + lanes <= count; n += lanes) {
        const auto silent = (load<V>(left + n) == zero) & (load<V>(right + n) == zero);
        if (simd_lanes::Lanes<V>::sign_bits(silent) != (1u << lanes) - 1) {
            break;
        }
        simd_lanes::store(left + n, zero);
        simd_lanes::store(right + n, zero);
    }
}

// How many samples the span starts with that are zero on both sides, each written as +0: a
// vector at a time while a whole one is, then one by one.
std::uint32_t clear_silent_start(float* left, float* right, std::uint32_t count) {
    std::uint32_t n = 0;
    run_on_simd_path<clear_silent_vectors<simd_lanes::Quad>,
                     clear_silent_vectors<simd_lanes::Octet>>(left, right, count, n);
    for (; n < count && left[n] == 0.0f && right[n] == 0.0f; ++n) {
        left[n] = 0.0f;
        right[n] = 0.0f;
    }
    return n;
}

// The silent input that starts a span of a steady effect passed over at once, each sample as
// pass_over_silent passes it; how many samples that was. Out of line for the same reason.
[[gnu::noinline]] std::uint32_t pass_over_silent_span(EffectsChain& chain, EffectKind kind,
                                                      float* left, float* right,
                                                      std::uint32_t count, float m,
                                                      const FxSettings& s) {
    std::uint32_t n = 0;
    if (std::isfinite(m)) {
        n = clear_silent_start(left, right, count);
        advance_sweep_of(chain, kind, s, n);
    }
    if (n < count) {
        chain.silent[effect_index(kind)] = false;
    }
    return n;
}

// Moves the enable gain one step towards its switch; false once it has faded out.
bool step_gain(EffectsChain& chain, std::size_t id) {
    float& gain = chain.gains[id];
    if (chain.enabled[id]) {
        gain = at_most(gain + chain.fade_step, 1.0f);
        return true;
    }
    gain = at_least(gain - chain.fade_step, 0.0f);
    if (gain == 0.0f) {
        chain.active[id] = false;
        return false;
    }
    return true;
}

// An effect comes in at full level with a fresh state.
void start_effect(EffectsChain& chain, EffectKind kind) {
    reset_effect(chain, kind);
    chain.fresh[effect_index(kind)] = false;
    chain.active[effect_index(kind)] = true;
    chain.gains[effect_index(kind)] = 1.0f;
}

// The flags read as one word.
bool any_set(const EffectFlags& flags) {
    std::uint64_t word = 0;
    std::memcpy(&word, flags.data(), flags.size());
    return word != 0;
}

// Nothing runs this sample: no effect is active and none is about to start. Order plays no
// part in that, so the check runs by id.
bool chain_is_quiet(const EffectsChain& chain, const FxSettings& settings) {
    if (any_set(chain.active)) {
        return false;
    }
    for (std::size_t id = 0; id < effect_count; ++id) {
        if (chain.enabled[id] && !(settings.*mix_fields[id] <= 0.0f)) {
            return false;
        }
    }
    return true;
}

// One effect over a piece of samples in place, each sample with its switch-on, fade, mix gate
// and silent pass-over as the chain would give it; the runner is inlined into the loop. Once the
// effect is steady and sounding, the rest of the piece goes to the span runner.
template <EffectRunner runner, EffectSpanRunner span>
void run_effect_block(EffectsChain& chain, EffectKind kind, float* left, float* right,
                      std::uint32_t count, const FxSettings& settings) {
    const std::size_t id = effect_index(kind);
    const float mix = settings.*mix_fields[id];
    // A NaN mix is not gated.
    const bool gated = mix <= 0.0f;
    // The distortion mixes its own dry signal.
    const float m = kind == EffectKind::Distortion ? 1.0f : mix;
    for (std::uint32_t n = 0; n < count; ++n) {
        // An inactive effect always has gain 0, so a silent one is passed over without writes.
        if (!chain.active[id]) {
            if (gated || !chain.enabled[id]) {
                return;
            }
            start_effect(chain, kind);
        } else if (gated) {
            chain.active[id] = false;
            chain.gains[id] = 0.0f;
            return;
        }
        // Switched on and fully in, the usual case, leaves nothing to fade. The switch, gate and
        // gain hold through the piece, and only a block's settling marks an effect silent: past
        // its silent start the piece is one sounding span.
        if (chain.gains[id] == 1.0f && chain.enabled[id]) {
            if (chain.silent[id]) {
                n +=
                    pass_over_silent_span(chain, kind, left + n, right + n, count - n, m, settings);
                if (n == count) {
                    return;
                }
            }
            span(chain, left + n, right + n, count - n, settings, m);
            return;
        }
        if (!step_gain(chain, id)) {
            return;
        }
        StereoSample signal{left[n], right[n]};
        if (chain.silent[id] && pass_over_silent(chain, kind, signal, m, settings)) {
            left[n] = signal.left;
            right[n] = signal.right;
            continue;
        }
        const StereoSample wet = runner(chain, signal, settings);
        const float gain = chain.gains[id];
        left[n] = signal.left + (wet.left - signal.left) * m * gain;
        right[n] = signal.right + (wet.right - signal.right) * m * gain;
    }
}

template <WetEffect Effect>
constexpr auto wet_effect_block = run_effect_block<one_sample<Effect>, run_wet_span<Effect>>;

using EffectBlockRunner = void (*)(EffectsChain&, EffectKind, float*, float*, std::uint32_t,
                                   const FxSettings&);

// By effect id.
constexpr std::array<EffectBlockRunner, effect_count> block_runners{
    run_effect_block<run_filter, run_filter_span>,
    wet_effect_block<DistortionWet>,
    wet_effect_block<ChorusWet>,
    wet_effect_block<FlangerWet>,
    wet_effect_block<DelayWet>,
    wet_effect_block<ReverbWet>,
    wet_effect_block<EqWet>,
};

} // namespace

EffectsChain new_effects_chain(float sample_rate) {
    EqState eq;
    eq.sample_rate = sample_rate;
    return EffectsChain{
        .chorus = new_modulated_delay(0.04f, sample_rate),
        .flanger = new_modulated_delay(0.03f, sample_rate),
        .delay_l = new_delay_line(sample_rate),
        .delay_r = new_delay_line(sample_rate),
        .reverb = new_reverb(sample_rate),
        .eq = eq,
        .filter_l = {},
        .filter_r = {},
        .dist_l = {},
        .dist_r = {},
        .sample_rate = sample_rate,
        .fade_step = 1.0f / (0.01f * sample_rate),
    };
}

void reset_effect(EffectsChain& chain, EffectKind kind) {
    // The delay's seconds of ring take as long to clear as blocks of sound take to render.
    if (chain.fresh[effect_index(kind)]) {
        return;
    }
    chain.fresh[effect_index(kind)] = true;
    chain.silent[effect_index(kind)] = kind != EffectKind::Delay;
    switch (kind) {
    case EffectKind::Filter:
        reset_svf(chain.filter_l);
        reset_svf(chain.filter_r);
        break;
    case EffectKind::Distortion:
        reset_distortion(chain.dist_l);
        reset_distortion(chain.dist_r);
        break;
    case EffectKind::Chorus:
        reset_modulated_delay(chain.chorus);
        break;
    case EffectKind::Flanger:
        reset_modulated_delay(chain.flanger);
        break;
    case EffectKind::Delay:
        reset_delay_line(chain.delay_l);
        reset_delay_line(chain.delay_r);
        break;
    case EffectKind::Reverb:
        reset_reverb(chain.reverb);
        break;
    case EffectKind::Eq:
        reset_eq(chain.eq);
        break;
    }
}

void reset_effects_chain(EffectsChain& chain) {
    for (EffectKind kind : default_effect_order) {
        reset_effect(chain, kind);
    }
    chain.gains.fill(0.0f);
    chain.active.fill(false);
}

void apply_chain_configuration(EffectsChain& chain, const EffectOrder& order,
                               const EffectFlags& enabled, float reverb_predelay) {
    chain.order = order;
    chain.enabled = enabled;
    set_reverb_predelay(chain.reverb, reverb_predelay);
}

void settle_silent_effects(EffectsChain& chain) {
    for (EffectKind kind : default_effect_order) {
        const std::size_t id = effect_index(kind);
        if (chain.active[id] && !chain.silent[id]) {
            chain.silent[id] = effect_is_silent(chain, kind);
        }
    }
}

bool effects_at_rest(const EffectsChain& chain, const FxSettings& settings) {
    for (std::size_t id = 0; id < effect_count; ++id) {
        const float mix = settings.*mix_fields[id];
        const bool gated = mix <= 0.0f;
        if (!chain.active[id]) {
            if (chain.enabled[id] && !gated) {
                return false;
            }
            continue;
        }
        const float m = id == effect_index(EffectKind::Distortion) ? 1.0f : mix;
        if (gated || !chain.enabled[id] || chain.gains[id] != 1.0f || !chain.silent[id] ||
            !std::isfinite(m)) {
            return false;
        }
    }
    return true;
}

void pass_silence(EffectsChain& chain, const FxSettings& settings, std::uint32_t samples) {
    for (EffectKind kind : {EffectKind::Chorus, EffectKind::Flanger}) {
        if (chain.active[effect_index(kind)]) {
            advance_sweep_of(chain, kind, settings, samples);
        }
    }
}

void process_effects_block(EffectsChain& chain, float* left, float* right, std::uint32_t count,
                           const FxSettings& settings) {
    // Effects are independent but for the signal they pass on, so running each over the whole
    // piece in turn gives what running the chain sample by sample gives.
    if (count == 0 || chain_is_quiet(chain, settings)) {
        return;
    }
    for (EffectKind kind : chain.order) {
        block_runners[effect_index(kind)](chain, kind, left, right, count, settings);
    }
}

StereoSample process_effects(EffectsChain& chain, float in_left, float in_right,
                             const FxSettings& settings) {
    StereoSample signal{in_left, in_right};
    process_effects_block(chain, &signal.left, &signal.right, 1, settings);
    return signal;
}

} // namespace tamsel
