/*
 * Checks the path from a preset record to the live parameters. preset_to_param_changes turns a
 * record into an ordered list of normalized values, and apply_param_changes plays that list
 * through a context, here one that records each step. The helpers turn parameter references back
 * into ids, so order and coverage can be compared as strings. The references in a list lead to the
 * SynthParams it was built from, so a list and its instance belong together. The tests cover the
 * order, awkward numbers, the factory bank out and back through capture_preset_record, and what
 * applying leaves alone.
 */
#include "platform/plugin/param_setting_context.hpp"
#include "src/params/synth_params.hpp"
#include "src/presets/capture_preset.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tests/support/recording_param_context.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using platform::plugin::ParamChangeList;
using platform::plugin::ParamRef;
using testing::RecordingParamContext;
using Step = RecordingParamContext::Step;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The order applying emits, pinned by parameter id.
std::vector<std::string> expected_order() {
    // This stretch holds 99 ids, and the loops below add 8, 4, 24 and 24, which gives 159. The
    // comparison is by position, so a new parameter has to be entered at the place where applying
    // emits it, and the 160 in the factory preset test moves with it.
    std::vector<std::string> ids = {"strike_pos",
                                    "strike_width",
                                    "strike_amount",
                                    "pluck_amount",
                                    "strike_shape",
                                    "stiffness",
                                    "stiffness_slope",
                                    "tension",
                                    "tension_slope",
                                    "damping",
                                    "damping_slope",
                                    "weight",
                                    "weight_slope",
                                    "stiffness_scatter",
                                    "tension_scatter",
                                    "weight_scatter",
                                    "damping_scatter",
                                    "retrigger",
                                    "scan_rate",
                                    "drive_rate",
                                    "drive_depth",
                                    "drive_pos",
                                    "drive_width",
                                    "drive_shape",
                                    "env1_atk",
                                    "env1_dec",
                                    "env1_sus",
                                    "env1_rel",
                                    "filter_mode",
                                    "filter_cutoff",
                                    "filter_resonance",
                                    "filter_key_track",
                                    "env2_atk",
                                    "env2_dec",
                                    "env2_sus",
                                    "env2_rel",
                                    "lfo1_rate",
                                    "lfo1_shape",
                                    "lfo2_rate",
                                    "lfo2_shape",
                                    "detune",
                                    "octave_mix",
                                    "gain",
                                    "level_comp",
                                    "drive_sync",
                                    "lfo_start",
                                    "stereo_width",
                                    "boundary",
                                    "sidechain_input",
                                    "hardening",
                                    "scan_path",
                                    "scan_stride",
                                    "damping_highs",
                                    "bow_pressure",
                                    "bow_speed",
                                    "lfo1_sync",
                                    "lfo2_sync",
                                    "lfo1_delay",
                                    "lfo2_delay",
                                    "fx_dist_drive",
                                    "fx_dist_tone",
                                    "fx_dist_mix",
                                    "fx_chorus_rate",
                                    "fx_chorus_depth",
                                    "fx_chorus_delay",
                                    "fx_chorus_mix",
                                    "fx_delay_time",
                                    "fx_delay_fb",
                                    "fx_delay_mix",
                                    "fx_reverb_size",
                                    "fx_reverb_damp",
                                    "fx_reverb_width",
                                    "fx_reverb_mix",
                                    "fx_flanger_rate",
                                    "fx_flanger_depth",
                                    "fx_flanger_delay",
                                    "fx_flanger_fb",
                                    "fx_flanger_mix",
                                    "fx_filter_mode",
                                    "fx_filter_cutoff",
                                    "fx_filter_res",
                                    "fx_filter_mix",
                                    "fx_eq_lcut",
                                    "fx_eq_lfreq",
                                    "fx_eq_lgain",
                                    "fx_eq_mfreq",
                                    "fx_eq_mgain",
                                    "fx_eq_mq",
                                    "fx_eq_hfreq",
                                    "fx_eq_hgain",
                                    "fx_eq_hcut",
                                    "fx_eq_mix",
                                    "fx_filter_on",
                                    "fx_dist_on",
                                    "fx_chorus_on",
                                    "fx_flanger_on",
                                    "fx_delay_on",
                                    "fx_reverb_on",
                                    "fx_eq_on"};
    for (int n = 1; n <= 8; ++n) {
        ids.push_back("fx_kind_" + std::to_string(n));
    }
    for (const char* id : {"fx_chorus_sync", "fx_flanger_sync", "fx_delay_sync", "fx_reverb_pre"}) {
        ids.push_back(id);
    }
    // Source, target and amount stay together slot by slot: mod_src_1, mod_dst_1, mod_amt_1, then
    // mod_src_2 and so on.
    for (int n = 1; n <= 8; ++n) {
        for (const char* part : {"mod_src_", "mod_dst_", "mod_amt_"}) {
            ids.push_back(part + std::to_string(n));
        }
    }
    // The via, flip and bypass ids form a second run after all eight slots of the first; they are
    // not interleaved with it.
    for (int n = 1; n <= 8; ++n) {
        for (const char* part : {"mod_via_", "mod_flip_", "mod_byp_"}) {
            ids.push_back(part + std::to_string(n));
        }
    }
    return ids;
}

// Finds the id by a linear search that compares references, not values. A parameter missing from
// synth_param_list gives "?", which matches no expected id and so shows up as a mismatch at its
// position.
std::string id_of(SynthParams& params, const ParamRef& ref) {
    for (const auto& entry : synth_param_list(params)) {
        if (entry.param == ref) {
            return entry.id;
        }
    }
    return "?";
}

std::vector<std::string> ids_of(SynthParams& params, const ParamChangeList& list) {
    std::vector<std::string> ids;
    for (const auto& change : list) {
        ids.push_back(id_of(params, change.param));
    }
    return ids;
}

// Gives the normalized value of the first entry for the parameter. A missing entry is reported
// with ADD_FAILURE because the fatal assertions of GoogleTest need a void function. The NaN
// returned then also fails a comparison with a number; a caller that expects NaN relies on the
// failure already recorded.
float entry_for(const ParamChangeList& list, const ParamRef& ref) {
    for (const auto& change : list) {
        if (change.param == ref) {
            return change.value;
        }
    }
    ADD_FAILURE() << "no entry";
    return kNan;
}

TEST(PresetToParamChanges, CoversEveryParameterButBendAndVelocityInTheFixedOrder) {
    SynthParams params;
    // Index 255 yields a list without an entry for the preset parameter, as a pasted preset needs.
    // Index 7 yields the same list with that entry added at the end.
    const ParamChangeList pasted = preset_to_param_changes(tamsel::init_preset_record, params, 255);
    std::vector<std::string> expected = expected_order();
    EXPECT_EQ(ids_of(params, pasted), expected);
    const ParamChangeList chosen = preset_to_param_changes(tamsel::init_preset_record, params, 7);
    expected.push_back("preset");
    EXPECT_EQ(ids_of(params, chosen), expected);
    EXPECT_EQ(chosen.back().value, params.preset.normalized_of(7));
    // The three extra parameters are bend_range, vel_sens and vel_curve, which no list contains. A
    // parameter added to the instance but not to the conversion breaks this sum: 160 listed with
    // the preset entry, 163 in all.
    EXPECT_EQ(synth_param_list(params).size(), expected.size() + 3);
}

TEST(PresetToParamChanges, ConvertsDecibelsAndKeepsNaNOutOfRangeEnds) {
    SynthParams params;
    // Sends one decibel figure through the whole conversion and returns the normalized gain. The
    // other fields keep the record's own defaults, and 255 leaves out the preset entry.
    const auto gain_for = [&params](float db) {
        tamsel::PresetRecord r;
        r.gain_db = db;
        return entry_for(preset_to_param_changes(r, params, 255), params.gain);
    };
    EXPECT_EQ(gain_for(-100.0f), 0.0f);
    // -99.9 dB is an amplitude of about 0.00001, far under the gain range's floor of 0.001, so it
    // lands on the lower end just as -100 does.
    EXPECT_EQ(gain_for(-99.9f), 0.0f);
    // A NaN gain becomes the lower end of the range, unlike the NaN fields further down, which
    // stay NaN in the list.
    EXPECT_EQ(gain_for(kNan), 0.0f);
    EXPECT_EQ(gain_for(-kInf), 0.0f);
    EXPECT_EQ(gain_for(0.0f), 1.0f);
    EXPECT_EQ(gain_for(kInf), 1.0f);
    // -12 dB is an amplitude of about 0.251, the gain of a fresh instance. The tolerance absorbs
    // the rounding of the decibel conversion.
    EXPECT_NEAR(gain_for(-12.0f), params.gain.default_normalized_value(), 1e-6f);

    tamsel::PresetRecord r;
    r.strike_pos = kNan;
    r.scan_rate = kInf;
    r.tension = -kInf;
    // A route amount sits in the routes array and not among the plain fields, so its NaN handling
    // is checked separately.
    r.routes[1].amount = kNan;
    const ParamChangeList list = preset_to_param_changes(r, params, 255);
    // NaN has no nearest end of a range, so it passes through into the list. The infinities do
    // have one: plus infinity becomes 1 and minus infinity becomes 0.
    EXPECT_TRUE(std::isnan(entry_for(list, params.strike_pos)));
    EXPECT_TRUE(std::isnan(entry_for(list, params.mod_matrix.slots[1].amount)));
    EXPECT_EQ(entry_for(list, params.scan_rate), 1.0f);
    EXPECT_EQ(entry_for(list, params.tension), 0.0f);

    // The context refuses the NaN entries, so those parameters keep their values.
    params.strike_pos.set_plain(0.6f);
    RecordingParamContext context;
    apply_param_changes(context, list);
    EXPECT_EQ(params.strike_pos.value(), 0.6f);
    // Nothing in this test sets this amount, so 0.15 is what a fresh instance starts with.
    EXPECT_EQ(params.mod_matrix.slots[1].amount.value(), 0.15f);
    // The entry of 1.0 for plus infinity arrives as the top of the scan rate's range, 5000.
    EXPECT_EQ(params.scan_rate.value(), 5000.0f);
    // A refused entry must leave no trace at all: not even a Begin or an End may be recorded for
    // it.
    for (const auto& call : context.calls()) {
        EXPECT_FALSE(call.param == ParamRef(params.strike_pos));
    }
}

// Runs each factory preset on a fresh instance, so that no value left over from the preset before
// can hide a missing entry.
TEST(ApplyPreset, EveryFactoryPresetSetsEveryParameterInOrderThenTheReset) {
    for (std::uint8_t index = 0; index < tamsel::factory_preset_count; ++index) {
        SCOPED_TRACE(index);
        SynthParams params;
        const tamsel::PresetRecord record = tamsel::factory_preset_with_default_routes(index);
        const ParamChangeList list = preset_to_param_changes(record, params, index);
        // 159 sound parameters plus the preset entry, which is there because the index is a real
        // one and not 255.
        ASSERT_EQ(list.size(), 160u);
        RecordingParamContext context;
        apply_param_changes(context, list);
        // Applying alone does not raise the reset flag. The caller has to ask for the reset as a
        // separate step after the values are in place.
        EXPECT_FALSE(params.reset_requested.load());
        request_sound_reset(params);

        const auto& calls = context.calls();
        // Fatal, because the loop below indexes the calls by position. Each entry takes three
        // calls in the order Begin, Set, End, so 160 entries make 480 calls and entry 5 owns calls
        // 15, 16 and 17.
        ASSERT_EQ(calls.size(), 3 * list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(calls[3 * i].step, Step::Begin);
            EXPECT_EQ(calls[3 * i + 1].step, Step::Set);
            EXPECT_EQ(calls[3 * i + 2].step, Step::End);
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_TRUE(calls[3 * i + k].param == list[i].param) << i;
            }
            // Reads the live parameter through the entry's reference. This proves that the value
            // arrived, where the recorded calls only prove that it was sent.
            EXPECT_NEAR(list[i].param.normalized_value(), list[i].value, 1e-4f) << i;
        }
        EXPECT_TRUE(take_sound_reset_request(params));
        EXPECT_EQ(params.preset.value(), index);

        // The row's values all lie within their ranges: they come back as they went in.
        const tamsel::PresetRecord back = capture_preset_record(params);
        // The second list is built with the same index, so it has the same length and order as the
        // first and can be compared entry by entry.
        const ParamChangeList again = preset_to_param_changes(back, params, index);
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_NEAR(again[i].value, list[i].value, 1e-4f) << i;
        }
        // Sources and targets are discrete choices and must come back exactly; only the amount may
        // pick up float rounding.
        for (std::size_t slot = 0; slot < record.routes.size(); ++slot) {
            EXPECT_EQ(back.routes[slot].source, record.routes[slot].source);
            EXPECT_EQ(back.routes[slot].target, record.routes[slot].target);
            EXPECT_NEAR(back.routes[slot].amount, record.routes[slot].amount, 1e-6f);
        }
        // These three use a relative tolerance, because a fixed one would be too strict for large
        // values or too loose for small ones. A scan rate of 440 may be off by 0.44.
        EXPECT_NEAR(back.scan_rate, record.scan_rate, 1e-3f * record.scan_rate);
        EXPECT_NEAR(back.filter_cutoff, record.filter_cutoff, 1e-3f * record.filter_cutoff);
        EXPECT_NEAR(back.env1_attack, record.env1_attack, 1e-3f * record.env1_attack);
        EXPECT_NEAR(back.gain_db, record.gain_db, 1e-3f);
        EXPECT_NEAR(back.fx.reverb_mix, record.fx.reverb_mix, 1e-5f);
        EXPECT_NEAR(back.fx.dist_drive, record.fx.dist_drive, 1e-4f);
    }
}

TEST(ApplyPreset, InitRestoresDefaultsButKeepsBendAndVelocity) {
    SynthParams params;
    const auto all = synth_param_list(params);
    for (const auto& entry : all) {
        // Moves each parameter well away from its default, by at least 0.4 before any rounding of
        // its own: a default of 0.5 goes to 0.9 and one of 0.6 goes to 0.1. A parameter that
        // applying forgets then cannot pass by accident.
        entry.param.set_normalized(entry.param.default_normalized_value() > 0.5f ? 0.1f : 0.9f);
    }
    // Taken after the loop above, so these are the moved values. The checks at the end show that
    // the three are left alone, not that they return to their defaults.
    const float bend = params.bend_range.normalized_value();
    const float sens = params.vel.sensitivity.normalized_value();
    const float curve = params.vel.curve.normalized_value();

    RecordingParamContext context;
    apply_param_changes(
        context, preset_to_param_changes(tamsel::factory_preset_with_default_routes(0), params, 0));
    for (const auto& entry : all) {
        if (entry.id == "bend_range" || entry.id == "vel_sens" || entry.id == "vel_curve") {
            continue;
        }
        EXPECT_NEAR(entry.param.normalized_value(), entry.param.default_normalized_value(), 1e-4f)
            << entry.id;
    }
    EXPECT_EQ(params.bend_range.normalized_value(), bend);
    EXPECT_EQ(params.vel.sensitivity.normalized_value(), sens);
    EXPECT_EQ(params.vel.curve.normalized_value(), curve);
}

} // namespace
} // namespace vorlane
