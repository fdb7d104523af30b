/*
 * Checks how a record is saved to and restored from its state document, and how the extra fields
 * beside the parameters are handled. Snapshots of all normalized values plus the zoom are compared
 * before and after a load, which shows both complete restores and loads that must leave the record
 * alone. Faults of the whole document are reported as errors, while a bad single member is passed
 * over and the load still succeeds. The field tests also capture log events, because unknown keys
 * are traced and bad zoom texts are not.
 */
#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/logger.hpp"
#include "platform/plugin/state_document.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/mod_choices.hpp"
#include "tests/support/result_assertions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using platform::plugin::load_state;
using platform::plugin::LogLevel;
using platform::plugin::save_state;
using testing::error_of;

// Every parameter's normalized value, in list order, with the zoom last.
std::vector<float> snapshot(SynthParams& params) {
    std::vector<float> values;
    // The list's order is fixed, so two snapshots can be compared element by element.
    for (const auto& entry : synth_param_list(params)) {
        values.push_back(entry.param.normalized_value());
    }
    // The zoom is a persisted field and not in the parameter list; without this line a wrongly
    // changed zoom would go unnoticed.
    values.push_back(params.zoom->load());
    return values;
}

// Touches floats, integers, choices, toggles and the zoom, so a load that loses or resets one of
// these values shows up in a snapshot. Tests of refused documents start from it for the same
// reason.
void set_a_dozen(SynthParams& p) {
    p.strike_pos.set_plain(0.33f);
    p.scan_rate.set_plain(123.456f);
    p.gain.set_plain(0.5f);
    p.env1.attack.set_plain(0.123f);
    p.fx.reverb.pre_delay.set_plain(0.1f);
    p.mod_matrix.slots[2].amount.set_plain(-0.75f);
    // Casting the enum gives the option's index, not its id: X3 has index 1 but is saved as "3".
    p.scan_stride.set_plain(static_cast<std::int32_t>(tamsel::ScanStride::X3));
    p.drive_sync.set_plain(static_cast<std::int32_t>(tamsel::SyncDivision::Bars4));
    p.lfo2.sync.set_plain(static_cast<std::int32_t>(tamsel::SyncDivision::Bar));
    p.mod_matrix.slots[5].target.set_plain(
        static_cast<std::int32_t>(tamsel::ModTarget::FxEqHighGain));
    p.preset.set_plain(77);
    p.mod_matrix.slots[1].flip.set_value(true);
    p.fx.distortion.on.set_value(false);
    p.bend_range.set_plain(7);
    p.fx.order[0].set_plain(5);
    p.zoom->store(0.75f);
}

TEST(SynthState, RoundTripsThroughTheStateDocument) {
    auto saved = new_synth_params();
    set_a_dozen(*saved);
    const std::string document = save_state(*saved);
    // Digit ids are written as strings, never as indices.
    EXPECT_NE(document.find("\"scan_stride\": \"3\""), std::string::npos);
    // For these options id and index differ: four bars is index 1 with id "4", one bar is index 3
    // with id "1". Mixing the two up would restore another length.
    EXPECT_NE(document.find("\"drive_sync\": \"4\""), std::string::npos);
    EXPECT_NE(document.find("\"lfo2_sync\": \"1\""), std::string::npos);
    // A field's value is JSON text held in a JSON string, hence the quotes around the number.
    EXPECT_NE(document.find("\"fields\": {\"ui-zoom\": \"0.75\"}"), std::string::npos);

    auto restored = new_synth_params();
    ASSERT_EQ(error_of(load_state(*restored, document)), std::nullopt);
    // Compared exactly, so floats such as 123.456 must be written with enough digits to come back
    // as the same value.
    EXPECT_EQ(snapshot(*restored), snapshot(*saved));
    EXPECT_EQ(restored->scan_stride.value(), 1);
    EXPECT_EQ(restored->drive_sync.value(), 1);
    EXPECT_EQ(restored->lfo2.sync.value(), 3);
    EXPECT_EQ(restored->zoom->load(), 0.75f);
    // Saving what was loaded gives the same text again, so repeated saves and loads do not drift.
    EXPECT_EQ(save_state(*restored), document);
    // Two saves in a row agree, so saving itself changes nothing that is written.
    EXPECT_EQ(save_state(*restored), save_state(*restored));
}

TEST(SynthState, ChoicesRestoreByIdStringOrByWholeIndexNumber) {
    // The value is pasted into the document as raw JSON, so quotes decide whether it is an id or a
    // number.
    struct Case {
        const char* value;
        std::int32_t stride; // expected scan_stride index, starting from X5 (2)
    };
    // clang-format off
    const Case cases[] = {
        {"\"3\"", 1},   // the id of X3
        {"\"15\"", 7},  // the id of X15
        {"3", 3},       // a number is an index: X7
        {"\"2\"", 2},   // no such id: unchanged
        {"\"X3\"", 2},  // a display name is not an id
        {"8", 2},       // index beyond the table
        {"-1", 2},
        {"1.5", 2},
        {"true", 2},
        {"null", 2},
        {"[1]", 2},
        {"1e300", 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case gets its own record, so an accepted value cannot carry over into the next one.
        auto params = new_synth_params();
        params->scan_stride.set_plain(2);
        const std::string document =
            std::string(R"({"vorlane_state": 1, "params": {"scan_stride": )") + c.value + "}}";
        // A value that fits no option is no error of the document: the load succeeds and the
        // choice keeps its index.
        ASSERT_EQ(error_of(load_state(*params, document)), std::nullopt) << document;
        EXPECT_EQ(params->scan_stride.value(), c.stride) << c.value;
    }
    auto params = new_synth_params();
    ASSERT_EQ(error_of(load_state(*params,
                                  R"({"vorlane_state": 1, "params": {"filter_mode": "lowpass"}})")),
              std::nullopt);
    EXPECT_EQ(params->filter_mode.value(), 0);
}

TEST(SynthState, HostileDocumentsChangeNothingTheyShouldNot) {
    // Each of these fails as a whole: broken syntax, a top level that is no object, a missing or
    // different version number, or a section of the wrong type. NaN and Infinity are not JSON, so
    // they count as broken syntax.
    const char* refused[] = {
        "",
        "garbage",
        "{\"vorlane_state\": 1, \"params\": {\"strike_pos\": 0.5",
        "[]",
        "{\"params\": {\"strike_pos\": 0.5}}",
        "{\"vorlane_state\": 2, \"params\": {\"strike_pos\": 0.5}}",
        "{\"vorlane_state\": 1, \"params\": [0.5]}",
        "{\"vorlane_state\": 1, \"params\": {\"strike_pos\": 0.5}, \"fields\": \"ui-zoom\"}",
        "{\"vorlane_state\": 1, \"params\": {\"strike_pos\": NaN}}",
        "{\"vorlane_state\": 1, \"params\": {\"strike_pos\": Infinity}}",
    };
    for (const char* document : refused) {
        auto params = new_synth_params();
        // Sets strike_pos to 0.33 while several documents carry 0.5, so a loader that applied
        // members before finding the fault would be caught.
        set_a_dozen(*params);
        const auto before = snapshot(*params);
        EXPECT_NE(error_of(load_state(*params, document)), std::nullopt) << document;
        EXPECT_EQ(snapshot(*params), before) << document;
    }

    // Accepted documents whose bad members are each ignored on their own.
    const char* ignored[] = {
        R"({"vorlane_state": 1})",
        R"({"vorlane_state": 1, "params": {}, "fields": {}})",
        R"({"vorlane_state": 1, "params": {"no_such_param": 1, "strike_pos": "0.5"}})",
        R"({"vorlane_state": 1, "params": {"strike_pos": 1e300, "gain": -1e300}})",
        R"({"vorlane_state": 1, "params": {"mod_flip_2": 0, "fx_dist_on": "true"}})",
        R"({"vorlane_state": 1, "params": {"bend_range": 2.5, "fx_kind_1": "5", "preset": {}}})",
        R"({"vorlane_state": 1, "fields": {"ui-zoom": 2, "ui-zoom ": "1"}})",
        R"({"vorlane_state": 1, "fields": {"ui-zoom": "NaN"}})",
        R"({"vorlane_state": 1, "fields": {"ui-zoom": "1e999"}})",
    };
    // Wrong types, fractions for integers and unknown names leave the old value. So does 1e300: it
    // fits a double but not a float, and is dropped instead of being held to the range as an
    // ordinary large number is.
    for (const char* document : ignored) {
        auto params = new_synth_params();
        set_a_dozen(*params);
        const auto before = snapshot(*params);
        EXPECT_EQ(error_of(load_state(*params, document)), std::nullopt) << document;
        EXPECT_EQ(snapshot(*params), before) << document;
    }
}

TEST(SynthState, OutOfRangeValuesAreClamped) {
    auto params = new_synth_params();
    // Finite numbers beyond a range move to its nearer end: 7 becomes 1, 100 becomes 24, a gain of
    // 0 becomes 0.001 and -3 becomes 0.
    ASSERT_EQ(error_of(load_state(*params, R"({"vorlane_state": 1, "params": {"strike_pos": 7,
        "bend_range": 100, "gain": 0, "fx_kind_8": -3}})")),
              std::nullopt);
    EXPECT_EQ(params->strike_pos.value(), 1.0f);
    EXPECT_EQ(params->bend_range.value(), 24);
    EXPECT_EQ(params->gain.value(), 0.001f);
    // Ids count the effect slots from 1 and the array from 0, so fx_kind_8 is order[7].
    EXPECT_EQ(params->fx.order[7].value(), 0);
}

TEST(PersistedFields, SavesTheZoomAsOneJsonNumber) {
    auto params = new_synth_params();
    EXPECT_EQ(save_param_fields(*params), (FieldMap{{"ui-zoom", "1"}}));
    params->zoom->store(0.9f);
    // The text is the shortest one for the float. Printed as a double, 0.9f would read
    // 0.8999999761581421.
    EXPECT_EQ(save_param_fields(*params), (FieldMap{{"ui-zoom", "0.9"}}));
    params->zoom->store(std::numeric_limits<float>::quiet_NaN());
    // JSON has no NaN, so null is written; on restoring, that text is ignored and the zoom stays
    // as it was.
    EXPECT_EQ(save_param_fields(*params), (FieldMap{{"ui-zoom", "null"}}));
}

// Owns copies of the texts, since the views passed to the sink need not outlive the call.
struct Event {
    LogLevel level;
    std::string target;
    std::string message;
    friend bool operator==(const Event&, const Event&) = default;
};

// Collects log events for as long as it lives. The sink holds a pointer to this object, so it must
// stay where it was created.
class CapturedEvents {
public:
    // Declared before the sink, so it exists before the first event can arrive and is destroyed
    // only after the sink is gone.
    std::vector<Event> events;

private:
    platform::plugin::ScopedLogSink sink_{
        [this](LogLevel level, std::string_view target, std::string_view message) {
            events.push_back({level, std::string(target), std::string(message)});
        }};
};

// Events are compared whole, so this text has to match the logged message character for character.
Event unknown(std::string target, std::string key) {
    return {LogLevel::Trace, std::move(target),
            "Unknown serialized field name: " + key +
                " (this may not be accurate when using nested param structs)"};
}

TEST(PersistedFields, ZoomRestoreDecisions) {
    // A result of 0.9 means that the text was ignored, since no accepted case ends at that value.
    struct Case {
        const char* text;
        float zoom; // expected, starting from 0.9
    };
    // clang-format off
    const Case cases[] = {
        {" 1.25 ", 1.25f},
        {"\t0.75\r\n", 0.75f},
        {"2", 1.25f},   // above the editor's range: held to its largest zoom, not 2.0
        {"0.1", 0.5f},  // below it: held to its smallest
        {"1e30", 1.25f},
        {"0", 0.9f},    // not above 0: ignored
        {"-1", 0.9f},
        {"-0", 0.9f},
        {"1e999", 0.9f}, // out of range: ignored
        {"abc", 0.9f},
        {"null", 0.9f},
        {"", 0.9f},
        {"\"1\"", 0.9f},
        {"1 2", 0.9f},
        {"1x", 0.9f},
        {"NaN", 0.9f},
        {"[1]", 0.9f},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto params = new_synth_params();
        params->zoom->store(0.9f);
        // Created before the load, as only events logged during its lifetime are collected.
        CapturedEvents captured;
        load_param_fields(*params, {{"ui-zoom", c.text}});
        EXPECT_EQ(params->zoom->load(), c.zoom) << "'" << c.text << "'";
        // The key is known, so even a text that is ignored leaves no trace event.
        EXPECT_TRUE(captured.events.empty()) << "'" << c.text << "'";
    }
}

TEST(PersistedFields, UnknownKeysAreTracedAtEveryLevelTheyReach) {
    auto params = new_synth_params();
    const auto before = snapshot(*params);
    CapturedEvents captured;
    // Events follow the order of the keys, not the order written here. The record reports all its
    // unknown keys first; then the nested groups report what is left once their prefix is cut. So
    // "mod_src_1" appears three times: whole, as "src_1" in the matrix, and as "src" once the slot
    // number is gone.
    load_param_fields(*params, {
                                   {"mod_src_1", "x"},
                                   {"fx_kind_3", "x"},
                                   {"fx_filter_x", "x"},
                                   {"env1_", "x"},
                                   {"vel_sens", "x"},
                                   {"lfo2_rate_8", "x"},
                                   {"zzz", "x"},
                               });
    // clang-format off
    const std::vector<Event> expected = {
        unknown("vorlane::params", "env1_"),
        unknown("vorlane::params", "fx_filter_x"),
        unknown("vorlane::params", "fx_kind_3"),
        unknown("vorlane::params", "lfo2_rate_8"),
        unknown("vorlane::params", "mod_src_1"),
        unknown("vorlane::params", "vel_sens"),
        unknown("vorlane::params", "zzz"),
        unknown("tamsel::params::env", ""),
        unknown("tamsel::params::lfo", "rate_8"),
        unknown("tamsel::params::matrix", "src_1"),
        unknown("tamsel::params::matrix", "src"),
        unknown("tamsel::params::velocity", "sens"),
        unknown("tamsel::params::fx", "filter_x"),
        unknown("tamsel::params::fx", "kind_3"),
        unknown("tamsel::params::fx", "x"),
        unknown("tamsel::params::fx", "kind"),
    };
    // clang-format on
    EXPECT_EQ(captured.events, expected);
    // Some of these keys, such as fx_kind_3, are also parameter ids; arriving as fields they must
    // not set the parameter.
    EXPECT_EQ(snapshot(*params), before);
}

TEST(PersistedFields, EmptyMapChangesNothingAndSaysNothing) {
    auto params = new_synth_params();
    params->zoom->store(0.75f);
    CapturedEvents captured;
    // With no zoom key the present zoom stays; it does not fall back to its default.
    load_param_fields(*params, {});
    EXPECT_EQ(params->zoom->load(), 0.75f);
    EXPECT_TRUE(captured.events.empty());
}

TEST(PersistedFields, StateDocumentHandsFieldsToTheRecord) {
    auto params = new_synth_params();
    CapturedEvents captured;
    ASSERT_EQ(error_of(load_state(*params, R"({"vorlane_state": 1, "fields": {"ui-zoom": "1.25",
        "mod_src_1": "x"}})")),
              std::nullopt);
    EXPECT_EQ(params->zoom->load(), 1.25f);
    // The zoom logs nothing, so all three events come from "mod_src_1", one for each level it
    // passes through.
    EXPECT_EQ(captured.events.size(), 3u);
}

} // namespace
} // namespace vorlane
