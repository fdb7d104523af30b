// What a VST3 host's controller side sees: parameters, units, texts, MIDI mapping and state.

#include "platform/plugin/utf16.hpp"
#include "tests/host/vst3/vst3_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace vorlane::e2e {
namespace {

using platform::plugin::utf16_from_utf8;
using platform::plugin::utf8_from_utf16;

// Looks at the plug-in through the interfaces a VST3 host uses on the controller side. The helpers
// turn the calls into standard types: infos() collects the parameter list by id, while text_of()
// and value_of() convert between normalized values and text. The tests cover the list itself, the
// unit tree, MIDI assignments and limits on values, then move to saved state, where edits made on
// the controller must appear in the component's document. State tests compare complete saves, so a
// single altered value is enough to fail them.
constexpr std::int32_t kListed = 163; // the instrument's own parameters, in its order

// Parameters the VST3 side adds after the instrument's own, one for each MIDI source in the
// mapping test. They are hidden from the user and left out of the saved document.
const char* const kControllerIds[] = {"midi_mod_wheel", "midi_breath",           "midi_expression",
                                      "midi_sustain",   "midi_channel_pressure", "midi_pitch_bend"};

// Keyed by id, so two parameters sharing one collapse into a single entry; the distinctness test
// relies on the map then being smaller than the count.
std::map<vst3::ParamId, vst3::ParameterInfo> infos(vst3::IEditController* c) {
    std::map<vst3::ParamId, vst3::ParameterInfo> all;
    for (std::int32_t i = 0; i < c->get_parameter_count(); ++i) {
        vst3::ParameterInfo info{};
        EXPECT_EQ(c->get_parameter_info(i, info), vst3::result_ok);
        all[info.id] = info;
    }
    return all;
}

std::string text_of(vst3::IEditController* c, vst3::ParamId id, double value) {
    vst3::String128 text{};
    EXPECT_EQ(c->get_param_string_by_value(id, value, text), vst3::result_ok);
    return utf8_from_utf16(text, 128);
}

// Refused text becomes nullopt, and the output value is read only after success. The text is held
// in a local string because the call takes a pointer to mutable UTF-16 characters.
std::optional<double> value_of(vst3::IEditController* c, vst3::ParamId id,
                               const std::string& text) {
    std::u16string wide = utf16_from_utf8(text);
    double value = -1;
    if (c->get_param_value_by_string(id, wide.data(), value) != vst3::result_ok)
        return std::nullopt;
    return value;
}

// Every id the host sees is distinct and leaves VST3's reserved top bit clear: the instrument's
// 163 and the hidden controller parameters together.
TEST(Vst3Controller, ParameterIdsAreDistinct) {
    Vst3Driver d;
    const auto all = infos(d.controller());
    // 163 instrument parameters and 6 controller ones make 169, with indices 0 to 168.
    EXPECT_EQ(d.controller()->get_parameter_count(), kListed + 6);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kListed + 6));
    for (const auto& [id, info] : all)
        EXPECT_EQ(id & 0x80000000u, 0u) << id;
    vst3::ParameterInfo info{};
    // Index 169 is one past the end. The index is signed, so a negative one has to be refused as
    // well.
    EXPECT_NE(d.controller()->get_parameter_info(kListed + 6, info), vst3::result_ok);
    EXPECT_NE(d.controller()->get_parameter_info(-1, info), vst3::result_ok);
}

TEST(Vst3Controller, ParameterInfoAsHostsSeeIt) {
    Vst3Driver d;
    const auto all = infos(d.controller());
    struct Case {
        const char* text_id;
        const char* title;
        const char* units;
        std::int32_t steps;
        std::int32_t flags;
    };
    // The step count is the number of choices less one: 85 for 86 presets, 1 for a toggle, 0 for a
    // continuous value. Flags are compared whole, so an extra flag fails as surely as a lacking
    // one.
    const Case cases[] = {
        {"preset", "Preset", "", 85, vst3::param_is_list},
        {"strike_pos", "Strike Position", "", 0, vst3::param_can_automate},
        {"env1_atk", "Env 1 Attack", "s", 0, vst3::param_can_automate},
        {"fx_eq_lgain", "EQ Low Gain", "dB", 0, vst3::param_can_automate},
        {"bend_range", "Bend Range", "st", 24, vst3::param_can_automate},
        {"mod_flip_3", "Mod 3 Flip", "", 1, vst3::param_can_automate},
        {"fx_kind_1", "FX Slot 1", "", 15, vst3::param_is_hidden | vst3::param_is_read_only},
        {"midi_pitch_bend", "MIDI Pitch Bend", "", 0, vst3::param_is_hidden},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(all.count(param_id(c.text_id))) << c.text_id;
        const vst3::ParameterInfo& info = all.at(param_id(c.text_id));
        EXPECT_EQ(utf8_from_utf16(info.title, 128), c.title) << c.text_id;
        EXPECT_EQ(utf8_from_utf16(info.units, 128), c.units) << c.text_id;
        EXPECT_EQ(info.step_count, c.steps) << c.text_id;
        EXPECT_EQ(info.flags, c.flags) << c.text_id;
    }
    for (const char* id : kControllerIds) {
        ASSERT_TRUE(all.count(param_id(id))) << id;
        EXPECT_EQ(all.at(param_id(id)).flags, vst3::param_is_hidden) << id;
    }
}

TEST(Vst3Controller, GroupsBecomeUnits) {
    Vst3Driver d;
    // The query hands over a reference that this test must release; the unit data is copied into
    // the map before that happens.
    auto* units = query<vst3::IUnitInfo>(d.controller());
    ASSERT_NE(units, nullptr);
    std::map<vst3::UnitId, vst3::UnitInfo> all;
    for (std::int32_t i = 0; i < units->get_unit_count(); ++i) {
        vst3::UnitInfo info{};
        ASSERT_EQ(units->get_unit_info(i, info), vst3::result_ok);
        // emplace reports false when the id is already present, which catches two units with the
        // same id.
        EXPECT_TRUE(all.emplace(info.id, info).second) << info.id;
    }
    units->release();
    ASSERT_TRUE(all.count(vst3::root_unit_id));
    EXPECT_EQ(all.at(vst3::root_unit_id).parent_unit_id, vst3::no_parent_unit_id);
    // Climbs from a unit to the root, putting each name in front: a unit "Filter" under "Effects"
    // gives "Filter", then "Effects/Filter". The root adds nothing, so its own parameters have an
    // empty path. The depth limit ends the climb if the parents form a loop.
    const auto path = [&](vst3::UnitId unit) {
        std::string p;
        for (int depth = 0; unit != vst3::root_unit_id && depth < 8; ++depth) {
            p = utf8_from_utf16(all.at(unit).name, 128) + (p.empty() ? "" : "/" + p);
            unit = all.at(unit).parent_unit_id;
        }
        return p;
    };
    const auto params = infos(d.controller());
    const std::pair<const char*, const char*> cases[] = {
        {"strike_pos", ""},
        {"env2_rel", "Env 2"},
        {"mod_byp_8", "Mod matrix/Mod slot 8"},
        {"fx_filter_cutoff", "Effects/Filter"},
        {"fx_kind_3", "Effects/FX order 3"},
        {"level_comp", ""},
    };
    // Paths alone cannot tell two units with the same name apart, which is why parent ids are
    // compared afterwards.
    for (const auto& [id, group] : cases)
        EXPECT_EQ(path(params.at(param_id(id)).unit_id), group) << id;
    // Effects/Filter and Effects/Delay share one "Effects" unit.
    EXPECT_EQ(all.at(params.at(param_id("fx_filter_on")).unit_id).parent_unit_id,
              all.at(params.at(param_id("fx_delay_on")).unit_id).parent_unit_id);
}

TEST(Vst3Controller, EveryTextReadsBackAsItself) {
    Vst3Driver d;
    vst3::IEditController* c = d.controller();
    for (const auto& [id, info] : infos(c)) {
        // All four are normalized. 0.37 usually falls between the steps of a stepped parameter
        // (0.37 of 24 is 8.88), so rounding to a step is covered too.
        for (const double value : {0.0, info.default_normalized_value, 0.37, 1.0}) {
            const std::string text = text_of(c, id, value);
            const auto back = value_of(c, id, text);
            ASSERT_TRUE(back) << utf8_from_utf16(info.title, 128) << " '" << text << "'";
            // The value read back may differ from the first one, since text keeps fewer digits;
            // showing it again must give the same text.
            EXPECT_EQ(text_of(c, id, *back), text) << utf8_from_utf16(info.title, 128);
        }
    }
}

TEST(Vst3Controller, TextsValuesAndTheirLimits) {
    Vst3Driver d;
    vst3::IEditController* c = d.controller();
    const vst3::ParamId cutoff = param_id("filter_cutoff");
    // Value text and unit apart; a typed unit is still understood.
    EXPECT_EQ(text_of(c, param_id("fx_eq_lgain"), 0.0), "-18.00");
    EXPECT_EQ(value_of(c, param_id("fx_eq_lgain"), "6 dB"),
              value_of(c, param_id("fx_eq_lgain"), "6"));
    EXPECT_EQ(value_of(c, param_id("fx_filter_on"), "On"), 1.0);
    // Lower case here and a capital above: the words for a toggle are accepted in either form.
    EXPECT_EQ(value_of(c, param_id("fx_filter_on"), "off"), 0.0);
    EXPECT_FALSE(value_of(c, cutoff, "loud"));
    // Controller parameters have no unit or scale of their own, so their text is the normalized
    // number itself.
    EXPECT_EQ(value_of(c, param_id("midi_pitch_bend"), "0.25"), 0.25);
    // Plain values: a choice's is its index, a toggle's 0 or 1.
    EXPECT_EQ(c->normalized_param_to_plain(param_id("preset"), 3.0 / 85.0), 3.0);
    // 3/85 has no exact binary form, so this direction is compared within a tolerance, while the
    // plain value above must be exactly 3.
    EXPECT_NEAR(c->plain_param_to_normalized(param_id("preset"), 3.0), 3.0 / 85.0, 1e-6);
    // A toggle has two plain values, and 0.7 goes to the nearer one.
    EXPECT_EQ(c->normalized_param_to_plain(param_id("fx_filter_on"), 0.7), 1.0);
    // Out of range and not a number are kept out of the record.
    EXPECT_EQ(c->set_param_normalized(cutoff, 0.4), vst3::result_ok);
    // A refused NaN must leave the earlier 0.4 in place, which the next line reads back at float
    // precision.
    EXPECT_NE(c->set_param_normalized(cutoff, std::nan("")), vst3::result_ok);
    EXPECT_FLOAT_EQ(static_cast<float>(c->get_param_normalized(cutoff)), 0.4f);
    // An oversized number is treated differently from NaN: the call succeeds and the value is
    // clamped to 1.
    EXPECT_EQ(c->set_param_normalized(cutoff, 7.0), vst3::result_ok);
    EXPECT_EQ(c->get_param_normalized(cutoff), 1.0);
    vst3::String128 text{};
    EXPECT_NE(c->get_param_string_by_value(cutoff, std::nan(""), text), vst3::result_ok);
    EXPECT_NE(c->get_param_string_by_value(12345, 0.5, text), vst3::result_ok);
    // 12345 belongs to no parameter, so both formatting and setting must report failure.
    EXPECT_NE(c->set_param_normalized(12345, 0.5), vst3::result_ok);
}

TEST(Vst3Controller, MidiControllersMapOnEveryChannel) {
    Vst3Driver d;
    auto* mapping = query<vst3::IMidiMapping>(d.controller());
    ASSERT_NE(mapping, nullptr);
    const std::pair<vst3::CtrlNumber, const char*> mapped[] = {
        {1, "midi_mod_wheel"},
        {2, "midi_breath"},
        {11, "midi_expression"},
        {64, "midi_sustain"},
        {vst3::ctrl_after_touch, "midi_channel_pressure"},
        {vst3::ctrl_pitch_bend, "midi_pitch_bend"},
    };
    // The assignment is the same on all 16 channels, numbered 0 to 15, so a controller on any of
    // them reaches the one parameter.
    for (std::int16_t channel = 0; channel < 16; ++channel)
        for (const auto& [number, id] : mapped) {
            // Reset for each lookup, so an id left by the previous one cannot pass for an answer.
            vst3::ParamId got = 0;
            EXPECT_EQ(mapping->get_midi_controller_assignment(0, channel, number, got),
                      vst3::result_true);
            EXPECT_EQ(got, param_id(id));
        }
    vst3::ParamId got = 0;
    // Controller 7 is an ordinary number without a mapping, and 130 has none either. The two calls
    // after these use a mapped controller but a wrong bus, then a channel one past the last.
    EXPECT_NE(mapping->get_midi_controller_assignment(0, 0, 7, got), vst3::result_true);
    EXPECT_NE(mapping->get_midi_controller_assignment(0, 0, 130, got), vst3::result_true);
    EXPECT_NE(mapping->get_midi_controller_assignment(1, 0, 1, got), vst3::result_true);
    EXPECT_NE(mapping->get_midi_controller_assignment(0, 16, 1, got), vst3::result_true);
    mapping->release();
}

TEST(Vst3Controller, ControllerStateIsEmptyAndComponentStateIsTheDocument) {
    Vst3Driver d;
    host::MemoryStream controller_state(0);
    // The controller succeeds without writing a byte, and accepts the same empty stream back. The
    // component differs: it refuses empty data.
    EXPECT_EQ(d.controller()->get_state(&controller_state), vst3::result_ok);
    EXPECT_TRUE(controller_state.bytes().empty());
    EXPECT_EQ(d.controller()->set_state(&controller_state), vst3::result_ok);

    // Moved off its resting value first, so the search below shows that even a controller in use
    // is left out of the document.
    d.set("midi_pitch_bend", 0.9);
    const auto saved = d.save();
    const std::string document(saved.begin(), saved.end());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(document.rfind("{\"vorlane_state\": 1,", 0), 0u) << document.substr(0, 40);
    EXPECT_EQ(document.find("midi_"), std::string::npos);
}

// A value set through the controller is in the next saved state before any process call, and
// the controller's copy of an older component state does not undo it.
TEST(Vst3Controller, ControllerEditsAreSavedAtOnce) {
    Vst3Driver d;
    // Taken before the edit, so it still holds the old mix and can serve as the outdated state
    // given to the controller below.
    const auto before = d.save();
    d.set("fx_reverb_mix", 0.8);
    const auto saved = d.save();
    host::MemoryStream stale(0, before);
    EXPECT_EQ(d.controller()->set_component_state(&stale), vst3::result_ok);
    EXPECT_FLOAT_EQ(
        static_cast<float>(d.controller()->get_param_normalized(param_id("fx_reverb_mix"))), 0.8f);

    // A second instance shows that the edit is really in the saved bytes and not just in the first
    // controller's memory.
    Vst3Driver fresh;
    EXPECT_EQ(fresh.load(saved), vst3::result_ok);
    EXPECT_FLOAT_EQ(
        static_cast<float>(fresh.controller()->get_param_normalized(param_id("fx_reverb_mix"))),
        0.8f);
    EXPECT_EQ(fresh.save(), saved);
}

TEST(Vst3Controller, BadStatesAreRefusedAndChangeNothing) {
    Vst3Driver d;
    d.set("strike_pos", 0.6);
    // Saved with a changed strike position, so applying even part of the cut document could show
    // in the target.
    const auto good = d.save();
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'n', 'o', 'p', 'e'},
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
        {'[', '1', ']'},
    };
    Vst3Driver target;
    const auto untouched = target.save();
    for (const auto& bytes : bad)
        EXPECT_NE(target.load(bytes), vst3::result_ok) << bytes.size();
    // A null stream must be reported as a failure too, just like unusable bytes.
    EXPECT_NE(target.component()->set_state(nullptr), vst3::result_ok);
    EXPECT_EQ(target.save(), untouched);
}

// A valid document padded with blanks to a size: only its size can make it refused.
std::vector<std::uint8_t> padded(std::vector<std::uint8_t> document, std::size_t size) {
    // resize would cut a longer document short, so size must be at least the document's own
    // length.
    document.resize(size, ' ');
    return document;
}

TEST(Vst3Controller, AStateBeyond16MiBIsRefusedUnreadAndChangesNothing) {
    constexpr std::size_t limit = std::size_t{16} << 20;
    Vst3Driver source;
    source.set("strike_pos", 0.6);
    const auto document = source.save();

    Vst3Driver target;
    const auto untouched = target.save();
    host::MemoryStream huge(0, padded(document, 17 << 20));
    // The exact result code is checked here, not merely that the load failed.
    EXPECT_EQ(target.component()->set_state(&huge), vst3::result_false);
    std::int64_t read = 0;
    ASSERT_EQ(huge.tell(&read), vst3::result_ok);
    // The stream position tells how much was consumed. One byte past the limit, 16777217 in all,
    // is enough to tell an oversized state from one that just fits, so the rest must stay unread.
    EXPECT_LE(read, static_cast<std::int64_t>(limit) + 1);
    EXPECT_EQ(target.save(), untouched);

    // The limit is inclusive: exactly 16777216 bytes still load. The save that follows matches the
    // unpadded document, so the blanks are not carried along.
    EXPECT_EQ(target.load(padded(document, limit)), vst3::result_ok) << "the limit itself loads";
    EXPECT_EQ(target.save(), document);
}

// The host rereads the values after a load that changed some, and only then.
TEST(Vst3Controller, ALoadThatChangesValuesAsksTheHostToRereadThem) {
    Vst3Driver source;
    // Differs from what a fresh instance holds, so the first load below has something to change.
    source.set("fx_reverb_mix", 0.8);
    const auto saved = source.save();

    Vst3Driver d;
    ASSERT_EQ(d.load(saved), vst3::result_ok);
    // Exactly one request with exactly this flag is expected. Taking it also empties the record,
    // so the check after the second load sees only what that load caused.
    EXPECT_EQ(d.handler().take_restarts(),
              std::vector<std::int32_t>{vst3::restart_param_values_changed});
    ASSERT_EQ(d.load(saved), vst3::result_ok);
    EXPECT_TRUE(d.handler().take_restarts().empty()) << "the same values again";
}

} // namespace
} // namespace vorlane::e2e
