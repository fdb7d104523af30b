#include "src/lib/render_voice.hpp"

#include "src/dsp/scalar_math.hpp"
#include "src/dsp/simd_path.hpp"
#include "src/lib/filter_lanes.hpp"
#include "src/lib/head_lanes.hpp"
#include "src/lib/osc_lanes.hpp"
#include "src/lib/start_voice.hpp"
#include "tamsel/src/effects/finite_math.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vorlane {

namespace {

using tamsel::clamp_finite;
using tamsel::ModSource;
using tamsel::ModTarget;

constexpr float kPi = 3.14159265f;

// The gain at fade position x (1 → 0): smooth at both ends, so a fade's last sample holds at
// most 1.5e-4 of the voice instead of a linear fade's 1/144.
inline float fade_gain(float x) {
    return x * x * (3.0f - 2.0f * x);
}

// Takes the queued start of lane `lane`'s voice; returns the sample's gain (0 when the start was
// cancelled).
float take_pending_start(Voice& v, VoiceLanes& lanes, std::size_t lane) {
    const NoteStart start = *v.pending_start;
    v.pending_start.reset();
    v.handover_fade = 1.0f;
    const bool release_now = v.release_after_start;
    v.release_after_start = false;
    if (v.cancel_pending) {
        v.cancel_pending = false;
        v.active = false;
        return 0.0f;
    }
    start_voice(v, lanes, lane, start);
    if (release_now) {
        v.released = true;
    }
    return 1.0f;
}

// Hands the stored retrigger deltas to the chain along a raised cosine, exactly once in total;
// true when it moved the chain.
bool advance_retrigger_crossfade(MassChain& c, float step) {
    const float from = c.retrigger_xfade;
    if (!(from < 1.0f)) {
        return false;
    }
    const float to = tamsel::at_most(from + step, 1.0f);
    c.retrigger_xfade = to;
    const float k = 0.5f * (std::cos(kPi * tamsel::at_least(from, 0.0f)) -
                            std::cos(kPi * clamp_finite(to, 0.0f, 1.0f)));
    for (int i = 0; i < kMassCount; ++i) {
        c.pos[i] += k * c.strike_dx[i];
        c.prev_pos[i] += k * c.strike_dx[i];
        c.vel[i] += k * c.strike_dv[i];
    }
    return true;
}

float lfo_value(const LfoReading& r) {
    return osc_shape_value(r.shape, r.phase, r.held) * lfo_delay_fade(r.time, true, r.delay);
}

// Brings the voice's steady route inputs to this sample, its lane's copies with them; true when
// it wrote them anew.
bool follow_steady_inputs(Voice& v, const SampleFrame& f, RouteLanes& lanes, std::size_t lane) {
    VoiceRouteInputs& in = v.route_inputs;
    if (!in.steady_due && in.controllers_serial == f.controllers_serial) [[likely]] {
        return false;
    }
    in.values =
        route_inputs(SourceInputs{0.0f, 0.0f, 0.0f, 0.0f, v.velocity, v.key, f.midi_wheel,
                                  f.midi_bend, f.midi_pressure, v.note_random, f.midi_breath});
    in.controllers_serial = f.controllers_serial;
    in.steady_due = false;
    take_steady_inputs(lanes, lane, in.values);
    return true;
}

// Brings the voice's steady route sums to this sample, its lane's copies with them.
void follow_route_sums(Voice& v, const SampleFrame& f, RouteLanes& lanes, std::size_t lane) {
    const bool steady_moved = follow_steady_inputs(v, f, lanes, lane);
    if (follow_steady_sums(v.route_inputs.values, f.active_routes, v.route_sums, steady_moved)) {
        take_steady_sums(lanes, lane, v.route_sums);
    }
}

// The group's LFO route inputs at this sample (0 where no route reads them).
void follow_lfo_inputs(RouteLanes& lanes, const OscGroup& osc) {
    std::memcpy(&lanes.inputs[source_index(ModSource::Lfo1)], osc.lfo1.value.data(), sizeof(Lanes));
    std::memcpy(&lanes.inputs[source_index(ModSource::Lfo2)], osc.lfo2.value.data(), sizeof(Lanes));
}

// Every route input of lane `lane`'s voice at this sample.
RouteInputs all_route_inputs(const Voice& v, const RouteLanes& lanes, const OscGroup& osc,
                             std::size_t lane) {
    RouteInputs x = v.route_inputs.values;
    x[source_index(ModSource::Env1)] = lanes.inputs[source_index(ModSource::Env1)][lane];
    x[source_index(ModSource::Env2)] = lanes.inputs[source_index(ModSource::Env2)][lane];
    x[source_index(ModSource::Lfo1)] = osc.lfo1.value[lane];
    x[source_index(ModSource::Lfo2)] = osc.lfo2.value[lane];
    return x;
}

void refresh_chain_cache(VoiceChainCache& cache, const ChainParamValues& inputs,
                         const SampleFrame& f) {
    cache.inputs = inputs;
    cache.chain_serial = f.chain_serial;
    cache.level_comp = f.level_comp;
    cache.settings = scale_chain_settings(inputs);
    cache.compensation = level_compensation(cache.settings, f.level_comp);
    cache.valid = true;
}

// Equal chain inputs but for the scan rate and the drive position, which the settings take as
// they are: a step puts this sample's in place of the cached ones, and a route that moves only
// them leaves the rest cached.
bool same_but_rate_and_position(ChainParamValues a, const ChainParamValues& b) {
    a.scan_rate = b.scan_rate;
    a.drive_pos = b.drive_pos;
    return a == b;
}

// Whether the cached settings hold for a step with `m`, but for its rate and position. While the
// frame's chain fields keep their number, those it does not modulate are the ones that last
// matched, and only the modulated ones are compared.
bool settings_current(VoiceChainCache& cache, const SampleFrame& f, const VoiceTargets& t,
                      const ModulatedChainParams& m) {
    if (!cache.valid) {
        return false;
    }
    const ChainParamValues& c = cache.inputs;
    if (cache.chain_serial == f.chain_serial) {
        return m.stiffness == c.stiffness && m.tension == c.tension && m.damping == c.damping &&
               m.weight == c.weight && m.drive_width == c.drive_width;
    }
    if (!same_but_rate_and_position(voice_chain_inputs(f, t, m.scan_rate), c)) {
        return false;
    }
    cache.chain_serial = f.chain_serial;
    return true;
}

// Level compensation reads only these of the chain inputs (through tension, stiffness, mass and
// drive width).
bool compensation_current(const VoiceChainCache& c, const ModulatedChainParams& m,
                          float level_comp) {
    return c.valid && m.tension == c.inputs.tension && m.stiffness == c.inputs.stiffness &&
           m.weight == c.inputs.weight && m.drive_width == c.inputs.drive_width &&
           level_comp == c.level_comp;
}

ChainPerSample own_chain_per_sample(Voice& v, const SampleFrame& f, const VoiceTargets& t) {
    const ModulatedChainParams m = modulated_chain_params(f, t);
    float compensation = f.shared_level_comp;
    if (!f.level_comp_shared) {
        VoiceChainCache& cache = v.chain_cache;
        if (!compensation_current(cache, m, f.level_comp)) {
            refresh_chain_cache(cache, voice_chain_inputs(f, t, m.scan_rate), f);
        }
        compensation = cache.compensation;
    }
    return {m.scan_rate, m.scan_rate / f.sample_rate, scale_drive_pos(m.drive_pos), compensation};
}

ChainPerSample chain_per_sample(Voice& v, const SampleFrame& f, const VoiceTargets& t) {
    if (f.shared_chain) {
        const ChainSettings& s = *f.shared_chain;
        return {s.scan_rate, s.scan_rate / f.sample_rate, s.drive_pos, f.shared_level_comp};
    }
    return own_chain_per_sample(v, f, t);
}

constexpr std::uint64_t target_bit(ModTarget target) {
    return std::uint64_t{1} << target_index(target);
}

// The targets of HeldVoiceValues besides the chain's.
constexpr std::uint64_t kHeldTargets =
    target_bit(ModTarget::DriveRate) | target_bit(ModTarget::DriveDepth) |
    target_bit(ModTarget::Pitch) | target_bit(ModTarget::FilterCutoff) |
    target_bit(ModTarget::FilterResonance) | target_bit(ModTarget::Pan);
static_assert(kHeldTargets >> kVoiceTargetSlots == 0, "every held target is a voice slot");

// The targets in `which` whose values in `t` differ in a bit from the held ones; the held ones
// take the new values.
std::uint64_t changed_targets(VoiceTargets& held, const VoiceTargets& t, std::uint64_t which) {
    const auto differs = [&](std::size_t i) {
        return std::bit_cast<std::uint32_t>(t[i]) != std::bit_cast<std::uint32_t>(held[i]);
    };
    // Most sounds move one of them (an envelope on the pitch): no loop for that one.
    if (std::has_single_bit(which)) {
        const auto i = static_cast<std::size_t>(std::countr_zero(which));
        if (!differs(i)) {
            return 0;
        }
        held[i] = t[i];
        return which;
    }
    std::uint64_t changed = 0;
    for (std::uint64_t rest = which; rest != 0; rest &= rest - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(rest));
        if (differs(i)) {
            held[i] = t[i];
            changed |= std::uint64_t{1} << i;
        }
    }
    return changed;
}

// Works out the held values of the targets in `which` (bits as in ActiveRoutes::moving_targets).
void follow_held_targets(HeldVoiceValues& h, Voice& v, const SampleFrame& f, const VoiceTargets& t,
                         std::uint64_t which) {
    const auto at = [&](ModTarget target) { return t[target_index(target)]; };
    const auto follows = [which](ModTarget target) { return (which & target_bit(target)) != 0; };
    if (follows(ModTarget::DriveRate)) {
        h.drive_step =
            clamp_finite(f.drive_rate_hz * octave_factor(4.0f * at(ModTarget::DriveRate)), 0.05f,
                         40.0f) /
            f.sample_rate;
    }
    if (follows(ModTarget::DriveDepth)) {
        h.drive_scale = 0.05f * clamp_finite(f.drive_depth + at(ModTarget::DriveDepth), 0.0f, 4.0f);
    }
    if (follows(ModTarget::Pitch)) {
        // The bend is a steady route input and its range a parameter, so the bend factor holds
        // as long as these steps do.
        const float freq = v.base_freq * octave_factor(at(ModTarget::Pitch)) * f.bend_factor;
        h.scan_left = scan_step(freq * f.detune_up, f.sample_rate, -f.tap_offset);
        h.scan_right = scan_step(freq * f.detune_down, f.sample_rate, f.tap_offset);
        const float inc_l = std::fabs(h.scan_left.inc);
        const float inc_r = std::fabs(h.scan_right.inc);
        h.head_inc = inc_l > inc_r ? inc_l : inc_r;
    }
    if (follows(ModTarget::FilterCutoff)) {
        const float key_octaves = (static_cast<float>(v.key) - 60.0f) / 12.0f * f.filter_key_track;
        h.cutoff =
            f.filter_cutoff * v.cutoff_factor(4.0f * at(ModTarget::FilterCutoff) + key_octaves);
    }
    if (follows(ModTarget::FilterResonance)) {
        h.resonance = f.filter_resonance + at(ModTarget::FilterResonance);
    }
    if ((which & (target_bit(ModTarget::FilterCutoff) | target_bit(ModTarget::FilterResonance))) !=
        0) {
        // The filter limits cutoff (20 Hz to filter_max_hz) and resonance (0 to 0.99) itself.
        h.damping =
            tamsel::refresh_svf_pair_gains(v.filter_l, h.cutoff, h.resonance, f.sample_rate);
    }
    if (follows(ModTarget::Pan)) {
        const float pan = clamp_finite(at(ModTarget::Pan), -1.0f, 1.0f);
        h.pan_left = 1.0f - tamsel::at_least(pan, 0.0f);
        h.pan_right = 1.0f + tamsel::at_most(pan, 0.0f);
    }
    constexpr std::uint64_t kInLanes =
        target_bit(ModTarget::DriveRate) | target_bit(ModTarget::Pitch) |
        target_bit(ModTarget::FilterCutoff) | target_bit(ModTarget::FilterResonance) |
        target_bit(ModTarget::Pan);
    if ((which & kInLanes) != 0) {
        v.lanes_held_due = true;
    }
}

// The editor shows the drive position the voice holds.
void hold_chain_values(Voice& v, const ChainPerSample& chain) {
    v.held.chain = chain;
    v.drive_position = chain.drive_pos;
}

// Brings v.held to this sample: all of it after a frame rebuild or a refresh of the steady sums,
// else only the values moving routes reach.
void follow_held_values(Voice& v, const SampleFrame& f, const VoiceTargets& t) {
    HeldVoiceValues& h = v.held;
    const ActiveRoutes& routes = f.active_routes;
    if (h.fields_serial != f.fields_serial || h.sums_generation != v.route_sums.generation) {
        // Every change of the chain fields also renews the fields' number.
        if (h.chain_serial != f.chain_serial || h.sums_generation != v.route_sums.generation ||
            routes.moving_reach_chain) {
            hold_chain_values(v, chain_per_sample(v, f, t));
        }
        follow_held_targets(h, v, f, t, kHeldTargets);
        h.targets = t;
        h.fields_serial = f.fields_serial;
        h.chain_serial = f.chain_serial;
        h.sums_generation = v.route_sums.generation;
    } else {
        // Routes that reach the chain leave the frame no shared settings.
        if (routes.moving_reach_chain) {
            hold_chain_values(v, own_chain_per_sample(v, f, t));
        }
        const std::uint64_t moving = routes.moving_targets & kHeldTargets;
        if (moving != 0) {
            const std::uint64_t changed = changed_targets(h.targets, t, moving);
            if (changed != 0) {
                follow_held_targets(h, v, f, t, changed);
            }
        }
    }
}

// The settings of a chain step: the shared ones or the voice's own, with the voice's bow.
// `scan_rate` is the one the voice holds for this sample.
ChainSettings step_settings(Voice& v, const SampleFrame& f, const VoiceTargets& t,
                            float scan_rate) {
    const auto at = [&](ModTarget target) { return t[target_index(target)]; };
    ChainSettings s;
    if (f.shared_chain) {
        s = *f.shared_chain;
    } else {
        const ModulatedChainParams m = modulated_chain_params(f, t, scan_rate);
        VoiceChainCache& cache = v.chain_cache;
        if (!settings_current(cache, f, t, m)) {
            refresh_chain_cache(cache, voice_chain_inputs(f, t, scan_rate), f);
        }
        s = cache.settings;
        s.scan_rate = scan_rate;
        s.drive_pos = scale_drive_pos(m.drive_pos);
    }
    s.bow_pressure =
        0.05f * clamp_finite(f.bow_pressure + at(ModTarget::BowPressure), 0.0f, 1.0f) * v.bow_gate;
    s.bow_speed = 0.5f * clamp_finite(f.bow_speed + at(ModTarget::BowSpeed), 0.0f, 1.0f);
    s.bow_pos = wrap_unit(f.strike_pos + at(ModTarget::StrikePos));
    s.bow_width = clamp_finite(f.strike_width + at(ModTarget::StrikeWidth), 0.05f, 1.0f);
    return s;
}

// True when the chain took steps.
bool step_chain_for_sample(Voice& v, const SampleFrame& f, const VoiceTargets& t,
                           const ChainPerSample& chain, float drive) {
    MassChain& c = v.chain;
    c.step_phase += chain.scan_step;
    if (c.step_phase < 1.0f) {
        return false;
    }
    const ChainSettings settings = step_settings(v, f, t, chain.scan_rate);
    c.prev_pos = c.pos;
    while (c.step_phase >= 1.0f) {
        c.step_phase -= 1.0f;
        step_chain(c, settings, drive);
    }
    return true;
}

// What the heads read near and past where harmonics would fold back: the voice's shape brought
// up to date for the faster head's increment (held with their steps), else the chain itself. The
// octave head reads it too, limited for the main head: at half the rate it reads the 64 points
// half as often, and its images between them fold back long before its own harmonics reach half
// the sample rate.
void follow_head_source(Voice& v, const SampleFrame& f, const HeldVoiceValues& h, bool stepped,
                        bool moved) {
    if (band_limits(h.head_inc)) {
        follow_band_limited_shape(v.shape, v.chain, f.scan_order, h.head_inc, v.age, stepped,
                                  moved);
    } else {
        v.shape.inc = 0.0f;
    }
}

void keep_for_publishing(PendingPublish& p, const RouteInputs& inputs, const ActiveRoutes& routes,
                         const LfoReading& lfo1, const LfoReading& lfo2) {
    p.inputs = inputs;
    // Copies keep the decode's serial: equal serials are equal routes.
    if (p.routes.serial != routes.serial) {
        p.routes = routes;
    }
    p.lfos = {lfo1, lfo2};
    p.due = true;
}

} // namespace

void settle_published(VoiceMix& mix) {
    PendingPublish& p = mix.pending;
    if (!p.due) {
        return;
    }
    // The voice left the LFOs no route read at 0.
    constexpr ModSource kLfos[] = {ModSource::Lfo1, ModSource::Lfo2};
    for (std::size_t k = 0; k < p.lfos.size(); ++k) {
        if (!p.routes.reads(kLfos[k])) {
            p.inputs[source_index(kLfos[k])] = lfo_value(p.lfos[k]);
        }
    }
    std::copy_n(p.inputs.begin(), kSourceCount, mix.published_sources.begin());
    evaluate_routes_into(p.inputs, p.routes, mix.published_targets);
    p.due = false;
}

const TargetValues& effect_targets(VoiceMix& mix, const ActiveRoutes& routes) {
    settle_published(mix);
    if (mix.newest_rendered) {
        return mix.published_targets;
    }
    mix.fallback_targets = evaluate_routes(mix.published_sources, routes);
    return mix.fallback_targets;
}

namespace {

// A voice's sample up to its envelopes: the fades, a queued start, its lane's state and steady
// route sums. False when the voice ended before them; else `gain` is the sample's gain so far.
[[gnu::always_inline]] inline bool begin_voice_sample(Voice& v, const SampleFrame& f,
                                                      VoiceLanes& lanes, std::size_t lane,
                                                      float& gain) {
    float g = 1.0f;
    if (v.pending_start) {
        v.handover_fade -= f.kill_step;
        g = v.handover_fade > 0.0f ? fade_gain(v.handover_fade)
                                   : take_pending_start(v, lanes, lane);
    }
    if (v.kill_fade) {
        *v.kill_fade -= f.kill_step;
        if (*v.kill_fade > 0.0f) {
            g *= fade_gain(*v.kill_fade);
        } else if (!v.pending_start) {
            v.active = false;
            return false;
        } else {
            g = take_pending_start(v, lanes, lane);
        }
    }
    gain = g;
    if (v.lanes_stale) [[unlikely]] {
        take_voice_state(lanes, lane, v);
        v.lanes_stale = false;
    }
    follow_route_sums(v, f, lanes.routes, lane);
    return true;
}

// The envelopes of the `live` lanes, `released` those whose voices are released; returns the
// lanes whose envelope 1 ended, their voices in `voices`.
template <class LaneOps>
[[gnu::always_inline]] inline unsigned
tick_group_envelopes(VoiceLanes& lanes, std::span<const Voice> voices, unsigned live,
                     unsigned released, const SampleFrame& f) {
    LaneBits live_lanes;
    lanes_of(live, live_lanes);
    LaneBits gate_off;
    lanes_of(released, gate_off);
    Lanes* levels = lanes.routes.inputs.data();
    tick_envelope_lanes(levels[source_index(ModSource::Env1)], lanes.env1_stage, gate_off,
                        live_lanes, f.env1_steps);
    tick_envelope_lanes(levels[source_index(ModSource::Env2)], lanes.env2_stage, gate_off,
                        live_lanes, f.env2_steps);
    const LaneBits idle = lanes.env1_stage == static_cast<std::int32_t>(EnvelopeStage::Idle);
    unsigned ended = released & LaneOps::mask_bits(idle);
    // A queued start still waits for its handover fade: other routes to the level may hold the
    // old sound up.
    for (unsigned rest = ended; rest != 0; rest &= rest - 1) {
        const auto lane = static_cast<std::size_t>(std::countr_zero(rest));
        if (voices[lane].pending_start) {
            ended &= ~(1u << lane);
        }
    }
    return ended;
}

// The rest of a voice's sample up to its heads' reading, its oscillators stepped in `osc`; false
// when the voice ended before it.
[[gnu::always_inline]] inline bool finish_voice_sample(Voice& v, const SampleFrame& f,
                                                       VoiceMix& mix, FilterGroup& group,
                                                       OscGroup& osc, const VoiceLanes& lanes,
                                                       std::size_t lane, bool envelope_ended) {
    float g = group.gain[lane];

    const ActiveRoutes& routes = f.active_routes;
    const VoiceTargets& t = lanes.routes.sums[lane];
    const float level = clamp_finite(t[target_index(ModTarget::Amp)], 0.0f, 4.0f);
    if (envelope_ended) {
        if (!(level > 0.0f)) {
            v.active = false;
            return false;
        }
        // Held up past its envelope by other routes to the level: fade out as a choke does.
        if (!v.kill_fade) {
            v.kill_fade = 1.0f - f.kill_step;
            g *= fade_gain(*v.kill_fade);
        }
    }
    // Stored now: kept to the end, they would be saved and restored around the calls to the power
    // that the held values make.
    group.level[lane] = level;
    group.gain[lane] = g;
    if (f.any_active && v.age == f.newest_age) {
        // An LFO no route hears still runs on, its waveform worked out only if published.
        const float lfo_time = lanes.time_since_start[lane];
        const LfoReading lfo1{osc.lfo1.phase[lane], v.lfo1.held, lfo_time, f.lfo1_delay,
                              f.lfo1_shape};
        const LfoReading lfo2{osc.lfo2.phase[lane], v.lfo2.held, lfo_time, f.lfo2_delay,
                              f.lfo2_shape};
        keep_for_publishing(mix.pending, all_route_inputs(v, lanes.routes, osc, lane), routes, lfo1,
                            lfo2);
        mix.newest_rendered = true;
    }
    follow_held_values(v, f, t);
    const HeldVoiceValues& h = v.held;

    const float d = drive_reading(v, h.drive_step, f.drive_shape, osc, lanes, lane);
    v.bow_gate = v.released ? tamsel::at_least(v.bow_gate - f.bow_fall_step, 0.0f)
                            : tamsel::at_most(v.bow_gate + f.bow_rise_step, 1.0f);
    const float drive = h.chain.compensation * (f.excite + h.drive_scale * d);
    v.drive_signal = drive;
    v.strike_flash = tamsel::at_least(v.strike_flash - f.transient_step, 0.0f);

    const bool moved = advance_retrigger_crossfade(v.chain, f.retrigger_step);
    const bool stepped = step_chain_for_sample(v, f, t, h.chain, drive);
    follow_head_source(v, f, h, stepped, moved);

    group.rendered[lane] = -1;
    return true;
}

// The voices in groups of eight (all of the plug-in's): each voice's sample up to its
// oscillators, the group's oscillators side by side, the rest of each voice's sample up to its
// heads, then the group's heads and filters side by side, added into the mix in voice order.
template <class LaneOps>
[[gnu::always_inline]] inline void render_voices_on(std::span<Voice> voices,
                                                    std::span<VoiceLanes> lanes,
                                                    const SampleFrame& f, VoiceMix& mix) {
    for (std::size_t first = 0; first < voices.size(); first += FilterGroup::kLanes) {
        FilterGroup group;
        const std::size_t count = std::min(FilterGroup::kLanes, voices.size() - first);
        const std::span<Voice> members = voices.subspan(first, count);
        VoiceLanes& state = lanes[first / FilterGroup::kLanes];
        unsigned live = 0;
        unsigned released = 0;
        for (std::size_t lane = 0; lane < count; ++lane) {
            Voice& v = members[lane];
            if (v.active && begin_voice_sample(v, f, state, lane, group.gain[lane])) {
                live |= 1u << lane;
                released |= static_cast<unsigned>(v.released) << lane;
            }
        }
        if (live == 0) {
            continue;
        }
        const unsigned ended = tick_group_envelopes<LaneOps>(state, members, live, released, f);
        OscGroup osc;
        step_group_oscillators<LaneOps>(osc, state, members, live, f);
        follow_lfo_inputs(state.routes, osc);
        sum_moving_routes(state.routes, f.active_routes);
        bool any = false;
        for (unsigned rest = live; rest != 0; rest &= rest - 1) {
            const auto lane = static_cast<std::size_t>(std::countr_zero(rest));
            Voice& v = members[lane];
            if (!finish_voice_sample(v, f, mix, group, osc, state, lane,
                                     (ended >> lane & 1) != 0)) {
                continue;
            }
            any = true;
            if (v.lanes_held_due) [[unlikely]] {
                take_voice_held(state, lane, v);
                v.lanes_held_due = false;
            }
        }
        // Lanes without a sounding voice count on too: a start sets theirs.
        state.time_since_start += f.inv_sample_rate;
        if (any) {
            LaneBits rendered;
            std::memcpy(&rendered, group.rendered.data(), sizeof rendered);
            keep_drive_phases(state, osc, rendered);
            read_head_group<LaneOps>(group, state, members, f);
            run_filter_group(group, state, f.filter_mode, mix);
        }
    }
}

// The two builds of the voices; flattened, so each holds its own build of what it calls here.
[[gnu::flatten]] void render_voices_sse2(std::span<Voice> voices, std::span<VoiceLanes> lanes,
                                         const SampleFrame& f, VoiceMix& mix) {
    render_voices_on<BaselineLaneOps>(voices, lanes, f, mix);
}
[[gnu::target("avx2,fma"), gnu::flatten]] void render_voices_avx2(std::span<Voice> voices,
                                                                  std::span<VoiceLanes> lanes,
                                                                  const SampleFrame& f,
                                                                  VoiceMix& mix) {
    render_voices_on<Avx2LaneOps>(voices, lanes, f, mix);
}

} // namespace

void render_voices(std::span<Voice> voices, std::span<VoiceLanes> lanes, const SampleFrame& f,
                   VoiceMix& mix) {
    if (simd_path() == SimdPath::Avx2Fma) {
        render_voices_avx2(voices, lanes, f, mix);
    } else {
        render_voices_sse2(voices, lanes, f, mix);
    }
}

} // namespace vorlane
