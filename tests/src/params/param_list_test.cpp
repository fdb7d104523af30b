/*
 * Holds a newly made parameter record against tables of expected values: the order, ids, groups,
 * ranges and default texts of its list, and the options behind each choice. The list test walks
 * both lists with one index and hands each entry to the checker for its kind; the choice checker
 * finds its option table by the name stored in the expected row. The same map of pinned tables
 * also drives a test of the choice tables on their own. The tests of reported sets share one order
 * of calls: drain the pending changes, set one parameter, then drain again to see what that set
 * alone reported.
 */
#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/effects/effect_kind.hpp"
#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/params/mod_choices.hpp"
#include "tests/src/params/expected_param_list.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace vorlane {
namespace {

using namespace vorlane::testing;
using platform::plugin::FloatRange;
using platform::plugin::kAllParamGroups;
using platform::plugin::ParamList;

// Pairs the expected options of one choice type with the table the synth declares for it. The
// pointer is not owned and is used without a null check, so a row has to name an existing table.
struct PinnedTable {
    const std::vector<ExpectedChoice>* expected;
    tamsel::ChoiceTable table;
};

// The keys are the names that expected rows carry in their choices member. A new choice type needs
// a row here, or expect_choice stops at that parameter and prints the missing name.
const std::map<std::string_view, PinnedTable>& pinned_tables() {
    using tamsel::choice_table;
    // Built on the first call, so it does not depend on the order in which globals of other source
    // files are initialised.
    static const std::map<std::string_view, PinnedTable> tables = {
        {"FactoryPresetChoice",
         {&factory_preset_choice_expected, choice_table<tamsel::FactoryPresetChoice>()}},
        {"StrikeShape", {&strike_shape_expected, choice_table<tamsel::StrikeShape>()}},
        {"RetriggerMode", {&retrigger_mode_expected, choice_table<tamsel::RetriggerMode>()}},
        {"Boundary", {&boundary_expected, choice_table<tamsel::Boundary>()}},
        {"LfoShape", {&lfo_shape_expected, choice_table<tamsel::LfoShape>()}},
        {"ScanPath", {&scan_path_expected, choice_table<tamsel::ScanPath>()}},
        {"ScanStride", {&scan_stride_expected, choice_table<tamsel::ScanStride>()}},
        {"SyncDivision", {&sync_division_expected, choice_table<tamsel::SyncDivision>()}},
        {"LfoStartPhase", {&lfo_start_phase_expected, choice_table<tamsel::LfoStartPhase>()}},
        {"FilterMode", {&filter_mode_expected, choice_table<tamsel::FilterMode>()}},
        {"ModSource", {&mod_source_expected, choice_table<tamsel::ModSource>()}},
        {"ModTarget", {&mod_target_expected, choice_table<tamsel::ModTarget>()}},
        {"ModVia", {&mod_via_expected, choice_table<tamsel::ModVia>()}},
    };
    return tables;
}

void expect_float(const platform::plugin::FloatParameter& p, const ExpectedParam& e) {
    EXPECT_FLOAT_EQ(p.default_value(), e.default_value);
    // Holds only while the record is new: a set made before this check would move the value off
    // its default.
    EXPECT_FLOAT_EQ(p.value(), e.default_value);
    const FloatRange& range = p.range();
    // An expected skew of exactly 1 means a linear range and any other number a skewed one, so the
    // kind needs no column of its own.
    EXPECT_EQ(range.kind, e.skew == 1.0f ? FloatRange::Kind::Linear : FloatRange::Kind::Skewed);
    EXPECT_FALSE(range.reversed);
    EXPECT_FLOAT_EQ(range.min, e.min);
    EXPECT_FLOAT_EQ(range.max, e.max);
    // The tolerance is absolute. Between 0.5 and 1 neighbouring floats lie about 6e-8 apart, so
    // such a factor may be off by one step but not by two.
    EXPECT_NEAR(range.factor, e.skew, 1e-7);
    EXPECT_EQ(p.smoothing().kind, e.smoothing);
    EXPECT_EQ(p.smoothing().ms, e.smoothing_ms);
    EXPECT_EQ(p.unit(), e.unit);
    EXPECT_EQ(p.host_text(p.default_value()), e.default_text);
}

void expect_int(const platform::plugin::IntParameter& p, const ExpectedParam& e) {
    // Expected rows keep all numbers as floats, so the integer checks cast them back; whole
    // numbers up to 2^24 survive this exactly.
    EXPECT_EQ(p.default_value(), static_cast<std::int32_t>(e.default_value));
    EXPECT_EQ(p.value(), p.default_value());
    EXPECT_EQ(p.range().min, static_cast<std::int32_t>(e.min));
    EXPECT_EQ(p.range().max, static_cast<std::int32_t>(e.max));
    EXPECT_FALSE(p.range().reversed);
    EXPECT_EQ(p.unit(), e.unit);
    EXPECT_EQ(p.host_text(p.default_value()), e.default_text);
}

void expect_choice(const platform::plugin::ChoiceParameter& p, const ExpectedParam& e) {
    // A choice is an integer parameter whose plain value is the option's index, so default, range
    // and text are checked there and only the options remain for this function.
    expect_int(p, e);
    const auto table = pinned_tables().find(e.choices);
    // Going on without a table would dereference end(). A fatal failure leaves only this helper,
    // so the list test still continues with the next parameter.
    ASSERT_NE(table, pinned_tables().end()) << e.choices;
    const auto& expected = *table->second.expected;
    // The loop indexes the ids and names by the expected size, so a shorter option list must stop
    // here.
    ASSERT_EQ(static_cast<std::size_t>(p.option_count()), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p.ids()[i], expected[i].id) << e.choices << " " << i;
        EXPECT_EQ(p.display_names()[i], expected[i].name) << e.choices << " " << i;
    }
}

void expect_toggle(const platform::plugin::ToggleParameter& p, const ExpectedParam& e) {
    // Only a stored 1 stands for on; another number in the row reads as off.
    EXPECT_EQ(p.default_value(), e.default_value == 1.0f);
    EXPECT_EQ(p.value(), p.default_value());
    EXPECT_EQ(platform::plugin::ToggleParameter::value_text(p.default_value()), e.default_text);
}

TEST(SynthParamList, MatchesThePinnedList) {
    auto params = new_synth_params();
    // The list refers to parameters inside the record, so params has to stay alive as long as the
    // list is used.
    const ParamList list = synth_param_list(*params);
    // Both sizes are fixed before the loop because one index runs through both lists. Adding a
    // parameter means a new expected row at the same position and a new count here, on the next
    // line and at the end.
    ASSERT_EQ(list.size(), 163u);
    ASSERT_EQ(expected_param_list.size(), 163u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        const ExpectedParam& e = expected_param_list[i];
        SCOPED_TRACE(std::string(e.id));
        ids.insert(entry.id);
        EXPECT_EQ(entry.id, e.id);
        EXPECT_EQ(entry.group, e.group);
        // Fatal, because the switch below trusts the expected kind and dereferences the matching
        // as_ pointer unchecked.
        ASSERT_EQ(entry.param.kind(), e.kind);
        EXPECT_EQ(entry.param.base().name(), e.name);
        EXPECT_EQ(entry.param.base().flags(), e.flags);
        switch (e.kind) {
        case K::Float:
            expect_float(*entry.param.as_float(), e);
            break;
        case K::Int:
            expect_int(*entry.param.as_int(), e);
            break;
        case K::Choice:
            expect_choice(*entry.param.as_choice(), e);
            break;
        case K::Toggle:
            expect_toggle(*entry.param.as_toggle(), e);
            break;
        }
    }
    // The set drops repeats, so reaching the full count proves that no two parameters share an id.
    EXPECT_EQ(ids.size(), 163u);
}

// One list comes from the free function and one from the record's own method; both must give the
// same entries in the same order.
TEST(SynthParamList, TwoCallsGiveTheSameReferences) {
    auto params = new_synth_params();
    const ParamList first = synth_param_list(*params);
    const ParamList second = params->param_list();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compares which parameter is referred to, not its value, so two equal parameters at
        // different places would not pass.
        EXPECT_TRUE(first[i].param == second[i].param) << first[i].id;
        EXPECT_EQ(first[i].id, second[i].id);
        EXPECT_EQ(first[i].group, second[i].group);
    }
}

// The audio thread keeps each group's last values until the record reports a set to it, so none
// may go unreported.
TEST(SynthParamList, EverySetIsReportedToTheRecord) {
    auto params = new_synth_params();
    platform::plugin::ParamChanges& changes = params->changes();
    // Clears whatever was reported so far; otherwise an old bit could make the first parameter
    // pass without reporting anything.
    changes.take_sets();
    for (const auto& entry : params->param_list()) {
        // Writing back the present value suits parameters of every kind, and it demands that a set
        // is reported even when it changes nothing.
        entry.param.set_normalized(entry.param.normalized_value());
        EXPECT_NE(changes.take_sets(), 0u) << entry.id;
    }
}

// A set marks the part of the per-sample work that reads the parameter; one read per block or per
// note marks every part.
TEST(SynthParamList, SetsMarkTheGroupsThatReadTheirParameter) {
    // An effect's group bit is the first effect bit plus the number of its kind: a kind numbered 2
    // takes the bit two places above the first. Renumbering the kinds therefore moves their bits.
    constexpr auto effect_group = [](tamsel::EffectKind e) {
        return 1u << (kFirstEffectGroupBit + static_cast<unsigned>(e));
    };
    const platform::plugin::ParamGroups kDelayGroup = effect_group(tamsel::EffectKind::Delay);
    const platform::plugin::ParamGroups kFilterFxGroup = effect_group(tamsel::EffectKind::Filter);
    const std::map<std::string, platform::plugin::ParamGroups> cases = {
        {"stiffness", kChainGroup},         {"drive_width", kChainGroup},
        {"boundary", kChainGroup},          {"level_comp", kChainGroup},
        {"filter_cutoff", kFilterGroup},    {"drive_rate", kVoiceGroup},
        {"env1_atk", kEnvelopeGroup},       {"lfo2_sync", kLfoGroup},
        {"strike_pos", kVoiceGroup},        {"mod_amt_1", kRouteGroup},
        {"mod_byp_8", kRouteGroup},         {"fx_delay_mix", kDelayGroup},
        {"fx_filter_mode", kFilterFxGroup}, {"gain", kGainGroup},
        {"bend_range", kAllParamGroups},    {"preset", kAllParamGroups},
        {"strike_amount", kAllParamGroups}, {"fx_kind_1", kAllParamGroups},
    };
    auto params = new_synth_params();
    platform::plugin::ParamChanges& changes = params->changes();
    changes.take_sets();
    std::size_t seen = 0;
    for (const auto& entry : params->param_list()) {
        const auto expected = cases.find(entry.id);
        if (expected == cases.end()) {
            continue;
        }
        ++seen;
        // One parameter is set between two drains, so the mask read next belongs to it alone.
        entry.param.set_normalized(entry.param.normalized_value());
        // Compared for equality: marking a group too many fails just as marking one too few does.
        EXPECT_EQ(changes.take_sets(), expected->second) << entry.id;
    }
    // Ids outside the table are skipped silently, so this count is what catches a misspelt or
    // renamed id in it.
    EXPECT_EQ(seen, cases.size());
}

TEST(ChoiceTables, MatchThePinnedTables) {
    for (const auto& [name, pinned] : pinned_tables()) {
        SCOPED_TRACE(std::string(name));
        // Ends the test on a size mismatch, as the index below is used on both tables.
        ASSERT_EQ(pinned.table.size(), pinned.expected->size());
        for (std::size_t i = 0; i < pinned.table.size(); ++i) {
            const ExpectedChoice& e = (*pinned.expected)[i];
            EXPECT_EQ(pinned.table.id(i), e.id) << i;
            EXPECT_EQ(pinned.table.name(i), e.name) << i;
            EXPECT_EQ(pinned.table.preset_text(i), e.preset_text) << i;
        }
    }
    // The editor's labels for mod targets are kept apart from the choice table, so the loop above
    // does not cover them.
    ASSERT_EQ(tamsel::mod_target_editor_labels.size(), mod_target_editor_labels_expected.size());
    for (std::size_t i = 0; i < mod_target_editor_labels_expected.size(); ++i) {
        EXPECT_EQ(tamsel::mod_target_editor_label(i), mod_target_editor_labels_expected[i]);
    }
}

TEST(ChoiceTables, SyncLengthsInBeats) {
    // Entry i belongs to choice index i + 1, because index 0 is the unsynced option. The 0.75 at
    // position 6 is thus index 7, the dotted eighth: half a beat and half of that again.
    const std::vector<float> beats = {16.0f, 8.0f, 4.0f,        2.0f,  1.0f,        2.0f / 3.0f,
                                      0.75f, 0.5f, 1.0f / 3.0f, 0.25f, 1.0f / 6.0f, 0.125f};
    EXPECT_FALSE(tamsel::is_tempo_synced(0));
    for (std::size_t i = 0; i < beats.size(); ++i) {
        EXPECT_TRUE(tamsel::is_tempo_synced(static_cast<std::int64_t>(i + 1)));
        EXPECT_EQ(tamsel::sync_beats_per_cycle[i + 1], beats[i]) << i + 1;
    }
    // Twelve lengths fill indices 1 to 12, so 13 is the first index past them.
    EXPECT_FALSE(tamsel::is_tempo_synced(13));
}

TEST(SynthParams, NewRecordState) {
    auto params = new_synth_params();
    EXPECT_EQ(params->zoom->load(), 1.0f);
    EXPECT_FALSE(take_sound_reset_request(*params));
    request_sound_reset(*params);
    // A request is handed out once: the first take returns true and clears it, so the second finds
    // nothing.
    EXPECT_TRUE(take_sound_reset_request(*params));
    EXPECT_FALSE(take_sound_reset_request(*params));
    EXPECT_TRUE(params->lfo1.sync_exposed && params->lfo1.delay_exposed);
    EXPECT_TRUE(params->lfo2.sync_exposed && params->lfo2.delay_exposed);
}

} // namespace
} // namespace vorlane
