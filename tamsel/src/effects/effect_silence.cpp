/*
 * Decides whether an effect's signal memories are all exactly zero, so the chain can pass it over
 * while its input is silent. settle_silent_effects asks this for active effects not yet marked and
 * keeps the answer in chain.silent. Each effect kind maps to a check of its own state, and one
 * non-zero part is enough to answer false.
 */
#include "tamsel/src/effects/effect_silence.hpp"

#include "platform/plugin/silence.hpp"
#include "tamsel/src/effects/effects_chain.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace tamsel {

namespace {

bool all_zero(std::span<const float> samples) {
    return platform::plugin::all_zero_samples(samples.data(),
                                              static_cast<std::uint32_t>(samples.size()));
}

// Negative zero counts as zero, while a NaN does not, so a state holding one is never called
// silent.
bool all_zero(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
}

bool ring_silent(const ModulatedDelay& d) {
    return all_zero(d.ring.samples);
}

bool reverb_silent(const ReverbState& r) {
    // The comb stores first: while a tail lasts, they are the likeliest to be non-zero.
    for (const CombBank* bank : {&r.combs_l, &r.combs_r}) {
        for (const CombQuad& quad : *bank) {
            if (!all_zero(quad.stores)) {
                return false;
            }
        }
    }
    // The rings are read only after every store in both banks has proved zero.
    for (const CombBank* bank : {&r.combs_l, &r.combs_r}) {
        for (const CombQuad& quad : *bank) {
            if (!all_zero(quad.rings.samples)) {
                return false;
            }
        }
    }
    return all_zero(r.predelay.samples) && all_zero(r.allpasses_l.samples) &&
           all_zero(r.allpasses_r.samples);
}

// auto_gain may hold any level here: with zero input it only scales zero, and distort leaves it
// unchanged while the powers are at or below its floor.
bool distortion_silent(const DistortionState& d) {
    return all_zero({d.tone_state, d.prev_driven, d.in_power, d.out_power});
}

bool eq_silent(const EqState& eq) {
    return std::all_of(eq.stages.begin(), eq.stages.end(), [](const EqStage& s) {
        return all_zero({s.left.s1, s.left.s2, s.right.s1, s.right.s2});
    });
}

} // namespace

bool effect_is_silent(const EffectsChain& chain, EffectKind kind) {
    switch (kind) {
    case EffectKind::Filter:
        return all_zero(
            {chain.filter_l.ic1, chain.filter_l.ic2, chain.filter_r.ic1, chain.filter_r.ic2});
    case EffectKind::Distortion:
        return distortion_silent(chain.dist_l) && distortion_silent(chain.dist_r);
    case EffectKind::Chorus:
        return ring_silent(chain.chorus);
    case EffectKind::Flanger:
        return ring_silent(chain.flanger);
    case EffectKind::Delay:
        return false;
    case EffectKind::Reverb:
        return reverb_silent(chain.reverb);
    case EffectKind::Eq:
        return eq_silent(chain.eq);
    }
    // Reached only by a value outside the enumerators; false keeps such an effect from being
    // marked silent.
    return false;
}

} // namespace tamsel
